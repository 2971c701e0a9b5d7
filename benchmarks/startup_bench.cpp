// The main window's open handler over an up-to-date installed tree with 20
// installed queues and the first-run notice not due: from the open event to the
// welcome page on screen, with the whole form (wizard pages, maintenance page,
// strip) built. Goal: under 300 ms. Beside it, the window's constructor alone
// (every control of the form made and bound) and, as its anchor, a bare window
// with as many plain widgets.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "DeployedTree.h"
#include "app/Window1.h"
#include "core/AppState.h"
#include "core/Driver.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "core/Preferences.h"
#include "core/Proxy.h"
#include "core/UiHost.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/Edition.h"

namespace {

class Tree : public DeployedTree {
public:
    Tree()
        : DeployedTree([] {
              App::initSystemFacts();
              UtilityMod::SetDriverType();
          }) {
        // Twenty queues of this driver, and preferences that hide the notice.
        const QString ppd = ov::paths().ppdDir();
        for (int i = 1; i <= 20; ++i) {
            QFile q(ppd + QStringLiteral("/Queue%1.PPD").arg(i));
            q.open(QIODevice::WriteOnly);
            q.write(QStringLiteral("*PPD-Adobe: \"4.3\"\n*PCFileName: \"Queue%1.PPD\"\n"
                                   "*QuasiSet0: \"Name=Label Queue %1;DPI=203;Language=Z\"\n")
                        .arg(i)
                        .toUtf8());
        }
        App::varpref = QStringLiteral("true|");
        UtilityMod::SavePreferences();
    }
};

void BM_MainWindowOpenToWelcomePage(benchmark::State& state) {
    if (::geteuid() != 0) {
        state.SkipWithError("the deployment runs as root");
        return;
    }
    Tree tree;
    if (!tree.ok) {
        state.SkipWithError("first deployment failed");
        return;
    }
    const quint16 port = quint16(40000 + (::getpid() % 20000));
    int notices = 0;
    qint64 nanos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        App::varpref.clear();
        App::quiter = false;
        Window1* w = Window1::instance();
        w->satOptions.localPort = port;
        w->showFirstRunNotice = [&] { ++notices; };
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        w->Event_Open();
        benchmark::DoNotOptimize(w->mainPanel->currentIndex());
        nanos += t.nsecsElapsed();
        state.PauseTiming();
        if (w->mainPanel->currentIndex() != 1 || UtilityMod::InstalledPrinters.Count() != 20)
            state.SkipWithError("the start-up did not reach the welcome page with 20 queues");
        Window1::destroyInstance();
        state.ResumeTiming();
    }
    state.counters["notices"] = notices;
    // Mean time of one open against the 300 ms goal (below 1 meets it).
    if (state.iterations() > 0)
        state.counters["goal_ratio"] = double(nanos) / double(state.iterations()) / 300e6;
}
BENCHMARK(BM_MainWindowOpenToWelcomePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// How many widgets the built window holds (the anchor makes as many).
int g_formWidgets = 0;

void BM_Window1Constructor(benchmark::State& state) {
    qint64 nanos = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto* w = new Window1();
        benchmark::DoNotOptimize(w->wizard);
        nanos += t.nsecsElapsed();
        state.PauseTiming();
        g_formWidgets = int(w->findChildren<QWidget*>().size());
        delete w;
        state.ResumeTiming();
    }
    state.counters["widgets"] = g_formWidgets;
    // What the constructor adds to the start-up's wait, as a part of the open's goal.
    if (state.iterations() > 0)
        state.counters["share_of_open_goal"] = double(nanos) / double(state.iterations()) / 300e6;
}
BENCHMARK(BM_Window1Constructor)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The anchor: a bare main window with as many labels as the form has widgets.
void BM_BareWindowAnchor(benchmark::State& state) {
    const int count = g_formWidgets > 0 ? g_formWidgets : 400;
    for (auto _ : state) {
        auto* w = new QMainWindow();
        auto* central = new QWidget(w);
        w->setCentralWidget(central);
        for (int i = 0; i < count; ++i) {
            auto* l = new QLabel(QStringLiteral("Label"), central);
            l->setGeometry(i % 700, i % 500, 100, 20);
        }
        benchmark::DoNotOptimize(central);
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    state.counters["widgets"] = count;
}
BENCHMARK(BM_BareWindowAnchor)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The courier list the window asks for stays on this machine.
    ProxyMod::setLoopbackOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
