/*
 * Builds the frameless busy sheet, a white label above a progress wheel, and shows it over the
 * main window. showBusy() and hideBusy() reach it through win().loader and do nothing while that
 * is null.
 */
#include "dialogs/BusyWindow.h"

#include <QLabel>
#include <QPainter>

#include "controls/Painting.h"
#include "controls/ProgressWheel.h"
#include "core/Frame.h"
#include "core/WindowState.h"

loadingWin::loadingWin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("loadingWin"));
    setWindowTitle(QStringLiteral("Please Wait"));
    setFixedSize(348, 110);
    setWindowFlags(Qt::Sheet | Qt::FramelessWindowHint);

    loader = new ProgressWheel(this);
    loader->setObjectName(QStringLiteral("loader"));
    loader->setGeometry(156, 60, 36, 34);

    Label1 = new QLabel(QStringLiteral("Updating Printer Settings\nPlease Wait"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 9, 308, 47);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(ov::controlFont(QStringLiteral("System"), 16));
    Label1->setAutoFillBackground(true);
    QPalette p = Label1->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 255));
    p.setColor(QPalette::WindowText, QColor(0, 0, 0));
    Label1->setPalette(p);
}

void loadingWin::showWithin(QWidget* window) {
    if (window) {
        // Passing windowFlags() carries the Sheet and frameless flags through the reparent.
        setParent(window, windowFlags());
        setWindowModality(Qt::WindowModal);
        // Centres the sheet on the window's top edge. For a window 800 wide at global x 100, the
        // centre is 500, so the 348-wide sheet goes to x 326.
        const QPoint c = window->mapToGlobal(QPoint(window->width() / 2, 0));
        move(c.x() - width() / 2, c.y());
    } else {
        setWindowModality(Qt::NonModal);
    }
    show();
}

void loadingWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 255));
}

namespace ov {

// The window is shown before its wheel starts; hideBusy() stops the wheel before hiding it.
void showBusy() {
    loadingWin* w = win().loader;
    if (!w) return;
    w->showWithin(frame().mainWindow());
    ProgressWheelExtension::StartAnimation(w->loader);
}

void hideBusy() {
    loadingWin* w = win().loader;
    if (!w) return;
    ProgressWheelExtension::StopAnimation(w->loader);
    w->hide();
}

}  // namespace ov
