/*
 * Shows a small waiting window: a message label over an endless progress bar. The title bar has no
 * close button, and the window deletes itself when the caller closes it. paintEvent fills the
 * whole window blue, which shows only in the strip that the white ground leaves at the top.
 * showEvent centres the window over its parent's top-level window, or over the active window when
 * there is no parent.
 */
#include "dialogs/WaitingWindow.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include "controls/Painting.h"

namespace {
QFrame* filled(QWidget* parent, const QRect& r, const QColor& c) {
    auto* f = new QFrame(parent);
    f->setGeometry(r);
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, c);
    f->setPalette(p);
    return f;
}
}  // namespace

waitWin::waitWin(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("waitWin"));
    // CustomizeWindowHint with only TitleHint gives a title bar without close, minimise or
    // maximise buttons, so only the caller's close() ends the window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString());
    setFixedSize(454, 120);
    // close() deletes the window, so the caller must not use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose, true);

    // Starting at y 2 leaves a two-pixel strip. Rectangle3 covers row 0, and row 1 shows
    // paintEvent's blue.
    Rectangle1 = filled(this, QRect(0, 2, 454, 118), QColor(255, 254, 254));
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));

    ProgressBar1 = new QProgressBar(Rectangle1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The "- 2" turns the design's window coordinates into coordinates inside Rectangle1, which is
    // shifted down by 2.
    ProgressBar1->setGeometry(20, 86 - 2, 414, 20);
    // A range of 0 to 0 makes the bar an endless busy indicator.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    mainLbl = new QLabel(QStringLiteral("Untitled"), Rectangle1);
    mainLbl->setObjectName(QStringLiteral("mainLbl"));
    mainLbl->setGeometry(20, 22 - 2, 414, 54);
    mainLbl->setWordWrap(true);
    mainLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mainLbl->setFont(ov::controlFont(QStringLiteral("System"), 14));
    QPalette lp = mainLbl->palette();
    lp.setColor(QPalette::WindowText, QColor(26, 25, 24));
    mainLbl->setPalette(lp);

    Rectangle3 = filled(this, QRect(0, 0, 454, 1), QColor(39, 93, 144));
    Rectangle3->setObjectName(QStringLiteral("Rectangle3"));

    // No child takes keyboard focus.
    for (QWidget* w : findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
}

void waitWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(50, 123, 188));
}

void waitWin::showEvent(QShowEvent* e) {
    // The check over != this stops the window from centring on itself when it is the active
    // window.
    QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (over && over != this) {
        const QRect g = over->frameGeometry();
        // Example: a frame of 800 x 600 at (100, 100) has its centre at (500, 400), so the window
        // moves to (273, 340).
        move(g.center().x() - width() / 2, g.center().y() - height() / 2);
    }
    QWidget::showEvent(e);
}
