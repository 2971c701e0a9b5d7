// The network settings overlay on the real main window: shown centred over the
// dimmed maintenance page, a picture of each of its pages, and closed again by
// its own Cancel.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PrinterVars.h"
#include "settings/IPFld.h"
#include "settings/NetSettings.h"

// Fixture: each test starts from reset app state in a temporary root, with one installed printer,
// "Shipping", on the Ostrevane driver, and the main window on the Maintenance tab.
class OverlayOnWindow : public ::testing::Test {
protected:
    void SetUp() override {
        App::resetForTests();
        root = std::make_unique<ov::test::TempRoot>();
        UtilityMod::InstalledPrinters.clear();
        UtilityMod::SetPrintSetDefaults();
        w = Window1::instance();
        w->mainPanel->setCurrentIndex(1);
        UtilityMod::InstalledPrinter q;
        q.ExternalName = q.InternalName = "Shipping";
        q.OstrevaneDriver = true;
        UtilityMod::InstalledPrinters.setValue("Shipping", q);
        apptest::press(w->MainTabs, QPoint(340, 20));  // the Maintenance tab
        // The assert stops the test at once if the tab press left the window at another height.
        ASSERT_EQ(w->windowHeight(), 563);
    }
    // Undoes SetUp in reverse order: the window singleton first, then the printer list, the
    // temporary root and the app state.
    void TearDown() override {
        Window1::destroyInstance();
        UtilityMod::InstalledPrinters.clear();
        root.reset();
        App::resetForTests();
    }
    // A failed save of the window grab fails the test, reported with the picture's name.
    void shot(const char* name) {
        EXPECT_TRUE(w->grab().save(apptest::screenshotDir() + "/" + name + ".png")) << name;
    }

    // Declared first, so it is destroyed after root and w.
    ov::test::ScopedUi ui;
    std::unique_ptr<ov::test::TempRoot> root;
    Window1* w = nullptr;
};

TEST_F(OverlayOnWindow, PagesOverTheDimmedWindow) {
    // Sampled before the overlay shows, this pixel is the reference both for the dimming and for
    // the restored window at the end.
    const QColor undimmed = w->grab().toImage().pixelColor(5, 300);
    QPointer<NetSettings> p = NetSettings::showOverlay();
    EXPECT_EQ(w->OverlayedControl.data(), p.data());
    EXPECT_FALSE(w->OverlayCanvas->isHidden());
    EXPECT_EQ(w->OverlayCanvas->geometry(), QRect(QPoint(0, 0), w->form->size()));
    EXPECT_EQ(p->parentWidget(), w->OverlayCanvas);
    // The 548 by 506 card is centred on the form: on an 800 by 563 form its corner lands at (126,
    // 28), the odd pixel dropped by integer division.
    EXPECT_EQ(p->pos(), QPoint((w->form->width() - 548) / 2, (w->form->height() - 506) / 2));
    EXPECT_FALSE(p->isHidden());
    const QImage dimmed = w->grab().toImage();
    EXPECT_LT(dimmed.pixelColor(5, 300).lightness(), undimmed.lightness());
    // The white card under the buttons.
    EXPECT_EQ(dimmed.pixelColor(p->mapTo(w, QPoint(274, 470))), QColor(255, 255, 255));
    shot("netsettings_0_connection");

    // Save steps forward a page and Cancel steps back one.
    p->SaveBtn->click();
    shot("netsettings_1_print_server");
    p->SaveBtn->click();
    p->IPTypeRad[1]->click();
    QTest::keyClicks(p->IPAddFld->OneFld, "192");
    QTest::keyClicks(p->IPAddFld->TwoFld, "168");
    shot("netsettings_2_static_address");
    // Two Cancels return to the connection page; the second network type then leads through Save
    // and the dynamic address choice to the client-id page.
    p->CancelBtn->click();
    p->CancelBtn->click();
    p->NetType[1]->click();
    p->SaveBtn->click();
    p->IPTypeRad[0]->click();
    shot("netsettings_2_client_id");
    p->SaveBtn->click();
    p->WIFISecModePop->setCurrentIndex(1);
    QTest::keyClicks(p->WIFIKeyFld, "0123456789");
    shot("netsettings_3_wireless_wep");
    p->WIFISecModePop->setCurrentIndex(3);
    shot("netsettings_3_wireless_wpa");
    EXPECT_EQ(p->mainPanelPnl->currentIndex(), 3);

    // Back to the first page and Cancel: the overlay goes, the window is bright again.
    p->CancelBtn->click();
    p->CancelBtn->click();
    p->CancelBtn->click();
    EXPECT_TRUE(w->OverlayCanvas->isHidden());
    // The overlay is removed by a posted deferred delete, so those events must be delivered before
    // the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(w->grab().toImage().pixelColor(5, 300), undimmed);
}
