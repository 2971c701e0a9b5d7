// The administrator runner: directly as root, and through the root helper started
// by pkexec (a stand-in pkexec that starts the helper as it is, or answers like a
// dismissed or refused password prompt).
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "core/AdminProtocol.h"
#include "core/AdminShell.h"
#include "core/AppState.h"
#include "core/SecureShell.h"
#include "support/TestEnv.h"

namespace {

QString helperPath() {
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
    auto r = MainMod::doSecureShellResult({"/bin/sleep", "30"}, o);
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.ok());
    // The runner goes on working.
    EXPECT_TRUE(MainMod::doSecureShell({"/bin/true"}));
}

TEST_P(RunnerCases, TimeOutStopsWhatTheCommandStarted) {
    const QString pidFile = dir.path() + "/child";
    ov::RunOptions o;
    o.timeoutMs = 300;
    auto r = MainMod::doSecureShellResult(
        {"/bin/sh", "-c", "sleep 30 & echo $! >\"$1\"; wait", "sh", pidFile}, o);
    EXPECT_TRUE(r.timedOut);
    bool ok = false;
    const qint64 child = ov::test::readFile(pidFile).trimmed().toLongLong(&ok);
    ASSERT_TRUE(ok);
    // Gone (or a zombie waiting for its new parent to reap it).
    QElapsedTimer t;
    t.start();
    auto running = [child] {
        const QByteArray stat = ov::test::readFile(QString("/proc/%1/stat").arg(child));
        const int close = stat.lastIndexOf(')');
        return !stat.isEmpty() && close > 0 && stat.mid(close + 2, 1) != "Z";
    };
    while (running() && t.elapsed() < 5000) QThread::msleep(10);
    EXPECT_FALSE(running());
}

TEST_P(RunnerCases, OutputIsCappedAndTheCommandStillEnds) {
    const QByteArray cap = QByteArray::number(qint64(ov::adminproto::kMaxOutput));
    auto r = MainMod::doSecureShellResult(
        sh(QByteArray("head -c $((" + cap + " + 4096)) /dev/zero; head -c 10 /dev/zero >&2")
               .constData()));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.out.size(), qsizetype(ov::adminproto::kMaxOutput));
    EXPECT_EQ(r.err.size(), 10);
}

TEST_P(RunnerCases, EndsWithTheCommandEvenIfSomethingItStartedKeepsItsOutput) {
    QElapsedTimer t;
    t.start();
    auto r = MainMod::doSecureShellResult(sh("(sleep 3) & echo done"));
    EXPECT_LT(t.elapsed(), 2500);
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
    EXPECT_EQ(shell.run({"id", "-u"}).out, QByteArray::number(geteuid()) + "\n");
}

TEST(AdminShell, DismissedPromptEndsTheProgramAndNeverPromptsAgain) {
    OV_REQUIRE_ROOT(kHelperNeedsRoot);
    App::resetForTests();
    ov::test::ScopedUi ui;
    QTemporaryDir dir;
    fakePkexec(dir, "exit 126");
    // The stand-in is found first on PATH, as the real pkexec would be.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8() + ":" + oldPath);
    ov::AuthorizationShell::Options o;
    o.helper = helperPath();
    ov::AuthorizationShell shell(o);
    ov::setPrivilegedRunner(&shell);
    EXPECT_FALSE(MainMod::doSecureShell({"/bin/true"}));
    qputenv("PATH", oldPath);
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
    }
    bool asked = false;
    ov::CommandResult inner;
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
        auto outer = runner->run({"/bin/sleep", "0.2"});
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
