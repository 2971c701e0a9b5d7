// One queue install: the program's own work (administrator commands faked), and,
// beside it, a complete install against a private cupsd next to a bare lpadmin
// of the same queue (root only; skipped otherwise).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/AppState.h"
#include "core/CommandRunner.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"
#include "ppd/PrinterVars.h"
#include "queues/Installer.h"

namespace {

const char* kPpd =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: "
    "English\n"
    "*LanguageEncoding: ISOLatin1\n*PCFileName: \"ovbench.PPD\"\n*Manufacturer: "
    "\"Test\"\n*Product: \"(Test)\"\n"
    "*ModelName: \"Test\"\n*ShortNickName: \"Test\"\n*NickName: \"Test\"\n*PSVersion: \"(3010.000) "
    "0\"\n"
    "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
    "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
    "*OpenUI *PageSize/Label Size: PickOne\n*OrderDependency: 10 AnySetup "
    "*PageSize\n*DefaultPageSize: w288h432\n"
    "*PageSize w288h432/4x6: \"<</PageSize[288 432]>>setpagedevice\"\n*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: "
    "w288h432\n"
    "*PageRegion w288h432/4x6: \"<</PageSize[288 432]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: w288h432\n*ImageableArea w288h432: \"0 0 288 432\"\n"
    "*DefaultPaperDimension: w288h432\n*PaperDimension w288h432: \"288 432\"\n";

QTemporaryDir* g_tree = nullptr;
QString g_ppd;
QString g_envFile;
QString g_script;
bool g_server = false;

void settings(const QString& name) {
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::printerVars.setValue("Name", name);
    UtilityMod::printerVars.setValue("Address", "ZX420");
    UtilityMod::printerVars.setValue("Backend", "vusb://ZX420?serial=B1");
    UtilityMod::printerVars.setValue("Location", "Bench");
    UtilityMod::printerVars.setValue("PPDLoc", g_ppd);
}

// Everything but the CUPS tools: name, URI, command, judgement, refresh of the
// installed queues.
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
        settings("ovbench Own");
        fake.calls.clear();
        state.ResumeTiming();
        UtilityMod::Installprinter(1, false);
        benchmark::DoNotOptimize(fake.calls.size());
    }
    if (fake.calls.size() != 3) state.SkipWithError("unexpected command count");
    ov::setPrivilegedRunner(nullptr);
    ov::setUi(nullptr);
}
BENCHMARK(BM_InstallOwnWork)->Unit(benchmark::kMicrosecond);

void BM_InstallPrivateServer(benchmark::State& state) {
    if (!g_server) {
        state.SkipWithError("needs root and cupsd (private server not started)");
        return;
    }
    ov::RecordingUi ui;
    ov::setUi(&ui);
    for (auto _ : state) {
        state.PauseTiming();
        settings("ovbench Full");
        state.ResumeTiming();
        UtilityMod::Installprinter(1, false);
    }
    if (!ui.messages.isEmpty()) state.SkipWithError(qPrintable(ui.messages.first()));
    ov::setUi(nullptr);
}
BENCHMARK(BM_InstallPrivateServer)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareLpadmin(benchmark::State& state) {
    if (!g_server) {
        state.SkipWithError("needs root and cupsd (private server not started)");
        return;
    }
    for (auto _ : state) {
        const ov::CommandResult r = ov::runCommand(
            {"/usr/sbin/lpadmin", "-p", "ovbenchFull", "-v", "vusb://ZX420?serial=B1&Opt=BXVG",
             "-L", "Bench", "-P", g_ppd, "-D", "ovbench Full", "-o", "printer-is-shared=false"});
        if (!r.ok()) state.SkipWithError("lpadmin failed");
    }
}
BENCHMARK(BM_BareLpadmin)->Unit(benchmark::kMillisecond)->Iterations(20);

bool startServer() {
    if (geteuid() != 0 || !QFileInfo::exists("/usr/sbin/cupsd") || !QFileInfo::exists(g_script))
        return false;
    const QString resources = UtilityMod::reasourcesLoc();
    const ov::CommandResult r = ov::runCommand(
        {"bash", g_script, "start", g_envFile, QString(), resources + "/Ostrevane/Backend"}, {});
    if (!r.ok()) return false;
    QFile f(g_envFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0) qputenv(line.left(eq).constData(), line.mid(eq + 1));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    App::initSystemFacts();
    App::osver = 1100;
    QTemporaryDir tree;
    g_tree = &tree;
    ov::paths().setRoot(tree.path() + "/root");
    ov::paths().setHome(tree.path() + "/home");
    QDir().mkpath(ov::paths().ppdDir());
    g_ppd = tree.path() + "/ovbench.PPD";
    {
        QFile f(g_ppd);
        if (!f.open(QIODevice::WriteOnly) || f.write(kPpd) < 0) return 1;
    }
    g_envFile = tree.path() + "/cups.env";
    g_script =
        QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/../scripts/cups-test-server.sh";
    g_server = startServer();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (g_server) ov::runCommand({"bash", g_script, "stop", g_envFile});
    ov::paths().setRoot("/");
    return 0;
}
