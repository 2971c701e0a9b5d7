#include "core/LaunchAgent.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "core/AppState.h"
#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "core/Driver.h"
#include "core/Helpers.h"
#include "core/InstallPaths.h"
#include "core/SafeFiles.h"
#include "core/SecureShell.h"
#include "core/UiHost.h"

namespace DriverMod {

std::function<QTime()> agentClock;
QString systemctlProgram = ov::cupstool::systemctl;

namespace {

void progress() {
    ov::ui().progressValue(ov::ui().progress() + 1);
    ov::ui().pump(10);
}

// A value for the Exec key of a desktop entry: quoted when it holds anything
// but plain path characters; "%" doubled as the format asks.
QString execValue(const QString& program) {
    bool plain = true;
    for (const QChar c : program) {
        if (!(c.isLetterOrNumber() || QStringLiteral("/._-+").contains(c))) plain = false;
    }
    QString v = program;
    v.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (plain) return v;
    QString q;
    for (const QChar c : v) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        q += c;
    }
    // Backslashes are escaped once more by the string rules of the format.
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A value of a systemd unit file: quoted, with '\\' and '"' escaped, '%' doubled
// (specifiers) and, in a command line, '$' doubled (variables).
QString unitValue(const QString& value, bool commandLine) {
    QString v;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            v += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            v += QLatin1Char('%');
        else if (commandLine && c == QLatin1Char('$'))
            v += QLatin1Char('$');
        v += c;
    }
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// The helper this program started last (its own child until reaped).
pid_t g_started = 0;

// The helper's restart after the first paint: asked for, and due (with whether
// its entry was installed before the part ran, and the time of this start).
bool g_restartLater = false;
struct PutOffRestart {
    bool due = false;
    bool stopFirst = false;
    QTime at;
};
PutOffRestart g_putOff;

bool processIsHelper(qint64 pid) {
    if (pid <= 1) return false;
    if (g_started > 0 && pid == g_started) {
        // Right after its start its command line may not be readable yet; as this
        // program's child it is known without it.
        int status = 0;
        const pid_t w = waitpid(g_started, &status, WNOHANG);
        if (w == 0) return true;
        g_started = 0;
        if (w == pid_t(pid)) return false;  // it has ended (and is reaped now)
    }
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    struct stat st {};
    if (stat(QFile::encodeName(proc).constData(), &st) != 0) return false;
    if (st.st_uid != geteuid()) return false;  // someone else's process
    QFile statFile(proc + QStringLiteral("/stat"));
    if (statFile.open(QIODevice::ReadOnly)) {
        const QByteArray s = statFile.readAll();
        const int close = s.lastIndexOf(')');
        if (close > 0 && s.mid(close + 2, 1) == "Z") return false;  // already ended
    }
    QFile cmd(proc + QStringLiteral("/cmdline"));
    if (!cmd.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> args = cmd.readAll().split('\0');
    for (const QByteArray& a : args) {
        if (QFileInfo(QString::fromLocal8Bit(a)).fileName() == QLatin1String("OLibHelper"))
            return true;
    }
    return false;
}

}  // namespace

QString launchAgentFile() {
    return ov::paths().systemAutostartDir() + QLatin1Char('/') + QLatin1String(kAgentLabel) +
           QStringLiteral(".desktop");
}

QString helperProgram() {
    return ov::paths().helpersDir() + QStringLiteral("/OLibHelper.app/Contents/MacOS/OLibHelper");
}

QString helperPidFile() {
    return ov::paths().userDataDir() + QStringLiteral("/OLibHelper.pid");
}

QByteArray launchAgentText() {
    const QString program = helperProgram();
    QStringList lines;
    lines << QStringLiteral("[Desktop Entry]") << QStringLiteral("Type=Application")
          << QStringLiteral("Name=OLibHelper") << QStringLiteral("Exec=") + execValue(program)
          << QStringLiteral("Terminal=false") << QStringLiteral("NoDisplay=true")
          << QStringLiteral("X-GNOME-Autostart-enabled=true")
          << QStringLiteral("X-Ostrevane-Label=") + QLatin1String(kAgentLabel);
    QByteArray text;
    for (const QString& l : lines) text += l.toUtf8() + '\n';
    return text;
}

QString dailyStartTimerFile() {
    return ov::paths().userSystemdDir() + QLatin1Char('/') + QLatin1String(kAgentLabel) +
           QStringLiteral(".timer");
}

QString dailyStartServiceFile() {
    return ov::paths().userSystemdDir() + QLatin1Char('/') + QLatin1String(kAgentLabel) +
           QStringLiteral(".service");
}

QByteArray dailyStartServiceText() {
    QStringList lines;
    lines << QStringLiteral("[Unit]")
          << QStringLiteral("Description=OLibHelper, started daily by its timer") << QString()
          << QStringLiteral("[Service]") << QStringLiteral("Type=simple")
          << QStringLiteral("ExecStart=") + unitValue(helperProgram(), true)
          << QStringLiteral("Environment=") +
                 unitValue(QStringLiteral("OSTREVANE_HELPER_PIDFILE=") + helperPidFile(), false);
    QByteArray text;
    for (const QString& l : lines) text += l.toUtf8() + '\n';
    return text;
}

QByteArray dailyStartTimerText(const QTime& at) {
    QStringList lines;
    lines << QStringLiteral("[Unit]")
          << QStringLiteral(
                 "Description=Daily start of OLibHelper at the time of the last start "
                 "of the utility")
          << QString() << QStringLiteral("[Timer]")
          << QStringLiteral("OnCalendar=") + dailyStartCalendar(at)
          << QStringLiteral("Unit=") + QLatin1String(kAgentLabel) + QStringLiteral(".service")
          << QString() << QStringLiteral("[Install]") << QStringLiteral("WantedBy=timers.target");
    QByteArray text;
    for (const QString& l : lines) text += l.toUtf8() + '\n';
    return text;
}

QString dailyStartCalendar(const QTime& at) {
    return QStringLiteral("*-*-* %1:%2:00")
        .arg(at.hour(), 2, 10, QLatin1Char('0'))
        .arg(at.minute(), 2, 10, QLatin1Char('0'));
}

namespace {

// Files of the daily start changed since the user manager last read them.
bool g_reloadDue = false;
// The systemctl command that is under way (one at a time); the application
// object owns it, so that it ends with the program.
QPointer<ov::AsyncCommand> g_systemctl;

// Runs the systemctl commands in turn, without waiting for them.
void runSystemctl(QList<QStringList> commands) {
    if (commands.isEmpty()) return;
    const QStringList argv = commands.takeFirst();
    ov::RunOptions opt;
    opt.timeoutMs = 10000;
    g_systemctl = ov::startCommand(
                      argv,
                      [commands](const ov::CommandResult&) {
                          // The finished command is let go on the event loop.
                          if (g_systemctl) g_systemctl->deleteLater();
                          g_systemctl = nullptr;
                          runSystemctl(commands);
                      },
                      opt)
                      .release();
    g_systemctl->setParent(QCoreApplication::instance());
}

}  // namespace

bool writeDailyStart(const QTime& at) {
    const QString dir = ov::paths().userSystemdDir();
    if (!ov::makeFolders(dir, 0755)) return false;
    bool changed = false;
    auto put = [&](const QString& path, const QByteArray& text) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.size() == text.size() && f.readAll() == text &&
            !QFileInfo(path).isSymLink())
            return true;  // as it should be: nothing is written
        changed = true;
        // Written again by the next start when lost: not waited for on the disk.
        return ov::replaceFile(dir, QFileInfo(path).fileName(), text, 0644, nullptr,
                               ov::FileSync::None);
    };
    const bool written = put(dailyStartServiceFile(), dailyStartServiceText()) &&
                         put(dailyStartTimerFile(), dailyStartTimerText(at));
    // Enabled as "systemctl --user enable" does it, so that the next login starts
    // the timer even when no user manager runs now.
    bool enabled = written;
    if (written) {
        const QString wants = dir + QStringLiteral("/timers.target.wants");
        const QString timerName = QFileInfo(dailyStartTimerFile()).fileName();
        const QString link = wants + QLatin1Char('/') + timerName;
        if (!QFileInfo(link).isSymLink()) {
            changed = true;
            enabled = ov::makeFolders(wants, 0755);
            if (enabled) {
                QFile::remove(link);
                enabled = QFile::link(QStringLiteral("../") + timerName, link);
            }
        }
    }
    if (changed) g_reloadDue = true;
    return enabled;
}

bool dailyStartReloadDue() {
    return g_reloadDue;
}

bool reloadDailyStart(const std::function<bool()>& userManagerRuns) {
    if (!g_reloadDue) return false;
    g_reloadDue = false;
    if (!(userManagerRuns ? userManagerRuns() : userSystemdRuns())) return false;
    const QString systemctl = systemctlProgram;
    const QString timerName = QFileInfo(dailyStartTimerFile()).fileName();
    // A run still under way is stopped: the new one reads the files as they are now.
    delete g_systemctl.data();
    runSystemctl({{systemctl, QStringLiteral("--user"), QStringLiteral("daemon-reload")},
                  {systemctl, QStringLiteral("--user"), QStringLiteral("restart"), timerName}});
    return true;
}

bool dailyStartReloadRunning() {
    return g_systemctl && g_systemctl->running();
}

bool userSystemdRuns() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/systemd/private"));
}

namespace {

// A helper of this user's running the installed helper program (as its program, or
// as the script its shell runs) that no record names: started while the record
// could not be written (a read-only home). 0 when there is none.
qint64 unrecordedHelper() {
    const QByteArray program = QFile::encodeName(helperProgram());
    const uid_t me = geteuid();
    for (const QString& entry : ov::namesIn(QStringLiteral("/proc"))) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid <= 1 || pid == qint64(getpid())) continue;
        struct stat st {};
        const QByteArray dir = "/proc/" + entry.toLatin1();
        if (::stat(dir.constData(), &st) != 0 || st.st_uid != me) continue;
        QFile cmd(QString::fromLatin1(dir + "/cmdline"));
        if (!cmd.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> args = cmd.read(8192).split('\0');
        if ((args.value(0) == program || args.value(1) == program) && processIsHelper(pid))
            return pid;
    }
    return 0;
}

}  // namespace

qint64 runningHelperPid() {
    QFile f(helperPidFile());
    if (f.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const qint64 pid = f.read(64).trimmed().toLongLong(&ok);
        if (ok && processIsHelper(pid)) return pid;
    }
    // No record of a running helper (none, or one that names a process gone): a
    // helper may still run that could not be recorded; it is found by its program,
    // so that a start never adds a second one.
    return unrecordedHelper();
}

namespace {

// A stop under way: the helper's pid, and a handle on the process (-1 when the
// kernel gives none) held from before the signal, so that the pid cannot be
// taken by another process while its end is waited for.
struct Stopping {
    qint64 pid = 0;
    int pidfd = -1;
};

// How long a helper is given to end after SIGTERM, then after SIGKILL.
constexpr int kTermWaitMs = 3000;
constexpr int kKillWaitMs = 2000;

// Sends SIGTERM to the recorded helper. False when it could not be signalled;
// stopping.pid stays 0 when no helper runs.
bool beginStop(Stopping* stopping) {
    const qint64 pid = runningHelperPid();
    if (pid == 0) return true;
    const int pidfd = int(syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (::kill(pid_t(pid), SIGTERM) != 0) {
        if (pidfd >= 0) close(pidfd);
        return false;
    }
    *stopping = {pid, pidfd};
    return true;
}

// Whether the helper has ended, waiting for it at most waitMs.
bool stopped(const Stopping& s, int waitMs) {
    if (s.pidfd >= 0) {
        // Readable once the process has ended.
        pollfd p{s.pidfd, POLLIN, 0};
        int rc;
        do {
            rc = poll(&p, 1, waitMs);
        } while (rc < 0 && errno == EINTR);
        return rc > 0;
    }
    QElapsedTimer t;
    t.start();
    for (;;) {
        int status = 0;
        if (waitpid(pid_t(s.pid), &status, WNOHANG) == pid_t(s.pid) || !processIsHelper(s.pid))
            return true;
        if (t.elapsed() >= waitMs) return false;
        QThread::msleep(1);
    }
}

// The end of a stop: the handle let go, the helper reaped when this program
// started it, and its pid file removed when it has ended.
bool endStop(Stopping* s, bool gone) {
    if (s->pidfd >= 0) close(s->pidfd);
    int status = 0;
    waitpid(pid_t(s->pid), &status, WNOHANG);
    *s = {};
    if (gone) QFile::remove(helperPidFile());
    return gone;
}

}  // namespace

bool stopHelper() {
    finishHelperRestart();
    Stopping s;
    if (!beginStop(&s)) return false;
    if (s.pid == 0) return true;
    bool gone = stopped(s, kTermWaitMs);
    if (!gone) {
        ::kill(pid_t(s.pid), SIGKILL);
        gone = stopped(s, kKillWaitMs);
    }
    return endStop(&s, gone);
}

bool startHelper() {
    const QString program = helperProgram();
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) return false;
    ov::makeFolders(QFileInfo(helperPidFile()).absolutePath(), 0700);

    // Its own session, so that it outlives this program and its terminal.
    const QByteArray path = QFile::encodeName(program);
    const QByteArray pidVar = "OSTREVANE_HELPER_PIDFILE=" + QFile::encodeName(helperPidFile());
    std::vector<char*> env;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "OSTREVANE_HELPER_PIDFILE=", 25) != 0) env.push_back(*e);
    }
    env.push_back(const_cast<char*>(pidVar.constData()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};

    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attr);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.constData(), &files, &attr, argv, env.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0 || pid <= 0) return false;
    g_started = pid;

    // The helper records itself as it starts; recorded here as well, so that a stop
    // that follows at once finds it.
    const QFileInfo pidFile(helperPidFile());
    // Made again at every start of the helper: not worth a wait for the disk. When it
    // cannot be written, the next start finds the helper by its program instead.
    QString why;
    if (!ov::replaceFile(pidFile.absolutePath(), pidFile.fileName(),
                         QByteArray::number(qint64(pid)) + '\n', 0644, &why,
                         ov::FileSync::None))
        qWarning().noquote() << "the helper's pid could not be recorded:" << why;
    return true;
}

namespace {

// Step 15 and the daily start at this time of day: the user's own timer, with
// the user's own rights (a failure there costs only the daily start).
void startAndWriteDailyStart(const QTime& at) {
    startHelper();
    if (!writeDailyStart(at))
        qWarning().noquote() << "the daily start of the helper could not be written in"
                             << ov::paths().userSystemdDir();
}

// The restart the main window asks for once its first page is painted: the old
// helper's end is waited for on the event loop, in short looks between events,
// so that the shown window paints and takes input all the while (a helper slow
// to end may take kTermWaitMs + kKillWaitMs); then the new one starts and
// `done` runs. finish() completes it at once, waiting as the plain stop does.
class HelperRestart : public QObject {
public:
    HelperRestart(const PutOffRestart& r, std::function<void()> done)
        : QObject(QCoreApplication::instance()), m_at(r.at), m_done(std::move(done)) {
        if (r.stopFirst && beginStop(&m_stop) && m_stop.pid != 0) {
            m_clock.start();
            m_look.setInterval(kLookMs);
            connect(&m_look, &QTimer::timeout, this, [this] { look(); });
            m_look.start();
        } else {
            QTimer::singleShot(0, this, [this] { finish(); });
        }
    }
    // Ending with the program: the helper is started all the same.
    ~HelperRestart() override {
        m_done = nullptr;
        finish();
    }

    void finish() {
        if (m_finished) return;
        m_finished = true;
        m_look.stop();
        if (m_stop.pid != 0) {
            const int left = m_killed ? kTermWaitMs + kKillWaitMs : kTermWaitMs;
            bool gone = stopped(m_stop, int(qMax<qint64>(0, left - m_clock.elapsed())));
            if (!gone && !m_killed) {
                ::kill(pid_t(m_stop.pid), SIGKILL);
                gone = stopped(m_stop, kKillWaitMs);
            }
            endStop(&m_stop, gone);
        }
        startAndWriteDailyStart(m_at);
        if (m_done) m_done();
        deleteLater();
    }
    bool finished() const { return m_finished; }

private:
    // One look at the old helper: ended, or due for SIGKILL, or given up on.
    void look() {
        const qint64 ms = m_clock.elapsed();
        if (!stopped(m_stop, 0)) {
            if (!m_killed && ms >= kTermWaitMs) {
                ::kill(pid_t(m_stop.pid), SIGKILL);
                m_killed = true;
            }
            if (ms < kTermWaitMs + kKillWaitMs) return;
        }
        finish();
    }

    static constexpr int kLookMs = 2;
    QTime m_at;
    std::function<void()> m_done;
    Stopping m_stop;
    QElapsedTimer m_clock;
    QTimer m_look;
    bool m_killed = false;
    bool m_finished = false;
};

QPointer<HelperRestart> g_restart;

}  // namespace

void checkLaunchAgent() {
    // 1. The entry's text (it holds no time: the daily start is the user's timer).
    const QTime now = agentClock ? agentClock() : QTime::currentTime();
    const QByteArray text = launchAgentText();
    const QString installed = launchAgentFile();

    // 2-3. Stop the helper when its entry is installed (once the first page is
    // painted, when that is asked for).
    const bool entryInstalled = MainMod::NotNilAndExists(installed);
    if (entryInstalled) {
        if (!g_restartLater) stopHelper();
        progress();
    }
    progress();

    // 4-7. The fresh text is kept in memory and replaces the installed entry in one
    // step below; only something that is not a plain file (a folder, a planted
    // link) has to go first. An entry that already holds this very text, as root's
    // with mode 0644, is left as it is.
    bool inPlace = false;
    if (MainMod::NotNilAndExists(installed)) {
        const QFileInfo info(installed);
        if (info.isSymLink() || !info.isFile()) {
            if (!MainMod::ShellRemove(installed)) {
                fileErrors << QStringLiteral("Could not remove old launcher");
                return;
            }
        } else {
            QFile f(installed);
            inPlace = f.open(QIODevice::ReadOnly) && f.size() == text.size() &&
                      f.readAll() == text &&
                      MainMod::ownerOf(installed) == QLatin1String(kRootOwner) &&
                      MainMod::modeText(installed) == QLatin1String("644");
            if (!inPlace) ov::ui().progressText(updatingText());
        }
    }
    progress();

    // 9. Replace the entry: written next to it, root-owned 0644, renamed over it.
    if (!inPlace) {
        const QString folder = QFileInfo(installed).absolutePath();
        bool copied = true;
        if (!QFileInfo(folder).isDir()) {
            copied = MainMod::ShellMakePath(folder);
        }
        if (!copied || !MainMod::ShellWriteFile(installed, text, QStringLiteral("644"))) {
            fileErrors << QStringLiteral("Could not copy updated launcher");
            return;
        }
    }
    progress();

    // 11. Owner.
    if (!MainMod::ShellSetOwner(installed, QString::fromLatin1(kRootOwner))) {
        fileErrors << QStringLiteral("Could not set owner on launcher");
        return;
    }
    ov::ui().pump(10);

    // 13. Mode, as root (the entry is root's); the outcome does not stop the part.
    if (MainMod::modeText(installed) != QLatin1String("644"))
        MainMod::ShellSetMode(installed, QStringLiteral("644"));

    // 14. The entry is in place (nothing to load); 15. start the helper.
    progress();
    if (g_restartLater)
        g_putOff = {true, entryInstalled, now};
    else
        startAndWriteDailyStart(now);
    progress();
}

void setHelperRestartAfterFirstPaint(bool later) {
    g_restartLater = later;
}

void restartHelperWhenDue(std::function<void()> done) {
    if (!g_putOff.due) {
        if (done) done();
        return;
    }
    const PutOffRestart r = g_putOff;
    g_putOff = {};
    finishHelperRestart();  // one at a time
    g_restart = new HelperRestart(r, std::move(done));
}

bool helperRestartRunning() {
    return g_restart && !g_restart->finished();
}

void finishHelperRestart() {
    if (HelperRestart* r = g_restart.data()) {
        g_restart.clear();
        r->finish();
    }
}

}  // namespace DriverMod
