// The anchor of the program's start: a bare Qt Widgets window of the main
// window's size that says "painted" on standard output at its first paint, as
// the program does with OSTREVANE_QUIT_WHEN_READY, and ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaintQuits w;
    w.resize(736, 454);
    w.show();
    return app.exec();
}
