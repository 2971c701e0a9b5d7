// The explanation box "More Information About Printers": one window, callers'
// texts and alignment, and a fresh window after each close.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "dialogs/MoreInfoWindow.h"

namespace {

// Lets a closed window go away.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST(MoreInfo, FormAndOwnText) {
    moreinfo* w = moreinfo::shared();
    EXPECT_EQ(moreinfo::shared(), w);
    EXPECT_EQ(w->windowTitle(), "Preview");
    EXPECT_EQ(w->size(), QSize(720, 500));
    EXPECT_EQ(w->titleTxt->text(), "More Information About Printers");
    EXPECT_EQ(w->cancelBtn->text(), "Close");
    EXPECT_EQ(w->TextArea1->geometry(), QRect(31, 77, 667, 352));
    EXPECT_TRUE(w->TextArea1->isReadOnly());
    EXPECT_EQ(w->TextArea1->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(w->TextArea1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QStringList parts = w->text().split("\n\n");
    ASSERT_EQ(parts.size(), 7);
    EXPECT_TRUE(parts[0].startsWith("The Ostrevane print system can print from any application"));
    EXPECT_EQ(parts[6],
              "This means you always have complete control over your printers using our print "
              "system.");
    for (const QString& p : parts) EXPECT_FALSE(p.contains('\n'));
    EXPECT_EQ(w->alignment(), Qt::AlignLeft);
    w->show();
    EXPECT_TRUE(w->grab().save(apptest::screenshotDir() + "/more_information.png"));

    // Typing changes nothing; a long text scrolls down, never sideways.
    QTest::keyClicks(w->TextArea1, "xyz");
    EXPECT_EQ(w->text(), moreinfo::ownText());
    w->setText(QString(40, 'w') + QString(" many words").repeated(400));
    QCoreApplication::processEvents();
    EXPECT_GT(w->TextArea1->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(w->TextArea1->horizontalScrollBar()->maximum(), 0);

    // Close keeps its distance to the bottom when the window grows.
    w->resize(800, 600);
    EXPECT_EQ(w->cancelBtn->geometry(), QRect(324, 555, 80, 20));
    EXPECT_EQ(w->TextArea1->geometry(), QRect(31, 77, 667, 352));
    QPointer<moreinfo> gone = w;
    QTest::mouseClick(w->cancelBtn, Qt::LeftButton);
    settle();
    EXPECT_TRUE(gone.isNull());
}

TEST(MoreInfo, EachCallerStartsFromTheFormAfterAClose) {
    // The Pages explanation, centred, shown modally and closed with Escape...
    QPointer<moreinfo> first = moreinfo::shared();
    first->setAlignment(Qt::AlignHCenter);
    first->setText("How to print from Pages.");
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<moreinfo*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->text(), "How to print from Pages.");
        EXPECT_EQ(w->TextArea1->document()->firstBlock().blockFormat().alignment(),
                  Qt::AlignHCenter);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    first->showModal();
    settle();
    EXPECT_TRUE(first.isNull());

    // ...then the welcome page's "?": the own text, left-aligned again.
    moreinfo* second = moreinfo::shared();
    EXPECT_EQ(second->text(), moreinfo::ownText());
    EXPECT_EQ(second->alignment(), Qt::AlignLeft);
    EXPECT_EQ(second->TextArea1->document()->firstBlock().blockFormat().alignment(), Qt::AlignLeft);

    // A window left open without waiting is the one every caller gets, text and all.
    second->setText("Labels moved up after the first page go into the box to the left.");
    second->showModeless();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(moreinfo::shared(), second);
    EXPECT_EQ(moreinfo::shared()->text(),
              "Labels moved up after the first page go into the box to the left.");
    QPointer<moreinfo> open = second;
    second->close();  // the close box
    settle();
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(moreinfo::shared()->text(), moreinfo::ownText());
    moreinfo::shared()->close();
    settle();
}

}  // namespace
