// Installs and reinstalls against a scheduler of the test's own that is stopped
// or frozen (SIGSTOP) when lpadmin runs: the install says what it saw, reports
// failure, and leaves the PPD folder as it was (no PPD of a queue CUPS does not
// have, the queue's earlier PPD back after a failed reinstall).
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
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
    bool listed(const QString& name) {
        UtilityMod::GetInstalledPrinters();
        return UtilityMod::InstalledPrinters.HasKey(name);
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
    settings("ovf frozen", 3);
    EXPECT_FALSE(ov::rewriteQueue());
    EXPECT_EQ(ui.ui.messages, QStringList({ov::schedulerNoAnswerMessage(2)}));
    EXPECT_EQ(folder(), before);

    ui.ui.messages.clear();
    settings("ovf frozen new");
    EXPECT_FALSE(ov::writePpdAndInstall(1, true));
    EXPECT_EQ(ui.ui.messages, QStringList({ov::schedulerNoAnswerMessage(2)}));
    EXPECT_EQ(folder(), before);
    EXPECT_FALSE(listed("ovf frozen new"));

    // Once it answers again, the reinstall goes through.
    scheduler.thaw();
    ov::setInstallTimeLimitMs(0);
    ui.ui.messages.clear();
    settings("ovf frozen", 3);
    EXPECT_TRUE(ov::rewriteQueue()) << ui.ui.messages.join('\n').toStdString();
    EXPECT_NE(folder(), before);
    EXPECT_TRUE(scheduler.tool({"lpstat", "-p", "ovffrozen"}).ok());
}
