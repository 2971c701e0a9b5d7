// The command console: its form, typed and added characters held exactly, the
// line ends it sends, the busy sheet while sending, and its modal life. The
// character prompt and the sender are scripted.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <deque>

#include "app/AppTestSupport.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/WindowState.h"
#include "dialogs/BusyWindow.h"
#include "dialogs/CharacterValuePrompt.h"
#include "settings/CommandWin.h"
#include "settings/CommandWinPrompt.h"
#include "settings/CommandWinText.h"
#include "settings/PrinterRawSend.h"
#include "support/TestEnv.h"

namespace {

// Returns the first busy sheet under the widget, or null when there is none, which is how the
// tests see that the sheet has been removed.
loadingWin* busyOf(QWidget* w) {
    const auto all = w->findChildren<loadingWin*>();
    return all.isEmpty() ? nullptr : all.first();
}

}  // namespace

// Replaces the character prompt with one that pops queued answers (an empty queue acts as closing
// without Ok) and replaces the raw sender with one that records each queue and byte string, runs
// onSend while the send is in progress, and returns reply. An empty reply is treated as success,
// and any other reply is reported as a failure.
class Console : public ::testing::Test {
protected:
    void SetUp() override {
        ov::resetWindowState();
        ov::win().gport = "Desk";
        // The real prompt is saved here and put back in TearDown, so later tests get the real
        // prompt back.
        saved = charValuePrompt();
        charValuePrompt() = [this](QWidget*) -> std::optional<QString> {
            if (values.empty()) return std::nullopt;
            std::optional<QString> v = values.front();
            values.pop_front();
            return v;
        };
        ov::setRawSender([this](const QString& queue, const QByteArray& bytes) {
            queues << queue;
            sent << bytes;
            if (onSend) onSend();
            return reply;
        });
        w = CommandWin::instance();
        w->show();
    }
    void TearDown() override {
        // Deleting through data() is harmless when the console has already closed, because the
        // QPointer is then null.
        delete w.data();
        charValuePrompt() = saved;
        ov::setRawSender({});
        ov::resetWindowState();
    }
    void type(const QString& text) { QTest::keyClicks(w->commandTxt, text); }
    void enter() { QTest::keyClick(w->commandTxt, Qt::Key_Return); }
    // The answer is queued before the click, because the click asks the prompt, which takes the
    // front of the queue.
    void hex(const QString& v) {
        values.push_back(v);
        w->hexBtn->click();
    }
    void dec(const QString& v) {
        values.push_back(v);
        w->decBtn->click();
    }

    ov::test::ScopedUi ui;
    QPointer<CommandWin> w;
    CharValuePrompt saved;
    std::deque<std::optional<QString>> values;
    QStringList queues;
    QList<QByteArray> sent;
    QString reply;
    std::function<void()> onSend;
};

TEST_F(Console, Form) {
    EXPECT_EQ(w->windowTitle(), "Commander");
    EXPECT_EQ(w->size(), QSize(600, 400));
    // Equal minimum and maximum sizes make the window fixed-size.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xF7, 0xF7, 0xF7));
    QStringList rows;
    for (int i = 0; i < w->lineEndPop->count(); ++i) rows << w->lineEndPop->itemText(i);
    EXPECT_EQ(rows, QStringList({"LF", "CR", "CR LF", "LF NULL", "CR NULL", "CR LF NULL"}));
    EXPECT_EQ(w->lineEndPop->currentText(), "LF");
    EXPECT_EQ(w->endLbl->text(), "Line End:");
    EXPECT_EQ(w->insertLbl->text(), "Insert Character:");
    EXPECT_EQ(w->hexBtn->text(), "Hex");
    EXPECT_EQ(w->decBtn->text(), "Decimal");
    EXPECT_EQ(w->sendBtn->text(), "Send Command");
    EXPECT_EQ(w->commandTxt->size(), QSize(577, 315));
    EXPECT_TRUE(w->commandTxt->tabChangesFocus());
    // None of the buttons is a default, so Return in the text box adds a line instead of pressing
    // a button.
    for (QPushButton* b :
         {static_cast<QPushButton*>(w->hexBtn), static_cast<QPushButton*>(w->decBtn),
          static_cast<QPushButton*>(w->sendBtn)})
        EXPECT_FALSE(b->isDefault() || b->autoDefault());
    EXPECT_TRUE(w->commandTxt->toPlainText().isEmpty());
    // Even an empty text sends one line end.
    EXPECT_EQ(w->sentBytes(), "\n");
    EXPECT_EQ(CommandWin::instance(), w.data());  // one console at a time
}

TEST_F(Console, TypedLinesGetTheChosenLineEnd) {
    type("A");
    enter();
    type("B");
    // The line end is applied when the bytes are built, so changing it afterwards converts both
    // the typed break and the closing end: A CR LF B CR LF.
    w->lineEndPop->setCurrentText("CR LF");
    EXPECT_EQ(w->sentBytes().toHex(' '), "41 0d 0a 42 0d 0a");
    w->lineEndPop->setCurrentText("CR");
    EXPECT_EQ(w->sentBytes(), "A\rB\r");
    // A break at the end adds its own line end in addition to the closing one: "A\n\0B\n\0\n\0" is
    // 8 bytes.
    enter();  // a closing break: two ends
    w->lineEndPop->setCurrentText("LF NULL");
    EXPECT_EQ(w->sentBytes(), QByteArray("A\n\0B\n\0\n\0", 8));
    w->commandTxt->clear();
    w->commandTxt->insertPlainText(QString::fromUtf8("é~"));
    w->lineEndPop->setCurrentText("LF");
    // é is encoded as the two UTF-8 bytes c3 a9.
    EXPECT_EQ(w->sentBytes(), "\xc3\xa9~\n");  // typed text in UTF-8
}

TEST_F(Console, AddedCharactersAreKeptExactly) {
    w->lineEndPop->setCurrentText("CR LF");
    type("^XA");
    hex("1B");
    // The added CR counts as a line break, so in the sent bytes it becomes the chosen CR LF, and
    // the added LF follows it as a plain byte.
    hex("0D0A");  // the CR is a line break, the LF an added byte
    // 65.7 gives byte 65, "A", since the fraction is dropped.
    dec("65.7");
    hex("");      // nothing
    dec("");      // NUL
    hex("FF80");  // bytes above 0x7F stay single bytes
    type("z");    // typing goes on in plain text after an added byte
    EXPECT_EQ(w->commandBytes(), QByteArray("^XA\x1b\r\nA\0\xff\x80z", 11));
    // The 11 command bytes become 14 when sent: the break grows by one byte, and a closing CR LF
    // is added at the end.
    EXPECT_EQ(w->sentBytes(), QByteArray("^XA\x1b\r\n\nA\0\xff\x80z\r\n", 14));
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    // The marked bytes are single characters of the text: one Backspace removes one.
    QTest::keyClick(w->commandTxt, Qt::Key_End, Qt::ControlModifier);
    // The two Backspaces remove "z" and then the single byte 0x80, leaving 9 bytes.
    QTest::keyClick(w->commandTxt, Qt::Key_Backspace);
    QTest::keyClick(w->commandTxt, Qt::Key_Backspace);
    EXPECT_EQ(w->commandBytes(), QByteArray("^XA\x1b\r\nA\0\xff", 9));
    EXPECT_TRUE(w->grab().save(apptest::screenshotDir() + "/command_console.png"));
}

TEST_F(Console, UnreadableValuesAddNothingAndSaySo) {
    type("X");
    // An odd number of digits, a non-hex digit, a decimal above 255 and a negative decimal each
    // add nothing and show the matching message. Closing the prompt without Ok shows no message.
    hex("0D0");
    hex("0G");
    dec("300");
    dec("-1");
    values.push_back(std::nullopt);  // the prompt closed without Ok
    w->hexBtn->click();
    values.push_back(std::nullopt);
    w->decBtn->click();
    EXPECT_EQ(w->commandBytes(), "X");
    EXPECT_EQ(ui.ui.messages,
              QStringList({ov::console::badHexMessage(), ov::console::badHexMessage(),
                           ov::console::badDecimalMessage(), ov::console::badDecimalMessage()}));
    hex("0d");
    dec("13");
    // Both the hex 0d and the decimal 13 are CR bytes, and both are stored as line breaks.
    EXPECT_EQ(w->commandBytes(), "X\r\r");  // both count as line breaks
}

TEST_F(Console, SendShowsTheBusySheetAndKeepsTheText) {
    type("~JC");
    w->lineEndPop->setCurrentText("CR LF NULL");
    bool turning = false;
    // Runs inside the sender while the send is in progress, which is the only time the busy sheet
    // exists.
    onSend = [&] {
        loadingWin* busy = busyOf(w);
        ASSERT_NE(busy, nullptr);
        turning = busy->isVisible() && busy->loader->isAnimating();
        // The console with its sheet, as the person sees it while sending.
        QImage shot(w->size(), QImage::Format_ARGB32);
        shot.fill(Qt::white);
        QPainter g(&shot);
        g.drawImage(0, 0, w->grab().toImage());
        // The sheet's origin is mapped through global coordinates so it is painted at its
        // on-screen place over the console.
        g.drawImage(w->mapFromGlobal(busy->mapToGlobal(QPoint(0, 0))), busy->grab().toImage());
        g.end();
        EXPECT_TRUE(shot.save(apptest::screenshotDir() + "/command_console_sending.png"));
    };
    w->sendBtn->click();
    EXPECT_TRUE(turning);
    EXPECT_EQ(busyOf(w), nullptr);  // gone after the send
    ASSERT_EQ(sent.size(), 1);
    // "~JC" plus the CR LF NULL end makes 6 bytes, and the NUL is kept.
    EXPECT_EQ(sent[0], QByteArray("~JC\r\n\0", 6));
    EXPECT_EQ(queues, QStringList({"Desk"}));

    // The text stays; the queue is read at each send.
    onSend = nullptr;
    // The queue name is read again at each send, so changing it between sends redirects the next
    // one.
    ov::win().gport = "Back_Office";
    w->sendBtn->click();
    EXPECT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1], sent[0]);
    EXPECT_EQ(queues.last(), "Back_Office");
    EXPECT_TRUE(ui.ui.messages.isEmpty());

    // An empty text still sends its line end.
    w->commandTxt->clear();
    w->sendBtn->click();
    EXPECT_EQ(sent.last().toHex(' '), "0d 0a 00");
}

TEST_F(Console, FailedSendIsTold) {
    // A non-empty reply makes the send a failure. The message quotes the reply, and the text and
    // the sheet are handled the same as after a success.
    reply = "lpr: Destination \"Desk\" is not accepting jobs.";
    type("X");
    w->sendBtn->click();
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].startsWith("The command could not be sent to the printer."));
    EXPECT_TRUE(ui.ui.messages[0].contains(reply));
    EXPECT_EQ(w->commandBytes(), "X");
    EXPECT_EQ(busyOf(w), nullptr);
}

TEST_F(Console, EscapeKeepsTheConsoleOpen) {
    type("X");
    // Escape must not close the console or clear its text.
    QTest::keyClick(w.data(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->commandBytes(), "X");
}

TEST_F(Console, ModalShowEndsTheConsole) {
    // The fixture's console is removed so that ShowModal creates its own console as a child of
    // main.
    delete w.data();
    QWidget main;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(CommandWin::exists());
        CommandWin* c = CommandWin::instance();
        seen = c->isModal() && c->isVisible() && c->parentWidget() == &main;
        QTest::keyClicks(c->commandTxt, "old text");
        c->lineEndPop->setCurrentIndex(4);
        // Closing ends the modal console and destroys it, so the text and line end chosen here are
        // gone when it is next shown.
        c->close();
    });
    CommandWin::ShowModal(&main);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(CommandWin::exists());

    QString text = "unset";
    QString row;
    QTimer::singleShot(0, [&] {
        CommandWin* c = CommandWin::instance();
        text = c->commandTxt->toPlainText();
        row = c->lineEndPop->currentText();
        c->close();
    });
    CommandWin::ShowModal(&main);
    EXPECT_EQ(text, "");
    // A fresh console starts empty with the LF row selected.
    EXPECT_EQ(row, "LF");
    EXPECT_FALSE(CommandWin::exists());
}

// A plain test without the fixture, so charValuePrompt is still the real "Ascii Value" window.
TEST(AsciiValue, PromptGivesWhatWasTyped) {
    // The console's own prompt is the "Ascii Value" window.
    QWidget owner;
    owner.show();
    QTimer::singleShot(0, [&] {
        auto* open = qobject_cast<AddCharWin*>(QApplication::activeModalWidget());
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->windowTitle(), "Ascii Value");
        EXPECT_EQ(open->Label1->text(), "ASCII Value:");
        EXPECT_EQ(open->doneBtn->text(), "Ok");
        EXPECT_EQ(open->Value, "");
        QTest::keyClicks(open->valueTxt, " 0D0A ");
        open->doneBtn->click();
    });
    // The value is returned exactly as typed, spaces included. Checking it is left to the console.
    EXPECT_EQ(charValuePrompt()(&owner), std::optional<QString>(" 0D0A "));

    // Closing the prompt without pressing Ok makes it return no value.
    QTimer::singleShot(0, [&] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(charValuePrompt()(&owner), std::nullopt);
}
