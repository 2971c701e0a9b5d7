// Installs and reinstalls against a scheduler of the test's own that is stopped
// or frozen (SIGSTOP) when lpadmin runs: the install says what it saw, reports
// failure, and leaves the PPD folder as it was (no PPD of a queue CUPS does not
// have, the queue's earlier PPD back after a failed reinstall).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "core/BackgroundWork.h"
#include "core/CupsTools.h"
#include "core/PrivilegedRunner.h"
#include "core/InstallPaths.h"
#include "discovery/InstalledPrinters.h"
#include "maintenance/QueueRoads.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueOptionsReader.h"
#include "ppd/Template.h"
#include "queues/DeletePrinter.h"
#include "queues/Installer.h"
#include "queues/PpdInstall.h"
#include "maintenance/MaintenanceFixtures.h"
#include "support/OwnScheduler.h"
#include "support/RecordingRunner.h"
#include "support/TestEnv.h"

using ov::test::CupsServer;
using UtilityMod::printerVars;

using ov::test::OwnScheduler;

namespace {

// A folder this process cannot write, as the PPD folder (root's) is for a user:
// a read-only bind mount over it when the tests run as root (root writes any
// folder it may), mode 0555 otherwise. Commands given to run() are the
// administrator's: they run with the folder writable, files given to root only
// when root runs them.
class AdministratorsFolder {
public:
    explicit AdministratorsFolder(const QString& dir) : m_dir(dir), m_path(QFile::encodeName(dir)) {
        if (m_root) {
            m_mounted = ::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND,
                                nullptr) == 0;
            if (!m_mounted) m_why = QString::fromLocal8Bit(std::strerror(errno));
        }
        lock(true);
    }
    ~AdministratorsFolder() {
        if (m_mounted) ::umount2(m_path.constData(), MNT_DETACH);
        if (!m_root) ::chmod(m_path.constData(), 0755);
    }
    AdministratorsFolder(const AdministratorsFolder&) = delete;
    AdministratorsFolder& operator=(const AdministratorsFolder&) = delete;

    // Whether this process cannot write the folder (as the program sees it).
    bool closed() const { return !QFileInfo(m_dir).isWritable(); }
    QString why() const { return m_why.isEmpty() ? QStringLiteral("still writable") : m_why; }

    ov::CommandResult run(QStringList argv) {
        if (!m_root) {
            const qsizetype owner = argv.indexOf(QStringLiteral("-o"));
            if (argv.first() == QStringLiteral("/usr/bin/install") && owner > 0)
                argv.remove(owner, 4);  // "-o root -g root"
        }
        lock(false);
        const ov::CommandResult r = ov::runCommand(argv);
        lock(true);
        return r;
    }

private:
    void lock(bool readOnly) {
        if (m_mounted)
            ::mount(nullptr, m_path.constData(), nullptr,
                    MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0), nullptr);
        else if (!m_root)
            ::chmod(m_path.constData(), readOnly ? 0555 : 0755);
    }

    const bool m_root = ::geteuid() == 0;
    QString m_dir;
    QByteArray m_path;
    bool m_mounted = false;
    QString m_why;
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
        // As the program has it: a listing puts right a save or a deletion that
        // was cut off.
        ov::repairCutOffSaves();
        ASSERT_TRUE(scheduler.start());
    }
    void TearDown() override {
        UtilityMod::setCutOffSaveRepair({});
        UtilityMod::setCutOffDeletionRepair({});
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
    // earlier PPD, and the mark of its save stays, as CUPS may have taken the
    // new settings when it answers again.
    settings("ovf frozen", 3);
    EXPECT_FALSE(ov::rewriteQueue());
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].startsWith(
        "Whether the printer was installed is not known: the printing system (CUPS) did not "
        "answer within 2 seconds"))
        << ui.ui.messages[0].toStdString();
    QMap<QString, QByteArray> now = folder();
    EXPECT_TRUE(now.contains(".ovffrozen.PPD.ovsaving"));
    now.remove(".ovffrozen.PPD.ovsaving");
    EXPECT_EQ(now, before);

    // A new queue: nothing is removed while CUPS cannot say whether it has it.
    ui.ui.messages.clear();
    settings("ovf frozen new");
    EXPECT_FALSE(ov::writePpdAndInstall(1, true));
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].startsWith("Whether the printer was installed is not known"));
    EXPECT_TRUE(folder().contains("ovffrozennew.PPD"));

    // Once CUPS answers, the listing follows what it has, and gives the
    // reinstalled queue the folder's PPD again.
    scheduler.thaw();
    ov::forgetSavesUnderWay();
    EXPECT_EQ(listedState("ovf frozen new").cupsLacksIt,
              !scheduler.tool({"lpstat", "-p", "ovffrozennew"}).ok());
    EXPECT_TRUE(listedState("ovf frozen new").there);
    EXPECT_EQ(folder().keys(), QStringList({"ovffrozen.PPD", "ovffrozennew.PPD"}));
    EXPECT_TRUE(UtilityMod::InstalledPrinters.Value("ovf frozen").problem.isEmpty());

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

    // Whether CUPS deleted the queue is not known: the deletion's mark stays,
    // and once CUPS answers the listing follows what it has (the queue, while
    // CUPS has it, as a deletion left undone; nothing of it once CUPS has not).
    EXPECT_TRUE(folder().contains(".ovfgone.PPD.ovdeleting"));
    scheduler.thaw();
    const bool cupsHasIt = scheduler.tool({"lpstat", "-p", "ovfgone"}).ok();
    const Listed after = listedState("ovf gone");
    EXPECT_EQ(after.there, cupsHasIt);
    if (cupsHasIt)
        EXPECT_EQ(UtilityMod::InstalledPrinters.Value("ovf gone").problem,
                  ov::kDeletionCutOff);
    else
        EXPECT_FALSE(folder().contains("ovfgone.PPD"));
}

// A look asked with the scheduler frozen: it ends at its 1.5 s limit as "no
// queue", and the windows are given their events meanwhile. The scheduler is
// left frozen.
void expectLookEndsAtItsLimit(OwnScheduler& scheduler, ov::test::ScopedUi& ui,
                              const std::function<bool(int limitMs)>& look) {
    struct CountingUi : ThawingUi {
        using ThawingUi::ThawingUi;
        void pump(int ms) override {
            ++pumps;
            ThawingUi::pump(ms);
        }
        int pumps = 0;
    } counting(scheduler);
    scheduler.freeze();
    ov::setUi(&counting);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(look(1500));
    const qint64 waited = clock.elapsed();
    ov::setUi(&ui.ui);
    EXPECT_FALSE(counting.thawed) << "the look had no bound";
    EXPECT_GE(waited, 1400);
    EXPECT_LT(waited, 1500 + 20000);
    EXPECT_GT(counting.pumps, 0);
}

// The look for a queue before lpadmin, asked while the scheduler is frozen: it
// ends at its limit as "no queue" (lpadmin's own limit then speaks), and the
// windows are given their events meanwhile; once CUPS answers again it says so.
TEST_F(InstallFaults, TheLookForTheQueueEndsAtItsLimitWhileTheSchedulerIsFrozen) {
    settings("ovf look");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    ASSERT_TRUE(ov::queueExists("ovflook", 30000));
    expectLookEndsAtItsLimit(scheduler, ui, [](int ms) { return ov::queueExists("ovflook", ms); });
    scheduler.thaw();
    EXPECT_TRUE(ov::queueExists("ovflook", 30000));
}

// The same look asked ahead, on its thread, while the install writes the PPD:
// bounded the same way, the windows given their events while its answer is
// waited for; a look not taken ends at once, frozen scheduler or not.
TEST_F(InstallFaults, TheLookAskedAheadEndsAtItsLimitWhileTheSchedulerIsFrozen) {
    settings("ovf ahead");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    ASSERT_TRUE(ov::QueueLookAhead("ovfahead", 30000).answer());
    expectLookEndsAtItsLimit(scheduler, ui,
                             [](int ms) { return ov::QueueLookAhead("ovfahead", ms).answer(); });

    // Left without its answer: its thread ends long before its limit.
    auto works = [] {
        const QList<ov::BackgroundWork*> all =
            QCoreApplication::instance()->findChildren<ov::BackgroundWork*>();
        return QSet<ov::BackgroundWork*>(all.begin(), all.end());
    };
    const QSet<ov::BackgroundWork*> before = works();
    QElapsedTimer clock;
    clock.start();
    QPointer<ov::BackgroundWork> thread;
    {
        ov::QueueLookAhead abandoned("ovfahead", 60000);
        const QSet<ov::BackgroundWork*> started = works() - before;
        ASSERT_EQ(started.size(), 1);
        thread = *started.begin();
    }
    while (thread && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(thread.isNull());
    EXPECT_LT(clock.elapsed(), 10000);
    scheduler.thaw();
    EXPECT_TRUE(ov::QueueLookAhead("ovfahead", 30000).answer());
}

// The install asks ahead whether CUPS has the queue, and follows what CUPS holds
// then: a new queue is made accepting and enabled, a paused one stays paused and
// rejecting, one deleted behind the program's back is made anew, enabled.
TEST_F(InstallFaults, TheLookAskedAheadFollowsWhatCupsHolds) {
    ov::test::RecordingDirectRunner direct;
    ov::setPrivilegedRunner(&direct);
    ov::test::expectInstallFollowsWhatCupsHolds(
        "ovfAheadQueue",
        [&] {
            direct.calls.clear();
            settings("ovf Ahead Queue");
            EXPECT_TRUE(ov::writePpdAndInstall(1, false))
                << ui.ui.messages.join('\n').toStdString();
            return direct.calls;
        },
        [&](const QStringList& argv) { return scheduler.tool(argv); });
    ov::setPrivilegedRunner(nullptr);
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

// For a user the PPD folder is root's: a failed reinstall puts the queue's earlier
// PPD back through the administrator, and an earlier PPD that could not be read
// is left as the write made it, never "put back" as an empty file.
TEST_F(InstallFaults, AFailedReinstallPutsThePpdBackThroughTheAdministrator) {
    settings("ovf admin");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    const QString keptPpd = printerVars.textOr("PPDLoc");
    const QMap<QString, QByteArray> before = folder();
    ASSERT_EQ(before.size(), 1);

    AdministratorsFolder ppds(ov::paths().ppdDir());
    ASSERT_TRUE(ppds.closed()) << ppds.why().toStdString();
    ov::test::ScopedFakeRunner admin;
    admin.runner.handler = [&ppds](const QStringList& argv) { return ppds.run(argv); };
    scheduler.halt();

    settings("ovf admin", 3);
    printerVars.setValue("PPDLoc", keptPpd);
    EXPECT_FALSE(ov::rewriteQueue());
    ASSERT_EQ(ui.ui.messages.size(), 1) << ui.ui.messages.join('\n').toStdString();
    EXPECT_TRUE(ui.ui.messages[0].contains("(CUPS) is not running"))
        << ui.ui.messages[0].toStdString();
    EXPECT_EQ(folder(), before);
    // Written, and put back, by the administrator's install and mv.
    EXPECT_EQ(admin.runner.renderedCalls().filter(QRegularExpression("^/bin/mv ")).size(), 2)
        << admin.runner.renderedCalls().join('\n').toStdString();

    // An earlier PPD larger than any PPD is read.
    ASSERT_TRUE(ppds.run({"/usr/bin/truncate", "-s",
                          QString::number(UtilityMod::kMaxQueueFileBytes + 1), keptPpd})
                    .ok());
    ui.ui.messages.clear();
    EXPECT_FALSE(ov::rewriteQueue());
    EXPECT_EQ(ui.ui.messages.size(), 1) << ui.ui.messages.join('\n').toStdString();
    const QByteArray left = ov::test::readFile(keptPpd);
    EXPECT_TRUE(left.startsWith("*PPD-Adobe")) << left.size() << " bytes";
    EXPECT_EQ(folder().keys(), before.keys());
}

// A queue of this program that CUPS has but whose PPD is gone from the folder is
// listed with what is wrong, after the queues with a PPD, and can be deleted; a
// queue on another kind of device, whose PPD is gone too, is not taken for one.
TEST_F(InstallFaults, AQueueCupsHasWithoutItsPpdIsListedToBeDeleted) {
    settings("ovf port");
    printerVars.setValue("Backend", "port");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    settings("ovf plain");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    settings("ovf kept");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    const QDir ppds(ov::paths().ppdDir());
    ASSERT_TRUE(QFile::remove(ppds.filePath("ovfport.PPD")));
    ASSERT_TRUE(QFile::remove(ppds.filePath("ovfplain.PPD")));

    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(UtilityMod::InstalledPrinters.keys(), QStringList({"ovf kept", "ovfport"}));
    const UtilityMod::InstalledPrinter lost = UtilityMod::InstalledPrinters.Value("ovfport");
    EXPECT_TRUE(lost.ppdMissing);
    EXPECT_EQ(lost.InternalName, "ovfport");
    EXPECT_EQ(lost.problem, "its PPD file is missing: delete it or install it again");
    EXPECT_TRUE(UtilityMod::listedWithoutPpd("OVFPORT"));
    EXPECT_FALSE(UtilityMod::listedWithoutPpd("ovfkept"));

    // Also once no PPD is left, the listing follows what CUPS has now.
    ui.ui.answers = {true};
    UtilityMod::DeletePrinter("ovfkept", false);
    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(UtilityMod::InstalledPrinters.keys(), QStringList({"ovfport"}));
    ui.ui.messages.clear();
    ui.ui.answers = {true};
    UtilityMod::DeletePrinter("ovfport", false);
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    EXPECT_FALSE(scheduler.tool({"lpstat", "-p", "ovfport"}).ok());
    UtilityMod::GetInstalledPrinters();
    EXPECT_TRUE(UtilityMod::InstalledPrinters.isEmpty())
        << UtilityMod::InstalledPrinters.keys().join(",").toStdString();
}

namespace {

// A run ended at a step: what the runner throws where the step would run.
struct RunEnded {};

}  // namespace

// A save of new settings to an installed queue that a run ended during (after
// the PPD was written, before lpadmin) leaves the new settings in the folder
// and the old ones in CUPS: the next listing gives CUPS the folder's PPD, as
// the save would have, and the queue is listed as it is. So as the user with
// the folder writable and through the administrator when it is not. The PPD of
// a first install cut off, and a save of a queue removed from CUPS since, are
// never installed by the listing.
TEST_F(InstallFaults, ASaveCutOffIsGivenToCupsAtTheNextListing) {
    // The label height CUPS has for the queue (its default page size).
    const auto heightInCups = [this](const QString& queue) {
        const QString options = scheduler.tool({"lpoptions", "-p", queue, "-l"}).outText();
        const QRegularExpressionMatch m =
            QRegularExpression("PageSize/[^:]*:.*\\*w288h(\\d+)").match(options);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const auto marks = [this] {
        QStringList m;
        for (const QString& f : folder().keys())
            if (f.endsWith(".ovsaving")) m << f;
        return m;
    };

    for (const bool administrator : {false, true}) {
        SCOPED_TRACE(administrator ? "through the administrator" : "as the user");
        const QString name = administrator ? "ovf cut admin" : "ovf cut";
        const QString queue = administrator ? "ovfcutadmin" : "ovfcut";
        ui.ui.messages.clear();
        settings(name, 6);
        ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
        const QString ppd = printerVars.textOr("PPDLoc");
        ASSERT_EQ(heightInCups(queue), 432);
        EXPECT_TRUE(marks().isEmpty());

        std::optional<AdministratorsFolder> closed;
        if (administrator) {
            closed.emplace(ov::paths().ppdDir());
            ASSERT_TRUE(closed->closed()) << closed->why().toStdString();
        }
        ov::test::ScopedFakeRunner runner;
        bool endAtLpadmin = true;
        runner.runner.handler = [&](const QStringList& argv) {
            if (endAtLpadmin && argv.first().endsWith("/lpadmin")) throw RunEnded{};
            return closed ? closed->run(argv) : ov::runCommand(argv);
        };

        // The save of a 3-inch label ends at lpadmin.
        settings(name, 3);
        printerVars.setValue("PPDLoc", ppd);
        EXPECT_THROW(ov::rewriteQueue(), RunEnded);
        EXPECT_EQ(marks(), QStringList({"." + queue + ".PPD.ovsaving"}));
        EXPECT_EQ(heightInCups(queue), 432);
        ov::forgetSavesUnderWay();

        // The next listing gives CUPS the folder's settings and takes the mark away;
        // the settings in memory stay as they were.
        endAtLpadmin = false;
        printerVars.setValue("Location", "unchanged");
        const Listed after = listedState(name);
        EXPECT_TRUE(after.there);
        EXPECT_TRUE(UtilityMod::InstalledPrinters.Value(name).problem.isEmpty())
            << UtilityMod::InstalledPrinters.Value(name).problem.toStdString();
        EXPECT_EQ(heightInCups(queue), 216);
        EXPECT_TRUE(marks().isEmpty());
        EXPECT_EQ(printerVars.textOr("Location"), "unchanged");
        EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();

        // Cut off again, and the queue deleted in CUPS meanwhile: the listing
        // installs nothing and the queue stays marked as not installed in CUPS.
        endAtLpadmin = true;
        settings(name, 6);
        printerVars.setValue("PPDLoc", ppd);
        EXPECT_THROW(ov::rewriteQueue(), RunEnded);
        ov::forgetSavesUnderWay();
        endAtLpadmin = false;
        ASSERT_TRUE(scheduler.tool({"lpadmin", "-x", queue}).ok());
        EXPECT_TRUE(listedState(name).cupsLacksIt);
        EXPECT_FALSE(scheduler.tool({"lpstat", "-p", queue}).ok());
        EXPECT_TRUE(marks().isEmpty());
        ui.ui.answers = {true};
        UtilityMod::DeletePrinter(queue, false);
    }

    // A first install cut off after its PPD is written leaves no mark; the listing
    // shows the PPD as not installed in CUPS and installs nothing.
    {
        ov::test::ScopedFakeRunner runner;
        runner.runner.handler = [](const QStringList& argv) {
            if (argv.first().endsWith("/lpadmin")) throw RunEnded{};
            return ov::runCommand(argv);
        };
        settings("ovf first");
        EXPECT_THROW(ov::writePpdAndInstall(1, true), RunEnded);
    }
    ov::forgetSavesUnderWay();
    EXPECT_TRUE(marks().isEmpty());
    EXPECT_TRUE(listedState("ovf first").cupsLacksIt);
    EXPECT_FALSE(scheduler.tool({"lpstat", "-p", "ovffirst"}).ok());

    // Without a repair (or one that fails) the queue says so and its mark stays
    // for the next listing.
    settings("ovf norepair");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    {
        ov::test::ScopedFakeRunner runner;
        runner.runner.handler = [](const QStringList& argv) -> ov::CommandResult {
            if (argv.first().endsWith("/lpadmin")) throw RunEnded{};
            return ov::runCommand(argv);
        };
        settings("ovf norepair", 3);
        EXPECT_THROW(ov::rewriteQueue(), RunEnded);
    }
    ov::forgetSavesUnderWay();
    UtilityMod::setCutOffSaveRepair({});
    listedState("ovf norepair");
    EXPECT_EQ(UtilityMod::InstalledPrinters.Value("ovf norepair").problem,
              "settings not saved to CUPS: save them again");
    EXPECT_EQ(marks(), QStringList({".ovfnorepair.PPD.ovsaving"}));
}

// A deletion that a run ended during leaves its mark in the PPD folder: the next
// listing finishes it (the queue, its PPD and the mark go, and nothing of it is
// listed), whether the run ended after the queue was taken out of service
// (CUPS has it, rejecting jobs) or after CUPS deleted it. So as the user with the
// folder writable and through the administrator when it is not. A deletion the
// listing cannot finish is listed as such, and Delete again removes it.
TEST_F(InstallFaults, ADeletionCutOffIsFinishedAtTheNextListing) {
    const auto marks = [this] {
        QStringList m;
        for (const QString& f : folder().keys())
            if (f.endsWith(".ovdeleting")) m << f;
        return m;
    };
    const auto anyOfIt = [](const QString& queue) {
        for (const QString& k : UtilityMod::InstalledPrinters.keys())
            if (k.contains(queue, Qt::CaseInsensitive) ||
                UtilityMod::InstalledPrinters.Value(k).InternalName.compare(
                    queue, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const struct {
        const char* what;
        bool administrator;
        bool afterLpadmin;  // the run ended once lpadmin -x had run
    } cases[] = {
        {"as the user, ended at lpadmin -x", false, false},
        {"through the administrator, ended at lpadmin -x", true, false},
        {"as the user, ended after lpadmin -x", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString("ovf del %1").arg(&c - cases);
        const QString queue = QString("ovfdel%1").arg(&c - cases);
        ui.ui.messages.clear();
        settings(name);
        ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();

        std::optional<AdministratorsFolder> closed;
        if (c.administrator) {
            closed.emplace(ov::paths().ppdDir());
            ASSERT_TRUE(closed->closed()) << closed->why().toStdString();
        }
        ov::test::ScopedFakeRunner runner;
        bool endAtLpadmin = true;
        runner.runner.handler = [&](const QStringList& argv) {
            const bool deletion = argv.first().endsWith("/lpadmin") && argv.contains("-x");
            if (endAtLpadmin && deletion && !c.afterLpadmin) throw RunEnded{};
            const ov::CommandResult r = closed ? closed->run(argv) : ov::runCommand(argv);
            if (endAtLpadmin && deletion) throw RunEnded{};
            return r;
        };
        ui.ui.answers = {true};
        EXPECT_THROW(UtilityMod::DeletePrinter(queue, false), RunEnded);
        EXPECT_EQ(marks(), QStringList({"." + queue + ".PPD.ovdeleting"}));
        EXPECT_EQ(scheduler.tool({"lpstat", "-a", queue}).outText().contains("not accepting"),
                  !c.afterLpadmin);
        ov::forgetSavesUnderWay();

        endAtLpadmin = false;
        UtilityMod::GetInstalledPrinters();
        EXPECT_FALSE(anyOfIt(queue))
            << UtilityMod::InstalledPrinters.keys().join(',').toStdString();
        EXPECT_FALSE(scheduler.tool({"lpstat", "-p", queue}).ok());
        EXPECT_TRUE(marks().isEmpty());
        EXPECT_FALSE(folder().contains(queue + ".PPD"));
        EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
    }

    // A deletion the listing cannot finish (lpadmin -x fails): the queue is listed
    // with what is wrong and the mark stays; Delete again removes it all.
    settings("ovf undeleted");
    ASSERT_TRUE(ov::writePpdAndInstall(1, false)) << ui.ui.messages.join('\n').toStdString();
    ov::test::ScopedFakeRunner runner;
    bool refuse = true;
    runner.runner.handler = [&](const QStringList& argv) {
        if (argv.first().endsWith("/lpadmin") && argv.contains("-x")) {
            if (refuse) throw RunEnded{};
        }
        return ov::runCommand(argv);
    };
    ui.ui.answers = {true};
    EXPECT_THROW(UtilityMod::DeletePrinter("ovfundeleted", false), RunEnded);
    ov::forgetSavesUnderWay();
    runner.runner.handler = [&](const QStringList& argv) {
        if (refuse && argv.first().endsWith("/lpadmin") && argv.contains("-x"))
            return ov::runCommand({"/bin/sh", "-c", "exit 1"});
        return ov::runCommand(argv);
    };
    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(UtilityMod::InstalledPrinters.Value("ovf undeleted").problem,
              "its deletion was not finished: delete it again");
    EXPECT_EQ(marks(), QStringList({".ovfundeleted.PPD.ovdeleting"}));
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
    refuse = false;
    ui.ui.answers = {true};
    UtilityMod::DeletePrinter("ovfundeleted", false);
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    UtilityMod::GetInstalledPrinters();
    EXPECT_FALSE(anyOfIt("ovfundeleted"));
    EXPECT_TRUE(marks().isEmpty());
}
