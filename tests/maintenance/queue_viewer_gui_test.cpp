// The print-queue viewer as a window: its rows and headings, the delete column
// (a mark on every job row but the last, a click there removes the job), pause
// and resume judged by the commands' exit status, and closing.
#include <gtest/gtest.h>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include "controls/ProgressWheel.h"
#include "maintenance/QueueViewer.h"
#include "support/TestEnv.h"

namespace {

const char* kLpq =
    "ovq is not ready\n"
    "Rank    Owner   Job     File(s)                         Total Size\n"
    "1st     root    12      Shipping Label for Order 4471   1024 bytes\n"
    "2nd     root    13      second                          2048 bytes\n";

ov::CommandResult exitWith(int code, const QByteArray& err = {}) {
    ov::CommandResult r;
    r.started = true;
    r.exitCode = code;
    r.err = err;
    return r;
}

QString screenshot(const QString& name) {
    const QString d = ov::test::buildDir() + "/screenshots";
    QDir().mkpath(d);
    return d + "/" + name + ".png";
}

}  // namespace

class QueueViewer : public ::testing::Test {
protected:
    void SetUp() override {
        // No CUPS answers here: a port nothing listens on.
        qputenv("CUPS_SERVER", "127.0.0.1:1");
        status = ov::queueStatusFrom("ovq", kLpq, "printer ovq disabled since x -\n");
    }
    void TearDown() override {
        if (returneddata::exists()) delete returneddata::instance();
        qunsetenv("CUPS_SERVER");
    }
    // Clicks the middle of a cell.
    void clickCell(returneddata* w, int row, int column) {
        QTableWidget* list = w->queuelist;
        const QRect r = list->visualRect(list->model()->index(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    ov::test::ScopedUi ui;
    ov::test::ScopedFakeRunner fake;
    ov::QueueStatus status;
};

TEST_F(QueueViewer, ShowsTheQueueAndMarksJobRows) {
    returneddata* w = returneddata::showStatus("ovq", "Shop Label", status);
    ASSERT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->size(), QSize(600, 400));
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(w->cport, "ovq");
    EXPECT_EQ(w->gpaused, 1);
    EXPECT_EQ(w->queuename->text(), "Queue Shop Label");
    EXPECT_EQ(w->queuestatus->text(), "The printer is paused");
    QTableWidget* list = w->queuelist;
    ASSERT_EQ(list->rowCount(), 3);
    QStringList headings;
    for (int c = 0; c < 5; ++c) headings << list->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, QStringList({"Rank", "Owner", "Job", "File(s)", "Total Size"}));
    EXPECT_EQ(list->item(0, 3)->text(), "Shipping Label for Order 4471");
    EXPECT_TRUE(w->rowDeletable(0));
    EXPECT_TRUE(w->rowDeletable(1));
    EXPECT_FALSE(w->rowDeletable(2));  // the last row never
    EXPECT_EQ(list->columnWidth(0), 60);
    EXPECT_EQ(list->columnWidth(4), 150);
    EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), 28);

    // The same window takes a second queue's status.
    EXPECT_EQ(returneddata::instance(), w);
    ov::QueueStatus other = ov::queueStatusFrom("q2", "q2 is ready\nno entries\n",
                                                "printer q2 is idle.  enabled since x\n");
    returneddata::showStatus("q2", "Other", other);
    EXPECT_EQ(w->cport, "q2");
    EXPECT_EQ(w->gpaused, 0);
    EXPECT_EQ(w->queuename->text(), "Queue Other");
    EXPECT_EQ(w->queuestatus->text(), "The printer is ready to print");
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(list->horizontalHeaderItem(3)->text(), "File");
}

TEST_F(QueueViewer, DeleteColumnRemovesOneJob) {
    returneddata* w = returneddata::showStatus("ovq", "Shop Label", status);
    w->grab().save(screenshot("queue_viewer_paused"));
    // The cross marks the delete column of job rows only (rows 0 and 2 share
    // the grey ground of even rows).
    {
        QTableWidget* l = w->queuelist;
        const QImage img = l->viewport()->grab().toImage();
        auto centre = [&](int row) {
            return img.pixelColor(l->visualRect(l->model()->index(row, 5)).center());
        };
        EXPECT_EQ(l->visualRect(l->model()->index(0, 5)).right(), l->viewport()->width() - 1);
        EXPECT_NE(centre(0), QColor(240, 240, 240));
        EXPECT_EQ(centre(2), QColor(240, 240, 240));
    }
    // A red strip while paused, the warning icon and the cross on job rows.
    const QImage strip = w->isOkCanv->grab().toImage();
    EXPECT_EQ(strip.pixelColor(300, 20), QColor(0xC1, 0x49, 0x4B));

    clickCell(w, 0, 3);  // not the delete column: only selects
    clickCell(w, 2, 5);  // the last row: nothing
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_EQ(w->queuelist->currentRow(), 2);

    clickCell(w, 0, 5);
    ASSERT_EQ(fake.runner.calls.size(), 1);
    EXPECT_EQ(fake.runner.calls[0], QStringList({"/usr/bin/lprm", "-P", "ovq", "12"}));
    // CUPS could not be read again here: the row goes, the next one moves up.
    ASSERT_EQ(w->queuelist->rowCount(), 2);
    EXPECT_EQ(w->queuelist->item(0, 2)->text(), "13");

    // lprm refused: the row stays and the person learns why.
    fake.runner.handler = [](const QStringList&) {
        return exitWith(1, "lprm: Job #13 is already completed - can't cancel.\n");
    };
    clickCell(w, 0, 5);
    EXPECT_EQ(w->queuelist->rowCount(), 2);
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_EQ(ui.ui.messages[0],
              "Unable to delete job 13: lprm: Job #13 is already completed - can't cancel.");
}

TEST_F(QueueViewer, JobCellsThatAreNoNumbersAreNeverSent) {
    ov::QueueStatus odd = status;
    odd.listing.rows[0][2] = "12;reboot";
    returneddata* w = returneddata::showStatus("ovq", "Shop Label", odd);
    EXPECT_FALSE(w->rowDeletable(0));
    clickCell(w, 0, 5);
    w->deletejob("ovq", "12;reboot", 0);
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_EQ(w->queuelist->rowCount(), 3);
}

TEST_F(QueueViewer, PauseAndResumeFollowTheExitStatus) {
    ov::QueueStatus ready = ov::queueStatusFrom("ovq", "ovq is ready\nno entries\n",
                                                "printer ovq is idle.  enabled since x\n");
    returneddata* w = returneddata::showStatus("ovq", "Shop Label", ready);
    EXPECT_EQ(w->isOkCanv->grab().toImage().pixelColor(300, 20), QColor(0x94, 0xBE, 0x5E));
    w->grab().save(screenshot("queue_viewer_ready"));

    QTest::mouseClick(w->pauseCanv, Qt::LeftButton);
    ASSERT_EQ(fake.runner.calls.size(), 1);
    EXPECT_EQ(fake.runner.calls[0], QStringList({"/usr/sbin/cupsdisable", "ovq"}));
    EXPECT_EQ(w->gpaused, 1);
    EXPECT_FALSE(w->doingWheel->isVisible());

    fake.runner.handler = [](const QStringList&) { return exitWith(1); };
    QTest::mouseClick(w->pauseCanv, Qt::LeftButton);
    EXPECT_EQ(fake.runner.calls.last(), QStringList({"/usr/sbin/cupsenable", "ovq"}));
    EXPECT_EQ(w->gpaused, 1);
    EXPECT_EQ(ui.ui.messages, QStringList({"Unable to resume printer"}));

    fake.runner.handler = {};
    QTest::mouseClick(w->pauseCanv, Qt::LeftButton);
    EXPECT_EQ(w->gpaused, 0);
}

TEST_F(QueueViewer, DeleteAllClosesAndEscapeDeletesNothing) {
    QPointer<returneddata> w = returneddata::showStatus("ovq", "Shop Label", status);
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(returneddata::exists());
    EXPECT_TRUE(fake.runner.calls.isEmpty());

    w = returneddata::showStatus("ovq", "Shop Label", status);
    fake.runner.handler = [](const QStringList&) { return exitWith(1); };
    w->PushButton2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fake.runner.calls.last(), QStringList({"/usr/bin/lprm", "-P", "ovq", "-"}));
    EXPECT_TRUE(w.isNull());  // closed whatever lprm said
}
