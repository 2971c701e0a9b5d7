// ostrevane-root-helper: runs, as root, the commands that the program sends it.
//
// The program starts it once per run through pkexec (one password prompt per
// run) and keeps it until it ends. Each request is one argv (never a shell text),
// run with a time limit; the answer carries whether it started, its exit status,
// its standard output and its standard error (each cut to the size the program
// accepts). The helper ends when its standard
// input closes, that is when the program that started it is gone.
//
// It runs only the programs the utility runs as root, named by their full path
// in the one list the program uses (core/ProgramList.h), and gives them no
// environment but what that list allows: any other request is refused, logged
// (to the system log and standard error) and answered with the reason, so that
// whatever else reaches its input cannot make it run something of its choosing.
//
// A command never outlives its helper: it gets SIGKILL when the helper dies,
// however it dies (the parent-death signal), and a helper that ends on a signal
// it can catch, or because the program is gone while a command runs, first kills
// the command's whole process group.
//
// Protocol: core/AdminProtocol.h. Needs no Qt.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/AdminProtocol.h"
#include "core/ProgramList.h"

namespace {

using ov::adminproto::Request;
using ov::adminproto::Response;

constexpr std::size_t kChunk = 1024;

long long nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

#ifdef OV_ROOT_HELPER_TEST_PROGRAMS
// The test suite's own build of the helper (never installed) runs, besides, the
// plain tools its cases are written with.
constexpr std::string_view kTestPrograms[] = {"/bin/sh",   "/bin/true",  "/bin/cat",
                                              "/bin/echo", "/bin/sleep", "/usr/bin/id"};
#endif

bool mayRun(std::string_view program) {
#ifdef OV_ROOT_HELPER_TEST_PROGRAMS
    for (std::string_view p : kTestPrograms)
        if (p == program) return true;
#endif
    return ov::programs::runsAsRoot(program);
}

// Why a request is not run; empty when it may be.
std::string refusal(const Request& q) {
    const std::string& program = q.argv.front();
    if (!mayRun(program))
        return "refused to run " + program + ": not a program this utility runs as root";
    for (const std::string& kv : q.env) {
        if (!ov::programs::environmentAllowedForRoot(kv))
            return "refused to run " + program + " with the environment variable " +
                   kv.substr(0, kv.find('=')) + ": not one this utility sets";
    }
    return std::string();
}

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// The running command (its process group has the same number); 0 when none.
volatile sig_atomic_t g_command = 0;
// The program closed our input while a command ran: it is gone.
bool g_programGone = false;

void killCommand(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

// The helper is being ended: the command and all it started go with it.
extern "C" void endWithCommand(int sig) {
    killCommand(static_cast<pid_t>(g_command));
    _exit(128 + sig);
}

// Whether the program closed our standard input (without reading from it: a
// request is never sent while a command runs).
bool inputClosed() {
    pollfd in{0, 0, 0};
    return poll(&in, 1, 0) > 0 && (in.revents & (POLLHUP | POLLERR)) != 0;
}

Response runOne(const Request& q) {
    Response r;
    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1}, inPipe[2] = {-1, -1}, execPipe[2] = {-1, -1};
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 ||
        pipe2(execPipe, O_CLOEXEC) != 0 || (!q.input.empty() && pipe2(inPipe, O_CLOEXEC) != 0)) {
        r.err = std::string("pipe: ") + std::strerror(errno);
        for (int* p : {outPipe, errPipe, inPipe, execPipe}) {
            closeFd(p[0]);
            closeFd(p[1]);
        }
        return r;
    }

    std::vector<char*> args;
    for (const std::string& a : q.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const pid_t helper = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        r.err = std::string("fork: ") + std::strerror(errno);
        for (int* p : {outPipe, errPipe, inPipe, execPipe}) {
            closeFd(p[0]);
            closeFd(p[1]);
        }
        return r;
    }
    if (pid == 0) {
        // Own process group, so a time-out stops everything the command started.
        setpgid(0, 0);
        // Killed with the helper. The helper may have died before this was set:
        // then this process already has another parent.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != helper) _exit(127);
        for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) signal(sig, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        int in = inPipe[0];
        if (in < 0) in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (!q.workingDir.empty() && chdir(q.workingDir.c_str()) != 0) {
            const int e = errno;
            (void)!write(execPipe[1], &e, sizeof e);
            _exit(127);
        }
        for (const std::string& kv : q.env) {
            const std::size_t eq = kv.find('=');
            if (eq != std::string::npos && eq > 0)
                setenv(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), 1);
        }
        // Always a full path (a program of the list): nothing is looked up.
        execv(args[0], args.data());
        const int e = errno;
        (void)!write(execPipe[1], &e, sizeof e);
        _exit(127);
    }

    // Set here too, so the group exists before anything below may kill it.
    setpgid(pid, pid);
    g_command = pid;
    closeFd(outPipe[1]);
    closeFd(errPipe[1]);
    closeFd(inPipe[0]);
    closeFd(execPipe[1]);

    int execErr = 0;
    ssize_t got;
    do {
        got = read(execPipe[0], &execErr, sizeof execErr);
    } while (got < 0 && errno == EINTR);
    closeFd(execPipe[0]);
    if (got == static_cast<ssize_t>(sizeof execErr)) {
        closeFd(outPipe[0]);
        closeFd(errPipe[0]);
        closeFd(inPipe[1]);
        int st = 0;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
        g_command = 0;
        r.err = std::string(q.argv.front()) + ": " + std::strerror(execErr);
        return r;
    }
    r.started = true;

    const long long deadline = q.timeoutMs > 0 ? nowMs() + q.timeoutMs : -1;
    std::size_t inDone = 0;
    for (int fd : {outPipe[0], errPipe[0], inPipe[1]}) {
        if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    long long drainUntil =
        -1;  // once it ended or was stopped: how long the pipes may still be read
    int st = 0;
    bool reaped = false;
    while (outPipe[0] >= 0 || errPipe[0] >= 0) {
        pollfd fds[4];
        int n = 0;
        int idxOut = -1, idxErr = -1, idxIn = -1;
        // Our own input, to see at once when the program is gone.
        const int idxProgram = n;
        fds[n++] = {0, 0, 0};
        if (outPipe[0] >= 0) {
            idxOut = n;
            fds[n++] = {outPipe[0], POLLIN, 0};
        }
        if (errPipe[0] >= 0) {
            idxErr = n;
            fds[n++] = {errPipe[0], POLLIN, 0};
        }
        if (inPipe[1] >= 0) {
            idxIn = n;
            fds[n++] = {inPipe[1], POLLOUT, 0};
        }
        // Short rounds, so that the command's end is seen even while something it
        // started keeps its output open.
        const int rc = poll(fds, static_cast<nfds_t>(n), 20);
        if (rc < 0 && errno == EINTR) continue;
        const long long now = nowMs();
        if (rc > 0) {
            for (int which : {idxOut, idxErr}) {
                if (which < 0 || !(fds[which].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                int& fd = which == idxOut ? outPipe[0] : errPipe[0];
                std::string& dest = which == idxOut ? r.out : r.err;
                // Drain in 1024-byte pieces while full pieces come.
                for (;;) {
                    char buf[kChunk];
                    const ssize_t k = read(fd, buf, sizeof buf);
                    if (k < 0 && errno == EINTR) continue;
                    if (k <= 0) {
                        if (k == 0 || errno != EAGAIN) closeFd(fd);
                        break;
                    }
                    // Kept up to what the program takes in an answer; the rest is
                    // read and dropped, so the command never blocks on a full pipe.
                    const std::size_t room = dest.size() < ov::adminproto::kMaxOutput
                                                 ? ov::adminproto::kMaxOutput - dest.size()
                                                 : 0;
                    dest.append(buf, std::min(room, static_cast<std::size_t>(k)));
                    if (static_cast<std::size_t>(k) < kChunk) break;
                }
            }
            if (idxIn >= 0 && (fds[idxIn].revents & (POLLOUT | POLLERR | POLLHUP))) {
                const ssize_t k =
                    write(inPipe[1], q.input.data() + inDone, q.input.size() - inDone);
                if (k > 0) inDone += static_cast<std::size_t>(k);
                if (k < 0 && errno != EAGAIN && errno != EINTR) inDone = q.input.size();
                if (inDone >= q.input.size()) closeFd(inPipe[1]);
            }
        }
        if (!g_programGone && rc > 0 && (fds[idxProgram].revents & (POLLHUP | POLLERR))) {
            // Nobody is left to take the answer: the command is stopped.
            g_programGone = true;
            killCommand(pid);
            closeFd(inPipe[1]);
            if (drainUntil < 0 || drainUntil > now + 200) drainUntil = now + 200;
        }
        if (!reaped && waitpid(pid, &st, WNOHANG) == pid) {
            reaped = true;
            if (drainUntil < 0) drainUntil = now + 200;
        }
        if (drainUntil >= 0 && now >= drainUntil) break;
        if (!r.timedOut && deadline >= 0 && now >= deadline) {
            killCommand(pid);
            r.timedOut = true;
            closeFd(inPipe[1]);
            drainUntil = now + 1000;
        }
    }
    closeFd(outPipe[0]);
    closeFd(errPipe[0]);
    closeFd(inPipe[1]);

    while (!reaped) {
        const pid_t w = waitpid(pid, &st, r.timedOut || g_programGone ? 0 : WNOHANG);
        if (w == pid || (w < 0 && errno != EINTR)) break;
        if (w == 0) {
            // Output ended but the command has not: wait for it within its time,
            // and while someone waits for its answer.
            if (deadline >= 0 && nowMs() >= deadline) {
                killCommand(pid);
                r.timedOut = true;
            } else if (inputClosed()) {
                killCommand(pid);
                g_programGone = true;
            } else {
                usleep(1000);
            }
        }
    }
    g_command = 0;
    r.exitCode = (!r.timedOut && WIFEXITED(st)) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

int main() {
    umask(022);
    signal(SIGPIPE, SIG_IGN);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        struct sigaction sa {};
        sa.sa_handler = endWithCommand;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
    setenv("PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin", 1);
    setenv("LC_ALL", "C", 1);
    // Refusals go to the system log, and to standard error as well.
    openlog("ostrevane-root-helper", LOG_PID | LOG_PERROR, LOG_AUTHPRIV);

    if (!writeAll(1, ov::adminproto::encodeHello())) return 1;

    std::string buffer;
    char chunk[64 * 1024];
    for (;;) {
        std::size_t consumed = 0;
        bool malformed = false;
        auto q = ov::adminproto::decodeRequest(buffer, consumed, malformed);
        if (malformed) {
            std::fprintf(stderr, "ostrevane-root-helper: malformed request\n");
            return 3;
        }
        if (q) {
            buffer.erase(0, consumed);
            const std::string why = refusal(*q);
            if (!why.empty()) {
                // Printable only, and short: the request is not trusted.
                std::string shown = why.substr(0, 300);
                for (char& c : shown)
                    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
                syslog(LOG_AUTHPRIV | LOG_WARNING, "%s", shown.c_str());
                Response r;
                r.err = "ostrevane-root-helper: " + shown + "\n";
                if (!writeAll(1, ov::adminproto::encodeResponse(r))) return 1;
                continue;
            }
            const Response r = runOne(*q);
            if (g_programGone) return 0;
            if (!writeAll(1, ov::adminproto::encodeResponse(r))) return 1;
            continue;
        }
        const ssize_t n = read(0, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;  // the program is gone
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}
