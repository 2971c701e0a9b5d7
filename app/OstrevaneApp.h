#pragma once
// The application object: start-up facts and edition, activation, closing,
// documents handed to the program, exceptions that escaped every handler, and
// the Preferences menu command. Its state lives in core/AppState.h; the
// handlers are static so that they work under any application object.
#include <QApplication>
#include <QStringList>

#include <functional>

class OstrevaneApp : public QApplication {
    Q_OBJECT
public:
    // Steps 1 to 6 of the start-up: document types, version, menu handler.
    OstrevaneApp(int& argc, char** argv);
    ~OstrevaneApp() override;

    static OstrevaneApp* instance();

    // The application's open handler: osver, isComma, eol, spe, the edition.
    static void Event_Open();
    static void Event_Activate();
    static void Event_Deactivate();
    static void Event_Close();
    // A document opened on the program: only an existing PDF is taken.
    // Returns whether it was taken.
    static bool Event_OpenDocument(const QString& path);
    // Shows the exception's type name, two line ends and its call stack (here
    // the exception's own text) in a message box. Returns false.
    static bool Event_UnhandledException(const QString& typeName, const QStringList& stack);
    // File > Preferences: shows the Preferences window modally.
    static bool _FilePreferences_Action();

    // The support folder (made on first use); when it cannot be named at all the
    // program says "Error could not create support folder" and quits.
    static QString supportLoc();

    // The four localised captions of the extraction editor (App::backText ...).
    static QString backText(const QString& language = QString());
    static QString saveText(const QString& language = QString());
    static QString closeText(const QString& language = QString());
    static QString doneText(const QString& language = QString());

    // Documents named on the command line (handed over once the main window is open).
    QStringList documentArguments() const;

    // Shows a document in the extraction editor while one is open (the open
    // editor's canvas loads it, ExtracWindow::documentOpened; tests replace it).
    static std::function<void(const QString&)>& documentToEditor();
    // Replaces how the Preferences window is shown (tests).
    static std::function<void()>& preferencesShower();

    bool notify(QObject* receiver, QEvent* e) override;
    // Runs a handler; an exception escaping it goes to Event_UnhandledException.
    // Returns false when one did.
    static bool guarded(const std::function<void()>& handler);

protected:
    bool event(QEvent* e) override;

private:
    QStringList mArgs;
};
