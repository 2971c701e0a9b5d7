#pragma once
// The print-queue viewer: the jobs waiting in one CUPS queue and its state (a red
// or green strip with a status line), with deleting one job (the cross at a
// row's end) or all, and pausing or resuming the queue. One window at a time,
// not modal. Its commands run through the administrator runner; each counts
// only when it ended with exit status 0, after which rows and state are read
// again from CUPS.
#include <QDialog>
#include <QString>

#include "maintenance/QueueStatus.h"

class ProgressWheel;
class QLabel;
class QPushButton;
class QTableWidget;

class returneddata : public QDialog {
    Q_OBJECT
public:
    // The open viewer, or a new one, shown at once.
    static returneddata* instance();
    static bool exists();

    // Opens (or refills) the viewer for a queue whose status was read: cport,
    // the heading "Queue " + name, the status line, gpaused, headings and rows.
    static returneddata* showStatus(const QString& queue, const QString& name,
                                    const ov::QueueStatus& status);

    QString cport;    // the queue every command of the window acts on
    int gpaused = 0;  // 1 while the queue is paused or not connected

    QWidget* Rectangle2 = nullptr;
    QWidget* isOkCanv = nullptr;
    QWidget* checkCanv = nullptr;
    QLabel* queuestatus = nullptr;
    ProgressWheel* doingWheel = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Close"
    QTableWidget* queuelist = nullptr;
    QPushButton* PushButton2 = nullptr;  // "Delete All Jobs"
    QLabel* queuename = nullptr;
    QWidget* pauseCanv = nullptr;

    // Status line, gpaused, headings and rows of a status read (the queue stays).
    void applyStatus(const ov::QueueStatus& status);
    // Reads rows and state of cport again.
    void refresh();

    // Whether row shows the delete mark: a job row (not the last row of the
    // list) whose job cell is a job number.
    bool rowDeletable(int row) const;

    // Removes one job (lprm -P queue job); the job must be a job number.
    void deletejob(const QString& queue, const QString& job, int row);
    void queuelist_CellClick(int row, int column);
    void PushButton1_Action();
    void PushButton2_Action();
    void pauseCanv_MouseUp();

    // The painting of the strip, the status icon, the pause button and a cell.
    void isOkCanv_Paint(QPainter& g);
    void checkCanv_Paint(QPainter& g);
    void pauseCanv_Paint(QPainter& g);
    void drawcellline(QPainter& g, const QRect& cell, int row, bool selected) const;

private:
    explicit returneddata(QWidget* parent);
    void setRows(const ov::QueueListing& listing);
};
