// The start-up sequence of the main window over a temporary installed tree: the
// driver is really deployed (as root, directly), the installed queues are read
// from real PPD files and the shared-printer socket is really bound.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStackedWidget>
#include <QUdpSocket>
#include <QWidget>
#include <QtTest/QTest>

#include <csignal>
#include <functional>
#include <memory>

#include "app/AppTestSupport.h"
#include "app/TimedStart.h"
#include "app/Window1.h"
#include "controls/ButtonBox.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/AdminShell.h"
#include "core/AppState.h"
#include "core/Driver.h"
#include "core/LaunchAgent.h"
#include "core/Preferences.h"
#include "dialogs/BusyWindow.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/Edition.h"
#include "ppd/PrinterVars.h"
#include "wizard/SetupWizard.h"

namespace {

// A port the system gives (one no other program holds), the same all through.
quint16 testPort() {
    static const quint16 port = [] {
        QUdpSocket s;
        return s.bind(QHostAddress(QHostAddress::AnyIPv4), 0) ? s.localPort() : quint16(0);
    }();
    return port;
}

QString modeOf(const QString& p) {
    struct stat st {};
    if (::lstat(QFile::encodeName(p).constData(), &st) != 0) return QString();
    return QString::number(st.st_mode & 07777, 8);
}

// Every control of the window as it stands: its place among its parent's
// children (their stacking order), whether it was hidden, its geometry (but for
// a page of a stacked panel, which the panel sizes when it shows it) and whether
// it is enabled; named by the object names down from the window.
QMap<QString, QString> controlsOf(QWidget* window) {
    QMap<QString, QString> out;
    const std::function<void(QWidget*, const QString&)> walk = [&](QWidget* w, const QString& at) {
        int index = 0;
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow()) continue;
            const QString path = at + "/" + (c->objectName().isEmpty()
                                                  ? QString::fromLatin1(c->metaObject()->className())
                                                  : c->objectName());
            const bool page = qobject_cast<QStackedWidget*>(w) != nullptr;
            out.insert(path + QString("#%1").arg(out.size()),
                       QString("%1 hidden=%2 enabled=%3 %4")
                           .arg(index++)
                           .arg(c->isHidden())
                           .arg(c->isEnabled())
                           .arg(page ? QString() : QString("%1,%2 %3x%4")
                                                       .arg(c->x())
                                                       .arg(c->y())
                                                       .arg(c->width())
                                                       .arg(c->height())));
            walk(c, path);
        }
    };
    walk(window, QString());
    return out;
}

// The program's own start, for the life of the object.
struct PutOff {
    PutOff() {
        Window1::setPagesAfterFirstPaint(true);
        DriverMod::setHelperRestartAfterFirstPaint(true);
    }
    ~PutOff() {
        Window1::setPagesAfterFirstPaint(false);
        DriverMod::setHelperRestartAfterFirstPaint(false);
    }
};

const QStringList kSteps = {"Checking Installation\r\rPlease Wait",
                            "Loading Printers\r\rPlease Wait",
                            "Checking Permissions\r\rNearly There"};

// A fresh installed tree with the folders a deployment writes into, a recording
// UI and a stand-in for the program the deployment copies.
void freshTree(std::unique_ptr<ov::test::TempRoot>& env, std::unique_ptr<ov::test::ScopedUi>& ui) {
    App::resetForTests();
    App::initSystemFacts();
    UtilityMod::InstalledPrinters.clear();
    env = std::make_unique<ov::test::TempRoot>();
    ui = std::make_unique<ov::test::ScopedUi>();
    for (const QString& d : {ov::paths().cupsBackendDir(), ov::paths().underRoot("/opt"),
                             ov::paths().underRoot("/var/opt"), ov::paths().systemAutostartDir()})
        ASSERT_TRUE(QDir().mkpath(d));
    const QString utility = env->path("bin/ostrevane-utility");
    ASSERT_TRUE(ov::test::writeFile(utility, "#!/bin/sh\nexit 0\n"));
    QFile::setPermissions(utility, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ExeGroup);
    DriverMod::utilitySource = utility;
}

}  // namespace

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the deployment runs as root";
        freshTree(env, ui);
    }
    void TearDown() override {
        Window1::destroyInstance();
        DriverMod::stopHelper();
        DriverMod::utilitySource.clear();
        UtilityMod::InstalledPrinters.clear();
        ui.reset();
        env.reset();
        App::resetForTests();
    }
    Window1* makeWindow() {
        Window1* w = Window1::instance();
        w->satOptions.localPort = testPort();
        w->showFirstRunNotice = [this] { ++notices; };
        return w;
    }
    // The start-up's own progress texts, in the order they were shown.
    QStringList steps() const {
        QStringList out;
        for (const QString& t : ui->ui.progressTexts)
            if (kSteps.contains(t)) out << t;
        return out;
    }
    ov::RecordingUi& rec() { return ui->ui; }

    std::unique_ptr<ov::test::TempRoot> env;
    std::unique_ptr<ov::test::ScopedUi> ui;
    int notices = 0;
};

TEST_F(Startup, FirstStartDeploysAndEndsOnTheWelcomePage) {
    Window1* w = makeWindow();
    ASSERT_FALSE(QFileInfo::exists(ov::paths().supportDir()));
    // The notice comes before the busy window, the heading, the folders and the
    // deployment; the person ticks "Hide On Startup".
    QStringList atNotice;
    w->showFirstRunNotice = [&] {
        ++notices;
        if (w->loader) atNotice << "busy window";
        if (!w->makeLbl->text().isEmpty()) atNotice << "heading";
        if (QFileInfo::exists(ov::paths().supportDir())) atNotice << "folders";
        if (!rec().progressTexts.isEmpty()) atNotice << "progress";
        if (UtilityMod::MainWindow != w) atNotice << "main window not set";
        App::varpref = "true|";
    };
    w->Event_Open();
    EXPECT_EQ(notices, 1);  // no preferences: the notice
    EXPECT_TRUE(atNotice.isEmpty()) << atNotice.join(", ").toStdString();
    EXPECT_EQ(steps(), kSteps);
    EXPECT_TRUE(rec().messages.isEmpty()) << rec().messages.join(" | ").toStdString();
    EXPECT_TRUE(rec().errorsShown.isEmpty()) << rec().errorsShown.join(" | ").toStdString();
    EXPECT_EQ(rec().quitCode, -1);
    // The driver is in place.
    EXPECT_TRUE(QFileInfo::exists(ov::paths().driverBackendDir() + "/vusb"));
    EXPECT_TRUE(QFileInfo::exists(ov::paths().cupsBackendDir() + "/vusb"));
    EXPECT_TRUE(QFileInfo(ov::paths().ppdDir()).isDir());
    // The window: heading, busy window, main screen, wheel stopped.
    EXPECT_EQ(w->titleTxt->text(), "Ostrevane Thermal Printer Utility");
    EXPECT_EQ(w->makeLbl->text(), "For " + App::driverType);
    EXPECT_EQ(App::driverType, App::edition());
    ASSERT_NE(w->loader, nullptr);
    EXPECT_FALSE(w->loader->isVisible());
    EXPECT_EQ(w->mainPanel->currentIndex(), 1);
    EXPECT_EQ(w->PagePanel3->currentIndex(), 0);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 0);
    EXPECT_FALSE(w->loadCanv->isAnimating());
    EXPECT_EQ(w->windowHeight(), 454);
    EXPECT_GT(w->loadBar->value(), 4);
    EXPECT_EQ(UtilityMod::MainWindow, w);
    EXPECT_EQ(UtilityMod::printerVars.Flag("isInstalling"), true);
    EXPECT_FALSE(w->debugChk->isChecked());
    ASSERT_NE(w->satExchange, nullptr);
    EXPECT_EQ(w->SatPrinterSocket->localPort(), testPort());
    // The notice's answer reached the preferences file in the same start.
    EXPECT_TRUE(QFileInfo::exists(ov::paths().preferencesFile()));
    App::varpref.clear();
    UtilityMod::LoadPreferences();
    EXPECT_EQ(App::varpref, "true");
}

TEST_F(Startup, InstalledQueuesPreferencesAndDebugFolder) {
    // A computer that ran the program before: support folder, preferences hiding
    // the notice, two queues, Debug entries.
    App::varpref = "true|";
    ASSERT_TRUE(UtilityMod::SavePreferences());
    App::varpref.clear();
    ASSERT_TRUE(apptest::writeQueuePpd("Shipping", "Shipping Labels"));
    ASSERT_TRUE(apptest::writeQueuePpd("Warehouse", "Warehouse 2", "300"));
    const QString debug = ov::paths().debugDir();
    ASSERT_TRUE(QDir().mkpath(debug));
    ASSERT_TRUE(ov::test::writeFile(debug + "/On", ""));
    ASSERT_TRUE(ov::test::writeFile(debug + "/log.txt", "x"));
    ASSERT_TRUE(QFile::setPermissions(debug + "/log.txt",
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ::chmod(QFile::encodeName(debug + "/On").constData(), 0755);
    const QString outside = env->path("secret");
    ASSERT_TRUE(ov::test::writeFile(outside, "s"));
    ::chmod(QFile::encodeName(outside).constData(), 0600);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(),
                        QFile::encodeName(debug + "/link").constData()),
              0);

    Window1* w = makeWindow();
    const QImage start = w->grab().toImage();
    w->Event_Open();
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(App::varpref.split('|').value(0), "true");
    EXPECT_EQ(steps(), kSteps);
    EXPECT_EQ(modeOf(debug + "/log.txt"), "755");
    EXPECT_EQ(modeOf(outside), "600");  // never through the link
    EXPECT_TRUE(w->debugChk->isChecked());
    // The queues are listed once the first page has been painted.
    EXPECT_TRUE(UtilityMod::InstalledPrintersDue());
    EXPECT_EQ(UtilityMod::InstalledPrinters.Count(), 0);
    const QImage install = w->grab().toImage();
    // Read on a thread of its own, taken on the event loop.
    EXPECT_TRUE(QTest::qWaitFor([] { return !UtilityMod::InstalledPrintersDue(); }, 5000));
    EXPECT_FALSE(UtilityMod::InstalledPrintersDue());
    EXPECT_EQ(UtilityMod::InstalledPrinters.Count(), 2);

    apptest::press(w->MainTabs, QPoint(300, 20));
    EXPECT_EQ(w->windowHeight(), 563);
    QStringList rows;
    for (int i = 0; i < w->port->count(); ++i) rows << w->port->itemText(i);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Shipping Labels", "Warehouse 2"}));
    const QImage maintenance = w->grab().toImage();

    const QString dir = apptest::screenshotDir();
    EXPECT_TRUE(start.save(dir + "/main_window_start.png"));
    EXPECT_TRUE(install.save(dir + "/main_window_install.png"));
    EXPECT_TRUE(maintenance.save(dir + "/main_window_maintenance.png"));
}

// Asked for before the first paint (the Maintenance tab pressed at once), the
// queues are listed then.
TEST_F(Startup, QueuesAskedForBeforeThePaintAreListedThen) {
    App::varpref = "true|";
    ASSERT_TRUE(UtilityMod::SavePreferences());
    App::varpref.clear();
    ASSERT_TRUE(apptest::writeQueuePpd("Shipping", "Shipping Labels"));
    Window1* w = makeWindow();
    w->Event_Open();
    ASSERT_TRUE(UtilityMod::InstalledPrintersDue());
    apptest::press(w->MainTabs, QPoint(300, 20));
    EXPECT_FALSE(UtilityMod::InstalledPrintersDue());
    ASSERT_EQ(w->port->count(), 1);
    EXPECT_EQ(w->port->itemText(0), "Shipping Labels");
}

TEST_F(Startup, ControlHeldShowsTheNotice) {
    App::varpref = "true|";
    ASSERT_TRUE(UtilityMod::SavePreferences());
    ASSERT_TRUE(QDir().mkpath(ov::paths().supportDir()));
    App::varpref.clear();
    rec().held = Qt::ControlModifier;
    makeWindow()->Event_Open();
    EXPECT_EQ(notices, 1);
}

TEST_F(Startup, SecondCopySaysSoAndQuits) {
    QUdpSocket first;
    ASSERT_TRUE(first.bind(QHostAddress(QHostAddress::AnyIPv4), testPort(),
                           QAbstractSocket::DontShareAddress));
    makeWindow()->Event_Open();
    ASSERT_FALSE(rec().messages.isEmpty());
    EXPECT_EQ(rec().messages.last(),
              "You have another copy of the Utility running please quit it and try running this "
              "Utility again");
    EXPECT_EQ(rec().quitCode, 0);
    EXPECT_TRUE(App::quiter);
}

TEST_F(Startup, CancelledPasswordStopsAfterTheFolders) {
    ov::test::ScopedFakeRunner fake;
    fake.runner.handler = [](const QStringList&) {
        App::quiter = true;  // the person dismissed the password prompt
        ov::CommandResult r;
        r.started = true;
        r.exitCode = 126;
        return r;
    };
    Window1* w = makeWindow();
    w->Event_Open();
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_EQ(w->mainPanel->currentIndex(), 0);
    EXPECT_EQ(w->satExchange, nullptr);
    EXPECT_FALSE(QFileInfo::exists(ov::paths().cupsBackendDir() + "/vusb"));
}

TEST_F(Startup, StartInAnotherMinuteAsksForNoPassword) {
    App::varpref = "true|";
    DriverMod::agentClock = [] { return QTime(9, 5); };
    makeWindow()->Event_Open();
    ASSERT_TRUE(rec().errorsShown.isEmpty()) << rec().errorsShown.join(" | ").toStdString();
    Window1::destroyInstance();

    // The next start, a minute later, over the tree the first one brought up to date.
    DriverMod::agentClock = [] { return QTime(9, 6); };
    ov::test::ScopedFakeRunner count;
    count.runner.passThrough = true;
    Window1* w = makeWindow();
    w->Event_Open();
    DriverMod::agentClock = nullptr;
    EXPECT_EQ(w->mainPanel->currentIndex(), 1);
    EXPECT_TRUE(count.runner.calls.isEmpty())
        << count.runner.renderedCalls().join(" | ").toStdString();
    EXPECT_TRUE(ov::test::readFile(DriverMod::dailyStartTimerFile())
                    .contains("\nOnCalendar=*-*-* 09:06:00\n"));
    // The user manager is asked to read it only once the first page is painted.
    EXPECT_TRUE(DriverMod::dailyStartReloadDue());
    w->grab();
    for (int turn = 0; turn < 10 && DriverMod::dailyStartReloadDue(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(DriverMod::dailyStartReloadDue());
}

// Administrator rights that cannot be had: pkexec (a stand-in in a folder of the
// test's) ends with status 127 and says why on its standard error, as pkexec does
// without a polkit authentication agent.
class StartupWithoutRights : public ::testing::Test {
protected:
    void SetUp() override { freshTree(env, ui); }
    void TearDown() override {
        ov::setPrivilegedRunner(nullptr);
        shell.reset();
        Window1::destroyInstance();
        DriverMod::stopHelper();
        DriverMod::utilitySource.clear();
        UtilityMod::InstalledPrinters.clear();
        ui.reset();
        env.reset();
        App::resetForTests();
    }
    // From here on administrator commands go to pkexec, which answers so.
    void pkexecSays(const QByteArray& complaint, int status) {
        const QString said = env->path("pkexec-said");
        ASSERT_TRUE(ov::test::writeFile(said, complaint));
        const QString pkexec = env->path("pkexec");
        ASSERT_TRUE(ov::test::writeFile(
            pkexec, "#!/bin/sh\necho >>\"" + env->path("pkexec-starts").toUtf8() + "\"\ncat \"" +
                        said.toUtf8() + "\" >&2\nexit " + QByteArray::number(status) + "\n"));
        QFile::setPermissions(pkexec, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ov::AuthorizationShell::Options o;
        o.pkexec = pkexec;
        o.helper = env->path("never-started");
        o.requireTrustedHelper = false;
        shell = std::make_unique<ov::AuthorizationShell>(o);
        ov::setPrivilegedRunner(shell.get());
    }
    int pkexecStarts() const { return ov::test::readFile(env->path("pkexec-starts")).count('\n'); }
    Window1* makeWindow() {
        Window1* w = Window1::instance();
        w->satOptions.localPort = testPort();
        w->showFirstRunNotice = [] {};
        return w;
    }
    // What the person saw, and how the program ended.
    void expectOneMessageAndAFailedEnd(Window1* w) {
        ASSERT_EQ(rec().messages.size(), 1) << rec().messages.join(" | ").toStdString();
        const QString m = rec().messages.first();
        EXPECT_TRUE(m.contains("no polkit authentication agent")) << m.toStdString();
        EXPECT_TRUE(m.contains("Start a polkit authentication agent")) << m.toStdString();
        EXPECT_TRUE(m.contains("sudo ostrevane-utility")) << m.toStdString();
        // The derived failures of every part are not listed.
        EXPECT_TRUE(rec().errorsShown.isEmpty()) << rec().errorsShown.join(" | ").toStdString();
        EXPECT_EQ(rec().quitCode, DriverMod::kNoRightsExitCode);
        EXPECT_NE(rec().quitCode, 0);
        EXPECT_TRUE(App::quiter);
        EXPECT_EQ(pkexecStarts(), 1);  // asked once, never again
        EXPECT_FALSE(steps().contains("Loading Printers\r\rPlease Wait"));
        EXPECT_EQ(w->satExchange, nullptr);
        // No helper application runs after this start, and no preferences were written.
        EXPECT_EQ(DriverMod::runningHelperPid(), 0);
        EXPECT_FALSE(QFileInfo::exists(ov::paths().preferencesFile()));
    }
    QStringList steps() const {
        QStringList out;
        for (const QString& t : ui->ui.progressTexts)
            if (kSteps.contains(t)) out << t;
        return out;
    }
    ov::RecordingUi& rec() { return ui->ui; }

    std::unique_ptr<ov::test::TempRoot> env;
    std::unique_ptr<ov::test::ScopedUi> ui;
    std::unique_ptr<ov::AuthorizationShell> shell;
};

TEST_F(StartupWithoutRights, FirstStartWithoutAnAgentSaysWhatToDoAndFails) {
    for (const QByteArray& said :
         {QByteArray("Error getting authority: Error initializing authority: Could not connect: "
                     "No such file or directory\n"),
          QByteArray(
              "Error executing command as another user: No authentication agent found.\n")}) {
        SCOPED_TRACE(said.constData());
        TearDown();
        SetUp();
        pkexecSays(said, 127);
        Window1* w = makeWindow();
        w->Event_Open();
        expectOneMessageAndAFailedEnd(w);
        EXPECT_TRUE(
            rec().messages.first().contains("(pkexec: " + QString::fromUtf8(said).trimmed()));
        EXPECT_FALSE(QFileInfo::exists(ov::paths().cupsBackendDir() + "/vusb"));
    }
}

TEST_F(StartupWithoutRights, NotAuthorisedIsOneMessageToo) {
    pkexecSays(
        "Error executing command as another user: Not authorized\n\n"
        "This incident has been reported.\n",
        127);
    Window1* w = makeWindow();
    w->Event_Open();
    ASSERT_EQ(rec().messages.size(), 1) << rec().messages.join(" | ").toStdString();
    EXPECT_TRUE(rec().messages.first().startsWith("Administrator rights were refused"));
    EXPECT_FALSE(rec().messages.first().contains("sudo"));
    EXPECT_TRUE(rec().errorsShown.isEmpty()) << rec().errorsShown.join(" | ").toStdString();
    EXPECT_EQ(rec().quitCode, DriverMod::kNoRightsExitCode);
    EXPECT_EQ(w->satExchange, nullptr);
}

TEST_F(StartupWithoutRights, DismissedPromptStillEndsQuietlyWithZero) {
    pkexecSays("Error executing command as another user: Request dismissed\n", 126);
    Window1* w = makeWindow();
    w->Event_Open();
    EXPECT_TRUE(rec().messages.isEmpty()) << rec().messages.join(" | ").toStdString();
    EXPECT_EQ(rec().quitCode, 0);
    EXPECT_TRUE(App::quiter);
    EXPECT_EQ(pkexecStarts(), 1);
    EXPECT_EQ(w->satExchange, nullptr);
}

// As on a machine where an earlier start deployed the driver (as root) and this
// program is newer: every part is to be replaced, and the helper's autostart
// entry is in place. Without an agent the old tree stays, nothing is listed, and
// the helper the deployment would start again is not started.
TEST_F(StartupWithoutRights, OlderTreeWithoutAnAgentStartsNoHelper) {
    OV_REQUIRE_ROOT("the earlier deployment makes root-owned parts");
    {
        ov::DirectRunner direct;
        ov::setPrivilegedRunner(&direct);
        UtilityMod::SetDriverType();  // the filter's name, as the start sets it
        DriverMod::makeFolders();
        DriverMod::installDriverParts();
        ov::setPrivilegedRunner(nullptr);
        ASSERT_TRUE(rec().errorsShown.isEmpty()) << rec().errorsShown.join(" | ").toStdString();
        ASSERT_TRUE(DriverMod::stopHelper());
        QFile::remove(ov::paths().preferencesFile());  // to see whether this start writes it
        App::resetForTests();
        App::initSystemFacts();
    }
    // Every installed part an older one than the copy this program carries.
    for (const QString& top : {ov::paths().driverDir(), ov::paths().cupsBackendDir()}) {
        QDirIterator it(top, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::Append)) f.write("# an older version\n");
        }
    }
    pkexecSays(
        "Error getting authority: Error initializing authority: Could not connect: "
        "No such file or directory\n",
        127);
    Window1* w = makeWindow();
    w->Event_Open();
    expectOneMessageAndAFailedEnd(w);
    EXPECT_TRUE(QFileInfo::exists(ov::paths().cupsBackendDir() + "/vusb"));  // left as it was
}

// The program's own start leaves the wizard's other pages, the maintenance page
// and the helper's restart until the welcome page is painted: then they come,
// and the window is as one made with all its pages.
TEST_F(Startup, PagesPutOffUntilThePaintComeAsIfMadeWithTheWindow) {
    App::varpref = "true|";
    ASSERT_TRUE(UtilityMod::SavePreferences());
    App::varpref.clear();
    ASSERT_TRUE(apptest::writeQueuePpd("Shipping", "Shipping Labels"));
    const auto settle = [](Window1* w) {
        w->show();
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->settled(); }, 5000));
    };
    Window1* w = makeWindow();
    w->Event_Open();
    settle(w);
    const QMap<QString, QString> whole = controlsOf(w);
    const qint64 firstHelper = DriverMod::runningHelperPid();
    ASSERT_GT(firstHelper, 0);
    Window1::destroyInstance();
    UtilityMod::InstalledPrinters.clear();

    const PutOff putOff;
    rec().progressTexts.clear();
    w = makeWindow();
    EXPECT_FALSE(w->pagesBuilt());
    EXPECT_EQ(w->wizard->connectionPop, nullptr);
    EXPECT_NE(w->startNextBtn, nullptr);
    w->Event_Open();
    EXPECT_EQ(steps(), kSteps);
    EXPECT_FALSE(w->pagesBuilt());
    EXPECT_EQ(w->loader, nullptr);
    EXPECT_EQ(w->SatPrinterSocket->localPort(), testPort());  // bound before the welcome page
    EXPECT_EQ(DriverMod::runningHelperPid(), firstHelper);    // not restarted yet
    settle(w);
    ASSERT_TRUE(w->pagesBuilt());
    EXPECT_NE(w->loader, nullptr);
    EXPECT_EQ(w->satExchange->printerPop(), w->wizard->printerPop);
    EXPECT_EQ(UtilityMod::InstalledPrinters.Count(), 1);
    const qint64 secondHelper = DriverMod::runningHelperPid();
    EXPECT_GT(secondHelper, 0);
    EXPECT_NE(secondHelper, firstHelper);
    EXPECT_EQ(::kill(pid_t(firstHelper), 0), -1);

    const QMap<QString, QString> later = controlsOf(w);
    EXPECT_EQ(later.size(), whole.size());
    QStringList differ;
    for (auto it = whole.begin(); it != whole.end(); ++it)
        if (later.value(it.key()) != it.value())
            differ << it.key() + ": " + it.value() + " / " + later.value(it.key());
    EXPECT_TRUE(differ.isEmpty()) << differ.join("\n").toStdString();

    // The page that needed them works.
    apptest::press(w->MainTabs, QPoint(300, 20));
    ASSERT_EQ(w->port->count(), 1);
    EXPECT_EQ(w->port->itemText(0), "Shipping Labels");
}

// A helper slow to end (it ignores SIGTERM: the restart waits its 3 s, then
// kills it) holds neither the window's painting nor its input: while the
// restart runs, a press on the install button shows the next page and a
// repaint asked for arrives, each within a generous bound; then the new helper
// runs in place of the old one.
TEST_F(Startup, SlowHelperRestartLeavesTheWindowPaintingAndTakingInput) {
    App::varpref = "true|";
    ASSERT_TRUE(UtilityMod::SavePreferences());
    App::varpref.clear();
    makeWindow()->Event_Open();
    Window1::destroyInstance();
    ASSERT_TRUE(DriverMod::stopHelper());
    const QString helper = DriverMod::helperProgram();
    ASSERT_TRUE(QFile::remove(helper));
    ASSERT_TRUE(
        ov::test::writeFile(helper, "#!/bin/sh\ntrap '' TERM\nwhile :; do sleep 0.05; done\n"));
    QFile::setPermissions(helper,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(DriverMod::startHelper());
    const qint64 slow = DriverMod::runningHelperPid();
    ASSERT_GT(slow, 0);

    const PutOff putOff;
    Window1* w = makeWindow();
    w->Event_Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->pagesBuilt(); }, 5000));
    ASSERT_TRUE(DriverMod::helperRestartRunning());

    // A press as the person makes it (through the event loop) and a repaint.
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) seen = true;
            return QObject::eventFilter(o, e);
        }
    } painted;
    QWidget* button = w->startNextBtn;
    const QPointF at(20, 10);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            button,
            new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->PagePanel3->currentIndex() == 3; }, 1000));
    QWidget* page = w->PagePanel3->currentWidget();
    page->installEventFilter(&painted);
    page->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted.seen; }, 1000));
    page->removeEventFilter(&painted);
    // All that while the old helper was given its time.
    EXPECT_TRUE(DriverMod::helperRestartRunning());

    EXPECT_TRUE(QTest::qWaitFor([] { return !DriverMod::helperRestartRunning(); }, 10000));
    EXPECT_EQ(::kill(pid_t(slow), 0), -1);
    const qint64 fresh = DriverMod::runningHelperPid();
    EXPECT_GT(fresh, 0);
    EXPECT_NE(fresh, slow);
}

// A press on the install button the instant the welcome page is painted (a
// person's click, through the event loop) shows the connection page with the
// wizard's pages made for it; the maintenance page and the rest of the work
// after the paint follow that page's paint, and then the window is whole. A
// press on the Maintenance tab at that instant has every page made first.
TEST_F(Startup, PressAtTheFirstPaintIsAnsweredBeforeTheRestOfTheWork) {
    App::varpref = "true|";
    ASSERT_TRUE(UtilityMod::SavePreferences());
    App::varpref.clear();
    ASSERT_TRUE(apptest::writeQueuePpd("Shipping", "Shipping Labels"));
    const PutOff putOff;
    Window1* w = makeWindow();
    w->Event_Open();
    struct Moment {
        bool seen = false, wizardPages = false, allPages = false;
        int page = -1;
        QString connection;
    };
    Moment painted, acted;
    bool usable = false;
    const auto note = [w](Moment& m) {
        m.seen = true;
        m.wizardPages = w->wizardPagesBuilt();
        m.allPages = w->pagesBuilt();
        m.page = w->PagePanel3->currentIndex();
        if (w->wizard->connectionPop) m.connection = w->wizard->connectionPop->currentText();
    };
    new TimedStart(
        w, [&] { note(painted); }, [&] { note(acted); }, [&] { usable = true; });
    w->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return usable; }, 10000));
    EXPECT_TRUE(painted.seen);
    EXPECT_FALSE(painted.wizardPages);
    EXPECT_EQ(painted.page, 0);
    ASSERT_TRUE(acted.seen);
    EXPECT_EQ(acted.page, 3);
    EXPECT_EQ(acted.connection, "USB Connected Printer");
    EXPECT_TRUE(acted.wizardPages);
    EXPECT_FALSE(acted.allPages);
    EXPECT_TRUE(w->settled());
    EXPECT_NE(w->loader, nullptr);
    EXPECT_EQ(w->satExchange->printerPop(), w->wizard->printerPop);
    apptest::press(w->MainTabs, QPoint(300, 20));
    ASSERT_EQ(w->port->count(), 1);
    EXPECT_EQ(w->port->itemText(0), "Shipping Labels");
    Window1::destroyInstance();
    UtilityMod::InstalledPrinters.clear();

    // The Maintenance tab pressed at the first paint.
    struct PressAtPaint : QObject {
        QWidget* target = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && target) {
                const QPointF at(300, 20);
                for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(
                        target, new QMouseEvent(
                                    t, at, target->mapToGlobal(at), Qt::LeftButton,
                                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier));
                target = nullptr;
            }
            return QObject::eventFilter(o, e);
        }
    } pressTab;
    w = makeWindow();
    w->Event_Open();
    ASSERT_FALSE(w->pagesBuilt());
    pressTab.target = w->MainTabs;
    w->PagePanel3->widget(0)->installEventFilter(&pressTab);
    w->show();
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->TabPanel1->currentIndex() == 2; }, 5000));
    EXPECT_TRUE(w->pagesBuilt());
    ASSERT_EQ(w->port->count(), 1);
    EXPECT_EQ(w->port->itemText(0), "Shipping Labels");
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->settled(); }, 5000));
    w->PagePanel3->widget(0)->removeEventFilter(&pressTab);
}

// A press on the install button at the first paint comes before the label-size
// page is built: the reset of the size lists it makes shows there once the page
// is built, as it shows on a wizard built whole, even though the press changed
// the settings the edition's sizes are read from (a continuous-paper edge for
// an edition whose sizes follow it).
TEST_F(Startup, ThePressesResetShowsOnTheSizePageBuiltAfterIt) {
    App::varpref = "true|";
    ASSERT_TRUE(UtilityMod::SavePreferences());
    App::varpref.clear();
    const auto sizePage = [](SetupWizard* wz) {
        QStringList out;
        for (int i = 0; i < wz->sizesPop->count(); ++i)
            out << "offer " + wz->sizesPop->itemText(i);
        out << "chosen offer " + QString::number(wz->sizesPop->currentIndex());
        out << "chosen sizes " + QString::number(wz->sizesLst->rowCount());
        QList<QWidget*> entry;
        entry << wz->widTxt << wz->heiTxt << wz->sizNameFld << wz->measPop << wz->sizeCancelBtn
              << wz->sizesPop << wz->custsizebut;
        for (QWidget* c : entry) out << c->objectName() + (c->isHidden() ? " hidden" : " shown");
        for (const UtilityMod::LabelSizeRef& size : UtilityMod::defaultSizes)
            out << "edition's size " + (size ? size->Name : QString());
        out << "layer " + QString::number(App::setupLayer);
        return out;
    };
    QStringList whole, later;
    for (const bool putOff : {false, true}) {
        SCOPED_TRACE(putOff ? "pages put off" : "built whole");
        std::unique_ptr<PutOff> off(putOff ? new PutOff : nullptr);
        Window1* w = makeWindow();
        w->Event_Open();
        App::driverType = "Epson Colorworks";
        UtilityMod::printerVars.setValue("defEdge", "1");
        bool usable = false, builtAtPress = true;
        new TimedStart(
            w, {}, [&] { builtAtPress = w->wizard->pagesFrom9Built(); }, [&] { usable = true; });
        w->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return usable; }, 10000));
        EXPECT_EQ(builtAtPress, !putOff);
        EXPECT_EQ(w->PagePanel3->currentIndex(), 3);
        EXPECT_EQ(UtilityMod::printerVars.textOr("defEdge"), "0");
        (putOff ? later : whole) = sizePage(w->wizard);
        Window1::destroyInstance();
    }
    EXPECT_EQ(later, whole);
    // The sizes of the edge before the press: continuous paper alone.
    EXPECT_EQ(whole.value(0), "offer Continuous Label 51.00 x 51.00 mm");
    EXPECT_EQ(whole.filter("edition's size").size(), 6);
}

// Input that reaches the program before the paint (a press on the install
// button at once) meets every page made; so does a window never painted, a
// moment later.
TEST_F(Startup, PutOffPagesComeBeforeInputOrWithoutAPaint) {
    App::varpref = "true|";
    ASSERT_TRUE(UtilityMod::SavePreferences());
    App::varpref.clear();
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed ? "pressed" : "not painted");
        const PutOff putOff;
        Window1* w = makeWindow();
        w->Event_Open();
        ASSERT_FALSE(w->pagesBuilt());
        if (pressed) {
            apptest::press(w->startNextBtn, QPoint(20, 20));
            EXPECT_TRUE(w->pagesBuilt());
            EXPECT_EQ(w->PagePanel3->currentIndex(), 3);
            EXPECT_EQ(w->wizard->connectionPop->currentText(), "USB Connected Printer");
        } else {
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->settled(); }, 5000));
            EXPECT_TRUE(w->pagesBuilt());
            EXPECT_FALSE(UtilityMod::InstalledPrintersDue());
        }
        Window1::destroyInstance();
    }
}
