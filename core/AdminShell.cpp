/*
 * Runs commands with administrator rights through one long-lived root helper that pkexec starts.
 * ensureHelper starts the helper when it is first needed: it checks the helper file and its
 * folders, makes this process non-dumpable, and then waits, keeping the interface painted, for the
 * helper's hello frame. run sends each command as one request frame and polls for the response
 * frame, up to the command's limit plus a grace period. The unread helper output in m_buffer, the
 * ready flag and the cancelled and refused flags are shared by these steps, and once refused or
 * cancelled, every later run fails at once.
 */
#include "core/AdminShell.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/AdminProtocol.h"
#include "core/AppState.h"
#include "core/CommandWait.h"
#include "core/UiHost.h"

namespace ov {

namespace {

// ensureHelper treats these pkexec exit codes in different ways: 126 as the password prompt
// dismissed, which quits the program, and 127 as a refusal, which is reported with pkexec's own
// words.
constexpr int kPkexecCancelled = 126;
constexpr int kPkexecRefused = 127;
// How much of pkexec's standard error is kept to tell why it refused.
constexpr qsizetype kComplaintCap = 4096;

std::string toStd(const QString& s) {
    return s.toStdString();
}

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

// True only when the non-dumpable flag is set and then reads back as 0; PR_GET_DUMPABLE returns
// the flag itself, so comparing it with 0 checks the value.
bool keepOtherProcessesOut() {
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}

// Returns a descriptor, closed on exec and owned by the caller, for a memory file that holds data
// and is sealed; on any failure it returns -1 with errno's text in why, and closes the file when
// one was made.
int sealedMemoryCopy(const char* name, const QByteArray& data, QString* why) {
    const int fd = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        if (why) *why = errnoText();
        return -1;
    }
    qsizetype done = 0;
    // Writes may be partial, so each one continues from where the last stopped, and one cut short
    // by EINTR is retried. A write that returns zero also counts as a failure.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (why) *why = errnoText();
            ::close(fd);
            return -1;
        }
        done += n;
    }
    // No more writes, no change of size, and no taking the seals back.
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        if (why) *why = errnoText();
        ::close(fd);
        return -1;
    }
    return fd;
}

AuthorizationShell::AuthorizationShell() : AuthorizationShell(Options{}) {}

AuthorizationShell::AuthorizationShell(Options options) : m_opt(std::move(options)) {
    if (m_opt.helper.isEmpty()) m_opt.helper = defaultHelperPath();
}

AuthorizationShell::~AuthorizationShell() {
    Close();
}

bool AuthorizationShell::isAuthorized() const {
    // The helper counts as ready only after its hello was accepted and while its process is still
    // running.
    return m_ready && m_proc && m_proc->state() != QProcess::NotRunning;
}

void AuthorizationShell::Close() {
    if (!m_proc) return;
    // The helper ends when its input closes.
    m_proc->closeWriteChannel();
    // Waits up to 2 s for the helper to end by itself, then kills it and waits 1 s more. Clearing
    // the buffer keeps the old helper's leftover bytes from being decoded as a new helper's
    // frames.
    if (!m_proc->waitForFinished(2000)) {
        m_proc->kill();
        m_proc->waitForFinished(1000);
    }
    m_proc.reset();
    m_ready = false;
    m_buffer.clear();
}

// With an application object, its directory is used; without one, the target of /proc/self/exe is
// the executable, so its folder is taken. The helper is looked for first under ../libexec relative
// to that folder, and otherwise beside the executable.
QString AuthorizationShell::defaultHelperPath() {
    const QString dir = QCoreApplication::instance()
                            ? QCoreApplication::applicationDirPath()
                            : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString exeDir = QCoreApplication::instance() ? dir : QFileInfo(dir).absolutePath();
    const QString installed =
        QDir::cleanPath(exeDir + QStringLiteral("/../libexec/ostrevane/ostrevane-root-helper"));
    if (QFileInfo::exists(installed)) return installed;
    return QDir::cleanPath(exeDir + QStringLiteral("/ostrevane-root-helper"));
}

// Resolves links, then requires a regular file owned by uid 0 with no group or other write bit. It
// then walks every parent folder up to "/", and each must be owned by uid 0 and either not
// writable by group or others or sticky, so a root-owned sticky /tmp passes. The first failing
// reason goes to why.
bool AuthorizationShell::helperIsTrusted(const QString& path, QString* why) {
    auto no = [why](const QString& text) {
        if (why) *why = text;
        return false;
    };
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty()) return no(QStringLiteral("%1 does not exist").arg(path));
    struct stat st {};
    if (lstat(QFile::encodeName(real).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return no(QStringLiteral("%1 is not a regular file").arg(real));
    if (st.st_uid != 0) return no(QStringLiteral("%1 is not owned by root").arg(real));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return no(QStringLiteral("%1 is writable by others").arg(real));
    QString dir = QFileInfo(real).absolutePath();
    for (;;) {
        if (lstat(QFile::encodeName(dir).constData(), &st) != 0)
            return no(QStringLiteral("%1 cannot be examined").arg(dir));
        if (st.st_uid != 0)
            return no(QStringLiteral("the folder %1 is not owned by root").arg(dir));
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
            return no(QStringLiteral("the folder %1 is writable by others").arg(dir));
        if (dir == QLatin1String("/")) break;
        dir = QFileInfo(dir).absolutePath();
    }
    return true;
}

// True when pkexec's standard error contains any of these phrases, matched exactly as written.
bool AuthorizationShell::saysNoAgent(const QByteArray& pkexecErrors) {
    // pkexec's own words (polkit 0.105 to 122): the polkit service out of reach,
    // no agent registered for the session, or no terminal to ask on instead.
    static const char* const marks[] = {
        "Error getting authority",
        "No authentication agent found",
        "Error creating textual authentication agent",
        "Error registering local authentication agent",
    };
    for (const char* m : marks) {
        if (pkexecErrors.contains(m)) return true;
    }
    return false;
}

// Collapses whitespace and cuts pkexec's words to 300 characters plus "...". It picks the text for
// no agent or for a refusal, and appends pkexec's words in parentheses when there are any.
QString AuthorizationShell::refusalMessage(const QByteArray& pkexecErrors) {
    QString said = QString::fromUtf8(pkexecErrors).simplified();
    if (said.size() > 300) said = said.left(300) + QStringLiteral("...");
    QString text;
    if (saysNoAgent(pkexecErrors)) {
        text = QStringLiteral(
            "Administrator rights cannot be asked for: no polkit authentication agent answers "
            "in this desktop session, so no password prompt can be shown. Commands that need "
            "administrator rights cannot run.\n\n"
            "Start a polkit authentication agent for the session (most desktops start one at "
            "log-in; the polkit service must be running too) and start the utility again, or "
            "start the utility with sudo: sudo ostrevane-utility");
    } else {
        text = QStringLiteral(
            "Administrator rights were refused: the password was not accepted, or this user "
            "may not act as an administrator. Commands that need administrator rights cannot "
            "run.\n\nStart the utility again to be asked once more, as a user who may "
            "administer this computer.");
    }
    if (!said.isEmpty()) text += QStringLiteral("\n\n(pkexec: ") + said + QLatin1Char(')');
    return text;
}

// started set to false is what marks the failure for the caller, and the reason is placed in err
// as UTF-8.
void AuthorizationShell::fail(CommandResult& r, const QString& why) {
    r.started = false;
    r.err = why.toUtf8();
}

// A running, ready helper is reused as it is. Otherwise any earlier process and its buffer are
// dropped first, so a dead helper's bytes cannot mix with a new helper's hello. Every failure
// before pkexec starts sets m_refused, so later runs fail without asking again.
bool AuthorizationShell::ensureHelper(CommandWait& wait) {
    if (isAuthorized()) return true;
    m_proc.reset();
    m_ready = false;
    m_buffer.clear();

    QString why;
    // When requireTrustedHelper is off, the file and folder checks are skipped.
    if (m_opt.requireTrustedHelper && !helperIsTrusted(m_opt.helper, &why)) {
        m_refused = true;
        m_errNum = kPkexecRefused;
        ui().message(QStringLiteral("Commands that need administrator rights cannot run: the "
                                    "administrator helper is not installed safely (%1).")
                         .arg(why));
        return false;
    }

    // Nothing of this process's pipes to the helper may be reachable by another.
    if (!keepOtherProcessesOut()) {
        m_refused = true;
        m_errNum = -1;
        ui().message(QStringLiteral("Commands that need administrator rights cannot run: this "
                                    "program cannot close itself to other programs (%1).")
                         .arg(errnoText()));
        return false;
    }
    m_proc = std::make_unique<QProcess>();
    m_proc->setProgram(m_opt.pkexec);
    m_proc->setArguments({m_opt.helper});
    m_proc->setProcessEnvironment(toolEnvironment());
    m_proc->start(QIODevice::ReadWrite);
    if (!m_proc->waitForStarted(10000)) {
        m_errNum = -1;
        m_refused = true;
        ui().message(QStringLiteral("Commands that need administrator rights cannot run: %1 could "
                                    "not be started (%2).")
                         .arg(m_opt.pkexec, m_proc->errorString()));
        m_proc.reset();
        return false;
    }

    // pkexec asks for the password now; wait without a time limit, painting. What
    // it writes to standard error tells a refusal's reason (kept short).
    QByteArray complaint;
    // At most kComplaintCap bytes of standard error are kept; the rest is still read so that it
    // does not pile up, and then dropped.
    auto keepComplaint = [&complaint, this] {
        const QByteArray more = m_proc->readAllStandardError();
        if (complaint.size() < kComplaintCap)
            complaint += more.left(kComplaintCap - complaint.size());
    };
    for (;;) {
        m_buffer += m_proc->readAllStandardOutput();
        keepComplaint();
        std::size_t used = 0;
        bool malformed = false;
        // The whole buffer is decoded from its start on each pass, and decodeHello gives nothing
        // until the 4-byte magic and the 4-byte version are both there.
        const std::string bytes = m_buffer.toStdString();
        const auto version = adminproto::decodeHello(bytes, used, malformed);
        if (version && *version == adminproto::kVersion) {
            m_buffer.remove(0, qsizetype(used));
            m_ready = true;
            m_errNum = 0;
            // The helper ends with the application, before Qt itself goes away.
            if (QCoreApplication::instance()) {
                QProcess* proc = m_proc.get();
                // When the application object is destroyed, the helper's input is closed and the
                // helper is waited for up to 2 s. Because proc is the connection's context, the
                // connection ends when that process object is deleted.
                QObject::connect(QCoreApplication::instance(), &QObject::destroyed, proc,
                                 [this, proc] {
                                     proc->closeWriteChannel();
                                     proc->waitForFinished(2000);
                                     m_ready = false;
                                 });
            }
            return true;
        }
        // A wrong magic or a hello with another version both end the helper and count as a
        // refusal, so no later run tries again.
        if (malformed || version) {
            m_errNum = -1;
            ui().message(
                QStringLiteral("Commands that need administrator rights cannot run: the "
                               "administrator helper did not answer as expected."));
            m_refused = true;
            Close();
            return false;
        }
        // If pkexec ends before a hello arrives, its exit code decides the outcome. 126 quits the
        // application, and 127 sets refused with a message built from standard error. Any other
        // code is only stored in m_errNum, without setting refused, so a later run tries again.
        if (m_proc->state() == QProcess::NotRunning) {
            const int code = m_proc->exitStatus() == QProcess::NormalExit ? m_proc->exitCode() : -1;
            keepComplaint();
            m_proc.reset();
            if (code == kPkexecCancelled) {
                // The person dismissed the password prompt: the program ends.
                m_cancelled = true;
                m_errNum = 0;
                App::quiter = true;
                ui().quit(0);
            } else if (code == kPkexecRefused) {
                m_refused = true;
                m_noAgent = saysNoAgent(complaint);
                m_errNum = kPkexecRefused;
                ui().message(refusalMessage(complaint));
            } else {
                m_errNum = code;
            }
            return false;
        }
        // Polls with 10 ms read waits and 5 ms pumps, and has no overall limit, because the
        // password prompt may take as long as the person needs.
        m_proc->waitForReadyRead(10);
        wait.pump(5);
    }
}

CommandResult AuthorizationShell::run(const QStringList& argv, const RunOptions& opt) {
    CommandResult r;
    // A second call that comes while a run is in progress fails with m_errNum set to 1, without
    // touching the helper.
    if (m_busy) {
        m_errNum = 1;
        fail(r, QStringLiteral("another administrator command is running"));
        return r;
    }
    if (argv.isEmpty() || argv.first().isEmpty()) {
        fail(r, QStringLiteral("no program given"));
        return r;
    }
    if (m_cancelled || m_refused) {
        fail(r, m_cancelled ? QStringLiteral("the administrator password request was cancelled")
                            : QStringLiteral("administrator rights were refused"));
        return r;
    }
    m_busy = true;
    // Clears m_busy on every return path below.
    struct Clear {
        bool& b;
        ~Clear() { b = false; }
    } clear{m_busy};
    CommandWait wait(opt.keepUiResponsive);

    if (!ensureHelper(wait)) {
        fail(r, m_cancelled ? QStringLiteral("the administrator password request was cancelled")
                            : QStringLiteral("administrator rights are not available"));
        return r;
    }

    // The helper stops the command at its limit; beyond that the answer is waited
    // for only a little longer.
    const int commandMs = opt.timeoutMs > 0 ? opt.timeoutMs : qMax(1, m_opt.noLimitCommandMs);
    adminproto::Request q;
    q.timeoutMs = std::uint32_t(commandMs);
    for (const QString& a : argv) q.argv.push_back(toStd(a));
    for (const QString& e : opt.extraEnv) q.env.push_back(toStd(e));
    q.workingDir = toStd(opt.workingDir);
    q.input = opt.input.toStdString();
    const std::string frame = adminproto::encodeRequest(q);
    // A short write ends the helper, so the next run starts a new one with an empty buffer.
    if (m_proc->write(frame.data(), qint64(frame.size())) != qint64(frame.size())) {
        Close();
        fail(r, QStringLiteral("the administrator helper could not be reached"));
        return r;
    }

    QElapsedTimer clock;
    clock.start();
    // For a 5000 ms command and a 2000 ms grace, the answer is given up on after 7000 ms; a
    // negative grace counts as 0.
    const qint64 limit = qint64(commandMs) + qMax(0, m_opt.answerGraceMs);
    for (;;) {
        m_buffer += m_proc->readAllStandardOutput();
        // Standard error is read and discarded on each pass, so that it does not pile up while the
        // answer is awaited.
        m_proc->readAllStandardError();
        std::size_t used = 0;
        bool malformed = false;
        const std::string bytes = m_buffer.toStdString();
        const auto answer = adminproto::decodeResponse(bytes, used, malformed);
        if (answer) {
            m_buffer.remove(0, qsizetype(used));
            r.started = answer->started;
            r.timedOut = answer->timedOut;
            r.exitCode = answer->exitCode;
            r.out = QByteArray(answer->out.data(), qsizetype(answer->out.size()));
            r.err = QByteArray(answer->err.data(), qsizetype(answer->err.size()));
            m_errNum = 0;
            return r;
        }
        if (malformed) {
            Close();
            fail(r, QStringLiteral("the administrator helper answered nonsense"));
            return r;
        }
        // The helper has ended and nothing is left to read, so the state is reset without setting
        // refused, and the next run starts a new helper.
        if (m_proc->state() == QProcess::NotRunning && m_proc->bytesAvailable() == 0) {
            m_proc.reset();
            m_ready = false;
            m_buffer.clear();
            fail(r, QStringLiteral("the administrator helper ended"));
            return r;
        }
        if (clock.elapsed() > limit) {
            // The helper stops the command itself; it did not answer in time (it is
            // frozen, or stuck), so it is given up: its input closes, which also
            // stops a command it still runs, and a later command starts a new one.
            Close();
            // This is reported in the same form as a timeout from the helper itself: started,
            // timed out, exit code -1.
            r.started = true;
            r.timedOut = true;
            r.exitCode = -1;
            return r;
        }
        m_proc->waitForReadyRead(10);
        wait.pump(5);
    }
}

}  // namespace ov
