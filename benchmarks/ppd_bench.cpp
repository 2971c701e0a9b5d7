// The PPD of a queue with 60 label sizes: written as MakePPD writes it (built,
// then written into the PPD folder) and read back from that file as the
// maintenance page reads it. Goal: under 2 ms each, the file included, also
// among the PPDs of 1,000 other queues. The building and reading of the text
// alone are listed beside them, without goals.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchQueues.h"
#include "Goals.h"
#include "core/InstallPaths.h"
#include "core/UiHost.h"
#include "ppd/PpdWriter.h"
#include "ppd/QueueName.h"
#include "ppd/QueueOptionsReader.h"
#include "ppd/Template.h"

namespace {

constexpr const char* kQueue = "Shop Labels";

// A PPD folder of its own for the run.
class Folder {
public:
    Folder() {
        ov::paths().setRoot(m_dir.path());
        QDir().mkpath(ov::paths().ppdDir());
        ov::setUi(&m_ui);
    }
    ~Folder() {
        ov::setUi(nullptr);
        ov::paths().setRoot(QStringLiteral("/"));
    }

private:
    QTemporaryDir m_dir;
    ov::RecordingUi m_ui;
};

// The PPD of the queue written as MakePPD writes it, into a PPD folder that holds
// the PPDs of `others` other queues, each write timed.
void writePpd60Sizes(benchmark::State& state, int others, const char* goalText) {
    Folder folder;
    const QString dir = ov::paths().ppdDir();
    for (int i = 1; i <= others; ++i) {
        QFile other(dir + QStringLiteral("/LabelQueue%1.PPD").arg(i));
        if (!other.open(QIODevice::WriteOnly) || other.write("*PPD-Adobe: \"4.3\"\n") <= 0) {
            state.SkipWithError("the other queues' PPDs could not be written");
            return;
        }
    }
    ovbench::queueSettings(QString::fromLatin1(kQueue), 60);
    std::vector<double> ms;
    QString why;
    for (auto _ : state) {
        const auto start = ovbench::Clock::now();
        const bool ok = UtilityMod::MakePPD(&why);
        ms.push_back(ovbench::msSince(start));
        state.SetIterationTime(ms.back() / 1000.0);
        if (!ok) {
            state.SkipWithError(qPrintable(why));
            break;
        }
    }
    ovbench::reportAgainstLimit(state, ms, 2.0, goalText);
}

void BM_WritePpd60Sizes(benchmark::State& state) {
    writePpd60Sizes(state, 0, "< 2 ms, file written");
}
BENCHMARK(BM_WritePpd60Sizes)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The same write among the PPDs of 1,000 other queues: what each write sweeps is
// picked from one reading of the folder.
void BM_WritePpd60SizesAmong1000Queues(benchmark::State& state) {
    writePpd60Sizes(state, 1000, "< 2 ms, file written among 1,000 queues");
}
BENCHMARK(BM_WritePpd60SizesAmong1000Queues)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_ReadPpd60Sizes(benchmark::State& state) {
    Folder folder;
    ovbench::queueSettings(QString::fromLatin1(kQueue), 60);
    QString why;
    if (!UtilityMod::MakePPD(&why)) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    const QString queue = UtilityMod::installedQueueName(UtilityMod::printerVars);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = ovbench::Clock::now();
        const int result = UtilityMod::getprinteroptions(queue, QString(), false);
        ms.push_back(ovbench::msSince(start));
        state.SetIterationTime(ms.back() / 1000.0);
        if (result != 0 || UtilityMod::sizes.size() != 60) {
            state.SkipWithError("the PPD was not read back whole");
            break;
        }
    }
    ovbench::reportAgainstLimit(state, ms, 2.0, "< 2 ms, file read");
}
BENCHMARK(BM_ReadPpd60Sizes)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_BuildPpdText60Sizes(benchmark::State& state) {
    ovbench::queueSettings(QString::fromLatin1(kQueue), 60);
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
    ovbench::queueSettings(QString::fromLatin1(kQueue), 60);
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

OV_BENCHMARK_MAIN(QCoreApplication)
