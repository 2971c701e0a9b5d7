// The least text a window can show: the bare window of the start benchmark with
// one label of one word. Beside the bare window it shows what Qt's font set-up
// alone costs before anything of a program's own is made.
#include <QApplication>
#include <QLabel>

#include "FirstPaintQuits.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaintQuits w;
    auto* label = new QLabel(QStringLiteral("Install"), &w);
    label->move(20, 20);
    w.resize(736, 454);
    w.show();
    return app.exec();
}
