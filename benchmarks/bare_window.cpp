// The anchor of the program's start: a bare Qt Widgets window of the main
// window's size that says "painted" on standard output at its first paint, as
// the program does with OSTREVANE_QUIT_WHEN_READY, and ends.
#include <QApplication>

#include "FirstPaintQuits.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaintQuits w;
    w.resize(736, 454);
    w.show();
    return app.exec();
}
