// The queue operations of the maintenance page and the wizard, one per run, for
// the kill trials of tools/trials/killtrial.py: the same library code the
// windows run (writePpdAndInstall, rewriteQueue, deleteQueueAndRescan and the
// start's listing), with a recording host in place of the windows. The trial
// root comes from OSTREVANE_ROOT, the scheduler from CUPS_SERVER and its
// companions, as for the program. OV_KILLTRIAL_PKEXEC names a stand-in for
// pkexec: administrator commands then go through the root helper, as in a
// user's run (the stand-in starts the helper without asking for rights).
//
//   ov-killtrial install NAME [HEIGHT]    a new queue (the wizard's install)
//   ov-killtrial reinstall NAME [HEIGHT]  new settings for an installed queue (a Save)
//   ov-killtrial delete NAME              Delete This Printer, answered Yes
//   ov-killtrial list                     what the start lists
//
// Each operation prints "go" just before it starts (the kill clock starts there),
// then "done <true|false>", the messages shown, and the listing.
#include <QApplication>
#include <QDir>
#include <QSize>

#include <cstdio>

#include "catalogue/LabelSize.h"
#include "core/AdminShell.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"
#include "discovery/InstalledPrinters.h"
#include "maintenance/QueueRoads.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "queues/Installer.h"
#include "queues/PpdInstall.h"

namespace {

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A queue printing to a socket nobody serves, one label size of the given height.
void settings(const QString& name, double heightInches) {
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::printerVars.setValue(QStringLiteral("Name"), name);
    UtilityMod::printerVars.setValue(QStringLiteral("Make"), QStringLiteral("Zevoviv"));
    UtilityMod::printerVars.setValue(QStringLiteral("Model"), QStringLiteral("ZX420"));
    UtilityMod::printerVars.setValue(QStringLiteral("Language"), QStringLiteral("Z"));
    UtilityMod::printerVars.setValue(QStringLiteral("Backend"),
                                     QStringLiteral("socket://127.0.0.1:9/?snmp=false"));
    UtilityMod::printerVars.setValue(QStringLiteral("Address"), QStringLiteral("ZX420"));
    UtilityMod::printerVars.setValue(QStringLiteral("Connection"), QStringLiteral("USB"));
    UtilityMod::sizes = {UtilityMod::makeLabelSize(QStringLiteral("Label"), 4, heightInches, 0,
                                                   false)};
    UtilityMod::defaultSizeIndex = 0;
}

void sayListing() {
    UtilityMod::GetInstalledPrinters();
    for (const QString& key : UtilityMod::InstalledPrinters.keys()) {
        const UtilityMod::InstalledPrinter p = UtilityMod::InstalledPrinters.Value(key);
        say(QStringLiteral("listed\t%1\t%2\t%3").arg(p.ExternalName, p.InternalName, p.problem));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: ov-killtrial install|reinstall|delete|list [NAME [HEIGHT]]\n", stderr);
        return 2;
    }
    const QString root = qEnvironmentVariable("OSTREVANE_ROOT");
    if (root.isEmpty()) {
        std::fputs("ov-killtrial: OSTREVANE_ROOT names no trial root\n", stderr);
        return 2;
    }
    ov::paths().setRoot(root);
    const QString pkexec = qEnvironmentVariable("OV_KILLTRIAL_PKEXEC");
    if (!pkexec.isEmpty()) {
        ov::keepOtherProcessesOut();
        ov::setDefaultPrivilegedRunnerFactory([pkexec]() -> ov::PrivilegedRunner* {
            ov::AuthorizationShell::Options o;
            o.pkexec = pkexec;
            return new ov::AuthorizationShell(o);
        });
    }
    App::initSystemFacts();
    App::osver = App::kLinuxOsver;
    UtilityMod::SetDriverTypeFor(QStringLiteral("Zevoviv"));
    UtilityMod::setDefaultPageSetup(QSize(612, 792));
    QDir().mkpath(ov::paths().ppdDir());
    ov::RecordingUi ui;
    ui.answers = {true};  // "Are you sure you want to delete this printer?"
    ov::setUi(&ui);
    // As at the program's start: a listing puts right a save a run ended during.
    ov::repairCutOffSaves();
    // The wizard's own refresh after an install is the listing below.
    ov::setInstalledQueuesRefresher([] {});

    const QString op = args[0];
    const QString name = args.value(1);
    const double height = args.value(2, QStringLiteral("6")).toDouble();
    bool ok = true;
    if (op == QLatin1String("install") || op == QLatin1String("reinstall")) {
        settings(name, height);
        if (op == QLatin1String("reinstall"))
            UtilityMod::printerVars.setValue(
                QStringLiteral("PPDLoc"),
                ov::paths().ppdDir() + QLatin1Char('/') + UtilityMod::ppdFileName(name));
        say(QStringLiteral("go"));
        // A new queue as the wizard makes it, without its test label (the trial
        // printer answers nobody); a reinstall as the maintenance page's Save.
        ok = op == QLatin1String("install") ? ov::writePpdAndInstall(1, false) : ov::rewriteQueue();
    } else if (op == QLatin1String("delete")) {
        say(QStringLiteral("go"));
        ov::deleteQueueAndRescan(UtilityMod::cupsQueueName(name));
    } else if (op != QLatin1String("list")) {
        std::fputs("ov-killtrial: unknown operation\n", stderr);
        return 2;
    }
    say(QStringLiteral("done\t") + (ok ? QStringLiteral("true") : QStringLiteral("false")));
    for (const QString& m : ui.messages) say(QStringLiteral("message\t") + QString(m).replace('\n', ' '));
    sayListing();
    ov::setUi(nullptr);
    return 0;
}
