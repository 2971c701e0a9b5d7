#pragma once
// Running programs: always an argv, never one shell text. Tools run with LC_ALL=C
// and standard input from /dev/null unless input is given.
#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;
class QTimer;

namespace ov {

struct CommandResult {
    bool started = false;   // the program could be started
    bool timedOut = false;  // stopped after the time limit
    // The administrator helper gave no answer within the time limit and was given
    // up (timedOut is set too): whether the command ran, and how, is not known.
    bool unanswered = false;
    int exitCode = -1;      // exit status (-1 when it did not end normally)
    QByteArray out;         // standard output
    QByteArray err;         // standard error
    // Succeeded: started, ended by itself, exit status 0.
    bool ok() const { return started && !timedOut && exitCode == 0; }
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

struct RunOptions {
    int timeoutMs = 120000;  // stopped (and reported failed) after this
    QByteArray input;        // written to standard input when not empty
    QStringList extraEnv;    // "NAME=value" added to the environment
    QString workingDir;
    // Let pending events run while waiting: the windows keep painting but take
    // none of the person's input (core/CommandWait.h).
    bool keepUiResponsive = true;
};

// Shell-quoted text of an argv, as a person would type it (for logs and tests).
QString renderCommand(const QStringList& argv);

// Runs argv as the current user and waits for it. The program runs in a process
// group of its own; a time-out kills the whole group. Of standard output and of
// standard error the first 16 MB are kept (adminproto::kMaxOutput).
CommandResult runCommand(const QStringList& argv, const RunOptions& opt = {});

// The environment every tool gets: ours plus LC_ALL=C.
QProcessEnvironment toolEnvironment(const QStringList& extraEnv = {});

// A program started as the current user without waiting for it: its result is
// handed to the done function on the event loop once it has ended, could not
// start, or ran past the time limit (then it is killed). Cancelling, or
// destroying the object, kills a running program and done is never called.
// From inside done the object may only be let go with deleteLater.
class AsyncCommand : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const CommandResult&)>;
    ~AsyncCommand() override;
    bool running() const;
    void cancel();

private:
    friend std::unique_ptr<AsyncCommand> startCommand(const QStringList&, Done, const RunOptions&);
    AsyncCommand() = default;
    void finish();
    QProcess* m_process = nullptr;
    QTimer* m_limit = nullptr;
    Done m_done;
    CommandResult m_result;
    bool m_over = false;
};

// Starts argv (see AsyncCommand); the input of opt is written at once,
// keepUiResponsive does not apply.
std::unique_ptr<AsyncCommand> startCommand(const QStringList& argv, AsyncCommand::Done done,
                                           const RunOptions& opt = {});

}  // namespace ov
