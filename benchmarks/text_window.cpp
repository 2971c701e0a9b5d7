// What any window showing text costs: a plain Qt main window of the program's
// size with a menu bar of three menus, a heading, a wrapped paragraph and a
// button, that says "painted" on standard output at its first paint and ends.
// Beside the bare window it shows how much of the program's start is Qt's
// font and menu set-up, which the bare window never does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include "FirstPaintQuits.h"

namespace {

QFont sized(QFont f, int px, bool bold) {
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    for (const char* menu : {"File", "Edit", "Help"})
        w.menuBar()->addMenu(QString::fromLatin1(menu));
    auto* page = new FirstPaintQuits;
    w.setCentralWidget(page);
    auto* heading = new QLabel(QStringLiteral("Thermal Printer Utility"), page);
    heading->setGeometry(20, 10, 400, 30);
    heading->setFont(sized(heading->font(), 20, false));
    auto* text = new QLabel(QStringLiteral("Please plug your printer in and attach the cable. Turn "
                                           "on your printer. Wait until the printer has "
                                           "initialised."),
                            page);
    text->setWordWrap(true);
    text->setGeometry(20, 100, 696, 110);
    text->setFont(sized(text->font(), 14, true));
    auto* button = new QPushButton(QStringLiteral("Click Here To Install Your Printer Now"), page);
    button->setGeometry(108, 360, 520, 51);
    w.resize(736, 454);
    w.show();
    return app.exec();
}
