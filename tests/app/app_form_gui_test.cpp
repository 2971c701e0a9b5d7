// The whole form inside the main window: the wizard's and the maintenance
// page's controls in their places on the window, their Open events before the
// window's own, Return on the install page, and a picture of every page.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "controls/FormControls.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "discovery/InstalledPrinters.h"
#include "maintenance/MaintenancePage.h"
#include "ppd/PrinterVars.h"
#include "wizard/SetupWizard.h"

// Each test gets App state reset, a temporary root, an empty installed-printer list, the print
// defaults and the shared window from Window1::instance(); TearDown undoes these in reverse order,
// destroying the window before the root goes.
class WindowForm : public ::testing::Test {
protected:
    void SetUp() override {
        App::resetForTests();
        root = std::make_unique<ov::test::TempRoot>();
        UtilityMod::InstalledPrinters.clear();
        UtilityMod::SetPrintSetDefaults();
        w = Window1::instance();
    }
    void TearDown() override {
        Window1::destroyInstance();
        UtilityMod::InstalledPrinters.clear();
        root.reset();
        App::resetForTests();
    }
    // The common starting point for the key and picture tests: the wizard's first page, main panel
    // index 1, and a window 454 high.
    void toMainScreen() {
        w->PagePanel3->setCurrentIndex(0);
        w->mainPanel->setCurrentIndex(1);
        w->setWindowHeight(454);
    }
    // Clicks the middle of a 240-wide tab cell, so index 1 lands at (340, 20). The modifiers are
    // set on the fake UI only for this press and cleared afterwards, so later clicks carry no Alt.
    void clickTab(int index, Qt::KeyboardModifiers held = Qt::NoModifier) {
        ui.ui.held = held;
        apptest::press(w->MainTabs, QPoint(index * 240 + 100, 20));
        ui.ui.held = Qt::NoModifier;
    }
    // A control's rectangle in the form's coordinates, its origin mapped through every parent
    // panel, so the expectations below do not depend on how the pages are nested.
    QRect box(QWidget* c) const { return QRect(c->mapTo(w->form, QPoint(0, 0)), c->size()); }

    ov::test::ScopedUi ui;
    std::unique_ptr<ov::test::TempRoot> root;
    Window1* w = nullptr;
};

TEST_F(WindowForm, PagesSitInTheWindowAtTheirWindowCoordinates) {
    SetupWizard* z = w->wizard;
    MaintenancePage* m = w->maintenance;
    EXPECT_EQ(box(z->connectionPop), QRect(240, 165, 256, 20));
    EXPECT_EQ(box(z->Label13), QRect(699, 101, 9, 20));
    EXPECT_EQ(box(z->EditField5), QRect(319, 170, 256, 22));
    EXPECT_EQ(box(z->measPop), QRect(252, 159, 79, 20));
    EXPECT_EQ(box(z->printInstallSpin), QRect(350, 156, 35, 35));
    EXPECT_EQ(box(z->whatAppNextBtn), QRect(378, 268, 100, 20));
    EXPECT_EQ(box(m->uninstBtn), QRect(419, 531, 171, 28));
    EXPECT_EQ(box(m->maintImportBtn), QRect(510, 433, 80, 28));
    EXPECT_EQ(box(m->port), QRect(199, 94, 391, 20));
    // The frame's names for the moved controls are the same objects.
    EXPECT_EQ(w->PagePanel3, z->PagePanel3);
    EXPECT_EQ(w->startNextBtn, z->startNextBtn);
    EXPECT_EQ(w->port, m->port);
    EXPECT_EQ(w->sendFile, m->sendFile);
    // The wizard lives in the tab panel's page 0 and the maintenance controls in its page 2.
    EXPECT_EQ(z->PagePanel3->parentWidget(), w->TabPanel1->widget(0));
    EXPECT_EQ(m->maintTestBtn->parentWidget(), w->TabPanel1->widget(2));
}

TEST_F(WindowForm, MenusOpenBeforeTheWindowsOwnOpen) {
    // Made and opened with the window: the open handler has not run yet.
    EXPECT_FALSE(w->hasOpened());
    for (PopupMenu* menu :
         {w->wizard->connectionPop, w->wizard->PopupMenu5, w->wizard->printerModelPop,
          w->wizard->sizesPop, w->wizard->measPop, w->wizard->courierPop})
        EXPECT_TRUE(menu->isOpen()) << menu->objectName().toStdString();
    EXPECT_TRUE(w->MainTabs->isOpen());
    // Opening the popup menus must not count as a change on any of them, including ones not listed
    // above.
    for (PopupMenu* menu : w->form->findChildren<PopupMenu*>())
        EXPECT_EQ(menu->changes(), 0) << menu->objectName().toStdString();
    EXPECT_EQ(w->wizard->measPop->currentText(), "mm");
}

TEST_F(WindowForm, ReturnInstallsOnlyWhileTheInstallPageShows) {
    toMainScreen();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QSignalSpy install(w->wizard->addPrinterBtn, &QPushButton::clicked);
    w->PagePanel3->setCurrentIndex(14);
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(install.count(), 1);
    // On the Maintenance tab the wizard's page 14 is out of sight.
    clickTab(1);
    ASSERT_EQ(w->TabPanel1->currentIndex(), 2);
    w->PagePanel3->setCurrentIndex(14);
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(install.count(), 1);
    w->hide();
}

TEST_F(WindowForm, PicturesOfEveryPage) {
    toMainScreen();
    const QString dir = apptest::screenshotDir();
    for (int page : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 18, 19, 20}) {
        w->PagePanel3->setCurrentIndex(page);
        // Page 4 is shot once for each of its two sub-pages and every other page once, so page 7,
        // for example, is saved as wizard_page_07.png.
        for (int sub = 0; sub < (page == 4 ? 2 : 1); ++sub) {
            w->wizard->PagePanel4->setCurrentIndex(sub);
            const QString name = page == 4
                                     ? QString("/wizard_page_04_sub%1.png").arg(sub)
                                     : QString("/wizard_page_%1.png").arg(page, 2, 10, QChar('0'));
            EXPECT_TRUE(w->grab().save(dir + name)) << name.toStdString();
        }
    }
    // Sub-page 0 is restored so the maintenance pictures start from the wizard's usual state.
    w->wizard->PagePanel4->setCurrentIndex(0);
    // One installed printer, marked as using the program's driver, is listed on the maintenance
    // page before it is shot.
    UtilityMod::InstalledPrinter shop;
    shop.ExternalName = shop.InternalName = "Shop";
    shop.OstrevaneDriver = true;
    UtilityMod::InstalledPrinters.setValue("Shop", shop);
    clickTab(1);
    ASSERT_EQ(w->windowHeight(), 563);
    EXPECT_TRUE(w->grab().save(dir + "/maintenance_page.png"));
    // An Alt-click on the same tab grows the window to 715 and shows the strip that holds
    // pauseSaveBtn; a plain click keeps it at 563.
    clickTab(1, Qt::AltModifier);
    ASSERT_EQ(w->windowHeight(), 715);
    EXPECT_FALSE(w->maintenance->pauseSaveBtn->isHidden());
    EXPECT_TRUE(w->grab().save(dir + "/window_715_strip.png"));
}
