/*
 * Checks the two busy windows by size, child geometry, text and colours read from a grab. The
 * printer-settings window with its progress wheel is built once and then shown, turned, stopped
 * and hidden twice, and must look the same each time. The waiting window has a progress bar and a
 * text set after construction, and is checked to delete itself when closed.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "controls/ProgressWheel.h"
#include "dialogs/BusyWindow.h"
#include "dialogs/WaitingWindow.h"

TEST(BusyWindow, FormAndReuse) {
    QWidget main;
    main.resize(736, 454);
    loadingWin w(&main);
    EXPECT_EQ(w.size(), QSize(348, 110));
    EXPECT_EQ(w.Label1->text(), "Updating Printer Settings\nPlease Wait");
    EXPECT_EQ(w.Label1->geometry(), QRect(20, 9, 308, 47));
    EXPECT_EQ(w.loader->geometry(), QRect(156, 60, 36, 34));
    EXPECT_FALSE(w.loader->isAnimating());
    // Shown, turned, stopped and hidden twice: the same window each time.
    for (int i = 0; i < 2; ++i) {
        w.showWithin(&main);
        EXPECT_FALSE(w.loader->isAnimating());  // showing does not start the wheel
        ProgressWheelExtension::StartAnimation(w.loader);
        EXPECT_TRUE(w.isVisible());
        ProgressWheelExtension::StopAnimation(w.loader);
        w.hide();
        EXPECT_EQ(w.Label1->text(), "Updating Printer Settings\nPlease Wait");
    }
    // Stopping and hiding a window that was never shown changes nothing.
    loadingWin idle;
    ProgressWheelExtension::StopAnimation(idle.loader);
    idle.hide();
    EXPECT_FALSE(idle.isVisible());
}

TEST(WaitingWindow, FormTextAndClose) {
    QPointer<waitWin> w = new waitWin();
    EXPECT_EQ(w->size(), QSize(454, 120));
    EXPECT_EQ(w->mainLbl->text(), "Untitled");
    EXPECT_EQ(w->ProgressBar1->minimum(), 0);
    // A minimum and maximum of 0 put a QProgressBar into its busy, indeterminate mode.
    EXPECT_EQ(w->ProgressBar1->maximum(), 0);
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    EXPECT_EQ(w->mainLbl->mapTo(w.data(), QPoint(0, 0)), QPoint(20, 22));
    EXPECT_EQ(w->ProgressBar1->mapTo(w.data(), QPoint(0, 0)), QPoint(20, 86));
    w->mainLbl->setText("Checking connection to printer\n\nPlease Wait");
    w->show();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    w->close();
    // The window is only deleted once deferred deletes are flushed, after which the QPointer is
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(WaitingWindow, Colours) {
    waitWin w;
    const QImage img = w.grab().toImage();
    EXPECT_EQ(img.pixelColor(200, 0), QColor(39, 93, 144));   // dark line along the top
    EXPECT_EQ(img.pixelColor(200, 1), QColor(50, 123, 188));  // window blue, second row
    EXPECT_EQ(img.pixelColor(5, 60), QColor(255, 254, 254));  // the body
    EXPECT_EQ(w.mainLbl->palette().color(QPalette::WindowText), QColor(26, 25, 24));
    loadingWin busy;
    EXPECT_EQ(busy.grab().toImage().pixelColor(5, 100), QColor(255, 255, 255));
}
