// The start-up check of an up-to-date driver tree: the 19 parts of the deployment
// run against a temporary installed tree that an earlier run brought up to date,
// each start a minute after the one before, with the real administrator runner
// (root here) and a progress display that does not wait. Goal: under 20 ms, and
// no administrator command at all.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "DeployedTree.h"
#include "Goals.h"
#include "core/Driver.h"
#include "core/LaunchAgent.h"
#include "core/PrivilegedRunner.h"

namespace {

class Tree : public DeployedTree {
public:
    Tree()
        : DeployedTree([] { UtilityMod::rasterName = QStringLiteral("rastertoostrevaneMoP"); }) {}
};

void BM_DeploymentCheckUpToDate(benchmark::State& state) {
    if (!ovbench::runsAsRoot(state, "the deployment runs as root")) return;
    Tree tree;
    if (!tree.ok) {
        state.SkipWithError(
            qPrintable("first deployment failed: " + DriverMod::fileErrors.join(" | ")));
        return;
    }
    // Every administrator command is counted (and still really runs).
    ov::FakeRunner counted;
    counted.passThrough = true;
    ov::setPrivilegedRunner(&counted);
    std::vector<double> ms;
    for (auto _ : state) {
        tree.nextMinute();
        tree.m_ui.progressValue(0);
        const auto start = ovbench::Clock::now();
        DriverMod::installDriverParts();
        ms.push_back(ovbench::msSince(start));
        state.SetIterationTime(ms.back() / 1000.0);
        if (!DriverMod::fileErrors.isEmpty()) {
            state.SkipWithError("deployment failed");
            break;
        }
    }
    ov::setPrivilegedRunner(nullptr);
    const double perRun =
        state.iterations() ? double(counted.calls.size()) / state.iterations() : 0;
    state.counters["admin_commands"] = perRun;
    if (!counted.calls.isEmpty())
        state.SkipWithError(
            qPrintable("administrator commands ran: " + counted.renderedCalls().join(" | ")));
    ovbench::reportAgainstLimit(state, ms, 20.0, "< 20 ms, 0 administrator commands",
                                counted.calls.isEmpty());
}
BENCHMARK(BM_DeploymentCheckUpToDate)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Of that, the helper's restart alone (stopped by its pid, started again): two
// processes to wait for, so it follows the machine's load. No goal of its own.
void BM_HelperRestart(benchmark::State& state) {
    if (!ovbench::runsAsRoot(state, "the deployment runs as root")) return;
    Tree tree;
    for (auto _ : state) {
        DriverMod::stopHelper();
        DriverMod::startHelper();
    }
}
BENCHMARK(BM_HelperRestart)->Unit(benchmark::kMillisecond);

}  // namespace

OV_BENCHMARK_MAIN(QCoreApplication)
