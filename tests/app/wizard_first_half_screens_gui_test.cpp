// Pictures of the wizard's pages 0 to 8 in use, in the main window: the pages
// reached through their buttons, with a printer found, a network address
// checked on loopback, a model chosen, a name and a location typed. Written
// into the build tree's screenshots folder.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "controls/ButtonBox.h"
#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "dialogs/ReachabilityCheck.h"
#include "dialogs/ReachabilityMark.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PrinterVars.h"
#include "support/LoopbackPrinters.h"
#include "wizard/SetupWizard.h"

// Drives the setup wizard in the main window through pages 0 to 8 and saves a PNG grab of the
// window after each step. Along the way it checks page indexes, window heights and the values
// filled into fields. USB discovery is replaced by a function that registers two known printers,
// so the printer list, the queue name and the location have fixed values. A print port opened on a
// loopback address makes the network address check show a tick. Global state (App, installed
// printers, probe limits and the Window1 singleton) is reset first and torn down at the end, and
// no message may have been raised.
TEST(WizardScreens, PagesZeroToEightInUse) {
    ov::test::ScopedUi ui;
    App::resetForTests();
    App::driverType = "Zevoviv";
    auto root = std::make_unique<ov::test::TempRoot>();
    UtilityMod::InstalledPrinters.clear();
    UtilityMod::SetPrintSetDefaults();
    Window1* w = Window1::instance();
    SetupWizard* z = w->wizard;
    // USB discovery is replaced by a function that puts two printers into
    // UtilityMod::AvailablePrinters, keyed by name and both located in "Dispatch"; page 8 later
    // expects that location in its field.
    z->discovery.usb = [] {
        ov::startDiscovery(ov::DiscoveryKind::Usb);
        for (const char* name : {"Zevoviv ZX420", "Zevoviv ZX230"}) {
            auto p = ov::newAvailablePrinter();
            p->Name = name;
            p->OstrevaneBackend = QStringLiteral("vusb://Zevoviv/") + QString(name).remove(' ');
            p->Location = "Dispatch";
            UtilityMod::AvailablePrinters.setValue(name, p);
        }
        return true;
    };
    w->PagePanel3->setCurrentIndex(0);
    w->mainPanel->setCurrentIndex(1);
    w->setWindowHeight(454);
    w->show();
    const QString dir = apptest::screenshotDir();
    auto shot = [&](const QString& name) {
        // Pending events are run first so that the grab shows the page just switched to; the shot
        // name labels a failed save.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->grab().save(dir + "/wizard_in_use_" + name + ".png")) << name.toStdString();
    };

    shot("page_00_welcome");
    // With Meta held, pressing the start button is expected to skip page 1 and land on page 2; the
    // modifier is cleared straight after so that later presses are plain.
    ui.ui.held = Qt::MetaModifier;
    apptest::press(z->startNextBtn, QPoint(20, 20));
    ui.ui.held = Qt::NoModifier;
    ASSERT_EQ(w->PagePanel3->currentIndex(), 2);
    shot("page_02_web_shop");
    z->printFromSalesForceNoBtn->click();
    ASSERT_EQ(w->PagePanel3->currentIndex(), 3);
    EXPECT_EQ(w->windowHeight(), 320);
    shot("page_03_connection");

    z->nextBtn3->click();
    ASSERT_EQ(w->PagePanel3->currentIndex(), 4);
    // Both printers registered by the discovery function are listed.
    EXPECT_EQ(z->printerPop->count(), 2);
    shot("page_04_printer_list");

    // The network sub-page with an address that answered on loopback.
    const auto saved = ov::net::probeLimits();
    // A 300 ms connect limit keeps the address probe short; the saved limits are written back once
    // the network page is left.
    ov::net::probeLimits().connectMs = 300;
    const QString prefix = ovtest::loopbackPrefix(47);
    const quint16 port = ovtest::freePort(prefix);
    ovtest::PrintPort printer;
    // The port listens on the prefix plus "2" at a free port, and the same address and port are
    // typed into the address field below.
    ASSERT_TRUE(printer.open(prefix + "2", port));
    z->backBtn4->click();
    // Connection choice 1 makes page 3 lead to the network sub-page (index 1 of PagePanel4) rather
    // than the printer list.
    z->connectionPop->setCurrentIndex(1);
    z->nextBtn3->click();
    ASSERT_EQ(z->PagePanel4->currentIndex(), 1);
    EXPECT_EQ(w->windowHeight(), 350);
    z->PopupMenu5->setCurrentText("TCP-IP LPR/LPD");
    z->EditField5->setText(prefix + "2:" + QString::number(port));
    z->EditField6->setText("labels");
    z->EditField5->setFocus();
    // Return in the address field starts the reachability check, and its mark must show a tick
    // because the port is listening.
    QTest::keyClick(z->EditField5, Qt::Key_Return);
    EXPECT_EQ(z->valIPCanv->state(), ReachabilityMark::State::Tick);
    shot("page_04_network_address");
    z->nextBtn4->click();
    // The limits are restored before the next ASSERT, so a failure there still leaves them as they
    // were for later tests.
    ov::net::probeLimits() = saved;
    ASSERT_EQ(w->PagePanel3->currentIndex(), 5);
    EXPECT_GT(z->printerModelPop->count(), 0);
    shot("page_05_model");

    // Back to a USB printer, its model and the pages after it.
    z->backBtn5->click();
    // Choice 0 goes back to the USB path, and page 4 then passes on to the model page.
    z->connectionPop->setCurrentIndex(0);
    z->nextBtn3->click();
    z->nextBtn4->click();
    ASSERT_EQ(w->PagePanel3->currentIndex(), 5);
    z->printerModelPop->setCurrentIndex(0);
    UtilityMod::printerVars.setValue("Type", "TT");
    // Pages 6 and 7 are reached by setting the index directly, with the printer variable Type set
    // to "TT" beforehand.
    w->PagePanel3->setCurrentIndex(6);
    shot("page_06_ribbon");
    z->ribbonYesBtn->click();
    w->PagePanel3->setCurrentIndex(7);
    // The queue name field holds the first discovered printer's name.
    EXPECT_EQ(z->EditField3->text(), "Zevoviv ZX420");
    shot("page_07_queue_name");
    z->nextBtn7->click();
    ASSERT_EQ(w->PagePanel3->currentIndex(), 8);
    EXPECT_EQ(z->EditField4->text(), "Dispatch");
    shot("page_08_location");
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();

    w->hide();
    // The singleton, the temp root and the app state are torn down so that later tests start from
    // fresh globals.
    Window1::destroyInstance();
    root.reset();
    App::resetForTests();
}
