// The administrator runner: directly as root, and through the root helper started
// by pkexec (a stand-in pkexec that starts the helper as it is, or answers like a
// dismissed or refused password prompt).
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/AdminProtocol.h"
#include "core/AdminShell.h"
#include "core/AppState.h"
#include "core/CupsTools.h"
#include "core/SecureShell.h"
#include "support/TestEnv.h"

namespace {

// The helper as the cases below drive it: it also runs the plain tools (sh, sleep,
// cat, ...) they are written with.
QString helperPath() {
    return ov::test::buildDir() + "/bin/ostrevane-root-helper-testing";
}

// The helper as it is installed.
QString installedHelperPath() {
    return ov::test::buildDir() + "/bin/ostrevane-root-helper";
}

// A pkexec stand-in: counts its starts in <dir>/starts, then runs `body`.
QString fakePkexec(const QTemporaryDir& dir, const QByteArray& body) {
    const QString path = dir.path() + "/pkexec";
    ov::test::writeFile(
        path, "#!/bin/sh\necho start >>\"" + dir.path().toUtf8() + "/starts\"\n" + body + "\n");
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The helper is started only from a root-owned place; a user's build tree is not.
constexpr const char* kHelperNeedsRoot = "the root helper runs only when root owns it";

int starts(const QTemporaryDir& dir) {
    return ov::test::readFile(dir.path() + "/starts").count('\n');
}

QStringList sh(const char* script) {
    return {"/bin/sh", "-c", QString::fromUtf8(script)};
}

// Whether process pid runs (a zombie waiting for its new parent to reap it counts
// as gone).
bool running(qint64 pid) {
    const QByteArray stat = ov::test::readFile(QString("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return !stat.isEmpty() && close > 0 && stat.mid(close + 2, 1) != "Z";
}

// Waits up to ms for process pid to be gone; true when it is.
bool goneWithin(qint64 pid, int ms) {
    QElapsedTimer t;
    t.start();
    while (running(pid) && t.elapsed() < ms) QThread::msleep(10);
    return !running(pid);
}

// The number a command wrote into file (waits up to 60 s for it); 0 when none.
qint64 pidFrom(const QString& file) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        bool ok = false;
        const qint64 pid = ov::test::readFile(file).trimmed().toLongLong(&ok);
        if (ok && pid > 0) return pid;
        if (t.elapsed() > 60000) return 0;
        QThread::msleep(10);
    }
}

// Runs the same cases against each runner.
class RunnerCases : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        App::resetForTests();
        if (QString(GetParam()) == "helper") {
            OV_REQUIRE_ROOT(kHelperNeedsRoot);
            ASSERT_TRUE(QFile::exists(helperPath())) << "build ostrevane-root-helper first";
            ov::AuthorizationShell::Options o;
            o.pkexec = fakePkexec(dir, "exec \"$@\"");
            o.helper = helperPath();
            shell = std::make_unique<ov::AuthorizationShell>(o);
            ov::setPrivilegedRunner(shell.get());
        } else {
            ov::setPrivilegedRunner(&direct);
        }
    }
    void TearDown() override {
        ov::setPrivilegedRunner(nullptr);
        shell.reset();
        App::resetForTests();
    }
    ov::test::ScopedUi ui;
    QTemporaryDir dir;
    ov::DirectRunner direct;
    std::unique_ptr<ov::AuthorizationShell> shell;
};

}  // namespace

TEST_P(RunnerCases, OutputArrivesWholeAndStatusesPassThrough) {
    // Exactly one read's worth, then more than many reads' worth.
    auto exact = MainMod::doSecureShellResult(sh("head -c 1024 /dev/zero | tr '\\000' a"));
    EXPECT_TRUE(exact.ok());
    EXPECT_EQ(exact.out, QByteArray(1024, 'a'));
    auto big = MainMod::doSecureShellResult(sh("head -c 300000 /dev/zero | tr '\\000' b"));
    EXPECT_EQ(big.out, QByteArray(300000, 'b'));

    // In pieces, with "é" split between two writes (and so between two reads).
    const QString text = MainMod::doSecureShellString(
        sh("printf 'one\\n'; sleep 0.05; printf '\\303'; sleep 0.05; printf '\\251 two\\n'"));
    EXPECT_EQ(text, QString::fromUtf8("one\n\xc3\xa9 two\n"));

    // Nothing written: empty text, success.
    EXPECT_TRUE(MainMod::doSecureShell({"/bin/true"}));
    EXPECT_EQ(MainMod::doSecureShellString({"/bin/true"}), QString());

    // Exit statuses and standard error come through; a failure is a failure.
    for (int code : {1, 2, 3, 77, 255}) {
        auto r = MainMod::doSecureShellResult(
            sh(QByteArray("echo out; echo err >&2; exit " + QByteArray::number(code)).constData()));
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, code);
        EXPECT_EQ(r.out, QByteArray("out\n"));
        EXPECT_EQ(r.err, QByteArray("err\n"));
        EXPECT_FALSE(
            MainMod::doSecureShell(sh(QByteArray("exit " + QByteArray::number(code)).constData())));
    }
    EXPECT_FALSE(MainMod::doSecureShell({"/bin/cp", "/nonexistent/source", dir.path()}));
    auto missing = MainMod::doSecureShellResult({"/nonexistent/program"});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.ok());

    // Input reaches the command; argv is never a shell text.
    ov::RunOptions in;
    in.input = "a'b; rm -rf /\n";
    EXPECT_EQ(MainMod::doSecureShellResult({"/bin/cat"}, in).out, in.input);
    EXPECT_EQ(MainMod::doSecureShellString({"/bin/echo", "$(id)", "; exit"}), "$(id) ; exit\n");

    // A command printing the old cancel marker is just output.
    EXPECT_TRUE(MainMod::doSecureShell({"/bin/echo", "!!CANCELLED!!"}));
    EXPECT_EQ(MainMod::doSecureShellString({"/bin/echo", "-n", "!!cancelled!!"}), "!!cancelled!!");
    EXPECT_FALSE(App::quiter);
    EXPECT_EQ(ui.ui.quitCode, -1);
}

TEST_P(RunnerCases, CommandThatNeverEndsIsStopped) {
    ov::RunOptions o;
    o.timeoutMs = 300;
    QElapsedTimer t;
    t.start();
    auto r = MainMod::doSecureShellResult({"/bin/sleep", "60"}, o);
    EXPECT_LT(t.elapsed(), 40000);  // well before the command's own end
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.ok());
    // The runner goes on working.
    EXPECT_TRUE(MainMod::doSecureShell({"/bin/true"}));
}

TEST_P(RunnerCases, TimeOutStopsWhatTheCommandStarted) {
    // The time-out must come after the command has started its child: on a busy
    // machine the shell may not get that far within a short limit, so the limit
    // grows until it has.
    qint64 child = 0;
    for (int limitMs : {300, 2000, 10000, 30000}) {
        const QString pidFile = dir.path() + QString("/child%1").arg(limitMs);
        ov::RunOptions o;
        o.timeoutMs = limitMs;
        auto r = MainMod::doSecureShellResult(
            {"/bin/sh", "-c", "sleep 60 & echo $! >\"$1.new\"; mv \"$1.new\" \"$1\"; wait", "sh",
             pidFile},
            o);
        EXPECT_TRUE(r.timedOut);
        bool ok = false;
        child = ov::test::readFile(pidFile).trimmed().toLongLong(&ok);
        if (ok && child > 0) break;
        child = 0;
    }
    ASSERT_GT(child, 0) << "the command never got to start its child";
    EXPECT_TRUE(goneWithin(child, 30000));
}

TEST_P(RunnerCases, OutputIsCappedAndTheCommandStillEnds) {
    const QByteArray cap = QByteArray::number(qint64(ov::adminproto::kMaxOutput));
    // 16 MB through the helper's pipes: a starved machine may need minutes.
    ov::RunOptions o;
    o.timeoutMs = 540000;
    auto r = MainMod::doSecureShellResult(
        sh(QByteArray("head -c $((" + cap + " + 4096)) /dev/zero; head -c 10 /dev/zero >&2")
               .constData()),
        o);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.out.size(), qsizetype(ov::adminproto::kMaxOutput));
    EXPECT_EQ(r.err.size(), 10);
}

TEST_P(RunnerCases, EndsWithTheCommandEvenIfSomethingItStartedKeepsItsOutput) {
    QElapsedTimer t;
    t.start();
    auto r = MainMod::doSecureShellResult(sh("(sleep 60) & echo done"));
    EXPECT_LT(t.elapsed(), 40000);  // well before what it started ends
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.out, QByteArray("done\n"));
}

INSTANTIATE_TEST_SUITE_P(Admin, RunnerCases, ::testing::Values("direct", "helper"));

TEST(AdminShell, OnePromptPerRunForManyCommands) {
    OV_REQUIRE_ROOT(kHelperNeedsRoot);
    QTemporaryDir dir;
    ov::AuthorizationShell::Options o;
    o.pkexec = fakePkexec(dir, "exec \"$@\"");
    o.helper = helperPath();
    ov::AuthorizationShell shell(o);
    EXPECT_FALSE(shell.isAuthorized());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(shell.run({"/bin/true"}).ok());
    EXPECT_TRUE(shell.isAuthorized());
    EXPECT_EQ(starts(dir), 1);
    EXPECT_EQ(shell.ErrorNumber(), 0);
    // The helper runs as root (this process is root here) with a clean PATH.
    EXPECT_EQ(shell.run({"/usr/bin/id", "-u"}).out, QByteArray::number(geteuid()) + "\n");
    EXPECT_EQ(shell.run(sh("echo \"$PATH\"")).out,
              "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin\n");
}

// pkexec is run by its full path from the program list, never looked up on PATH.
TEST(AdminShell, PkexecByItsFullPath) {
    EXPECT_EQ(ov::AuthorizationShell::Options().pkexec, QStringLiteral("/usr/bin/pkexec"));
}

TEST(AdminShell, DismissedPromptEndsTheProgramAndNeverPromptsAgain) {
    OV_REQUIRE_ROOT(kHelperNeedsRoot);
    App::resetForTests();
    ov::test::ScopedUi ui;
    QTemporaryDir dir;
    ov::AuthorizationShell::Options o;
    o.pkexec = fakePkexec(dir, "exit 126");
    o.helper = helperPath();
    ov::AuthorizationShell shell(o);
    ov::setPrivilegedRunner(&shell);
    EXPECT_FALSE(MainMod::doSecureShell({"/bin/true"}));
    EXPECT_TRUE(App::quiter);
    EXPECT_EQ(ui.ui.quitCode, 0);
    EXPECT_TRUE(shell.cancelled());
    EXPECT_EQ(shell.ErrorNumber(), 0);
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    // Later commands fail at once, without a new prompt.
    EXPECT_FALSE(MainMod::doSecureShell({"/bin/true"}));
    EXPECT_EQ(MainMod::doSecureShellString({"/bin/echo", "x"}), QString());
    EXPECT_EQ(starts(dir), 1);
    ov::setPrivilegedRunner(nullptr);
    App::resetForTests();
}

TEST(AdminShell, RefusalIsReportedOnceAndNotRetried) {
    OV_REQUIRE_ROOT(kHelperNeedsRoot);
    App::resetForTests();
    ov::test::ScopedUi ui;
    QTemporaryDir dir;
    ov::AuthorizationShell::Options o;
    o.pkexec = fakePkexec(dir, "exit 127");
    o.helper = helperPath();
    ov::AuthorizationShell shell(o);
    EXPECT_FALSE(shell.run({"/bin/true"}).started);
    EXPECT_FALSE(shell.run({"/bin/true"}).started);
    EXPECT_EQ(starts(dir), 1);
    EXPECT_TRUE(shell.refused());
    EXPECT_EQ(shell.ErrorNumber(), 127);
    EXPECT_FALSE(App::quiter);
    EXPECT_EQ(ui.ui.quitCode, -1);
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages.first().contains("refused"));
}

// pkexec's refusals (status 127) in its own words: no authentication agent could
// ask (polkit out of reach, no agent for the session, no terminal for its own),
// or the person was not authorised. One message that tells which, and for the
// first what to do; no prompt again. No helper is needed: none is started.
TEST(AdminShell, RefusalSaysWhyAndWhatToDo) {
    struct Row {
        const char* said;
        bool noAgent;
    } const rows[] = {
        {"Error getting authority: Error initializing authority: Could not connect: No such "
         "file or directory\n",
         true},
        {"Error executing command as another user: No authentication agent found.\n", true},
        {"Error creating textual authentication agent: Error opening current controlling "
         "terminal for the process (`/dev/tty'): No such device or address\n",
         true},
        {"Error executing command as another user: Not authorized\n\nThis incident has been "
         "reported.\n",
         false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.said);
        App::resetForTests();
        ov::test::ScopedUi ui;
        QTemporaryDir dir;
        ASSERT_TRUE(ov::test::writeFile(dir.path() + "/said", row.said));
        ov::AuthorizationShell::Options o;
        o.pkexec = fakePkexec(dir, "cat \"" + dir.path().toUtf8() + "/said\" >&2; exit 127");
        o.helper = dir.path() + "/never-started";
        o.requireTrustedHelper = false;
        ov::AuthorizationShell shell(o);
        EXPECT_FALSE(shell.run({"/bin/true"}).started);
        EXPECT_FALSE(shell.run({"/bin/true"}).started);
        EXPECT_EQ(starts(dir), 1);
        EXPECT_TRUE(shell.refused());
        EXPECT_TRUE(static_cast<const ov::PrivilegedRunner&>(shell).refused());
        EXPECT_EQ(shell.noAgent(), row.noAgent);
        EXPECT_EQ(shell.ErrorNumber(), 127);
        EXPECT_FALSE(App::quiter);
        EXPECT_EQ(ui.ui.quitCode, -1);
        ASSERT_EQ(ui.ui.messages.size(), 1);
        const QString m = ui.ui.messages.first();
        EXPECT_EQ(m.contains("no polkit authentication agent answers"), row.noAgent)
            << m.toStdString();
        EXPECT_EQ(m.contains("sudo ostrevane-utility"), row.noAgent) << m.toStdString();
        EXPECT_EQ(m.startsWith("Administrator rights were refused"), !row.noAgent)
            << m.toStdString();
        // What pkexec said is shown, on one line.
        const QString said = QString::fromUtf8(row.said).simplified();
        EXPECT_EQ(m.contains("(pkexec: " + said + ")"), !said.isEmpty()) << m.toStdString();
    }
    App::resetForTests();
}

TEST(AdminShell, HelperOnlyFromAPlaceOthersCannotChange) {
    OV_REQUIRE_ROOT(kHelperNeedsRoot);
    QString why;
    EXPECT_TRUE(ov::AuthorizationShell::helperIsTrusted(helperPath(), &why)) << why.toStdString();
    QTemporaryDir dir;
    const QString copy = dir.path() + "/helper";
    ASSERT_TRUE(QFile::copy(helperPath(), copy));
    // In a folder everyone may write to.
    chmod(QFile::encodeName(dir.path()).constData(), 0777);
    EXPECT_FALSE(ov::AuthorizationShell::helperIsTrusted(copy, &why));
    EXPECT_TRUE(why.contains("writable")) << why.toStdString();
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // Owned by someone else.
    ASSERT_EQ(chown(QFile::encodeName(copy).constData(), 65534, 65534), 0);
    EXPECT_FALSE(ov::AuthorizationShell::helperIsTrusted(copy, &why));
    EXPECT_FALSE(ov::AuthorizationShell::helperIsTrusted(dir.path() + "/missing", &why));

    // Such a helper is never started.
    ov::test::ScopedUi ui;
    QTemporaryDir pk;
    ov::AuthorizationShell::Options o;
    o.pkexec = fakePkexec(pk, "exec \"$@\"");
    o.helper = copy;
    ov::AuthorizationShell shell(o);
    EXPECT_FALSE(shell.run({"/bin/true"}).started);
    EXPECT_EQ(starts(pk), 0);
    EXPECT_EQ(ui.ui.messages.size(), 1);
}

namespace {
// A window whose painting asks for another administrator command.
class ReentrantUi : public ov::RecordingUi {
public:
    void pump(int) override {
        if (asked) return;
        asked = true;
        inner = ov::privilegedRunner().run({"/bin/true"});
        ov::test::writeFile(marker, "asked");
    }
    bool asked = false;
    ov::CommandResult inner;
    QString marker;  // written once the second command was asked for
};
}  // namespace

TEST(AdminShell, OneCommandAtATime) {
    OV_REQUIRE_ROOT(kHelperNeedsRoot);
    for (int which = 0; which < 2; ++which) {
        ReentrantUi ui;
        ov::setUi(&ui);
        QTemporaryDir dir;
        ov::AuthorizationShell::Options o;
        o.pkexec = fakePkexec(dir, "exec \"$@\"");
        o.helper = helperPath();
        ov::AuthorizationShell shell(o);
        ov::DirectRunner direct;
        ov::PrivilegedRunner* runner =
            which == 0 ? static_cast<ov::PrivilegedRunner*>(&direct) : &shell;
        ov::setPrivilegedRunner(runner);
        // The first command lasts until the second has been asked for (a wait
        // for that event, however slowly the machine gets there).
        ui.marker = dir.path() + "/asked";
        auto outer = runner->run(
            sh(QByteArray("while [ ! -e '" + ui.marker.toUtf8() + "' ]; do sleep 0.01; done")
                   .constData()));
        EXPECT_TRUE(outer.ok());
        EXPECT_TRUE(ui.asked);
        EXPECT_FALSE(ui.inner.started) << "a second command ran while the first waited";
        if (which == 1) {
            EXPECT_EQ(shell.ErrorNumber(), 0);
            EXPECT_TRUE(shell.run({"/bin/true"}).ok());
        }
        ov::setPrivilegedRunner(nullptr);
        ov::setUi(nullptr);
    }
}

// The helper run directly, as the program's pkexec runs it, and ended in the
// middle of a command that has no time limit: killed outright, ended by a signal,
// or left by the program (its input closed). The command, and what it started,
// must not go on running without it.
TEST(RootHelper, CommandEndsWithItsHelper) {
    ASSERT_TRUE(QFile::exists(helperPath())) << "build ostrevane-root-helper first";
    const QByteArray itself = "echo $$ >\"$1\"; exec sleep 60";
    const QByteArray started = "sleep 60 & echo $! >\"$1\"; wait";
    // Its output closed first: the helper has stopped reading pipes and only
    // waits for it to end.
    const QByteArray quiet = "echo $$ >\"$1\"; exec >/dev/null 2>&1; exec sleep 60";
    struct Case {
        const char* how;
        QByteArray script;  // writes the pid that must go into $1
        bool outputClosedFirst = false;
    } const cases[] = {
        {"SIGKILL", itself},
        {"SIGTERM", started},
        {"SIGHUP", started},
        {"input closed", started},
        {"input closed after the output", quiet, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QTemporaryDir dir;
        const QString pidFile = dir.path() + "/command";
        QProcess helper;
        helper.start(helperPath(), {});
        ASSERT_TRUE(helper.waitForStarted(10000));
        ASSERT_TRUE(helper.waitForReadyRead(10000));
        std::size_t used = 0;
        bool malformed = false;
        ASSERT_TRUE(ov::adminproto::decodeHello(helper.readAllStandardOutput().toStdString(), used,
                                                malformed));
        ov::adminproto::Request q;
        q.timeoutMs = 0;
        q.argv = {"/bin/sh", "-c", c.script.toStdString(), "sh", pidFile.toStdString()};
        const std::string frame = ov::adminproto::encodeRequest(q);
        helper.write(frame.data(), qint64(frame.size()));
        ASSERT_TRUE(helper.waitForBytesWritten(10000));
        const qint64 command = pidFrom(pidFile);
        ASSERT_GT(command, 0) << "the command did not start";

        if (c.outputClosedFirst) {
            // Once the helper has closed its ends of the command's pipes (only its
            // own standard input, output and error are left), it is in its last wait.
            const QString fds = QString("/proc/%1/fd").arg(helper.processId());
            QElapsedTimer t;
            t.start();
            while (QDir(fds).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                           .size() > 3 &&
                   t.elapsed() < 10000)
                QThread::msleep(10);
        }
        const QString how = c.how;
        if (how == "SIGKILL")
            helper.kill();
        else if (how == "SIGTERM")
            ::kill(pid_t(helper.processId()), SIGTERM);
        else if (how == "SIGHUP")
            ::kill(pid_t(helper.processId()), SIGHUP);
        else
            helper.closeWriteChannel();
        // Bounds on the ends, generous for a busy machine.
        EXPECT_TRUE(helper.waitForFinished(60000)) << "the helper went on";
        EXPECT_TRUE(goneWithin(command, 60000)) << "the command outlived its helper";
        if (running(command)) ::kill(pid_t(command), SIGKILL);
        if (helper.state() != QProcess::NotRunning) {
            helper.kill();
            helper.waitForFinished(5000);
        }
    }
}

namespace {
// Thaws a frozen helper once the wait has gone on far past its bound, so that a
// wait without a bound ends all the same (and the test fails, not hangs).
class ThawingUi : public ov::RecordingUi {
public:
    void pump(int) override {
        if (frozen > 0 && clock.isValid() && clock.elapsed() > 20000) {
            ::kill(pid_t(frozen), SIGCONT);
            thawed = true;
            frozen = 0;
        }
    }
    qint64 frozen = 0;
    bool thawed = false;
    QElapsedTimer clock;
};

// Options of a shell whose pkexec stand-in (in dir) notes the helper's pid.
ov::AuthorizationShell::Options pidNotingOptions(const QTemporaryDir& dir) {
    ov::AuthorizationShell::Options o;
    o.pkexec = fakePkexec(dir, "echo $$ >\"" + dir.path().toUtf8() + "/helper\"; exec \"$@\"");
    o.helper = helperPath();
    return o;
}

// Runs one command through shell, then freezes its helper (SIGSTOP) and has ui
// thaw it should a wait go on past any bound; the helper's pid, 0 on failure.
qint64 freezeHelper(ov::AuthorizationShell& shell, const QTemporaryDir& dir, ThawingUi& ui) {
    if (!shell.run({"/bin/true"}).ok()) return 0;
    const qint64 helper = pidFrom(dir.path() + "/helper");
    if (helper <= 0 || ::kill(pid_t(helper), SIGSTOP) != 0) return 0;
    ui.frozen = helper;
    ui.clock.start();
    return helper;
}

// Runs a command through shell, whose helper is frozen: the wait must end at its
// bound (ui never has to thaw the helper) with the command reported timed out.
ov::CommandResult runOnFrozenHelper(ov::AuthorizationShell& shell, const ThawingUi& ui,
                                    int timeoutMs) {
    ov::RunOptions o;
    o.timeoutMs = timeoutMs;
    const ov::CommandResult r = shell.run({"/bin/true"}, o);
    EXPECT_FALSE(ui.thawed) << "the wait had no bound";
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.ok());
    return r;
}

// The next command starts a new helper (the second start of pkexec in dir).
void nextCommandStartsANewHelper(ov::AuthorizationShell& shell, const QTemporaryDir& dir) {
    EXPECT_TRUE(shell.run({"/bin/true"}).ok());
    EXPECT_EQ(starts(dir), 2);
}

}  // namespace

// A frozen helper that the program cannot end (a user's program cannot signal
// the root helper; here its stop does nothing): the wait still ends at the
// bound, the result says the helper gave no answer (not that the
// command ran out of time), the person is told the helper's process number, and
// the helper is left, not waited for.
TEST(AdminShell, FrozenHelperThatCannotBeEndedIsLeftToThePerson) {
    OV_REQUIRE_ROOT(kHelperNeedsRoot);
    App::resetForTests();
    ThawingUi ui;
    ov::setUi(&ui);
    QTemporaryDir dir;
    ov::AuthorizationShell::Options o = pidNotingOptions(dir);
    o.answerGraceMs = 1000;
    int stops = 0;
    o.stopHelper = [&stops](qint64) {
        ++stops;
        return false;
    };
    ov::AuthorizationShell shell(o);
    const qint64 helper = freezeHelper(shell, dir, ui);
    ASSERT_GT(helper, 0);

    const ov::CommandResult r = runOnFrozenHelper(shell, ui, 300);
    EXPECT_TRUE(r.unanswered);
    EXPECT_EQ(stops, 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains(QString("(process %1)").arg(helper)));
    EXPECT_TRUE(ui.messages[0].contains(QString("sudo kill -KILL %1").arg(helper)));
    // Left as it is, and a new helper runs the next command.
    EXPECT_TRUE(running(helper));
    nextCommandStartsANewHelper(shell, dir);
    ::kill(pid_t(helper), SIGKILL);
    ::kill(pid_t(helper), SIGCONT);
    EXPECT_TRUE(goneWithin(helper, 30000));
    ov::setUi(nullptr);
    App::resetForTests();
}

// A helper that stops answering (frozen: SIGSTOP) while a command without a time
// limit is asked for: the wait ends at its bound, the command is reported timed
// out, and the next command starts a new helper.
TEST(AdminShell, FrozenHelperIsWaitedForBoundedly) {
    OV_REQUIRE_ROOT(kHelperNeedsRoot);
    App::resetForTests();
    ThawingUi ui;
    ov::setUi(&ui);
    QTemporaryDir dir;
    ov::AuthorizationShell::Options o = pidNotingOptions(dir);
    o.noLimitCommandMs = 300;
    o.answerGraceMs = 300;
    ov::AuthorizationShell shell(o);
    const qint64 helper = freezeHelper(shell, dir, ui);
    ASSERT_GT(helper, 0);

    runOnFrozenHelper(shell, ui, 0);  // no time limit asked for
    EXPECT_FALSE(shell.isAuthorized());
    // The frozen helper was ended; a new one runs the next command.
    EXPECT_TRUE(goneWithin(helper, 30000));
    nextCommandStartsANewHelper(shell, dir);
    if (ui.frozen > 0) ::kill(pid_t(helper), SIGCONT);
    ov::setUi(nullptr);
    App::resetForTests();
}

namespace {

// Starts a helper as the program's pkexec does (here as this process's user) and
// takes its greeting.
bool startHelper(QProcess& helper, const QString& path) {
    helper.start(path, {});
    if (!helper.waitForStarted(10000) || !helper.waitForReadyRead(10000)) return false;
    std::size_t used = 0;
    bool malformed = false;
    return ov::adminproto::decodeHello(helper.readAllStandardOutput().toStdString(), used,
                                       malformed)
        .has_value();
}

// Sends one request and waits up to 10 s for its answer.
std::optional<ov::adminproto::Response> ask(QProcess& helper, const ov::adminproto::Request& q) {
    const std::string frame = ov::adminproto::encodeRequest(q);
    helper.write(frame.data(), qint64(frame.size()));
    std::string got;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        helper.waitForReadyRead(100);
        got += helper.readAllStandardOutput().toStdString();
        std::size_t used = 0;
        bool malformed = false;
        const auto r = ov::adminproto::decodeResponse(got, used, malformed);
        if (r || malformed) return r;
    }
    return std::nullopt;
}

}  // namespace

// Whatever reaches the helper's input, it runs only the programs the utility runs
// as root, by their full path, with no environment but what the list allows:
// anything else is refused, answered with the reason and logged, and nothing of
// it runs.
TEST(RootHelper, RunsOnlyWhatTheUtilityRunsAsRoot) {
    QTemporaryDir dir;
    const std::string ran = (dir.path() + "/ran").toStdString();
    const std::string backends(ov::programs::backendDir);
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        std::vector<std::string> env;
    } const cases[] = {
        {"a program not on the list", {"/usr/bin/id"}, {}},
        {"a shell", {"/bin/sh", "-c", "mkdir \"$0\"", ran}, {}},
        {"a listed program by its bare name", {"mkdir", ran}, {}},
        {"a listed program by another path", {"/usr/bin/../../bin/mkdir", ran}, {}},
        {"a backend that is not run as root", {backends + "/socket"}, {}},
        {"a path out of the backend folder", {backends + "/../../../bin/mkdir", ran}, {}},
        {"a listed program with a loader variable", {"/bin/mkdir", ran}, {"LD_PRELOAD=/x.so"}},
        {"a listed program with another PATH", {"/bin/mkdir", ran}, {"LC_ALL=C", "PATH=/tmp"}},
    };
    QProcess helper;
    ASSERT_TRUE(startHelper(helper, installedHelperPath()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ov::adminproto::Request q;
        q.timeoutMs = 10000;
        q.argv = c.argv;
        q.env = c.env;
        const auto r = ask(helper, q);
        ASSERT_TRUE(r.has_value()) << "no answer";
        EXPECT_FALSE(r->started);
        EXPECT_NE(r->err.find("refused to run " + c.argv.front()), std::string::npos) << r->err;
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ran)));

    // What the utility runs as root still runs, with the environment it gives.
    ov::adminproto::Request q;
    q.timeoutMs = 10000;
    q.argv = {std::string(ov::programs::mkdir), (dir.path() + "/made").toStdString()};
    q.env = {"LC_ALL=C"};
    const auto r = ask(helper, q);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->started);
    EXPECT_EQ(r->exitCode, 0) << r->err;
    EXPECT_TRUE(QFileInfo(dir.path() + "/made").isDir());

    helper.closeWriteChannel();
    ASSERT_TRUE(helper.waitForFinished(10000));
    // Every refusal was logged.
    EXPECT_EQ(helper.readAllStandardError().count("refused to run"), qsizetype(std::size(cases)));
}

namespace {
// As root, a process takes the identity of an ordinary user (root may open any
// process's descriptors); as a user, it stays as it is.
bool becomeOrdinaryUser() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 &&
           setresuid(65534, 65534, 65534) == 0;
}
}  // namespace

// The program's end of its pipe to the helper is out of the reach of the other
// processes of its user: /proc/<pid>/fd refuses to open it for them, so none can
// hand the helper a request, not even one for a program it runs.
TEST(RootHelper, OtherProcessesOfTheUserCannotWriteToIt) {
    ASSERT_TRUE(QFile::exists(installedHelperPath()));
    QTemporaryDir dir;
    if (geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    }
    const QString made = dir.path() + "/made";
    ov::adminproto::Request q;
    q.timeoutMs = 10000;
    q.argv = {std::string(ov::programs::mkdir), made.toStdString()};
    const std::string frame = ov::adminproto::encodeRequest(q);
    const QByteArray helperFile = QFile::encodeName(installedHelperPath());

    // Everything is prepared here: after fork, the children only make system calls.
    int report[2], go[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        // The program, as a process of the user starts: it closes itself to others
        // first, then starts the helper with a pipe to its input.
        if (!becomeOrdinaryUser() || prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) != 0) _exit(2);
        if (!ov::keepOtherProcessesOut()) _exit(3);
        int toHelper[2];
        if (pipe2(toHelper, O_CLOEXEC) != 0) _exit(4);
        const pid_t helper = fork();
        if (helper == 0) {
            const int null = open("/dev/null", O_WRONLY);
            if (dup2(toHelper[0], 0) < 0 || dup2(null, 1) < 0) _exit(5);
            char* argv[] = {const_cast<char*>(helperFile.constData()), nullptr};
            execv(argv[0], argv);
            _exit(127);
        }
        close(toHelper[0]);
        const int where[2] = {int(getpid()), toHelper[1]};
        if (write(report[1], where, sizeof where) != ssize_t(sizeof where)) _exit(6);
        char c = 0;
        (void)!read(go[0], &c, 1);
        close(toHelper[1]);  // the helper ends when its input closes
        int st = 0;
        waitpid(helper, &st, 0);
        _exit(0);
    }
    close(report[1]);
    close(go[0]);
    int where[2] = {0, 0};
    const bool reported = read(report[0], where, sizeof where) == ssize_t(sizeof where);
    close(report[0]);
    int verdict = -1;
    if (reported) {
        const std::string fdPath =
            "/proc/" + std::to_string(where[0]) + "/fd/" + std::to_string(where[1]);
        const pid_t other = fork();
        if (other == 0) {
            // Another process of the same user.
            if (!becomeOrdinaryUser()) _exit(2);
            const int fd = open(fdPath.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) _exit(errno == EACCES ? 10 : 11);
            _exit(write(fd, frame.data(), frame.size()) == ssize_t(frame.size()) ? 0 : 12);
        }
        int st = 0;
        waitpid(other, &st, 0);
        verdict = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        // Had the request got through, the helper would make the folder at once.
        QElapsedTimer t;
        t.start();
        while (verdict == 0 && !QFileInfo::exists(made) && t.elapsed() < 5000) QThread::msleep(10);
    }
    (void)!write(go[1], "x", 1);
    close(go[1]);
    int st = 0;
    waitpid(program, &st, 0);
    ASSERT_TRUE(reported) << "the program did not start (status " << st << ")";
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    EXPECT_EQ(verdict, 10) << "another process of the user opened the program's pipe to the helper";
    EXPECT_FALSE(QFileInfo::exists(made)) << "the helper ran another process's request";
}
