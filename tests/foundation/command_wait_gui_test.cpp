// While a command waits with the windows kept responsive, the windows paint and
// their timers run, but the person's clicks, keys and closes are dropped: not
// acted on during the command, nor handed over once it has ended. A window that
// opens modally during the command is the exception.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "core/CommandRunner.h"
#include "support/PostedInput.h"

namespace {

// A command that runs until the test lets it end (by creating a file).
class HeldCommand {
public:
    QStringList argv() const {
        return {"/bin/sh", "-c", "while [ ! -e \"$1\" ]; do sleep 0.01; done", "sh", flag()};
    }
    void end() const {
        QFile f(flag());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

private:
    QString flag() const { return m_dir.path() + "/end"; }
    QTemporaryDir m_dir;
};

using ov::test::postClick;

// A close as the window manager asks for it.
bool closeFromOutside(QWidget* w) {
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(w, &e);  // as the platform hands it over (sendEvent makes it the program's own)
    return e.isAccepted();
}

class Painted : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

TEST(CommandWait, InputDuringACommandIsDroppedNotDeferred) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton("Install", &window);
    auto* tabs = new QTabBar(&window);
    tabs->addTab("Install");
    tabs->addTab("Maintenance");
    auto* canvas = new Painted;
    canvas->setMinimumSize(40, 40);
    layout->addWidget(button);
    layout->addWidget(tabs);
    layout->addWidget(canvas);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    button->setFocus();

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);

    HeldCommand command;
    struct During {
        int clicks = -1, tab = -1, ticks = 0, paints = 0;
        bool closeAccepted = true, visible = false, busyCursor = false;
    } during;
    int paintsBefore = 0;
    QTimer::singleShot(0, [&] {
        paintsBefore = canvas->paints;
        postClick(button, button->rect().center());
        postClick(tabs, tabs->tabRect(1).center());
        QCoreApplication::postEvent(
            button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(
            button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
        during.closeAccepted = closeFromOutside(&window);
        canvas->update();
        const int ticksThen = ticks;
        QTimer::singleShot(60, [&, ticksThen] {
            during.clicks = clicks;
            during.tab = tabs->currentIndex();
            during.ticks = ticks - ticksThen;
            during.paints = canvas->paints - paintsBefore;
            during.visible = window.isVisible();
            during.busyCursor = QGuiApplication::overrideCursor() != nullptr;
            command.end();
        });
    });
    const ov::CommandResult r = ov::runCommand(command.argv());
    EXPECT_TRUE(r.ok());

    EXPECT_EQ(during.clicks, 0);
    EXPECT_EQ(during.tab, 0);
    EXPECT_FALSE(during.closeAccepted);
    EXPECT_TRUE(during.visible);
    EXPECT_TRUE(during.busyCursor);  // the refused press shows the busy cursor
    EXPECT_GT(during.ticks, 0);      // timers keep running
    EXPECT_GT(during.paints, 0);     // and the window keeps painting

    // Nothing was kept back to be acted on now that the command is over.
    QTest::qWait(50);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The same input after the command is taken as usual.
    postClick(button, button->rect().center());
    postClick(tabs, tabs->tabRect(1).center());
    QTest::qWait(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(closeFromOutside(&window));
}

TEST(CommandWait, AWindowOpenedModallyDuringTheCommandTakesInput) {
    HeldCommand command;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        QDialog box;
        auto* ok = new QPushButton("OK", &box);
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        QTimer::singleShot(20, ok, [ok] { postClick(ok, ok->rect().center()); });
        // Were the click dropped, the box would wait for ever: it gives up.
        QTimer::singleShot(5000, &box, &QDialog::reject);
        answered = box.exec() == QDialog::Accepted;
        command.end();
    });
    EXPECT_TRUE(ov::runCommand(command.argv()).ok());
    EXPECT_TRUE(answered);
}
