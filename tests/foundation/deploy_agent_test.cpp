// The helper's autostart entry ("LaunchD"): put right when its content differs,
// atomically, root-owned 0644; the helper stopped and started by its pid; the
// daily start as the user's own systemd timer.
#include <signal.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "deploy_test_support.h"

using deploytest::DeployTest;
using deploytest::modeOf;
using deploytest::ownerOf;

namespace {

// Running (an ended process that nobody has reaped yet does not count).
bool alive(qint64 pid) {
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0) return false;
    const QByteArray stat = ov::test::readFile(QString("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) != "Z";
}

qint64 waitForHelper(qint64 notThis = 0) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        const qint64 pid = DriverMod::runningHelperPid();
        if (pid > 0 && pid != notThis) return pid;
        QThread::msleep(10);
    }
    return 0;
}

}  // namespace

TEST(DeployAgentText, EntryHoldsNoTimeAndTheTimerTheTimeOfTheStart) {
    ov::test::TempRoot root;
    const QString exec = ov::paths().helpersDir() + "/OLibHelper.app/Contents/MacOS/OLibHelper";
    EXPECT_EQ(DriverMod::launchAgentText(),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=OLibHelper\n"
              "Exec=" +
                  exec.toUtf8() +
                  "\n"
                  "Terminal=false\n"
                  "NoDisplay=true\n"
                  "X-GNOME-Autostart-enabled=true\n"
                  "X-Ostrevane-Label=com.ostrevane-works.helper\n");
    EXPECT_EQ(DriverMod::dailyStartTimerFile(),
              ov::paths().home() + "/.config/systemd/user/com.ostrevane-works.helper.timer");
    const bool analyze = QFileInfo::exists("/usr/bin/systemd-analyze");
    for (const auto& [at, calendar] :
         {std::pair{QTime(9, 5), "*-*-* 09:05:00"}, std::pair{QTime(0, 0), "*-*-* 00:00:00"},
          std::pair{QTime(23, 59), "*-*-* 23:59:00"}}) {
        EXPECT_EQ(DriverMod::dailyStartTimerText(at),
                  QByteArray("[Unit]\n"
                             "Description=Daily start of OLibHelper at the time of the last start "
                             "of the utility\n\n"
                             "[Timer]\n"
                             "OnCalendar=") +
                      calendar +
                      "\n"
                      "Unit=com.ostrevane-works.helper.service\n\n"
                      "[Install]\n"
                      "WantedBy=timers.target\n");
        if (!analyze) continue;
        const ov::CommandResult r =
            ov::runCommand({"/usr/bin/systemd-analyze", "calendar", QString::fromLatin1(calendar)});
        EXPECT_TRUE(r.ok()) << r.errText().toStdString();
        EXPECT_TRUE(r.outText().contains(QString("Normalized form: ") + calendar))
            << r.outText().toStdString();
    }
    const QByteArray service = DriverMod::dailyStartServiceText();
    EXPECT_TRUE(service.contains("\nExecStart=\"" + exec.toUtf8() + "\"\n"))
        << service.toStdString();
    EXPECT_TRUE(service.contains("\nEnvironment=\"OSTREVANE_HELPER_PIDFILE=" +
                                 DriverMod::helperPidFile().toUtf8() + "\"\n"));
}

TEST(DeployAgentText, DailyStartIsWrittenOnlyWhenItChanges) {
    ov::test::TempRoot root;
    int reloads = 0;
    const auto manager = [&] {
        ++reloads;
        return false;  // no user manager runs here: the files wait for the next login
    };
    ASSERT_TRUE(DriverMod::writeDailyStart(QTime(9, 5)));
    EXPECT_TRUE(DriverMod::dailyStartReloadDue());
    EXPECT_FALSE(DriverMod::reloadDailyStart(manager));
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(DriverMod::dailyStartReloadDue());
    const QString timer = DriverMod::dailyStartTimerFile();
    const QString link =
        QFileInfo(timer).absolutePath() + "/timers.target.wants/com.ostrevane-works.helper.timer";
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), timer);  // enabled for the next login
    EXPECT_EQ(modeOf(timer), "644");
    EXPECT_TRUE(QFileInfo(DriverMod::dailyStartServiceFile()).isFile());
    const QDateTime written = QFileInfo(timer).lastModified();
    // The same minute again: nothing is written, nothing reloaded.
    ASSERT_TRUE(DriverMod::writeDailyStart(QTime(9, 5)));
    EXPECT_FALSE(DriverMod::dailyStartReloadDue());
    EXPECT_FALSE(DriverMod::reloadDailyStart(manager));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(QFileInfo(timer).lastModified(), written);
    // Another minute: the timer takes it.
    ASSERT_TRUE(DriverMod::writeDailyStart(QTime(18, 42)));
    EXPECT_FALSE(DriverMod::reloadDailyStart(manager));
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(ov::test::readFile(timer), DriverMod::dailyStartTimerText(QTime(18, 42)));
}

// With a user manager, writing the files runs no systemctl: the reload is asked
// for afterwards (by the main window once its first page is painted) and runs
// without waiting: reload, then restart of the timer. systemctl is run by its
// full path, never looked up on PATH; a stand-in in its place records what it
// was asked.
TEST(DeployAgentText, TheUserManagerIsReloadedOnlyWhenAskedAndWithoutWaiting) {
    EXPECT_EQ(DriverMod::systemctlProgram, QStringLiteral("/usr/bin/systemctl"));
    ov::test::TempRoot root;
    QTemporaryDir bin;
    const QString record = bin.path() + "/calls";
    ASSERT_TRUE(ov::test::writeFile(bin.path() + "/systemctl",
                                    "#!/bin/sh\necho \"$*\" >> '" + record.toUtf8() + "'\n"));
    QFile::setPermissions(bin.path() + "/systemctl",
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    const QString installed = DriverMod::systemctlProgram;
    DriverMod::systemctlProgram = bin.path() + "/systemctl";
    const auto manager = [] { return true; };

    ASSERT_TRUE(DriverMod::writeDailyStart(QTime(7, 30)));
    EXPECT_FALSE(QFile::exists(record));  // nothing ran while the files were written
    EXPECT_TRUE(DriverMod::reloadDailyStart(manager));
    EXPECT_FALSE(DriverMod::reloadDailyStart(manager));  // asked once, run once
    QElapsedTimer t;
    t.start();
    while (DriverMod::dailyStartReloadRunning() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    DriverMod::systemctlProgram = installed;
    EXPECT_EQ(ov::test::readFile(record),
              "--user daemon-reload\n--user restart com.ostrevane-works.helper.timer\n");
}

TEST_F(DeployTest, AgentIsWrittenAfreshAndTheHelperRestartedByItsPid) {
    DriverMod::makeFolders();
    DriverMod::checkDriverInstallation("Helper");
    ASSERT_TRUE(DriverMod::fileErrors.isEmpty());
    const QString agent = DriverMod::launchAgentFile();

    // First start: nothing to stop; five steps.
    rec().progressValue(0);
    DriverMod::checkDriverInstallation("LaunchD");
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();
    EXPECT_EQ(rec().progress(), 5);
    EXPECT_EQ(ov::test::readFile(agent), DriverMod::launchAgentText());
    EXPECT_EQ(modeOf(agent), "644");
    EXPECT_EQ(ownerOf(agent), "root:root");
    EXPECT_EQ(ov::test::readFile(DriverMod::dailyStartTimerFile()),
              DriverMod::dailyStartTimerText(QTime(9, 5)));
    const qint64 first = waitForHelper();
    ASSERT_GT(first, 0);

    // Next start, an entry left by an older version: it is replaced, the helper
    // restarted.
    ASSERT_TRUE(ov::test::writeFile(agent, DriverMod::launchAgentText() +
                                               "X-Ostrevane-StartHour=9\n"
                                               "X-Ostrevane-StartMinute=5\n"));
    DriverMod::agentClock = [] { return QTime(0, 0); };
    rec().progressValue(0);
    ov::test::ScopedFakeRunner count;
    count.runner.passThrough = true;
    DriverMod::checkDriverInstallation("LaunchD");
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty());
    EXPECT_EQ(rec().progress(), 6);
    EXPECT_FALSE(alive(first));
    EXPECT_EQ(ov::test::readFile(agent), DriverMod::launchAgentText());
    EXPECT_EQ(modeOf(agent), "644");
    EXPECT_TRUE(rec().progressTexts.contains(DriverMod::updatingText()));
    EXPECT_EQ(ov::test::readFile(DriverMod::dailyStartTimerFile()),
              DriverMod::dailyStartTimerText(QTime(0, 0)));
    // The mode is given by the administrator runner as the file is made.
    ASSERT_FALSE(count.runner.calls.isEmpty());
    EXPECT_EQ(count.runner.calls.first().mid(0, 3), QStringList({"/usr/bin/install", "-m", "644"}));
    const qint64 second = waitForHelper(first);
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    // No half-written copy is left behind.
    EXPECT_EQ(QDir(QFileInfo(agent).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QFileInfo(agent).fileName()}));
}

TEST_F(DeployTest, OnlyTheRecordedHelperIsStopped) {
    // A pid file naming some other process of ours: it is left running.
    QProcess other;
    other.start("/bin/sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(ov::test::writeFile(DriverMod::helperPidFile(),
                                    QByteArray::number(other.processId()) + "\n"));
    EXPECT_EQ(DriverMod::runningHelperPid(), 0);
    EXPECT_TRUE(DriverMod::stopHelper());
    EXPECT_TRUE(alive(other.processId()));
    other.kill();
    other.waitForFinished();
}

TEST_F(DeployTest, AgentFailuresAreListed) {
    DriverMod::makeFolders();
    const QString agent = DriverMod::launchAgentFile();
    {
        // The administrator runner cannot write the entry.
        ov::test::ScopedFakeRunner fail;
        fail.runner.handler = [](const QStringList&) {
            ov::CommandResult r;
            r.started = true;
            r.exitCode = 1;
            return r;
        };
        DriverMod::checkDriverInstallation("LaunchD");
        EXPECT_EQ(DriverMod::fileErrors, QStringList({"Could not copy updated launcher"}));
        EXPECT_FALSE(QFileInfo::exists(agent));
    }
    // A link planted where the entry goes is not written through.
    DriverMod::fileErrors.clear();
    const QString outside = env->path("outside.desktop");
    ASSERT_TRUE(ov::test::writeFile(outside, "mine\n"));
    ASSERT_TRUE(QFile::link(outside, agent));
    DriverMod::checkDriverInstallation("LaunchD");
    EXPECT_EQ(DriverMod::fileErrors, QStringList({"Could not remove old launcher"}));
    EXPECT_EQ(ov::test::readFile(outside), QByteArray("mine\n"));
}

// A home that cannot be written (here: the helper's record folder made immutable)
// keeps the record of a helper that is gone and takes no new one: every start
// still leaves exactly one helper running.
TEST_F(DeployTest, AReadOnlyHomeNeverAddsAHelper) {
    DriverMod::makeFolders();
    DriverMod::checkDriverInstallation("Helper");
    DriverMod::checkDriverInstallation("LaunchD");
    ASSERT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();
    ASSERT_GT(waitForHelper(), 0);
    const QString records = QFileInfo(DriverMod::helperPidFile()).absolutePath();
    if (QProcess::execute("/usr/bin/chattr", {"+i", records}) != 0)
        GTEST_SKIP() << "chattr +i not available here";
    const QByteArray program = QFile::encodeName(DriverMod::helperProgram());
    auto helpers = [&] {
        QList<qint64> out;
        for (const QString& e : QDir("/proc").entryList(QDir::Dirs)) {
            const QList<QByteArray> args =
                ov::test::readFile("/proc/" + e + "/cmdline").split('\0');
            if ((args.value(0) == program || args.value(1) == program) && alive(e.toLongLong()))
                out << e.toLongLong();
        }
        return out;
    };
    for (int start = 0; start < 3; ++start) {
        DriverMod::checkDriverInstallation("LaunchD");
        QElapsedTimer t;
        t.start();
        while (helpers().size() != 1 && t.elapsed() < 10000) QThread::msleep(20);
        EXPECT_EQ(helpers().size(), 1) << "start " << start;
    }
    QProcess::execute("/usr/bin/chattr", {"-i", records});
    EXPECT_TRUE(DriverMod::stopHelper());
    EXPECT_TRUE(helpers().isEmpty());
}
