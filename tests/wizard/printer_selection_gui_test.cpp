// The printer-selection window for imported settings: the texts of its steps,
// its steps with printer searches of the test's making, the keys each road
// writes, the name filter, the protocol rows, the address check on loopback,
// the hand-over to the wizard's install page (an installed queue of the same
// name is replaced only by the install) and no way out after the first step.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "WizardFixture.h"
#include "controls/PopupMenus.h"
#include "core/WindowState.h"
#include "dialogs/ChooseNetworkPrinter.h"
#include "dialogs/NetworkScan.h"
#include "dialogs/ReachabilityCheck.h"
#include "dialogs/ReachabilityMark.h"
#include "discovery/BackendProbe.h"
#include "queues/DeletePrinter.h"
#include "support/LoopbackPrinters.h"
#include "tests/app/AppTestSupport.h"
#include "wizard/NetworkCheck.h"
#include "wizard/PrinterSelWindow.h"

namespace {

using UtilityMod::printerVars;
using State = ReachabilityMark::State;

// Texts that checkprinterip returns and the mark's tooltip repeats: no answer from the host, a
// port that refuses, and an answer. kReceived starts with a space, and comparisons include it.
const QString kNotConnected = "\u2717 No Response Received. This address is not connected.";
const QString kRefused = "\u2717 This address does not support this protocol.";
const QString kReceived = " \u2714 Response Received";

// Adds a printerSelWindow built over the fixture's wizard. Its USB search goes through found(),
// and its bonjour search fills the menu from bonjourPrinters.
class Selection : public wiztest::Wizard {
protected:
    void SetUp() override {
        Wizard::SetUp();
        // probeLimits is process-wide, so the old limits are kept and put back in TearDown. A 300
        // ms connect limit keeps the silent-host cases short.
        saved = ov::net::probeLimits();
        ov::net::probeLimits().connectMs = 300;
        // Settings as an import leaves them.
        printerVars.setValue("Model", "ZX420");
        printerVars.setValue("isShared", true);
        printerVars.setValue("Backend", "stale://backend");
        printerVars.setValue("Address", "stale address");
        printerVars.setValue("QueueName", "stale queue");
        makeWindow();
    }
    void TearDown() override {
        // The window goes first because it holds the wizard pointer; after that the limits are
        // restored and the wizard fixture tears down.
        win.reset();
        ov::net::probeLimits() = saved;
        Wizard::TearDown();
    }
    void makeWindow() {
        // The old window is destroyed before the new one is made, so at most one printerSelWindow
        // exists. The search hooks are installed after construction, before any step runs.
        win.reset();
        win = std::make_unique<printerSelWindow>(wizard, form.get());
        win->discovery.usb = [this] { return found(ov::DiscoveryKind::Usb); };
        // Each search rebuilds the menu. A row's text is the name plus " - Using Bonjour", its
        // item data is the URI, and kBonjourNameRole holds the bare name. The search returns
        // whether any row exists.
        win->discovery.bonjour = [this](QComboBox* menu) {
            menu->clear();
            for (const auto& [name, uri] : bonjourPrinters) {
                menu->addItem(name + " - Using Bonjour", uri);
                menu->setItemData(menu->count() - 1, name, ov::kBonjourNameRole);
            }
            if (menu->count() > 0) menu->setCurrentIndex(0);
            return menu->count() > 0;
        };
    }
    // Next on step 1 for a connection row.
    void chooseConnection(const QString& row) {
        // setCurrentText picks the row only when its text is in the menu; otherwise the previous
        // row stays and Next acts on it.
        win->connectionPop->setCurrentText(row);
        win->nextBtn->click();
    }
    // Steps are the pages of MainTabs: 0 is the connection, 1 the printer or address, 2 the name
    // and 3 the install.
    int step() const { return win->MainTabs->currentIndex(); }
    QString flag(const QString& key) const {
        const auto v = printerVars.Flag(key);
        return v ? (*v ? "true" : "false") : "<none>";
    }

    ov::net::ProbeLimits saved;
    std::unique_ptr<printerSelWindow> win;
    QList<QPair<QString, QString>> bonjourPrinters;
};

// A fresh window has three connection rows with USB first, the queue field "Printer_0" with Use
// Default checked, and no protocol row chosen.
TEST_F(Selection, NewWindowStartsOnTheConnectionStep) {
    EXPECT_EQ(win->size(), QSize(662, 250));
    EXPECT_EQ(win->connectionPop->count(), 3);
    EXPECT_EQ(win->connectionPop->currentText(), "USB Connected Printer");
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(win->PagePanel1->currentIndex(), 0);
    EXPECT_EQ(win->TextField2->text(), "");
    EXPECT_EQ(win->TextField1->text(), "Printer_0");
    EXPECT_TRUE(win->CheckBox1->isChecked());
    EXPECT_EQ(win->PopupMenu1->currentIndex(), -1);
    EXPECT_EQ(win->Label2->text(), "Select Printer To Install With Imported Settings");
}

// What each step shows, read from the window by the controls' names.
TEST_F(Selection, TextsOfEachStep) {
    // Each control is found by object name and compared with formtest::textOf, which ends each
    // menu row with "\r".
    const struct {
        const char* name;
        int step;      // the page of MainTabs it sits on; -1 above the steps
        QString text;  // a menu's rows each ended by "\r"
    } controls[] = {
        {"Label2", -1, "Select Printer To Install With Imported Settings"},
        {"Label1", 0, "What type of connection is your printer using?"},
        {"connectionPop", 0,
         "USB Connected Printer\rNetwork Connected Printer\rBonjour Shared Printer\r"},
        {"cancelBtn", 0, "Cancel"},
        {"nextBtn", 0, "Next"},
        {"Label3", 1, "Please select your printer from the list below"},
        {"printerPop", 1, ""},
        {"Label10", 1, "Click To Find Networked Printers"},
        {"findprinters", 1, "Find Network Printers"},
        {"Label7", 1, "Choose Network Connection Type"},
        {"PopupMenu1", 1,
         "HP Jet Direct - RAW\rIPP-Internet Printing Protocol\rTCP-IP LPR/LPD\rSMB\r"},
        {"Label5", 1, "Type an address for the printer."},
        {"TextField2", 1, ""},
        {"Label4", 1, "Type a queue name."},
        {"TextField1", 1, "Printer_0"},
        {"CheckBox1", 1, "Use Default"},
        {"backBtn1", 1, "Back"},
        {"nextBtn1", 1, "Next"},
        {"Label9", 2, "Please type a name for your printer below, or use the default one shown."},
        {"TextField3", 2, "My Printer"},
        {"backBtn2", 2, "Back"},
        {"nextBtn2", 2, "Next"},
        {"Label8", 3, "Click \"Install Printer\" to finish the printer installation."},
        {"addPrinterBtn", 3, "Install Printer"},
        {"backBtn3", 3, "Back"},
    };
    // A missing control is recorded as a failure and the loop goes on, so every absent name is
    // reported in one run.
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* w = win->findChild<QWidget*>(c.name);
        if (!w) {
            ADD_FAILURE() << "missing";
            continue;
        }
        EXPECT_EQ(formtest::textOf(w), c.text);
        // Label2, the heading, must lie outside MainTabs; every other control must lie inside its
        // own step's page.
        if (c.step < 0)
            EXPECT_FALSE(win->MainTabs->isAncestorOf(w));
        else
            EXPECT_TRUE(win->MainTabs->widget(c.step)->isAncestorOf(w));
        // Only the first step can be cancelled; Install Printer is the default button.
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            // Checked both ways for every push button: only cancelBtn counts as a cancel button
            // and only addPrinterBtn is the default.
            EXPECT_EQ(ov::form::isCancelButton(b), QLatin1String(c.name) == "cancelBtn");
            EXPECT_EQ(b->isDefault(), QLatin1String(c.name) == "addPrinterBtn");
        }
    }
    EXPECT_EQ(win->TextField3->palette().color(QPalette::Base), QColor(255, 255, 255));

    // The white card with the green border that frames the install button.
    auto* card = win->findChild<ov::form::FormRoundRect*>("RoundRectangle1");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->fill(), QColor(255, 255, 255));
    EXPECT_EQ(card->border(), QColor(0x47, 0xB4, 0x4A));
    EXPECT_EQ(card->thickness(), 3.0);
    EXPECT_EQ(card->corner(), QSizeF(16, 16));
    // The shared parent is asserted first, because comparing geometries only means something
    // between siblings.
    ASSERT_EQ(card->parentWidget(), win->addPrinterBtn->parentWidget());
    EXPECT_TRUE(card->geometry().contains(win->addPrinterBtn->geometry()));
    const QStringList stack = formtest::stackOf(card->parentWidget());
    EXPECT_LT(stack.indexOf("RoundRectangle1"), stack.indexOf("addPrinterBtn"));

    // A dialog's title bar to move the window by, with no button to close it.
    EXPECT_EQ(win->windowType(), Qt::Dialog);
    const Qt::WindowFlags flags = win->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(win->windowTitle(), "Select Printer To Install With Imported Settings");
}

// One row per road through steps 0 and 1. Each gives the connection row, the modifier held at
// Next, a name or an address and protocol, then the five keys expected afterwards. A PrintPort on
// a loopback host answers the RAW road's check.
TEST_F(Selection, KeysWrittenOnEachRoad) {
    ovtest::PrintPort printer;
    const QString prefix = ovtest::loopbackPrefix(47);
    const quint16 port = ovtest::freePort(prefix);
    // The RAW road types this same port into the queue field, so its check reaches the listening
    // printer.
    ASSERT_TRUE(printer.open(prefix + "2", port));
    // Worked values from the table: "Office Printer @ Reception" gives isShared true and queue
    // "OfficePrinter", while "Office Printer" gives false and "OfficePrinter-UsingBonjour". The
    // padded RAW address is stored trimmed, with the port as the queue name. USB leaves QueueName
    // stale. Network roads leave Backend stale.
    const struct {
        const char* road;
        QString connection;
        Qt::KeyboardModifiers held;
        QString bonjourName;  // Bonjour: the printer's name
        QString address;      // network: the typed address
        QString protocol;
        // Expected.
        QString Connection, Backend, Address, isShared, QueueName;
    } cases[] = {
        {"own USB", "USB Connected Printer", Qt::NoModifier, "", "", "", "USB",
         "vusb://Zevoviv/LP2844", "LP 2844", "false", "stale queue"},
        {"system USB", "USB Connected Printer", Qt::ControlModifier, "", "", "", "USB",
         "usb://Zevoviv/LP%202844", "LP 2844", "false", "stale queue"},
        {"Bonjour shared", "Bonjour Shared Printer", Qt::NoModifier, "Office Printer @ Reception",
         "", "", "Bonjour", "ddri://office", "Office Printer @ Reception", "true", "OfficePrinter"},
        {"Bonjour", "Bonjour Shared Printer", Qt::NoModifier, "Office Printer", "", "", "Bonjour",
         "ddri://office", "Office Printer", "false", "OfficePrinter-UsingBonjour"},
        {"network RAW", "Network Connected Printer", Qt::NoModifier, "", "  " + prefix + "2  ",
         "HP Jet Direct - RAW", "TCP-IP RAW (Jet Direct)", "stale://backend", prefix + "2", "false",
         QString::number(port)},
        {"network SMB", "Network Connected Printer", Qt::NoModifier, "", "server/labels", "SMB",
         "SMB", "stale://backend", "server/labels", "false", ""},
    };
    // Each case resets the stale keys and builds a new window, so nothing carries over from the
    // previous road.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        printerVars.setValue("isShared", true);
        printerVars.setValue("Backend", "stale://backend");
        printerVars.setValue("QueueName", "stale queue");
        auto p = wiztest::printer("LP 2844");
        p->AppleBackend = "usb://Zevoviv/LP%202844";
        nextPrinters = {p};
        bonjourPrinters = {{c.bonjourName, "ddri://office"}};
        makeWindow();
        // The modifier is held only for the click on Next and cleared at once, so later clicks see
        // none.
        ui.ui.held = c.held;
        chooseConnection(c.connection);
        ui.ui.held = Qt::NoModifier;
        ASSERT_EQ(step(), 1);
        // Only network roads type an address. For RAW the queue field gets the listening port, so
        // the check has something to answer it.
        if (!c.address.isEmpty()) {
            win->PopupMenu1->setCurrentText(c.protocol);
            win->TextField2->setText(c.address);
            if (c.protocol.contains("RAW")) win->TextField1->setText(QString::number(port));
        }
        win->nextBtn1->click();
        // On failure, the messages and cautions shown are printed to tell which check held the
        // step.
        EXPECT_EQ(step(), 2) << qPrintable(ui.ui.messages.join("|") + ui.ui.cautions.join("|"));
        EXPECT_EQ(var("Connection"), c.Connection);
        EXPECT_EQ(var("Backend"), c.Backend);
        EXPECT_EQ(var("Address"), c.Address);
        EXPECT_EQ(flag("isShared"), c.isShared);
        EXPECT_EQ(var("QueueName"), c.QueueName);
    }
    // No road may raise a caution, and that includes the RAW check against the listening printer.
    EXPECT_TRUE(ui.ui.cautions.isEmpty());
}

// An empty search keeps the window on step 0 but has already written Connection.
TEST_F(Selection, NoPrinterFoundOrChosen) {
    nextPrinters.clear();
    chooseConnection("USB Connected Printer");
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(var("Connection"), "USB");
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].startsWith("There appear to be no printers responding on USB"));
    // The USB message holds exactly two double line breaks (eol twice).
    EXPECT_EQ(ui.ui.messages[0].count(UtilityMod::eol + UtilityMod::eol), 2);

    chooseConnection("Bonjour Shared Printer");
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(var("Connection"), "Bonjour");
    EXPECT_TRUE(
        ui.ui.messages.last().startsWith("There appear to be no printers responding by "
                                         "Bonjour"));

    // A list with no row chosen: the step stays and nothing is written.
    nextPrinters = {wiztest::printer("LP 2844")};
    chooseConnection("USB Connected Printer");
    ASSERT_EQ(step(), 1);
    // Index -1 leaves the list filled with no row chosen.
    win->printerPop->setCurrentIndex(-1);
    win->nextBtn1->click();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(ui.ui.messages.last(), "You need to choose a printer to print to.");
    // Backend and isShared keep their stale values, so the refusal comes before any key is
    // written.
    EXPECT_EQ(var("Backend"), "stale://backend");
    EXPECT_EQ(flag("isShared"), "true");

    // Back and Next again lists each printer once; Cancel keeps what was written.
    win->backBtn1->click();
    chooseConnection("USB Connected Printer");
    // A second Next rebuilds printerPop instead of appending to it, so one printer still gives one
    // row.
    EXPECT_EQ(win->printerPop->count(), 1);
    win->backBtn1->click();
    win->cancelBtn->click();
    EXPECT_EQ(win->result(), QDialog::Rejected);
    // Cancel rolls nothing back: Connection stays as step 0 wrote it.
    EXPECT_EQ(var("Connection"), "USB");
}

// Default names come from the printer's row: "/" and "_" are dropped ("LP 2844/Z_1" gives "LP
// 2844Z1"), while '@', '-' and spaces are kept. With UPS set to 1, a suffix is appended.
TEST_F(Selection, DefaultQueueNames) {
    const struct {
        QString row;
        int ups;
        QString name;
    } cases[] = {
        {"LP 2844/Z_1", 0, "LP 2844Z1"},
        {"LP 2844/Z_1", 1, "LP 2844Z1 - Using Ostrevane Backend"},
        {"Front-Desk @ 2", 0, "Front-Desk @ 2"},
    };
    for (const auto& c : cases) {
        // UPS is read when the name step is filled, so each case sets it and then makes a new
        // window.
        printerVars.setValue("UPS", c.ups);
        nextPrinters = {wiztest::printer(c.row)};
        makeWindow();
        chooseConnection("USB Connected Printer");
        EXPECT_EQ(win->TextField3->text(), c.name) << qPrintable(c.row);
    }
}

TEST_F(Selection, NameStep) {
    nextPrinters = {wiztest::printer("LP 2844")};
    chooseConnection("USB Connected Printer");
    win->nextBtn1->click();
    ASSERT_EQ(step(), 2);

    // A name of blanks only counts as empty and keeps the step.
    win->TextField3->setText("   ");
    win->nextBtn2->click();
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(ui.ui.messages.last(), "You must enter a name for the printer");

    // '#' raises a caution and is removed from the field. The step stays so the cleaned name can
    // be seen, and the next click accepts it.
    win->TextField3->setText("Front Desk #2");
    win->nextBtn2->click();
    EXPECT_EQ(step(), 2);
    ASSERT_EQ(ui.ui.cautions.size(), 1);
    EXPECT_EQ(ui.ui.cautions[0],
              "Invalid characters\nYou may only use characters A-Z, 0-9, @, - "
              "and spaces in the printer name");
    EXPECT_EQ(win->TextField3->text(), "Front Desk 2");
    win->nextBtn2->click();
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(var("Name"), "Front Desk 2");

    // Back and Next again: the clean name is checked again and kept as typed.
    win->backBtn3->click();
    EXPECT_EQ(step(), 2);
    win->TextField3->setText(" Shop 1 ");
    win->nextBtn2->click();
    EXPECT_EQ(step(), 3);
    // Name is stored untrimmed: the leading and trailing spaces pass the check and are kept.
    EXPECT_EQ(var("Name"), " Shop 1 ");
    win->backBtn3->click();
    win->backBtn2->click();
    EXPECT_EQ(step(), 1);
}

// The protocol rows depend on App::driverType when the window is built. The second edition adds
// its print-server row first and puts RAW last.
TEST_F(Selection, ProtocolRowsPerEdition) {
    const struct {
        QString edition;
        QStringList rows;
    } editions[] = {
        {"Zevoviv",
         {"HP Jet Direct - RAW", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD", "SMB"}},
        {"Rudev",
         {"Rudev Print Server", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD", "SMB",
          "HP Jet Direct - RAW"}},
    };
    for (const auto& e : editions) {
        // Set before makeWindow, because the menu is filled during construction.
        App::driverType = e.edition;
        makeWindow();
        QStringList rows;
        for (int i = 0; i < win->PopupMenu1->count(); ++i) rows << win->PopupMenu1->itemText(i);
        EXPECT_EQ(rows, e.rows);
        chooseConnection("Network Connected Printer");
        EXPECT_EQ(win->PagePanel1->currentIndex(), 1);
        // After Next on the network row, the first protocol row is chosen.
        EXPECT_EQ(win->PopupMenu1->currentIndex(), 0);
    }

    // What each row sets: Connection, queue field text, then shown: field,
    // caption, Use Default, Find Network Printers.
    const struct {
        // shown[] order is the queue field, its caption Label4, Use Default, then Find Network
        // Printers.
        QString row, connection, field;
        bool shown[4];
    } rows[] = {
        {"TCP-IP LPR/LPD", "TCP-IP LPR/LPD", "printer_0", {true, true, true, true}},
        {"Rudev Print Server", "TCP-IP LPR/LPD", "printer_0", {true, true, true, true}},
        {"IPP-Internet Printing Protocol", "TCP-IP IPP", "631", {true, true, true, false}},
        {"HP Jet Direct - RAW", "TCP-IP RAW (Jet Direct)", "9100", {true, false, false, true}},
        {"SMB", "SMB", "", {false, false, false, false}},
    };
    win->show();
    for (const auto& r : rows) {
        // Shown again before each row, so hiding it is seen to come from this row and not from the
        // one before.
        win->CheckBox1->setVisible(true);
        // Choosing a row rewrites Connection at once. The print-server row maps to the LPR
        // connection, IPP sets 631, RAW sets 9100, and SMB empties the field and hides all four.
        UtilityMod::setpopupitem(win->PopupMenu1, r.row);
        ASSERT_EQ(win->PopupMenu1->currentText(), r.row);
        EXPECT_EQ(var("Connection"), r.connection) << qPrintable(r.row);
        EXPECT_EQ(win->TextField1->text(), r.field) << qPrintable(r.row);
        EXPECT_EQ(!win->TextField1->isHidden(), r.shown[0]) << qPrintable(r.row);
        EXPECT_EQ(!win->Label4->isHidden(), r.shown[1]) << qPrintable(r.row);
        EXPECT_EQ(!win->CheckBox1->isHidden(), r.shown[2]) << qPrintable(r.row);
        EXPECT_EQ(!win->findprinters->isHidden(), r.shown[3]) << qPrintable(r.row);
        EXPECT_TRUE(win->CheckBox1->isChecked());  // never changed by the protocol
    }
}

// Back to the connection step and Next again: the protocol the pop-up shows
// decides the connection and the fields, also when its row did not change.
TEST_F(Selection, SecondVisitFollowsTheShownProtocol) {
    win->show();
    // In both passes, whether the last row was RAW or SMB and whatever was typed, Next from step 0
    // puts the pop-up back on RAW with 9100.
    for (const char* first : {"HP Jet Direct - RAW", "SMB"}) {
        chooseConnection("Network Connected Printer");
        UtilityMod::setpopupitem(win->PopupMenu1, first);
        win->TextField1->setText("typed");
        win->backBtn1->click();
        ASSERT_EQ(step(), 0);
        // The stale value shows that Next writes Connection again, even on the RAW pass where the
        // row on screen did not change.
        printerVars.setValue("Connection", "stale");
        win->nextBtn->click();
        ASSERT_EQ(step(), 1) << first;
        EXPECT_EQ(win->PopupMenu1->currentText(), "HP Jet Direct - RAW") << first;
        EXPECT_EQ(var("Connection"), "TCP-IP RAW (Jet Direct)") << first;
        EXPECT_EQ(win->TextField1->text(), "9100") << first;
        EXPECT_FALSE(win->TextField1->isHidden()) << first;
        EXPECT_TRUE(win->Label4->isHidden()) << first;
        EXPECT_TRUE(win->CheckBox1->isHidden()) << first;
        win->backBtn1->click();
    }
}

// SilentPort accepts connections and never answers, which gives the not-connected caution.
TEST_F(Selection, NetworkRefusals) {
    const QString prefix = ovtest::loopbackPrefix(48);
    const quint16 port = ovtest::freePort(prefix);
    ovtest::SilentPort silent;
    ASSERT_TRUE(silent.open(prefix + "3", port));
    chooseConnection("Network Connected Printer");
    UtilityMod::setpopupitem(win->PopupMenu1, "TCP-IP LPR/LPD");

    // Each case yields either a message or a caution. Port 70000 and a host with "!" both get the
    // address refusal.
    const struct {
        QString address, queue;
        bool useDefault;
        QString message;  // a message box, or
        QString caution;  // the caution box
        QString defaultQueue;
    } cases[] = {
        {"  ", "printer_0", true, "You must enter the printer address", "", "<none>"},
        {"printer.example", "", false, "You must enter a printer queue name", "", "false"},
        {"bad host!", "q", true, ov::wizard::addressRefusal(false), "", "true"},
        {prefix + "2:70000", "q", true, ov::wizard::addressRefusal(false), "", "true"},
        {prefix + "2", "my queue", false,
         "The queue name must not contain blanks, control characters, \"#\", \"?\" or \"%\"", "",
         "false"},
        {prefix + "3:" + QString::number(port), "q", false, "",
         "Printer is not responding\n" + kNotConnected, "false"},
    };
    for (const auto& c : cases) {
        printerVars.Remove("DefaultQueue");
        ui.ui.messages.clear();
        ui.ui.cautions.clear();
        win->TextField2->setText(c.address);
        win->TextField1->setText(c.queue);
        win->CheckBox1->setChecked(c.useDefault);
        win->nextBtn1->click();
        EXPECT_EQ(step(), 1) << qPrintable(c.address);
        EXPECT_EQ(ui.ui.messages.value(0), c.message) << qPrintable(c.address);
        EXPECT_EQ(ui.ui.cautions.value(0), c.caution) << qPrintable(c.address);
        EXPECT_EQ(flag("DefaultQueue"), c.defaultQueue) << qPrintable(c.address);
        // Every refusal leaves Address and QueueName at their stale values.
        EXPECT_EQ(var("Address"), "stale address");
        EXPECT_EQ(var("QueueName"), "stale queue");
    }

    // SMB: no queue name asked for, no check.
    UtilityMod::setpopupitem(win->PopupMenu1, "SMB");
    win->CheckBox1->setChecked(false);
    win->TextField2->setText("nas/labels");
    QElapsedTimer t;
    t.start();
    win->nextBtn1->click();
    // SMB skips the reachability probe: the click finishes inside 250 ms, below the 300 ms connect
    // limit, and QueueName is written empty.
    EXPECT_LT(t.elapsed(), 250);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(var("Address"), "nas/labels");
    EXPECT_EQ(var("QueueName"), "");
}

// The wizard's printer page and this window refuse the same entries with the
// same messages, and accept the same addresses (IPv6 literals and host names
// with "_" among them).
TEST_F(Selection, SameChecksAsTheWizard) {
    const QString queueRefusal =
        "The queue name must not contain blanks, control characters, \"#\", \"?\" or \"%\"";
    const QString pathRefusal =
        "The printer's path must not contain blanks, control characters, \"#\", \"?\" or \"%\"";
    const QString asciiRefusal =
        "The queue name of an LPR printer must be written in plain ASCII letters, digits and "
        "signs";
    // Builds the message for an address port that differs from the field's. With Use Default
    // checked the field counts as 9100, as the "[::1]:9101" case expects.
    auto clash = [](const char* typed, const char* field) {
        return QStringLiteral("The address names port %1, but a raw printer prints to the port "
                              "in the port field (%2). Remove the port from the address, or type "
                              "the same port in both.")
            .arg(typed, field);
    };
    const struct {
        const char* protocol;
        QString address, queue;
        bool useDefault;
        QString message;
    } cases[] = {
        {"TCP-IP LPR/LPD", "host", "a b#c?x", true, queueRefusal},
        {"TCP-IP LPR/LPD", "host", "q?x", false, queueRefusal},
        {"TCP-IP LPR/LPD", "host", "", false, "You must enter a printer queue name"},
        {"HP Jet Direct - RAW", "host", "91a", true, "The port must be a number from 1 to 65535"},
        {"HP Jet Direct - RAW", "host", "+9100", true, "The port must be a number from 1 to 65535"},
        {"IPP-Internet Printing Protocol", "host", "ipp/print me", true, pathRefusal},
        {"IPP-Internet Printing Protocol", "host", "printers/Label#2", true, pathRefusal},
        {"IPP-Internet Printing Protocol", "host", "ipp/print?x", true, pathRefusal},
        {"IPP-Internet Printing Protocol", "host", "/", true,
         "You must enter a printer queue name"},
        {"TCP-IP LPR/LPD", "host", "名前", true, asciiRefusal},
        {"TCP-IP LPR/LPD", "host", "Büro", false, asciiRefusal},
        {"HP Jet Direct - RAW", "host:9101", "9102", false, clash("9101", "9102")},
        {"HP Jet Direct - RAW", "[::1]:9101", "", true, clash("9101", "9100")},
        {"TCP-IP LPR/LPD", "fe80::1", "q", true, ov::wizard::addressRefusal(false)},
        {"TCP-IP LPR/LPD", "[fe80::1%eth0]", "q", true, ov::wizard::addressRefusal(false)},
        {"TCP-IP LPR/LPD", "bad host", "q", true, ov::wizard::addressRefusal(false)},
        {"TCP-IP LPR/LPD", "[::1]:0", "q", true, ov::wizard::addressRefusal(false)},
        {"SMB", "nas", "", false, ov::wizard::addressRefusal(true)},
        {"SMB", "nas/sh#are", "", false, ov::wizard::addressRefusal(true)},
    };
    // The wizard is brought to its printer page (index 4) through its network row and nextBtn3,
    // and then each case is typed into both forms.
    chooseConnection("Network Connected Printer");
    wizard->connectionPop->setCurrentIndex(1);
    wizard->nextBtn3->click();
    for (const auto& c : cases) {
        const QString what = QString(c.protocol) + "|" + c.address + "|" + c.queue;
        UtilityMod::setpopupitem(win->PopupMenu1, c.protocol);
        win->TextField2->setText(c.address);
        win->TextField1->setText(c.queue);
        win->CheckBox1->setChecked(c.useDefault);
        ui.ui.messages.clear();
        win->nextBtn1->click();
        // Each form must show exactly this one message and stay where it is.
        EXPECT_EQ(ui.ui.messages, QStringList{c.message}) << "window " << qPrintable(what);
        EXPECT_EQ(step(), 1) << qPrintable(what);

        wizard->PopupMenu5->setCurrentText(c.protocol);
        wizard->EditField5->setText(c.address);
        wizard->EditField6->setText(c.queue);
        wizard->CheckBox1->setChecked(c.useDefault);
        ui.ui.messages.clear();
        wizard->nextBtn4->click();
        EXPECT_EQ(ui.ui.messages, QStringList{c.message}) << "wizard " << qPrintable(what);
        EXPECT_EQ(wizard->PagePanel3->currentIndex(), 4) << qPrintable(what);
    }

    // Accepted alike: each window moves on with the address as typed.
    for (const QString& address : {QString("[::1]/labels"), QString("nas_1/labels")}) {
        UtilityMod::setpopupitem(win->PopupMenu1, "SMB");
        win->TextField2->setText(address);
        win->nextBtn1->click();
        EXPECT_EQ(step(), 2) << qPrintable(address);
        EXPECT_EQ(var("Address"), address);
        win->backBtn2->click();

        wizard->PopupMenu5->setCurrentText("SMB");
        wizard->EditField5->setText(address);
        wizard->nextBtn4->click();
        EXPECT_EQ(wizard->PagePanel3->currentIndex(), 5) << qPrintable(address);
        EXPECT_EQ(var("Address"), address);
        // The wizard goes back to page 4 so the next address starts from the same page.
        wizard->PagePanel3->setCurrentIndex(4);
    }
}

TEST_F(Selection, CheckOnLoopback) {
    const QString prefix = ovtest::loopbackPrefix(49);
    const quint16 port = ovtest::freePort(prefix);
    ovtest::PrintPort printer;
    ovtest::SilentPort silent;
    ASSERT_TRUE(printer.open(prefix + "2", port));
    ASSERT_TRUE(silent.open(prefix + "3", port));
    chooseConnection("Network Connected Printer");
    const QString p = QString::number(port);
    // Which port is probed: LPR and IPP use the address's port. RAW uses the field's port even
    // over ":1" in the address. IPP with no port uses 631, where nothing listens, so it is
    // refused. Host 4 has no listener and refuses. Host 3 is silent.
    const struct {
        QString protocol, address, field;
        State state;
        QString text;
    } cases[] = {
        {"HP Jet Direct - RAW", " " + prefix + "2 ", p, State::Tick, kReceived},  // trimmed
        {"TCP-IP LPR/LPD", prefix + "2:" + p, "printer_0", State::Tick, kReceived},
        // The wizard's rule (PortByProtocol there): the port the device URI names.
        {"IPP-Internet Printing Protocol", prefix + "2:" + p, "printers/Label", State::Tick,
         kReceived},
        {"IPP-Internet Printing Protocol", prefix + "2", p, State::Exclaim, kRefused},  // 631
        {"TCP-IP LPR/LPD", prefix + "4:" + p, "printer_0", State::Exclaim, kRefused},
        {"HP Jet Direct - RAW", prefix + "2:1", p, State::Tick, kReceived},  // the field's port
        {"HP Jet Direct - RAW", prefix + "3", p, State::Exclaim, kNotConnected},
    };
    for (const auto& c : cases) {
        UtilityMod::setpopupitem(win->PopupMenu1, c.protocol);
        win->TextField2->setText(c.address);
        win->TextField1->setText(c.field);
        EXPECT_EQ(win->checkprinterip(), c.text) << qPrintable(c.address);
        EXPECT_EQ(win->valIPCanv->state(), c.state);
        EXPECT_EQ(win->valIPCanv->toolTip(), c.text);
        // nextBtn1 stays enabled whatever the result; the check only sets the mark and its
        // tooltip.
        EXPECT_TRUE(win->nextBtn1->isEnabled());
    }

    // Return in the address field runs the check and changes nothing else.
    UtilityMod::setpopupitem(win->PopupMenu1, "TCP-IP LPR/LPD");
    win->TextField2->setText(prefix + "2:" + p);
    const QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // Return runs the same check: the mark turns to Tick and the step does not advance.
    EXPECT_FALSE(win->TextField2_KeyDown(enter));
    EXPECT_EQ(win->valIPCanv->state(), State::Tick);
    EXPECT_EQ(step(), 1);

    // SMB probes nothing and leaves the mark.
    UtilityMod::setpopupitem(win->PopupMenu1, "SMB");
    win->TextField2->setText(prefix + "3:" + p);
    QElapsedTimer t;
    t.start();
    // SMB returns this fixed text at once. The mark keeps the Tick from the Return check above.
    EXPECT_EQ(win->checkprinterip(), "Cannot check printer ip");
    EXPECT_LT(t.elapsed(), 250);
    EXPECT_EQ(win->valIPCanv->state(), State::Tick);
    EXPECT_TRUE(win->nextBtn1->isEnabled());
}

TEST_F(Selection, HandOverToTheWizardsInstall) {
    useCatalogue({wiztest::modelRow("ZX410"), wiztest::modelRow("ZX420")});
    nextPrinters = {wiztest::printer("LP 2844")};
    chooseConnection("USB Connected Printer");
    win->nextBtn1->click();
    win->nextBtn2->click();
    ASSERT_EQ(step(), 3);

    // A model that is not in the list stops the hand-over.
    printerVars.setValue("Model", "ZX999");
    int installs = 0;
    // The wizard's own install button is watched. A refused model must not reach it, must leave
    // dontReload false, and must keep this window open.
    QObject::connect(wizard->addPrinterBtn, &QPushButton::clicked, [&] { ++installs; });
    win->show();
    win->addPrinterBtn->click();
    EXPECT_EQ(installs, 0);
    EXPECT_TRUE(ui.ui.messages.last().contains("ZX999"));
    EXPECT_TRUE(win->isVisible());
    EXPECT_FALSE(ov::win().dontReload);

    // Lower-case "zx420" still finds the catalogue's "ZX420"; the wizard's model pop-up shows the
    // catalogue spelling.
    printerVars.setValue("Model", "zx420");
    int pageAtInstall = -1;
    QString modelAtInstall;
    bool hiddenAtInstall = false;
    // pressed fires before clicked, so this records the wizard at the moment of the install: page
    // 15, the model chosen, and this window already hidden.
    QObject::connect(wizard->addPrinterBtn, &QPushButton::pressed, [&] {
        pageAtInstall = page();
        modelAtInstall = wizard->printerModelPop->currentText();
        hiddenAtInstall = !win->isVisible();
    });
    win->addPrinterBtn->click();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(pageAtInstall, 15);
    EXPECT_EQ(modelAtInstall, "ZX420");
    EXPECT_TRUE(hiddenAtInstall);
    EXPECT_TRUE(ov::win().dontReload);
    EXPECT_TRUE(frame.calls.contains("tab 0"));
    EXPECT_EQ(win->result(), QDialog::Accepted);
    EXPECT_TRUE(wizard->printInstallSpin->isVisibleTo(wizard->PagePanel3->widget(15)));
}

// Overwrite of an installed queue: nothing is removed at the name step, a
// refused install leaves the old queue, and the install replaces it by its own
// command on the same queue name.
TEST_F(Selection, OverwriteRemovesNothingBeforeTheInstall) {
    useCatalogue({wiztest::modelRow("ZX420")});
    UtilityMod::InstalledPrinter old;
    old.ExternalName = "Front Desk";
    old.InternalName = "FrontDesk";
    old.OstrevaneDriver = true;
    UtilityMod::InstalledPrinters.setValue(old.ExternalName, old);
    const QDir ppds(ov::paths().ppdDir());
    ASSERT_TRUE(ppds.mkpath("."));
    ASSERT_TRUE(ov::test::writeFile(ppds.filePath("FrontDesk.PPD"), "*PPD-Adobe: \"4.3\"\n"));
    auto ppdFiles = [&] { return ppds.entryList({"*.PPD"}, QDir::Files); };
    // The removal commands run so far, one a line.
    auto removals = [this] {
        QStringList out;
        for (const QStringList& call : runner.calls)
            if (ov::deletionArgvs("FrontDesk").contains(call) || call.contains("-x"))
                out << call.join(' ');
        return out.join('\n').toStdString();
    };
    nextPrinters = {wiztest::printer("LP 2844")};
    chooseConnection("USB Connected Printer");
    win->nextBtn1->click();
    ASSERT_EQ(step(), 2);

    // Cancel in the question: the name step stays.
    ui.ui.cautionAnswers = {1};
    // Lower-case "front desk" still matches the installed "Front Desk", whose name the caution
    // quotes.
    win->TextField3->setText("front desk");
    win->nextBtn2->click();
    EXPECT_EQ(step(), 2);
    ASSERT_EQ(ui.ui.cautions.size(), 1);
    EXPECT_EQ(ui.ui.cautions[0],
              "A printer named \"Front Desk\" is already installed\nWould you like to continue and "
              "overwrite the old printer?" +
                  UtilityMod::eol +
                  "The old printer will be replaced when the new one is installed.");

    // Overwrite: on to the install step with the old queue still there.
    win->nextBtn2->click();
    ASSERT_EQ(step(), 3);
    // Name keeps the typed spelling, not the installed one.
    EXPECT_EQ(var("Name"), "front desk");
    EXPECT_EQ(removals(), "");

    // A model the catalogue does not hold: refused with nothing removed.
    printerVars.setValue("Model", "ZX999");
    int installs = 0;
    QObject::connect(wizard->addPrinterBtn, &QPushButton::clicked, [&] { ++installs; });
    win->show();
    win->addPrinterBtn->click();
    EXPECT_EQ(installs, 0);
    EXPECT_TRUE(ui.ui.messages.last().contains("ZX999"));
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(removals(), "");
    // A refused install runs no command at all, and the old PPD stays.
    EXPECT_TRUE(runner.calls.isEmpty()) << qPrintable(runner.renderedCalls().join('\n'));
    EXPECT_EQ(ppdFiles(), QStringList({"FrontDesk.PPD"}));

    // The install itself replaces the queue of the same CUPS name.
    printerVars.setValue("Model", "ZX420");
    // A label size and default index are set before the install that is expected to succeed.
    UtilityMod::sizes = {UtilityMod::makeLabelSize("4x6", 4, 6, 0, false)};
    UtilityMod::defaultSizeIndex = 0;
    win->addPrinterBtn->click();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(removals(), "");
    bool replaced = false;
    // The replacement shows as an lpadmin -p on FrontDesk, compared case-insensitively, with no
    // removal command before it.
    for (const QStringList& call : runner.calls)
        replaced |= call.value(0) == "/usr/sbin/lpadmin" && call.value(1) == "-p" &&
                    call.value(2).compare("FrontDesk", Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(replaced) << qPrintable(runner.renderedCalls().join('\n') + "\n" +
                                        ui.ui.messages.join('\n'));
    // The new queue's PPD in place of the old one.
    ASSERT_EQ(ppdFiles().size(), 1) << qPrintable(ppdFiles().join(' '));
    EXPECT_NE(ov::test::readFile(ppds.filePath(ppdFiles()[0])), "*PPD-Adobe: \"4.3\"\n");
}

// No way out after the first step: Escape and the window manager's close do
// nothing there; on the first step Escape cancels.
TEST_F(Selection, EscapeAndCloseOnlyOnTheFirstStep) {
    nextPrinters = {wiztest::printer("LP 2844")};
    win->show();
    chooseConnection("USB Connected Printer");
    auto escape = [&] {
        // Escape goes to the current page's widget, and events are processed so any close it
        // causes takes effect before the checks.
        QTest::keyClick(win->MainTabs->currentWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    };
    for (int s : {1, 2, 3}) {
        ASSERT_EQ(step(), s);
        escape();
        EXPECT_TRUE(win->isVisible()) << s;
        // close() returns false on steps 1 to 3: the close request is refused and the step is
        // unchanged.
        EXPECT_FALSE(win->close()) << s;
        EXPECT_TRUE(win->isVisible()) << s;
        EXPECT_EQ(step(), s);
        if (s == 1) win->nextBtn1->click();
        if (s == 2) win->nextBtn2->click();
    }
    win->backBtn3->click();
    win->backBtn2->click();
    win->backBtn1->click();
    ASSERT_EQ(step(), 0);
    // Only on step 0 does Escape hide the window and reject it.
    escape();
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(win->result(), QDialog::Rejected);
}

TEST_F(Selection, ShownModallyForAnImportUntilCancelled) {
    wiztest::ModalScript script;
    bool onConnectionStep = false;
    // The first modal widget must be this window, modal and on step 0; cancelling it lets
    // showForImport return.
    script.actions << [&](QWidget* w) {
        auto* sel = qobject_cast<printerSelWindow*>(w);
        ASSERT_NE(sel, nullptr);
        onConnectionStep = sel->MainTabs->currentIndex() == 0 && sel->isModal();
        sel->cancelBtn->click();
    };
    // Blocks until the window closes. The script's timer answers the window during that wait.
    printerSelWindow::showForImport(wizard);
    EXPECT_EQ(script.seen, QStringList({"printerSelWindow"}));
    EXPECT_TRUE(onConnectionStep);
}

TEST_F(Selection, ScanFillsThisWindowsAddressAndProtocol) {
    ovtest::SimulatedSubnet net(51);
    ASSERT_TRUE(net.ok());
    ASSERT_TRUE(net.printer(7, false, true));
    const ov::net::ScanOptions saved = ov::net::scanOptions();
    ov::net::ScanOptions& o = ov::net::scanOptions();
    const QString own = net.address(250);
    // The scan sees a single interface, sim0, with host 250 of the simulated subnet as its
    // address.
    o.interfaces = [own] {
        ov::net::NetInterface sim;
        sim.name = "sim0";
        sim.up = sim.running = true;
        sim.addresses = {QHostAddress(own)};
        return QList<ov::net::NetInterface>{sim};
    };
    // The simulated printer's ports replace the standard ones, and short limits keep the scan
    // quick.
    o.lprPort = net.lprPort;
    o.rawPort = net.rawPort;
    o.httpPort = net.httpPort;
    o.probeLimitMs = 300;
    o.pageLimitMs = 1000;

    chooseConnection("Network Connected Printer");
    UtilityMod::setpopupitem(win->PopupMenu1, "TCP-IP LPR/LPD");
    qint64 target = -1;
    QTimer poll;
    poll.setInterval(10);
    // Once the chooser is the active modal widget, the poll stops, records w->wind, picks the
    // first listed printer and confirms it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* w = qobject_cast<choosenetworkprinter*>(QApplication::activeModalWidget())) {
            poll.stop();
            target = w->wind;
            w->listprinters->setCurrentRow(0);
            w->PushButton1->click();
        }
    });
    poll.start();
    win->findprinters->click();
    // Restored right after the blocking click, before any expectation can fail.
    ov::net::scanOptions() = saved;
    EXPECT_EQ(target, 1);
    EXPECT_EQ(win->TextField2->text(), net.address(7));
    // The chosen result replaces the LPR row with RAW and port 9100, and Connection follows it.
    EXPECT_EQ(win->PopupMenu1->currentText(), "HP Jet Direct - RAW");
    EXPECT_EQ(var("Connection"), "TCP-IP RAW (Jet Direct)");
    EXPECT_EQ(win->TextField1->text(), "9100");
}

TEST_F(Selection, Screenshots) {
    const QString dir = apptest::screenshotDir();
    nextPrinters = {wiztest::printer("LP 2844")};
    win->show();
    // Events are processed before each grab so the current page is laid out and painted.
    auto shoot = [&](const QString& name) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(win->grab().save(dir + "/printer_selection_" + name + ".png"));
    };
    shoot("1_connection");
    chooseConnection("USB Connected Printer");
    shoot("2_printer_list");
    win->backBtn1->click();

    const QString prefix = ovtest::loopbackPrefix(50);
    ovtest::PrintPort printer;
    const quint16 port = ovtest::freePort(prefix);
    ASSERT_TRUE(printer.open(prefix + "2", port));
    chooseConnection("Network Connected Printer");
    win->TextField2->setText(prefix + "2");
    win->TextField1->setText(QString::number(port));
    // The check is asserted before the shot so the picture shows the received mark.
    ASSERT_EQ(win->checkprinterip(), kReceived);
    shoot("2_network_address");
    win->nextBtn1->click();
    win->TextField3->setText("Front Desk");
    shoot("3_name");
    win->nextBtn2->click();
    ASSERT_EQ(step(), 3);
    shoot("4_install");
}

}  // namespace
