// The maintenance page's plain rules: calibrate and reset bytes per printer
// language, the buttons a language allows, the reading of lpq and lpstat, and
// the expert values.
#include <gtest/gtest.h>
#include <QElapsedTimer>

#include "maintenance/ExpertOptions.h"
#include "maintenance/PrinterCommands.h"
#include "maintenance/QueueRoads.h"
#include "maintenance/QueueStatus.h"
#include "ppd/PrinterVars.h"
#include "support/SilentCups.h"

using namespace ov;

// Each language code maps to a fixed pair of calibrate and reset byte strings. The "Z"/"z" and
// "TSPL"/"tspl" rows show that the lookup ignores case. "LP" and the empty code fall back to a
// bare CR LF for both strings.
TEST(PrinterCommands, CalibrateAndResetBytesPerLanguage) {
    struct Case {
        const char* language;
        QByteArray calibrate, reset;
    };
    const QList<Case> cases = {
        {"E", "xa\r\n", "^default\r\n"},
        {"Z", "~JC\r\n\r\n", "~JR\r\n"},
        {"z", "~JC\r\n\r\n", "~JR\r\n"},
        {"D", QByteArray("\x02K}Q\r\n", 6), QByteArray("\x01#\r\n", 4)},
        {"TSPL", "AUTODETECT\r\n", "INITIALPRINTER\r\n"},
        {"tspl", "AUTODETECT\r\n", "INITIALPRINTER\r\n"},
        {"FIN", "TESTFEED\r\n\r\n", "REBOOT\r\n"},
        {"EZ", "\r\n", "~Z\r\n"},
        {"CAB", "\r\n", "r\r\n"},
        {"DPC", "\r\n", "RESET\r\n"},
        {"TPCL", "\r\n", "\x1bWR\r\n"},
        {"IPL", "\r\n", "D\r\n"},
        {"LP", "\r\n", "\r\n"},
        {"", "\r\n", "\r\n"},
    };
    for (const Case& c : cases) {
        // Passing false asks for the plain calibrate form. Streaming the language into the failure
        // message lets a failing row name its own case.
        EXPECT_EQ(calibrateCommandBytes(c.language, false), c.calibrate) << c.language;
        EXPECT_EQ(resetCommandBytes(c.language), c.reset) << c.language;
    }
    // The expected bytes are split into two literals because a hex escape keeps reading hex
    // digits. Written as one literal, "\x10CT" would swallow the C into the escape. With true,
    // only "Z" gains this prefix before its plain bytes.
    EXPECT_EQ(calibrateCommandBytes("Z", true), QByteArray("\x10"
                                                           "CT~~CD,~CC^~CT~\r\n~JC\r\n\r\n"));
    // Only ZPL has a longer form.
    EXPECT_EQ(calibrateCommandBytes("E", true), QByteArray("xa\r\n"));
}

// languageButtons matches codes more strictly than the byte table does. "ZPL" offers no buttons at
// all. "EZ" through "IPL" and "fin" offer reset but not calibrate, even though
// calibrateCommandBytes still returns CR LF for them.
TEST(PrinterCommands, LanguageDecidesResetAndCalibrate) {
    struct Case {
        const char* language;
        bool reset, calibrate;
    };
    const QList<Case> cases = {
        {"E", true, true},     {"Z", true, true},     {"z", true, true},    {"D", true, true},
        {"TSPL", true, true},  {"EZ", true, false},   {"CAB", true, false}, {"DPC", true, false},
        {"TPCL", true, false}, {"IPL", true, false},  {"fin", true, false}, {"LP", false, false},
        {"", false, false},    {"ZPL", false, false},
    };
    for (const Case& c : cases) {
        const LanguageButtons b = languageButtons(c.language);
        EXPECT_EQ(b.reset, c.reset) << c.language;
        EXPECT_EQ(b.calibrate, c.calibrate) << c.language;
    }
}

namespace {

// What CUPS 2.4's lpq prints (its own column widths), with a title that holds
// blanks and one longer than the 31 characters the file column takes.
const char* kLpqDisabled =
    "ovq is not ready\n"
    "Rank    Owner   Job     File(s)                         Total Size\n"
    "1st     root    12      Shipping Label for Order 4471   1024 bytes\n"
    "2nd     root    13      A very long job title that is c 2048 bytes\n"
    "3rd     someone 1234567 x                               123456789012 bytes\n";

}  // namespace

// parseLpqListing cuts each row at the offsets where the header words begin, not at blanks, so a
// title with spaces stays in one cell. The File(s) column spans 32 characters up to "Total Size",
// so the 31-character title in row 1 fits exactly.
TEST(QueueStatus, LpqColumnsAreCutAtTheHeadersPlaces) {
    const QueueListing l = parseLpqListing(kLpqDisabled, "ovq");
    EXPECT_EQ(l.statusLine, "ovq is not ready");
    EXPECT_TRUE(l.notReady);
    EXPECT_EQ(l.headings, QStringList({"Rank", "Owner", "Job", "File(s)", "Total Size"}));
    ASSERT_EQ(l.rows.size(), 4);  // the final line end leaves an empty row
    EXPECT_EQ(l.rows[0],
              QStringList({"1st", "root", "12", "Shipping Label for Order 4471", "1024 bytes"}));
    EXPECT_EQ(l.rows[1][3], "A very long job title that is c");
    // Beyond the header's length + 1 nothing belongs to a column.
    EXPECT_EQ(l.rows[2][4], "12345678901");
    // The empty trailing row still gets five cells, so every row has as many entries as there are
    // headings.
    EXPECT_EQ(l.rows[3], QStringList({"", "", "", "", ""}));
}

TEST(QueueStatus, ListingEdgeCases) {
    // No jobs: fixed headings, no rows; CR and CR LF read like LF.
    for (const char* text : {"ovq is ready\nno entries\n", "ovq is ready\r\nno entries\r\n",
                             "ovq is ready\rno entries\r"}) {
        const QueueListing l = parseLpqListing(text, "ovq");
        EXPECT_FALSE(l.notReady);
        // These fixed headings differ from what lpq prints with jobs present: "File" instead of
        // "File(s)", and "Total" instead of "Total Size".
        EXPECT_EQ(l.headings, QStringList({"Rank", "Owner", "Job", "File", "Total"}));
        EXPECT_TRUE(l.rows.isEmpty());
    }
    // "not" inside the queue's name or elsewhere is no pause.
    EXPECT_FALSE(parseLpqListing("Notebook is ready\nno entries\n", "Notebook").notReady);
    EXPECT_FALSE(parseLpqListing("notnot is ready and printing\nno entries\n", "notnot").notReady);
    EXPECT_TRUE(parseLpqListing("Notebook is not ready\nno entries\n", "Notebook").notReady);
    // A header without its words: those headings and cells stay empty, no crash.
    const QueueListing odd = parseLpqListing("q\nRank  Job\n1st   7", "q");
    // "Rank" is present but the header is still dropped as a whole, so even the Rank heading and
    // cell come back empty.
    EXPECT_EQ(odd.headings, QStringList({"", "", "", "", ""}));
    ASSERT_EQ(odd.rows.size(), 1);
    EXPECT_EQ(odd.rows[0], QStringList({"", "", "", "", ""}));
    const QueueListing noTotal =
        parseLpqListing("q\nRank Owner Job File\n1st  me    7   a.txt", "q");
    // Rank, Owner and Job are found, but "File(s)" and "Total Size" are not. The first three
    // columns are kept, giving "1st", "me" and "7", and the last two stay empty in the headings
    // and the cells alike.
    EXPECT_EQ(noTotal.headings, QStringList({"Rank", "Owner", "Job", "", ""}));
    EXPECT_EQ(noTotal.rows, QList<QStringList>({{"1st", "me", "7", "", ""}}));
    // Nothing at all, a single line.
    EXPECT_TRUE(parseLpqListing("", "q").rows.isEmpty());
    // Without a header line there are no rows, whether the text is empty or a single status line.
    EXPECT_TRUE(parseLpqListing("q is ready", "q").rows.isEmpty());
}

TEST(QueueStatus, LpstatWordsDecideTheStatus) {
    struct Case {
        const char* queue;
        const char* output;
        const char* text;
        bool offline, disabled;
    };
    const QList<Case> cases = {
        {"q", "printer q is idle.  enabled since Mon 01 Jan 2024\n",
         "The printer is ready to print", false, false},
        {"q", "printer q disabled since Mon 01 Jan 2024 -\n\treason unknown\n",
         "The printer is paused", false, true},
        {"q", "printer q disabled since x -\n\tPrinter is offline\n",
         "The printer is not connected", true, false},
        {"q", "printer q disabled since x -\n\tidle\n", "The printer is paused", false, true},
        {"q", "printer q now printing q-12.  enabled since x\n", "The printer is printing", false,
         false},
        // The queue's own name is not read for the words.
        {"IdleLabels", "printer IdleLabels now printing IdleLabels-3.  enabled since x\n",
         "The printer is printing", false, false},
        {"OfflineShop", "printer OfflineShop is idle.  enabled since x\n",
         "The printer is ready to print", false, false},
        {"Disabled2", "printer Disabled2 is idle.  enabled since x\n",
         "The printer is ready to print", false, false},
        {"idle", "printer idle now printing idle-7.  enabled since x\n", "The printer is printing",
         false, false},
        {"d", "printer d disabled since x -\n", "The printer is paused", false, true},
    };
    for (const Case& c : cases) {
        // A disabled queue whose reason reads "Printer is offline" reports offline true and
        // disabled false, and is shown as not connected. Any other reason, including "idle",
        // counts as paused. Words inside the queue's own name, such as in "IdleLabels" or
        // "OfflineShop", are ignored.
        const PrinterState s = parseLpstatState(c.output, c.queue);
        EXPECT_EQ(s.text, c.text) << c.output;
        EXPECT_EQ(s.offline, c.offline) << c.output;
        EXPECT_EQ(s.disabled, c.disabled) << c.output;
    }
    EXPECT_TRUE(parseLpstatState("", "q").text.isEmpty());
}

TEST(QueueStatus, StatusCombinesBothTools) {
    QueueStatus st = queueStatusFrom("ovq", kLpqDisabled, "printer ovq disabled since x -\n");
    EXPECT_TRUE(st.read);
    EXPECT_EQ(st.statusText, "The printer is paused");
    // gpaused is 1 if either lpq says "is not ready" or lpstat says disabled. lpstat's text, when
    // it is non-empty, replaces lpq's status line.
    EXPECT_EQ(st.gpaused, 1);
    // lpstat said nothing: the listing's first line and its own state stay.
    st = queueStatusFrom("ovq", kLpqDisabled, "");
    EXPECT_EQ(st.statusText, "ovq is not ready");
    EXPECT_EQ(st.gpaused, 1);
    // "is not ready" stays paused when lpstat only says idle.
    st = queueStatusFrom("ovq", kLpqDisabled, "printer ovq is idle.\n");
    EXPECT_EQ(st.statusText, "The printer is ready to print");
    EXPECT_EQ(st.gpaused, 1);
    st = queueStatusFrom("Notebook", "Notebook is ready\nno entries\n",
                         "printer Notebook is idle.  enabled since x\n");
    EXPECT_EQ(st.gpaused, 0);
    // lpq says ready, lpstat says disabled: paused.
    st = queueStatusFrom("Notebook", "Notebook is ready\nno entries\n",
                         "printer Notebook disabled since x -\n\treason unknown\n");
    EXPECT_EQ(st.gpaused, 1);
    st = queueStatusFrom("q", "", "printer q is idle.");
    // Empty lpq output leaves read false even though lpstat answered.
    EXPECT_FALSE(st.read);
}

TEST(QueueStatus, JobNumbersAreDigitsOnly) {
    // Ten ASCII digits pass, including leading zeros. Eleven digits, any sign, blank, shell
    // character or non-ASCII character fail. fromUtf8 turns the last literal's bytes into a single
    // character.
    for (const char* good : {"1", "12", "0000000001", "4294967295"}) EXPECT_TRUE(isJobNumber(good));
    for (const char* bad : {"", "1 2", "-1", "12;rm", "$(x)", "12345678901", "1a", "٣"})
        EXPECT_FALSE(isJobNumber(QString::fromUtf8(bad))) << bad;
}

TEST(QueueStatus, UnusableQueueNamesRunNothing) {
    for (const char* q : {"", "-a", "two words", "a/b", "q#1"}) {
        const QueueStatus st = readQueueStatus(q);
        // Names that are empty, start with '-', or contain a blank, '/' or '#' give read false
        // together with an error text.
        EXPECT_FALSE(st.read) << q;
        EXPECT_FALSE(st.error.isEmpty()) << q;
    }
}

// A scheduler that takes the connection and never answers (stopped, or hung):
// the person is told that CUPS did not answer, not that the queue is empty, and
// lpstat is not made to wait as long again.
TEST(QueueStatus, ASchedulerThatDoesNotAnswerIsSaidSo) {
    ov::test::SilentCups cups;
    ASSERT_TRUE(cups.listening());
    // queueToolTimeoutMs is a global setting. The elapsed time is taken first, and then the old
    // limit is restored before any expectation, so later tests keep the normal wait.
    const int oldLimit = queueToolTimeoutMs;
    queueToolTimeoutMs = 2000;
    QElapsedTimer t;
    t.start();
    const QueueStatus st = readQueueStatus("Shipping");
    const qint64 took = t.elapsed();
    queueToolTimeoutMs = oldLimit;
    EXPECT_FALSE(st.read);
    EXPECT_TRUE(st.noAnswer);
    // The limit of 2000 ms appears in the message as "2 seconds". The upper bound is 2 × 2000 +
    // 10000 = 14000 ms.
    EXPECT_EQ(st.error, "The printing system (CUPS) did not answer within 2 seconds.");
    EXPECT_LT(took, 2 * 2000 + 10000);  // one wait, not two
}

TEST(ExpertOptions, ValuesAreWholeNumbersOfZeroOrMore) {
    // Only ASCII digits are allowed, up to nine of them. "999999999" passes and "1000000000"
    // fails. Blanks, signs, dots, quotes and '&' are refused. A true second argument also admits
    // the empty text.
    for (const char* good : {"0", "25", "00", "4096", "999999999"})
        EXPECT_TRUE(isExpertNumber(good, false)) << good;
    for (const char* bad : {"", " 0", "0 ", "-1", "1.5", "25\"", "1&Opt=X", "1000000000", "x"})
        EXPECT_FALSE(isExpertNumber(bad, false)) << bad;
    EXPECT_TRUE(isExpertNumber("", true));
}

// storeDelayAndChunk writes "slowdown" and "bufsize". Exactly "0" or the empty text removes the
// key instead of storing it.
TEST(ExpertOptions, DelayAndChunkAreStoredOrCleared) {
    UtilityMod::PrinterVarsDict vars;
    QString error;
    ASSERT_TRUE(storeDelayAndChunk(vars, "25", "4096", &error));
    EXPECT_EQ(vars.textOr("slowdown"), "25");
    EXPECT_EQ(vars.textOr("bufsize"), "4096");
    // Only "0" and the empty text clear; "00" is stored as typed.
    ASSERT_TRUE(storeDelayAndChunk(vars, "0", "", &error));
    EXPECT_FALSE(vars.HasKey("slowdown"));
    EXPECT_FALSE(vars.HasKey("bufsize"));
    // Removing keys that are already absent still returns true.
    ASSERT_TRUE(storeDelayAndChunk(vars, "0", "", &error));  // again: no error
    ASSERT_TRUE(storeDelayAndChunk(vars, "00", "7", &error));
    EXPECT_EQ(vars.textOr("slowdown"), "00");
    // A refused value stores neither.
    EXPECT_FALSE(storeDelayAndChunk(vars, "5", "1&Opt=X", &error));
    // The error names the field that failed. Here the chunk is refused, and the delay "5" is not
    // stored either.
    EXPECT_EQ(error, "Chunk Size must be a whole number of 0 or more (at most nine digits).");
    EXPECT_EQ(vars.textOr("slowdown"), "00");
    EXPECT_EQ(vars.textOr("bufsize"), "7");
    EXPECT_FALSE(storeDelayAndChunk(vars, "2 5", "1", &error));
    EXPECT_EQ(error, "Delay must be a whole number of 0 or more (at most nine digits).");
}

// Unlike delay and chunk, the pause keeps the empty text. The key "slowPage" exists with an empty
// value, which is why textOr with the default "x" returns "".
TEST(ExpertOptions, PauseIsStoredAsTyped) {
    UtilityMod::PrinterVarsDict vars;
    QString error;
    ASSERT_TRUE(storePause(vars, "", &error));
    EXPECT_TRUE(vars.HasKey("slowPage"));
    EXPECT_EQ(vars.textOr("slowPage", "x"), "");
    ASSERT_TRUE(storePause(vars, "300", &error));
    EXPECT_EQ(vars.textOr("slowPage"), "300");
    // A refused pause leaves the earlier value "300" in place.
    EXPECT_FALSE(storePause(vars, "3\"00", &error));
    EXPECT_EQ(vars.textOr("slowPage"), "300");
    EXPECT_EQ(error,
              "Pause Between Labels must be a whole number of 0 or more (at most nine digits).");
}

// testPrintQueue drops everything but letters and digits from Name, so "My Printer (2)" becomes
// "MyPrinter2". UPS yields "UPSThermalPrinter". SalesForce with "TCP-IP LPR/LPD" yields "RUDEV".
// SalesForce with USB or an empty connection keeps the stripped name.
TEST(TestPrintQueue, TheQueueTheInstallerMade) {
    struct Case {
        const char* name;
        const char* address;
        bool ups, salesForce;
        const char* connection;
        const char* backend;
        const char* queue;
    };
    const QList<Case> cases = {
        {"My Printer (2)", "ZX420", false, false, "USB", "vusb://x", "MyPrinter2"},
        {"Shop: A&B / Left", "10.0.0.9", false, false, "TCP-IP IPP", "", "ShopABLeft"},
        {"Desk 1", "", false, false, "USB", "vusb://x", "Desk1"},
        {"Desk 1", "", false, false, "", "port", "Desk1"},
        {"Any", "ZX420", true, false, "USB", "vusb://x", "UPSThermalPrinter"},
        {"Any", "10.0.0.9", false, true, "TCP-IP LPR/LPD", "", "RUDEV"},
        {"Any One", "10.0.0.9", false, true, "", "port", "AnyOne"},
        {"Any One", "ZX420", false, true, "USB", "vusb://x", "AnyOne"},
    };
    for (const Case& c : cases) {
        UtilityMod::PrinterVarsDict vars;
        vars.setValue("Name", c.name);
        vars.setValue("Address", c.address);
        vars.setValue("Location", " ");
        vars.setValue("UPS", c.ups ? "True" : "False");
        vars.setValue("SalesForce", c.salesForce);
        vars.setValue("Connection", c.connection);
        vars.setValue("Backend", c.backend);
        EXPECT_EQ(testPrintQueue(vars), c.queue) << c.name << " " << c.connection;
        // With an address the installer's own changes are made in memory.
        const bool address = QString(c.address).size() > 0;
        EXPECT_EQ(vars.textOr("Location"), address ? "Location" : " ") << c.name;
        if (c.ups) {
            // For UPS the Name entry in vars is rewritten to the queue name as well.
            EXPECT_EQ(vars.textOr("Name"), "UPSThermalPrinter");
        }
    }
}
