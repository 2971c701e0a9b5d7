// While a command waits with the windows kept responsive, the windows paint and
// their timers run, but the person's clicks, keys and closes are dropped: not
// acted on during the command, nor handed over once it has ended. A window that
// opens modally during the command is the exception.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QThread>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <signal.h>

#include "core/CommandRunner.h"
#include "support/PostedInput.h"
#include "support/TestEnv.h"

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

void postKey(QWidget* w, Qt::Key key, const QString& text = {}) {
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(w, new QKeyEvent(t, key, Qt::NoModifier, text));
}

// One notch of the wheel, down, over the middle of w.
void postWheel(QWidget* w) {
    const QPointF at = QPointF(w->rect().center());
    QCoreApplication::postEvent(
        w, new QWheelEvent(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false));
}

// A command that runs until the test ends it, and says its process number.
class EndableCommand {
public:
    QStringList argv() const {
        return {"/bin/sh", "-c", "echo $$ >\"$1.new\"; mv \"$1.new\" \"$1\"; exec sleep 60", "sh",
                pidFile()};
    }
    // Ends it and waits until it is gone.
    void end() const {
        const qint64 pid = ov::test::readFile(pidFile()).trimmed().toLongLong();
        ASSERT_GT(pid, 0);
        ::kill(pid_t(pid), SIGKILL);
        QElapsedTimer t;
        t.start();
        for (;;) {
            const QByteArray stat = ov::test::readFile(QString("/proc/%1/stat").arg(pid));
            const int close = stat.lastIndexOf(')');
            if (stat.isEmpty() || (close > 0 && stat.mid(close + 2, 1) == "Z")) break;
            ASSERT_LT(t.elapsed(), 10000) << "the command did not end";
            QThread::msleep(1);
        }
    }
    bool started() const { return QFile::exists(pidFile()); }

private:
    QString pidFile() const { return m_dir.path() + "/pid"; }
    QTemporaryDir m_dir;
};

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

// Keys and the wheel are the person's input as much as clicks: typed text does not
// go into a field, Return does not press a window's default button, and the wheel
// does not change a pop-up's choice while a command runs, nor once it is over.
TEST(CommandWait, KeysAndTheWheelChangeNothingDuringACommand) {
    QDialog window;  // Return presses a dialog's default button
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* choice = new QComboBox(&window);
    choice->addItems({"203 dpi", "300 dpi", "600 dpi"});
    auto* install = new QPushButton("Install", &window);
    install->setDefault(true);
    layout->addWidget(field);
    layout->addWidget(choice);
    layout->addWidget(install);
    int clicks = 0;
    QObject::connect(install, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    field->setFocus();

    // The same input when no command runs: the controls take it.
    auto input = [&] {
        postKey(field, Qt::Key_A, "a");
        postKey(field, Qt::Key_Return);
        postWheel(choice);
    };
    input();
    QTest::qWait(20);
    ASSERT_EQ(field->text(), "a");
    ASSERT_EQ(clicks, 1);
    ASSERT_EQ(choice->currentIndex(), 1);

    HeldCommand command;
    struct During {
        QString text;
        int clicks = -1, choice = -1;
    } during;
    QTimer::singleShot(0, [&] {
        input();
        QTimer::singleShot(60, [&] {
            during = {field->text(), clicks, choice->currentIndex()};
            command.end();
        });
    });
    EXPECT_TRUE(ov::runCommand(command.argv()).ok());
    EXPECT_EQ(during.text, "a");
    EXPECT_EQ(during.clicks, 1);
    EXPECT_EQ(during.choice, 1);
    QTest::qWait(50);
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(choice->currentIndex(), 1);
}

// A click that comes in as the command ends, after the wait's last look at the
// input, is dropped all the same: it is not acted on once the command is over.
TEST(CommandWait, AClickAsTheCommandEndsIsDropped) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton("Install", &window);
    layout->addWidget(button);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    EndableCommand command;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!command.started()) return;
        poll.stop();
        // The click arrives, the command ends, and this pass of the events is
        // over before the click's turn: the runner sees the end next.
        postClick(button, button->rect().center());
        command.end();
        QElapsedTimer spent;
        spent.start();
        while (spent.elapsed() < 20) QThread::msleep(1);
    });
    poll.start(1);
    ov::RunOptions o;
    o.timeoutMs = 30000;
    ov::runCommand(command.argv(), o);
    QTest::qWait(50);
    EXPECT_EQ(clicks, 0);
}
