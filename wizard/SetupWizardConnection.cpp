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
        showNetworkProtocol();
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
    // No row is chosen: the connection keeps the connection page's value.
    for (const QString& r : ov::wizard::protocolRows()) PopupMenu5->addRow(r);
}

void SetupWizard::PopupMenu5_Change() {
    findprinters->setVisible(true);
    LabelT001->setVisible(true);
    if (PagePanel4->currentIndex() != 1) return;
    applyNetworkProtocol();
}

void SetupWizard::showNetworkProtocol() {
    // A mark from an earlier visit tells nothing about this address.
    valIPCanv->setMark(ReachabilityMark::State::None, QString());
    // The protocol still shown from an earlier visit decides the fields and the
    // connection, as if it had just been chosen; with none chosen yet the
    // connection page's values stay. A queue name keeps the connection page's
    // "Printer_0"; a port or a path takes the protocol's own default.
    const QString queue = EditField6->text();
    applyNetworkProtocol();
    const ov::wizard::ProtocolRow* p = ov::wizard::protocolRow(PopupMenu5->currentText());
    if (p && same(QString::fromLatin1(p->connection), "TCP-IP LPR/LPD")) EditField6->setText(queue);
}

void SetupWizard::applyNetworkProtocol() {
    const ov::wizard::ProtocolRow* p = ov::wizard::protocolRow(PopupMenu5->currentText());
    if (!p) return;
    printerVars.setValue(QStringLiteral("Connection"), QString::fromLatin1(p->connection));
    EditField6->setVisible(p->queueField);
    EditField6->setText(QString::fromLatin1(p->queueText));
    StaticText20->setVisible(p->queueLabel);
    CheckBox1->setVisible(p->useDefault);
    findprinters->setVisible(p->scan);
    LabelT001->setVisible(p->scan);  // the scan button's caption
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
