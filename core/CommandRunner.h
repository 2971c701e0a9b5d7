#pragma once
// Running programs: always an argv, never one shell text. Tools run with LC_ALL=C
// and standard input from /dev/null unless input is given.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

namespace ov {

struct CommandResult {
    bool started = false;   // the program could be started
    bool timedOut = false;  // stopped after the time limit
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
    bool keepUiResponsive = true;  // let pending events run while waiting
};

// Shell-quoted text of an argv, as a person would type it (for logs and tests).
QString renderCommand(const QStringList& argv);

// Runs argv as the current user and waits for it. The program runs in a process
// group of its own; a time-out kills the whole group. Of standard output and of
// standard error the first 16 MB are kept (adminproto::kMaxOutput).
CommandResult runCommand(const QStringList& argv, const RunOptions& opt = {});

// The environment every tool gets: ours plus LC_ALL=C.
QProcessEnvironment toolEnvironment(const QStringList& extraEnv = {});

}  // namespace ov
