// The install command of every kind, the judgement of lpadmin's answer and the
// steps that follow it, with the administrator runner faked.
#include <gtest/gtest.h>
#include <QWidget>

#include "core/AppState.h"
#include "ppd/PrinterVars.h"
#include "queues/Calibration.h"
#include "queues/Installer.h"
#include "queues/TestLabel.h"
#include "support/TestEnv.h"

using UtilityMod::printerVars;

namespace {

// A one-character double quote, used to build the quoted option letters in the message-table test.
const QString DQ = QStringLiteral("\"");

// Every test starts from reset state, one fixed set of printer settings, and faked hooks for
// refreshing, status steps, size choice and the test label's lpr; TearDown clears each hook again
// because they capture this fixture.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        App::resetForTests();
        // 1100 gives the plain vusb scheme; a later test lowers it to 1014 to get vusbo.
        App::osver = 1100;
        qputenv("CUPS_SERVER", "127.0.0.1:1");  // no print job leaves this test
        UtilityMod::SetPrintSetDefaults();
        printerVars.setValue("PPDLoc", "/p/ShipLabels.PPD");
        printerVars.setValue("Name", "Ship Labels");
        printerVars.setValue("Address", "ZD420");
        printerVars.setValue("Backend", "vusb://ZD420?serial=42");
        printerVars.setValue("Location", "Desk");
        printerVars.setValue("QueueName", "");
        // Refreshes and status steps go into fixture fields that tests compare after an install.
        ov::setInstalledQueuesRefresher([this] { ++refreshes; });
        ov::setInstallStatusHandler([this](int s) { steps << s; });
        // The size chooser always returns "0", so an install never stops to ask for a label size.
        ov::setTestSizeChooser([](const QStringList&) { return QStringLiteral("0"); });
        // The test label's lpr is answered here: accepted, and recorded.
        ov::setTestLabelRunner([this](const QStringList& argv, const ov::RunOptions&) {
            printed << argv;
            ov::CommandResult r;
            r.started = true;
            r.exitCode = 0;
            return r;
        });
        // Tests that need a main window point this at a local widget; it is reset here and in
        // TearDown so no pointer outlives that widget.
        UtilityMod::MainWindow = nullptr;
    }
    void TearDown() override {
        ov::setTestLabelRunner({});
        ov::setInstalledQueuesRefresher({});
        ov::setInstallStatusHandler({});
        ov::setTestSizeChooser({});
        UtilityMod::MainWindow = nullptr;
    }
    QString text(int kind) {
        const auto c = ov::buildInstallCommand(kind);
        return c ? c->text : QStringLiteral("<none>");
    }
    ov::test::ScopedUi ui;
    ov::test::ScopedFakeRunner fake;
    int refreshes = 0;
    QList<int> steps;
    QList<QStringList> printed;
};

// Kinds 1, 5 and 8 use the backend as the device URI, double-quote their values and put -v before
// -L; kind 1's vusb URI gains "&Opt=BXVG", and kinds 1 and 8 add printer-is-shared=false while
// kind 5 does not.
TEST_F(InstallTest, DeviceFormsOfKindsOneFiveAndEight) {
    EXPECT_EQ(text(1),
              "/usr/sbin/lpadmin -p \"ShipLabels\" -E -v \"vusb://ZD420?serial=42&Opt=BXVG\"  -L "
              "\"Desk\" "
              "-P /p/ShipLabels.PPD -D \"Ship Labels\" -o printer-is-shared=false");
    printerVars.setValue("Backend", "ddri://host/q");
    EXPECT_EQ(text(5),
              "/usr/sbin/lpadmin -p \"ShipLabels\" -E -v \"ddri://host/q\"  -L \"Desk\" -P "
              "/p/ShipLabels.PPD "
              "-D \"Ship Labels\"");
    // With this flag set, kind 8 is unchanged, kind 5 switches to the fixed queue name "RUDEV" and
    // uses it as the description, and kind 1 uses its queue name as the description; both 5 and 1
    // drop -P.
    printerVars.setValue("Backend", "vdri://ZZZ?Loc=q&Opt=BYVG");
    printerVars.setValue("SalesForce", true);
    EXPECT_EQ(
        text(8),
        "/usr/sbin/lpadmin -p \"ShipLabels\" -E -v \"vdri://ZZZ?Loc=q&Opt=BYVG\"  -L \"Desk\" "
        "-P /p/ShipLabels.PPD -D \"Ship Labels\" -o printer-is-shared=false");
    EXPECT_EQ(text(5),
              "/usr/sbin/lpadmin -p \"RUDEV\" -E -v \"vdri://ZZZ?Loc=q&Opt=BYVG\"  -L \"Desk\" -D "
              "\"RUDEV\"");
    EXPECT_EQ(
        text(1),
        "/usr/sbin/lpadmin -p \"ShipLabels\" -E -v \"vdri://ZZZ?Loc=q&Opt=BYVG\"  -L \"Desk\" "
        "-D \"ShipLabels\" -o printer-is-shared=false");
    // argv holds each value as its own unquoted element, unlike the quoted text form.
    const auto c = ov::buildInstallCommand(5);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->queueName, "RUDEV");
    EXPECT_EQ(c->argv, QStringList({"/usr/sbin/lpadmin", "-p", "RUDEV", "-E", "-v",
                                    "vdri://ZZZ?Loc=q&Opt=BYVG", "-L", "Desk", "-D", "RUDEV"}));
}

// Kinds 2, 3, 4 and 7 build the URI from the address, single-quote values and put -D, -L and -P
// before -v; the queue field is normalised and written back to the settings.
TEST_F(InstallTest, AddressFormsAndQueueNameNormalisation) {
    printerVars.setValue("Address", "10.0.0.9");
    struct Case {
        int kind;
        QString queueField;
        QString storedAfter;
        QString uri;
    };
    // Kind 2 (lpd) turns spaces into underscores and uses Printer_0 for an empty or blank field;
    // kind 3 (ipp) keeps spaces and uses 631; kind 4 (socket) uses 9100 and turns "raw" or "0"
    // into an empty field with a trailing slash; kind 7 ignores the field.
    const QList<Case> cases = {
        {2, "", "Printer_0", "lpd://10.0.0.9/Printer_0"},
        {2, "  ", "Printer_0", "lpd://10.0.0.9/Printer_0"},
        {2, "my queue", "my_queue", "lpd://10.0.0.9/my_queue"},
        {2, " lead", "_lead", "lpd://10.0.0.9/_lead"},
        {3, "", "631", "ipp://10.0.0.9/631"},
        {3, "ipp/print me", "ipp/print me", "ipp://10.0.0.9/ipp/print me"},
        // The slashes typed before an IPP path are not doubled after the address.
        {3, "/ipp/print", "/ipp/print", "ipp://10.0.0.9/ipp/print"},
        {3, "//printers/Label", "//printers/Label", "ipp://10.0.0.9/printers/Label"},
        {4, "", "9100", "socket://10.0.0.9:9100"},
        {4, "9101", "9101", "socket://10.0.0.9:9101"},
        {4, "raw", "", "socket://10.0.0.9/"},
        {4, "0", "", "socket://10.0.0.9/"},
        {7, "untouched", "untouched", "smb://10.0.0.9"},
        // CUPS takes letters beyond ASCII only as UTF-8 escapes.
        {2, "名前", "名前", "lpd://10.0.0.9/%E5%90%8D%E5%89%8D"},
        {3, "printers/Büro", "printers/Büro", "ipp://10.0.0.9/printers/B%C3%BCro"},
    };
    for (const Case& c : cases) {
        printerVars.setValue("QueueName", c.queueField);
        const QString t = text(c.kind);
        EXPECT_EQ(t,
                  "/usr/sbin/lpadmin -p \"ShipLabels\" -E -D 'Ship Labels' -L 'Desk' -P "
                  "/p/ShipLabels.PPD -v '" +
                      c.uri + "'")
            << c.kind << " " << c.queueField.toStdString();
        // The write-back is checked too: "my queue" is stored as "my_queue", "raw" as an empty
        // field.
        EXPECT_EQ(printerVars.Text("QueueName").value_or("?"), c.storedAfter) << c.kind;
    }
    // Kind 7 takes its path from the address and escapes the non-ASCII letter as UTF-8.
    printerVars.setValue("Address", "nas/Büro");
    EXPECT_EQ(text(7),
              "/usr/sbin/lpadmin -p \"ShipLabels\" -E -D 'Ship Labels' -L 'Desk' -P "
              "/p/ShipLabels.PPD -v 'smb://nas/B%C3%BCro'");
    printerVars.setValue("Address", "10.0.0.9");
    // With the flag, kind 4 uses the fixed queue name, drops -P and double-quotes its URI; kind 7
    // keeps its usual form.
    printerVars.setValue("SalesForce", true);
    printerVars.setValue("QueueName", "");
    EXPECT_EQ(text(4),
              "/usr/sbin/lpadmin -p \"RUDEV\" -E -D 'Ship Labels' -L 'Desk' -v "
              "\"socket://10.0.0.9:9100\"");
    EXPECT_EQ(
        text(7),
        "/usr/sbin/lpadmin -p \"ShipLabels\" -E -D 'Ship Labels' -L 'Desk' -P /p/ShipLabels.PPD -v "
        "'smb://10.0.0.9'");
}

// A raw queue takes the port field's port (the one the address check probes);
// a port typed with the address is not repeated after it. With no port in the
// field the address is used as typed.
TEST_F(InstallTest, RawQueueTakesOnePort) {
    struct Case {
        QString address;
        QString queueField;
        QString uri;
    };
    const QList<Case> cases = {
        {"10.0.0.9:9101", "9100", "socket://10.0.0.9:9100"},
        {"printer_1.local:9101", "", "socket://printer_1.local:9100"},
        {"[::1]:9101", "9102", "socket://[::1]:9102"},
        {"[fe80::1%25eth0]:9101", "9100", "socket://[fe80::1%25eth0]:9100"},
        {"[::1]", "9100", "socket://[::1]:9100"},
        {"10.0.0.9:9101", "raw", "socket://10.0.0.9:9101/"},
    };
    for (const Case& c : cases) {
        printerVars.setValue("Address", c.address);
        printerVars.setValue("QueueName", c.queueField);
        EXPECT_EQ(text(4),
                  "/usr/sbin/lpadmin -p \"ShipLabels\" -E -D 'Ship Labels' -L 'Desk' -P "
                  "/p/ShipLabels.PPD -v '" +
                      c.uri + "'")
            << c.address.toStdString() << " " << c.queueField.toStdString();
    }
}

TEST_F(InstallTest, LocalPortsAndGuard) {
    // With backend "port" and the flag, kinds 1, 2, 5 and 8 all give the same local socket URI on
    // 6631 in the address form.
    printerVars.setValue("Backend", "port");
    printerVars.setValue("SalesForce", true);
    for (int kind : {1, 2, 5, 8}) {
        EXPECT_EQ(text(kind),
                  "/usr/sbin/lpadmin -p \"ShipLabels\" -E -D 'Ship Labels' -L 'Desk' -P "
                  "/p/ShipLabels.PPD "
                  "-v 'socket://localhost:6631'");
    }
    printerVars.setValue("SalesForce", false);
    // Backend "SATPRNT" gives a local socket URI on 6632, in kind 1's usual device form.
    printerVars.setValue("Backend", "SATPRNT");
    EXPECT_EQ(text(1),
              "/usr/sbin/lpadmin -p \"ShipLabels\" -E -v \"socket://localhost:6632\"  -L \"Desk\" "
              "-P /p/ShipLabels.PPD -D \"Ship Labels\" -o printer-is-shared=false");
    // Empty address, kind 1: empty queue, URI and description; Location not defaulted.
    printerVars.setValue("Backend", "vusb://x");
    // An empty address empties queue, URI and description; the blank Location is kept as typed,
    // unlike the next test, where a blank one is replaced.
    printerVars.setValue("Address", "");
    printerVars.setValue("Location", " ");
    EXPECT_EQ(text(1),
              "/usr/sbin/lpadmin -p \"\" -E -v \"\"  -L \"\" -P /p/ShipLabels.PPD -D \"\" "
              "-o printer-is-shared=false");
    EXPECT_EQ(printerVars.Text("Location").value_or("?"), " ");
}

TEST_F(InstallTest, NameRulesLocationAndUriOptions) {
    // The queue name keeps only the letters and digits of the trimmed name, so "  Shipping Labels
    // #2 (Desk) " becomes "ShippingLabels2Desk", while the description keeps the trimmed text.
    printerVars.setValue("Name", "  Shipping Labels #2 (Desk) ");
    printerVars.setValue("Location", "  ");
    auto c = ov::buildInstallCommand(1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->queueName, "ShippingLabels2Desk");
    EXPECT_TRUE(c->text.contains("  -L \"Location\"")) << c->text.toStdString();
    EXPECT_TRUE(c->text.contains("-D \"Shipping Labels #2 (Desk)\""));
    // A blank location is replaced by "Location", both in the command and in the stored setting.
    EXPECT_EQ(printerVars.Text("Location").value_or("?"), "Location");

    // With this flag the queue name, the description and the stored Name all become
    // "UPSThermalPrinter".
    printerVars.setValue("UPS", true);
    c = ov::buildInstallCommand(1);
    EXPECT_EQ(c->queueName, "UPSThermalPrinter");
    EXPECT_TRUE(c->text.contains("-D \"UPSThermalPrinter\""));
    EXPECT_EQ(printerVars.Text("Name").value_or("?"), "UPSThermalPrinter");
    printerVars.setValue("UPS", false);

    // Each option is appended to the device URI, in this order: slowdown as Buf, bufsize as Chu
    // and checkOutOfPaper as DSp=1; an empty or removed value adds nothing.
    printerVars.setValue("slowdown", "2");
    printerVars.setValue("bufsize", "512");
    printerVars.setValue("checkOutOfPaper", true);
    EXPECT_EQ(ov::buildInstallCommand(1)->deviceUri,
              "vusb://ZD420?serial=42&Opt=BXVG&Buf=2&Chu=512&DSp=1");
    printerVars.setValue("slowdown", "");
    printerVars.Remove("bufsize");
    printerVars.setValue("checkOutOfPaper", false);
    EXPECT_EQ(ov::buildInstallCommand(1)->deviceUri, "vusb://ZD420?serial=42&Opt=BXVG");
    // An osver below 1100 gives vusbo; prinGroup "BMP" gives vusbu whatever the osver.
    App::osver = 1014;
    EXPECT_EQ(ov::buildInstallCommand(1)->deviceUri, "vusbo://ZD420?serial=42&Opt=BXVG");
    printerVars.setValue("prinGroup", "BMP");
    EXPECT_EQ(ov::buildInstallCommand(1)->deviceUri, "vusbu://ZD420?serial=42&Opt=BXVG");
    App::osver = 1100;
    EXPECT_EQ(ov::buildInstallCommand(1)->deviceUri, "vusbu://ZD420?serial=42&Opt=BXVG");
    // A usb backend passes through unchanged, without the Opt suffix.
    printerVars.setValue("Backend", "usb://Rudev/ZD420?serial=42");
    EXPECT_EQ(ov::buildInstallCommand(1)->deviceUri, "usb://Rudev/ZD420?serial=42");
}

TEST_F(InstallTest, HostileValuesStayArguments) {
    // Shell characters stay inside single argv elements: the queue name keeps letters, digits and
    // '$', and the description keeps the raw text.
    printerVars.setValue("Name", "a$(touch x)b\"; rm -rf / #");
    printerVars.setValue("Location", "x' -E '");
    printerVars.setValue("Backend", "vusb://a\nb");
    const auto c = ov::buildInstallCommand(1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->argv.first(), "/usr/sbin/lpadmin");
    EXPECT_EQ(c->argv.at(2), "a$touchxbrmrf");
    EXPECT_EQ(c->argv.at(3), "-E");
    // The location's quotes and "-E" stay in one element, so lpadmin gets no second -E option.
    EXPECT_EQ(c->argv.at(7), "x' -E '");
    EXPECT_EQ(c->argv.at(11), "a$(touch x)b\"; rm -rf / #");
    // Fourteen elements: the kind-1 form, ending with -o and its value.
    EXPECT_EQ(c->argv.size(), 14);
}

TEST_F(InstallTest, LineEndsNeverReachDescriptionOrLocation) {
    // CUPS writes both as one configuration line each: a line end would add lines.
    printerVars.setValue("Name", "Ship\nLabels\x7f");
    printerVars.setValue("Location", "Desk\r\nShared Yes\tx");
    printerVars.setValue("Address", "10.0.0.9");
    printerVars.setValue("QueueName", "q");
    struct Case {
        int kind;
        QString backend;
        // descAt and locAt are the argv positions of the -D and -L values in each form: the device
        // form, the address form and the local-port form.
        int descAt, locAt;
    };
    for (const Case& c : {Case{1, "vusb://x", 11, 7}, Case{2, "", 5, 7}, Case{1, "port", 5, 7}}) {
        printerVars.setValue("Backend", c.backend);
        const auto cmd = ov::buildInstallCommand(c.kind);
        ASSERT_TRUE(cmd) << c.kind;
        EXPECT_EQ(cmd->queueName, "ShipLabels");
        // "Ship\nLabels\x7f" becomes "Ship Labels": the line end becomes a space and DEL is
        // dropped; in "Desk\r\nShared Yes\tx" the \r and the \n each become a space and the tab
        // stays.
        EXPECT_EQ(cmd->argv.at(c.descAt), "Ship Labels") << cmd->text.toStdString();
        EXPECT_EQ(cmd->argv.at(c.locAt), "Desk  Shared Yes\tx") << cmd->text.toStdString();
        EXPECT_FALSE(cmd->text.contains(QLatin1Char('\n')) ||
                     cmd->text.contains(QLatin1Char('\r')));
    }
    // Only the argument is cleaned; the stored Location keeps its line ends.
    EXPECT_EQ(printerVars.Text("Location").value_or("?"), "Desk\r\nShared Yes\tx");
}

TEST_F(InstallTest, EmptyNameOrMissingSettingRunsNothing) {
    // A blank name gives one message and runs no command; a missing Location also runs nothing and
    // adds no second message.
    printerVars.setValue("Name", "   ");
    UtilityMod::Installprinter(1, true);
    EXPECT_EQ(ui.ui.messages, QStringList({"You need to enter a printer name"}));
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    printerVars.setValue("Name", "Ship");
    printerVars.Remove("Location");
    UtilityMod::Installprinter(1, true);
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_EQ(ui.ui.messages.size(), 1);
}

TEST(LpadminAnswer, DeprecationNoticesDroppedAndCodesMatched) {
    ov::CommandResult r;
    r.started = true;
    r.exitCode = 0;
    r.err =
        "lpadmin: Printer drivers are deprecated and will stop working in a future version of "
        "CUPS.\n";
    // lpadminAnswer drops CUPS's deprecation lines, drops the trailing line end and joins the
    // remaining stderr lines with carriage returns.
    EXPECT_EQ(ov::lpadminAnswer(r), "");
    r.err =
        "lpadmin: Raw queues are deprecated and will stop working in a future version of "
        "CUPS.\nodd\nline\n";
    EXPECT_EQ(ov::lpadminAnswer(r), "odd\rline");

    struct Case {
        QString answer;
        int code;
    };
    // Matching ignores letter case (27 for upper-case text); unknown or empty text gives -1, and
    // code 0, the connection failure, is the one the failure test shows as an unreachable
    // scheduler.
    const QList<Case> cases = {
        {"lpadmin: Unable to connect to server: Connection refused", 0},
        {"lpadmin: Unable to add a printer to the class:\r         You must specify a printer name "
         "first.",
         1},
        {"LPADMIN: UNKNOWN OPTION \"z\".", 27},
        {"lpadmin: Printer name can only contain printable characters.", 5},
        {"lpadmin: Class name can only contain printable characters.", 3},
        {"lpadmin: Expected PPD after \"-P\" text option.", 7},
        {"lpadmin: Unable to set the printer options:\rYou must specify a printer name first.", 29},
        {"lpadmin: Printer x is not a member of class y", 32},
        {"lpadmin: Bad device-uri scheme \"nosuch\".", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ov::lpadminErrorCode(c.answer), c.code) << c.answer.toStdString();
    // A line feed in the first line of code 1 becomes a carriage return before matching.
    r.err =
        "lpadmin: Unable to add a printer to the class:\n         You must specify a printer name "
        "first.\n";
    EXPECT_EQ(ov::lpadminErrorCode(ov::lpadminAnswer(r)), 1);
    // The failure message has a fixed opening and ends with the code it was given.
    EXPECT_TRUE(ov::installFailureMessage(5).startsWith(
        "An error occured while installing your printer.\r\r"));
    EXPECT_TRUE(ov::installFailureMessage(5).endsWith("error code: 5"));
}

// Every row of lpadmin's message table, each written out here from CUPS's own
// texts: the row's text gives its code, in any letter case and, for two-text rows,
// in either order; the text less its first or its last character does not, so a
// row that lost or gained a character at either end is caught as well as a typo.
TEST(LpadminAnswer, EveryRowOfTheMessageTable) {
    const QString q = DQ, cr = QStringLiteral("\r");
    // This is the nine-space indented second line that CUPS prints under several "Unable to"
    // messages.
    const QString nine = QStringLiteral("         You must specify a printer name first.");
    // Builds a text like: lpadmin: Expected class name after "-c" option.
    auto opt = [&](const char* head, const char* letter) {
        return QString::fromLatin1(head) + q + QLatin1String(letter) + q +
               QStringLiteral(" option.");
    };
    struct Row {
        int code;
        QString first, second;  // second: the other text of a two-text row
    };
    // Codes 14 and 22 have no row; the count check below pins the table at 31 rows.
    const QList<Row> rows = {
        {0, "lpadmin: Unable to connect to server:", {}},
        {1, "lpadmin: Unable to add a printer to the class:" + cr + nine, {}},
        {2, opt("lpadmin: Expected class name after ", "-c"), {}},
        {3, "lpadmin: Class name can only contain printable characters.", {}},
        {4, opt("lpadmin: Expected printer name after ", "-d"), {}},
        {5, "lpadmin: Printer name can only contain printable characters.", {}},
        {6, opt("lpadmin: Expected hostname after ", "-h"), {}},
        {7, "lpadmin: Expected PPD after ", " option."},
        {8, "Sorry, no encryption support.", {}},
        {9, opt("lpadmin: Expected model after ", "-m"), {}},
        {10, opt("lpadmin: Expected name=value after ", "-o"), {}},
        {11, opt("lpadmin: Expected printer after ", "-p"), {}},
        {12, "lpadmin: Unable to remove a printer from the class:" + cr + nine, {}},
        {13, opt("lpadmin: Expected class after ", "-r"), {}},
        {15, "lpadmin: Unable to delete option:" + cr + nine, {}},
        {16, opt("lpadmin: Expected name after ", "-R"), {}},
        {17, opt("Error - expected username after ", "-U"), {}},
        {18, opt("lpadmin: Expected allow/deny:userlist after ", "-u"), {}},
        {19, "lpadmin: Unknown allow/deny option ", {}},
        {20, opt("lpadmin: Expected device URI after ", "-v"), {}},
        {21, opt("lpadmin: Expected printer or class after ", "-x"), {}},
        {23, opt("lpadmin: Expected description after ", "-D"), {}},
        {24, opt("lpadmin: Expected file type(s) after ", "-I"), {}},
        {25, "lpadmin: Warning - content type list ignored.", {}},
        {26, opt("lpadmin: Expected location after ", "-L"), {}},
        {27, "lpadmin: Unknown option ", {}},
        {28, "lpadmin: Unknown argument ", {}},
        {29,
         "lpadmin: Unable to set the printer options:" + cr +
             "You must specify a printer name first.",
         {}},
        {30, "lpadmin: Printer ", " is already a member of class"},
        {31, "lpadmin: No member names were seen.", {}},
        {32, "lpadmin: Printer ", "is not a member of class"},
    };
    ASSERT_EQ(rows.size(), 31);
    for (const Row& r : rows) {
        const QString text = r.first + r.second;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ov::lpadminErrorCode(text), r.code);
        EXPECT_EQ(ov::lpadminErrorCode(text.toUpper()), r.code);
        // Lines around the row's text must not stop the match, so a row is found anywhere in an
        // answer of several lines.
        EXPECT_EQ(ov::lpadminErrorCode("lpadmin: before\r" + text + "\rafter"), r.code);
        if (!r.second.isEmpty()) {
            // A two-text row matches in either order with other text between its parts, but
            // neither part alone gives its code.
            EXPECT_EQ(ov::lpadminErrorCode(r.second + " and " + r.first), r.code);
            EXPECT_NE(ov::lpadminErrorCode(r.first), r.code);
            EXPECT_NE(ov::lpadminErrorCode(r.second), r.code);
        }
        // Losing the first or last character must lose the code.
        EXPECT_NE(ov::lpadminErrorCode(text.mid(1)), r.code);
        EXPECT_NE(ov::lpadminErrorCode(text.chopped(1)), r.code);
    }
}

// An accepted kind-1 install: the lookup fails, lpadmin exits 0, and then the queue list is
// refreshed once, the calibration notice is shown and one test label goes to lpr.
TEST_F(InstallTest, AcceptedInstallCalibratesAndPrints) {
    QWidget main;
    UtilityMod::MainWindow = &main;
    printerVars.setValue("defEdge", "0");
    printerVars.setValue("Language", "Z");
    ov::setTestSizeChooser({});
    // One label size is added for the test print and cleared after the install, so the list does
    // not carry over into other tests.
    UtilityMod::sizes << UtilityMod::makeLabelSize("4x6", 4, 6, 0, false);
    // The scheduler knows no queue of the name yet.
    fake.runner.handler = [](const QStringList& argv) {
        ov::CommandResult r;
        r.started = true;
        // Any lpstat exits 1 (no such queue); every other command exits 0.
        r.exitCode = argv.first().endsWith("lpstat") ? 1 : 0;
        return r;
    };
    UtilityMod::Installprinter(1, true);
    UtilityMod::sizes.clear();
    // The look for the queue, then one administrator command: its "-E" accepts
    // and enables the new queue.
    const QStringList calls = fake.runner.renderedCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], "/usr/bin/lpstat -p ShipLabels");
    EXPECT_TRUE(calls[1].startsWith("/usr/sbin/lpadmin -p ShipLabels -E -v"));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(
        ui.ui.messages.contains(ov::calibrationNotice()));  // calibration offered (ZPL notice)
    // The test print ran: step 2 before it, its own step 0 at its end.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].first(), "/usr/bin/lpr");
    EXPECT_EQ(steps, QList<int>({2, 2, 0}));
}

TEST_F(InstallTest, AQueueThatExistsKeepsItsStateAndJobs) {
    // A reinstall (a Save on the maintenance page, an import or the wizard over an
    // installed queue) changes the queue in place: no "-E", so a paused or
    // rejecting queue stays so and its waiting jobs are not sent. The "-E" taken
    // out is the command's own, not a value that reads the same.
    struct Case {
        bool exists;
        int kind;
        bool hasE;
    };
    // A Location of "-E" checks that only the command's own -E, at index 3, is taken out.
    printerVars.setValue("Location", "-E");
    for (const Case c : {Case{true, 1, false}, Case{false, 1, true}, Case{true, 4, false},
                         Case{false, 4, true}, Case{true, 5, false}}) {
        SCOPED_TRACE(testing::Message() << c.exists << " " << c.kind);
        printerVars.setValue("Backend", c.kind == 5 ? "ddri://h/q" : "vusb://ZD420?serial=42");
        printerVars.setValue("Address", c.kind == 4 ? "10.0.0.9" : "ZD420");
        fake.runner.calls.clear();
        // exists is captured by value, so each case's handler keeps its own answer.
        fake.runner.handler = [exists = c.exists](const QStringList& argv) {
            ov::CommandResult r;
            r.started = true;
            r.exitCode = argv.first().endsWith("lpstat") && !exists ? 1 : 0;
            return r;
        };
        UtilityMod::Installprinter(c.kind, false);
        ASSERT_EQ(fake.runner.calls.size(), 2);
        EXPECT_EQ(fake.runner.calls[0], QStringList({"/usr/bin/lpstat", "-p", "ShipLabels"}));
        const QStringList lpadmin = fake.runner.calls[1];
        // The command built again after the install is the full form; in each form here index 3
        // holds the -E.
        const auto built = ov::buildInstallCommand(c.kind);
        ASSERT_TRUE(built);
        QStringList expected = built->argv;
        if (!c.hasE) expected.removeAt(3);
        EXPECT_EQ(lpadmin, expected);
        EXPECT_EQ(lpadmin.count("-E"), c.hasE ? 2 : 1);  // the location "-E" stays
    }
}

TEST_F(InstallTest, KnownFailureStopsEverything) {
    // The lookup also exits 0 here, so the queue counts as existing; lpadmin's known code 5 then
    // stops the install with no "lpstat -r", no refresh and no status step.
    fake.runner.handler = [](const QStringList& argv) {
        ov::CommandResult r;
        r.started = true;
        r.exitCode = argv.first().endsWith("lpadmin") ? 1 : 0;
        r.err = "lpadmin: Printer name can only contain printable characters.\n";
        return r;
    };
    QWidget main;
    UtilityMod::MainWindow = &main;
    UtilityMod::Installprinter(1, true);
    EXPECT_EQ(fake.runner.calls.size(), 2);  // the look for the queue, lpadmin
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].endsWith("error code: 5"));
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(InstallTest, RefusedWithUnknownAnswerStops) {
    // Every command exits 1, so the lookup finds no queue, lpadmin fails, and "lpstat -r" returns
    // empty stdout; the message is "Code: 99" followed by lpadmin's answer.
    fake.runner.handler = [](const QStringList&) {
        ov::CommandResult r;
        r.started = true;
        r.exitCode = 1;
        r.err = "lpadmin: Bad device-uri scheme \"nosuch\".\n";
        return r;
    };
    UtilityMod::Installprinter(1, true);
    // The look for the queue, lpadmin, then the look at the scheduler (whose empty
    // answer is no "not running").
    ASSERT_EQ(fake.runner.calls.size(), 3);
    EXPECT_EQ(fake.runner.calls[2], QStringList({"/usr/bin/lpstat", "-r"}));
    EXPECT_EQ(
        ui.ui.messages,
        QStringList({"An error occurred Code: 99 \r\rlpadmin: Bad device-uri scheme \"nosuch\"."}));
    EXPECT_EQ(refreshes, 0);
}

TEST_F(InstallTest, BonjourAndReinstallsEndWithStepOne) {
    QWidget main;
    UtilityMod::MainWindow = &main;
    printerVars.setValue("defEdge", "0");
    printerVars.setValue("Backend", "ddri://h/q");
    // Kind 5 shows a notice that no test label can be printed, in place of a test print, and ends
    // with step 1.
    UtilityMod::Installprinter(5, true);
    EXPECT_EQ(
        ui.ui.messages,
        QStringList(
            {"We cannot print a test label please try printing from where you want to print"}));
    EXPECT_EQ(steps, QList<int>({1}));
    steps.clear();
    ui.ui.messages.clear();
    printerVars.setValue("Backend", "vusb://x");
    UtilityMod::Installprinter(1, false);  // maintenance reinstall: no calibration, no test print
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    EXPECT_EQ(steps, QList<int>({1}));
    steps.clear();
    // With Alt held and language E, no calibration question is asked.
    ui.ui.held = Qt::AltModifier;  // Option held: neither calibration nor test print
    printerVars.setValue("Language", "E");
    UtilityMod::Installprinter(1, true);
    EXPECT_TRUE(ui.ui.questions.isEmpty());
    EXPECT_EQ(steps, QList<int>({1}));
}

TEST_F(InstallTest, CalibrationConditions) {
    printerVars.setValue("Language", "E");
    struct Case {
        const char* key;
        UtilityMod::SettingValue value;
        bool asked;
    };
    // Only defEdge "0" asks; defEdge "1", cupsModel 764 and isShared true do not, and cupsModel
    // 765 does.
    const QList<Case> cases = {
        {"defEdge", "0", true},     {"defEdge", "1", false},   {"cupsModel", "764", false},
        {"cupsModel", "765", true}, {"isShared", true, false},
    };
    for (const Case& c : cases) {
        // The settings are reset for each case, so only the key under test differs from the asking
        // baseline.
        UtilityMod::SetPrintSetDefaults();
        printerVars.setValue("PPDLoc", "/p/x.PPD");
        printerVars.setValue("Name", "Ship");
        printerVars.setValue("Address", "a");
        printerVars.setValue("Backend", "vusb://x");
        printerVars.setValue("Language", "E");
        printerVars.setValue("defEdge", "0");
        printerVars.setValue(c.key, c.value);
        ui.ui.questions.clear();
        UtilityMod::Installprinter(1, true);
        EXPECT_EQ(ui.ui.questions.size(), c.asked ? 1 : 0)
            << c.key << " " << c.value.toText().toStdString();
    }
}

TEST_F(InstallTest, CalibrationQuestionNamesItsButtons) {
    // The question says "Click OK ... Click Cancel": its buttons say so too.
    for (const char* language : {"E", "FIN"}) {
        ui.ui.questions.clear();
        ui.ui.questionCaptions.clear();
        UtilityMod::incalibrate("ShipLabels", QString::fromLatin1(language));
        EXPECT_EQ(ui.ui.questions, QStringList({ov::calibrationQuestion()}));
        EXPECT_EQ(ui.ui.questionCaptions, QStringList({"OK|Cancel"})) << language;
    }
}

TEST_F(InstallTest, StandInShowsEachStepsOwnText) {
    // With the status handler cleared, installStatus shows its own text in the progress UI: step 2
    // is the printing wait, 0 the question after the print, 1 completion.
    ov::setInstallStatusHandler({});
    QWidget main;
    UtilityMod::MainWindow = &main;
    const QList<QPair<int, QString>> expected = {
        {2, "Printing A Test Label\r\rPlease Wait"},
        {0, "Did the test label print?"},
        {1, "Installation Complete"},
    };
    for (const auto& [step, text] : expected) {
        ov::installStatus(step);
        ASSERT_FALSE(ui.ui.progressTexts.isEmpty());
        EXPECT_EQ(ui.ui.progressTexts.last(), text) << step;
    }
}

TEST(InstallKinds, ConnectionNames) {
    // Several connection names share kinds: the print server name gives 2 like LPR, the satellite
    // printer gives 1 like USB, and no name here gives 6.
    EXPECT_EQ(UtilityMod::installKindFor("usb"), 1);
    EXPECT_EQ(UtilityMod::installKindFor("TCP-IP LPR/LPD"), 2);
    EXPECT_EQ(UtilityMod::installKindFor("Rudev Print Server"), 2);
    EXPECT_EQ(UtilityMod::installKindFor("TCP-IP IPP"), 3);
    EXPECT_EQ(UtilityMod::installKindFor("TCP-IP RAW (Jet Direct)"), 4);
    EXPECT_EQ(UtilityMod::installKindFor("Bonjour"), 5);
    EXPECT_EQ(UtilityMod::installKindFor("SMB"), 7);
    EXPECT_EQ(UtilityMod::installKindFor("Rudev ZSB Series"), 8);
    EXPECT_EQ(UtilityMod::installKindFor("Satelite Printer"), 1);
}

}  // namespace
