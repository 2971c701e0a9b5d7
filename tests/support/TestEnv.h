#pragma once
// Shared test helpers: the private cupsd, temporary installed trees, scripted UI.
#include <gtest/gtest.h>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

#include <memory>

#include "core/CommandRunner.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"

namespace ov::test {

// The private cupsd started by the "cups" CTest fixture.
class CupsServer {
public:
    // Loads the fixture's environment file; false when there is none.
    static bool available();
    // Puts CUPS_SERVER, CUPS_SERVERROOT, CUPS_STATEDIR and HOME into this process,
    // so tools the program runs talk to the private server.
    static void applyToProcess();
    static QString dir();          // the server's folder
    static QString serverRoot();   // <dir>/etc
    static QString fixturesDir();  // <dir>/etc/ostrevane-fixtures (device lists)
    static QString captureDir();   // where stand-in backends write jobs
    static QString backendDir();   // <dir>/lib/cups/backend
    static QString address();      // 127.0.0.1:PORT
    // Runs a CUPS tool against the private server; a bare name ("lpadmin") is
    // run from its full path (/usr/sbin is not on a user's PATH).
    static CommandResult tool(const QStringList& argv, const QByteArray& input = {});
    // Waits until a captured job whose name starts with prefix is complete.
    static QByteArray waitForCapture(const QString& prefix, int timeoutMs = 15000);
    // The jobs a stand-in backend of scheme captured for queue, oldest first,
    // once there are atLeast of them (or the time is up).
    static QList<QByteArray> captures(const QString& scheme, const QString& queue, int atLeast,
                                      int timeoutMs = 20000);
    // Installs a program into the private server's backend folder (0755, owned by
    // root when the tests run as root).
    static bool installBackend(const QString& source, const QString& name);
    // Makes the program's CUPS backend folder (under the current installed root)
    // the private server's, and has the stand-in backends the program runs itself
    // list the devices of fixtureDir ("<scheme>.devices", see writeDevices).
    static bool useStandInBackends(const QString& fixtureDir);
    static void stopUsingStandInBackends();
    // Writes the device lines a stand-in backend of scheme lists from fixtureDir.
    static bool writeDevices(const QString& fixtureDir, const QString& scheme,
                             const QByteArray& lines);
};

// A temporary installed tree: sets the install root and the user's home into a
// fresh folder for the life of the object.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    QString root() const { return m_dir.path() + QStringLiteral("/root"); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString path(const QString& rel) const { return m_dir.path() + QLatin1Char('/') + rel; }

private:
    QTemporaryDir m_dir;
};

// Installs a RecordingUi (and optionally a FakeRunner) for the life of the object.
class ScopedUi {
public:
    ScopedUi() { setUi(&ui); }
    ~ScopedUi() { setUi(nullptr); }
    RecordingUi ui;
};

// Whether the root helper would run `program`, read as the program would name it
// with the installed tree at "/" (a test's moved root taken off).
bool runsAsRootOnAUsersDesktop(const QString& program);

// Puts a recording administrator runner in place. When it goes, every program it
// was asked to run must be one the root helper runs (the program list in
// core/ProgramList.h, backends under a test's moved root included): a command the
// list misses would be refused on a user's desktop.
class ScopedFakeRunner {
public:
    ScopedFakeRunner() { setPrivilegedRunner(&runner); }
    ~ScopedFakeRunner() {
        setPrivilegedRunner(nullptr);
        for (const QStringList& argv : runner.calls) {
            if (!runsAsRootOnAUsersDesktop(argv.value(0)))
                ADD_FAILURE() << "run as root, but not on the program list: "
                              << argv.value(0).toStdString();
        }
    }
    FakeRunner runner;
};

QString sourceDir();
QString buildDir();
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& data);

}  // namespace ov::test

// Skips a test that needs root, saying why: it makes root-owned files, or runs
// what the program runs only when root owns it (the tests' user owns the build
// tree and a user's private cupsd).
#define OV_REQUIRE_ROOT(why)                                         \
    do {                                                             \
        if (geteuid() != 0) GTEST_SKIP() << "needs root: " << (why); \
    } while (0)

// Skips when run outside CTest's cups fixture; fails when the fixture was asked
// for but the server is missing.
#define OV_REQUIRE_CUPS()                                                            \
    do {                                                                             \
        if (qEnvironmentVariableIsEmpty("OV_CUPS_ENV")) GTEST_SKIP() << "no cupsd";  \
        ASSERT_TRUE(::ov::test::CupsServer::available()) << "private cupsd missing"; \
        ::ov::test::CupsServer::applyToProcess();                                    \
    } while (0)
