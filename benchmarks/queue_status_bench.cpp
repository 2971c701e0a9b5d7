// "Check Queue Status" on a queue holding 200 jobs: the whole read (lpq and
// lpstat as the user, the listing parsed) beside bare lpq plus lpstat in the same
// run (goal: at most 1.2 times), and the parsing alone (goal: under 2 ms), against
// the tests' private cupsd run as whoever runs the benchmark. Should the server
// not start, the parsing runs on a listing made like lpq's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "Goals.h"
#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "maintenance/QueueStatus.h"

namespace {

const char* kQueue = "ovbenchstatus";
constexpr int kJobs = 200;

QString g_envFile;
QString g_script;
bool g_server = false;
QString g_lpq;
QString g_lpstat;

ov::CommandResult tool(const QStringList& argv) {
    ov::RunOptions o;
    o.keepUiResponsive = false;
    return ov::runCommand(argv, o);
}

// A listing as CUPS's lpq prints it, for runs without the server.
QString madeListing() {
    QString text =
        QString::fromLatin1(kQueue) + QStringLiteral(" is not ready\n") +
        QStringLiteral("Rank    Owner   Job     File(s)                         Total Size\n");
    for (int i = 1; i <= kJobs; ++i)
        text += QStringLiteral("%1 root    %2 %3 %4 bytes\n")
                    .arg(QStringLiteral("%1th").arg(i), -7)
                    .arg(i, -7)
                    .arg(QStringLiteral("Shipping label %1 for order").arg(i), -31)
                    .arg(1024 + i);
    return text;
}

void BM_QueueStatusBesideBareTools(benchmark::State& state) {
    if (!g_server) {
        state.SkipWithError("the private cupsd did not start");
        return;
    }
    std::vector<double> whole, bare;
    bool read = true;
    for (auto _ : state) {
        const auto a = ovbench::Clock::now();
        const ov::QueueStatus st = ov::readQueueStatus(QString::fromLatin1(kQueue));
        const double wholeMs = ovbench::msSince(a);
        read = read && st.read && st.listing.rows.size() == kJobs + 1;
        const auto b = ovbench::Clock::now();
        tool({ov::cupstool::lpq, "-P", kQueue});
        tool({ov::cupstool::lpstat, "-p", kQueue});
        whole.push_back(wholeMs);
        bare.push_back(ovbench::msSince(b));
        state.SetIterationTime(wholeMs / 1000.0);
    }
    if (!read) state.SkipWithError("status not read");
    ovbench::reportAgainstAnchor(state, whole, bare, 1.2,
                                 "queue status of 200 jobs <= 1.2 x bare lpq plus lpstat");
}
BENCHMARK(BM_QueueStatusBesideBareTools)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

void BM_QueueStatusParsing(benchmark::State& state) {
    const QString lpq = g_lpq.isEmpty() ? madeListing() : g_lpq;
    const QString lpstat = g_lpstat.isEmpty()
                               ? QStringLiteral("printer ovbenchstatus disabled since x -\n")
                               : g_lpstat;
    qsizetype rows = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = ovbench::Clock::now();
        const ov::QueueStatus st = ov::queueStatusFrom(QString::fromLatin1(kQueue), lpq, lpstat);
        // Kept through a const reference: the asm constraint that DoNotOptimize
        // puts on a writable value has given GCC's optimiser wrong code here.
        benchmark::DoNotOptimize(st);
        ms.push_back(ovbench::msSince(start));
        rows = st.listing.rows.size();
    }
    if (rows != kJobs + 1)
        state.SkipWithError(("listing not parsed: " + std::to_string(rows) + " rows").c_str());
    ovbench::reportAgainstLimit(state, ms, 2.0, "parsing a 200-job status < 2 ms");
}
BENCHMARK(BM_QueueStatusParsing)->Unit(benchmark::kMicrosecond);

bool startServer(const QString& dir) {
    if (!QFileInfo::exists(g_script)) return false;
    if (!tool({"/bin/bash", g_script, "start", g_envFile}).ok()) return false;
    QFile f(g_envFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Its CUPS variables; not its HOME, a folder of the server that goes with it:
    // whatever wrote there after the server's stop would be left in /tmp.
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0 && line.startsWith("CUPS_"))
            qputenv(line.left(eq).constData(), line.mid(eq + 1));
    }
    // A disabled queue on a printer nobody answers, holding the jobs.
    if (!tool({ov::cupstool::lpadmin, "-p", kQueue, "-v", "socket://127.0.0.1:9/?snmp=false", "-m",
               "raw"})
             .ok() ||
        !tool({ov::cupstool::cupsaccept, kQueue}).ok() ||
        !tool({ov::cupstool::cupsdisable, kQueue}).ok())
        return false;
    const QString file = dir + "/job.txt";
    QFile job(file);
    if (!job.open(QIODevice::WriteOnly) || job.write("^XA^XZ\n") < 0) return false;
    job.close();
    for (int i = 1; i <= kJobs; ++i)
        if (!tool({ov::cupstool::lp, "-d", kQueue, "-t", QStringLiteral("Shipping label %1").arg(i),
                   "-o", "raw", file})
                 .ok())
            return false;
    g_lpq = tool({ov::cupstool::lpq, "-P", kQueue}).outText();
    g_lpstat = tool({ov::cupstool::lpstat, "-p", kQueue}).outText();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tree;
    g_envFile = tree.path() + "/cups.env";
    qputenv("HOME", QFile::encodeName(tree.path()));
    // From the source tree's path given at build time (__FILE__ may be relative:
    // ccache with a base folder makes it so).
    g_script = QStringLiteral(OV_SOURCE_DIR "/scripts/cups-test-server.sh");
    g_server = startServer(tree.path());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (QFileInfo::exists(g_envFile)) tool({"/bin/bash", g_script, "stop", g_envFile});
    return 0;
}
