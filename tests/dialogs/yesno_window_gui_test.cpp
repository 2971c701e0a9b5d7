// The yes/no question window and its answer channel.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include "core/AppState.h"
#include "dialogs/YesNoWindow.h"

namespace {

// The constructor takes its question from App::retstr and clears it. When retstr is empty, the
// window shows the delete-printer question.
TEST(YesNoWindow, QuestionTakenAtCreation) {
    App::retstr.clear();
    answerwin standard;
    EXPECT_EQ(standard.StaticText1->text(), "Are you sure you want to delete this printer?");
    EXPECT_TRUE(App::retstr.isEmpty());
    EXPECT_EQ(standard.size(), QSize(402, 118));

    App::retstr = "Do your labels have gaps between them?";
    answerwin asked;
    EXPECT_EQ(asked.StaticText1->text(), "Do your labels have gaps between them?");
    EXPECT_TRUE(App::retstr.isEmpty());
    EXPECT_EQ(asked.PushButton1->text(), "Yes");
    EXPECT_EQ(asked.PushButton2->text(), "No");
    // Yes is the default button, which is why Return below answers "yes".
    EXPECT_TRUE(asked.PushButton1->isDefault());

    // Wider window: the question widens and keeps its height; the buttons follow the corner.
    asked.show();
    asked.resize(502, 218);
    // The window grew by 100 each way from 402 x 118. The label is 462 wide, which is 502 less 40,
    // and keeps its 36 height. The button sits 10 from the right edge (502 - 423 - 69) and 8 from
    // the foot (218 - 190 - 20), so at the first size it was at 323, 90.
    EXPECT_EQ(asked.StaticText1->geometry(), QRect(20, 50, 462, 36));
    EXPECT_EQ(asked.PushButton1->geometry(), QRect(423, 190, 69, 20));
    asked.close();
}

TEST(YesNoWindow, AnswersAndKeys) {
    App::retstr = "Q1";
    answerwin w;
    w.show();
    // Escape neither closes the window nor writes an answer. retstr is already empty because the
    // constructor consumed "Q1".
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(App::retstr.isEmpty());
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(App::retstr, "yes");

    answerwin n;
    n.show();
    QTest::mouseClick(n.PushButton2, Qt::LeftButton);
    // The No button writes "no" in lower case, just as Yes wrote "yes".
    EXPECT_EQ(App::retstr, "no");

    // Closed without a button (the window manager's close, as the box's own
    // close): no answer is written, which is not a "no".
    for (bool fromOutside : {true, false}) {
        SCOPED_TRACE(fromOutside);
        App::retstr = "Did the label printed have text on it?";
        answerwin c;
        c.show();
        if (fromOutside) {
            QCloseEvent e;
            // The spontaneous flag makes this close event arrive like one the window manager
            // sends. The else branch covers a programmatic close().
            QSpontaneKeyEvent::setSpontaneous(&e);
            qApp->notify(&c, &e);  // as the platform hands it over
        } else {
            c.close();
        }
        EXPECT_FALSE(c.isVisible());
        EXPECT_TRUE(App::retstr.isEmpty());
        // This check proves the empty string never compares equal to "no" in any case. A caller
        // testing for "no" therefore does not take a plain close as a refusal.
        EXPECT_NE(App::retstr.compare("no", Qt::CaseInsensitive), 0);
    }
}

// askYesNo runs the window modally. Each zero-delay timer fires inside that modal loop, finds the
// window through activeModalWidget, records its question and clicks a button.
TEST(YesNoWindow, AskYesNoIsModalAndFresh) {
    QStringList shown;
    auto answer = [&](bool yes) {
        // yes is captured by value because the timer runs after answer() has returned. shown is
        // captured by reference and outlives the modal call.
        QTimer::singleShot(0, [&, yes] {
            auto* w = qobject_cast<answerwin*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            shown << w->StaticText1->text();
            QTest::mouseClick(yes ? w->PushButton1 : w->PushButton2, Qt::LeftButton);
        });
    };
    // A stale retstr is cleared rather than shown. The empty question brings up the default
    // delete-printer text, as the first entry of shown proves.
    App::retstr = "stale answer";
    answer(true);
    EXPECT_EQ(askYesNo(nullptr, QString()), ov::Answer::Yes);
    EXPECT_EQ(App::retstr, "yes");
    answer(false);
    EXPECT_EQ(askYesNo(nullptr, "Did the label printed have text on it?"), ov::Answer::No);
    EXPECT_EQ(App::retstr, "no");
    EXPECT_EQ(shown, QStringList({"Are you sure you want to delete this printer?",
                                  "Did the label printed have text on it?"}));
    // Closed without a button: the empty text the window leaves, neither answer.
    for (const QString& question : {QString(), QString("Q")}) {
        QTimer::singleShot(0, [] {
            // Closing from inside the modal loop returns Closed and leaves retstr empty, whether
            // or not a question was given.
            if (auto* w = QApplication::activeModalWidget()) w->close();
        });
        EXPECT_EQ(askYesNo(nullptr, question), ov::Answer::Closed);
        EXPECT_TRUE(App::retstr.isEmpty());
    }
    EXPECT_EQ(ov::answerText(ov::Answer::Yes), "yes");
    EXPECT_EQ(ov::answerText(ov::Answer::No), "no");
    // Closed maps to the same empty text the window leaves in retstr.
    EXPECT_EQ(ov::answerText(ov::Answer::Closed), "");
}

}  // namespace
