// The subnet scan as the user waits for it: a loopback /24 with a handful of
// answering printers (print ports and web pages) and a few hosts that never
// answer, from the start of the scan to its rows. Goal: under 2 s. Beside it,
// its anchor: one connection attempt to a silent host, the least any scan that
// meets such a host must wait.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <vector>

#include "Goals.h"
#include "dialogs/NetworkScan.h"
#include "tests/support/LoopbackPrinters.h"

namespace {

constexpr double kGoalSeconds = 2.0;

ovtest::SimulatedSubnet* g_net = nullptr;

void pointScanAt(const ovtest::SimulatedSubnet& net) {
    ov::net::ScanOptions& o = ov::net::scanOptions();
    const QString own = net.address(250);
    o.interfaces = [own] {
        ov::net::NetInterface lo;
        lo.name = "lo";
        lo.up = lo.running = lo.loopback = true;
        lo.addresses << QHostAddress("127.0.0.1");
        ov::net::NetInterface sim;
        sim.name = "sim0";
        sim.up = sim.running = true;
        sim.addresses << QHostAddress(own);
        return QList<ov::net::NetInterface>{lo, sim};
    };
    o.lprPort = net.lprPort;
    o.rawPort = net.rawPort;
    o.httpPort = net.httpPort;
}

void BM_LoopbackSubnetScan(benchmark::State& state) {
    if (!g_net) {
        state.SkipWithError("the simulated subnet could not be set up");
        return;
    }
    qsizetype rows = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = ovbench::Clock::now();
        const auto found = DriverMod::getnetworkprinters(0);
        ms.push_back(ovbench::msSince(start));
        rows = found.size();
        benchmark::DoNotOptimize(rows);
    }
    if (rows != 7) state.SkipWithError("unexpected number of printers");
    state.counters["printers"] = double(rows);
    ovbench::reportAgainstLimit(state, ms, kGoalSeconds * 1000,
                                "scan of a /24 with 7 printers and 5 silent hosts < 2 s");
}
BENCHMARK(BM_LoopbackSubnetScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SilentHostProbeAnchor(benchmark::State& state) {
    if (!g_net) {
        state.SkipWithError("the simulated subnet could not be set up");
        return;
    }
    const int limitMs = ov::net::scanOptions().probeLimitMs;
    for (auto _ : state) {
        QTcpSocket s;
        QEventLoop loop;
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        QObject::connect(&s, &QTcpSocket::connected, &loop, &QEventLoop::quit);
        s.connectToHost(QHostAddress(g_net->address(12)), g_net->lprPort);
        loop.exec();
        if (s.state() == QAbstractSocket::ConnectedState) state.SkipWithError("host answered");
        s.abort();
    }
}
BENCHMARK(BM_SilentHostProbeAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ovtest::SimulatedSubnet net(46);
    // Six printers (one on both ports, so seven rows), five hosts that never answer.
    const QByteArray page = "<html><head><title>Label Printer</title></head></html>";
    bool ok = net.ok();
    for (int host : {2, 17, 64, 130})
        ok = ok && net.printer(host, true, false) && net.page(host, page);
    ok = ok && net.printer(200, false, true) && net.page(200, page);
    ok = ok && net.printer(77, true, true);  // no web server
    for (int host : {12, 90, 180}) ok = ok && net.silent(host, net.lprPort);
    for (int host : {13, 91}) ok = ok && net.silent(host, net.rawPort);
    if (ok) {
        g_net = &net;
        pointScanAt(net);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
