// The printer page: a chosen printer proposes the queue name, and Next turns the
// chosen printer, or the network address and queue, into the queue's connection
// settings and loads the model list.
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedWidget>

#include "catalogue/Catalogue.h"
#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "core/UiHost.h"
#include "dialogs/ReachabilityMark.h"
#include "discovery/AvailablePrinter.h"
#include "ppd/PrinterVars.h"
#include "wizard/NetworkCheck.h"
#include "wizard/SetupWizard.h"

namespace {

using UtilityMod::printerVars;

bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The device URI of a printer for the way it was found.
QString backendFor(const UtilityMod::AvailablePrinter& p, ov::PrinterSource source) {
    switch (source) {
        case ov::PrinterSource::SystemUsb:
            return p.AppleBackend;
        case ov::PrinterSource::Satelite:
            return p.SateliteBackend;
        case ov::PrinterSource::Bonjour:
            return p.BonjourBackend;
        case ov::PrinterSource::OwnUsb:
            break;
    }
    return p.OstrevaneBackend;
}

// Loads the model list; false (after saying so) when the catalogue gave none.
bool loadModels(const UtilityMod::AvailablePrinterRef& printer, QComboBox* popup) {
    const UtilityMod::CatalogueResult r = UtilityMod::LoadModels(printer, popup);
    if (r.status == UtilityMod::CatalogueResult::Status::ReadFailed)
        ov::ui().message(QStringLiteral("The printer model list could not be read"));
    return r.ok();
}

}  // namespace

QString SetupWizard::queueNameFilter(const QString& name) {
    static const QRegularExpression forbidden(QStringLiteral("[^a-zA-Z0-9 @ -]"));
    return QString(name).remove(forbidden);
}

void SetupWizard::printerPop_Change() {
    const int row = printerPop->currentIndex();
    if (row < 0) return;
    const auto p = printerPop->itemData(row).value<UtilityMod::AvailablePrinterRef>();
    if (!p) return;
    EditField3->setText(queueNameFilter(p->Name));
    if (printerVars.Value(QStringLiteral("UPS")).value_or(false).toInteger() == 1) return;
    if (same(printerVars.textOr(QStringLiteral("Connection")), "Bonjour"))
        printerVars.setValue(QStringLiteral("QueueName"),
                             queueNameFilter(QString(p->Name).remove(QLatin1Char(' '))));
}

void SetupWizard::nextBtn4_Action() {
    const QString connection = printerVars.textOr(QStringLiteral("Connection"));
    const bool fromList = same(connection, "USB") || same(connection, "Bonjour") ||
                          same(connection, "Satelite Printer");
    if (!fromList) {
        // The connection page's own row: no protocol chosen yet, so nothing says
        // how the printer is to be reached (or checked).
        if (same(connection, "Network Connected Printer")) {
            ov::ui().message(QStringLiteral("Please choose the protocol your printer uses"));
            return;
        }
        const QString address = EditField5->text().trimmed();
        if (address.isEmpty()) {
            ov::ui().message(QStringLiteral("You must enter the printer address"));
            return;
        }
        const bool smb = same(connection, "SMB");
        if (!ov::wizard::networkAddressAllowed(address, smb)) {
            ov::ui().message(ov::wizard::addressRefusal(smb));
            return;
        }
        printerVars.setValue(QStringLiteral("DefaultQueue"), CheckBox1->isChecked());
        // The selection window's check: SMB has no queue field, the others hold
        // a queue name, a path or a port that goes into the device URI.
        const QString queue = smb ? QString() : EditField6->text().trimmed();
        const QString queueProblem =
            ov::wizard::queueFieldProblem(connection, address, queue, CheckBox1->isChecked());
        if (!queueProblem.isEmpty()) {
            ov::ui().message(queueProblem);
            return;
        }
        if (!smb) {
            const QString why =
                ov::wizard::checkprinterip(EditField5, EditField6, PopupMenu5, valIPCanv, nextBtn4);
            if (valIPCanv->state() == ReachabilityMark::State::Exclaim) {
                ov::ui().caution(QStringLiteral("Printer is not responding"), why,
                                 {QStringLiteral("OK")});
                return;
            }
        }
        printerVars.setValue(QStringLiteral("Address"), address);
        printerVars.setValue(QStringLiteral("QueueName"), queue);
        if (!loadModels(UtilityMod::AvailablePrinterRef(), printerModelPop)) return;
        PagePanel3->setCurrentIndex(5);
        return;
    }

    const int row = printerPop->currentIndex();
    const auto p = row >= 0 ? printerPop->itemData(row).value<UtilityMod::AvailablePrinterRef>()
                            : UtilityMod::AvailablePrinterRef();
    if (!p || printerPop->itemText(row).trimmed().isEmpty()) {
        // Nothing would be written: the page stays.
        ov::ui().message(QStringLiteral("You need to choose a printer to print to."));
        return;
    }
    const QVariant sourceData = printerPop->itemData(row, ov::kPrinterSourceRole);
    const auto source =
        sourceData.isValid() ? ov::PrinterSource(sourceData.toInt()) : ov::PrinterSource::OwnUsb;
    const QString uri = backendFor(*p, source);
    if (uri.trimmed().isEmpty()) {
        ov::ui().message(
            QStringLiteral("This printer cannot be reached the way it is listed. "
                           "Please choose another printer."));
        return;
    }
    printerVars.setValue(QStringLiteral("Backend"), uri);
    printerVars.setValue(QStringLiteral("Address"), p->Name.trimmed());
    if (same(connection, "Bonjour"))
        printerVars.setValue(QStringLiteral("isShared"), p->isShared());
    EditField4->setText(p->Location);
    if (!loadModels(p, printerModelPop)) return;
    PagePanel3->setCurrentIndex(5);
}

void SetupWizard::backBtn4_Action() {
    PagePanel3->setCurrentIndex(3);
}
