#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "core/AppState.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ostrevane-utility"));
    QApplication::setApplicationVersion(QString::fromLatin1(App::shortVersion));
    App::initSystemFacts();
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Ostrevane Thermal Printer Utility"));
    w.setCentralWidget(new QLabel(QStringLiteral("Ostrevane Thermal Printer Utility"), &w));
    w.resize(640, 480);
    w.show();
    return app.exec();
}
