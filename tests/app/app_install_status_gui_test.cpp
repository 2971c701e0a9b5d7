// The installer's steps reach the wizard's installing page through the main
// window: the panel under the tab bar changes while the tab bar keeps its
// choice, and the return to the maintenance page hides the strip, sets the
// height and lists the queues again.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QStackedWidget>
#include <QTimer>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PrinterVars.h"
#include "queues/Installer.h"
#include "wizard/SetupWizard.h"

using InstallStatusWindow = apptest::WizardWindowTest;

TEST_F(InstallStatusWindow, AMaintenanceTestPrintShowsThePageAndComesBack) {
    // The maintenance page in front, the strip shown.
    w->MainTabs->setSelectedCell(1);
    w->TabPanel1->setCurrentIndex(2);
    for (QWidget* s : w->expertStrip()) s->setVisible(true);
    w->SmoothResize(w->form->width(), 715);
    ASSERT_TRUE(apptest::writeQueuePpd("DeskLabels", "Desk Labels"));

    ov::installStatus(2);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 0);
    EXPECT_EQ(w->PagePanel3->currentIndex(), 15);
    EXPECT_EQ(w->MainTabs->selectedCell(), 1);
    EXPECT_TRUE(w->wizard->printInstallSpin->isAnimating());

    ov::installStatus(3);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 2);
    EXPECT_EQ(w->MainTabs->selectedCell(), 1);
    EXPECT_EQ(w->windowHeight(), 563);
    for (QWidget* s : w->expertStrip()) EXPECT_TRUE(s->isHidden()) << s->objectName().toStdString();
    EXPECT_EQ(UtilityMod::printerVars.textOr("isInstalling"), "False");
    // The queue written before the step is in the menu, the small wheel stopped.
    EXPECT_GE(w->port->findText("Desk Labels"), 0);
    EXPECT_FALSE(w->refrBtn->isHidden());
    EXPECT_TRUE(w->portloader->isHidden());
    EXPECT_FALSE(w->portloader->isAnimating());
}

TEST_F(InstallStatusWindow, TheWizardsTestEndsOnTheCompletionPage) {
    w->wizard->printWaitMs = 20;
    ov::installStatus(2);
    ov::installStatus(0);
    EXPECT_EQ(w->PagePanel3->currentIndex(), 15);
    EXPECT_FALSE(w->wizard->didPrintBtn->isHidden());
    w->wizard->didPrintBtn->click();
    EXPECT_EQ(w->PagePanel3->currentIndex(), 16);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 0);
}

TEST_F(InstallStatusWindow, AMaintenanceTestPrintShowsTheInstallingPageAtItsOwnHeight) {
    // The Maintenance tab stays chosen while the installing page shows, and the
    // page takes the wizard's height for it: 350 after the network sub-page,
    // 320 after the device list; a second test print finds the page already
    // shown. Back on the maintenance page the window is 563 high again.
    const struct {
        int subPage;
        int height;
    } cases[] = {{1, 350}, {0, 320}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subPage);
        w->wizard->PagePanel4->setCurrentIndex(c.subPage);
        w->MainTabs->setSelectedCell(1);
        ASSERT_EQ(w->windowHeight(), 563);
        for (int run = 0; run < 2; ++run) {
            ov::installStatus(2);
            EXPECT_EQ(w->TabPanel1->currentIndex(), 0);
            EXPECT_EQ(w->PagePanel3->currentIndex(), 15);
            EXPECT_EQ(w->MainTabs->selectedCell(), 1);
            EXPECT_EQ(w->windowHeight(), c.height) << "test print " << run + 1;
            ov::installStatus(3);
            EXPECT_EQ(w->TabPanel1->currentIndex(), 2);
            EXPECT_EQ(w->windowHeight(), 563);
        }
        w->MainTabs->setSelectedCell(0);
    }
}

TEST_F(InstallStatusWindow, TheTabsWaitForTheTestLabelsQuestion) {
    // The Install and Maintenance tabs clicked while the test label is waited
    // for: neither restarts the wizard nor hides the page; the question comes.
    w->wizard->printWaitMs = 1500;  // the clicks come well inside it
    ov::installStatus(2);
    bool clicked = false;
    QTimer::singleShot(20, w, [&] {
        apptest::press(w->MainTabs, QPoint(100, 20));  // Install
        apptest::press(w->MainTabs, QPoint(340, 20));  // Maintenance
        clicked = true;
    });
    ov::installStatus(0);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(w->MainTabs->selectedCell(), 0);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 0);
    EXPECT_EQ(w->PagePanel3->currentIndex(), 15);
    EXPECT_FALSE(w->wizard->didPrintBtn->isHidden());
    EXPECT_EQ(w->wizard->checkingInstallLbl1->text(), "Did the test label print?");

    // Answered, the tabs work again.
    w->wizard->didPrintBtn->click();
    EXPECT_EQ(w->PagePanel3->currentIndex(), 16);
    apptest::press(w->MainTabs, QPoint(340, 20));
    EXPECT_EQ(w->MainTabs->selectedCell(), 1);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 2);
}
