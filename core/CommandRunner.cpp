/*
 * Runs external tools with LC_ALL=C. runCommand blocks while it polls, caps output at
 * adminproto::kMaxOutput and kills the tool's whole process group when its time limit passes.
 * startCommand works through QProcess signals instead, and finish hands the result to the Done
 * callback once. renderCommand shows an argument list as shell text.
 */
#include "core/CommandRunner.h"

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include "core/AdminProtocol.h"
#include "core/CommandWait.h"

namespace ov {

// Arguments made only of the listed characters pass through unquoted. Every other argument, the
// empty one included, is put in single quotes, and each quote inside it becomes '\''; for example,
// it's becomes 'it'\''s' and an empty argument becomes ''.
QString renderCommand(const QStringList& argv) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=@%+,-]+$"));
    QStringList parts;
    for (const QString& a : argv) {
        if (!a.isEmpty() && plain.match(a).hasMatch()) {
            parts << a;
        } else {
            QString q = a;
            q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
            parts << QLatin1Char('\'') + q + QLatin1Char('\'');
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Entries without '=' or starting with '=' are skipped. The text is split at the first '=', so
// "A=b=c" sets A to "b=c". Because these entries are inserted after LC_ALL, they can replace it.
QProcessEnvironment toolEnvironment(const QStringList& extraEnv) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    for (const QString& kv : extraEnv) {
        const int eq = kv.indexOf(QLatin1Char('='));
        if (eq > 0) env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    return env;
}

CommandResult runCommand(const QStringList& argv, const RunOptions& opt) {
    CommandResult r;
    // An empty program name returns the default result, with started left false.
    if (argv.isEmpty() || argv.first().isEmpty()) return r;
    QProcess p;
    // A process group of its own, so that a time-out stops everything it started.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.setProcessEnvironment(toolEnvironment(opt.extraEnv));
    if (!opt.workingDir.isEmpty()) p.setWorkingDirectory(opt.workingDir);
    // With no input, standard input is the null device, so a tool that reads it sees end of file
    // instead of waiting.
    if (opt.input.isEmpty()) p.setStandardInputFile(QProcess::nullDevice());
    p.start(argv.first(), argv.mid(1),
            opt.input.isEmpty() ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    // If the tool has not started within 10 seconds, the result keeps started false and carries
    // Qt's error text in err.
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString().toUtf8();
        return r;
    }
    r.started = true;
    if (!opt.input.isEmpty()) {
        p.write(opt.input);
        // Closing the write channel lets the tool see the end of its input.
        p.closeWriteChannel();
    }
    QElapsedTimer clock;
    clock.start();
    CommandWait wait(opt.keepUiResponsive);
    // Standard output and error, each kept up to the cap the root helper keeps too.
    auto take = [&p, &r] {
        for (QByteArray* dest : {&r.out, &r.err}) {
            const QByteArray got =
                dest == &r.out ? p.readAllStandardOutput() : p.readAllStandardError();
            // Output is still read once the cap is reached, which keeps the pipes drained, but the
            // extra bytes are dropped.
            const qsizetype room = qsizetype(adminproto::kMaxOutput) - dest->size();
            if (room > 0) dest->append(got.left(room));
        }
    };
    while (p.state() != QProcess::NotRunning) {
        if (p.waitForFinished(10)) break;
        take();
        wait.pump(5);
        if (opt.timeoutMs > 0 && clock.elapsed() > opt.timeoutMs) {
            // A negative pid sends the signal to the process group made at setpgid, which reaches
            // the tool's own children.
            if (p.processId() > 0) ::kill(-pid_t(p.processId()), SIGKILL);
            p.kill();
            p.waitForFinished(2000);
            r.timedOut = true;
            break;
        }
    }
    take();
    // An exit code is taken only after a normal exit that did not time out.
    if (!r.timedOut && p.exitStatus() == QProcess::NormalExit) r.exitCode = p.exitCode();
    return r;
}

// ---------------------------------------------------------------- without waiting

AsyncCommand::~AsyncCommand() {
    // Cancelling here means Done is never called after the object is gone.
    cancel();
}

bool AsyncCommand::running() const {
    return m_process && !m_over;
}

// Done is cleared and the process's signals to this object are disconnected before the kill, so
// that ending calls no callback.
void AsyncCommand::cancel() {
    m_done = nullptr;
    if (m_limit) m_limit->stop();
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    m_over = true;
}

void AsyncCommand::finish() {
    if (m_over) return;
    m_over = true;
    if (m_limit) m_limit->stop();
    m_result.out += m_process->readAllStandardOutput();
    m_result.err += m_process->readAllStandardError();
    if (m_result.started && !m_result.timedOut && m_process->exitStatus() == QProcess::NormalExit)
        m_result.exitCode = m_process->exitCode();
    // Done is moved out and cleared before it runs, so a second call to finish, or one made from
    // inside done, cannot call it again.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done) done(m_result);
}

std::unique_ptr<AsyncCommand> startCommand(const QStringList& argv, AsyncCommand::Done done,
                                           const RunOptions& opt) {
    std::unique_ptr<AsyncCommand> c(new AsyncCommand);
    AsyncCommand* self = c.get();
    self->m_done = std::move(done);
    self->m_process = new QProcess(self);
    self->m_limit = new QTimer(self);
    self->m_limit->setSingleShot(true);
    QProcess* p = self->m_process;
    p->setProcessEnvironment(toolEnvironment(opt.extraEnv));
    if (!opt.workingDir.isEmpty()) p->setWorkingDirectory(opt.workingDir);
    if (opt.input.isEmpty()) p->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::readyReadStandardOutput, self,
                     [self, p] { self->m_result.out += p->readAllStandardOutput(); });
    QObject::connect(p, &QProcess::readyReadStandardError, self,
                     [self, p] { self->m_result.err += p->readAllStandardError(); });
    QObject::connect(p, &QProcess::started, self, [self, p, input = opt.input] {
        self->m_result.started = true;
        if (!input.isEmpty()) {
            p->write(input);
            p->closeWriteChannel();
        }
    });
    QObject::connect(p, &QProcess::finished, self, [self] { self->finish(); });
    // Only FailedToStart is handled here, because that failure never emits finished; other errors
    // still end through finished.
    QObject::connect(p, &QProcess::errorOccurred, self, [self, p](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        self->m_result.err = p->errorString().toUtf8();
        // Reported from the event loop, as every other ending.
        QTimer::singleShot(0, self, [self] { self->finish(); });
    });
    // Unlike runCommand, this kills only the tool itself. The timedOut flag keeps finish from
    // taking an exit code.
    QObject::connect(self->m_limit, &QTimer::timeout, self, [self, p] {
        self->m_result.timedOut = true;
        p->kill();
    });
    // Even with an empty program, done still runs from the event loop, with started false.
    if (argv.isEmpty() || argv.first().isEmpty()) {
        QTimer::singleShot(0, self, [self] { self->finish(); });
        return c;
    }
    if (opt.timeoutMs > 0) self->m_limit->start(opt.timeoutMs);
    p->start(argv.first(), argv.mid(1),
             opt.input.isEmpty() ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    return c;
}

}  // namespace ov
