// While the wizard's install runs lpadmin, the main window takes none of the
// person's input: a click on the Install tab neither resets the wizard during the
// command nor once it has ended, and a close of the main window does not end the
// program. The window keeps painting meanwhile.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "app/WindowUiHost.h"
#include "catalogue/LabelSize.h"
#include "catalogue/PrinterModel.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "core/CommandRunner.h"
#include "core/InstallPaths.h"
#include "ppd/PrinterVars.h"
#include "queues/Installer.h"
#include "support/PostedInput.h"
#include "wizard/SetupWizard.h"

using UtilityMod::printerVars;

namespace {

using ov::test::postClick;

}  // namespace

class CommandInput : public apptest::WindowOnTheWizard {
protected:
    // The window shown on the install page, a USB printer's settings and model
    // chosen.
    void onTheInstallPage() {
        prepareUsbInstall();
        auto model = std::make_shared<UtilityMod::PrinterModel>("ZX 420");
        w->wizard->printerModelPop->clear();
        w->wizard->printerModelPop->addItem(model->Model, QVariant::fromValue(model));
        w->wizard->printerModelPop->setCurrentIndex(0);
        UtilityMod::model = model;
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        w->PagePanel3->setCurrentIndex(14);
    }
};

TEST_F(CommandInput, TheInstallTabTakesNoClickWhileLpadminRuns) {
    ASSERT_NO_FATAL_FAILURE(onTheInstallPage());

    // lpadmin is a real program that runs until the test lets it end, waited
    // for as the runners wait (the window host pumping events).
    QTemporaryDir dir;
    const QString flag = dir.path() + "/end";
    struct During {
        int page = -1;
        QString name;
        bool quit = true;
        bool visible = false;
        int paints = 0;
    } during;
    int paints = 0;
    fake.runner.handler = [&](const QStringList& argv) {
        if (!argv.first().endsWith("lpadmin")) {
            ov::CommandResult r;
            r.started = true;
            r.exitCode = 0;
            return r;
        }
        QTimer::singleShot(0, [&] {
            // The Install tab's cell, and the window manager's close of the window.
            postClick(w->MainTabs, QPoint(100, 20));
            QCloseEvent e;
            QSpontaneKeyEvent::setSpontaneous(&e);
            qApp->notify(w, &e);  // as the platform hands it over
            paints = 0;
            w->wizard->printInstallSpin->update();
            QTimer::singleShot(60, [&] {
                during.page = w->PagePanel3->currentIndex();
                during.name = printerVars.textOr("Name");
                during.quit = host.quitRequested() || App::quiter;
                during.visible = w->isVisible();
                during.paints = paints;
                QFile f(flag);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            });
        });
        return ov::runCommand(
            {"/bin/sh", "-c", "while [ ! -e \"$1\" ]; do sleep 0.01; done", "sh", flag});
    };
    struct PaintFilter : QObject {
        int* count;
        explicit PaintFilter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*count;
            return false;
        }
    } painted(&paints);
    w->wizard->printInstallSpin->installEventFilter(&painted);

    w->wizard->addPrinterBtn->click();

    EXPECT_EQ(during.page, 15);  // the installing page, not the wizard's first
    EXPECT_EQ(during.name, "Bench Printer");
    EXPECT_FALSE(during.quit);
    EXPECT_TRUE(during.visible);
    EXPECT_GT(during.paints, 0);
    // Nothing was kept back: the install ends on the completion page and stays.
    QTest::qWait(50);
    EXPECT_EQ(w->PagePanel3->currentIndex(), 16);
    EXPECT_EQ(printerVars.textOr("Name"), "Bench Printer");
    EXPECT_FALSE(host.quitRequested());
    EXPECT_FALSE(App::quiter);
    EXPECT_EQ(w->MainTabs->selectedCell(), 0);
}

// Return presses the install button while the install page shows, and Space the
// button that has the focus: typed while lpadmin runs (as the window system
// hands keys over, the shortcuts looked at first), neither starts the install
// again, during the command or once it has ended.
TEST_F(CommandInput, KeysDuringLpadminDoNotStartTheInstallAgain) {
    ASSERT_NO_FATAL_FAILURE(onTheInstallPage());
    w->wizard->addPrinterBtn->setFocus();

    QTemporaryDir dir;
    const QString flag = dir.path() + "/end";
    int installs = 0;
    fake.runner.handler = [&](const QStringList& argv) {
        ov::CommandResult r;
        r.started = true;
        r.exitCode = 0;
        if (!argv.first().endsWith("lpadmin")) return r;
        if (++installs > 1) return r;
        QTimer::singleShot(0, [&] {
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
                QTest::keyClick(w->windowHandle(), key);
            QTimer::singleShot(60, [&] {
                QFile f(flag);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                // Keys that come in as the command ends.
                for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space})
                    QTest::keyClick(w->windowHandle(), key);
            });
        });
        return ov::runCommand(
            {"/bin/sh", "-c", "while [ ! -e \"$1\" ]; do sleep 0.01; done", "sh", flag});
    };
    // Return on the install page starts the install.
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    QTest::qWait(100);
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(w->PagePanel3->currentIndex(), 16);
}
