// Building the PPD text of a queue with 60 label sizes, and reading it back
// (file and administrator steps excluded).
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSize>

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "ppd/QueueOptionsReader.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/Template.h"

namespace {

void sixtySizeQueue() {
    App::resetForTests();
    UtilityMod::SetDriverTypeFor(QStringLiteral("Zevoviv"));
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::setDefaultPageSetup(QSize(612, 792));
    UtilityMod::printerVars.setValue(QStringLiteral("Name"), QStringLiteral("Shop Labels"));
    UtilityMod::printerVars.setValue(QStringLiteral("Make"), QStringLiteral("Zevoviv"));
    UtilityMod::printerVars.setValue(QStringLiteral("Model"), QStringLiteral("ZX420"));
    UtilityMod::sizes.clear();
    for (int i = 0; i < 60; ++i) {
        const double w = 1.0 + (i % 6) * 0.5, h = 1.0 + (i / 6) * 0.5;
        UtilityMod::sizes.append(UtilityMod::makeLabelSize(
            QStringLiteral("Label %1 x %2 in").arg(w).arg(h), w, h, 0, false));
    }
    UtilityMod::defaultSizeIndex = 37;
}

void BM_BuildPpdText60Sizes(benchmark::State& state) {
    sixtySizeQueue();
    const QString templ = _x_zpl::zpl();
    if (templ.isEmpty()) {
        state.SkipWithError("zpl.ppd not found");
        return;
    }
    for (auto _ : state) {
        UtilityMod::PpdText t = UtilityMod::BuildPPDText(templ);
        if (!t.ok) state.SkipWithError(qPrintable(t.error));
        benchmark::DoNotOptimize(t.text);
    }
}
BENCHMARK(BM_BuildPpdText60Sizes)->Unit(benchmark::kMicrosecond);

void BM_ReadPpdText60Sizes(benchmark::State& state) {
    sixtySizeQueue();
    const UtilityMod::PpdText t = UtilityMod::BuildPPDText(_x_zpl::zpl());
    if (!t.ok) {
        state.SkipWithError("could not build the PPD");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(UtilityMod::readPrinterOptionsText(t.text, false));
    }
    if (UtilityMod::sizes.size() != 60) state.SkipWithError("sizes lost");
}
BENCHMARK(BM_ReadPpdText60Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
