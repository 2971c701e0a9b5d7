// What entering a wizard page does, whoever changed the page: the window's
// height, the printer search of the printer page's device list, the courier
// menu's first row and the label-size page's marker.
#include <QComboBox>
#include <QStackedWidget>
#include <QTableWidget>

#include <exception>

#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "core/CupsIpp.h"
#include "core/Frame.h"
#include "core/UiHost.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/BonjourDiscovery.h"
#include "discovery/SatelitePrinters.h"
#include "discovery/UsbDiscovery.h"
#include "ppd/PrinterVars.h"
#include "wizard/SetupWizard.h"

namespace {

bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString paragraphs(std::initializer_list<const char*> parts) {
    QStringList texts;
    for (const char* p : parts) texts << QString::fromUtf8(p);
    return texts.join(UtilityMod::eol + UtilityMod::eol);
}

// Adds the found printers to the menu, each row carrying its record and where
// it was found; row 0 is chosen after each (the first change runs the printer
// page's proposal for it).
void addPrinterRows(PopupMenu* pop, const std::function<QString(const UtilityMod::AvailablePrinter&,
                                                                ov::PrinterSource*)>& rowText) {
    const auto& all = UtilityMod::AvailablePrinters;
    for (int i = 0; i < all.Count(); ++i) {
        const UtilityMod::AvailablePrinterRef p = all.ValueAt(i);
        if (!p) continue;
        ov::PrinterSource source = ov::PrinterSource::OwnUsb;
        const QString text = rowText(*p, &source);
        pop->addRow(text, QVariant::fromValue(p));
        pop->setItemData(pop->count() - 1, int(source), ov::kPrinterSourceRole);
        pop->setCurrentIndex(0);
    }
}

}  // namespace

void SetupWizard::PagePanel3_Change() {
    const int page = PagePanel3->currentIndex();
    // Replies to a shared-printer request count only while the printer page shows.
    if (page != 4) ov::endSateliteDiscovery();
    // A queue is being set up past its connection: the install's first request
    // to CUPS should not wait for libcups to load. (Not on the way to the
    // connection page, which the welcome page's button shows at once.)
    if (page >= 4) ov::loadCupsIppAhead();

    // The height, or on the device list the search for printers; the search may
    // send the wizard back to the connection page, which is then the page below.
    if (page == 4 && PagePanel4->currentIndex() == 0) {
        findPrinters();
    } else if (page == 16) {
        if (!maintenancePageShown()) ov::frame().setWindowHeight(panelTop() + 300);
    } else if (page == 14) {
        ov::frame().setWindowHeight(panelTop() + 230);
    } else if (page == 0) {
        ov::frame().setWindowHeight(454);
    } else {
        applyGeneralHeight();
    }

    if (PagePanel3->currentIndex() == 10 && courierPop->count() > 0) courierPop->setCurrentIndex(0);
    App::setupLayer = PagePanel3->currentIndex() == 9 ? 2 : 0;
}

void SetupWizard::applyGeneralHeight() {
    if (PagePanel4->currentIndex() == 0)
        ov::frame().setWindowHeight(320);
    else if (!maintenancePageShown())
        ov::frame().setWindowHeight(350);
}

bool SetupWizard::maintenancePageShown() const {
    // The panel under the tab bar, not the tab bar's choice: a test print from
    // the Maintenance tab shows the wizard's installing page with that tab
    // still chosen, and the window then takes the page's height.
    return ov::frame().tabPanel() == 2;
}

int SetupWizard::panelTop() const {
    return PagePanel3->mapTo(m_build.form(), QPoint(0, 0)).y();
}

void SetupWizard::findPrinters() {
    // The window's parked lists are emptied with the printer list.
    QWidget* form = m_build.form();
    for (const char* name : {"ListBox1", "ListBox2"})
        if (auto* t =
                form->findChild<QTableWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            t->setRowCount(0);
    if (auto* m =
            form->findChild<QComboBox*>(QStringLiteral("PopupMenu3"), Qt::FindDirectChildrenOnly))
        m->clear();

    nextBtn4->setVisible(false);
    printerPop->setVisible(false);
    collected->setVisible(true);
    printerPop->clear();
    // The search is a long wait: the notice is painted before it starts.
    printerPages.at(0)->repaint();
    ov::ui().pump(0);

    auto restore = [this] {
        printerPop->setVisible(true);
        collected->setVisible(false);
        nextBtn4->setVisible(true);
    };
    const QString connection = UtilityMod::printerVars.textOr(QStringLiteral("Connection"));
    bool noneFound = false;
    QString noneMessage;
    try {
        if (same(connection, "Satelite Printer")) {
            if (discovery.satelite) discovery.satelite();
        } else if (same(connection, "Bonjour")) {
            if (discovery.bonjour && discovery.bonjour()) {
                addPrinterRows(printerPop, [](const UtilityMod::AvailablePrinter& p,
                                              ov::PrinterSource* source) {
                    *source = ov::PrinterSource::Bonjour;
                    const QString shown = p.ListName.trimmed().isEmpty() ? p.Name : p.ListName;
                    return shown + QStringLiteral(" - Using Bonjour");
                });
            } else {
                noneFound = true;
                noneMessage = paragraphs({"There appear to be no printers responding by Bonjour",
                                          "Please check your printer is connected and turned on "
                                          "and try again"});
            }
        } else {
            if (discovery.usb && discovery.usb()) {
                addPrinterRows(printerPop, [](const UtilityMod::AvailablePrinter& p,
                                              ov::PrinterSource* source) {
                    // Control held while a row is added: the system's USB backend.
                    const bool system = ov::ui().modifiers().testFlag(Qt::ControlModifier);
                    *source = system ? ov::PrinterSource::SystemUsb : ov::PrinterSource::OwnUsb;
                    return p.Name + (system ? QStringLiteral(" - Using Apple Backend")
                                            : QStringLiteral(" - Using Ostrevane Backend"));
                });
            } else {
                noneFound = true;
                noneMessage = paragraphs(
                    {"There appear to be no printers responding on USB",
                     "Please check your printer is connected directly to your computer, turn off "
                     "the printer, then turn it on and try again",
                     "If it is still not working try another USB cable or USB port"});
            }
        }
    } catch (const std::exception&) {
        noneFound = true;
        noneMessage = paragraphs(
            {"The search for printers stopped before it was finished", "Please try again"});
        printerPop->clear();
    }
    if (noneFound) {
        ov::ui().message(noneMessage);
        restore();
        PagePanel3->setCurrentIndex(3);
        return;
    }
    restore();
    if (printerPop->count() > 1) printerPop->setCurrentIndex(0);
}
