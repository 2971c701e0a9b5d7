// The yes/no question window and its answer channel.
#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/AppState.h"
#include "dialogs/YesNoWindow.h"

namespace {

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
    EXPECT_TRUE(asked.PushButton1->isDefault());

    // Wider window: the question widens and keeps its height; the buttons follow the corner.
    asked.show();
    asked.resize(502, 218);
    EXPECT_EQ(asked.StaticText1->geometry(), QRect(20, 50, 462, 36));
    EXPECT_EQ(asked.PushButton1->geometry(), QRect(423, 190, 69, 20));
    asked.close();
}

TEST(YesNoWindow, AnswersAndKeys) {
    App::retstr = "Q1";
    answerwin w;
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(App::retstr.isEmpty());
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(App::retstr, "yes");

    answerwin n;
    n.show();
    QTest::mouseClick(n.PushButton2, Qt::LeftButton);
    EXPECT_EQ(App::retstr, "no");

    answerwin c;
    c.show();
    c.close();  // closed without an answer
    EXPECT_EQ(App::retstr, "no");
}

TEST(YesNoWindow, AskYesNoIsModalAndFresh) {
    QStringList shown;
    auto answer = [&](bool yes) {
        QTimer::singleShot(0, [&, yes] {
            auto* w = qobject_cast<answerwin*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            shown << w->StaticText1->text();
            QTest::mouseClick(yes ? w->PushButton1 : w->PushButton2, Qt::LeftButton);
        });
    };
    App::retstr = "stale answer";
    answer(true);
    EXPECT_TRUE(askYesNo(nullptr, QString()));
    answer(false);
    EXPECT_FALSE(askYesNo(nullptr, "Did the label printed have text on it?"));
    EXPECT_EQ(shown, QStringList({"Are you sure you want to delete this printer?",
                                  "Did the label printed have text on it?"}));
    QTimer::singleShot(0, [] {
        if (auto* w = QApplication::activeModalWidget()) w->close();
    });
    EXPECT_FALSE(askYesNo(nullptr, "Q"));
}

}  // namespace
