// The whole program's start as a person waits for it: from starting the process
// until it acts on a click: the install button, pressed as soon as the welcome
// page is painted, has shown its page (the program says "painted", then "acted",
// then "usable" once the work that follows the first paint is over as well, and
// ends; counters painted_ms and usable_ms), over an up-to-date installed tree
// with 40 and with 1,000 queues; beside it, interleaved, a bare Qt Widgets
// window of the same size, to its first paint (ov-bare-window, built the same
// way). Also measured in turn with them: a plain Qt window with a menu bar, two
// labels and a button (ov-text-window), the least any window showing text costs
// (counters floor_ms, floor_ratio: it beside the bare window, and beside_floor:
// the program beside it), the bare window with one label of one word
// (ov-label-window: label_ms, label_ratio), what Qt's font set-up alone costs,
// and the window with menus and text plus a line in each other font the
// welcome page shows (ov-fonts-window: fonts_ms, fonts_ratio, fonts_beside_floor),
// what the page's look costs in fonts before any of the program's own work.
// Measured on the offscreen platform (goal: at most 1.5 times the bare window,
// where Qt's text alone costs more than that: see its anchors), and on a real X
// server (Xvfb with the xcb platform, on the display that scripts/benchmarks.sh
// starts and names in OV_BENCH_X_DISPLAY): at most 1.5 times the bare window and
// at most 1.15 times the window with menus and text. Root only (the program
// deploys its tree as root). And the first PDF of a run (any user).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "BenchQueues.h"
#include "DeployedTree.h"
#include "Goals.h"
#include "ppd/Edition.h"

namespace {

// How long one start may take before it counts as failed.
constexpr int kStartBoundMs = 30000;

QString program(const char* name) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// Starts a program and waits for its line `until` ("painted" from every window
// at its first paint; from the program "acted" once the page its install button
// shows is painted, and "usable" once the work that follows the first paint is
// over too): milliseconds from the start to its "painted" line (*paintedMs),
// its "acted" line (*actedMs) and the line `until` (returned), -1 when it never
// came. The program then ends on its own (not timed: closing is
// no part of the start); one that does not end within the bound is killed.
double timedStart(const QString& path, const QProcessEnvironment& env,
                  const char* until = "painted", double* paintedMs = nullptr,
                  double* actedMs = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(path);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const auto start = ovbench::Clock::now();
    p.start();
    double ms = -1, painted = -1, acted = -1;
    const QByteArray line = QByteArray(until) + '\n';
    QByteArray out;
    while (ovbench::msSince(start) < kStartBoundMs) {
        if (!p.waitForReadyRead(kStartBoundMs)) break;
        out += p.readAllStandardOutput();
        if (painted < 0 && out.contains("painted\n")) painted = ovbench::msSince(start);
        if (acted < 0 && out.contains("acted\n")) acted = ovbench::msSince(start);
        if (out.contains(line)) {
            ms = ovbench::msSince(start);
            break;
        }
    }
    if (!p.waitForFinished(kStartBoundMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (paintedMs) *paintedMs = painted;
    if (actedMs) *actedMs = acted;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? ms : -1;
}

// The program's start until it acts on a click (its usable moment beside it),
// with `queues` queues, beside its anchors' first paint on one platform (env:
// the platform's variables). With textGoal > 0 the start must also be at most
// textGoal times the window with menus and text (counters second_ratio,
// second_goal).
void startBesideAnchors(benchmark::State& state, const QProcessEnvironment& env, int queues,
                        const std::string& goal, double textGoal) {
    if (!ovbench::runsAsRoot(state, "the program deploys its tree as root")) return;
    const QString utility = program("ostrevane-utility");
    const QString bare = program("ov-bare-window");
    const QString floor = program("ov-text-window");
    const QString label = program("ov-label-window");
    const QString fonts = program("ov-fonts-window");
    for (const QString& p : {utility, bare, floor, label, fonts}) {
        if (!QFileInfo(p).isExecutable()) {
            state.SkipWithError(
                "ostrevane-utility, ov-bare-window, ov-text-window, ov-label-window or "
                "ov-fonts-window is not built");
            return;
        }
    }
    DeployedTree tree([] {
        App::initSystemFacts();
        UtilityMod::SetDriverType();
    });
    if (!tree.ok || !ovbench::writeQueuePpds(ov::paths().ppdDir(), queues)) {
        state.SkipWithError("the installed tree could not be made");
        return;
    }
    QProcessEnvironment app = env;
    app.insert(QStringLiteral("OSTREVANE_ROOT"), tree.root());
    app.insert(QStringLiteral("HOME"), tree.home());
    // A port the system gives: never one another program holds.
    app.insert(QStringLiteral("OSTREVANE_SATELLITE_PORT"), QStringLiteral("0"));
    app.insert(QStringLiteral("OSTREVANE_QUIT_WHEN_READY"), QStringLiteral("1"));
    // Downloads the program starts (the courier list) stay on this machine.
    app.insert(QStringLiteral("OSTREVANE_LOOPBACK_ONLY"), QStringLiteral("1"));
    // The first start of each (not measured) fills the disk cache.
    if (timedStart(utility, app, "usable") < 0 || timedStart(bare, env) < 0 ||
        timedStart(floor, env) < 0 || timedStart(label, env) < 0 ||
        timedStart(fonts, env) < 0) {
        state.SkipWithError("a first start failed");
        return;
    }
    std::vector<double> floors, labels, fontsShown, paints, usables;
    ovbench::interleaved(
        state,
        [&] {
            double painted = -1, acted = -1;
            const double usable = timedStart(utility, app, "usable", &painted, &acted);
            paints.push_back(painted);
            usables.push_back(usable);
            return usable < 0 ? usable : acted;
        },
        [&] {
            const double ms = timedStart(floor, env);
            floors.push_back(ms);
            const double one = ms < 0 ? ms : timedStart(label, env);
            labels.push_back(one);
            const double looks = one < 0 ? one : timedStart(fonts, env);
            fontsShown.push_back(looks);
            return looks < 0 ? looks : timedStart(bare, env);
        },
        1.5, goal, "a start failed");
    state.counters["painted_ms"] = ovbench::median(paints);
    state.counters["usable_ms"] = ovbench::median(usables);
    const double f = ovbench::median(floors), a = state.counters["anchor_ms"];
    state.counters["floor_ms"] = f;
    state.counters["floor_ratio"] = a > 0 ? f / a : 0;
    const double besideFloor = f > 0 ? state.counters["measured_ms"] / f : 0;
    state.counters["beside_floor"] = besideFloor;
    const double l = ovbench::median(labels);
    state.counters["label_ms"] = l;
    state.counters["label_ratio"] = a > 0 ? l / a : 0;
    const double looks = ovbench::median(fontsShown);
    state.counters["fonts_ms"] = looks;
    state.counters["fonts_ratio"] = a > 0 ? looks / a : 0;
    state.counters["fonts_beside_floor"] = f > 0 ? looks / f : 0;
    if (textGoal > 0) {
        state.counters["second_ratio"] = besideFloor;
        state.counters["second_goal"] = textGoal;
        if (!(f > 0 && besideFloor <= textGoal)) state.counters["met"] = 0;
    }
}

void offscreenStart(benchmark::State& state, int queues) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    startBesideAnchors(state, env, queues,
                       "acts on a click, offscreen, " + std::to_string(queues) +
                           " queues: <= 1.5 x bare Qt window's first paint",
                       0);
}

void xvfbStart(benchmark::State& state, int queues) {
    const QString display = qEnvironmentVariable("OV_BENCH_X_DISPLAY");
    if (display.isEmpty()) {
        state.SkipWithError("no X server: OV_BENCH_X_DISPLAY names none (scripts/benchmarks.sh "
                            "starts Xvfb and sets it)");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    startBesideAnchors(state, env, queues,
                       "acts on a click, Xvfb (xcb), " + std::to_string(queues) +
                           " queues: <= 1.5 x bare Qt window and <= 1.15 x window with menus "
                           "and text (their first paint)",
                       1.15);
}

void BM_UsableStartOffscreen40Queues(benchmark::State& state) {
    offscreenStart(state, 40);
}
void BM_UsableStartOffscreen1000Queues(benchmark::State& state) {
    offscreenStart(state, 1000);
}
void BM_UsableStartXvfb40Queues(benchmark::State& state) {
    xvfbStart(state, 40);
}
void BM_UsableStartXvfb1000Queues(benchmark::State& state) {
    xvfbStart(state, 1000);
}
BENCHMARK(BM_UsableStartOffscreen40Queues)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK(BM_UsableStartOffscreen1000Queues)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK(BM_UsableStartXvfb40Queues)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK(BM_UsableStartXvfb1000Queues)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// A one-page label PDF (4 x 6 in, a frame and a filled block), written whole.
QByteArray labelPdf() {
    const QByteArray content = "0 0 0 RG 2 w 10 10 268 412 re S 0 0 0 rg 30 300 228 100 re f\n";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 288 432] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "endstream"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype at : offsets)
        pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Runs one of the first-PDF programs: the milliseconds it prints, -1 when it
// failed or outlived the bound.
double firstPdf(const QString& path, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(path, args);
    if (!p.waitForFinished(kStartBoundMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    bool ok = false;
    const double ms = p.readAllStandardOutput().trimmed().toDouble(&ok);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && ok ? ms : -1;
}

// The first PDF a run opens, its reader loaded after the window's first paint
// (as the program does), beside a bare Poppler program's first PDF, in turn.
// Goal: at most 1.2 times. Beside it, the same open with the reader loaded at
// that open (counter at_open_ms).
void BM_FirstPdfOfARunBesideBarePoppler(benchmark::State& state) {
    const QString ours = program("ov-first-pdf"), bare = program("ov-bare-first-pdf");
    if (!QFileInfo(ours).isExecutable() || !QFileInfo(bare).isExecutable()) {
        state.SkipWithError("ov-first-pdf or ov-bare-first-pdf is not built");
        return;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    QFile f(pdf);
    if (!f.open(QIODevice::WriteOnly) || f.write(labelPdf()) < 0) {
        state.SkipWithError("the PDF could not be written");
        return;
    }
    f.close();
    // The first run of each (not measured) fills the disk cache.
    if (firstPdf(ours, {pdf}) < 0 || firstPdf(bare, {pdf}) < 0) {
        state.SkipWithError("a first PDF could not be opened");
        return;
    }
    std::vector<double> atOpen;
    ovbench::interleaved(
        state,
        [&] {
            return firstPdf(ours, {pdf, QStringLiteral("--preload")});
        },
        [&] {
            atOpen.push_back(firstPdf(ours, {pdf}));
            return firstPdf(bare, {pdf});
        },
        1.2, "first PDF of a run, reader loaded after the first paint: <= 1.2 x bare Poppler's",
        "a first PDF could not be opened");
    state.counters["at_open_ms"] = ovbench::median(atOpen);
}
BENCHMARK(BM_FirstPdfOfARunBesideBarePoppler)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

}  // namespace

OV_BENCHMARK_MAIN(QCoreApplication)
