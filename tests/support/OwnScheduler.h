#pragma once
// A private cupsd of one test alone, which the test may stop, freeze or restart
// (the suite's own is shared by the tests running beside it, and never stopped).
// start() points this process's CUPS_SERVER, CUPS_SERVERROOT, CUPS_STATEDIR and
// HOME at it; the test puts them back (CupsServer::applyToProcess).
#include <gtest/gtest.h>
#include <signal.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "support/TestEnv.h"

namespace ov::test {

class OwnScheduler {
public:
    ~OwnScheduler() { stop(); }

    bool start() { return script("start"); }
    // Ends it and starts it again on its folder and port: its queues and the
    // jobs that wait are kept.
    bool restart() { return script("restart"); }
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
            {"/bin/bash", sourceDir() + "/scripts/cups-test-server.sh", "stop", envFile});
        envFile.clear();
    }
    bool running() const {
        const QByteArray stat = readFile(QString("/proc/%1/stat").arg(pid));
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
    QString dir() const { return env.value("OV_CUPS_DIR"); }

    QTemporaryDir tmp;
    QString envFile;
    QMap<QString, QString> env;
    qint64 pid = 0;

private:
    bool script(const QString& what) {
        if (envFile.isEmpty()) envFile = tmp.path() + "/cups.env";
        const ov::CommandResult r = ov::runCommand(
            {"/bin/bash", sourceDir() + "/scripts/cups-test-server.sh", what, envFile});
        if (!r.ok()) {
            ADD_FAILURE() << r.errText().toStdString();
            return false;
        }
        env.clear();
        for (const QByteArray& line : readFile(envFile).split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                env.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        pid = env.value("OV_CUPS_PID").toLongLong();
        for (const char* k : {"CUPS_SERVER", "CUPS_SERVERROOT", "CUPS_STATEDIR", "HOME"})
            qputenv(k, env.value(k).toUtf8());
        return pid > 0;
    }
};

}  // namespace ov::test
