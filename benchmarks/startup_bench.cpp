// The main window's start over an up-to-date installed tree, the first-run
// notice not due, each start a minute after the one before: from the open event
// until the window is usable: the install button, pressed as soon as the welcome
// page is painted, has shown its page, the pages put off until that paint are
// built, the queues listed and the helper restarted (beside it the welcome
// page's paint, painted_ms, and the pressed page's, acted_ms). With 20 queues
// whose PPDs the writer made: under 300 ms and no administrator command. With
// 1,000 queues at most 2 times the start with 40, and the installed-queue
// listing alone at most 30 times the listing of 40 (in step with the number of
// queues, with room for noise). A start in a new clock minute, whose daily start
// of the helper has a new time, beside one in the same minute, with a stand-in
// user systemd manager: at most 1.1 times. Beside them, the window's constructor
// alone (every control of the form made and bound) and, as its anchor, a bare
// window with as many plain widgets.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>

#include "BenchQueues.h"
#include "DeployedTree.h"
#include "Goals.h"
#include "app/TimedStart.h"
#include "app/Window1.h"
#include "app/WindowUiHost.h"
#include "core/AppState.h"
#include "core/LaunchAgent.h"
#include "core/PrivilegedRunner.h"
#include "core/Proxy.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/Edition.h"

namespace {

// A deployed tree with sets of queues kept beside the PPD folder; one set at a
// time is moved into place.
class Queues {
public:
    Queues()
        : tree([] {
              App::initSystemFacts();
              UtilityMod::SetDriverType();
          }) {
        ok = tree.ok && QDir().rename(ppd(), store(0));
    }
    bool add(int count) {
        return QDir().mkpath(store(count)) && ovbench::writeQueuePpds(store(count), count);
    }
    void use(int count) {
        if (count == m_used) return;
        QDir().rename(ppd(), store(m_used));
        QDir().rename(store(count), ppd());
        m_used = count;
    }
    QString ppd() const { return ov::paths().ppdDir(); }
    QString store(int count) const { return tree.path(QStringLiteral("queues-%1").arg(count)); }

    DeployedTree tree;
    bool ok = false;

private:
    int m_used = 0;
};

// One start of the main window, as the program runs it: the window shown, then
// its open event; the install button pressed as soon as the welcome page is
// painted (TimedStart). Milliseconds from the open event until the window is
// usable: the page the press shows painted, the pages put off built, the queues
// listed and the helper restarted (when given, *paintedMs: until the welcome
// page was painted; *actedMs: until the pressed page was); -1 when the start did
// not get there with `queues` queues.
double timedStart(Queues& q, int queues, bool newMinute = true, double* paintedMs = nullptr,
                  double* actedMs = nullptr) {
    if (newMinute) q.tree.nextMinute();
    App::quiter = false;
    ov::forgetListedFiles();  // a program's start knows no file from before
    // As the program starts: the pages the welcome page does not show, and the
    // helper's restart, follow its first paint.
    Window1::setPagesAfterFirstPaint(true);
    DriverMod::setHelperRestartAfterFirstPaint(true);
    Window1* w = Window1::instance();
    w->satOptions.localPort = 0;  // a port the system gives
    w->showFirstRunNotice = [] { std::fputs("first-run notice shown\n", stderr); };
    w->show();
    QElapsedTimer wait;
    wait.start();
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents();

    double painted = -1, acted = -1, usable = -1;
    const auto start = ovbench::Clock::now();
    QObject::connect(w, &Window1::startupFinished, w, [&] {
        new TimedStart(
            w, [&] { painted = ovbench::msSince(start); }, [&] { acted = ovbench::msSince(start); },
            [&] { usable = ovbench::msSince(start); });
    });
    w->Event_Open();
    while (usable < 0 && ovbench::msSince(start) < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    const bool reached = usable >= 0 && w->mainPanel->currentIndex() == 1 &&
                         UtilityMod::InstalledPrinters.Count() == queues;
    Window1::destroyInstance();
    Window1::setPagesAfterFirstPaint(false);
    DriverMod::setHelperRestartAfterFirstPaint(false);
    if (paintedMs) *paintedMs = painted;
    if (actedMs) *actedMs = acted;
    return reached ? usable : -1;
}

// The first paint and the press's page of the starts a benchmark times.
struct Moments {
    std::vector<double> painted, acted;
    void report(benchmark::State& state) const {
        state.counters["painted_ms"] = ovbench::median(painted);
        state.counters["acted_ms"] = ovbench::median(acted);
    }
};

// The start as timedStart times it, its moments noted.
double noted(Queues& q, int queues, bool newMinute, Moments& m) {
    double painted = -1, acted = -1;
    const double ms = timedStart(q, queues, newMinute, &painted, &acted);
    if (ms >= 0) {
        m.painted.push_back(painted);
        m.acted.push_back(acted);
    }
    return ms;
}

void BM_UsableStart(benchmark::State& state) {
    if (!ovbench::runsAsRoot(state, "the deployment runs as root")) return;
    Queues q;
    if (!q.ok || !q.add(20)) {
        state.SkipWithError("the installed tree could not be made");
        return;
    }
    q.use(20);
    WindowUiHost host;
    host.unattended = true;  // nothing here waits for a person
    ov::setUi(&host);
    ov::FakeRunner counted;  // every administrator command counted, and run
    counted.passThrough = true;
    ov::setPrivilegedRunner(&counted);
    std::vector<double> ms;
    Moments moments;
    for (auto _ : state) {
        const double one = noted(q, 20, true, moments);
        if (one < 0) {
            state.SkipWithError("the start did not become usable with 20 queues");
            break;
        }
        ms.push_back(one);
        state.SetIterationTime(one / 1000.0);
    }
    ov::setPrivilegedRunner(nullptr);
    ov::setUi(&q.tree.m_ui);
    state.counters["admin_commands"] =
        state.iterations() ? double(counted.calls.size()) / state.iterations() : 0;
    ovbench::reportAgainstLimit(state, ms, 300.0, "until usable < 300 ms, 0 administrator commands",
                                counted.calls.isEmpty());
    moments.report(state);
}
BENCHMARK(BM_UsableStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A user systemd manager as the tests stand one in: its socket is there, and
// "systemctl" answers at once, having done nothing.
class StandInUserManager {
public:
    StandInUserManager() : m_oldPath(qgetenv("PATH")), m_oldRuntime(qgetenv("XDG_RUNTIME_DIR")) {
        QDir().mkpath(m_dir.path() + "/run/systemd");
        QFile socket(m_dir.path() + "/run/systemd/private");
        socket.open(QIODevice::WriteOnly);
        QFile systemctl(m_dir.path() + "/systemctl");
        ok = systemctl.open(QIODevice::WriteOnly) && systemctl.write("#!/bin/sh\nexit 0\n") > 0;
        systemctl.close();
        systemctl.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ":" + m_oldPath);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path() + "/run"));
        ok = ok && DriverMod::userSystemdRuns();
    }
    ~StandInUserManager() {
        // Its commands end before it goes.
        QElapsedTimer t;
        t.start();
        while (DriverMod::dailyStartReloadRunning() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        qputenv("PATH", m_oldPath);
        if (m_oldRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }
    bool ok = false;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath, m_oldRuntime;
};

void BM_UsableStartInNewMinuteBesideSameMinute(benchmark::State& state) {
    if (!ovbench::runsAsRoot(state, "the deployment runs as root")) return;
    Queues q;
    StandInUserManager manager;
    if (!q.ok || !q.add(20) || !manager.ok) {
        state.SkipWithError("the installed tree or the stand-in user manager could not be made");
        return;
    }
    q.use(20);
    WindowUiHost host;
    host.unattended = true;  // nothing here waits for a person
    ov::setUi(&host);
    // The first start writes the daily start at its minute.
    if (timedStart(q, 20) < 0) {
        state.SkipWithError("the first start did not become usable");
        ov::setUi(&q.tree.m_ui);
        return;
    }
    Moments moments, anchorMoments;
    ovbench::interleaved(
        state, [&] { return noted(q, 20, true, moments); },
        [&] { return noted(q, 20, false, anchorMoments); }, 1.1,
        "usable, new minute: <= 1.1 x a start in the same minute (user systemd manager)",
        "a start did not become usable");
    moments.report(state);
    ov::setUi(&q.tree.m_ui);
}
BENCHMARK(BM_UsableStartInNewMinuteBesideSameMinute)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// The same work over 1,000 queues and over 40, in turn; with the program's own
// UI host when the work shows the window.
template <class Work>
void thousandBeside40(benchmark::State& state, Work work, double maxRatio, const std::string& goal,
                      const char* failure, bool window) {
    if (!ovbench::runsAsRoot(state, "the deployment runs as root")) return;
    Queues q;
    if (!q.ok || !q.add(40) || !q.add(1000)) {
        state.SkipWithError("the installed tree could not be made");
        return;
    }
    WindowUiHost host;
    host.unattended = true;  // nothing here waits for a person
    if (window) ov::setUi(&host);
    auto with = [&](int count) {
        q.use(count);
        return work(q, count);
    };
    ovbench::interleaved(
        state, [&] { return with(1000); }, [&] { return with(40); }, maxRatio, goal, failure);
    ov::setUi(&q.tree.m_ui);
}

void BM_UsableStartWith1000QueuesBeside40(benchmark::State& state) {
    Moments moments, anchorMoments;
    thousandBeside40(
        state,
        [&](Queues& q, int count) {
            return noted(q, count, true, count == 1000 ? moments : anchorMoments);
        },
        2.0, "usable with 1,000 queues <= 2 x usable with 40",
        "a start did not become usable with its queues", true);
    moments.report(state);
}
BENCHMARK(BM_UsableStartWith1000QueuesBeside40)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);

constexpr double kListingGoal = 30.0;

void BM_Listing1000QueuesBeside40(benchmark::State& state) {
    auto listing = [](Queues&, int count) {
        ov::forgetListedFiles();  // every file read, as at the program's start
        const auto start = ovbench::Clock::now();
        UtilityMod::GetInstalledPrinters();
        const double ms = ovbench::msSince(start);
        return UtilityMod::InstalledPrinters.Count() == count ? ms : -1;
    };
    // In step with the number of queues is 25 times; a listing of 40 takes a few
    // milliseconds, which a busy machine's noise moves by a fifth and more.
    thousandBeside40(state, listing, kListingGoal,
                     "listing 1,000 queues <= 30 x listing 40 (in step: 25 x, and a fifth "
                     "for noise)",
                     "the listing missed queues", false);
}
BENCHMARK(BM_Listing1000QueuesBeside40)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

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
