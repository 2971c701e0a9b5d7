// The main window's open handler over an up-to-date installed tree with 20
// installed queues and the first-run notice not due: from the open event to the
// welcome page on screen. Goal: under 300 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "DeployedTree.h"
#include "app/Window1.h"
#include "core/AppState.h"
#include "core/Driver.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "core/Preferences.h"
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
    for (auto _ : state) {
        state.PauseTiming();
        App::varpref.clear();
        App::quiter = false;
        Window1* w = Window1::instance();
        w->satOptions.localPort = port;
        w->showFirstRunNotice = [&] { ++notices; };
        state.ResumeTiming();
        w->Event_Open();
        benchmark::DoNotOptimize(w->mainPanel->currentIndex());
        state.PauseTiming();
        if (w->mainPanel->currentIndex() != 1 || UtilityMod::InstalledPrinters.Count() != 20)
            state.SkipWithError("the start-up did not reach the welcome page with 20 queues");
        Window1::destroyInstance();
        state.ResumeTiming();
    }
    state.counters["notices"] = notices;
}
BENCHMARK(BM_MainWindowOpenToWelcomePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
