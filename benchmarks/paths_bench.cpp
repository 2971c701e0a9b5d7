/*
 * Times repeated calls of ov::paths().map on one fixed driver path, with Google Benchmark's own
 * main.
 */
#include <benchmark/benchmark.h>

#include "core/InstallPaths.h"

static void BM_MapDriverPath(benchmark::State& state) {
    // DoNotOptimize keeps each mapped result live, so the call is not optimized away.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ov::paths().map(QStringLiteral("/Library/Printers/Ostrevane/Backend/vusb")));
}
BENCHMARK(BM_MapDriverPath);
BENCHMARK_MAIN();
