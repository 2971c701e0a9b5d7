// The start-up sequence of the main window over a temporary installed tree: the
// driver is really deployed (as root, directly), the installed queues are read
// from real PPD files and the shared-printer socket is really bound.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QStackedWidget>
#include <QUdpSocket>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "core/Driver.h"
#include "core/LaunchAgent.h"
#include "core/Preferences.h"
#include "dialogs/BusyWindow.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/Edition.h"
#include "ppd/PrinterVars.h"

namespace {

quint16 testPort() {
    return quint16(40000 + (::getpid() % 20000));
}

QString modeOf(const QString& p) {
    struct stat st {};
    if (::lstat(QFile::encodeName(p).constData(), &st) != 0) return QString();
    return QString::number(st.st_mode & 07777, 8);
}

const QStringList kSteps = {"Checking Installation\r\rPlease Wait",
                            "Loading Printers\r\rPlease Wait",
                            "Checking Permissions\r\rNearly There"};

}  // namespace

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the deployment runs as root";
        App::resetForTests();
        App::initSystemFacts();
        UtilityMod::InstalledPrinters.clear();
        env = std::make_unique<ov::test::TempRoot>();
        ui = std::make_unique<ov::test::ScopedUi>();
        for (const QString& d :
             {ov::paths().cupsBackendDir(), ov::paths().underRoot("/opt"),
              ov::paths().underRoot("/var/opt"), ov::paths().systemAutostartDir()})
            ASSERT_TRUE(QDir().mkpath(d));
        const QString utility = env->path("bin/ostrevane-utility");
        ASSERT_TRUE(ov::test::writeFile(utility, "#!/bin/sh\nexit 0\n"));
        QFile::setPermissions(utility, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup);
        DriverMod::utilitySource = utility;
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
    EXPECT_EQ(UtilityMod::InstalledPrinters.Count(), 2);
    const QImage install = w->grab().toImage();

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
}
