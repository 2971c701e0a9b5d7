// What every test program runs in: a home, XDG folders, CUPS client settings and
// web proxies of its own, none of them the machine's. A test that would talk to
// a scheduler running on the machine, use the user's files or go through the
// machine's proxy reaches nothing instead, whatever runs there. A modal window
// nobody answers fails the test instead of hanging it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "core/LaunchAgent.h"
#include "support/ModalGuard.h"
#include "support/TestIsolation.h"

namespace {

bool refuses(const QString& host, quint16 port) {
    QTcpSocket s;
    s.connectToHost(host, port);
    return !s.waitForConnected(5000) && s.error() == QAbstractSocket::ConnectionRefusedError;
}

}  // namespace

TEST(TestIsolation, HomeAndXdgFoldersAreTheProgramsOwn) {
    const QString home = qEnvironmentVariable("HOME");
    ASSERT_FALSE(home.isEmpty());
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_NE(QDir(home).canonicalPath(), QDir(QString::fromLocal8Bit(pw->pw_dir)).canonicalPath());
    EXPECT_TRUE(QDir(home).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        EXPECT_TRUE(qEnvironmentVariable(name).startsWith(home + "/")) << name;
    // No user manager and no session bus to reach.
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
    EXPECT_FALSE(DriverMod::userSystemdRuns());
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
}

TEST(TestIsolation, CupsClientsReachNoScheduler) {
    const QString server = qEnvironmentVariable("CUPS_SERVER");
    const int colon = server.lastIndexOf(':');
    ASSERT_GT(colon, 0) << server.toStdString();
    EXPECT_EQ(server.left(colon), "127.0.0.1");
    EXPECT_TRUE(refuses(server.left(colon), quint16(server.mid(colon + 1).toUInt())));
    for (const char* name : {"CUPS_SERVERROOT", "CUPS_STATEDIR"}) {
        const QString dir = qEnvironmentVariable(name);
        EXPECT_TRUE(QFileInfo(dir).isDir() && QDir(dir).isEmpty()) << name;
    }
    // Whatever scheduler runs on the machine, lpstat finds none.
    const ov::CommandResult r = ov::runCommand({ov::cupstool::lpstat, "-r"});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.outText().trimmed(), "scheduler is not running");
}

TEST(TestIsolation, EveryProxyRefusesAndNoHostIsExempt) {
    for (const char* name : ov::test::kProxyVariables) {
        SCOPED_TRACE(name);
        const QUrl proxy(qEnvironmentVariable(name));
        ASSERT_TRUE(proxy.isValid());
        EXPECT_EQ(proxy.host(), "127.0.0.1");
        EXPECT_TRUE(refuses(proxy.host(), quint16(proxy.port())));
    }
    for (const char* name : ov::test::kNoProxyVariables)
        EXPECT_FALSE(qEnvironmentVariableIsSet(name)) << name;
}

namespace {

void waitInAModalWindowNobodyAnswers() {
    QDialog box;
    box.setWindowTitle("Nobody answers");
    // Without the guard the test fails here (the guard's failure is missing), not hangs.
    QTimer::singleShot(15000, &box, &QDialog::reject);
    box.exec();
}

}  // namespace

// A test that would wait for ever in a modal window fails, naming the window, and
// goes on.
TEST(TestIsolation, AModalWindowNobodyAnswersFailsTheTest) {
    ov::test::setModalWindowLimitMs(300);
    EXPECT_NONFATAL_FAILURE(waitInAModalWindowNobodyAnswers(), "QDialog \"Nobody answers\"");
    ov::test::setModalWindowLimitMs(0);
    EXPECT_EQ(ov::test::modalWindowLimitMs(), 20000);
}
