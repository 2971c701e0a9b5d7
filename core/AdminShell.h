#pragma once
// AuthorizationShell: runs programs as root for a desktop user. At its first
// command it starts one root helper (ostrevane-root-helper) through pkexec, which
// asks for the administrator password once, and keeps it for the rest of the run;
// every later command goes to that helper without a new prompt.
//
// pkexec's "the person dismissed the prompt" (exit 126) is a cancel: App::quiter is
// set, the program is asked to quit with exit code 0, and no later command prompts
// again. pkexec's refusal (exit 127) is reported once in a message that tells what
// pkexec's complaint means: no authentication agent could ask for the password
// (then it says how to get one, or to start the program with sudo), or the person
// was not authorised. Later commands fail at once without prompting.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/CupsTools.h"
#include "core/PrivilegedRunner.h"

class QProcess;

namespace ov {

class CommandWait;

// Closes this process to the other processes of its user: they can no longer
// open its descriptors through /proc/<pid>/fd (the pipes to the root helper and
// the copies handed to root among them), read its memory or attach to it, and no
// core file is written. The program calls it first thing at its start, before any
// pipe to the helper exists; the helper's start makes sure of it again. True when
// it holds.
bool keepOtherProcessesOut();

// A copy of `data` that has no name in any folder and that nobody can change any
// more, not even through this descriptor: for a command run as root to read
// through /proc/<pid>/fd/<n>. The descriptor (close-on-exec; the caller closes
// it), or -1 with the reason in `why`.
int sealedMemoryCopy(const char* name, const QByteArray& data, QString* why);

class AuthorizationShell : public PrivilegedRunner {
public:
    struct Options {
        QString pkexec = cupstool::pkexec;  // program that obtains the rights
        QString helper;                             // empty: defaultHelperPath()
        // Refuse a helper that a non-root user could have changed (owner root, no
        // group/other write bit on it or on any folder above it).
        bool requireTrustedHelper = true;
        // Every wait for the helper's answer is bounded: a command asked for
        // without a time limit gets this one, and the answer is waited for at most
        // answerGraceMs past the command's limit. A helper that has not answered
        // by then is given up (the command reported timed out); a later command
        // starts a new one.
        int noLimitCommandMs = 10 * 60 * 1000;
        int answerGraceMs = 15000;
    };

    AuthorizationShell();
    explicit AuthorizationShell(Options options);
    ~AuthorizationShell() override;

    CommandResult run(const QStringList& argv, const RunOptions& opt = {}) override;

    // 0: the last start was fine, or the person cancelled the prompt; 1: a command
    // was asked for while another was running; otherwise the failure's status
    // (pkexec's exit status, or -1 when pkexec could not be started).
    qint64 ErrorNumber() const { return m_errNum; }
    // A command is running right now.
    bool IsLive() const { return m_busy; }
    // The root helper is running (the rights were granted for this run).
    bool isAuthorized() const;
    bool cancelled() const { return m_cancelled; }
    bool refused() const override { return m_refused; }
    // The refusal came from pkexec finding no authentication agent to ask with.
    bool noAgent() const { return m_noAgent; }
    // Ends the root helper; a later command starts a new one (and prompts again).
    void Close();

    // ../libexec/ostrevane/ostrevane-root-helper next to the running program, else
    // ostrevane-root-helper in the program's own folder.
    static QString defaultHelperPath();
    // Whether a program is safe to start as root: a regular file owned by root,
    // not writable by group or others, in folders owned by root that others cannot
    // change. `why` names what is wrong.
    static bool helperIsTrusted(const QString& path, QString* why = nullptr);

    // Whether what pkexec wrote to its standard error, ending with status 127,
    // says that no authentication agent could ask for the password: polkit could
    // not be reached at all, or no agent is registered for the session.
    static bool saysNoAgent(const QByteArray& pkexecErrors);
    // The one message shown for pkexec's refusal (status 127), with what pkexec
    // wrote to its standard error.
    static QString refusalMessage(const QByteArray& pkexecErrors);

private:
    bool ensureHelper(CommandWait& wait);
    void fail(CommandResult& r, const QString& why);

    Options m_opt;
    std::unique_ptr<QProcess> m_proc;
    QByteArray m_buffer;
    bool m_ready = false;
    bool m_busy = false;
    bool m_cancelled = false;
    bool m_refused = false;
    bool m_noAgent = false;
    qint64 m_errNum = 0;
};

}  // namespace ov
