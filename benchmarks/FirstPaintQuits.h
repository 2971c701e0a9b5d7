#pragma once
// The page of the start benchmark's anchor windows: at its first paint it says
// "painted" on standard output, as the program does with
// OSTREVANE_QUIT_WHEN_READY, and the program ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class FirstPaintQuits : public QWidget {
protected:
    void paintEvent(QPaintEvent* e) override {
        QWidget::paintEvent(e);
        if (mSeen) return;
        mSeen = true;
        QTimer::singleShot(0, qApp, [] {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            qApp->exit(0);
        });
    }

private:
    bool mSeen = false;
};
