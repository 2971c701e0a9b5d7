/*
 * Runs the program under a QApplication subclass that sends program-wide events to static
 * handlers. The constructor sets the umask, style, file types and names, and keeps the non-option
 * arguments. It also registers the application-level Preferences handler and ties activation
 * changes and quitting to the Event_ handlers. FileOpen events go to Event_OpenDocument, and every
 * event passes through notify inside guarded, which turns an escaping C++ exception into a
 * message. Two static std::function slots let callers replace how a document reaches the editor
 * and how Preferences are shown.
 */
#include "app/OstrevaneApp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QFileOpenEvent>
#include <QWidget>

#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "app/FileTypes.h"
#include "app/MenuBar1.h"
#include "app/ProgramStyle.h"
#include "app/Window1.h"
#include "controls/AppTexts.h"
#include "core/AppState.h"
#include "core/Helpers.h"
#include "core/LaunchAgent.h"
#include "core/UiHost.h"
#include "core/WindowState.h"
#include "dialogs/PreferencesWindow.h"
#include "extraction/ExtracWindow.h"
#include "ppd/Edition.h"
#include "ppd/PrinterVars.h"

namespace {

// Uses the C++ ABI demangler and falls back to the raw name when status is nonzero. The buffer it
// allocates is released with free, which also accepts the null it returns on failure.
QString demangled(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString out = QString::fromLatin1(status == 0 && d ? d : name);
    std::free(d);
    return out;
}

}  // namespace

OstrevaneApp::OstrevaneApp(int& argc, char** argv) : QApplication(argc, argv) {
    // Run as root, whatever this program makes must never be writable by others,
    // whatever umask it was started with.
    ::umask(022);
    // The application takes ownership of the style object.
    setStyle(new ProgramStyle);
    FileTypes::_Initialize();
    setApplicationName(QStringLiteral("ostrevane-utility"));
    setApplicationDisplayName(QStringLiteral("Ostrevane Thermal Printer Utility"));
    setApplicationVersion(QString::fromLatin1(App::shortVersion));
    const QStringList args = arguments();
    // Index 0 is the program's path. Every later argument beginning with '-' is dropped, including
    // a file name that happens to start with a dash.
    for (int i = 1; i < args.size(); ++i)
        if (!args.at(i).startsWith(QLatin1Char('-'))) mArgs << args.at(i);
    // Owned by the application object, so MenuBar1 prefers any window's own FilePreferences
    // handler over this one.
    MenuBar1::registerHandler(QStringLiteral("FilePreferences"), this,
                              [] { return _FilePreferences_Action(); });
    connect(this, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState s) {
        // Any state other than Active (inactive, hidden, suspended) counts as deactivation.
        if (s == Qt::ApplicationActive)
            Event_Activate();
        else
            Event_Deactivate();
    });
    connect(this, &QCoreApplication::aboutToQuit, this, &OstrevaneApp::Event_Close);
}

OstrevaneApp::~OstrevaneApp() {
    MenuBar1::unregisterHandlers(this);
}

OstrevaneApp* OstrevaneApp::instance() {
    // Null when the running application object is not an OstrevaneApp.
    return qobject_cast<OstrevaneApp*>(QCoreApplication::instance());
}

QStringList OstrevaneApp::documentArguments() const {
    return mArgs;
}

void OstrevaneApp::Event_Open() {
    App::initSystemFacts();
    UtilityMod::SetDriverType();
}

// Only the first visible top-level widget, in topLevelWidgets order, is asked to repaint; update
// schedules the paint for later.
static void repaintFront() {
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->isVisible()) {
            w->update();
            return;
        }
    }
}

void OstrevaneApp::Event_Activate() {
    App::isActive = true;
    repaintFront();
}

void OstrevaneApp::Event_Deactivate() {
    App::isActive = false;
    repaintFront();
}

void OstrevaneApp::Event_Close() {
    App::quiter = true;
    // Run as root (started with sudo), the helper this run started runs as root
    // too: it ends with the program rather than go on as root in a desktop session.
    // A user's own helper goes on running, as its autostart entry would have it.
    if (::geteuid() == 0) DriverMod::stopHelper();
}

bool OstrevaneApp::Event_OpenDocument(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    if (!fi.exists() || fi.fileName().isEmpty()) return false;
    // The comparison ignores case, so "Scan.PDF" is accepted.
    if (HelperMod::Extension(fi).compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        return false;
    // The path is kept even when no editor is open; it is handed over only while one is open and
    // the slot is set. Either way true is returned.
    UtilityMod::extractionImage = fi.absoluteFilePath();
    if (ov::win().extracWinOpen && documentToEditor())
        documentToEditor()(UtilityMod::extractionImage);
    return true;
}

bool OstrevaneApp::Event_UnhandledException(const QString& typeName, const QStringList& stack) {
    ov::ui().message(typeName + QStringLiteral("\n\n") + stack.join(QLatin1Char('\n')));
    // Always reports the exception as not handled.
    return false;
}

bool OstrevaneApp::_FilePreferences_Action() {
    // A replacement set through preferencesShower is used instead of the modal window.
    if (preferencesShower())
        preferencesShower()();
    else
        Preferences::showModal();
    return true;
}

QString OstrevaneApp::supportLoc() {
    const QString dir = App::supportLoc();
    // When App::supportLoc gives an empty path the program is asked to quit, yet the empty path is
    // still returned to the caller.
    if (dir.isEmpty()) {
        ov::ui().message(QStringLiteral("Error could not create support folder"));
        ov::ui().quit(0);
    }
    return dir;
}

QString OstrevaneApp::backText(const QString& language) {
    return App::backText(language);
}
QString OstrevaneApp::saveText(const QString& language) {
    return App::saveText(language);
}
QString OstrevaneApp::closeText(const QString& language) {
    return App::closeText(language);
}
QString OstrevaneApp::doneText(const QString& language) {
    return App::doneText(language);
}

std::function<void(const QString&)>& OstrevaneApp::documentToEditor() {
    // Made on first call with ExtracWindow::documentOpened. It is returned by reference, so
    // assigning to it changes what later calls use.
    static std::function<void(const QString&)> f = &ExtracWindow::documentOpened;
    return f;
}

std::function<void()>& OstrevaneApp::preferencesShower() {
    // Empty until assigned, which makes _FilePreferences_Action fall back to the modal window.
    static std::function<void()> f;
    return f;
}

bool OstrevaneApp::event(QEvent* e) {
    if (e->type() == QEvent::FileOpen) {
        Event_OpenDocument(static_cast<QFileOpenEvent*>(e)->file());
        // The event is marked handled even when the document was refused.
        return true;
    }
    return QApplication::event(e);
}

bool OstrevaneApp::notify(QObject* receiver, QEvent* e) {
    bool result = false;
    // result stays false when an exception escaped delivery.
    guarded([&] { result = QApplication::notify(receiver, e); });
    return result;
}

bool OstrevaneApp::guarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& ex) {
        // The dynamic type's name comes from typeid, and what() becomes the one-line "stack".
        Event_UnhandledException(demangled(typeid(ex).name()), {QString::fromLocal8Bit(ex.what())});
    } catch (...) {
        // For a non-std exception, the ABI reports the type of the exception being handled; it may
        // be null, which gives the "unknown exception" text.
        const std::type_info* t = abi::__cxa_current_exception_type();
        Event_UnhandledException(t ? demangled(t->name()) : QStringLiteral("unknown exception"),
                                 {});
    }
    return false;
}
