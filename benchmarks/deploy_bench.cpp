// The start-up check of an up-to-date driver tree: the 19 parts of the deployment
// run against a temporary installed tree that an earlier run brought up to date,
// with a progress display that does not wait. Goal: under 20 ms per run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DeployedTree.h"
#include "core/AppState.h"
#include "core/Driver.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"

namespace {

class Tree : public DeployedTree {
public:
    Tree()
        : DeployedTree([] { UtilityMod::rasterName = QStringLiteral("rastertoostrevaneMoP"); }) {}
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
