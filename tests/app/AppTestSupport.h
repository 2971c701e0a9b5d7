#pragma once
// Helpers of the main-window tests: PPD files of installed queues, mouse
// presses sent straight to a widget, the window opened on the wizard.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QWidget>

#include <memory>

#include "app/Window1.h"
#include "app/WindowUiHost.h"
#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PrinterVars.h"
#include "queues/Installer.h"
#include "support/TestEnv.h"

namespace apptest {

// Writes a PPD of this program for a queue into the PPD folder.
inline bool writeQueuePpd(const QString& internalName, const QString& displayName,
                          const QString& dpi = "203") {
    const QString dir = ov::paths().ppdDir();
    QDir().mkpath(dir);
    const QByteArray text =
        QStringLiteral(
            "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*PCFileName: \"%1.PPD\"\n"
            "*ModelName: \"Label Printer\"\n*QuasiSet0: \"Name=%2;DPI=%3;Language=Z\"\n"
            "*QuasiSet1: \"Backend=vusb\"\n")
            .arg(internalName, displayName, dpi)
            .toUtf8();
    return ov::test::writeFile(dir + "/" + internalName + ".PPD", text);
}

inline void press(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent p(QEvent::MouseButtonPress, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                  Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &p);
    QMouseEvent r(QEvent::MouseButtonRelease, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                  Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &r);
}

// Makes home (which must exist) the user's home folder as the desktop's folder
// lookups see it ($HOME, and its own configuration folder, where the user's
// named folders are set) for the life of the object.
class ScopedHome {
public:
    explicit ScopedHome(const QString& home)
        : m_home(qgetenv("HOME")),
          m_config(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    }
    ~ScopedHome() {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    QByteArray m_home, m_config;
    bool m_hadConfig;
};

// Where screenshots go (inside the build tree).
inline QString screenshotDir() {
    const QString d = ov::test::buildDir() + "/screenshots";
    QDir().mkpath(d);
    return d;
}

// The main window made afresh with no queues and default settings, showing the
// wizard's first page on the Install tab.
inline Window1* openOnTheWizard() {
    UtilityMod::InstalledPrinters.clear();
    UtilityMod::SetPrintSetDefaults();
    Window1* w = Window1::instance();
    UtilityMod::MainWindow = w;
    w->PagePanel3->setCurrentIndex(0);
    w->mainPanel->setCurrentIndex(1);
    return w;
}

// Puts the pass-through filter under the installed tree's filter name, where
// cupsd runs it as lp: every folder from rootPath down readable and searchable.
inline bool installPassthroughFilter(const QString& rootPath) {
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther;
    const QString dir = ov::paths().driverFiltersDir();
    QDir().mkpath(dir);
    for (QString d = dir; d.size() >= rootPath.size() - 1; d = QFileInfo(d).path())
        QFile::setPermissions(d, open);
    const QString filter = dir + "/" + UtilityMod::rasterName;
    return QFile::copy(ov::test::sourceDir() + "/driver/filters/passthrough.sh", filter) &&
           QFile::setPermissions(filter, open);
}

// Ends what openOnTheWizard began.
inline void closeTheWindow() {
    UtilityMod::MainWindow = nullptr;
    Window1::destroyInstance();
    UtilityMod::InstalledPrinters.clear();
}

// The main window on the wizard's first page over a temporary installed tree,
// with a recording UI.
class WizardWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        App::resetForTests();
        root = std::make_unique<ov::test::TempRoot>();
        w = openOnTheWizard();
    }
    void TearDown() override {
        closeTheWindow();
        root.reset();
        App::resetForTests();
    }
    ov::test::ScopedUi ui;
    std::unique_ptr<ov::test::TempRoot> root;
    Window1* w = nullptr;
};

// The same with the program's own UI host, no CUPS server answering and the
// Option key held (an install prints no test label); the administrator commands
// go to the fake runner.
class WindowOnTheWizard : public WizardWindowTest {
protected:
    void SetUp() override {
        qputenv("CUPS_SERVER", "127.0.0.1:1");
        ov::setInstalledQueuesRefresher([] {});
        WizardWindowTest::SetUp();
        host.modifierSource = [] { return Qt::KeyboardModifiers(Qt::AltModifier); };
        ov::setUi(&host);
    }
    void TearDown() override {
        ov::setUi(&ui.ui);
        WizardWindowTest::TearDown();
        ov::setInstalledQueuesRefresher({});
        qunsetenv("CUPS_SERVER");
    }
    // The settings of a USB printer ready for the install page, one label size.
    static void prepareUsbInstall() {
        QDir().mkpath(ov::paths().ppdDir());
        UtilityMod::sizes = {UtilityMod::makeLabelSize("4 x 6", 4, 6, 0, false)};
        UtilityMod::defaultSizeIndex = 0;
        UtilityMod::printerVars.setValue("Name", "Bench Printer");
        UtilityMod::printerVars.setValue("Backend", "vusb://ZX420?serial=B1");
        UtilityMod::printerVars.setValue("Address", "ZX420");
        UtilityMod::printerVars.setValue("Connection", "USB");
        UtilityMod::printerVars.setValue("Language", "E");
    }
    ov::test::ScopedFakeRunner fake;
    WindowUiHost host;
};

}  // namespace apptest
