// The connection page (which kind of connection the printer uses) and the
// printer page's network sub-page (protocol, address and queue, the address
// check on Return and the network scan).
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>

#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "dialogs/NetworkScan.h"
#include "dialogs/ReachabilityMark.h"
#include "ppd/PrinterVars.h"
#include "wizard/NetworkCheck.h"
#include "wizard/SetupWizard.h"

namespace {

using UtilityMod::printerVars;

bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool rudevEdition() {
    return same(App::driverType, "Rudev");
}

// What a protocol row of PopupMenu5 sets on the network sub-page.
struct ProtocolRow {
    const char* row;
    const char* connection;
    const char* queueText;
    bool queueField, queueLabel, useDefault, scan;
};
const ProtocolRow kProtocols[] = {
    {"TCP-IP LPR/LPD", "TCP-IP LPR/LPD", "printer_0", true, true, true, true},
    {"Rudev Print Server", "TCP-IP LPR/LPD", "printer_0", true, true, true, true},
    {"IPP-Internet Printing Protocol", "TCP-IP IPP", "631", true, true, true, false},
    {"HP Jet Direct - RAW", "TCP-IP RAW (Jet Direct)", "9100", true, false, false, true},
    {"SMB", "SMB", "", false, false, false, true},
};

}  // namespace

// ---------------------------------------------------------------- connection page

void SetupWizard::connectionPop_Open() {
    {
        const QSignalBlocker quiet(connectionPop);
        connectionPop->clear();
    }
    for (const char* row : {"USB Connected Printer", "Network Connected Printer",
                            "Bonjour Shared Printer", "Ostrevane Satelite Shared Printer"})
        connectionPop->addRow(QString::fromLatin1(row));
    connectionPop->setCurrentIndex(0);
}

void SetupWizard::connectionPop_Change() {
    PagePanel4->setCurrentIndex(0);
    EditField5->clear();
    if (!same(connectionPop->currentText(), "Network Connected Printer")) return;
    EditField6->setText(QStringLiteral("Printer_0"));
    StaticText20->setText(QStringLiteral("Type a queue name."));
    // The device list shows: the protocol menu only brings back its scan button.
    if (rudevEdition()) PopupMenu5->setCurrentIndex(0);
}

void SetupWizard::nextBtn3_Action() {
    printerVars.setValue(QStringLiteral("Connection"), connectionPop->currentText());
    const QString connection = printerVars.textOr(QStringLiteral("Connection"));
    if (same(connection, "USB Connected Printer")) {
        printerVars.setValue(QStringLiteral("Connection"), QStringLiteral("USB"));
        printerVars.setValue(QStringLiteral("Backend"), QStringLiteral("vusb"));
        PagePanel4->setCurrentIndex(0);
    } else if (same(connection, "Bonjour Shared Printer")) {
        printerVars.setValue(QStringLiteral("Connection"), QStringLiteral("Bonjour"));
        printerVars.setValue(QStringLiteral("Backend"), QString());
        PagePanel4->setCurrentIndex(0);
    } else if (same(connection, "Network Connected Printer")) {
        printerVars.setValue(QStringLiteral("Backend"), QString());
        PagePanel4->setCurrentIndex(1);
        EditField6->setText(QStringLiteral("Printer_0"));
        StaticText20->setText(QStringLiteral("Type a queue name."));
        EditField6->setVisible(true);
        StaticText20->setVisible(true);
        CheckBox1->setVisible(true);
        EditField5->clear();
    } else if (same(connection, "Ostrevane Satelite Shared Printer")) {
        printerVars.setValue(QStringLiteral("Connection"), QStringLiteral("Satelite Printer"));
        printerVars.setValue(QStringLiteral("backend"), QStringLiteral("SatPrnt"));
        PagePanel4->setCurrentIndex(0);
    }
    // Last: the printer page's entry reads the sub-page set above.
    PagePanel3->setCurrentIndex(4);
}

void SetupWizard::backBtn3_Action() {
    PagePanel3->setCurrentIndex(0);
}

// ---------------------------------------------------------------- network sub-page

void SetupWizard::PopupMenu5_Open() {
    const QStringList rows =
        rudevEdition() ? QStringList{"Rudev Print Server", "IPP-Internet Printing Protocol",
                                     "TCP-IP LPR/LPD", "SMB", "HP Jet Direct - RAW"}
                       : QStringList{"HP Jet Direct - RAW", "IPP-Internet Printing Protocol",
                                     "TCP-IP LPR/LPD", "SMB"};
    // No row is chosen: the connection keeps the connection page's value.
    for (const QString& r : rows) PopupMenu5->addRow(r);
}

void SetupWizard::PopupMenu5_Change() {
    findprinters->setVisible(true);
    if (PagePanel4->currentIndex() != 1) return;
    const QString chosen = PopupMenu5->currentText();
    for (const ProtocolRow& p : kProtocols) {
        if (!same(chosen, p.row)) continue;
        printerVars.setValue(QStringLiteral("Connection"), QString::fromLatin1(p.connection));
        EditField6->setVisible(p.queueField);
        EditField6->setText(QString::fromLatin1(p.queueText));
        StaticText20->setVisible(p.queueLabel);
        CheckBox1->setVisible(p.useDefault);
        findprinters->setVisible(p.scan);
        return;
    }
}

void SetupWizard::EditField5_TextChange() {}

bool SetupWizard::EditField5_KeyDown(const QKeyEvent& key) {
    // Return checks the address; the mark shows the outcome. The key goes on.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        ov::wizard::checkprinterip(EditField5, EditField6, PopupMenu5, valIPCanv, nextBtn4);
    return false;
}

void SetupWizard::findprinters_Action() {
    DriverMod::loadnetworkprinters(PopupMenu5, 0, EditField5);
}
