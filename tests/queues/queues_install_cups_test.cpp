// Installs, calibrations, test labels and deletions against the private cupsd.
#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <sys/mount.h>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <algorithm>
#include <optional>

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "core/CupsIpp.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueSamples.h"
#include "ppd/QueueName.h"
#include "queues/Calibration.h"
#include "queues/DeletePrinter.h"
#include "queues/Installer.h"
#include "queues/TestLabel.h"
#include "support/FullDisk.h"
#include "support/RecordingRunner.h"
#include "support/TestEnv.h"

using ov::test::CupsServer;
using UtilityMod::printerVars;

namespace {

// A minimal PPD with a single 4 by 6 size, 288 by 432 points. PCFileName carries the queue name,
// so each queue's stored copy can be compared byte for byte.
QByteArray testPpd(const QString& queue) {
    return QByteArray(
               "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: "
               "\"1.0\"\n*LanguageVersion: English\n"
               "*LanguageEncoding: UTF-8\n*PCFileName: \"") +
           queue.toUtf8() +
           QByteArray(
               ".PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"Test\"\n"
               "*ShortNickName: \"Test\"\n*NickName: \"Test\"\n*PSVersion: \"(3010.000) 0\"\n"
               "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: "
               "False\n"
               "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
               "*cupsFilter: \"image/jpeg 0 -\"\n*cupsFilter: \"application/pdf 0 -\"\n"
               "*OpenUI *PageSize/Label Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
               "*DefaultPageSize: w288h432\n*PageSize w288h432/4x6: \"<</PageSize[288 "
               "432]>>setpagedevice\"\n"
               "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup "
               "*PageRegion\n"
               "*DefaultPageRegion: w288h432\n*PageRegion w288h432/4x6: \"<</PageSize[288 "
               "432]>>setpagedevice\"\n"
               "*CloseUI: *PageRegion\n*DefaultImageableArea: w288h432\n*ImageableArea w288h432: "
               "\"0 0 288 432\"\n"
               "*DefaultPaperDimension: w288h432\n*PaperDimension w288h432: \"288 432\"\n");
}

// Runs lpstat against the private scheduler and returns only its standard output.
QString lpstat(const QStringList& args) {
    return CupsServer::tool(QStringList{"lpstat"} + args).outText();
}

// Each test starts from reset App state, with a main window and recorded install status steps. A
// size chooser that always answers "0", the first size listed, keeps every test print free of
// dialogs.
class CupsInstall : public ::testing::Test {
protected:
    void SetUp() override {
        OV_REQUIRE_CUPS();
        App::resetForTests();
        App::osver = 1100;
        QDir().mkpath(ov::paths().ppdDir());
        UtilityMod::MainWindow = &main;
        UtilityMod::sizes.clear();
        ov::setInstallStatusHandler([this](int s) { steps << s; });
        ov::setTestSizeChooser([](const QStringList&) { return QStringLiteral("0"); });
        if (!QFileInfo::exists(CupsServer::backendDir() + "/smb"))
            CupsServer::installBackend(ov::test::buildDir() + "/test-backends/capture", "smb");
    }
    // Every hook is cleared so a later test cannot call into this fixture's step list after it is
    // destroyed.
    void TearDown() override {
        UtilityMod::MainWindow = nullptr;
        ov::setInstallStatusHandler({});
        ov::setTestSizeChooser({});
        UtilityMod::sizes.clear();
    }
    // Settings of a new queue named name; writes its PPD (ppd overrides the text).
    QString prepare(const QString& name, const QString& backend, const QString& address = "ZX420",
                    const QByteArray& ppd = {}) {
        UtilityMod::SetPrintSetDefaults();
        printerVars.setValue("Name", name);
        printerVars.setValue("Backend", backend);
        printerVars.setValue("Address", address);
        printerVars.setValue("Location", "Bench 3");
        printerVars.setValue("QueueName", "");
        printerVars.setValue("DPI", "203");
        const QString q = UtilityMod::cupsQueueName(name);
        const QString path = ov::paths().ppdDir() + "/" + UtilityMod::ppdFileName(name);
        // Without an explicit text, the PPD's PCFileName matches the returned queue name.
        ov::test::writeFile(path, ppd.isEmpty() ? testPpd(q) : ppd);
        printerVars.setValue("PPDLoc", path);
        return q;
    }
    // The widget is installed as MainWindow, and ui records messages and feeds answers to
    // questions.
    QWidget main;
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
    QList<int> steps;
};

TEST_F(CupsInstall, EveryKindCreatesItsQueue) {
    struct Case {
        int kind;
        QString name, backend, address, queueField, uri;
    };
    // Kind picks how the URI is built. The LPR queue field "raw q" becomes "raw_q", and a RAW
    // queue field port wins over the port in the address. A USB backend gains "&Opt=BXVG", and the
    // "port" and "satPrnt" backends become fixed localhost sockets.
    const QList<Case> cases = {
        {1, "ovk USB", "vusb://ZX420?serial=K1", "ZX420", "", "vusb://ZX420?serial=K1&Opt=BXVG"},
        {2, "ovk LPR", "", "127.0.0.1", "raw q", "lpd://127.0.0.1/raw_q"},
        {3, "ovk IPP", "", "127.0.0.1:9", "", "ipp://127.0.0.1:9/631"},
        {4, "ovk RAW", "", "127.0.0.1", "9101", "socket://127.0.0.1:9101"},
        {4, "ovk RAW port", "", "127.0.0.1:9101", "9102", "socket://127.0.0.1:9102"},
        {5, "ovk Bonjour", "ddri://ZX420._pdl-datastream._tcp.local/", "ZX420", "",
         "ddri://ZX420._pdl-datastream._tcp.local/"},
        {7, "ovk SMB", "", "server/labels", "", "smb://server/labels"},
        {8, "ovk ZSB", "vdri://ZZZ?Loc=ovzsb&Opt=BYVG", "A-ovzsb", "",
         "vdri://ZZZ?Loc=ovzsb&Opt=BYVG"},
        {1, "ovk Port", "port", "socket://localhost:6631/queue", "", "socket://localhost:6631"},
        {1, "ovk Sat", "satPrnt", "Desk PC", "", "socket://localhost:6632"},
        {1, "ovk Shared", "socket://127.0.0.1:6632/remoteq", "Desk PC", "",
         "socket://127.0.0.1:6632/remoteq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString q = prepare(c.name, c.backend, c.address);
        // Set after prepare, which clears QueueName.
        printerVars.setValue("QueueName", c.queueField);
        ui.ui.messages.clear();
        steps.clear();
        UtilityMod::Installprinter(c.kind, false);
        EXPECT_EQ(lpstat({"-v", q}).trimmed(), "device for " + q + ": " + c.uri);
        EXPECT_TRUE(lpstat({"-p", q}).contains("printer " + q + " is idle.  enabled since"));
        EXPECT_TRUE(lpstat({"-a", q}).contains(q + " accepting requests since"));
        // The scheduler's copy of the PPD equals the written one, so the install sends the file
        // unchanged.
        EXPECT_EQ(ov::test::readFile(CupsServer::serverRoot() + "/ppd/" + q + ".ppd"), testPpd(q));
        // An install without tests reports a single status step, 1.
        EXPECT_EQ(steps, QList<int>({1}));
        // Only kind 5 tells the user that no test label can be printed. Every other kind shows
        // nothing.
        EXPECT_EQ(ui.ui.messages,
                  c.kind == 5
                      ? QStringList(
                            {"We cannot print a test label please try printing from where you want "
                             "to print"})
                      : QStringList());
    }
    // The fixed queue of a sales-force install has no PPD.
    prepare("ovk Fixed", "", "127.0.0.1");
    // With SalesForce set, the queue is always named RUDEV whatever Name says. It uses port 9100
    // when none is given and is created with no PPD.
    printerVars.setValue("SalesForce", true);
    UtilityMod::Installprinter(4, false);
    EXPECT_EQ(lpstat({"-v", "RUDEV"}).trimmed(), "device for RUDEV: socket://127.0.0.1:9100");
    EXPECT_TRUE(lpstat({"-a", "RUDEV"}).contains("RUDEV accepting requests"));
    EXPECT_FALSE(QFile::exists(CupsServer::serverRoot() + "/ppd/RUDEV.ppd"));
    // The fixed queue name is shared, so it is removed for the tests that follow.
    CupsServer::tool({"lpadmin", "-x", "RUDEV"});
}

TEST_F(CupsInstall, OneCommandCreatesAnAcceptingEnabledQueue) {
    const QString q = prepare("ovact Queue", "vusb://act?serial=1");
    // The runner records each command but still runs it, so the queue really gets created.
    ov::test::ScopedFakeRunner count;
    count.runner.passThrough = true;
    UtilityMod::Installprinter(1, false);
    // The look for the queue, then the one command that makes it.
    ASSERT_EQ(count.runner.calls.size(), 2);
    EXPECT_EQ(count.runner.calls[0], QStringList({"/usr/bin/lpstat", "-p", q}));
    // -E in the same lpadmin call enables the queue and makes it accept jobs, so no separate
    // cupsenable or cupsaccept is needed.
    EXPECT_EQ(count.runner.calls[1].mid(0, 4), QStringList({"/usr/sbin/lpadmin", "-p", q, "-E"}));
    EXPECT_TRUE(lpstat({"-p", q}).contains("printer " + q + " is idle.  enabled since"));
    EXPECT_TRUE(lpstat({"-a", q}).contains(q + " accepting requests since"));

    // A queue stopped and rejecting (a paused printer, say) with jobs waiting
    // stays so after a reinstall: none of its jobs is sent.
    ASSERT_TRUE(CupsServer::tool({"cupsdisable", q}).ok());
    const QString job = root.path("ovact-job.txt");
    ASSERT_TRUE(ov::test::writeFile(job, "^XA^FDwaiting^FS^XZ\n"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(CupsServer::tool({"lp", "-d", q, "-o", "raw", job}).ok());
    QFile::remove(job);
    ASSERT_TRUE(CupsServer::tool({"cupsreject", q}).ok());
    ASSERT_TRUE(lpstat({"-p", q}).contains("disabled"));
    const QString jobsBefore = lpstat({"-o", q});
    // Three jobs are held in the disabled queue, one lpstat line each.
    ASSERT_EQ(jobsBefore.count('\n'), 3) << jobsBefore.toStdString();
    count.runner.calls.clear();
    UtilityMod::Installprinter(1, false);
    ASSERT_EQ(count.runner.calls.size(), 2);
    // For a queue that already exists, -E is left out, so a paused queue stays disabled and
    // rejecting, and its held jobs stay where they are.
    EXPECT_FALSE(count.runner.calls[1].contains("-E"));
    EXPECT_TRUE(lpstat({"-p", q}).contains("disabled")) << lpstat({"-p", q}).toStdString();
    EXPECT_TRUE(lpstat({"-a", q}).contains(q + " not accepting requests since"))
        << lpstat({"-a", q}).toStdString();
    EXPECT_EQ(lpstat({"-o", q}), jobsBefore);
    // Cancel the held jobs so they are not captured by a later test.
    CupsServer::tool({"cancel", "-a", q});
}

TEST_F(CupsInstall, TheLookForTheQueueAsksCupsItselfAndFollowsWhatItHoldsNow) {
    // When lpadmin reaches the server this process reaches, the program asks CUPS
    // itself whether the queue exists: lpadmin is the only command of the install.
    ov::test::RecordingDirectRunner direct;
    // The recording runner stands in for the privileged runner only for this test and is unset at
    // the end.
    ov::setPrivilegedRunner(&direct);
    const QString q = prepare("ovlook Queue", "vusb://look?serial=1");
    // The lambda runs one install and returns the commands recorded for it. The helper checks them
    // against what the scheduler holds, using CupsServer::tool to change that.
    ov::test::expectInstallFollowsWhatCupsHolds(
        q,
        [&] {
            direct.calls.clear();
            UtilityMod::Installprinter(1, false);
            EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
            return direct.calls;
        },
        [](const QStringList& argv) { return CupsServer::tool(argv); });
    ov::setPrivilegedRunner(nullptr);
}

TEST_F(CupsInstall, CupsAskedInTheProgramAnswersAsLpstat) {
    const QString q = prepare("ovask Queue", "vusb://ask?serial=1");
    UtilityMod::Installprinter(1, false);
    ASSERT_TRUE(lpstat({"-p", q}).contains("printer " + q));
    // lpstat -p lists a class too.
    ASSERT_TRUE(CupsServer::tool({"lpadmin", "-p", q, "-c", "ovaskclass"}).ok());
    struct Case {
        QString name;
        std::optional<bool> has;
    };
    // Expected answers: the upper-case name is found, and so is the class. A path-like name is not
    // found, nor is the display name, which has a space where the queue name has none.
    for (const Case& c : {Case{q, true}, Case{q.toUpper(), true}, Case{"ovasknone", false},
                          Case{"ovaskclass", true}, Case{"ovask/../" + q, false},
                          Case{"ovask Queue", false}}) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ov::cupsHasPrinter(c.name, QDeadlineTimer(30000)), c.has);
        // lpstat -p must agree on every case. An unknown name makes it fail, hence
        // value_or(false).
        EXPECT_EQ(CupsServer::tool({"lpstat", "-p", c.name}).ok(), c.has.value_or(false));
    }
    CupsServer::tool({"lpadmin", "-x", "ovaskclass"});
    CupsServer::tool({"lpadmin", "-x", q});
    // A server that cannot be reached gives no answer; the look then asks lpstat.
    const QByteArray server = qgetenv("CUPS_SERVER");
    // With an address the test expects to be unreachable, cupsHasPrinter returns nullopt within
    // its 30-second deadline instead of false.
    qputenv("CUPS_SERVER", "127.0.0.1:1");
    EXPECT_EQ(ov::cupsHasPrinter(q, QDeadlineTimer(30000)), std::nullopt);
    qputenv("CUPS_SERVER", server);
    // Without this, libcups on this thread would keep the unreachable address for every later
    // test.
    cupsSetServer(nullptr);  // this thread's libcups reads it again, as the look does
}

TEST_F(CupsInstall, UnknownAnswerStillRunsTheFollowingSteps) {
    // lpadmin made the queue but said something no row knows: the message, then the
    // refresh, the calibration offer and the wizard's test print.
    const QString q = prepare("ovodd Wizard", "vusb://odd?serial=1");
    printerVars.setValue("defEdge", "0");
    printerVars.setValue("Language", "Z");
    UtilityMod::sizes = {UtilityMod::makeLabelSize("4 x 6", 4, 6, 0, false)};
    int refreshes = 0;
    ov::setInstalledQueuesRefresher([&] { ++refreshes; });
    ov::test::ScopedFakeRunner odd;
    // The real lpadmin runs and creates the queue. Only its error text is replaced with one the
    // message table does not know.
    odd.runner.handler = [](const QStringList& argv) {
        ov::CommandResult r = ov::runCommand(argv);
        if (argv.first().endsWith("lpadmin")) r.err = "lpadmin: a remark nobody knows\n";
        return r;
    };
    // With true, the install goes on to calibration and a test label, which is what the steps 2,
    // 2, 0 and the two captured jobs reflect.
    UtilityMod::Installprinter(1, true);
    ov::setInstalledQueuesRefresher({});
    ASSERT_FALSE(ui.ui.messages.isEmpty());
    // An unrecognised answer becomes code 99, followed by two carriage returns and lpadmin's own
    // text.
    EXPECT_EQ(ui.ui.messages[0], "An error occurred Code: 99 \r\rlpadmin: a remark nobody knows");
    EXPECT_TRUE(ui.ui.messages.contains(ov::calibrationNotice()));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(steps, QList<int>({2, 2, 0}));
    // No separate accept or enable: the look for the queue before, lpadmin, and
    // lpstat looking for the queue after.
    EXPECT_EQ(odd.runner.renderedCalls().mid(2), QStringList{"/usr/bin/lpstat -p " + q});
    EXPECT_EQ(CupsServer::captures("vusb", q, 2).size(), 2);  // calibration and test label
}

TEST_F(CupsInstall, SecondInstallReplacesTheQueue) {
    const QString q = prepare("ovrep Twice", "vusb://A?serial=1");
    UtilityMod::Installprinter(1, false);
    prepare("ovrep Twice", "vusb://B?serial=2");
    UtilityMod::Installprinter(1, false);
    // The second install points the same queue at the new device instead of adding a queue.
    EXPECT_EQ(lpstat({"-v", q}).trimmed(), "device for " + q + ": vusb://B?serial=2&Opt=BXVG");
    // Exactly one device line remains for the name.
    EXPECT_EQ(lpstat({"-v"}).count("device for " + q + ":"), 1);
}

TEST_F(CupsInstall, RefusalsReachTheMessageTable) {
    // A name CUPS refuses (only reachable by hand: the queue-name rule removes "#").
    const QString ppdPath = ov::paths().ppdDir() + "/direct.PPD";
    ov::test::writeFile(ppdPath, testPpd("direct"));
    // Runs lpadmin directly, bypassing the installer, whose queue-name rule would have removed
    // "#".
    const auto r = ov::privilegedRunner().run(
        {"/usr/sbin/lpadmin", "-p", "ov#bad", "-v", "vusb://x", "-P", ppdPath});
    EXPECT_NE(r.exitCode, 0);
    // CUPS's refusal of the name maps to code 5.
    EXPECT_EQ(ov::lpadminErrorCode(ov::lpadminAnswer(r)), 5);

    ov::test::ScopedFakeRunner recorder;
    // Commands are recorded and still run, so the real lpadmin error reaches the message table.
    recorder.runner.passThrough = true;
    // Unknown scheme.
    QString q = prepare("ovref Scheme", "nosuchscheme://x");
    UtilityMod::Installprinter(1, true);
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].startsWith(
        "An error occurred Code: 99 \r\rlpadmin: Bad device-uri scheme"));
    // The look for the queue, lpadmin, then a look at the scheduler, which is running.
    EXPECT_EQ(recorder.runner.renderedCalls().mid(2), QStringList{"/usr/bin/lpstat -r"});
    EXPECT_TRUE(lpstat({"-p", q}).isEmpty());
    // A failed install reports no status step and creates no queue.
    EXPECT_TRUE(steps.isEmpty());
    // A broken PPD.
    ui.ui.messages.clear();
    recorder.runner.calls.clear();
    // The NickName quote is never closed, so the scheduler cannot parse the file.
    q = prepare("ovref Ppd", "vusb://x", "x",
                "*PPD-Adobe: \"4.3\"\n*NickName: \"broken\n*OpenUI *X: PickOne\n\"\n\"");
    UtilityMod::Installprinter(1, true);
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].contains("Unable to open PPD"))
        << ui.ui.messages[0].toStdString();
    EXPECT_EQ(recorder.runner.renderedCalls().mid(2), QStringList{"/usr/bin/lpstat -r"});
    EXPECT_TRUE(lpstat({"-p", q}).isEmpty());
}

TEST_F(CupsInstall, HostileNamesRunNothing) {
    // The working directory becomes an empty temporary folder, so any command run from the name
    // would leave a file there.
    QTemporaryDir cwd;
    const QString before = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    QString q = prepare("ov$(touch x)b", "vusb://h?serial=1");
    UtilityMod::Installprinter(1, false);
    // The queue name drops parentheses and spaces but keeps "$", while the description keeps the
    // name as typed.
    EXPECT_EQ(q, "ov$touchxb");
    EXPECT_TRUE(lpstat({"-l", "-p", q}).contains("Description: ov$(touch x)b"));
    q = prepare("ov line\nend`touch y`", "vusb://h?serial=2");
    printerVars.setValue("Location", "here\n; touch z");
    UtilityMod::Installprinter(1, false);
    // The newline and spaces are removed from the queue name, while the backticks stay.
    EXPECT_EQ(q, "ovlineend`touchy`");
    EXPECT_TRUE(lpstat({"-p", q}).contains("printer " + q));
    // No second queue was made from the text after the newline.
    EXPECT_TRUE(lpstat({"-p", "end"}).isEmpty());
    // The line end never reached the server's configuration as a line of its own.
    EXPECT_TRUE(lpstat({"-l", "-p", q}).contains("Location: here ; touch z\n"))
        << lpstat({"-l", "-p", q}).toStdString();
    EXPECT_TRUE(lpstat({"-l", "-p", q}).contains("Description: ov line end`touch y`\n"));
    QDir::setCurrent(before);
    // No file appeared, so nothing in the names or location was run as a command.
    EXPECT_TRUE(QDir(cwd.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CupsInstall, CalibrationAndTestLabelReachThePrinter) {
    struct Case {
        QString name, language, cupsModel, dpi;
        QList<bool> answers;
        QByteArray calibration;
        QSize picture;
    };
    // The ZPL case asks nothing and sets cupsModel. The EPL case answers yes to one question. The
    // expected picture sizes are 4 × 203 = 812 by 6 × 203 = 1218, and 4 × 300 = 1200 by 6 × 300 =
    // 1800.
    const QList<Case> cases = {
        {"ovcal Zpl",
         "Z",
         "78",
         "203",
         {},
         QByteArray("\x10"
                    "CT~~CD,~CC^~CT~\r\n~JC\r\n"),
         QSize(812, 1218)},
        {"ovcal Epl", "E", "", "300", {true}, QByteArray("xa\r\n"), QSize(1200, 1800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString q = prepare(c.name, "vusb://cal?serial=" + c.language);
        printerVars.setValue("defEdge", "0");
        printerVars.setValue("Language", c.language);
        printerVars.setValue("DPI", c.dpi);
        // Without a value, cupsModel keeps its default.
        if (!c.cupsModel.isEmpty()) printerVars.setValue("cupsModel", c.cupsModel);
        UtilityMod::sizes = {UtilityMod::makeLabelSize("4 x 6", 4, 6, 0, false)};
        ui.ui.answers = c.answers;
        steps.clear();
        UtilityMod::Installprinter(1, true);
        EXPECT_EQ(steps, QList<int>({2, 2, 0}));
        // The first job must be the calibration command, byte for byte.
        const QList<QByteArray> jobs = CupsServer::captures("vusb", q, 2);
        ASSERT_EQ(jobs.size(), 2);
        EXPECT_EQ(jobs[0], c.calibration);
        QByteArray expected;
        QBuffer buf(&expected);
        buf.open(QIODevice::WriteOnly);
        // The expected test label is built the same way, a JPEG at quality 100, so the captured
        // job must match it exactly.
        ov::testLabelPicture(4, 6, c.dpi.toInt()).save(&buf, "JPG", 100);
        EXPECT_EQ(jobs[1], expected);
        EXPECT_EQ(QImage::fromData(jobs[1]).size(), c.picture);
    }
}

TEST_F(CupsInstall, ExtractionTestsPrintTheSampleOrThePagePicture) {
    const QString q = prepare("ovext Sample", "vusb://ext?serial=1");
    UtilityMod::Installprinter(1, false);
    // With extraction on, the test print uses a chosen sample file instead of a drawn label.
    printerVars.setValue("extrac", true);
    UtilityMod::sizes = {UtilityMod::makeLabelSize("4 x 6", 4, 6, 0, false)};
    QTemporaryDir tmp;
    const QString sample = tmp.path() + "/sample label.pdf";
    const QByteArray pdf =
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[]/Count "
        "0>>"
        "endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
    ov::test::writeFile(sample, pdf);
    UtilityMod::extractionImage.clear();
    // The chooser sets the extractionImage global rather than returning a path.
    ov::setSampleFileChooser([&](bool) { UtilityMod::extractionImage = sample; });
    UtilityMod::PrintTestLabel(q, true);
    ov::setSampleFileChooser({});
    QList<QByteArray> jobs = CupsServer::captures("vusb", q, 1);
    ASSERT_EQ(jobs.size(), 1);
    // The PDF reaches the printer unchanged, and the sample file is not removed afterwards.
    EXPECT_EQ(jobs[0], pdf);
    EXPECT_TRUE(QFile::exists(sample));
    // The page printed is the queue's own sample from now on: its editor opens on it.
    EXPECT_EQ(UtilityMod::queueSample(q), sample);
    // The sample lookup ignores the case of the queue name.
    EXPECT_EQ(UtilityMod::queueSample(q.toUpper()), sample);

    // With pagesextract set, a picture of the page is printed instead, and it does not replace the
    // remembered sample.
    App::pagesextract = 1;
    UtilityMod::PrintTestLabel(q, true);
    jobs = CupsServer::captures("vusb", q, 2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(QImage::fromData(jobs[1]).size(), QSize(1725, 2436));
    EXPECT_EQ(UtilityMod::queueSample(q), sample);  // a page picture is no sample
    // Keeping an empty sample clears the remembered one for later tests.
    UtilityMod::keepQueueSample(q, QString());
    // Each of the two test prints reports steps 2 then 3.
    EXPECT_EQ(steps.mid(steps.size() - 4), QList<int>({2, 3, 2, 3}));
    UtilityMod::extractionImage.clear();
}

TEST_F(CupsInstall, TestLabelOfTheChosenSizeAndItsPictureRemoved) {
    // The test PPD with a second size, 2 x 1 inches.
    QByteArray ppd = testPpd("ovsizePick");
    // The 2 by 1 size, 144 by 72 points, is added to both the PageSize and PageRegion groups. The
    // imageable area and paper dimension are added below.
    for (const char* group : {"PageSize", "PageRegion"})
        ppd.replace(
            QByteArray("*") + group + " w288h432/4x6: \"<</PageSize[288 432]>>setpagedevice\"\n",
            QByteArray("*") + group + " w288h432/4x6: \"<</PageSize[288 432]>>setpagedevice\"\n*" +
                group + " w144h72/2x1: \"<</PageSize[144 72]>>setpagedevice\"\n");
    ppd += "*ImageableArea w144h72: \"0 0 144 72\"\n*PaperDimension w144h72: \"144 72\"\n";
    const QString q = prepare("ovsize Pick", "vusb://size?serial=1", "size", ppd);
    UtilityMod::Installprinter(1, false);
    ASSERT_TRUE(lpstat({"-p", q}).contains("printer " + q));
    UtilityMod::sizes = {UtilityMod::makeLabelSize("4 x 6", 4, 6, 0, false),
                         UtilityMod::makeLabelSize("2 x 1", 2, 1, 0, false)};

    const QString picture = ov::queuesScratchDir() + "/picTmp.jpg";
    const struct {
        const char* answer;
        QSize size;
    } rows[] = {{"1", QSize(406, 203)}, {"0", QSize(812, 1218)}, {"1", QSize(406, 203)}};
    int n = 0;
    for (const auto& r : rows) {
        QStringList shown;
        // Records the rows offered and returns this row's answer.
        ov::setTestSizeChooser([&](const QStringList& rowsShown) {
            shown = rowsShown;
            return QString::fromLatin1(r.answer);
        });
        UtilityMod::PrintTestLabel(q, true);
        EXPECT_EQ(shown, QStringList({"4 x 6", "2 x 1"}));
        // Captures accumulate, so the count must grow by one per print and the newest job is the
        // last.
        const QList<QByteArray> jobs = CupsServer::captures("vusb", q, ++n);
        ASSERT_EQ(jobs.size(), n);
        EXPECT_EQ(QImage::fromData(jobs.last()).size(), r.size) << r.answer;
        // The picture was printed from a scratch file that is gone again.
        EXPECT_FALSE(QFileInfo::exists(picture)) << picture.toStdString();
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join(" | ").toStdString();
}

// A language without a calibration command, or a Cancel, sends no job: the
// printer gets the test label only, and the scheduler sees no refused request.
TEST_F(CupsInstall, NoCalibrationCommandSendsNoJob) {
    // The scheduler's access log, read to see which requests this queue received.
    const QString accessLog = CupsServer::dir() + "/log/access_log";
    const struct {
        const char* name;
        const char* language;
        QList<bool> answers;
    } cases[] = {{"ovnocal Tspl", "TSPL", {}}, {"ovnocal Epl", "E", {false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString q = prepare(c.name, QStringLiteral("vusb://nocal?serial=") + c.language);
        printerVars.setValue("defEdge", "0");
        printerVars.setValue("Language", c.language);
        UtilityMod::sizes = {UtilityMod::makeLabelSize("4 x 6", 4, 6, 0, false)};
        ui.ui.answers = c.answers;
        // Only the lines appended during this install are read, by seeking past the size taken
        // before it.
        const qint64 logBefore = QFileInfo(accessLog).size();
        UtilityMod::Installprinter(1, true);
        const QList<QByteArray> jobs = CupsServer::captures("vusb", q, 1);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_TRUE(QImage::fromData(jobs[0]).size().isValid()) << "the test label";
        QFile log(accessLog);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        log.seek(logBefore);
        // Other tests use the scheduler meanwhile: this queue's requests only.
        QByteArray requests;
        // The queue path must be followed by a space, so a queue whose name starts with q does not
        // match.
        for (const QByteArray& line : log.readAll().split('\n'))
            if (line.contains("/printers/" + q.toUtf8() + " ")) requests += line + '\n';
        EXPECT_FALSE(requests.contains("bad-request")) << requests.toStdString();
        // One Create-Job, the test label. A calibration attempt would have added a second request
        // or a bad-request line.
        EXPECT_EQ(requests.count("Create-Job"), 1) << requests.toStdString();
        CupsServer::tool({"lpadmin", "-x", q});
    }
}

// Sizes, model and location with letters beyond ASCII reach every client as
// written: the PPD says UTF-8, and libcups reads its choice texts and its make
// and model back unchanged.
TEST_F(CupsInstall, NamesBeyondAsciiReadBackThroughLibcups) {
    UtilityMod::SetPrintSetDefaults();
    printerVars.setValue("Name", "ovutf Étiquettes");
    printerVars.setValue("Backend", "vusb://utf?serial=1");
    printerVars.setValue("Address", "utf");
    printerVars.setValue("Location", "Büro Süd – Tür 2");
    printerVars.setValue("Make", "Zevoviv");
    printerVars.setValue("Model", "ZX420 Größe");
    UtilityMod::sizes = {UtilityMod::makeLabelSize("Étiquette 4×6", 4, 6, 0, false),
                         UtilityMod::makeLabelSize("Колеса 2″", 2, 1, 0, false)};
    UtilityMod::defaultSizeIndex = 0;
    QString error;
    // MakePPD writes the PPD from the settings and sizes and stores its path in PPDLoc, which the
    // install then uses.
    ASSERT_TRUE(UtilityMod::MakePPD(&error)) << error.toStdString();
    UtilityMod::Installprinter(1, false);
    const QString q = UtilityMod::cupsQueueName("ovutf Étiquettes");
    ASSERT_TRUE(lpstat({"-v", q}).contains("vusb://utf")) << lpstat({"-v"}).toStdString();

    // The scheduler's copy of the PPD, as libcups reads it (the PPD reader is
    // marked deprecated, and print dialogs still read queues' options with it).
    const QByteArray stored = QFile::encodeName(CupsServer::serverRoot() + "/ppd/" + q + ".ppd");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // ppdOpenFile returns null on a file it cannot parse.
    ppd_file_t* ppd = ppdOpenFile(stored.constData());
    ASSERT_NE(ppd, nullptr);
    // The strings are copied into QStrings before ppdClose frees the structure they point into.
    const QString encoding = QString::fromUtf8(ppd->lang_encoding);
    const QString nickname = QString::fromUtf8(ppd->nickname);
    QStringList texts;
    if (ppd_option_t* sizes = ppdFindOption(ppd, "PageSize"))
        for (int i = 0; i < sizes->num_choices; ++i)
            texts << QString::fromUtf8(sizes->choices[i].text);
    ppdClose(ppd);
#pragma GCC diagnostic pop
    EXPECT_EQ(encoding.toStdString(), "UTF-8");
    // The NickName is a fixed prefix followed by Make and Model, with no letter changed.
    EXPECT_EQ(nickname.toStdString(), "Ostrevane Zevoviv ZX420 Größe");
    EXPECT_TRUE(texts.contains("Étiquette 4×6")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Колеса 2″")) << texts.join('|').toStdString();

    // What the scheduler tells its clients.
    cups_dest_t* dests = nullptr;
    // cupsGetDests2 asks the default server, and its list must be released with cupsFreeDests.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const cups_dest_t* dest = cupsGetDest(q.toUtf8().constData(), nullptr, count, dests);
    ASSERT_NE(dest, nullptr);
    EXPECT_STREQ(cupsGetOption("printer-make-and-model", dest->num_options, dest->options),
                 "Ostrevane Zevoviv ZX420 Größe");
    EXPECT_STREQ(cupsGetOption("printer-location", dest->num_options, dest->options),
                 "Büro Süd – Tür 2");
    cupsFreeDests(count, dests);
    // Remove the queue so later lpstat -v listings do not include it.
    CupsServer::tool({"lpadmin", "-x", q});
}

TEST_F(CupsInstall, WrittenPpdIsTheStoredOne) {
    UtilityMod::SetPrintSetDefaults();
    printerVars.setValue("Name", "ovppd Written");
    printerVars.setValue("Backend", "vusb://w?serial=1");
    printerVars.setValue("Address", "w");
    printerVars.setValue("Location", "");
    UtilityMod::sizes = {UtilityMod::makeLabelSize("4 x 6", 4, 6, 0, false)};
    QString error;
    ASSERT_TRUE(UtilityMod::MakePPD(&error)) << error.toStdString();
    const QString path = printerVars.Text("PPDLoc").value_or(QString());
    // The file name is the display name with its space removed, plus ".PPD".
    EXPECT_EQ(QFileInfo(path).fileName(), "ovppdWritten.PPD");
    UtilityMod::Installprinter(1, false);
    EXPECT_EQ(lpstat({"-v", "ovppdWritten"}).trimmed(),
              "device for ovppdWritten: vusb://w?serial=1&Opt=BXVG");
    // The scheduler stores exactly the written file.
    EXPECT_EQ(ov::test::readFile(CupsServer::serverRoot() + "/ppd/ovppdWritten.ppd"),
              ov::test::readFile(path));
    // An empty Location is replaced by the word "Location" on the queue.
    EXPECT_TRUE(lpstat({"-l", "-p", "ovppdWritten"}).contains("Location: Location"));
}

TEST_F(CupsInstall, UnknownAnswerGoesOnOnlyForAnExistingQueue) {
    const QString q = prepare("ovunk Queue", "vusb://u?serial=1");
    // The first install is genuine, so the queue exists before the odd answer.
    UtilityMod::Installprinter(1, false);
    ASSERT_TRUE(lpstat({"-p", q}).contains("printer " + q));

    ov::test::ScopedFakeRunner odd;
    odd.runner.handler = [](const QStringList& argv) {
        ov::CommandResult r = ov::runCommand(argv);
        if (argv.first().endsWith("lpadmin")) r.err = "lpadmin: a remark nobody knows\n";
        return r;
    };
    steps.clear();
    // For an existing queue, the unknown answer is shown and the install still counts as done with
    // step 1. Only lpstat -p follows, and no enable or accept is sent.
    UtilityMod::Installprinter(1, false);
    EXPECT_EQ(ui.ui.messages,
              QStringList({"An error occurred Code: 99 \r\rlpadmin: a remark nobody knows"}));
    // Neither accepted nor enabled again; the queue is looked for through the same
    // runner, of the scheduler lpadmin reached.
    EXPECT_EQ(odd.runner.renderedCalls().mid(2), QStringList{"/usr/bin/lpstat -p " + q});
    EXPECT_EQ(steps, QList<int>({1}));

    // lpadmin (faked) made no queue.
    ui.ui.messages.clear();
    steps.clear();
    odd.runner.calls.clear();
    // lpadmin is no longer run at all; it reports success with an unknown remark, so no queue is
    // created.
    odd.runner.handler = [](const QStringList& argv) {
        if (!argv.first().endsWith("lpadmin")) return ov::runCommand(argv);
        ov::CommandResult r;
        r.started = true;
        r.exitCode = 0;
        r.err = "lpadmin: a remark nobody knows\n";
        return r;
    };
    const QString never = prepare("ovunk Never", "vusb://u?serial=2");
    UtilityMod::Installprinter(1, false);
    EXPECT_EQ(ui.ui.messages.size(), 1);
    // lpstat -p finds no queue, so the unknown answer counts as a failure and no step is reported.
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(odd.runner.renderedCalls().mid(2), QStringList{"/usr/bin/lpstat -p " + never});
}

// Records, with each message, whether a file was there when it was shown.
class FileWatchingUi : public ov::RecordingUi {
public:
    // Records, at the moment each message is shown, whether the watched file still exists.
    void message(const QString& text) override {
        ov::RecordingUi::message(text);
        fileThere << QFile::exists(file);
    }
    QString file;
    QList<bool> fileThere;
};

TEST_F(CupsInstall, DeletionRemovesQueueAndPpd) {
    const QString q = prepare("ovdel Gone", "vusb://d?serial=1");
    UtilityMod::Installprinter(1, false);
    ASSERT_TRUE(lpstat({"-p", q}).contains("printer " + q));
    const QString ppd = ov::paths().ppdDir() + "/" + q + ".PPD";
    ASSERT_TRUE(QFile::exists(ppd));
    // "Printer deleted" comes once the PPD is gone too: a program ended while
    // the message is open leaves nothing listed.
    FileWatchingUi watching;
    watching.file = ppd;
    // The confirmation question is answered yes.
    watching.answers = {true};
    ov::setUi(&watching);
    QList<bool> busy;
    // The busy callback is switched on and off once around the deletion.
    UtilityMod::DeletePrinter(q, false, [&busy](bool on) { busy << on; });
    ov::setUi(&ui.ui);
    EXPECT_EQ(watching.messages, QStringList({"Printer deleted"}));
    // The PPD was already gone when "Printer deleted" appeared.
    EXPECT_EQ(watching.fileThere, QList<bool>({false}));
    EXPECT_EQ(busy, QList<bool>({true, false}));
    EXPECT_TRUE(lpstat({"-p", q}).isEmpty());
    EXPECT_FALSE(QFile::exists(ppd));

    // A PPD whose queue CUPS does not know: deleted all the same.
    const QString stray = ov::paths().ppdDir() + "/ovdelNeverThere.PPD";
    ov::test::writeFile(stray, testPpd("ovdelNeverThere"));
    ui.ui.messages.clear();
    ui.ui.answers = {true};
    // With no queue by that name in CUPS, the PPD is still removed and the same message is shown.
    UtilityMod::DeletePrinter("ovdelNeverThere", false);
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    EXPECT_FALSE(QFile::exists(stray));
}

// A PPD that cannot be removed (its folder read-only) is not reported deleted:
// the message says what is left, and the file stays as it was.
TEST_F(CupsInstall, DeletionSaysWhenThePpdStays) {
    // ppdDir is made its own mount, which the mount(2) call below can remount read-only so that
    // removing the file fails.
    OV_FULL_TMPFS(fs, ov::paths().ppdDir());
    const QString ppd = ov::paths().ppdDir() + "/ovdelReadOnly.PPD";
    ov::test::writeFile(ppd, testPpd("ovdelReadOnly"));
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(ov::paths().ppdDir()).constData(), nullptr,
                      MS_REMOUNT | MS_RDONLY, nullptr),
              0)
        << strerror(errno);
    ui.ui.answers = {true};
    UtilityMod::DeletePrinter("ovdelReadOnly", false);
    ASSERT_EQ(ui.ui.messages.size(), 1);
    // The message names the PPD that is left instead of reporting a clean deletion.
    EXPECT_TRUE(ui.ui.messages[0].startsWith("The printer was deleted, but its PPD file " + ppd +
                                             " could not be removed"))
        << ui.ui.messages[0].toStdString();
    // The file is left exactly as written.
    EXPECT_EQ(ov::test::readFile(ppd), testPpd("ovdelReadOnly"));
}

}  // namespace
