// The start-up check of an up-to-date driver tree: the 19 parts of the deployment
// run against a temporary installed tree that an earlier run brought up to date,
// with a progress display that does not wait. Goal: under 20 ms per run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/AppState.h"
#include "core/Driver.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"

namespace {

class Tree {
public:
    Tree() {
        ov::paths().setRoot(m_dir.path() + "/root");
        ov::paths().setHome(m_dir.path() + "/home");
        for (const QString& d : {ov::paths().cupsBackendDir(), ov::paths().underRoot("/opt"),
                                 ov::paths().underRoot("/var/opt"),
                                 ov::paths().systemAutostartDir(), ov::paths().home()})
            QDir().mkpath(d);
        const QString utility = m_dir.path() + "/bin/ostrevane-utility";
        QDir().mkpath(m_dir.path() + "/bin");
        QFile f(utility);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        DriverMod::utilitySource = utility;
        UtilityMod::rasterName = QStringLiteral("rastertoostrevaneMoP");
        // Started in the same minute as the deployment that brought the tree up to
        // date, so the autostart entry is up to date as well.
        DriverMod::agentClock = [] { return QTime(9, 5); };
        ov::setUi(&m_ui);
        DriverMod::makeFolders();
        DriverMod::installDriverParts();
        ok = DriverMod::fileErrors.isEmpty();
    }
    ~Tree() {
        DriverMod::stopHelper();
        DriverMod::agentClock = nullptr;
        ov::setUi(nullptr);
        ov::paths().setRoot("/");
        ov::paths().setHome(QString());
    }
    bool ok = false;
    ov::RecordingUi m_ui;  // pump() returns at once

private:
    QTemporaryDir m_dir;
};

void runParts(benchmark::State& state) {
    Tree tree;
    if (!tree.ok) {
        state.SkipWithError(
            qPrintable("first deployment failed: " + DriverMod::fileErrors.join(" | ")));
        return;
    }
    for (auto _ : state) {
        tree.m_ui.progressValue(0);
        DriverMod::installDriverParts();
        if (!DriverMod::fileErrors.isEmpty()) state.SkipWithError("deployment failed");
    }
    state.counters["progress"] = tree.m_ui.progress();
}

// With the real administrator runner (root here): what a start costs, the helper's
// restart included.
void BM_StartupCheckUpToDate(benchmark::State& state) {
    runParts(state);
}
BENCHMARK(BM_StartupCheckUpToDate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The checks alone: privileged commands answered at once (and counted).
void BM_StartupCheckUpToDateNoCommands(benchmark::State& state) {
    ov::FakeRunner fake;
    fake.passThrough = false;
    Tree tree;  // deployed with the real runner first
    ov::setPrivilegedRunner(&fake);
    for (auto _ : state) {
        tree.m_ui.progressValue(0);
        DriverMod::installDriverParts();
    }
    state.counters["commands_per_run"] = double(fake.calls.size()) / double(state.iterations());
    ov::setPrivilegedRunner(nullptr);
}
BENCHMARK(BM_StartupCheckUpToDateNoCommands)->Unit(benchmark::kMillisecond);

// Of that, the helper's restart alone (stopped by its pid, started again): two
// processes to wait for, so it follows the machine's load.
void BM_HelperRestart(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) {
        DriverMod::stopHelper();
        DriverMod::startHelper();
    }
}
BENCHMARK(BM_HelperRestart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
