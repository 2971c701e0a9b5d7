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
};

// Runs directly: used when the program already runs as root.
class DirectRunner : public PrivilegedRunner {
public:
    CommandResult run(const QStringList& argv, const RunOptions& opt = {}) override;
};

// For tests: records every argv; answers from a handler (default: runs nothing,
// succeeds with empty output).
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

// The current runner (never null). Until one is set: DirectRunner when root.
PrivilegedRunner& privilegedRunner();
// Installs a runner (not owned); nullptr restores the default.
void setPrivilegedRunner(PrivilegedRunner* runner);
// Installs the program's default factory for non-root runs (the pkexec helper).
void setDefaultPrivilegedRunnerFactory(std::function<PrivilegedRunner*()> factory);

}  // namespace ov
