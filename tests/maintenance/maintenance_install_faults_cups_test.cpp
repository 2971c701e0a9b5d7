// Installs and reinstalls against a scheduler of the test's own that is stopped
// or frozen (SIGSTOP) when lpadmin runs: the install says what it saw, reports
// failure, and leaves the PPD folder as it was (no PPD of a queue CUPS does not
// have, the queue's earlier PPD back after a failed reinstall).
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "core/CupsTools.h"
#include "core/InstallPaths.h"
#include "discovery/InstalledPrinters.h"
#include "maintenance/QueueRoads.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/Template.h"
#include "queues/DeletePrinter.h"
#include "queues/Installer.h"
#include "queues/PpdInstall.h"
#include "maintenance/MaintenanceFixtures.h"
#include "support/TestEnv.h"

using ov::test::CupsServer;
using UtilityMod::printerVars;

namespace {

// A private cupsd of this test alone (the suite's own is shared, and never stopped).
class OwnScheduler {
public:
    bool start() {
        envFile = dir.path() + "/cups.env";
        const ov::CommandResult r =
            ov::runCommand({"/bin/bash", ov::test::sourceDir() + "/scripts/cups-test-server.sh",
                            "start", envFile});
        if (!r.ok()) {
            ADD_FAILURE() << r.errText().toStdString();
            return false;
        }
        for (const QByteArray& line : ov::test::readFile(envFile).split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                env.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        pid = env.value("OV_CUPS_PID").toLongLong();
        for (const char* k : {"CUPS_SERVER", "CUPS_SERVERROOT", "CUPS_STATEDIR", "HOME"})
            qputenv(k, env.value(k).toUtf8());
        return pid > 0;
    }
    // Ends it for good (its folder stays until stop()).
    void halt() {
        ::kill(pid_t(pid), SIGTERM);
        for (int i = 0; i < 500 && running(); ++i) QThread::msleep(10);
    }
    void freeze() { ::kill(pid_t(pid), SIGSTOP); }
    void thaw() { ::kill(pid_t(pid), SIGCONT); }
    void stop() {
        if (envFile.isEmpty()) return;
        thaw();
        ov::runCommand(
            {"/bin/bash", ov::test::sourceDir() + "/scripts/cups-test-server.sh", "stop", envFile});
        envFile.clear();
    }
    bool running() const {
        const QByteArray stat = ov::test::readFile(QString("/proc/%1/stat").arg(pid));
        const int close = stat.lastIndexOf(')');
        return !stat.isEmpty() && close > 0 && stat.mid(close + 2, 1) != "Z";
    }
    // A CUPS tool against this scheduler.
    ov::CommandResult tool(const QStringList& argv) const {
        ov::RunOptions o;
        o.timeoutMs = 30000;
        o.keepUiResponsive = false;
        QStringList full = argv;
        full.first() = ov::cupstool::pathOf(full.first());
        return ov::runCommand(full, o);
    }

    QTemporaryDir dir;
    QString envFile;
    QMap<QString, QString> env;
    qint64 pid = 0;
};

}  // namespace

// The queue's record in the listing, and whether it is marked as one CUPS lacks.
struct Listed {
    bool there = false;
    bool cupsLacksIt = false;
};

class InstallFaults : public ::testing::Test {
protected:
    void SetUp() override {
        OV_REQUIRE_CUPS();
        maintenancetest::zevovivOnLinux();
        ov::setInstalledQueuesRefresher([] {});
        ASSERT_TRUE(scheduler.start());
    }
    void TearDown() override {
        scheduler.stop();
        ov::setInstallTimeLimitMs(0);
        ov::setInstalledQueuesRefresher({});
        UtilityMod::sizes.clear();
        CupsServer::applyToProcess();
    }
    // Settings of a queue printing to a socket nobody serves; one label size.
    void settings(const QString& name, double heightInches = 6) {
        UtilityMod::SetPrintSetDefaults();
        printerVars.setValue("Name", name);
        printerVars.setValue("Make", "Zevoviv");
        printerVars.setValue("Model", "ZX420");
        printerVars.setValue("Language", "Z");
        printerVars.setValue("Backend", "socket://127.0.0.1:9/?snmp=false");
        printerVars.setValue("Address", "ZX420");
        printerVars.setValue("Connection", "USB");
        UtilityMod::sizes = {UtilityMod::makeLabelSize("Label", 4, heightInches, 0, false)};
        UtilityMod::defaultSizeIndex = 0;
    }
    // The PPD folder: each file's name and bytes.
    QMap<QString, QByteArray> folder() const {
        QMap<QString, QByteArray> m;
        const QDir d(ov::paths().ppdDir());
        for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
            m.insert(f, ov::test::readFile(d.filePath(f)));
        return m;
    }
    bool listed(const QString& name) { return listedState(name).there; }
    Listed listedState(const QString& name) {
        UtilityMod::GetInstalledPrinters();
        Listed l;
        l.there = UtilityMod::InstalledPrinters.HasKey(name);
        if (l.there)
            l.cupsLacksIt = !UtilityMod::InstalledPrinters.Value(name).problem.isEmpty();
        return l;
    }

    OwnScheduler scheduler;
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
};

TEST_F(InstallFaults, StoppedSchedulerLeavesThePpdFolderAsItWas) {
    // A queue installed while the scheduler ran.
    settings("ovf kept");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    ASSERT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
    const QString keptPpd = printerVars.textOr("PPDLoc");
    const QMap<QString, QByteArray> before = folder();
    ASSERT_EQ(before.size(), 1);

    scheduler.halt();
    ASSERT_FALSE(scheduler.running());

    // A new queue: refused, said why, no PPD left behind, not listed.
    settings("ovf new");
    EXPECT_FALSE(ov::writePpdAndInstall(1, true));
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].contains("(CUPS) is not running"))
        << ui.ui.messages[0].toStdString();
    EXPECT_EQ(folder(), before);
    EXPECT_FALSE(listed("ovf new"));

    // A reinstall with other settings: refused, its earlier PPD back, still
    // listed as it was.
    ui.ui.messages.clear();
    settings("ovf kept", 3);
    printerVars.setValue("PPDLoc", keptPpd);
    EXPECT_FALSE(ov::rewriteQueue());
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].contains("(CUPS) is not running"))
        << ui.ui.messages[0].toStdString();
    EXPECT_EQ(folder(), before);
    EXPECT_EQ(printerVars.textOr("PPDLoc"), keptPpd);
    EXPECT_TRUE(listed("ovf kept"));
}

TEST_F(InstallFaults, FrozenSchedulerIsGivenUpAtTheTimeLimit) {
    settings("ovf frozen");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    const QMap<QString, QByteArray> before = folder();

    scheduler.freeze();
    ov::setInstallTimeLimitMs(2000);
    // A reinstall: CUPS cannot be asked afterwards either; the queue keeps its
    // earlier PPD.
    settings("ovf frozen", 3);
    EXPECT_FALSE(ov::rewriteQueue());
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].startsWith(
        "Whether the printer was installed is not known: the printing system (CUPS) did not "
        "answer within 2 seconds"))
        << ui.ui.messages[0].toStdString();
    EXPECT_EQ(folder(), before);

    // A new queue: nothing is removed while CUPS cannot say whether it has it.
    ui.ui.messages.clear();
    settings("ovf frozen new");
    EXPECT_FALSE(ov::writePpdAndInstall(1, true));
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].startsWith("Whether the printer was installed is not known"));
    EXPECT_TRUE(folder().contains("ovffrozennew.PPD"));

    // Once CUPS answers, the listing follows what it has.
    scheduler.thaw();
    EXPECT_EQ(listedState("ovf frozen new").cupsLacksIt,
              !scheduler.tool({"lpstat", "-p", "ovffrozennew"}).ok());
    EXPECT_TRUE(listedState("ovf frozen new").there);

    // And the reinstall goes through.
    ov::setInstallTimeLimitMs(0);
    ui.ui.messages.clear();
    settings("ovf frozen", 3);
    EXPECT_TRUE(ov::rewriteQueue()) << ui.ui.messages.join('\n').toStdString();
    EXPECT_NE(folder(), before);
    EXPECT_TRUE(scheduler.tool({"lpstat", "-p", "ovffrozen"}).ok());
}

// Thaws the test's scheduler once a wait has gone on far past its bound, so that
// a wait without a bound ends all the same (and the test fails, not hangs).
class ThawingUi : public ov::RecordingUi {
public:
    explicit ThawingUi(OwnScheduler& s) : scheduler(s) { clock.start(); }
    void pump(int) override {
        if (!thawed && clock.elapsed() > 90000) {
            scheduler.thaw();
            thawed = true;
        }
    }
    OwnScheduler& scheduler;
    QElapsedTimer clock;
    bool thawed = false;
};

// Delete while the scheduler is frozen: the removal ends at its time limit with
// the busy window up, says CUPS did not answer, and keeps the PPD; once CUPS
// answers, the listing follows what it has.
TEST_F(InstallFaults, FrozenSchedulerDuringDelete) {
    settings("ovf gone");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    ASSERT_TRUE(listedState("ovf gone").there);

    scheduler.freeze();
    ov::setInstallTimeLimitMs(2000);
    ThawingUi thawing(scheduler);
    thawing.answers = {true};
    ov::setUi(&thawing);
    QStringList seen;
    UtilityMod::DeletePrinter("ovfgone", false, [&](bool on) {
        seen << (on ? "busy" : "done") + QString::number(thawing.messages.size());
    });
    ov::setUi(&ui.ui);
    EXPECT_FALSE(thawing.thawed) << "the removal had no bound";
    ov::QueueRemovalReport report;
    report.limitSeconds = 2;
    EXPECT_EQ(thawing.messages, QStringList({ov::removalNoAnswerMessage(report)}));
    EXPECT_TRUE(thawing.messages.value(0).startsWith(
        "Unable to delete printer: CUPS did not answer within 2 seconds."));
    // The busy window was up while the commands ran, and gone before the message.
    EXPECT_EQ(seen, QStringList({"busy0", "done0"}));
    EXPECT_TRUE(folder().contains("ovfgone.PPD"));

    scheduler.thaw();
    const Listed after = listedState("ovf gone");
    EXPECT_TRUE(after.there);
    EXPECT_EQ(after.cupsLacksIt, !scheduler.tool({"lpstat", "-p", "ovfgone"}).ok());
}

// The administrator helper gives no answer for lpadmin: the install says so (not
// that CUPS did not answer) and asks CUPS before it removes anything. lpadmin
// that reached CUPS leaves the queue and its PPD; one that did not, neither.
TEST_F(InstallFaults, LostHelperAnswerIsJudgedByAskingCups) {
    ov::test::ScopedFakeRunner lost;
    bool runLpadmin = true;
    lost.runner.handler = [&runLpadmin](const QStringList& argv) {
        ov::CommandResult r;
        if (!argv.first().endsWith("lpadmin") || runLpadmin) r = ov::runCommand(argv);
        if (argv.first().endsWith("lpadmin")) {
            r = {};
            r.started = true;
            r.timedOut = true;
            r.unanswered = true;
        }
        return r;
    };
    const struct {
        bool reachesCups;
        const char* name;
        const char* queue;
        const char* said;
    } cases[] = {
        {true, "ovf lost", "ovflost",
         "The install was not confirmed: the administrator helper did not answer within 120 "
         "seconds. CUPS has the queue \"ovflost\" now"},
        {false, "ovf never", "ovfnever",
         "The printer was not installed: the administrator helper did not answer within 120 "
         "seconds, and CUPS does not have the queue."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runLpadmin = c.reachesCups;
        ui.ui.messages.clear();
        settings(c.name);
        EXPECT_FALSE(ov::writePpdAndInstall(1, false));
        ASSERT_EQ(ui.ui.messages.size(), 1);
        EXPECT_TRUE(ui.ui.messages[0].startsWith(c.said)) << ui.ui.messages[0].toStdString();
        // The PPD stays exactly when CUPS has the queue, which is listed as it is.
        EXPECT_EQ(folder().contains(QString(c.queue) + ".PPD"), c.reachesCups);
        EXPECT_EQ(scheduler.tool({"lpstat", "-p", c.queue}).ok(), c.reachesCups);
        const Listed l = listedState(c.name);
        EXPECT_EQ(l.there, c.reachesCups);
        EXPECT_FALSE(l.cupsLacksIt);
    }
}

// A PPD whose queue CUPS does not have (an install killed between the PPD and
// lpadmin) is listed marked, so that it can be deleted or set up again; when
// CUPS does not answer nothing is marked.
TEST_F(InstallFaults, ListingMarksAPpdWhoseQueueCupsLacks) {
    settings("ovf real");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    settings("ovf orphan");
    ASSERT_TRUE(UtilityMod::MakePPD());
    const Listed real = listedState("ovf real");
    EXPECT_TRUE(real.there);
    EXPECT_FALSE(real.cupsLacksIt);
    const Listed orphan = listedState("ovf orphan");
    EXPECT_TRUE(orphan.there);
    EXPECT_TRUE(orphan.cupsLacksIt);
    EXPECT_EQ(UtilityMod::InstalledPrinters.Value("ovf orphan").problem, "not installed in CUPS");

    // Deleting it removes what is left.
    ui.ui.answers = {true};
    UtilityMod::DeletePrinter("ovforphan", false);
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    EXPECT_FALSE(listed("ovf orphan"));

    settings("ovf orphan");
    ASSERT_TRUE(UtilityMod::MakePPD());
    scheduler.halt();
    const Listed unasked = listedState("ovf orphan");
    EXPECT_TRUE(unasked.there);
    EXPECT_FALSE(unasked.cupsLacksIt);
}
