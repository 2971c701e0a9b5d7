#pragma once
// How a benchmark with a goal reports: the figure a user waits for, beside its
// anchor measured in the same run (or against a fixed limit), as counters that
// scripts/benchmarks.sh turns into its table: measured_ms, anchor_ms, ratio,
// goal (the largest ratio allowed) and met (1 or 0); the label says the goal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace ovbench {

using Clock = std::chrono::steady_clock;

// How the message of a benchmark that needs root starts.
inline constexpr const char* kNeedsRoot = "needs root: ";

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Medians: one slow sample on a busy machine does not move them.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The figure at most maxRatio times its anchor.
inline void reportAgainstAnchor(benchmark::State& state, const std::vector<double>& figureMs,
                                const std::vector<double>& anchorMs, double maxRatio,
                                const std::string& goal, bool alsoNeeded = true) {
    const double f = median(figureMs), a = median(anchorMs);
    const double ratio = a > 0 ? f / a : 0;
    state.counters["measured_ms"] = f;
    state.counters["anchor_ms"] = a;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = maxRatio;
    state.counters["met"] = a > 0 && ratio <= maxRatio && alsoNeeded ? 1 : 0;
    state.SetLabel(goal);
}

// Runs figure and anchor once per iteration, in turn (each first every other
// time), and reports the figure against the anchor. Both return milliseconds, or
// a negative number when they failed (then the benchmark stops with `failure`).
template <class Figure, class Anchor>
void interleaved(benchmark::State& state, Figure figure, Anchor anchor, double maxRatio,
                 const std::string& goal, const char* failure) {
    std::vector<double> figures, anchors;
    bool figureFirst = true;
    for (auto _ : state) {
        double f, a;
        if (figureFirst) {
            f = figure();
            a = f < 0 ? -1 : anchor();
        } else {
            a = anchor();
            f = a < 0 ? -1 : figure();
        }
        figureFirst = !figureFirst;
        if (f < 0 || a < 0) {
            state.SkipWithError(failure);
            break;
        }
        figures.push_back(f);
        anchors.push_back(a);
        state.SetIterationTime(f / 1000.0);
    }
    reportAgainstAnchor(state, figures, anchors, maxRatio, goal);
}

// Stops the benchmark unless it runs as root (what it measures needs root),
// saying "needs root: " and why: scripts/benchmarks.sh leaves such a benchmark
// out of its verdict when run by a user.
inline bool runsAsRoot(benchmark::State& state, const char* why) {
    if (::geteuid() == 0) return true;
    state.SkipWithError((std::string(kNeedsRoot) + why).c_str());
    return false;
}

// The machine's load average over the last minute, as the kernel gives it (-1
// when it cannot be read).
inline double loadAverage() {
    double load = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

// The figure under limitMs: the ratio is figure / limit, met when at most 1. A
// fixed time has no anchor to share the machine's load with: the load average
// when it was measured is recorded beside it (load_average).
inline void reportAgainstLimit(benchmark::State& state, const std::vector<double>& figureMs,
                               double limitMs, const std::string& goal, bool alsoNeeded = true) {
    const double f = median(figureMs);
    const double ratio = f / limitMs;
    state.counters["load_average"] = loadAverage();
    state.counters["measured_ms"] = f;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = 1.0;
    state.counters["met"] = ratio <= 1.0 && alsoNeeded ? 1 : 0;
    state.SetLabel(goal);
}

}  // namespace ovbench

// The main function of a benchmark program that needs a Qt application object of
// class App (QCoreApplication, QApplication).
#define OV_BENCHMARK_MAIN(App)                 \
    int main(int argc, char** argv) {          \
        App app(argc, argv);                   \
        ::benchmark::Initialize(&argc, argv);  \
        ::benchmark::RunSpecifiedBenchmarks(); \
        ::benchmark::Shutdown();               \
        return 0;                              \
    }
