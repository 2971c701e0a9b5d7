// One queue install as a person waits for it, as the wizard and the maintenance
// page make it (writePpdAndInstall): the queue's PPD with 60 label sizes written
// into the PPD folder, the one lpadmin command (which also makes a new queue
// accept jobs and enables it) and the refresh of the installed queues, against a
// private cupsd; beside it, interleaved, a bare "lpadmin -p Q -E -v URI -P PPD"
// of the same queue and PPD on the same server. With no other queue and with 20
// installed, whose PPDs have 60 label sizes too, as real ones do. Goal: at most
// 1.2 times the bare lpadmin. Against the tests' private cupsd, run as whoever
// runs the benchmark (administrator commands run directly, as in the tests and
// as the program run as root runs them: the look whether the queue exists is
// then asked of CUPS in the program, on a thread of its own while the PPD is
// written). ppd_bench times the PPD's building and writing alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "BenchQueues.h"
#include "Goals.h"
#include "core/AppState.h"
#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "queues/Installer.h"
#include "queues/PpdInstall.h"

namespace {

QString g_envFile;
QString g_script;
bool g_server = false;

const QString kName = QStringLiteral("ovbench Full");
const QString kUri = QStringLiteral("vusb://ZX420?serial=B1&Opt=BXVG");
// The label sizes of the installed queue and of every other queue.
constexpr int kSizes = 60;
constexpr double kGoal = 1.2;

ov::RunOptions cupsOptions() {
    ov::RunOptions o;
    o.extraEnv << QStringLiteral("LC_ALL=C");
    return o;
}

// Installs `count` other queues (their PPDs in the folder, their queues on the
// server) as an earlier run of the program would have left them: written a while
// before this run started, which has listed them at its start.
bool installOthers(int count) {
    const QString dir = ov::paths().ppdDir();
    for (const QString& f : QDir(dir).entryList({QStringLiteral("LabelQueue*")}, QDir::Files))
        QFile::remove(dir + QLatin1Char('/') + f);
    if (!ovbench::writeQueuePpds(dir, count, kSizes)) return false;
    for (int i = 1; i <= count; ++i) {
        const QString q = QStringLiteral("LabelQueue%1").arg(i);
        if (!ov::runCommand({ov::cupstool::lpadmin, QStringLiteral("-p"), q, QStringLiteral("-E"),
                             QStringLiteral("-v"), kUri, QStringLiteral("-P"),
                             dir + QLatin1Char('/') + q + QStringLiteral(".PPD")},
                            cupsOptions())
                 .ok())
            return false;
    }
    QThread::msleep(2100);
    UtilityMod::GetInstalledPrinters();
    return true;
}

void BM_InstallBesideBareLpadmin(benchmark::State& state, int others) {
    if (!g_server) {
        state.SkipWithError("the private cupsd did not start");
        return;
    }
    ov::RecordingUi ui;
    ov::setUi(&ui);
    if (!installOthers(others)) {
        state.SkipWithError("the other queues could not be installed");
        ov::setUi(nullptr);
        return;
    }
    const QString queue = QStringLiteral("ovbenchFull");
    const QString ppd = ov::paths().ppdDir() + QLatin1Char('/') + queue + QStringLiteral(".PPD");
    // Where the install's time goes: the refresh of the installed queues after
    // lpadmin (timed around the program's own refresh).
    std::vector<double> refreshMs;
    ov::setInstalledQueuesRefresher([&] {
        const auto start = ovbench::Clock::now();
        UtilityMod::ListInstalledPrintersAfterInstall(queue);
        refreshMs.push_back(ovbench::msSince(start));
    });
    auto install = [&] {
        ovbench::queueSettings(kName, kSizes);
        const auto start = ovbench::Clock::now();
        const bool installed = ov::writePpdAndInstall(1, false);
        const double ms = ovbench::msSince(start);
        return installed && ui.messages.isEmpty() ? ms : -1.0;
    };
    auto bare = [&] {
        const auto start = ovbench::Clock::now();
        const ov::CommandResult r = ov::runCommand(
            {ov::cupstool::lpadmin, QStringLiteral("-p"), queue, QStringLiteral("-E"),
             QStringLiteral("-v"), kUri, QStringLiteral("-P"), ppd},
            cupsOptions());
        const double ms = ovbench::msSince(start);
        return r.ok() ? ms : -1.0;
    };
    ovbench::interleaved(state, install, bare, kGoal, "<= 1.2 x bare lpadmin -E",
                         "an install or the bare lpadmin failed");
    ov::setInstalledQueuesRefresher({});
    state.counters["refresh_ms"] = ovbench::median(refreshMs);
    if (UtilityMod::InstalledPrinters.Count() != others + 1)
        state.SkipWithError("the refreshed queue list does not hold every queue");
    ov::setUi(nullptr);
}
// Named so that a reader finds them: "60 sizes", and how many other queues.
const bool kRegistered = [] {
    for (const int others : {0, 20})
        benchmark::RegisterBenchmark(
            ("BM_InstallBesideBareLpadmin/60 sizes/" + std::to_string(others) + " other queues")
                .c_str(),
            BM_InstallBesideBareLpadmin, others)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(30);
    return true;
}();

// The program's own part of an install (administrator commands answered at once):
// name, URI, command, judgement, refresh of the installed queues. No goal.
void BM_InstallOwnWork(benchmark::State& state) {
    ov::FakeRunner fake;
    ov::RecordingUi ui;
    ov::setPrivilegedRunner(&fake);
    ov::setUi(&ui);
    fake.handler = [](const QStringList&) {
        ov::CommandResult r;
        r.started = true;
        r.exitCode = 0;
        r.err =
            "lpadmin: Printer drivers are deprecated and will stop working in a future version of "
            "CUPS.\n";
        return r;
    };
    for (auto _ : state) {
        state.PauseTiming();
        ovbench::queueSettings(QStringLiteral("ovbench Own"), 60);
        UtilityMod::printerVars.setValue(QStringLiteral("PPDLoc"), QStringLiteral("/p/x.PPD"));
        fake.calls.clear();
        state.ResumeTiming();
        UtilityMod::Installprinter(1, false);
        benchmark::DoNotOptimize(fake.calls.size());
    }
    // The look for a queue of the name (a queue that exists keeps its state), then lpadmin.
    if (fake.calls.size() != 2) state.SkipWithError("unexpected command count");
    ov::setPrivilegedRunner(nullptr);
    ov::setUi(nullptr);
}
BENCHMARK(BM_InstallOwnWork)->Unit(benchmark::kMicrosecond);

bool startServer() {
    if (!QFileInfo::exists(g_script)) return false;
    const QString resources = UtilityMod::reasourcesLoc();
    const ov::CommandResult r = ov::runCommand(
        {"/bin/bash", g_script, "start", g_envFile, QString(), resources + "/Ostrevane/Backend"},
        {});
    if (!r.ok()) return false;
    QFile f(g_envFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Its CUPS variables; not its HOME, a folder of the server that goes with it:
    // whatever wrote there after the server's stop would be left in /tmp.
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0 && line.startsWith("CUPS_"))
            qputenv(line.left(eq).constData(), line.mid(eq + 1));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ov::setDefaultPrivilegedRunnerFactory([] { return new ov::DirectRunner(); });
    App::initSystemFacts();
    App::osver = 1100;
    QTemporaryDir tree;
    ov::paths().setRoot(tree.path() + "/root");
    ov::paths().setHome(tree.path() + "/home");
    qputenv("HOME", QFile::encodeName(tree.path() + "/home"));
    QDir().mkpath(ov::paths().ppdDir());
    g_envFile = tree.path() + "/cups.env";
    // From the source tree's path given at build time (__FILE__ may be relative:
    // ccache with a base folder makes it so).
    g_script = QStringLiteral(OV_SOURCE_DIR "/scripts/cups-test-server.sh");
    g_server = startServer();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (QFileInfo::exists(g_envFile)) ov::runCommand({"/bin/bash", g_script, "stop", g_envFile});
    ov::paths().setRoot("/");
    return 0;
}
