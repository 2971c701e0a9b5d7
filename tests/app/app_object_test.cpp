/*
 * Exercises the application object's static handlers without the main window: the Open handler's
 * system facts, which opened documents are taken, the exception guard, activation, closing and
 * Preferences, the end of the background helper at close, the registered document types, the
 * desktop and polkit files from the build, the menu bar's items and dispatch, and the making of
 * the support folder. Each test starts and ends with App state reset and the sample image cleared.
 * Failures and messages are read from the fake UI that ScopedUi installs, and commands from a fake
 * runner where one is needed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>

#include <cerrno>
#include <stdexcept>

#include "app/FileTypes.h"
#include "app/MenuBar1.h"
#include "app/OstrevaneApp.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "ppd/PrinterVars.h"
#include "support/TestEnv.h"

class AppObject : public ::testing::Test {
protected:
    void SetUp() override {
        App::resetForTests();
        UtilityMod::extractionImage.clear();
    }
    void TearDown() override {
        App::resetForTests();
        UtilityMod::extractionImage.clear();
        // The two hooks can hold lambdas that capture a test's locals by reference; clearing them
        // here keeps a later call from reaching stack variables that are gone.
        OstrevaneApp::documentToEditor() = nullptr;
        OstrevaneApp::preferencesShower() = nullptr;
    }
    ov::test::ScopedUi ui;
};

TEST_F(AppObject, OpenHandlerSetsSystemFactsAndEdition) {
    OstrevaneApp::Event_Open();
    EXPECT_EQ(UtilityMod::eol, QString(QChar(13)));
    EXPECT_EQ(UtilityMod::spe, QString(QChar(34)));
    EXPECT_EQ(App::driverType, App::edition());
    EXPECT_GT(App::osver, 0);
    // initSystemFacts takes a locale name: de_DE uses a decimal comma, so isComma becomes 1, and
    // en_US uses a point, so it goes back to 0.
    App::initSystemFacts("de_DE");
    EXPECT_EQ(App::isComma, 1);
    App::initSystemFacts("en_US");
    EXPECT_EQ(App::isComma, 0);
}

TEST_F(AppObject, DocumentsOnlyExistingPdfsAreTaken) {
    QTemporaryDir dir;
    auto make = [&](const QString& name) {
        const QString p = dir.filePath(name);
        ov::test::writeFile(p, "%PDF-1.4\n");
        return p;
    };
    // Only an existing file whose last suffix is pdf in any letter case is taken. Here d.pdf.gz
    // ends in gz, gone.pdf is never written, and the empty path names no file, so each is refused
    // along with the text file and the other odd names.
    struct Row {
        QString path;
        bool taken;
    } rows[] = {
        {make("a.pdf"), true},
        {make("b.PDF"), true},
        {make("c.Pdf"), true},
        {make("d.pdf.gz"), false},
        {make(".pdf"), false},
        {make("e.p df"), false},
        {dir.filePath("gone.pdf"), false},
        {QString(), false},
        {make("f.txt"), false},
    };
    for (const Row& r : rows) {
        // Cleared on each row so the second expectation sees only this row's effect on the sample
        // image.
        UtilityMod::extractionImage.clear();
        EXPECT_EQ(OstrevaneApp::Event_OpenDocument(r.path), r.taken) << r.path.toStdString();
        EXPECT_EQ(!UtilityMod::extractionImage.isEmpty(), r.taken) << r.path.toStdString();
    }
    // The editor is closed: only the sample changes, the editor hook is not called.
    QString shown;
    // A hook is set, but with no editor open the document only becomes the sample, so the captured
    // path must stay empty.
    OstrevaneApp::documentToEditor() = [&](const QString& p) { shown = p; };
    EXPECT_TRUE(OstrevaneApp::Event_OpenDocument(make("g.pdf")));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(AppObject, UnhandledExceptionsShowTypeAndText) {
    // guarded returns false when the callable throws and true otherwise. Each throw shows one
    // message of the form type, blank line, text; the thrown int has no text, so its message ends
    // after the blank line. The call that does not throw adds no message.
    EXPECT_FALSE(OstrevaneApp::guarded([] { throw std::runtime_error("boom"); }));
    EXPECT_FALSE(OstrevaneApp::guarded([] { throw 7; }));
    EXPECT_TRUE(OstrevaneApp::guarded([] {}));
    ASSERT_EQ(ui.ui.messages.size(), 2);
    EXPECT_EQ(ui.ui.messages.at(0), "std::runtime_error\n\nboom");
    EXPECT_EQ(ui.ui.messages.at(1), "int\n\n");
    EXPECT_FALSE(OstrevaneApp::Event_UnhandledException("X", {}));
}

TEST_F(AppObject, ActivationClosingAndPreferences) {
    OstrevaneApp::Event_Deactivate();
    EXPECT_FALSE(App::isActive);
    OstrevaneApp::Event_Activate();
    EXPECT_TRUE(App::isActive);
    int shown = 0;
    OstrevaneApp::preferencesShower() = [&] { ++shown; };
    // Preferences goes through the installed shower exactly once and reports that it was handled.
    EXPECT_TRUE(OstrevaneApp::_FilePreferences_Action());
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(App::quiter);
    OstrevaneApp::Event_Close();
    EXPECT_TRUE(App::quiter);
    EXPECT_EQ(OstrevaneApp::backText(), "Back");
    EXPECT_EQ(OstrevaneApp::saveText(), "Save");
    EXPECT_EQ(OstrevaneApp::closeText(), "Close");
    EXPECT_EQ(OstrevaneApp::doneText(), "Done");
}

// The helper that goes on running after the program: a user's, yes; one started
// by a run as root (sudo), no: the program's end ends it.
TEST_F(AppObject, ClosingEndsTheHelperOnlyOfARunAsRoot) {
    QTemporaryDir dir;
    const QByteArray stand = QFile::encodeName(dir.path() + "/OLibHelper");
    ASSERT_TRUE(ov::test::writeFile(QFile::decodeName(stand), "while :; do sleep 1; done\n"));
    const pid_t helper = fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
        execl("/bin/sh", "sh", stand.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The pid file is where DriverMod looks for the running helper, so the pid goes there before
    // the helper is polled.
    const QString pidFile = DriverMod::helperPidFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pidFile).absolutePath()));
    ASSERT_TRUE(ov::test::writeFile(pidFile, QByteArray::number(helper) + "\n"));
    // Once it runs the helper's program.
    QElapsedTimer t;
    t.start();
    while (DriverMod::runningHelperPid() != helper && t.elapsed() < 10000) QThread::msleep(10);
    ASSERT_EQ(DriverMod::runningHelperPid(), helper);

    OstrevaneApp::Event_Close();
    // Which outcome is expected depends only on the test's effective user: root expects the helper
    // to end, anyone else expects it to keep running.
    const bool asRoot = ::geteuid() == 0;
    // WNOHANG keeps the check from blocking: the helper counts as gone once it has been reaped
    // here, or once waitpid reports it is no longer a child (ECHILD).
    auto gone = [helper] {
        int st = 0;
        const pid_t w = waitpid(helper, &st, WNOHANG);
        return w == helper || (w < 0 && errno == ECHILD);
    };
    t.restart();
    while (!gone() && t.elapsed() < (asRoot ? 10000 : 300)) QThread::msleep(10);
    EXPECT_EQ(gone(), asRoot);
    ::kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
    QFile::remove(pidFile);
}

TEST_F(AppObject, DocumentTypes) {
    // Called twice, yet two types stay registered, so a second initialisation adds no duplicates.
    FileTypes::_Initialize();
    FileTypes::_Initialize();
    ASSERT_EQ(FileTypes::registered().size(), 2);
    const auto& p = FileTypes::PrinterPrefs();
    EXPECT_EQ(p.name, "Printer Prefs");
    EXPECT_EQ(p.extensions, ".PPrf;.pprf;.PPRF");
    EXPECT_EQ(p.typeCode, "TEXT");
    EXPECT_EQ(p.creatorCode, "????");
    EXPECT_FALSE(p.imported);
    EXPECT_EQ(p.identifier, "com.ostrevane-works.pprf");
    // The filter is built from the semicolon-separated extensions, with each one turned into a
    // wildcard pattern.
    EXPECT_EQ(p.nameFilter(), "Printer Prefs (*.PPrf *.pprf *.PPRF)");
    const auto& d = FileTypes::Pdf();
    EXPECT_EQ(d.name, "application/pdf");
    EXPECT_TRUE(d.mimeType.isEmpty());
    EXPECT_EQ(d.typeCode, "PDF ");
    EXPECT_EQ(d.creatorCode, "prvw");
    EXPECT_TRUE(d.imported);
    EXPECT_EQ(d.identifier, "com.adobe.pdf");
    // The desktop entry declares the PDF MIME type and %F, so the desktop can hand the program the
    // paths of files opened with it.
    const QByteArray desktop =
        ov::test::readFile(ov::test::sourceDir() + "/app/main/ostrevane-utility.desktop");
    EXPECT_TRUE(desktop.contains("MimeType=application/pdf;"));
    EXPECT_TRUE(desktop.contains("%F"));
}

// What the installation adds for the desktop: the entry's icon is one the build
// renders into the icon theme folder it installs, and the polkit action that
// names the utility in the password prompt names the root helper where the
// installed program starts it (pkexec finds the action by that path).
TEST_F(AppObject, DesktopEntryIconAndPasswordPromptAction) {
    const QString desktop = QString::fromUtf8(
        ov::test::readFile(ov::test::sourceDir() + "/app/main/ostrevane-utility.desktop"));
    const QRegularExpressionMatch icon =
        QRegularExpression(QStringLiteral("\nIcon=([a-z0-9-]+)\n")).match(desktop);
    ASSERT_TRUE(icon.hasMatch()) << desktop.toStdString();
    const QString name = icon.captured(1);
    // A size the build did not render loads as a null image and fails the size comparison.
    for (int size : {48, 64, 128, 256}) {
        const QImage img(QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/%3.png")
                             .arg(ov::test::buildDir())
                             .arg(size)
                             .arg(name));
        EXPECT_EQ(img.size(), QSize(size, size)) << size;
    }

    QString prefix;
    // The install prefix is the text after the first '=' on the CMakeCache line for
    // CMAKE_INSTALL_PREFIX.
    for (const QByteArray& line :
         ov::test::readFile(ov::test::buildDir() + "/CMakeCache.txt").split('\n')) {
        if (line.startsWith("CMAKE_INSTALL_PREFIX:"))
            prefix = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
    }
    ASSERT_FALSE(prefix.isEmpty());
    const QByteArray policy =
        ov::test::readFile(ov::test::buildDir() + "/com.ostrevane-works.utility.policy");
    QXmlStreamReader xml(policy);
    QMap<QString, QString> values;
    QString execPath;
    // Container elements are skipped. The annotate element keyed with the exec path is kept apart,
    // and every other element's text is stored under its element name, a later element of the same
    // name replacing an earlier one.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString element = xml.name().toString();
        if (element == "policyconfig" || element == "action" || element == "defaults") continue;
        const QString key = xml.attributes().value("key").toString();
        const QString text = xml.readElementText();
        if (element == "annotate" && key == "org.freedesktop.policykit.exec.path")
            execPath = text;
        else
            values[element] = text;
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(execPath, prefix + "/libexec/ostrevane/ostrevane-root-helper");
    EXPECT_EQ(values.value("icon_name"), name);
    EXPECT_TRUE(values.value("message").contains("Ostrevane Thermal Printer Utility"));
    // The helper runs anything as root: no grant outlives the prompt.
    for (const char* who : {"allow_any", "allow_inactive", "allow_active"})
        EXPECT_EQ(values.value(who), "auth_admin") << who;
}

TEST_F(AppObject, MenuBarItemsAndDispatch) {
    MenuBar1 bar;
    QStringList menus;
    for (QAction* a : bar.actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "Help"}));
    struct Row {
        const char* name;
        const char* text;
        QKeySequence key;
    } rows[] = {
        {"FilePreferences", "Preferences", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"FileQuit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"EditUndo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"EditCut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"EditCopy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"EditPaste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"EditClear", "Clear", QKeySequence()},
        {"HelpSetup", "Setup Guides", QKeySequence()},
        {"HelpEmailTech", "Contact Customer Support", QKeySequence()},
    };
    for (const Row& r : rows) {
        QAction* a = bar.item(QString::fromLatin1(r.name));
        ASSERT_NE(a, nullptr) << r.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(r.text));
        EXPECT_EQ(a->shortcut(), r.key) << r.name;
    }
    EXPECT_TRUE(bar.item("UntitledSeparator")->isSeparator());
    EXPECT_TRUE(bar.item("UntitledMenu0")->isSeparator());
    // The Edit menu holds six actions, counting separators.
    EXPECT_EQ(bar.menuNamed("EditMenu")->actions().size(), 6);  // no Select All

    // The application object answers Preferences wherever the focus is.
    QObject* app = QCoreApplication::instance();
    int calls = 0;
    // The handler is registered on the application object, so it answers whatever has the focus.
    // refreshEnabled then enables FilePreferences, while HelpSetup, which has no handler, stays
    // disabled.
    MenuBar1::registerHandler("FilePreferences", app, [&] {
        ++calls;
        return true;
    });
    bar.refreshEnabled();
    EXPECT_TRUE(bar.item("FilePreferences")->isEnabled());
    EXPECT_FALSE(bar.item("HelpSetup")->isEnabled());  // no window answers it here
    bar.item("FilePreferences")->trigger();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(MenuBar1::dispatch("HelpSetup"));
    // Once the object's handlers are removed, dispatch finds no handler and returns false.
    MenuBar1::unregisterHandlers(app);
    EXPECT_FALSE(MenuBar1::dispatch("FilePreferences"));
}

TEST_F(AppObject, SupportFolderMadeOnlyWhenMissing) {
    ov::test::TempRoot root;
    ov::test::ScopedFakeRunner fake;
    // With passThrough the runner records each command and also runs it, so the folder really
    // appears on disk.
    fake.runner.passThrough = true;  // the commands really make the folder
    const QString dir = ov::paths().supportDir();
    // The parent is made while the support folder itself is left missing, so the first call must
    // make it, with mkdir followed by chmod -R 755.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dir).absolutePath()));  // as on any Debian system
    ASSERT_FALSE(QFileInfo::exists(dir));
    EXPECT_EQ(OstrevaneApp::supportLoc(), dir);
    ASSERT_EQ(fake.runner.calls.size(), 2);
    EXPECT_EQ(fake.runner.calls.at(0).value(0), "/bin/mkdir");
    EXPECT_EQ(fake.runner.calls.at(0).last(), dir);
    EXPECT_EQ(fake.runner.calls.at(1), (QStringList{"/bin/chmod", "-R", "755", dir}));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    // Present: no command. Gone again: made again.
    EXPECT_EQ(OstrevaneApp::supportLoc(), dir);
    EXPECT_EQ(fake.runner.calls.size(), 2);
    ASSERT_TRUE(QDir(dir).removeRecursively());
    OstrevaneApp::supportLoc();
    EXPECT_EQ(fake.runner.calls.size(), 4);
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    EXPECT_EQ(ui.ui.quitCode, -1);
}
