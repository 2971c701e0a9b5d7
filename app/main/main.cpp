#include <QStackedWidget>
#include <QTimer>

#include <cstdio>

#include "app/FileTypes.h"
#include "app/OstrevaneApp.h"
#include "app/TimedStart.h"
#include "app/Window1.h"
#include "app/WindowUiHost.h"
#include "core/AdminShell.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "core/Proxy.h"
#include "core/UiHost.h"
#include "dialogs/FirstRunNotice.h"

namespace {

// Below this a start feels instant: no progress needs showing.
constexpr int kBlinkMs = 100;

void say(const char* what) {
    std::fputs(what, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// For trials and the start-up benchmark: OSTREVANE_ROOT moves the installed tree
// into a folder of its own, OSTREVANE_SATELLITE_PORT the shared-printer socket to
// another local port, OSTREVANE_LOOPBACK_ONLY keeps every download on this
// machine, and OSTREVANE_QUIT_WHEN_READY times a start (TimedStart) and has
// every box and question that would wait for a person say its text on standard
// error instead (a box nobody can close would hold the run for ever).
void applyTrialRoot() {
    const QString root = qEnvironmentVariable("OSTREVANE_ROOT");
    if (!root.isEmpty()) ov::paths().setRoot(root);
    if (!qEnvironmentVariableIsEmpty("OSTREVANE_LOOPBACK_ONLY")) ProxyMod::setLoopbackOnly(true);
}

void applyTrialSettings(Window1* w) {
    bool ok = false;
    const uint port = qEnvironmentVariable("OSTREVANE_SATELLITE_PORT").toUInt(&ok);
    // 0: a port the system gives.
    if (ok && port <= 65535) w->satOptions.localPort = quint16(port);
    if (!qEnvironmentVariableIsEmpty("OSTREVANE_QUIT_WHEN_READY")) {
        QObject::connect(w, &Window1::startupFinished, w, [w] {
            new TimedStart(
                w, [] { say("painted"); }, [] { say("acted"); },
                [] {
                    say("usable");
                    qApp->exit(0);
                });
        });
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else, and so before any pipe to the root helper exists: no
    // other process of this user may reach into this one (its descriptors under
    // /proc/<pid>/fd among them), which would let it talk to the helper too.
    ov::keepOtherProcessesOut();
    // The document types are declared before anything else of the program.
    FileTypes::_Initialize();
    OstrevaneApp app(argc, argv);
    applyTrialRoot();
    WindowUiHost host;
    host.unattended = !qEnvironmentVariableIsEmpty("OSTREVANE_QUIT_WHEN_READY");
    ov::setUi(&host);
    app.Event_Open();

    // The pages the welcome page does not show are made once it is painted.
    Window1::setPagesAfterFirstPaint(true);
    // So is the helper's restart.
    DriverMod::setHelperRestartAfterFirstPaint(true);
    Window1* w = Window1::instance();
    applyTrialSettings(w);
    // The window appears when its open handler has run, with its first page, or
    // on its progress screen once the start takes longer than a blink (a first
    // deployment, a password prompt) or a box opens over it. Documents named on
    // the command line are handed over after the open handler.
    host.showWindowAfter(w, kBlinkMs);
    w->showFirstRunNotice = [w, &host] {
        host.revealWindow();
        if (host.unattended)
            host.unattendedSays(QStringLiteral("the first-run notice"));
        else
            passwordinfo::showModal();
    };
    QTimer::singleShot(0, w, [w, &app, &host] {
        w->Event_Open();
        if (host.quitRequested()) {
            QCoreApplication::exit(host.exitCode());
            return;
        }
        host.revealWindow();
        for (const QString& doc : app.documentArguments()) app.Event_OpenDocument(doc);
    });
    const int code = app.exec();
    ov::setUi(nullptr);
    Window1::destroyInstance();
    return host.quitRequested() ? host.exitCode() : code;
}
