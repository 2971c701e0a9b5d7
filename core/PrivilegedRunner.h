#pragma once
// Runs programs as root. One command at a time; the caller waits while the UI
// keeps painting. Exactly one runner is current for the program.
#include <QList>
#include <QStringList>
#include <functional>

#include "core/CommandRunner.h"

namespace ov {

class PrivilegedRunner {
public:
    virtual ~PrivilegedRunner();
    virtual CommandResult run(const QStringList& argv, const RunOptions& opt = {}) = 0;
    // Administrator rights could not be had and will not be asked for again in
    // this run (they were refused, or no authentication agent could ask): every
    // later command fails without being tried. The runner has said why, once.
    virtual bool refused() const { return false; }
    // Whether the commands it runs have this process's environment and user (its
    // CUPS_SERVER, its client configuration): a CUPS program run through it then
    // reaches the server this process reaches itself.
    virtual bool sharesThisEnvironment() const { return false; }
};

// Runs directly: used when the program already runs as root. One command at a
// time: a command asked for while another waits (from an event handled during the
// wait) is refused, not started.
class DirectRunner : public PrivilegedRunner {
public:
    CommandResult run(const QStringList& argv, const RunOptions& opt = {}) override;
    bool sharesThisEnvironment() const override { return true; }

private:
    bool m_busy = false;
};

// For tests: records every argv; answers from a handler (default: runs nothing,
// succeeds with empty output). It shares no environment: what the program would
// otherwise ask CUPS itself goes through it as a command, recorded.
class FakeRunner : public PrivilegedRunner {
public:
    using Handler = std::function<CommandResult(const QStringList& argv)>;
    QList<QStringList> calls;
    Handler handler;
    // When set, commands really run (as the current user) after being recorded.
    bool passThrough = false;
    CommandResult run(const QStringList& argv, const RunOptions& opt = {}) override;
    QStringList renderedCalls() const;
};

// The current runner (never null). Until one is set: DirectRunner when root,
// otherwise what the factory makes, by default an AuthorizationShell (the root
// helper started through pkexec, core/AdminShell.h), kept for the run.
PrivilegedRunner& privilegedRunner();
// Installs a runner (not owned); nullptr restores the default.
void setPrivilegedRunner(PrivilegedRunner* runner);
// Installs the program's default factory for non-root runs (the pkexec helper).
void setDefaultPrivilegedRunnerFactory(std::function<PrivilegedRunner*()> factory);

}  // namespace ov
