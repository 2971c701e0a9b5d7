// The printer-selection window's network page (protocol, address check, scan),
// Next on its second and third steps and the hand-over to the wizard's install.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>

#include "catalogue/Catalogue.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "core/UiHost.h"
#include "core/WindowState.h"
#include "dialogs/NetworkScan.h"
#include "dialogs/ReachabilityCheck.h"
#include "dialogs/ReachabilityMark.h"
#include "ppd/PrinterVars.h"
#include "wizard/NetworkCheck.h"
#include "wizard/PrinterSelWindow.h"
#include "wizard/SetupWizard.h"

namespace {

using UtilityMod::printerVars;

bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A protocol of no line of the table: LPR.
const ov::wizard::ProtocolRow kOtherProtocol = {
    "", "TCP-IP LPR/LPD", "printer_0", true, true, true, true};

}  // namespace

// ---------------------------------------------------------------- network page

void printerSelWindow::PopupMenu1_Open() {
    const QStringList rows =
        same(App::driverType, "Rudev")
            ? QStringList{"Rudev Print Server", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD",
                          "SMB", "HP Jet Direct - RAW"}
            : QStringList{"HP Jet Direct - RAW", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD",
                          "SMB"};
    for (const QString& r : rows) PopupMenu1->addRow(r);
}

void printerSelWindow::PopupMenu1_Change() {
    findprinters->setVisible(true);
    if (PagePanel1->currentIndex() != 1) return;
    const QString chosen = PopupMenu1->currentText();
    const ov::wizard::ProtocolRow* line = ov::wizard::protocolRow(chosen);
    if (!line) line = &kOtherProtocol;
    printerVars.setValue(QStringLiteral("Connection"), QString::fromLatin1(line->connection));
    TextField1->setVisible(line->queueField);
    TextField1->setText(QString::fromLatin1(line->queueText));
    Label4->setVisible(line->queueLabel);
    CheckBox1->setVisible(line->useDefault);
    // This window has no scan for SMB shares.
    findprinters->setVisible(line->scan && !same(chosen, "SMB"));
}

bool printerSelWindow::TextField2_KeyDown(const QKeyEvent& key) {
    // Return checks the address; the mark shows the outcome. The key goes on.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) checkprinterip();
    return false;
}

void printerSelWindow::findprinters_Action() {
    DriverMod::loadnetworkprinters(PopupMenu1, 1, TextField2);
}

QString printerSelWindow::checkprinterip() {
    ov::net::CheckFields fields;
    fields.address = TextField2;
    fields.port = TextField1;
    fields.protocol = PopupMenu1;
    fields.mark = valIPCanv;
    fields.next = nextBtn1;
    fields.trimmed = true;
    // The wizard's rule: the port the queue's device URI names (a protocol of
    // no row installs as LPR).
    const auto rule = [](const QString& protocol, const QString& typedPort,
                         const QString& portField) {
        const bool known = ov::wizard::protocolRow(protocol) != nullptr;
        return ov::wizard::printerPortFor(
            known ? protocol : QString::fromLatin1(kOtherProtocol.connection), typedPort,
            portField);
    };
    return ov::net::checkReachability(fields, rule, QStringLiteral("Cannot check printer ip"));
}

// ---------------------------------------------------------------- Next on step 2

bool printerSelWindow::takeNetworkAddress() {
    const QString address = TextField2->text().trimmed();
    if (address.isEmpty()) {
        ov::ui().message(QStringLiteral("You must enter the printer address"));
        return false;
    }
    const QString connection = printerVars.textOr(QStringLiteral("Connection"));
    const bool smb = same(connection, "SMB");
    printerVars.setValue(QStringLiteral("DefaultQueue"), CheckBox1->isChecked());
    // SMB has no queue field: its device URI comes from the address alone.
    const QString queue = smb ? QString() : TextField1->text().trimmed();
    const QString queueProblem =
        ov::wizard::queueFieldProblem(connection, address, queue, CheckBox1->isChecked());
    if (!queueProblem.isEmpty()) {
        ov::ui().message(queueProblem);
        return false;
    }
    if (!ov::wizard::networkAddressAllowed(address, smb)) {
        ov::ui().message(ov::wizard::addressRefusal(smb));
        return false;
    }
    if (!smb) {
        const QString why = checkprinterip();
        if (valIPCanv->state() == ReachabilityMark::State::Exclaim) {
            ov::ui().caution(QStringLiteral("Printer is not responding"), why,
                             {QStringLiteral("OK")});
            return false;
        }
    }
    printerVars.setValue(QStringLiteral("Address"), address);
    printerVars.setValue(QStringLiteral("QueueName"), queue);
    printerVars.setValue(QStringLiteral("isShared"), false);
    return true;
}

void printerSelWindow::nextBtn1_Action() {
    const QString connection = printerVars.textOr(QStringLiteral("Connection"));
    const bool fromList = same(connection, "USB") || same(connection, "Bonjour");
    if (fromList ? takeListedPrinter() : takeNetworkAddress()) nextStep();
}

// ---------------------------------------------------------------- steps 3 and 4

void printerSelWindow::nextBtn2_Action() {
    // The wizard's name checks: blank, other characters (the field is cleaned),
    // and the question before an installed queue of the same CUPS name is
    // replaced by the install's own command (a refusal before or during the
    // install leaves it as it is).
    if (!SetupWizard::checkQueueName(TextField3)) return;
    printerVars.setValue(QStringLiteral("Name"), TextField3->text());
    nextStep();
}

void printerSelWindow::backBtn2_Action() {
    MainTabs->setCurrentIndex(MainTabs->currentIndex() - 1);
}

void printerSelWindow::backBtn3_Action() {
    MainTabs->setCurrentIndex(MainTabs->currentIndex() - 1);
}

void printerSelWindow::addPrinterBtn_Action() {
    SetupWizard* wizard = m_wizard.data();
    const QString model = printerVars.textOr(QStringLiteral("Model"));
    if (wizard && wizard->printerModelPop->count() == 0)
        UtilityMod::LoadModels(UtilityMod::AvailablePrinterRef(), wizard->printerModelPop);
    int row = -1;
    if (wizard)
        for (int i = 0; i < wizard->printerModelPop->count(); ++i)
            if (wizard->printerModelPop->itemText(i).compare(model, Qt::CaseInsensitive) == 0)
                row = i;
    if (row < 0) {
        // Another model's settings would be installed silently.
        ov::ui().message(QStringLiteral("The printer model of the imported settings (%1) is not "
                                        "in the list of printer models")
                             .arg(model));
        return;
    }

    hide();
    wizard->PagePanel3->setCurrentIndex(15);
    wizard->printInstallSpin->setVisible(true);
    ProgressWheelExtension::StartAnimation(wizard->printInstallSpin);
    ov::win().dontReload = true;
    ov::frame().selectTab(0);
    wizard->printerModelPop->setCurrentIndex(row);
    wizard->addPrinterBtn->click();
    accept();
}
