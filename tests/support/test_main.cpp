// Test entry point: every test program gets an application object (widgets on
// the offscreen platform) before the tests run, reaches no web site but those it
// starts on loopback, and reads nothing of the machine's user: before anything
// else it gets a home and XDG folders of its own, a CUPS server and web proxies
// that refuse every connection (the cups tests switch to the private cupsd), and
// no session bus or user manager. A modal window nobody answers fails the test
// within seconds (ModalGuard.h). Run by hand or by CTest, the same.
#include <gtest/gtest.h>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/PrivilegedRunner.h"
#include "core/Proxy.h"
#include "support/ModalGuard.h"
#include "support/TestIsolation.h"

namespace {

// A loopback port that refuses connections for as long as the program runs: a
// socket bound to it that never listens (no other program can take the port).
int closedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        std::perror("test isolation: no loopback port");
        std::exit(2);
    }
    return ntohs(a.sin_port);  // the socket stays open until the program ends
}

void isolate(const QString& dir) {
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(closedLoopbackPort());
    auto folder = [&](const char* name, const char* rel) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(rel);
        if (!QDir().mkpath(path) || ::chmod(QFile::encodeName(path).constData(), 0700) != 0) {
            std::fprintf(stderr, "test isolation: cannot make %s\n", qPrintable(path));
            std::exit(2);
        }
        qputenv(name, QFile::encodeName(path));
    };
    folder("HOME", "home");
    folder("XDG_CONFIG_HOME", "home/.config");
    folder("XDG_DATA_HOME", "home/.local/share");
    folder("XDG_STATE_HOME", "home/.local/state");
    folder("XDG_CACHE_HOME", "home/.cache");
    folder("CUPS_SERVERROOT", "cups");  // no client.conf, no lpoptions
    folder("CUPS_STATEDIR", "cups-state");
    qputenv("CUPS_SERVER", closed);
    const QByteArray proxy = "http://" + closed;
    for (const char* name : ov::test::kProxyVariables) qputenv(name, proxy);
    for (const char* name : ov::test::kNoProxyVariables) qunsetenv(name);
    // No user manager or session bus to reach (a runtime folder of our own makes
    // LeakSanitizer crash at the exit of the programs that render PDF pages).
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("OV_TEST_CLOSED_PORT", closed);
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir own(QDir::tempPath() + QStringLiteral("/ov-test-XXXXXX"));
    if (!own.isValid()) {
        std::fprintf(stderr, "test isolation: no temporary folder\n");
        return 2;
    }
    isolate(own.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Administrator commands run directly, as whoever runs the tests: a test never
    // asks for a password (as a user, the private cupsd needs no more).
    ov::setDefaultPrivilegedRunnerFactory([] { return new ov::DirectRunner(); });
    ProxyMod::setLoopbackOnly(true);
    ov::test::installModalWindowGuard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
