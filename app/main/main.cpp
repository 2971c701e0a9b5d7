#include <QTimer>

#include "app/FileTypes.h"
#include "app/OstrevaneApp.h"
#include "app/Window1.h"
#include "app/WindowUiHost.h"
#include "core/AppState.h"
#include "core/UiHost.h"

int main(int argc, char** argv) {
    // The document types are declared before anything else of the program.
    FileTypes::_Initialize();
    OstrevaneApp app(argc, argv);
    WindowUiHost host;
    ov::setUi(&host);
    app.Event_Open();

    Window1* w = Window1::instance();
    w->show();
    // The window's open handler runs once the window is on screen; documents
    // named on the command line are handed over after it.
    QTimer::singleShot(0, w, [w, &app, &host] {
        w->Event_Open();
        if (host.quitRequested()) {
            QCoreApplication::exit(host.exitCode());
            return;
        }
        for (const QString& doc : app.documentArguments()) app.Event_OpenDocument(doc);
    });
    const int code = app.exec();
    ov::setUi(nullptr);
    Window1::destroyInstance();
    return host.quitRequested() ? host.exitCode() : code;
}
