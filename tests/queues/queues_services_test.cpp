// Calibration bytes, test-label pictures and commands, deletion, and the small
// module services.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "ppd/PrinterVars.h"
#include "queues/Calibration.h"
#include "queues/DeletePrinter.h"
#include "queues/Installer.h"
#include "queues/ModuleServices.h"
#include "queues/TestLabel.h"
#include "support/TestEnv.h"

namespace {

// The cases fix the parse. A token counts only when a space closes it, so a last pair with no
// trailing space is dropped ("4a 4c 0a" gives two bytes). A leading space, upper-case digits and
// 00 bytes are accepted. Tokens that are not hex or have one digit, such as "zz" and "1", are
// skipped. A four-digit token like "0d0a" gives two bytes.
TEST(QueueServices, HexText) {
    EXPECT_EQ(UtilityMod::usbhexconverter("4a 4c 0a "), QByteArray("\x4a\x4c\x0a"));
    EXPECT_EQ(UtilityMod::usbhexconverter(" 53 56 00 00 1b 00 "),
              QByteArray("\x53\x56\x00\x00\x1b\x00", 6));
    EXPECT_EQ(UtilityMod::usbhexconverter("4a 4c 0a"), QByteArray("\x4a\x4c"));
    EXPECT_EQ(UtilityMod::usbhexconverter(""), QByteArray());
    EXPECT_EQ(UtilityMod::usbhexconverter("4A zz 1 0d0a "), QByteArray("\x4a\x0d\x0a"));
}

TEST(QueueServices, PdfSplitIntoPageFiles) {
    QTemporaryDir tmp;
    const QString pdf = tmp.path() + "/three pages.pdf";
    {
        QPdfWriter w(pdf);
        QPainter p(&w);
        for (int i = 0; i < 3; ++i) {
            // newPage is called only between pages, giving exactly three.
            if (i) w.newPage();
            p.drawText(100, 100, QString::number(i + 1));
        }
    }
    // The PDF's path stays one argument despite its space, and the output folder is passed with a
    // trailing slash.
    const QStringList argv = UtilityMod::pdfSplitArgv(pdf);
    EXPECT_EQ(argv.at(0), UtilityMod::reasourcesLoc() + "/pdfsplit");
    EXPECT_EQ(argv.at(1), pdf);
    EXPECT_EQ(argv.at(2), UtilityMod::pdfTmp() + "/");
    // pdfTmp must not exist beforehand. The stale 7.pdf planted below then checks that pdfToPng
    // leaves only the three new page files.
    EXPECT_FALSE(QFileInfo::exists(UtilityMod::pdfTmp()));
    QDir().mkpath(UtilityMod::pdfTmp());
    ov::test::writeFile(UtilityMod::pdfTmp() + "/7.pdf", "stale");
    UtilityMod::pdfToPng(pdf);
    EXPECT_EQ(QDir(UtilityMod::pdfTmp()).entryList(QDir::Files, QDir::Name),
              QStringList({"1.pdf", "2.pdf", "3.pdf"}));
}

TEST(Calibration, BytesPerLanguage) {
    using ov::calibrationBytes;
    // Each line pins one combination of language and the two flags. E and fin with both flags
    // false give no bytes, while z with both false still gives the ~JC line.
    EXPECT_EQ(calibrationBytes("e", true, false), QByteArray("xa\r\n"));
    EXPECT_EQ(calibrationBytes("E", false, false), QByteArray());
    EXPECT_EQ(calibrationBytes("z", false, false), QByteArray("~JC\r\n"));
    // With both flags on, Z gets a prefix ahead of the same ~JC line that z gets alone.
    EXPECT_EQ(calibrationBytes("Z", true, true), QByteArray("\x10"
                                                            "CT~~CD,~CC^~CT~\r\n~JC\r\n"));
    EXPECT_EQ(calibrationBytes("FIN", true, false), QByteArray("TESTFEED\r\n"));
    EXPECT_EQ(calibrationBytes("fin", false, false), QByteArray());
    // These languages get no calibration bytes even with both flags on, and prompt kind 0.
    for (const char* l :
         {"C.ITOH EZ Series", "GODEX EZ Series", "Ostrevane", "DataMax", "MP", "TSPL"}) {
        EXPECT_EQ(calibrationBytes(l, true, true), QByteArray()) << l;
        EXPECT_EQ(ov::calibrationPrompt(l), 0) << l;
    }
    // Prompt kinds 1 and 2 belong to e and Z.
    EXPECT_EQ(ov::calibrationPrompt("e"), 1);
    EXPECT_EQ(ov::calibrationPrompt("Z"), 2);
    // The command text and the argv name the same five words; the argv form hands lpr its
    // arguments without a shell.
    EXPECT_EQ(ov::calibrationCommandText("Q1", "/t/spool.txt"),
              "/usr/bin/lpr -l -P Q1 /t/spool.txt");
    EXPECT_EQ(ov::calibrationArgv("Q1", "/t/spool.txt"),
              QStringList({"/usr/bin/lpr", "-l", "-P", "Q1", "/t/spool.txt"}));
}

TEST(TestLabel, ResolutionAndPictureGeometry) {
    // The resolution is the first number in the text, cut to an integer: "203 300" gives 203,
    // "300.9" gives 300 and empty text gives 0.
    EXPECT_EQ(ov::testLabelResolution("203"), 203);
    EXPECT_EQ(ov::testLabelResolution("203 300"), 203);
    EXPECT_EQ(ov::testLabelResolution("300.9"), 300);
    EXPECT_EQ(ov::testLabelResolution(""), 0);

    // Label pictures are inches times dots per inch: 4 × 203 = 812 by 6 × 203 = 1218, and 1200 by
    // 1800 at 300.
    const QImage l203 = ov::testLabelPicture(4, 6, 203);
    EXPECT_EQ(l203.size(), QSize(812, 1218));
    const QImage l300 = ov::testLabelPicture(4, 6, 300);
    EXPECT_EQ(l300.size(), QSize(1200, 1800));
    // The page picture is 8.5 × 12 inches at both resolutions: 8.5 × 203 = 1725.5, cut to 1725,
    // and 12 × 203 = 2436; at 300 it is 2550 by 3600.
    const QImage p203 = ov::testPagePicture(4, 6, 203);
    EXPECT_EQ(p203.size(), QSize(1725, 2436));
    EXPECT_EQ(ov::testPagePicture(4, 6, 300).size(), QSize(2550, 3600));
    // A zero resolution gives a null image, not a zero-sized one.
    EXPECT_TRUE(ov::testLabelPicture(4, 6, 0).isNull());
    // A resolution far beyond any printer (a damaged or foreign settings file) makes
    // no picture; the page size must not overflow on the way.
    EXPECT_TRUE(ov::testPagePicture(0.001, 0.001, 200000000).isNull());
    EXPECT_TRUE(ov::testLabelPicture(0.001, 0.001, 200000000).isNull());

    // The text stays inside the label area of the page picture, and is drawn.
    auto inkBox = [](const QImage& img) {
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect pageInk = inkBox(p203);
    ASSERT_FALSE(pageInk.isEmpty());
    // The label occupies the page picture's top-left 812 × 1218 pixels, the 4 × 6 label at 203
    // dpi, and all ink must fall inside it.
    EXPECT_TRUE(QRect(0, 0, 812, 1218).contains(pageInk)) << pageInk.x() << "," << pageInk.y();
    const QRect labelInk = inkBox(l203);
    // The label's text is centred within 30 pixels of 406, half of 812, and leaves at least 28
    // pixels of the width unused.
    EXPECT_NEAR(labelInk.center().x(), 406, 30);
    EXPECT_LE(labelInk.width(), 812 - 28);

    // Text size: never below 8, and a larger label gets a larger text.
    EXPECT_EQ(ov::testLabelTextSize(10, 10, 10, 203), 8);
    EXPECT_GT(ov::testLabelTextSize(1218, 812, 1218, 203),
              ov::testLabelTextSize(812, 406, 812, 203));
}

TEST(TestLabel, CommandLine) {
    // The text form starts with a bare lpr and keeps double spaces between options. The same media
    // name goes into all three -o options.
    EXPECT_EQ(
        ov::testLabelCommandText("Q", "w288h432", "/t/picTmp.jpg"),
        "lpr -P Q -o com.apple.print.PageToPaperMappingMediaName=w288h432  -o PageSize=w288h432  "
        "-o media=w288h432 /t/picTmp.jpg");
    // The argv form runs /usr/bin/lpr by full path and keeps each option and its value as separate
    // arguments.
    EXPECT_EQ(ov::testLabelArgv("Q", "osvExtrac", "/t/a.pdf"),
              QStringList({"/usr/bin/lpr", "-P", "Q", "-o",
                           "com.apple.print.PageToPaperMappingMediaName=osvExtrac", "-o",
                           "PageSize=osvExtrac", "-o", "media=osvExtrac", "/t/a.pdf"}));
}

class TestPrintFlow : public ::testing::Test {
protected:
    // CUPS_SERVER points any CUPS client the code starts at port 1 of the local host instead of
    // the system scheduler. The hooks record status steps, the size rows offered and each
    // sample-file question's cancel flag. They also route the test-label command to the fake
    // runner.
    void SetUp() override {
        App::resetForTests();
        qputenv("CUPS_SERVER", "127.0.0.1:1");
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::sizes.clear();
        UtilityMod::MainWindow = &main;
        ov::setInstallStatusHandler([this](int s) { steps << s; });
        ov::setTestSizeChooser([this](const QStringList& rows) {
            shownRows = rows;
            return answer;
        });
        ov::setSampleFileChooser([this](bool showCancel) { cancelShown << showCancel; });
        ov::setTestLabelRunner([this](const QStringList& argv, const ov::RunOptions& opt) {
            return runner.runner.run(argv, opt);
        });
    }
    // Every hook is emptied, so none of them outlives the fixture whose members their lambdas
    // capture.
    void TearDown() override {
        UtilityMod::MainWindow = nullptr;
        ov::setInstallStatusHandler({});
        ov::setTestSizeChooser({});
        ov::setSampleFileChooser({});
        ov::setTestLabelRunner({});
        UtilityMod::sizes.clear();
    }
    QWidget main;
    ov::test::ScopedUi ui;
    ov::test::ScopedFakeRunner runner;  // lpr among the rest
    QList<int> steps;
    QStringList shownRows;
    // The size chooser's reply to every question.
    QString answer = "1";
    QList<bool> cancelShown;
};

TEST_F(TestPrintFlow, SizeQuestionOnlyForSeveralSizes) {
    // With one size no chooser is shown and the steps are 2 then 0. With two sizes both rows are
    // offered in order, and the maintenance call ends its steps at 3.
    UtilityMod::sizes << UtilityMod::makeLabelSize("4x6", 4, 6, 0, false);
    UtilityMod::PrintTestLabel("Q", false);
    EXPECT_TRUE(shownRows.isEmpty());
    EXPECT_EQ(steps, QList<int>({2, 0}));
    UtilityMod::sizes << UtilityMod::makeLabelSize("2x1", 2, 1, 0, false);
    steps.clear();
    UtilityMod::PrintTestLabel("Q", true);
    EXPECT_EQ(shownRows, QStringList({"4x6", "2x1"}));
    EXPECT_EQ(steps, QList<int>({2, 3}));
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    // The picture handed to lpr is removed again.
    EXPECT_FALSE(QFileInfo::exists(ov::queuesScratchDir() + "/picTmp.jpg"));
}

TEST_F(TestPrintFlow, FailuresStillEndTheProgress) {
    // A label that cannot be made or that lpr refuses is reported; the wizard
    // then neither waits for it nor asks about it.
    UtilityMod::PrintTestLabel("Q", false);  // no sizes
    EXPECT_EQ(steps, QList<int>({2, ov::kStepTestLabelNotSent}));
    EXPECT_EQ(ui.ui.messages, QStringList({"A test label could not be printed."}));
    EXPECT_TRUE(runner.runner.calls.isEmpty());

    UtilityMod::sizes << UtilityMod::makeLabelSize("4x6", 4, 6, 0, false);
    // lpr now runs but exits 1 with a reason on stderr.
    runner.runner.handler = [](const QStringList&) {
        ov::CommandResult r;
        r.started = true;
        r.exitCode = 1;
        r.err = "lpr: Error - The printer or class does not exist.\n";
        return r;
    };
    // The wizard call ends at kStepTestLabelNotSent, while the maintenance call ends at 3 as on
    // success. Both show lpr's stderr after a colon, with its trailing newline cut.
    for (const bool fromMaintenance : {false, true}) {
        steps.clear();
        ui.ui.messages.clear();
        runner.runner.calls.clear();
        UtilityMod::PrintTestLabel("Q", fromMaintenance);
        ASSERT_EQ(runner.runner.calls.size(), 1);
        EXPECT_EQ(runner.runner.calls.first().first(), "/usr/bin/lpr");
        EXPECT_EQ(steps, QList<int>({2, fromMaintenance ? 3 : ov::kStepTestLabelNotSent}));
        // lpr's own reason is shown (a queue deleted outside the program, here).
        EXPECT_EQ(ui.ui.messages,
                  QStringList({"A test label could not be printed: lpr: Error - The printer or "
                               "class does not exist."}));
        EXPECT_FALSE(QFileInfo::exists(ov::queuesScratchDir() + "/picTmp.jpg"));
    }
    // lpr silent, or never run: what happened to it.
    const struct {
        bool started, timedOut;
        int exitCode;
        QByteArray out;
        const char* said;
    } quiet[] = {
        {true, false, 2, "", "lpr ended with status 2."},
        {true, false, 1, "lpr: only on standard output\n", "lpr: only on standard output"},
        {true, true, -1, "", "lpr did not end in time."},
        {false, false, -1, "", "lpr could not be run."},
    };
    for (const auto& c : quiet) {
        // The handler holds c by reference; c stays alive through the loop body in which
        // PrintTestLabel calls it.
        runner.runner.handler = [&c](const QStringList&) {
            ov::CommandResult r;
            r.started = c.started;
            r.timedOut = c.timedOut;
            r.exitCode = c.exitCode;
            r.out = c.out;
            return r;
        };
        ui.ui.messages.clear();
        UtilityMod::PrintTestLabel("Q", true);
        EXPECT_EQ(ui.ui.messages,
                  QStringList({QStringLiteral("A test label could not be printed: ") + c.said}));
    }
    // Without a main window no status step is reported at all.
    UtilityMod::MainWindow = nullptr;
    steps.clear();
    UtilityMod::PrintTestLabel("Q", false);
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(TestPrintFlow, ExtractionWithoutSampleFile) {
    // With extraction on, no size question is asked even with two sizes; the sample-file chooser
    // is asked instead, with cancel shown only from maintenance. Since the fake picks nothing, the
    // no-PDF message follows, with steps 2 then 3.
    UtilityMod::printerVars.setValue("extrac", true);
    UtilityMod::sizes << UtilityMod::makeLabelSize("4x6", 4, 6, 0, false)
                      << UtilityMod::makeLabelSize("2x1", 2, 1, 0, false);
    UtilityMod::PrintTestLabel("Q", false);
    EXPECT_TRUE(shownRows.isEmpty());
    EXPECT_EQ(cancelShown, QList<bool>({false}));
    EXPECT_EQ(ui.ui.messages,
              QStringList({"A test label will not be printed as no PDF was selected."}));
    EXPECT_EQ(steps, QList<int>({2, 3}));
    UtilityMod::PrintTestLabel("Q", true);
    EXPECT_EQ(cancelShown, QList<bool>({false, true}));
}

class DeleteTest : public ::testing::Test {
protected:
    // Each test starts with ShipQ.PPD and an unrelated Other.PPD in the PPD folder. With the fake
    // runner's default results a confirmed deletion succeeds, as CommandsQuestionAndPpd shows.
    void SetUp() override {
        App::resetForTests();
        QDir().mkpath(ov::paths().ppdDir());
        ppd = ov::paths().ppdDir() + "/ShipQ.PPD";
        ov::test::writeFile(ppd, "*PPD-Adobe: \"4.3\"\n");
        ov::test::writeFile(ov::paths().ppdDir() + "/Other.PPD", "x");
    }
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
    ov::test::ScopedFakeRunner fake;
    QString ppd;
};

TEST_F(DeleteTest, CommandsQuestionAndPpd) {
    // An empty name asks nothing and only prompts for a selection; a "no" answer below runs no
    // command.
    UtilityMod::DeletePrinter("", false);
    EXPECT_EQ(ui.ui.messages, QStringList({"You need to select a printer"}));
    EXPECT_TRUE(ui.ui.questions.isEmpty());

    ui.ui.messages.clear();
    ui.ui.answers = {false};
    UtilityMod::DeletePrinter("ShipQ", false);
    EXPECT_EQ(ui.ui.questions, QStringList({"Are you sure you want to delete this printer?"}));
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_TRUE(ui.ui.messages.isEmpty());

    ui.ui.answers = {true};
    UtilityMod::DeletePrinter("ShipQ", false);
    // Once confirmed, the four commands run in this order by full path, and then only ShipQ's PPD
    // is removed.
    EXPECT_EQ(fake.runner.renderedCalls(),
              QStringList({"/usr/bin/lpoptions -x ShipQ", "/usr/sbin/cupsreject ShipQ",
                           "/usr/sbin/cupsdisable ShipQ", "/usr/sbin/lpadmin -x ShipQ"}));
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    EXPECT_FALSE(QFile::exists(ppd));
    EXPECT_TRUE(QFile::exists(ov::paths().ppdDir() + "/Other.PPD"));
}

// A deleted queue takes with it what killed writes of its PPD, and of the marks
// of a save or a deletion of it, left (any letter case of its name); another
// queue's leftovers and a folder stay.
TEST_F(DeleteTest, TheLeftoversOfKilledWritesGoWithTheQueue) {
    // Of the seven planted files, four are removed. Each is ShipQ's PPD name, or that name with
    // its .ovsaving or .ovdeleting mark, followed by .ovtmp- and a 13-character tail, in any
    // letter case. Another queue's temporary file and the .x.y and .new names stay.
    const QString dir = ov::paths().ppdDir();
    for (const char* n : {".ShipQ.PPD.ovtmp-3w5e11264sgsg", ".SHIPQ.ppd.ovtmp-0000000000000",
                          "..ShipQ.PPD.ovsaving.ovtmp-3w5e11264sgsg",
                          "..shipq.PPD.ovdeleting.ovtmp-0000000000000",
                          ".Other.PPD.ovtmp-0000000000000", ".ShipQ.PPD.x.y", ".ShipQ.PPD.new"})
        ASSERT_TRUE(ov::test::writeFile(dir + "/" + n, "partial"));
    // A folder whose name looks like a leftover is kept as well.
    ASSERT_TRUE(QDir().mkpath(dir + "/.ShipQ.PPD.dir"));
    ui.ui.answers = {true};
    UtilityMod::DeletePrinter("ShipQ", false);
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name),
              QStringList({".Other.PPD.ovtmp-0000000000000", ".ShipQ.PPD.dir", ".ShipQ.PPD.new",
                           ".ShipQ.PPD.x.y", "Other.PPD"}));
}

TEST_F(DeleteTest, QuietModeKeepsPpdAndFailureKeepsIt) {
    // Quiet mode runs the same four commands but asks nothing, says nothing and leaves the PPD.
    UtilityMod::DeletePrinter("ShipQ", true);
    EXPECT_EQ(fake.runner.calls.size(), 4);
    EXPECT_TRUE(ui.ui.questions.isEmpty());
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    EXPECT_TRUE(QFile::exists(ppd));

    // Only lpadmin -x fails. lpstat exits 0 with no output, so no scheduler is reported running,
    // the failure stands and the PPD is kept.
    fake.runner.handler = [](const QStringList& argv) {
        ov::CommandResult r;
        r.started = true;
        r.exitCode = argv.contains("-x") && argv.first().endsWith("lpadmin") ? 1 : 0;
        return r;
    };
    ui.ui.answers = {true};
    UtilityMod::DeletePrinter("ShipQ", false);
    EXPECT_EQ(ui.ui.messages, QStringList({"Unable to delete printer"}));
    EXPECT_TRUE(QFile::exists(ppd));

    // CUPS no longer knows the queue: it is gone all the same, and so is its PPD,
    // under any letter case of its name.
    ov::test::writeFile(ov::paths().ppdDir() + "/SHIPQ.ppd", "stale");
    // Every command but lpoptions fails, yet lpadmin's does-not-exist reason counts as the queue
    // being gone. Both ShipQ.PPD and SHIPQ.ppd are removed, and Other.PPD stays.
    fake.runner.handler = [](const QStringList& argv) {
        ov::CommandResult r;
        r.started = true;
        r.exitCode = argv.first().endsWith("lpoptions") ? 0 : 1;
        if (argv.first().endsWith("lpadmin"))
            r.err = "lpadmin: The printer or class does not exist.\n";
        return r;
    };
    ui.ui.messages.clear();
    ui.ui.answers = {true};
    UtilityMod::DeletePrinter("ShipQ", false);
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    EXPECT_FALSE(QFile::exists(ppd));
    EXPECT_FALSE(QFile::exists(ov::paths().ppdDir() + "/SHIPQ.ppd"));
    EXPECT_TRUE(QFile::exists(ov::paths().ppdDir() + "/Other.PPD"));

    // The shell could not run an earlier command: stop without a word.
    fake.runner.handler = [](const QStringList&) { return ov::CommandResult(); };
    fake.runner.calls.clear();
    ui.ui.messages.clear();
    UtilityMod::DeletePrinter("ShipQ", true);
    EXPECT_EQ(fake.runner.calls.size(), 1);
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

TEST_F(DeleteTest, AFailedRemovalIsJudgedThroughTheSameRunner) {
    // lpadmin -x failed without saying why: lpstat, run through the runner the
    // removal went through, says whether that scheduler still knows the queue.
    const struct {
        const char* what;
        QByteArray schedulerState, queueAnswer;
        int queueStatus;
        const char* message;
        QStringList lpstats;
    } cases[] = {
        {"scheduler runs, queue unknown",
         "scheduler is running\n",
         "lpstat: Invalid destination name in list \"ShipQ\".\n",
         1,
         "Printer deleted",
         {"/usr/bin/lpstat -r", "/usr/bin/lpstat -p ShipQ"}},
        {"scheduler runs, queue still there",
         "scheduler is running\n",
         "printer ShipQ is idle.\n",
         0,
         "Unable to delete printer",
         {"/usr/bin/lpstat -r", "/usr/bin/lpstat -p ShipQ"}},
        {"no scheduler answers",
         "scheduler is not running\n",
         "lpstat: Invalid destination name in list \"ShipQ\".\n",
         1,
         "Unable to delete printer",
         {"/usr/bin/lpstat -r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ov::test::writeFile(ppd, "*PPD-Adobe: \"4.3\"\n");
        fake.runner.calls.clear();
        fake.runner.handler = [&c](const QStringList& argv) {
            ov::CommandResult r;
            r.started = true;
            r.exitCode = 0;
            if (argv.first().endsWith("lpadmin")) r.exitCode = 1;
            if (argv.first().endsWith("lpstat")) {
                if (argv.contains("-r")) r.out = c.schedulerState;
                if (argv.contains("-p")) {
                    r.exitCode = c.queueStatus;
                    (c.queueStatus ? r.err : r.out) = c.queueAnswer;
                }
            }
            return r;
        };
        ui.ui.messages.clear();
        ui.ui.answers = {true};
        UtilityMod::DeletePrinter("ShipQ", false);
        EXPECT_EQ(ui.ui.messages, QStringList{c.message});
        // mid(4) skips the four deletion commands, leaving only the lpstat follow-ups.
        EXPECT_EQ(fake.runner.renderedCalls().mid(4), c.lpstats);
        // The PPD goes only when the deletion is reported done.
        EXPECT_EQ(QFile::exists(ppd), QString(c.message) != "Printer deleted");
    }
}

// A deletion is marked beside the PPD from before its first command; the mark
// goes once the outcome is known (the queue gone, or the commands failed
// without changing it) and stays for the next listing otherwise.
TEST_F(DeleteTest, TheDeletionsMarkStaysUntilItsOutcomeIsKnown) {
    // The mark is the hidden .ShipQ.PPD.ovdeleting beside the PPD. lpoptions, the first command,
    // records whether the mark already exists. In "nothing ran through" only lpoptions succeeds
    // and lpstat shows the queue idle, so nothing changed and the mark goes. "left rejecting jobs"
    // leaves the queue changed but present, so the mark stays.
    const struct {
        const char* what;
        bool rejected, deleted, answered;
        bool markStays;
    } cases[] = {
        {"deleted", true, true, true, false},
        {"nothing ran through", false, false, true, false},
        {"left rejecting jobs", true, false, true, true},
        {"no answer", false, false, false, true},
    };
    const QString mark = ov::paths().ppdDir() + "/.ShipQ.PPD.ovdeleting";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ov::test::writeFile(ppd, "*PPD-Adobe: \"4.3\"\n");
        QFile::remove(mark);
        bool markedFirst = false;
        fake.runner.handler = [&](const QStringList& argv) {
            const QString tool = QFileInfo(argv.first()).fileName();
            if (tool == "lpoptions") markedFirst = QFile::exists(mark);
            ov::CommandResult r;
            r.started = true;
            // Only cupsreject times out, and only in the no-answer case, leaving the outcome
            // unknown.
            r.timedOut = !c.answered && tool == "cupsreject";
            const bool ok = tool == "lpoptions" || tool == "lpstat" ||
                            (c.rejected && (tool == "cupsreject" || tool == "cupsdisable")) ||
                            (c.deleted && tool == "lpadmin");
            r.exitCode = ok ? 0 : 1;
            if (tool == "lpstat")
                r.out = argv.contains("-r") ? "scheduler is running\n" : "printer ShipQ is idle.\n";
            return r;
        };
        ui.ui.answers = {true};
        UtilityMod::DeletePrinter("ShipQ", false);
        EXPECT_TRUE(markedFirst);
        EXPECT_EQ(QFile::exists(mark), c.markStays);
        EXPECT_EQ(QFile::exists(ppd), !c.deleted);
    }
}

TEST_F(DeleteTest, NamesThatAreNoQueueRunNothing) {
    // Names with a path part, a leading dash, a space or a newline run no command. The PPD one
    // level above the folder stays.
    QDir().mkpath(ov::paths().ppdDir() + "/../victim");
    ov::test::writeFile(ov::paths().ppdDir() + "/../victim.PPD", "keep");
    for (const QString& q :
         {QString("../victim"), QString("-x"), QString("a b"), QString("a\nb")}) {
        ui.ui.answers = {true};
        UtilityMod::DeletePrinter(q, false);
    }
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_TRUE(QFile::exists(ov::paths().ppdDir() + "/../victim.PPD"));
    // A link in the PPD folder is never followed.
    const QString outside = root.path("outside.txt");
    ov::test::writeFile(outside, "keep");
    // Linked.PPD is a symbolic link to a file outside the folder. Deleting Linked must remove
    // neither that file nor the link itself.
    QFile::link(outside, ov::paths().ppdDir() + "/Linked.PPD");
    ui.ui.answers = {true};
    UtilityMod::DeletePrinter("Linked", false);
    EXPECT_TRUE(QFile::exists(outside));
    // Nor removed: it is no PPD this program wrote.
    EXPECT_EQ(QFileInfo(ov::paths().ppdDir() + "/Linked.PPD").symLinkTarget(), outside);
}

}  // namespace
