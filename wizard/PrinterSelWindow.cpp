// The printer-selection window's form, its connection step and the printer list
// of its second step.
#include "wizard/PrinterSelWindow.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>

#include "controls/FormHelpers.h"
#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "core/UiHost.h"
#include "dialogs/BusyWindow.h"
#include "dialogs/ReachabilityMark.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/BackendProbe.h"
#include "discovery/UsbDiscovery.h"
#include "ppd/PrinterVars.h"
#include "wizard/SetupWizard.h"

using namespace ov::form;

namespace {

using UtilityMod::printerVars;

// Every menu-row and Connection test in this file goes through this case-insensitive comparison
// with a Latin-1 literal.
bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

const LabelLook kLeft{.align = Qt::AlignLeft};
const ButtonLook kButton{.size = 0};

// Parts are joined by two UtilityMod::eol, which puts a blank line between paragraphs in the
// message.
QString paragraphs(std::initializer_list<const char*> parts) {
    QStringList texts;
    for (const char* p : parts) texts << QString::fromUtf8(p);
    return texts.join(UtilityMod::eol + UtilityMod::eol);
}

// Builds a stack of empty pages named "<name>Page<i>", for example "MainTabsPage0" to
// "MainTabsPage3"; callers fill them through widget(i).
QStackedWidget* pagePanel(QWidget* parent, const char* name, int pages) {
    auto* panel = new QStackedWidget(parent);
    panel->setObjectName(QLatin1String(name));
    for (int i = 0; i < pages; ++i) {
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("%1Page%2").arg(QLatin1String(name)).arg(i));
        panel->addWidget(p);
    }
    return panel;
}

}  // namespace

printerSelWindow::printerSelWindow(SetupWizard* wizard, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_wizard(wizard),
      m_build(this) {
    setObjectName(QStringLiteral("printerSelWindow"));
    // A title bar to move the window by; no close, minimise or maximise button is
    // asked for, and a close that a window manager offers anyway goes to reject().
    setWindowTitle(QStringLiteral("Select Printer To Install With Imported Settings"));
    // The window's width matches the 662-pixel width of the header band and the page panel placed
    // below it.
    setFixedSize(662, 250);
    setModal(true);
    // The window is window-modal over a parent when it has one; without a parent only setModal
    // applies.
    if (parent) setWindowModality(Qt::WindowModal);
    // These hooks are the only discovery the Next button uses; nextBtn_Action tests each one
    // before calling it, so an empty hook counts as nothing found.
    discovery.usb = UtilityMod::GetAvailableUSBPrinters;
    discovery.bonjour = ov::getbackendsbonjour;
    createForm();
    bindControls();
    // The menus' Open events, in the order the menus were made.
    connectionPop->openControl();
    PopupMenu1->openControl();
}

void printerSelWindow::showForImport(SetupWizard* wizard) {
    // The dialog lives on the stack: exec() blocks until it is accepted or rejected, and the
    // window is destroyed on return.
    printerSelWindow w(wizard, ov::frame().mainWindow());
    w.exec();
}

// ---------------------------------------------------------------- form

void printerSelWindow::createForm() {
    Rectangle5 = new FormRect(this, QColor(0x31, 0x79, 0xBB), QColor(0x31, 0x79, 0xBB));
    Rectangle5->setObjectName(QStringLiteral("Rectangle5"));
    m_build.place(Rectangle5, {0, 0, 662, 49});
    Label2 = m_build.label(Rectangle5, "Label2", {0, 12, 662, 26},
                           QStringLiteral("Select Printer To Install With Imported Settings"),
                           {.size = 18, .colour = QColor(0xFF, 0xFE, 0xFE), .font = "Helvetica"});
    Rectangle2 = new FormRect(this, QColor(0x27, 0x5E, 0x91), QColor(0x27, 0x5E, 0x91));
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    m_build.place(Rectangle2, {0, 50, 662, 1});

    // The four steps are connection type, then printer list or network fields, then queue name,
    // then install; nextStep and the Back buttons move through them one index at a time.
    MainTabs = pagePanel(this, "MainTabs", 4);
    m_build.place(MainTabs, {0, 49, 662, 202});
    createStep1(MainTabs->widget(0));
    createStep2(MainTabs->widget(1));
    createSteps3and4(MainTabs->widget(2), MainTabs->widget(3));
    MainTabs->setCurrentIndex(0);
}

void printerSelWindow::createStep1(QWidget* p) {
    Label1 = m_build.label(p, "Label1", {98, 90, 467, 20},
                           QStringLiteral("What type of connection is your printer using?"));
    connectionPop = m_build.popup(p, "connectionPop", {203, 125, 256, 20}, QString(), 0);
    cancelBtn = m_build.button(p, "cancelBtn", {221, 211, 100, 20}, QStringLiteral("Cancel"),
                               {.size = 0, .cancel = true});
    nextBtn = m_build.button(p, "nextBtn", {341, 211, 100, 20}, QStringLiteral("Next"), kButton);
}

void printerSelWindow::createStep2(QWidget* p) {
    // Step 2 holds its own two-page stack: page 0 is the listed printers and page 1 the network
    // fields. connectionPop_Change and nextBtn_Action choose between them.
    PagePanel1 = pagePanel(p, "PagePanel1", 2);
    m_build.place(PagePanel1, {0, 49, 662, 157});
    PagePanel1->setCurrentIndex(0);
    QWidget* list = PagePanel1->widget(0);
    QWidget* net = PagePanel1->widget(1);

    Label3 = m_build.label(list, "Label3", {98, 90, 467, 20},
                           QStringLiteral("Please select your printer from the list below"));
    printerPop = m_build.popup(list, "printerPop", {203, 125, 256, 20}, QString(), 0);

    Label10 = m_build.label(net, "Label10", {60, 60, 240, 19},
                            QStringLiteral("Click To Find Networked Printers"), kLeft);
    findprinters = m_build.button(net, "findprinters", {320, 58, 180, 20},
                                  QStringLiteral("Find Network Printers"), kButton);
    Label7 = m_build.label(net, "Label7", {60, 92, 240, 19},
                           QStringLiteral("Choose Network Connection Type"), kLeft);
    PopupMenu1 = m_build.popup(net, "PopupMenu1", {320, 90, 256, 20}, QString(), 0);
    Label5 = m_build.label(net, "Label5", {60, 124, 240, 19},
                           QStringLiteral("Type an address for the printer."), kLeft);
    TextField2 = m_build.field(net, "TextField2", {320, 122, 256, 22}, QString());
    valIPCanv = new ReachabilityMark(net);
    valIPCanv->setObjectName(QStringLiteral("valIPCanv"));
    m_build.place(valIPCanv, {584, 120, 25, 25});
    Label4 = m_build.label(net, "Label4", {60, 156, 240, 19}, QStringLiteral("Type a queue name."),
                           kLeft);
    // "Printer_0" is the starting text; a visit to the network fields through Next replaces it
    // with "9100".
    TextField1 = m_build.field(net, "TextField1", {320, 154, 142, 22}, QStringLiteral("Printer_0"));
    CheckBox1 = m_build.checkBox(net, "CheckBox1", {474, 154, 102, 20},
                                 QStringLiteral("Use Default"), true);

    backBtn1 = m_build.button(p, "backBtn1", {221, 211, 100, 20}, QStringLiteral("Back"), kButton);
    nextBtn1 = m_build.button(p, "nextBtn1", {341, 211, 100, 20}, QStringLiteral("Next"), kButton);
}

void printerSelWindow::createSteps3and4(QWidget* step3, QWidget* step4) {
    Label9 = m_build.label(
        step3, "Label9", {48, 90, 567, 20},
        QStringLiteral("Please type a name for your printer below, or use the default one shown."));
    TextField3 =
        m_build.field(step3, "TextField3", {203, 125, 256, 22}, QStringLiteral("My Printer"));
    QPalette white = TextField3->palette();
    // The name field's background is forced to white, whatever the style's base colour is.
    white.setColor(QPalette::Base, QColor(255, 255, 255));
    TextField3->setPalette(white);
    backBtn2 =
        m_build.button(step3, "backBtn2", {221, 211, 100, 20}, QStringLiteral("Back"), kButton);
    nextBtn2 =
        m_build.button(step3, "nextBtn2", {341, 211, 100, 20}, QStringLiteral("Next"), kButton);

    Label8 = m_build.label(
        step4, "Label8", {48, 110, 567, 20},
        QStringLiteral("Click \"Install Printer\" to finish the printer installation."));
    backBtn3 =
        m_build.button(step4, "backBtn3", {201, 211, 100, 20}, QStringLiteral("Back"), kButton);
    // The frame sits 10 pixels outside the install button on every side: {311,201,154,40} around
    // {321,211,134,20}.
    RoundRectangle1 =
        new FormRoundRect(step4, QColor(255, 255, 255), QColor(0x47, 0xB4, 0x4A), 3.0, 16.0, 16.0);
    RoundRectangle1->setObjectName(QStringLiteral("RoundRectangle1"));
    m_build.place(RoundRectangle1, {311, 201, 154, 40});
    addPrinterBtn =
        m_build.button(step4, "addPrinterBtn", {321, 211, 134, 20},
                       QStringLiteral("Install Printer"), {.size = 0, .isDefault = true});
}

void printerSelWindow::bindControls() {
    using Handler = void (printerSelWindow::*)();
    // Each button's clicked signal runs its member handler through a lambda that captures the
    // pointer to member.
    auto action = [this](QPushButton* b, Handler h) {
        connect(b, &QPushButton::clicked, this, [this, h] { (this->*h)(); });
    };
    connect(connectionPop, &PopupMenu::Open, this, &printerSelWindow::connectionPop_Open);
    connect(connectionPop, &PopupMenu::Change, this, &printerSelWindow::connectionPop_Change);
    connect(printerPop, &PopupMenu::Change, this, &printerSelWindow::printerPop_Change);
    connect(PopupMenu1, &PopupMenu::Open, this, &printerSelWindow::PopupMenu1_Open);
    connect(PopupMenu1, &PopupMenu::Change, this, &printerSelWindow::PopupMenu1_Change);
    bindKeyDown(TextField2, this, [this](const QKeyEvent& key) { return TextField2_KeyDown(key); });
    action(cancelBtn, &printerSelWindow::cancelBtn_Action);
    action(nextBtn, &printerSelWindow::nextBtn_Action);
    action(backBtn1, &printerSelWindow::backBtn1_Action);
    action(nextBtn1, &printerSelWindow::nextBtn1_Action);
    action(findprinters, &printerSelWindow::findprinters_Action);
    action(nextBtn2, &printerSelWindow::nextBtn2_Action);
    action(backBtn2, &printerSelWindow::backBtn2_Action);
    action(backBtn3, &printerSelWindow::backBtn3_Action);
    action(addPrinterBtn, &printerSelWindow::addPrinterBtn_Action);
}

void printerSelWindow::nextStep() {
    MainTabs->setCurrentIndex(MainTabs->currentIndex() + 1);
}

// ---------------------------------------------------------------- step 1

void printerSelWindow::connectionPop_Open() {
    // Each Open appends the three rows, and row 0 (USB) is selected.
    for (const char* row :
         {"USB Connected Printer", "Network Connected Printer", "Bonjour Shared Printer"})
        connectionPop->addRow(QString::fromLatin1(row));
    connectionPop->setCurrentIndex(0);
}

void printerSelWindow::connectionPop_Change() {
    // Any change of connection returns to the list page and clears the address; only the network
    // row shows the network fields, with the queue reset to "Printer_0".
    PagePanel1->setCurrentIndex(0);
    TextField2->clear();
    if (!same(connectionPop->currentText(), "Network Connected Printer")) return;
    TextField1->setText(QStringLiteral("Printer_0"));
    Label4->setText(QStringLiteral("Type a queue name."));
    PagePanel1->setCurrentIndex(1);
}

void printerSelWindow::nextBtn_Action() {
    const QString chosen = connectionPop->currentText();
    // The row text is stored first; the USB and Bonjour branches then replace it with "USB" or
    // "Bonjour", while the network branch keeps the row text here.
    printerVars.setValue(QStringLiteral("Connection"), chosen);
    if (same(chosen, "USB Connected Printer")) {
        printerVars.setValue(QStringLiteral("Connection"), QStringLiteral("USB"));
        printerPop->clear();
        bool found = false;
        {
            // The busy scope ends with this block, so the busy indicator is gone before any
            // message is shown.
            const ov::BusyScope busy;
            found = discovery.usb && discovery.usb();
        }
        if (found) {
            // Control held: the rows use the system's USB backend.
            const bool system = ov::ui().modifiers().testFlag(Qt::ControlModifier);
            const auto& all = UtilityMod::AvailablePrinters;
            for (int i = 0; i < all.Count(); ++i) {
                const UtilityMod::AvailablePrinterRef p = all.ValueAt(i);
                // Empty references are skipped, so fewer rows than all.Count() may be added.
                if (!p) continue;
                printerPop->addRow(
                    p->Name + (system ? QStringLiteral(" - Using Apple Backend")
                                      : QStringLiteral(" - Using Ostrevane Backend")),
                    QVariant::fromValue(p));
                printerPop->setItemData(
                    printerPop->count() - 1,
                    int(system ? ov::PrinterSource::SystemUsb : ov::PrinterSource::OwnUsb),
                    ov::kPrinterSourceRole);
            }
            // found is worked out again from the rows: if discovery succeeds but every entry is
            // empty, there are zero rows, so the message is shown and the step stays.
            found = printerPop->count() > 0;
            if (found) printerPop->setCurrentIndex(0);
        }
        if (!found)
            ov::ui().message(paragraphs(
                {"There appear to be no printers responding on USB",
                 "Please check your printer is connected directly to your computer, turn off the "
                 "printer, then turn it on and try again",
                 "If it is still not working try another USB cable or USB port"}));
        // The list page is shown either way; the step only advances when something was found.
        PagePanel1->setCurrentIndex(0);
        if (found) nextStep();
    } else if (same(chosen, "Bonjour Shared Printer")) {
        printerVars.setValue(QStringLiteral("Connection"), QStringLiteral("Bonjour"));
        bool found = false;
        {
            const ov::BusyScope busy;
            // The Bonjour hook fills printerPop itself, and its return value alone decides whether
            // anything was found.
            found = discovery.bonjour && discovery.bonjour(printerPop);
        }
        if (!found)
            ov::ui().message(paragraphs({"There appear to be no printers responding by Bonjour",
                                         "Please check your printer is connected and turned on "
                                         "and try again"}));
        PagePanel1->setCurrentIndex(0);
        if (found) nextStep();
    } else if (same(chosen, "Network Connected Printer")) {
        PagePanel1->setCurrentIndex(1);
        TextField1->setText(QStringLiteral("9100"));
        Label4->setText(QStringLiteral("Type a queue name."));
        // Row 0 is applied on every visit, also when a visit before left it
        // selected (its selection then does not change): the connection and the
        // fields follow the protocol the pop-up shows.
        {
            // Without the blocker a real index change would run PopupMenu1_Change through its
            // signal as well as the direct call below; with it, the handler runs exactly once.
            const QSignalBlocker quiet(PopupMenu1);
            PopupMenu1->setCurrentIndex(0);
        }
        PopupMenu1_Change();
        nextStep();
    }
}

void printerSelWindow::cancelBtn_Action() {
    // Cancel goes through reject() and so follows the same rule as Escape or a close from the
    // window manager.
    reject();
}

void printerSelWindow::reject() {
    // A program that is ending closes every window.
    if (MainTabs->currentIndex() != 0 && !App::quiter) return;
    QDialog::reject();
}

// ---------------------------------------------------------------- step 2, printer list

void printerSelWindow::printerPop_Change() {
    const int row = printerPop->currentIndex();
    // The index is -1 once the menu has been cleared, and nothing is filled in.
    if (row < 0) return;
    const QString text = printerPop->itemText(row);
    // When the UPS setting is 1, the whole row text becomes the name. Otherwise only the text
    // before the first " - " is used: "ZX420 - Using Ostrevane Backend" gives "ZX420" before
    // filtering.
    if (printerVars.Value(QStringLiteral("UPS")).value_or(false).toInteger() == 1) {
        TextField3->setText(SetupWizard::queueNameFilter(text));
        return;
    }
    TextField3->setText(SetupWizard::queueNameFilter(text.section(QStringLiteral(" - "), 0, 0)));
    // For Bonjour, the queue name is the text before "@" with its blanks removed: "Label Printer @
    // host" gives "LabelPrinter" before filtering.
    if (same(printerVars.textOr(QStringLiteral("Connection")), "Bonjour"))
        printerVars.setValue(
            QStringLiteral("QueueName"),
            SetupWizard::queueNameFilter(text.section(QLatin1Char('@'), 0, 0).remove(' ')));
}

bool printerSelWindow::takeListedPrinter() {
    const int row = printerPop->currentIndex();
    const bool bonjour = same(printerVars.textOr(QStringLiteral("Connection")), "Bonjour");
    QString backend;
    QString address;
    // Bonjour rows carry their URI and name in their own item roles; USB rows carry the printer
    // reference in the default role and its source in kPrinterSourceRole.
    if (row >= 0 && !printerPop->itemText(row).trimmed().isEmpty()) {
        if (bonjour) {
            backend = printerPop->itemData(row, ov::kBonjourUriRole).toString();
            address = printerPop->itemData(row, ov::kBonjourNameRole).toString();
        } else if (const auto p =
                       printerPop->itemData(row).value<UtilityMod::AvailablePrinterRef>()) {
            const bool system = printerPop->itemData(row, ov::kPrinterSourceRole).toInt() ==
                                int(ov::PrinterSource::SystemUsb);
            backend = system ? p->AppleBackend : p->OstrevaneBackend;
            address = p->Name;
        }
    }
    // An empty or blank selection is refused after the lookup, and nothing is written to
    // printerVars.
    if (row < 0 || printerPop->itemText(row).trimmed().isEmpty()) {
        // Nothing would be written: the step stays.
        ov::ui().message(QStringLiteral("You need to choose a printer to print to."));
        return false;
    }
    // A row that has text but no usable backend is refused, for example a row without printer
    // data.
    if (backend.trimmed().isEmpty()) {
        ov::ui().message(
            QStringLiteral("This printer cannot be reached the way it is listed. "
                           "Please choose another printer."));
        return false;
    }
    // Both refusals return before this point, so a refused choice leaves Backend, Address and
    // isShared as they were.
    printerVars.setValue(QStringLiteral("Backend"), backend);
    printerVars.setValue(QStringLiteral("Address"), address.trimmed());
    // An imported "shared" never survives the choice of another printer.
    printerVars.setValue(QStringLiteral("isShared"),
                         bonjour && address.trimmed().contains(QLatin1Char('@')));
    return true;
}

void printerSelWindow::backBtn1_Action() {
    // Back moves one step down; on step 2 it returns to the connection choice.
    MainTabs->setCurrentIndex(MainTabs->currentIndex() - 1);
}
