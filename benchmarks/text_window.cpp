// What any window showing text costs: a plain Qt main window of the program's
// size with a menu bar of three menus, a heading, a wrapped paragraph and a
// button, that says "painted" on standard output at its first paint and ends.
// Beside the bare window it shows how much of the program's start is Qt's
// font and menu set-up, which the bare window never does.
// Built a second time with OV_WELCOME_FONTS (ov-fonts-window), it also shows a
// line in each font the program's welcome page shows that this window does not
// (family, pixel size and weight as the page asks for them): what the page's
// look costs in fonts alone, before any of the program's own work.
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

#ifdef OV_WELCOME_FONTS
void addWelcomeFonts(QWidget* page) {
    struct Line {
        const char* family;  // empty: the desktop's font
        int px;
        bool bold;
        const char* text;
    };
    static const Line lines[] = {
        {"Helvetica Neue", 13, true, "Please plug your printer in and attach the cable."},
        {"Helvetica", 12, true, "?"},
        {"", 36, false, "Click Here To Install Your Printer Now"},  // drawn at twice its size
        {"", 15, false, "Ostrevane Thermal Printer Utility"},
        {"", 13, false, "For Zevoviv"},
        {"Helvetica Neue", 9, false, "v 4.0.5"},
    };
    int top = 212;
    for (const Line& l : lines) {
        auto* label = new QLabel(QString::fromLatin1(l.text), page);
        QFont f = *l.family ? QFont(QString::fromLatin1(l.family)) : label->font();
        label->setFont(sized(f, l.px, l.bold));
        label->setGeometry(20, top, 696, l.px + 8);
        top += l.px + 8;
    }
}
#endif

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
#ifdef OV_WELCOME_FONTS
    addWelcomeFonts(page);
#endif
    w.resize(736, 454);
    w.show();
    return app.exec();
}
