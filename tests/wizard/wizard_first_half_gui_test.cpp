// The wizard's first half driven through its controls: every move, the heights
// and the printer search of page entry, the welcome page's new queue, the
// connection and network pages, the printer page's choice, the queue-name check
// and the completion page. Answers and keys come from the scripted UI; network
// traffic goes to loopback addresses only.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QtTest/QTest>

#include "WizardFixture.h"

#include "controls/ButtonBox.h"
#include "controls/Pictures.h"
#include "dialogs/MoreInfoWindow.h"
#include "dialogs/ReachabilityCheck.h"
#include "dialogs/ReachabilityMark.h"
#include "discovery/SatelitePrinters.h"
#include "queues/Installer.h"
#include "support/LoopbackPrinters.h"
#include "tests/app/AppTestSupport.h"
#include "wizard/InstallRules.h"
#include "wizard/NetworkCheck.h"

using UtilityMod::printerVars;
using wiztest::printer;

namespace {

// Drives the first half of the setup wizard through its widgets, with scripted UI answers and
// modifier keys. It covers moves between pages, window height on page entry, the printer search
// for each connection, the start button's reset of printerVars, the connection, protocol and
// network pages with the address rule and loopback reachability probe, proposed and checked queue
// names, the overwrite question, the yes/no pages and the completion page. The fixture loads two
// models, ZX420 of type TT and ZX230 of type DT, so the model page can branch, and press holds
// keys only for one press. WizardNetworkCheck adds a listening loopback port, a short connect
// limit and the network sub-page. kEol2 is the paragraph break in expected messages.
const QString kEol2 = QStringLiteral("\r\r");

// A UI whose modifier keys change from one reading to the next.
class KeySequenceUi : public ov::RecordingUi {
public:
    QList<Qt::KeyboardModifiers> sequence;
    mutable int reads = 0;
    // Each call returns the next entry of sequence and then falls back to held once the list is
    // used up; reads is mutable because modifiers() is const. With {NoModifier, ControlModifier},
    // the first row added sees no key and the second sees Control, so the two rows get different
    // backend labels.
    Qt::KeyboardModifiers modifiers() const override {
        return reads < sequence.size() ? sequence.at(reads++) : held;
    }
};

QStringList rowsOf(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

class WizardFirstHalf : public wiztest::Wizard {
protected:
    void SetUp() override {
        Wizard::SetUp();
        useCatalogue({wiztest::modelRow("ZX420", {{"type", "TT"}}),
                      wiztest::modelRow("ZX230", {{"type", "DT"}})});
    }
    // The keys are held only around this press and released afterwards, so later steps that read
    // the modifiers see none. The press lands at (10, 10), inside the button.
    void press(ButtonBox* b, Qt::KeyboardModifiers held = Qt::NoModifier) {
        ui.ui.held = held;
        apptest::press(b, QPoint(10, 10));
        ui.ui.held = Qt::NoModifier;
    }
    void chooseModel(const QString& name) {
        // Reloads the model list before choosing, because the combo may be empty or hold an
        // earlier list when the model page is shown directly.
        UtilityMod::LoadModels(UtilityMod::AvailablePrinterRef(), wizard->printerModelPop);
        wizard->printerModelPop->setCurrentText(name);
    }
};

TEST_F(WizardFirstHalf, EveryMove) {
    struct Move {
        const char* what;
        int from;
        std::function<void()> prepare;
        std::function<void()> act;
        int to;
    };
    // Returns a closure, so the button is clicked when the move runs and not when the table is
    // built.
    auto click = [](QAbstractButton* b) { return [b] { b->click(); }; };
    auto start = [this](Qt::KeyboardModifiers held) {
        return [this, held] { press(wizard->startNextBtn, held); };
    };
    auto none = [] {};
    // Start with Meta leads to the web-shop question (2), and with Alt, or Alt and Meta, to the
    // model page (5). On the model page a ribbon model (ZX420, type TT) leads to the ribbon page
    // (6) and a direct-thermal one (ZX230) to 19. Both ribbon answers lead to 19.
    const Move moves[] = {
        {"start", 0, none, start(Qt::NoModifier), 3},
        {"start, Command", 0, none, start(Qt::MetaModifier), 2},
        {"start, Option", 0, none, start(Qt::AltModifier), 5},
        {"start, Option and Command", 0, none, start(Qt::AltModifier | Qt::MetaModifier), 5},
        {"web shop: no", 2, none, click(wizard->printFromSalesForceNoBtn), 3},
        {"web shop: yes", 2, none, click(wizard->printFromSalesForceYesBtn), 3},
        {"web shop: back", 2, none, click(wizard->printFromSalesForceBackBtn), 0},
        {"connection: next", 3, [this] { nextPrinters = {printer("P1")}; }, click(wizard->nextBtn3),
         4},
        {"connection: back", 3, none, click(wizard->backBtn3), 0},
        {"printer: next", 4, none, click(wizard->nextBtn4), 5},
        {"printer: back", 4, none, click(wizard->backBtn4), 3},
        {"model: next, ribbon printer", 5, [this] { chooseModel("ZX420"); },
         click(wizard->nextBtn5), 6},
        {"model: next, direct thermal", 5, [this] { chooseModel("ZX230"); },
         click(wizard->nextBtn5), 19},
        {"model: back", 5, none, click(wizard->backBtn5), 3},
        {"ribbon: no", 6, none, click(wizard->ribbonNoBtn), 19},
        {"ribbon: yes", 6, none, click(wizard->ribbonYesBtn), 19},
        {"ribbon: back", 6, none, click(wizard->backBtn6), 5},
        {"name: next", 7, none, click(wizard->nextBtn7), 8},
        {"name: back", 7, none, click(wizard->backBtn7), 19},
        {"location: next", 8, none, click(wizard->nextBtn8), 9},
        {"location: back", 8, none, click(wizard->backBtn8), 7},
        {"complete: install another", 16, none, click(wizard->instAnotherBtn), 0},
    };
    form->show();
    for (const Move& m : moves) {
        // The printer page is reached the way the wizard reaches it: USB, one printer.
        printerVars.setValue("Connection", m.from == 4 ? "USB" : "");
        nextPrinters = {printer("P1")};
        // Showing page 11 first makes each case enter m.from from another page, so the page's
        // entry steps run.
        show(11);
        show(m.from);
        ASSERT_EQ(page(), m.from) << m.what;
        m.prepare();
        m.act();
        EXPECT_EQ(page(), m.to) << m.what;
        EXPECT_TRUE(ui.ui.messages.isEmpty())
            << m.what << ": " << ui.ui.messages.join('|').toStdString();
        ui.ui.messages.clear();
    }
}

TEST_F(WizardFirstHalf, HeightOnEntry) {
    struct Case {
        int page, sub;
        bool maintenance;
        int height;  // -1: unchanged
    } cases[] = {
        {0, 0, false, 454}, {0, 1, true, 454},   {2, 0, false, 320}, {3, 1, false, 350},
        {3, 1, true, -1},   {3, 0, true, 320},   {5, 1, false, 350}, {8, 0, false, 320},
        {9, 0, false, 320}, {14, 0, false, 310}, {14, 1, true, 310}, {16, 0, false, 380},
        {16, 1, true, -1},  {15, 1, false, 350}, {19, 0, true, 320}, {20, 1, false, 350},
        {4, 1, false, 350}, {4, 1, true, -1},    {4, 0, false, -1},  {13, 1, false, 350},
    };
    printerVars.setValue("Connection", "USB");
    for (const Case& c : cases) {
        // Returns to the first tab and another page before each case, so the tab and panel chosen
        // next are the only ones in force when the page is shown.
        frame.selectTab(0);
        show(11);
        frame.selectTab(c.maintenance ? 1 : 0);
        // The window shows the maintenance page under its tab, as clicking it does.
        frame.setTabPanel(c.maintenance ? 2 : 0);
        nextPrinters = {printer("P1")};
        // A height that no page uses, so any height the entry sets shows up in the comparison.
        frame.setWindowHeight(1);
        show(c.page, c.sub);
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(frame.windowHeight(), c.height < 0 ? 1 : c.height)
            << "page " << c.page << " sub " << c.sub << " maintenance " << c.maintenance;
        EXPECT_EQ(App::setupLayer, c.page == 9 ? 2 : 0) << c.page;
    }
    // Leaving the size page for the printer page clears the marker too.
    show(9);
    ASSERT_EQ(App::setupLayer, 2);
    show(4, 0);
    EXPECT_EQ(App::setupLayer, 0);
}

TEST_F(WizardFirstHalf, CourierPageOpensOnItsFirstRow) {
    wizard->courierPop->addRow("Other Website Or Application");
    wizard->courierPop->addRow("UPS");
    // Run twice, so that a later entry to the page is checked as well as the first: each entry
    // selects row 0 again.
    for (int i = 0; i < 2; ++i) {
        wizard->courierPop->setCurrentIndex(1);
        show(18);
        show(10);
        EXPECT_EQ(wizard->courierPop->currentIndex(), 0);
    }
}

TEST_F(WizardFirstHalf, PrinterSearchByConnection) {
    // USB: the Control key is read for each row as it is added.
    KeySequenceUi keys;
    keys.sequence = {Qt::NoModifier, Qt::ControlModifier};
    // The key sequence is in force only for the first search and is replaced right after it. Later
    // searches read the scripted UI's held keys.
    ov::setUi(&keys);
    auto a = printer("Desk ZX420"), b = printer("Dock ZX230");
    nextPrinters = {a, b};
    printerVars.setValue("Connection", "USB");
    show(4, 0);
    ov::setUi(&ui.ui);
    EXPECT_TRUE(duringSearch);  // the notice showed instead of the list while it ran
    EXPECT_EQ(page(), 4);
    EXPECT_EQ(rowsOf(wizard->printerPop), (QStringList{"Desk ZX420 - Using Ostrevane Backend",
                                                       "Dock ZX230 - Using Apple Backend"}));
    // The row's source role records which backend the row stands for; Next relies on it to pick
    // the URI.
    EXPECT_EQ(wizard->printerPop->itemData(0, ov::kPrinterSourceRole).toInt(),
              int(ov::PrinterSource::OwnUsb));
    EXPECT_EQ(wizard->printerPop->itemData(1, ov::kPrinterSourceRole).toInt(),
              int(ov::PrinterSource::SystemUsb));
    EXPECT_EQ(wizard->printerPop->itemData(1).value<UtilityMod::AvailablePrinterRef>(), b);
    EXPECT_EQ(wizard->printerPop->currentIndex(), 0);
    // Filling the list selects row 0, and that selection proposes the queue name from the
    // printer's name.
    EXPECT_EQ(wizard->EditField3->text(), "Desk ZX420");  // the first printer proposes the name
    EXPECT_FALSE(wizard->printerPop->isHidden());
    EXPECT_TRUE(wizard->collected->isHidden());
    EXPECT_FALSE(wizard->nextBtn4->isHidden());
    EXPECT_TRUE(ui.ui.messages.isEmpty());

    // Control held throughout, or not at all.
    for (const auto& [held, ending] : {std::pair{Qt::ControlModifier, " - Using Apple Backend"},
                                       std::pair{Qt::NoModifier, " - Using Ostrevane Backend"}}) {
        ui.ui.held = held;
        show(3);
        show(4, 0);
        EXPECT_EQ(rowsOf(wizard->printerPop),
                  (QStringList{QString("Desk ZX420") + ending, QString("Dock ZX230") + ending}));
    }
    ui.ui.held = Qt::NoModifier;

    // Bonjour, in any letter case: the list name unless it is blank.
    auto named = printer("Front");
    named->ListName = " Front Printer @ mac ";
    auto blank = printer("Back");
    blank->ListName = "   ";
    nextPrinters = {named, blank};
    printerVars.setValue("Connection", "bonjour");
    show(3);
    show(4, 0);
    EXPECT_EQ(rowsOf(wizard->printerPop),
              (QStringList{" Front Printer @ mac  - Using Bonjour", "Back - Using Bonjour"}));
    EXPECT_EQ(wizard->printerPop->itemData(1, ov::kPrinterSourceRole).toInt(),
              int(ov::PrinterSource::Bonjour));
    EXPECT_EQ(ov::currentDiscovery(), ov::DiscoveryKind::Bonjour);

    // Any other connection looks on USB.
    for (const char* connection : {"", "Network Connected Printer"}) {
        printerVars.setValue("Connection", connection);
        show(3);
        show(4, 0);
        EXPECT_EQ(ov::currentDiscovery(), ov::DiscoveryKind::Usb) << connection;
    }

    // The network sub-page searches nothing and keeps the list.
    const int before = searches;
    show(3);
    show(4, 1);
    EXPECT_EQ(searches, before);
    EXPECT_EQ(wizard->printerPop->count(), 2);
}

TEST_F(WizardFirstHalf, SharedPrintersAnswerLater) {
    printerVars.setValue("Connection", "Satelite Printer");
    // This row is removed by the page entry. The empty list afterwards shows that the page starts
    // from nothing while waiting for shared printers to answer.
    wizard->printerPop->addRow("old row");
    show(4, 0);
    EXPECT_EQ(sateliteRequests, 1);
    EXPECT_EQ(page(), 4);
    // Unlike an empty USB or Bonjour search, an empty list here keeps the page, because answers
    // arrive later.
    EXPECT_EQ(wizard->printerPop->count(), 0);
    EXPECT_FALSE(wizard->printerPop->isHidden());
    EXPECT_FALSE(wizard->nextBtn4->isHidden());
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    EXPECT_EQ(ov::currentDiscovery(), ov::DiscoveryKind::Satelite);
    // Leaving the page ends the request: later answers are not taken in.
    wizard->backBtn4->click();
    EXPECT_EQ(ov::currentDiscovery(), ov::DiscoveryKind::None);
}

TEST_F(WizardFirstHalf, NothingFoundGoesBackToTheConnectionPage) {
    const QString usb =
        "There appear to be no printers responding on USB" + kEol2 +
        "Please check your printer is connected directly to your computer, turn off the printer, "
        "then turn it on and try again" +
        kEol2 + "If it is still not working try another USB cable or USB port";
    const QString bonjour = "There appear to be no printers responding by Bonjour" + kEol2 +
                            "Please check your printer is connected and turned on and try again";
    const QString broken =
        "The search for printers stopped before it was finished" + kEol2 + "Please try again";
    const struct {
        const char* connection;
        bool throws;
        QString message;
    } cases[] = {{"USB", false, usb},
                 {"Bonjour", false, bonjour},
                 {"USB", true, broken},
                 {"Bonjour", true, broken}};
    for (const auto& c : cases) {
        nextPrinters.clear();
        searchThrows = c.throws;
        printerVars.setValue("Connection", c.connection);
        // Page 9 is shown first so that setupLayer is 2. Checking it is 0 afterwards shows that
        // the failed search resets it.
        show(9);
        ui.ui.messages.clear();
        // Calls are cleared here, so only the entry's own calls are compared. The single "height
        // 320" is the connection page's entry; the printer page sets no height of its own on the
        // way.
        frame.calls.clear();
        show(4, 0);
        // searchThrows makes the search fail. In that case the same "stopped before it was
        // finished" message is shown for USB and for Bonjour, in place of the message for that
        // connection.
        EXPECT_EQ(ui.ui.messages, QStringList{c.message}) << c.connection;
        EXPECT_EQ(page(), 3);
        EXPECT_EQ(wizard->printerPop->count(), 0);
        EXPECT_FALSE(wizard->printerPop->isHidden());
        EXPECT_TRUE(wizard->collected->isHidden());
        EXPECT_FALSE(wizard->nextBtn4->isHidden());
        EXPECT_EQ(App::setupLayer, 0);
        EXPECT_EQ(frame.calls, QStringList{"height 320"});  // the connection page's entry
    }
}

TEST_F(WizardFirstHalf, StartButtonWritesANewQueue) {
    // Keys the new queue does not name keep their values.
    printerVars.setValue("DPIOpts", "300");
    printerVars.setValue("headwidth", "4");
    printerVars.setValue("cupsModel", "99");
    printerVars.setValue("prinGroup", "BMP");
    printerVars.setValue("Make", "Other");
    printerVars.setValue("Language", "Z");
    printerVars.setValue("extracWidth", "7");
    printerVars.setValue("SalesForce", true);
    UtilityMod::extractionImage = "/tmp/sample.pdf";
    press(wizard->startNextBtn);
    EXPECT_EQ(page(), 3);
    // Keys written by the start button take the listed values; the keys set above that it does not
    // write (DPIOpts, headwidth, cupsModel, prinGroup) keep what they held.
    const QList<QPair<QString, QString>> expected = {
        {"Make", ""},
        {"Language", "E"},
        {"DPI", "203"},
        {"Backend", ""},
        {"extracPageWidth", "595"},
        {"extracWidth", "0"},
        {"cropWidth", "0"},
        {"cropHeight", "0"},
        {"DefaultQueue", "True"},
        {"SalesForce", "False"},
        {"slowdown", ""},
        {"bufsize", ""},
        {"DPIOpts", "300"},
        {"headwidth", "4"},
        {"cupsModel", "99"},
        {"prinGroup", "BMP"},
        {"isInstalling", "True"},
        {"over", "0"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(var(key), value) << key.toStdString();
    // DefaultQueue is stored as a boolean value, not as the text "True".
    EXPECT_TRUE(printerVars.Value("DefaultQueue")->isBoolean());
    EXPECT_TRUE(UtilityMod::extractionImage.isEmpty());

    // Written in this order (into an empty dictionary nothing else shows).
    printerVars.clear();
    press(wizard->startNextBtn);
    EXPECT_EQ(printerVars.keys(),
              QString("Connection DefaultQueue Address QueueName Backend Name Location Make Model "
                      "Language DPI Type Ribbon defHeat minHeat maxHeat defSpeed minSpeed "
                      "maxSpeed cutter rewinder peeler extrac orient defGap minGap maxGap "
                      "defBarOff minBarOff maxBarOff extracRot extracTop extracLeft extracScale "
                      "extracWidth extracHeight extracPageWidth extracPageHeight cropLeft cropTop "
                      "cropWidth cropHeight repeatAcross repeatDown repeatHOff repeatVOff "
                      "defReverse defBlackMark minBlackMark maxBlackMark defPeelRew defCutter "
                      "defEdge forceExtrac rfid UPS SalesForce isShared printOff dithermode "
                      "darkThreshold ppPrinterSpec amazSpecial usePrinterSettings slowdown "
                      "bufsize startStop")
                  .split(' '));
}

TEST_F(WizardFirstHalf, StartButtonRoadsByTheKeysHeld) {
    const struct {
        Qt::KeyboardModifiers held;
        const char* edition;
        int page;
        const char* backend;
        const char* address;
        const char* connection;
    } cases[] = {
        {Qt::NoModifier, "Zevoviv", 3, "", "", ""},
        {Qt::MetaModifier, "Zevoviv", 2, "", "", ""},
        {Qt::AltModifier, "Zevoviv", 5, "port", "socket://localhost:6631/queue", ""},
        {Qt::AltModifier | Qt::MetaModifier, "Zevoviv", 5, "port", "socket://localhost:6631/queue",
         ""},
        {Qt::AltModifier, "Rudev", 5, "port", "socket://localhost:6631/queue", "TCP-IP LPR/LPD"},
        {Qt::MetaModifier, "RUDEV", 2, "", "", "TCP-IP LPR/LPD"},
    };
    for (const auto& c : cases) {
        App::driverType = c.edition;
        // All three widgets are made visible first, so a hidden state afterwards comes from the
        // press.
        for (QWidget* w :
             QList<QWidget*>{wizard->EditField6, wizard->StaticText20, wizard->CheckBox1})
            w->setVisible(true);
        // The model list is emptied so that, on the road to page 5, the reloaded and sorted list
        // (ZX230 before ZX420, first row selected) can be seen.
        wizard->printerModelPop->clear();
        show(0);
        press(wizard->startNextBtn, c.held);
        EXPECT_EQ(page(), c.page) << c.held << c.edition;
        EXPECT_EQ(var("Backend"), c.backend);
        EXPECT_EQ(var("Address"), c.address);
        EXPECT_EQ(var("Connection"), c.connection);
        const bool rudev = QString(c.edition).compare("Rudev", Qt::CaseInsensitive) == 0;
        EXPECT_EQ(wizard->EditField6->isHidden(), rudev);
        EXPECT_EQ(wizard->StaticText20->isHidden(), rudev);
        EXPECT_EQ(wizard->CheckBox1->isHidden(), rudev);
        if (c.page == 5 && !rudev) {  // the catalogue holds models of one make
            EXPECT_EQ(rowsOf(wizard->printerModelPop), (QStringList{"ZX230", "ZX420"}));
            EXPECT_EQ(wizard->printerModelPop->currentIndex(), 0);
        }
    }
}

TEST_F(WizardFirstHalf, StartButtonWithAnUnreadableCatalogue) {
    const struct {
        QStringList columns;
        QStringList messages;
    } cases[] = {
        {{}, {"The printer model list could not be read"}},  // no printers table
        {{"make"}, {"The printer model list could not be read"}},
    };
    for (const auto& c : cases) {
        useCatalogue({}, c.columns);
        ui.ui.messages.clear();
        press(wizard->startNextBtn, Qt::AltModifier);
        EXPECT_EQ(page(), 0);
        EXPECT_EQ(ui.ui.messages, c.messages);
    }
    // No file at all: the catalogue says so itself, once.
    QFile::remove(resources.filePath("printersDB"));
    ui.ui.messages.clear();
    press(wizard->startNextBtn, Qt::AltModifier);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(ui.ui.messages, QStringList{"Could Not Open Database"});
}

TEST_F(WizardFirstHalf, StartButtonResetsTheSizeLists) {
    UtilityMod::sizes.append(UtilityMod::makeLabelSize("4 x 6", 4, 6, 0, false));
    wizard->sizesLst->setRowCount(1);
    press(wizard->startNextBtn);
    EXPECT_TRUE(UtilityMod::sizes.isEmpty());
    EXPECT_EQ(wizard->sizesLst->rowCount(), 0);
    ASSERT_FALSE(UtilityMod::defaultSizes.isEmpty());
    QStringList names;
    for (const auto& s : UtilityMod::defaultSizes) names << s->Name;
    // The offered sizes are followed by "Add Other Label Size". A "-" entry is a separator:
    // disabled, so it cannot be chosen. At least one separator is expected in the list.
    EXPECT_EQ(rowsOf(wizard->sizesPop), names + QStringList{"Add Other Label Size"});
    EXPECT_EQ(wizard->sizesPop->currentIndex(), 0);
    auto* model = qobject_cast<QStandardItemModel*>(wizard->sizesPop->model());
    ASSERT_NE(model, nullptr);
    int separators = 0;
    for (int i = 0; i < names.size(); ++i) {
        const bool choosable = model->item(i)->flags().testFlag(Qt::ItemIsEnabled);
        EXPECT_EQ(choosable, names.at(i) != "-") << i;
        separators += names.at(i) == "-";
    }
    EXPECT_GT(separators, 0);
    EXPECT_FALSE(wizard->sizesPop->isHidden());

    // An edition without sizes opens the custom entry.
    App::driverType = "Brady";
    press(wizard->startNextBtn);
    EXPECT_TRUE(UtilityMod::defaultSizes.isEmpty());
    EXPECT_EQ(wizard->sizesPop->count(), 0);
    for (QWidget* w :
         QList<QWidget*>{wizard->widTxt, wizard->heiTxt, wizard->sizNameFld, wizard->measPop})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    for (QWidget* w : QList<QWidget*>{wizard->sizeCancelBtn, wizard->sizesPop, wizard->custsizebut})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(page(), 3);
}

TEST_F(WizardFirstHalf, HelpMarkOpensTheMoreInformationWindow) {
    form->show();
    wiztest::ModalScript modal;
    QString shown;
    // The modal script closes the window after reading its text; without that, the modal loop
    // would not return and the test would hang.
    modal.actions << [&shown](QWidget* w) {
        shown = static_cast<moreinfo*>(w)->text();
        w->close();
    };
    apptest::press(wizard->Oval1, QPoint(12, 12));
    EXPECT_EQ(modal.seen, QStringList{"moreinfo"});
    EXPECT_EQ(shown, moreinfo::ownText());
}

TEST_F(WizardFirstHalf, ConnectionRowsAndNext) {
    EXPECT_EQ(rowsOf(wizard->connectionPop),
              (QStringList{"USB Connected Printer", "Network Connected Printer",
                           "Bonjour Shared Printer", "Ostrevane Satelite Shared Printer"}));
    EXPECT_EQ(wizard->connectionPop->currentIndex(), 0);
    EXPECT_EQ(rowsOf(wizard->PopupMenu5),
              (QStringList{"HP Jet Direct - RAW", "IPP-Internet Printing Protocol",
                           "TCP-IP LPR/LPD", "SMB"}));
    EXPECT_EQ(wizard->PopupMenu5->currentIndex(), -1);

    const struct {
        int row;
        const char* connection;
        const char* backend;
        int sub;
    } cases[] = {
        {0, "USB", "vusb", 0},
        {1, "Network Connected Printer", "", 1},
        {2, "Bonjour", "", 0},
        {3, "Satelite Printer", "SatPrnt", 0},
    };
    for (const auto& c : cases) {
        show(3);
        printerVars.setValue("Backend", "before");
        // Another row is chosen first and then this one, so that the change is a real one and
        // clears the address field each time.
        wizard->connectionPop->setCurrentIndex((c.row + 1) % 4);
        wizard->EditField5->setText("10.0.0.9");
        wizard->connectionPop->setCurrentIndex(c.row);
        EXPECT_TRUE(wizard->EditField5->text().isEmpty()) << c.row;
        nextPrinters = {printer("P1")};
        wizard->nextBtn3->click();
        EXPECT_EQ(page(), 4) << c.row;
        EXPECT_EQ(var("Connection"), c.connection);
        EXPECT_EQ(var("Backend"), c.backend);
        EXPECT_EQ(wizard->PagePanel4->currentIndex(), c.sub);
        // Next runs a search only for the USB (0) and Bonjour (2) rows. The network row shows a
        // sub-page, and shared printers are asked for by datagram instead.
        EXPECT_EQ(searches > 0, c.row != 1 && c.row != 3) << c.row;
        searches = 0;
    }

    // SMB chosen, back, Next on the network row again: the page still follows
    // the protocol it shows (no queue field for SMB).
    show(3);
    wizard->connectionPop->setCurrentIndex(1);
    wizard->nextBtn3->click();
    wizard->PopupMenu5->setCurrentText("SMB");
    EXPECT_TRUE(wizard->EditField6->isHidden());
    wizard->backBtn4->click();
    wizard->nextBtn3->click();
    EXPECT_EQ(wizard->EditField6->text(), "");
    for (QWidget* w : QList<QWidget*>{wizard->EditField6, wizard->StaticText20, wizard->CheckBox1})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(wizard->PopupMenu5->currentText(), "SMB");
    EXPECT_EQ(var("Connection"), "SMB");
}

TEST_F(WizardFirstHalf, ProtocolRowsSetTheQueueField) {
    const struct {
        const char* row;
        const char* connection;
        const char* queue;
        bool field, label, useDefault, scan;
    } cases[] = {
        {"TCP-IP LPR/LPD", "TCP-IP LPR/LPD", "printer_0", true, true, true, true},
        {"IPP-Internet Printing Protocol", "TCP-IP IPP", "631", true, true, true, false},
        {"HP Jet Direct - RAW", "TCP-IP RAW (Jet Direct)", "9100", true, false, false, true},
        {"SMB", "SMB", "", false, false, false, true},
    };
    show(4, 1);
    for (const auto& c : cases) {
        wizard->EditField6->setText("typed queue");
        wizard->PopupMenu5->setCurrentText(c.row);
        EXPECT_EQ(var("Connection"), c.connection) << c.row;
        EXPECT_EQ(wizard->EditField6->text(), c.queue) << c.row;
        EXPECT_EQ(!wizard->EditField6->isHidden(), c.field) << c.row;
        EXPECT_EQ(!wizard->StaticText20->isHidden(), c.label) << c.row;
        EXPECT_EQ(!wizard->CheckBox1->isHidden(), c.useDefault) << c.row;
        EXPECT_EQ(!wizard->findprinters->isHidden(), c.scan) << c.row;
        // The scan button's caption goes with it.
        EXPECT_EQ(!wizard->LabelT001->isHidden(), c.scan) << c.row;
    }
    // On the device list a change only brings the scan button back.
    wizard->PagePanel4->setCurrentIndex(0);
    printerVars.setValue("Connection", "USB");
    wizard->EditField6->setText("kept");
    wizard->PopupMenu5->setCurrentText("IPP-Internet Printing Protocol");
    EXPECT_FALSE(wizard->findprinters->isHidden());
    EXPECT_FALSE(wizard->LabelT001->isHidden());
    EXPECT_EQ(var("Connection"), "USB");
    EXPECT_EQ(wizard->EditField6->text(), "kept");
}

TEST_F(WizardFirstHalf, RudevEditionPresetsItsPrintServer) {
    App::driverType = "Rudev";
    QWidget other;
    other.resize(736, 454);
    // The wizard is built on its own widget with a host area placed below the window's top, as the
    // form lays it out. This gives the edition its own set of controls.
    auto* host = new QWidget(&other);
    host->setGeometry(0, 80, 736, 679);
    SetupWizard rudev(&other, host);
    // The USB search reports failure at once, so building the controls does not start a real
    // search.
    rudev.discovery.usb = [] { return false; };
    rudev.openControls();
    EXPECT_EQ(rowsOf(rudev.PopupMenu5),
              (QStringList{"Rudev Print Server", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD",
                           "SMB", "HP Jet Direct - RAW"}));
    EXPECT_EQ(rudev.PopupMenu5->currentIndex(), -1);
    printerVars.setValue("Connection", "");
    rudev.findprinters->setVisible(false);
    // Choosing the network row preselects the print server on the sub-page and fills the queue
    // with "Printer_0". Choosing the protocol again later gives its own "printer_0".
    rudev.connectionPop->setCurrentIndex(1);
    EXPECT_EQ(rudev.PopupMenu5->currentText(), "Rudev Print Server");
    EXPECT_EQ(rudev.PagePanel4->currentIndex(), 0);
    EXPECT_FALSE(rudev.findprinters->isHidden());
    EXPECT_EQ(var("Connection"), "");
    EXPECT_EQ(rudev.EditField6->text(), "Printer_0");
    // The sub-page shows with the print server chosen: its connection, and the
    // connection page's queue name; choosing the protocol again puts its own.
    rudev.nextBtn3->click();
    EXPECT_EQ(var("Connection"), "TCP-IP LPR/LPD");
    EXPECT_EQ(rudev.EditField6->text(), "Printer_0");
    rudev.PopupMenu5->setCurrentText("SMB");
    rudev.PopupMenu5->setCurrentText("Rudev Print Server");
    EXPECT_EQ(var("Connection"), "TCP-IP LPR/LPD");
    EXPECT_EQ(rudev.EditField6->text(), "printer_0");
}

TEST_F(WizardFirstHalf, ChosenPrinterBecomesTheConnection) {
    auto desk = printer("Desk");
    desk->OstrevaneBackend = "vusb://Zevoviv/ZX420?serial=D1";
    desk->AppleBackend = "usb://Zevoviv/ZX420?serial=D1";
    desk->BonjourBackend = "ddri://10.0.0.7:9100/";
    desk->ListName = "Desk @ mac-mini";
    desk->Location = "Dock";
    // A name that looks like another source's ending.
    auto tricky = printer(" x - Using Bonjour ");
    tricky->OstrevaneBackend = "vusb://Zevoviv/X?serial=X1";
    tricky->BonjourBackend = "ddri://10.0.0.8:9100/";
    auto local = printer("Local");
    local->BonjourBackend = "ddri://10.0.0.9:9100/";
    local->ListName = "Local";
    const struct {
        const char* connection;
        Qt::KeyboardModifiers held;
        int row;
        const char* backend;
        const char* address;
        // "kept" marks a value that Next must not write. The USB cases leave isShared as it was,
        // while the two Bonjour cases write "True" for Desk and "False" for Local.
        const char* isShared;  // "kept": not written
        const char* location;
    } cases[] = {
        {"USB", Qt::NoModifier, 0, "vusb://Zevoviv/ZX420?serial=D1", "Desk", "kept", "Dock"},
        {"USB", Qt::NoModifier, 1, "vusb://Zevoviv/X?serial=X1", "x - Using Bonjour", "kept", ""},
        {"USB", Qt::ControlModifier, 0, "usb://Zevoviv/ZX420?serial=D1", "Desk", "kept", "Dock"},
        {"Bonjour", Qt::NoModifier, 0, "ddri://10.0.0.7:9100/", "Desk", "True", "Dock"},
        {"Bonjour", Qt::NoModifier, 2, "ddri://10.0.0.9:9100/", "Local", "False", ""},
    };
    for (const auto& c : cases) {
        nextPrinters = {desk, tricky, local};
        printerVars.setValue("Connection", c.connection);
        printerVars.setValue("isShared", QStringLiteral("kept"));
        ui.ui.held = c.held;
        show(3);
        show(4, 0);
        ui.ui.held = Qt::NoModifier;
        wizard->EditField4->setText("old");
        // The model combo is emptied before Next. The two rows found afterwards show that Next
        // loads the model list for the model page.
        wizard->printerModelPop->clear();
        wizard->printerPop->setCurrentIndex(c.row);
        wizard->nextBtn4->click();
        EXPECT_EQ(page(), 5) << c.connection << c.row;
        EXPECT_EQ(var("Backend"), c.backend) << c.connection << c.row;
        EXPECT_EQ(var("Address"), c.address);
        EXPECT_EQ(var("isShared"), c.isShared);
        EXPECT_EQ(wizard->EditField4->text(), c.location);
        EXPECT_EQ(wizard->printerModelPop->count(), 2);
    }

    // A printer shared by another computer.
    ov::SateliteOptions opt;
    opt.acceptSender = [](const QHostAddress&) { return true; };
    ov::SateliteExchange exchange(nullptr, wizard->printerPop, opt);
    wizard->discovery.satelite = [&exchange] { exchange.GetAvailableSatelitePrinters(); };
    printerVars.setValue("Connection", "Satelite Printer");
    printerVars.setValue("isShared", true);
    show(3);
    show(4, 0);
    exchange.ParseSatelitePrinters("satprnt:Hall Printer@Hall|q1;", "10.0.0.5", 6632);
    ASSERT_EQ(rowsOf(wizard->printerPop),
              QStringList{"Hall Printer @ Hall - Using Ostrevane Satelite"});
    EXPECT_EQ(wizard->printerPop->itemData(0, ov::kPrinterSourceRole).toInt(),
              int(ov::PrinterSource::Satelite));
    wizard->nextBtn4->click();
    EXPECT_EQ(page(), 5);
    // The Backend is built from the sender address and port passed to ParseSatelitePrinters and
    // the queue "q1" from the answer. The location field takes the part after "@".
    EXPECT_EQ(var("Backend"), "socket://10.0.0.5:6632/q1");
    EXPECT_EQ(var("isShared"), "True");
    EXPECT_EQ(wizard->EditField4->text(), "Hall");
}

TEST_F(WizardFirstHalf, PrinterPageRefusesWithoutAPrinter) {
    // An empty list, the form's own row (no printer behind it), a printer
    // listed through a backend that gave it no address.
    auto ownOnly = printer("Own");
    ownOnly->OstrevaneBackend = "vusb://Z/Own?serial=O1";
    const struct {
        QList<UtilityMod::AvailablePrinterRef> found;
        Qt::KeyboardModifiers held;
        QString message;
    } cases[] = {
        {{}, Qt::NoModifier, "You need to choose a printer to print to."},
        {{ownOnly},
         Qt::ControlModifier,
         "This printer cannot be reached the way it is listed. Please choose another printer."},
    };
    for (const auto& c : cases) {
        printerVars.setValue("Connection", "Satelite Printer");
        show(3);
        show(4, 0);  // shared printers: the page stays, empty
        for (const auto& p : c.found)
            wizard->printerPop->addRow(p->Name + " - Using Apple Backend", QVariant::fromValue(p));
        if (!c.found.isEmpty()) {
            wizard->printerPop->setItemData(0, int(ov::PrinterSource::SystemUsb),
                                            ov::kPrinterSourceRole);
            wizard->printerPop->setCurrentIndex(0);
        }
        printerVars.setValue("Backend", "before");
        ui.ui.messages.clear();
        wizard->nextBtn4->click();
        EXPECT_EQ(ui.ui.messages, QStringList{c.message});
        EXPECT_EQ(page(), 4);
        // Backend still reads "before" after each refusal, so a refused Next writes nothing.
        EXPECT_EQ(var("Backend"), "before");
    }
    wizard->printerPop->clear();
    // A placeholder row with no printer behind it is refused in the same way as an empty list.
    wizard->printerPop->setInitialItems("No Printers Available\r");
    ui.ui.messages.clear();
    wizard->nextBtn4->click();
    EXPECT_EQ(ui.ui.messages, QStringList{"You need to choose a printer to print to."});
    EXPECT_EQ(page(), 4);
}

TEST_F(WizardFirstHalf, PrinterPageWithAnUnreadableCatalogue) {
    useCatalogue({}, {"make"});
    printerVars.setValue("Connection", "USB");
    nextPrinters = {printer("P1")};
    show(4, 0);
    wizard->nextBtn4->click();
    EXPECT_EQ(ui.ui.messages, QStringList{"The printer model list could not be read"});
    EXPECT_EQ(page(), 4);
}

TEST_F(WizardFirstHalf, NetworkAddressRule) {
    const struct {
        const char* address;
        bool smb;
        bool allowed;
    } cases[] = {
        {"10.0.0.5", false, true},
        {"10.0.0.5:9100", false, true},
        {"printer-1.office.example", false, true},
        {"Printer", false, true},
        {"host:1", false, true},
        {"host:65535", false, true},
        {"host:0", false, false},
        {"host:65536", false, false},
        {"host:", false, false},
        {"host:91a", false, false},
        {"256.0.0.1", false, false},
        {"10.0.0", false, false},
        {"-host", false, false},
        {"host_name", false, true},
        {"_printer.office_1.example:515", false, true},
        {"[fe80::1]", false, true},
        {"[::1]:9100", false, true},
        {"[2001:db8::7]:631", false, true},
        {"[::ffff:10.0.0.5]", false, true},
        {"[fe80::1%25eth0]", false, true},
        {"[fe80::1%25eth0]:9100", false, true},
        {"[fe80::1%eth0]", false, false},
        {"[fe80::1%25]", false, false},
        {"[fe80::1%25e/0]", false, false},
        {"[::1]:0", false, false},
        {"[::1]:", false, false},
        {"[::1]x", false, false},
        {"[::1", false, false},
        {"[]", false, false},
        {"[10.0.0.5]", false, false},
        {"[::g]", false, false},
        {"[1:2:3:4:5:6:7:8:9]", false, false},
        {"::1", false, false},
        {"fe80::1", false, false},
        {"[::1]/share", true, true},
        {"host_1/share", true, true},
        {"host~1", false, false},
        {"host%41", false, false},
        {"h\\x", false, false},
        {"host,x", false, false},
        {"host\'x", false, false},
        {"a b", false, false},
        {"host;rm -rf /", false, false},
        {"host/queue", false, false},
        {"$(id)", false, false},
        {"server/share", true, true},
        {"server:445/share/printer", true, true},
        {"server/", true, false},
        {"server", true, false},
        {"server/sh are", true, false},
        {"server/share\x01", true, false},
        {"server/sh#are", true, false},
        {"server/share?x=1", true, false},
        {"bad host/share", true, false},
        {"server//share", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ov::wizard::networkAddressAllowed(c.address, c.smb), c.allowed)
            << c.address << (c.smb ? " (smb)" : "");

    // The page refuses such an address before writing anything.
    wizard->connectionPop->setCurrentIndex(1);
    wizard->nextBtn3->click();
    for (const auto& [protocol, address, message] :
         {std::tuple{"TCP-IP LPR/LPD", "10.0.0.5 ; x",
                     "The printer address must be the printer's host name or IPv4 address, "
                     "optionally followed by \":\" and a port from 1 to 65535"},
          std::tuple{"SMB", "server",
                     "The printer address must be the printer's host name or IPv4 address, a "
                     "\"/\" and the share name, without blanks"}}) {
        wizard->PopupMenu5->setCurrentText(protocol);
        wizard->EditField5->setText(address);
        // DefaultQueue is set to "kept" so that its unchanged value shows the refusal comes before
        // anything is stored.
        printerVars.setValue("DefaultQueue", QStringLiteral("kept"));
        ui.ui.messages.clear();
        wizard->nextBtn4->click();
        EXPECT_EQ(ui.ui.messages, QStringList{message});
        EXPECT_EQ(page(), 4);
        EXPECT_EQ(var("DefaultQueue"), "kept");
    }
}

TEST_F(WizardFirstHalf, NetworkNextChecksInOrder) {
    wizard->connectionPop->setCurrentIndex(1);
    wizard->nextBtn3->click();

    // No protocol chosen yet: Next asks for one and stores nothing (the
    // connection page's row names no way to reach the printer).
    ASSERT_EQ(wizard->PopupMenu5->currentIndex(), -1);
    ASSERT_EQ(var("Connection"), "Network Connected Printer");
    wizard->EditField5->setText("127.0.0.1");
    printerVars.setValue("DefaultQueue", QStringLiteral("kept"));
    const QString addressBefore = var("Address");
    // With no protocol chosen, the protocol check comes first. It runs even though the address
    // would pass, and it leaves the address field and the stored values as they were.
    wizard->nextBtn4->click();
    EXPECT_EQ(ui.ui.messages, QStringList{"Please choose the protocol your printer uses"});
    EXPECT_TRUE(ui.ui.cautions.isEmpty());
    EXPECT_EQ(page(), 4);
    EXPECT_EQ(var("DefaultQueue"), "kept");
    EXPECT_EQ(var("Address"), addressBefore);
    EXPECT_EQ(wizard->EditField5->text(), "127.0.0.1");
    ui.ui.messages.clear();

    wizard->PopupMenu5->setCurrentText("SMB");

    // The address first.
    wizard->EditField5->setText("   ");
    printerVars.setValue("DefaultQueue", QStringLiteral("kept"));
    // A blank address is refused before "Use Default" is stored, as DefaultQueue still reading
    // "kept" shows.
    wizard->nextBtn4->click();
    EXPECT_EQ(ui.ui.messages, QStringList{"You must enter the printer address"});
    EXPECT_EQ(var("DefaultQueue"), "kept");

    // SMB hides the queue field: no queue name is asked for, "Use Default"
    // ticked or not, and there is no check; the trimmed address and the empty
    // queue are stored.
    ui.ui.messages.clear();
    wizard->EditField5->setText(" server/labels ");
    wizard->CheckBox1->setChecked(false);
    wizard->nextBtn4->click();
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    // With SMB and a valid address, DefaultQueue takes the checkbox state. Here it is unticked, so
    // "False", and Next goes on without asking for a queue name.
    EXPECT_EQ(var("DefaultQueue"), "False");
    EXPECT_EQ(page(), 5);

    show(4, 1);
    ui.ui.messages.clear();
    wizard->CheckBox1->setChecked(true);
    wizard->nextBtn4->click();
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    EXPECT_TRUE(ui.ui.cautions.isEmpty());
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(var("DefaultQueue"), "True");
    EXPECT_EQ(var("Address"), "server/labels");
    EXPECT_EQ(var("QueueName"), "");
    EXPECT_EQ(var("Connection"), "SMB");
    // The two models mean that this Next also loads the model list for the model page.
    EXPECT_EQ(wizard->printerModelPop->count(), 2);
}

// The address check on the printer page itself (loopback only).
class WizardNetworkCheck : public WizardFirstHalf {
protected:
    void SetUp() override {
        WizardFirstHalf::SetUp();
        // probeLimits is process-wide, so it is saved here and restored in TearDown. The 300 ms
        // connect limit keeps probes of refusing addresses short.
        saved = ov::net::probeLimits();
        ov::net::probeLimits().connectMs = 300;
        prefix = ovtest::loopbackPrefix(46);
        port = ovtest::freePort(prefix);
        ASSERT_NE(port, 0);
        // Only prefix + "2" listens on the port. prefix + "20", typed later, refuses the
        // connection.
        ASSERT_TRUE(listening.open(prefix + "2", port));
        wizard->connectionPop->setCurrentIndex(1);
        wizard->nextBtn3->click();
        // The form is shown so that the address field can take focus and receive the key clicks.
        form->show();
    }
    void TearDown() override {
        ov::net::probeLimits() = saved;
        WizardFirstHalf::TearDown();
    }
    ov::net::ProbeLimits saved;
    QString prefix;
    quint16 port = 0;
    ovtest::PrintPort listening;
};

TEST_F(WizardNetworkCheck, ReturnMarksTheAddressAndNextRefusesASilentPrinter) {
    using State = ReachabilityMark::State;
    const QString ok = " \u2714 Response Received";
    const QString refused = "\u2717 This address does not support this protocol.";
    wizard->PopupMenu5->setCurrentText("HP Jet Direct - RAW");
    wizard->EditField6->setText(QString::number(port));
    wizard->EditField5->setFocus();
    QTest::keyClicks(wizard->EditField5, prefix + "2");
    // Return in the address field runs the probe for the chosen protocol and port and sets the
    // mark and its tooltip. The key then still reaches the field, and the page stays with Next
    // enabled.
    QTest::keyClick(wizard->EditField5, Qt::Key_Return);
    EXPECT_EQ(wizard->valIPCanv->state(), State::Tick);
    EXPECT_EQ(wizard->valIPCanv->toolTip(), ok);
    EXPECT_EQ(wizard->EditField5->text(), prefix + "2");  // the key went on to the field
    EXPECT_EQ(page(), 4);
    EXPECT_TRUE(wizard->nextBtn4->isEnabled());

    // Typing leaves the mark; Return on a refusing address changes it.
    QTest::keyClicks(wizard->EditField5, "0");
    EXPECT_EQ(wizard->valIPCanv->state(), State::Tick);
    QTest::keyClick(wizard->EditField5, Qt::Key_Return);
    EXPECT_EQ(wizard->valIPCanv->state(), State::Exclaim);

    // Next checks again: a refusing printer keeps the page.
    wizard->CheckBox1->setChecked(false);
    wizard->nextBtn4->click();
    EXPECT_EQ(ui.ui.cautions, QStringList{"Printer is not responding\n" + refused});
    EXPECT_EQ(page(), 4);
    // DefaultQueue is already "False" while Address stays empty. The checkbox value is stored
    // before the probe, and the address only after it succeeds.
    EXPECT_EQ(var("DefaultQueue"), "False");
    EXPECT_EQ(var("Address"), "");

    // The LPR port typed after the address is probed and stored with it.
    wizard->PopupMenu5->setCurrentText("TCP-IP LPR/LPD");
    wizard->EditField5->setText(" " + prefix + "2:" + QString::number(port) + " ");
    wizard->EditField6->setText(" labels ");
    wizard->nextBtn4->click();
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(wizard->valIPCanv->state(), State::Tick);
    EXPECT_EQ(var("Address"), prefix + "2:" + QString::number(port));
    EXPECT_EQ(var("QueueName"), "labels");
    EXPECT_EQ(var("Connection"), "TCP-IP LPR/LPD");
    // The successful LPR probe adds no caution, so the count stays at the one caution from the
    // refused probe. The address and the queue are stored trimmed.
    EXPECT_EQ(ui.ui.cautions.size(), 1);
}

// The device URI the install would give the queue the printer page described.
static QString wizardDeviceUri() {
    // Building the install command needs a name and a PPD location; the PPD path is only passed
    // in, so nothing has to exist there.
    printerVars.setValue("Name", "Shop");
    printerVars.setValue("PPDLoc", "/tmp/never-written.ppd");
    const auto c =
        ov::buildInstallCommand(ov::wizard::wizardInstallKind(printerVars.textOr("Connection")));
    // Returns "<no command>" when no install command can be built for the stored connection, so a
    // comparison with a URI fails visibly.
    return c ? c->deviceUri : QStringLiteral("<no command>");
}

// Back to the network sub-page after a raw printer was set up, by Back and by
// "Install another": the page follows the protocol it shows, the old mark is
// gone, the check probes the raw port and the install builds a socket URI.
TEST_F(WizardNetworkCheck, SecondVisitFollowsTheShownProtocol) {
    using State = ReachabilityMark::State;
    const QString raw = ovtest::loopbackPrefix(53);
    ovtest::PrintPort printer9100;
    // The raw protocol's default queue field is 9100, so the printer listens on that port, at a
    // loopback address of its own.
    ASSERT_TRUE(printer9100.open(raw + "2", 9100));

    wizard->PopupMenu5->setCurrentText("HP Jet Direct - RAW");
    wizard->EditField5->setText(raw + "2");
    wizard->nextBtn4->click();
    ASSERT_EQ(page(), 5);
    ASSERT_EQ(wizard->valIPCanv->state(), State::Tick);
    EXPECT_EQ(wizardDeviceUri(), "socket://" + raw + "2:9100");

    for (const char* road : {"Back", "Install another"}) {
        if (QByteArray(road) == "Back") {
            wizard->backBtn5->click();
            wizard->backBtn4->click();
        } else {
            show(16);
            wizard->instAnotherBtn->click();
            // The start button is pressed after "Install another", as a user would, which leads
            // back to the connection page.
            press(wizard->startNextBtn);
        }
        ASSERT_EQ(page(), 3) << road;
        wizard->connectionPop->setCurrentIndex(1);
        wizard->nextBtn3->click();
        ASSERT_EQ(page(), 4) << road;
        EXPECT_EQ(wizard->PopupMenu5->currentText(), "HP Jet Direct - RAW") << road;
        EXPECT_EQ(var("Connection"), "TCP-IP RAW (Jet Direct)") << road;
        EXPECT_EQ(wizard->EditField6->text(), "9100") << road;
        EXPECT_FALSE(wizard->EditField6->isHidden()) << road;
        EXPECT_TRUE(wizard->StaticText20->isHidden()) << road;
        EXPECT_TRUE(wizard->CheckBox1->isHidden()) << road;
        // The reachability mark from the first visit is cleared on a new visit, so an old tick
        // cannot vouch for a new address.
        EXPECT_EQ(wizard->valIPCanv->state(), State::None) << road;
        EXPECT_EQ(wizard->valIPCanv->toolTip(), "") << road;

        const int before = printer9100.accepted;
        wizard->EditField5->setText(raw + "2");
        ui.ui.cautions.clear();
        wizard->nextBtn4->click();
        EXPECT_TRUE(ui.ui.cautions.isEmpty())
            << road << ": " << ui.ui.cautions.join("|").toStdString();
        ASSERT_EQ(page(), 5) << road;
        // A higher accepted count shows that the check really connected to port 9100, not that it
        // reused the earlier result.
        EXPECT_GT(printer9100.accepted, before) << road;
        EXPECT_EQ(var("QueueName"), "9100") << road;
        EXPECT_EQ(wizardDeviceUri(), "socket://" + raw + "2:9100") << road;
    }
}

// The queue field goes into the device URI only after the selection window's
// check; SMB, which hides the field, asks for no queue name.
TEST_F(WizardNetworkCheck, QueueFieldCheckedBeforeTheUri) {
    const struct {
        const char* protocol;
        QString queue;
        bool useDefault;
        QString message;
    } cases[] = {
        {"TCP-IP LPR/LPD", "a b#c?x", true,
         "The queue name must not contain blanks, control characters, \"#\", \"?\" or \"%\""},
        {"TCP-IP LPR/LPD", "ab#c", true,
         "The queue name must not contain blanks, control characters, \"#\", \"?\" or \"%\""},
        {"TCP-IP LPR/LPD", "labels?banner=on", false,
         "The queue name must not contain blanks, control characters, \"#\", \"?\" or \"%\""},
        {"TCP-IP LPR/LPD", "%41", false,
         "The queue name must not contain blanks, control characters, \"#\", \"?\" or \"%\""},
        {"TCP-IP LPR/LPD", "  ", false, "You must enter a printer queue name"},
        {"HP Jet Direct - RAW", "91a", false, "The port must be a number from 1 to 65535"},
        {"HP Jet Direct - RAW", "70000", false, "The port must be a number from 1 to 65535"},
        {"HP Jet Direct - RAW", "0", true, "The port must be a number from 1 to 65535"},
        {"IPP-Internet Printing Protocol", "/", false, "You must enter a printer queue name"},
        {"IPP-Internet Printing Protocol", "//", true, "You must enter a printer queue name"},
        {"IPP-Internet Printing Protocol", "ipp/print me", true,
         "The printer's path must not contain blanks, control characters, \"#\", \"?\" or "
         "\"%\""},
    };
    for (const auto& c : cases) {
        wizard->PopupMenu5->setCurrentText(c.protocol);
        wizard->EditField5->setText(prefix + "2");
        wizard->EditField6->setText(c.queue);
        wizard->CheckBox1->setChecked(c.useDefault);
        printerVars.setValue("QueueName", QStringLiteral("stale"));
        ui.ui.messages.clear();
        wizard->nextBtn4->click();
        EXPECT_EQ(ui.ui.messages, QStringList{c.message}) << qPrintable(c.queue);
        EXPECT_EQ(page(), 4) << qPrintable(c.queue);
        EXPECT_EQ(var("QueueName"), "stale") << qPrintable(c.queue);
    }

    // An LPR queue that passes goes into the URI as typed (trimmed).
    wizard->PopupMenu5->setCurrentText("TCP-IP LPR/LPD");
    wizard->EditField5->setText(prefix + "2:" + QString::number(port));
    wizard->EditField6->setText(" label_q-1 ");
    ui.ui.messages.clear();
    wizard->nextBtn4->click();
    ASSERT_EQ(page(), 5) << ui.ui.messages.join("|").toStdString();
    // A queue that passes goes into the lpd URI trimmed, after the address and its typed port.
    EXPECT_EQ(wizardDeviceUri(), "lpd://" + prefix + "2:" + QString::number(port) + "/label_q-1");

    // SMB with "Use Default" unticked: no queue name, no check, the share's URI.
    show(4, 1);
    wizard->PopupMenu5->setCurrentText("SMB");
    wizard->CheckBox1->setChecked(false);
    wizard->EditField5->setText("nas_1/labels");
    ui.ui.messages.clear();
    wizard->nextBtn4->click();
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join("|").toStdString();
    ASSERT_EQ(page(), 5);
    EXPECT_EQ(var("QueueName"), "");
    EXPECT_EQ(wizardDeviceUri(), "smb://nas_1/labels");
}

// An IPv6 literal is probed at its own address (loopback only) and written into
// the device URI in brackets.
TEST_F(WizardNetworkCheck, Ipv6LiteralIsProbedAndBuildsItsUri) {
    using State = ReachabilityMark::State;
    ovtest::PrintPort v6;
    // Skipped where the IPv6 loopback cannot be opened, for example when IPv6 is disabled.
    if (!v6.open("::1", 0)) GTEST_SKIP() << "no IPv6 loopback here";
    const QString p = QString::number(v6.serverPort());

    wizard->PopupMenu5->setCurrentText("HP Jet Direct - RAW");
    wizard->EditField6->setText(p);
    wizard->EditField5->setText(" [::1] ");
    wizard->nextBtn4->click();
    ASSERT_EQ(page(), 5) << ui.ui.messages.join("|").toStdString()
                         << ui.ui.cautions.join("|").toStdString();
    EXPECT_EQ(wizard->valIPCanv->state(), State::Tick);
    EXPECT_GE(v6.accepted, 1);
    // The address is stored trimmed and keeps its brackets, and the URI places the port after the
    // closing bracket.
    EXPECT_EQ(var("Address"), "[::1]");
    EXPECT_EQ(wizardDeviceUri(), "socket://[::1]:" + p);

    // LPR takes the port typed after the literal for the probe and the URI.
    show(4, 1);
    wizard->PopupMenu5->setCurrentText("TCP-IP LPR/LPD");
    wizard->EditField5->setText("[::1]:" + p);
    wizard->EditField6->setText("labels");
    const int before = v6.accepted;
    wizard->nextBtn4->click();
    ASSERT_EQ(page(), 5);
    EXPECT_GT(v6.accepted, before);
    EXPECT_EQ(wizardDeviceUri(), "lpd://[::1]:" + p + "/labels");

    // The probe's host and port of a literal, its zone as the socket takes it.
    const struct {
        const char* typed;
        const char* host;
        const char* port;
    } split[] = {
        {"[::1]", "::1", ""},
        {" [::1]:9100 ", "::1", "9100"},
        {"[fe80::1%25eth0]:631", "fe80::1%eth0", "631"},
        {"10.0.0.5:9101:x", "10.0.0.5", "9101"},
        {"host", "host", ""},
    };
    for (const auto& c : split) {
        QString host, typedPort;
        ov::net::splitAddress(c.typed, host, typedPort);
        EXPECT_EQ(host, c.host) << c.typed;
        EXPECT_EQ(typedPort, c.port) << c.typed;
    }
}

TEST_F(WizardFirstHalf, ProposedQueueNames) {
    const struct {
        const char* connection;
        bool ups;
        const char* name;
        const char* field;
        const char* queueName;  // "kept": not written
    } cases[] = {
        {"Bonjour", false, "Office Printer (2)", "Office Printer 2", "OfficePrinter2"},
        {"Bonjour", true, "Office Printer (2)", "Office Printer 2", "kept"},
        {"USB", false, "Zevoviv ZX420.1_b", "Zevoviv ZX4201b", "kept"},
        {"Bonjour", false, "Étiquettes @ Hall", "tiquettes @ Hall", "tiquettes@Hall"},
    };
    for (const auto& c : cases) {
        printerVars.setValue("Connection", c.connection);
        printerVars.setValue("UPS", c.ups);
        printerVars.setValue("QueueName", QStringLiteral("kept"));
        wizard->printerPop->clear();
        wizard->printerPop->addRow(QString(c.name) + " - Using Bonjour",
                                   QVariant::fromValue(printer(c.name)));
        wizard->printerPop->setCurrentIndex(0);
        EXPECT_EQ(wizard->EditField3->text(), c.field) << c.name;
        EXPECT_EQ(var("QueueName"), c.queueName) << c.name;
    }
}

TEST_F(WizardFirstHalf, QueueNameCheck) {
    const struct {
        const char* typed;
        QStringList messages, cautions;
        const char* fieldAfter;
        int page;
    } cases[] = {
        {"", {"You must enter a name for the printer"}, {}, "", 7},
        {"   ", {"You must enter a name for the printer"}, {}, "   ", 7},
        {"- -", {"You must enter a name for the printer"}, {}, "- -", 7},
        {"Shop_Printer/2",
         {},
         {"Invalid characters\nYou may only use characters A-Z, 0-9, @, - and spaces in the "
          "printer name"},
         "ShopPrinter2",
         7},
        {"Étiquettes",
         {},
         {"Invalid characters\nYou may only use characters A-Z, 0-9, @, - and "
          "spaces in the printer name"},
         "tiquettes",
         7},
        {"Shop Printer 2", {}, {}, "Shop Printer 2", 8},
        {"RUDEV-2", {}, {}, "RUDEV-2", 8},
        {"labels@home", {}, {}, "labels@home", 8},
        {" Front Desk ", {}, {}, " Front Desk ", 8},
    };
    for (const auto& c : cases) {
        show(7);
        ui.ui.messages.clear();
        ui.ui.cautions.clear();
        printerVars.setValue("Name", QStringLiteral("before"));
        wizard->EditField3->setText(c.typed);
        wizard->nextBtn7->click();
        EXPECT_EQ(ui.ui.messages, c.messages) << c.typed;
        EXPECT_EQ(ui.ui.cautions, c.cautions) << c.typed;
        EXPECT_EQ(wizard->EditField3->text(), c.fieldAfter) << c.typed;
        EXPECT_EQ(page(), c.page) << c.typed;
        EXPECT_EQ(var("Name"), c.page == 8 ? c.typed : "before") << c.typed;
    }
    // No case runs a command; the name check runs nothing.
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST_F(WizardFirstHalf, OverwriteAsksForEveryNameOfTheSameQueue) {
    UtilityMod::InstalledPrinter shop;
    shop.ExternalName = "Shop Printer";
    shop.InternalName = "ShopPrinter";
    UtilityMod::InstalledPrinters.setValue("Shop Printer", shop);
    const QString question =
        "A printer named \"Shop Printer\" is already installed\nWould you like to continue and "
        "overwrite the old printer?\rThe old printer will be replaced when the new one is "
        "installed.";
    // Each of these names matches the installed "Shop Printer" when case, spaces and hyphens are
    // ignored, so each one raises the question. Answer 1 cancels and keeps page 7.
    for (const char* typed : {"shop printer", "Shop Printer ", "Shop-Printer", "SHOPPRINTER"}) {
        show(7);
        ui.ui.cautions.clear();
        ui.ui.cautionAnswers = {1};  // Cancel
        wizard->EditField3->setText(typed);
        wizard->nextBtn7->click();
        EXPECT_EQ(ui.ui.cautions, QStringList{question}) << typed;
        EXPECT_EQ(page(), 7) << typed;
    }
    EXPECT_TRUE(runner.calls.isEmpty());
    // Names that do not match, even ones that share a prefix, go on to page 8 without a question.
    for (const char* typed : {"Shop Printer 2", "Shop"}) {
        show(7);
        ui.ui.cautions.clear();
        wizard->EditField3->setText(typed);
        wizard->nextBtn7->click();
        EXPECT_TRUE(ui.ui.cautions.isEmpty()) << typed;
        EXPECT_EQ(page(), 8) << typed;
    }
}

TEST_F(WizardFirstHalf, OverwriteRemovesNothingBeforeTheInstall) {
    // The install's own lpadmin of the same queue name replaces the old queue:
    // "Overwrite" runs nothing and removes no file, so a wizard left before its
    // install leaves the old printer as it was.
    ASSERT_TRUE(apptest::writeQueuePpd("ShopPrinter", "Shop Printer"));
    UtilityMod::GetInstalledPrinters();
    ASSERT_TRUE(UtilityMod::InstalledPrinters.HasKey("Shop Printer"));
    const QString ppd = ov::paths().ppdDir() + "/ShopPrinter.PPD";
    // The PPD's bytes are kept so that the later comparisons show "Overwrite" left the file
    // untouched.
    const QByteArray before = ov::test::readFile(ppd);

    show(7);
    ui.ui.cautionAnswers = {0};  // "Overwrite"
    wizard->EditField3->setText("Shop Printer");
    wizard->nextBtn7->click();
    EXPECT_EQ(ui.ui.cautions.size(), 1);
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();
    EXPECT_EQ(page(), 8);
    EXPECT_EQ(var("Name"), "Shop Printer");
    EXPECT_TRUE(runner.calls.isEmpty()) << runner.renderedCalls().join('\n').toStdString();
    EXPECT_EQ(ov::test::readFile(ppd), before);
    EXPECT_TRUE(UtilityMod::InstalledPrinters.HasKey("Shop Printer"));

    // Back, and the second name page (a courier's) asks the same and removes
    // nothing either.
    wizard->backBtn8->click();
    EXPECT_EQ(page(), 7);
    show(13);
    wizard->nameFld2->setText("shop-printer");
    wizard->nextBtn12->click();
    // A second caution is added for the courier name page's question, which the default answer
    // lets go on to page 14.
    EXPECT_EQ(ui.ui.cautions.size(), 2);
    EXPECT_EQ(page(), 14);
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_EQ(ov::test::readFile(ppd), before);
}

TEST_F(WizardFirstHalf, QuestionPagesSetTheirFlags) {
    const struct {
        QAbstractButton* button;
        const char* key;
        const char* value;
    } cases[] = {
        {wizard->ribbonYesBtn, "Ribbon", "True"},
        {wizard->ribbonNoBtn, "Ribbon", "False"},
        {wizard->printFromSalesForceYesBtn, "SalesForce", "True"},
        {wizard->printFromSalesForceNoBtn, "SalesForce", "False"},
    };
    for (const auto& c : cases) {
        c.button->click();
        EXPECT_EQ(var(c.key), c.value) << c.key;
        // Each answer is stored as a boolean value, not as text.
        EXPECT_TRUE(printerVars.Value(c.key)->isBoolean());
    }
    // Back keeps the answer.
    wizard->ribbonYesBtn->click();
    wizard->backBtn6->click();
    EXPECT_EQ(var("Ribbon"), "True");
}

TEST_F(WizardFirstHalf, LocationOpensTheCustomSizeEntryWithoutOfferedSizes) {
    QSignalSpy custom(wizard->custsizebut, &QPushButton::clicked);
    UtilityMod::defaultSizes = {UtilityMod::makeLabelSize("4 x 6", 4, 6, 0, false)};
    show(8);
    wizard->EditField4->setText(" Tom's Room ");
    wizard->nextBtn8->click();
    EXPECT_EQ(page(), 9);
    // The location is stored exactly as typed, spaces included.
    EXPECT_EQ(var("Location"), " Tom's Room ");
    EXPECT_EQ(custom.count(), 0);
    UtilityMod::defaultSizes.clear();
    show(8);
    wizard->EditField4->clear();
    wizard->nextBtn8->click();
    EXPECT_EQ(page(), 9);
    EXPECT_EQ(var("Location"), "");
    // The custom size entry is opened, by clicking its button, only when no default sizes are
    // offered.
    EXPECT_EQ(custom.count(), 1);
}

TEST_F(WizardFirstHalf, CompletionPage) {
    show(16);
    printerVars.setValue("Connection", "USB");
    printerVars.setValue("Name", "Shop");
    printerVars.setValue("Probe", "x");
    wizard->instAnotherBtn->click();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(printerVars.Count(), 77);
    EXPECT_EQ(var("Connection"), "");
    EXPECT_EQ(var("Name"), "");
    EXPECT_EQ(var("isInstalling"), "True");
    EXPECT_EQ(var("Probe"), "<none>");

    // quitCode stays -1 until the completion page's quit button sets 0.
    EXPECT_EQ(ui.ui.quitCode, -1);
    wizard->backBtn81111->click();
    EXPECT_EQ(ui.ui.quitCode, 0);

    // The tick fills the canvas, whatever its size.
    ASSERT_NE(Pictures::authTick(), nullptr);
    // A non-square size shows that the tick is stretched to fill the canvas, not kept in
    // proportion.
    for (const QSize size : {QSize(65, 65), QSize(130, 40)}) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter g(&img);
        wizard->completeIcon_Paint(g);
        g.end();
        const QImage expected = Pictures::authTick()
                                    ->toImage()
                                    .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32);
        int far = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                far += std::abs(qAlpha(img.pixel(x, y)) - qAlpha(expected.pixel(x, y))) > 40;
        // Only alpha is compared. A pixel counts as different when its alpha differs by more than
        // 40, and fewer than 2% of the pixels may differ, which allows for smoothing differences.
        // For 65x65 that means fewer than 84 pixels.
        EXPECT_LT(far, size.width() * size.height() / 50) << size.width();
    }
}
