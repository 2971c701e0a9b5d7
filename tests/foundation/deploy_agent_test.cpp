// The helper's autostart entry ("LaunchD"): written afresh at every start,
// atomically, root-owned 0644; the helper stopped and started by its pid.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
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

TEST(DeployAgentText, RecordsTheStartTimeWithoutLeadingZeros) {
    ov::test::TempRoot root;
    const QString exec = ov::paths().helpersDir() + "/OLibHelper.app/Contents/MacOS/OLibHelper";
    struct Case {
        QTime at;
        const char* hour;
        const char* minute;
    };
    for (const Case& c : {Case{QTime(9, 5), "9", "5"}, Case{QTime(0, 0), "0", "0"},
                          Case{QTime(23, 59), "23", "59"}}) {
        const QByteArray expected =
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=OLibHelper\n"
            "Exec=" +
            exec.toUtf8() +
            "\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "X-GNOME-Autostart-enabled=true\n"
            "X-Ostrevane-Label=com.ostrevane-works.helper\n"
            "X-Ostrevane-StartHour=" +
            QByteArray(c.hour) +
            "\n"
            "X-Ostrevane-StartMinute=" +
            QByteArray(c.minute) + "\n";
        EXPECT_EQ(DriverMod::launchAgentText(c.at), expected);
    }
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
    EXPECT_EQ(ov::test::readFile(agent), DriverMod::launchAgentText(QTime(9, 5)));
    EXPECT_EQ(modeOf(agent), "644");
    EXPECT_EQ(ownerOf(agent), "root:root");
    const qint64 first = waitForHelper();
    ASSERT_GT(first, 0);

    // Next start, another time of day: the entry is replaced, the helper restarted.
    DriverMod::agentClock = [] { return QTime(0, 0); };
    rec().progressValue(0);
    ov::test::ScopedFakeRunner count;
    count.runner.passThrough = true;
    DriverMod::checkDriverInstallation("LaunchD");
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty());
    EXPECT_EQ(rec().progress(), 6);
    EXPECT_FALSE(alive(first));
    EXPECT_EQ(ov::test::readFile(agent), DriverMod::launchAgentText(QTime(0, 0)));
    EXPECT_EQ(modeOf(agent), "644");
    EXPECT_TRUE(rec().progressTexts.contains(DriverMod::updatingText()));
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
