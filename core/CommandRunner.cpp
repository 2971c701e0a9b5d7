#include "core/CommandRunner.h"

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include "core/AdminProtocol.h"
#include "core/UiHost.h"

namespace ov {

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
    if (argv.isEmpty() || argv.first().isEmpty()) return r;
    QProcess p;
    // A process group of its own, so that a time-out stops everything it started.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.setProcessEnvironment(toolEnvironment(opt.extraEnv));
    if (!opt.workingDir.isEmpty()) p.setWorkingDirectory(opt.workingDir);
    if (opt.input.isEmpty()) p.setStandardInputFile(QProcess::nullDevice());
    p.start(argv.first(), argv.mid(1),
            opt.input.isEmpty() ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString().toUtf8();
        return r;
    }
    r.started = true;
    if (!opt.input.isEmpty()) {
        p.write(opt.input);
        p.closeWriteChannel();
    }
    QElapsedTimer clock;
    clock.start();
    // Standard output and error, each kept up to the cap the root helper keeps too.
    auto take = [&p, &r] {
        for (QByteArray* dest : {&r.out, &r.err}) {
            const QByteArray got =
                dest == &r.out ? p.readAllStandardOutput() : p.readAllStandardError();
            const qsizetype room = qsizetype(adminproto::kMaxOutput) - dest->size();
            if (room > 0) dest->append(got.left(room));
        }
    };
    while (p.state() != QProcess::NotRunning) {
        if (p.waitForFinished(10)) break;
        take();
        if (opt.keepUiResponsive) ui().pump(5);
        if (opt.timeoutMs > 0 && clock.elapsed() > opt.timeoutMs) {
            if (p.processId() > 0) ::kill(-pid_t(p.processId()), SIGKILL);
            p.kill();
            p.waitForFinished(2000);
            r.timedOut = true;
            break;
        }
    }
    take();
    if (!r.timedOut && p.exitStatus() == QProcess::NormalExit) r.exitCode = p.exitCode();
    return r;
}

}  // namespace ov
