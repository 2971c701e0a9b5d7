/*
 * Builds and drives the queue viewer dialog returneddata. One window is kept in a function-local
 * QPointer, which turns null when the window is deleted on close, so instance() makes a fresh one
 * next time. Status read by ov::readQueueStatus goes into applyStatus, which fills the label,
 * gpaused and the table, then repaints the strip, icon and pause canvases; each of these picks its
 * colour or picture from gpaused. Deleting one job, deleting all jobs, and pausing or resuming run
 * through the privileged runner, pump the UI once, then re-read or reset the window. CellPainter
 * draws every cell through the window's drawcellline and rowDeletable.
 */
#include "maintenance/QueueViewer.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "controls/FormControls.h"
#include "controls/Painting.h"
#include "controls/Pictures.h"
#include "controls/ProgressWheel.h"
#include "core/CupsTools.h"
#include "core/Frame.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"

namespace {

QPointer<returneddata>& shared() {
    // A guarded pointer, so after the window deletes itself on close the stored value reads as
    // null.
    static QPointer<returneddata> w;
    return w;
}

// The cells of the job list: the window's ground and edge lines, the delete mark
// in the sixth column, then the text (white on a selected row).
class CellPainter : public QStyledItemDelegate {
public:
    // The delegate is parented to the window and is deleted with it.
    CellPainter(returneddata* window) : QStyledItemDelegate(window), m_window(window) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // An empty table gets no custom ground, only the style's default painting.
        if (m_window->queuelist->rowCount() > 0) {
            // drawcellline and the cross change pen and opacity; save and restore keep them from
            // leaking into the text painting below.
            p->save();
            m_window->drawcellline(*p, option.rect, index.row(), selected);
            if (index.column() == 5 && m_window->rowDeletable(index.row())) {
                if (const QPixmap* cross = Pictures::cross()) {
                    const QRect r = option.rect;
                    p->setOpacity(1.0);
                    // The 26 by 26 cross is centred: a 40 by 28 cell at x 560 puts it at x 567 and
                    // y + 1.
                    p->drawPixmap(
                        QRect(r.x() + (r.width() - 26) / 2, r.y() + (r.height() - 26) / 2, 26, 26),
                        *cross);
                }
            }
            p->restore();
        }
        QStyleOptionViewItem o(option);
        // Selection and focus flags are cleared so the style draws no highlight over
        // drawcellline's blue; selected text is made white instead.
        o.state &= ~QStyle::State_Selected;
        o.state &= ~QStyle::State_HasFocus;
        if (selected) o.palette.setColor(QPalette::Text, QColor(255, 255, 255));
        QStyledItemDelegate::paint(p, o, index);
    }

private:
    returneddata* m_window;
};

ov::RunOptions toolOptions() {
    ov::RunOptions opt;
    // Every privileged command gets LC_ALL=C in its environment and a fixed 30-second limit,
    // independent of queueToolTimeoutMs.
    opt.extraEnv << QStringLiteral("LC_ALL=C");
    opt.timeoutMs = 30000;
    return opt;
}

}  // namespace

returneddata* returneddata::instance() {
    // Made only when no window exists, parented to the main window and shown at once.
    if (!shared()) {
        shared() = new returneddata(ov::frame().mainWindow());
        shared()->show();
    }
    return shared();
}

bool returneddata::exists() {
    return !shared().isNull();
}

returneddata* returneddata::showStatus(const QString& queue, const QString& name,
                                       const ov::QueueStatus& status) {
    returneddata* w = instance();
    // cport is set before applyStatus, so an open window is retargeted and its later commands act
    // on the new queue.
    w->cport = queue;
    w->queuename->setText(QStringLiteral("Queue ") + name);
    w->applyStatus(status);
    // raise brings an already open window to the front.
    w->raise();
    return w;
}

returneddata::returneddata(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("returneddata"));
    // Deletion on close is what clears shared(), so the next instance() builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setWindowTitle(QString());
    // Every child below is placed at fixed coordinates inside this 600 by 400 area.
    setFixedSize(600, 400);
    setModal(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ov::rgb(0x327BBC));
    setPalette(pal);

    Rectangle2 = ov::filledRect(this, QRect(0, 69, 600, 331), ov::rgb(0xFFFEFE));
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));

    auto* strip = new ov::form::FormCanvas(this);
    strip->setObjectName(QStringLiteral("isOkCanv"));
    // The strip lies between the heading (y 0 to 36) and the job list, which starts at y 69.
    strip->setGeometry(0, 36, 600, 33);
    connect(strip, &ov::form::FormCanvas::Paint, this, [this](QPainter& g) { isOkCanv_Paint(g); });
    isOkCanv = strip;

    auto* icon = new ov::form::FormCanvas(strip);
    icon->setObjectName(QStringLiteral("checkCanv"));
    icon->setGeometry(10, 5, 25, 25);
    connect(icon, &ov::form::FormCanvas::Paint, this, [this](QPainter& g) { checkCanv_Paint(g); });
    checkCanv = icon;

    queuestatus = new QLabel(QStringLiteral("Untitled"), strip);
    queuestatus->setObjectName(QStringLiteral("queuestatus"));
    queuestatus->setGeometry(47, 7, 517, 22);
    queuestatus->setTextFormat(Qt::PlainText);
    queuestatus->setFont(ov::controlFont(QStringLiteral("Helvetica"), 14));
    queuestatus->setStyleSheet(QStringLiteral("color: #FFFEFE; background: transparent;"));

    // Hidden and disabled until a pause or resume runs.
    doingWheel = new ProgressWheel(strip);
    doingWheel->setObjectName(QStringLiteral("doingWheel"));
    doingWheel->setGeometry(573, 9, 16, 16);
    doingWheel->setVisible(false);
    doingWheel->setEnabled(false);

    PushButton1 = new QPushButton(QStringLiteral("Close"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(500, 364, 80, 20);
    PushButton1->setAutoDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    // Six columns: the five lpq columns and a textless delete column.
    queuelist = new QTableWidget(0, 6, this);
    queuelist->setObjectName(QStringLiteral("queuelist"));
    queuelist->setGeometry(0, 69, 600, 280);
    queuelist->setShowGrid(false);
    queuelist->verticalHeader()->setVisible(false);
    queuelist->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    queuelist->verticalHeader()->setDefaultSectionSize(28);
    queuelist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    queuelist->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    queuelist->setSelectionBehavior(QAbstractItemView::SelectRows);
    queuelist->setSelectionMode(QAbstractItemView::SingleSelection);
    queuelist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    queuelist->setFocusPolicy(Qt::NoFocus);
    queuelist->setDragEnabled(false);
    queuelist->setWordWrap(false);
    QHeaderView* header = queuelist->horizontalHeader();
    // The five widths add up to 560, so the stretched sixth column gets the remaining 40 pixels,
    // less any vertical scroll bar.
    const int widths[5] = {60, 100, 100, 150, 150};
    for (int c = 0; c < 5; ++c) {
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        queuelist->setColumnWidth(c, widths[c]);
    }
    // The delete column takes the rest of the row's width.
    header->setSectionResizeMode(5, QHeaderView::Stretch);
    header->setSectionsMovable(false);
    // Headings stay empty until setRows fills them from a listing.
    queuelist->setHorizontalHeaderLabels(
        {QString(), QString(), QString(), QString(), QString(), QString()});
    queuelist->setItemDelegate(new CellPainter(this));
    connect(queuelist, &QTableWidget::cellClicked, this,
            [this](int row, int column) { queuelist_CellClick(row, column); });

    PushButton2 = new QPushButton(QStringLiteral("Delete All Jobs"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(20, 364, 206, 20);
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    queuename = new QLabel(QStringLiteral("Untitled"), this);
    queuename->setObjectName(QStringLiteral("queuename"));
    queuename->setGeometry(20, 6, 559, 23);
    queuename->setTextFormat(Qt::PlainText);
    queuename->setWordWrap(true);
    queuename->setFont(ov::controlFont(QStringLiteral("Helvetica"), 18));
    queuename->setStyleSheet(QStringLiteral("color: #FFFEFE; background: transparent;"));

    auto* pause = new ov::form::FormCanvas(this);
    pause->setObjectName(QStringLiteral("pauseCanv"));
    pause->setGeometry(566, 0, 30, 30);
    connect(pause, &ov::form::FormCanvas::Paint, this, [this](QPainter& g) { pauseCanv_Paint(g); });
    // The press is always taken, so its release acts wherever it happens.
    ov::form::bindMouse(
        pause, this, [] { return true; }, [this] { pauseCanv_MouseUp(); });
    pauseCanv = pause;

    // Centred on the main screen.
    if (QWidget* main = ov::frame().mainWindow()) {
        // The centre is the main window's: a window at (100,100) sized 1000 by 800 has centre
        // (599,499), so the dialog moves to (299,299).
        const QRect r = main->geometry();
        move(r.center() - QPoint(300, 200));
    }
}

// ---------------------------------------------------------------- painting

void returneddata::isOkCanv_Paint(QPainter& g) {
    const int w = isOkCanv->width(), h = isOkCanv->height();
    // Red while gpaused is 1, green otherwise. Rows 0 and 1 are then overdrawn by the two lines
    // below.
    g.fillRect(QRect(0, 1, w, h), gpaused == 1 ? ov::rgb(0xC1494B) : ov::rgb(0x94BE5E));
    g.setOpacity(ov::opacityOf(70));
    g.setPen(ov::rgb(0xFFFFFF));
    g.drawLine(0, 0, w, 0);
    g.setPen(ov::rgb(0x000000));
    g.drawLine(0, 1, w, 1);
}

void returneddata::checkCanv_Paint(QPainter& g) {
    // A missing picture draws nothing, and the canvas stays blank.
    const QPixmap* p = gpaused == 1 ? Pictures::exclaim() : Pictures::tick();
    if (p) g.drawPixmap(QRect(0, 0, 25, 25), *p);
}

void returneddata::pauseCanv_Paint(QPainter& g) {
    // A paused queue shows the resume picture, a running one the pause picture, so the button
    // shows what a click will do.
    const QPixmap* p = gpaused == 1 ? Pictures::resume() : Pictures::paused();
    const int w = pauseCanv->width(), h = pauseCanv->height();
    if (p) g.drawPixmap(QRect((w - 30) / 2, (h - 30) / 2, 30, 30), *p);
}

void returneddata::drawcellline(QPainter& g, const QRect& cell, int row, bool selected) const {
    const int x = cell.x(), y = cell.y(), w = cell.width(), h = cell.height();
    // Even rows get a light grey; a selected row is then covered in blue.
    if (row % 2 == 0) g.fillRect(cell, QColor(240, 240, 240));
    if (selected) g.fillRect(cell, QColor(66, 82, 255));
    g.setOpacity(ov::opacityOf(90));
    g.setPen(QColor(0, 0, 0));
    // A dark line on the right edge and a light one at x + 1 give each cell its separators.
    g.drawLine(x + w - 1, y, x + w - 1, y + h);
    g.setOpacity(ov::opacityOf(70));
    g.setPen(QColor(255, 255, 255));
    g.drawLine(x + 1, y, x + 1, y + h);
    g.setOpacity(1.0);
}

// ---------------------------------------------------------------- contents

void returneddata::setRows(const ov::QueueListing& listing) {
    for (int c = 0; c < 5; ++c)
        queuelist->setHorizontalHeaderItem(c, new QTableWidgetItem(listing.headings.value(c)));
    // clearContents deletes the old items but keeps the header items just set.
    queuelist->clearContents();
    queuelist->setRowCount(int(listing.rows.size()));
    for (int r = 0; r < int(listing.rows.size()); ++r)
        for (int c = 0; c < 5; ++c)
            queuelist->setItem(r, c, new QTableWidgetItem(listing.rows.at(r).value(c)));
    // The widths now, not at the next layout pass: a paint may come first.
    queuelist->horizontalHeader()->doItemsLayout();
}

void returneddata::applyStatus(const ov::QueueStatus& status) {
    queuestatus->setText(status.statusText);
    // gpaused is set before the canvases are asked to repaint, because each one draws from it.
    gpaused = status.gpaused;
    setRows(status.listing);
    update();
    isOkCanv->update();
    checkCanv->update();
    pauseCanv->update();
}

void returneddata::refresh() {
    const ov::QueueStatus st = ov::readQueueStatus(cport);
    if (st.read) {
        applyStatus(st);
        return;
    }
    // The error replaces the status line, while rows and gpaused stay as they were.
    if (st.noAnswer) {  // lpstat would wait as long again
        queuestatus->setText(st.error);
        update();
        return;
    }
    // No listing (the queue has gone, say): the state alone, when lpstat has one.
    const ov::PrinterState s = ov::readPrinterState(cport);
    if (!s.text.isEmpty()) {
        queuestatus->setText(s.text);
        if (s.offline || s.disabled) gpaused = 1;
    }
    update();
}

bool returneddata::rowDeletable(int row) const {
    // The last row never qualifies; with output ending in a line end it is the empty row
    // parseLpqListing leaves. With three rows, only rows 0 and 1 can be deleted.
    if (row < 0 || row >= queuelist->rowCount() - 1) return false;
    const QTableWidgetItem* job = queuelist->item(row, 2);
    // The item can be null for a row that has no job cell.
    return job && ov::isJobNumber(job->text());
}

// ---------------------------------------------------------------- actions

void returneddata::queuelist_CellClick(int row, int column) {
    if (column != 5 || !rowDeletable(row)) return;
    // The job number comes from the third column.
    deletejob(cport, queuelist->item(row, 2)->text(), row);
}

void returneddata::deletejob(const QString& queue, const QString& job, int row) {
    // Checked again here so only a digit string ever reaches lprm, whoever calls.
    if (!ov::isJobNumber(job)) return;
    const ov::CommandResult r = ov::privilegedRunner().run(
        {ov::cupstool::lprm, QStringLiteral("-P"), queue, job}, toolOptions());
    ov::ui().pump(1);
    // On failure the table is left untouched and the message carries lprm's error text when there
    // is any.
    if (!r.ok()) {
        const QString why = r.errText().trimmed();
        ov::ui().message(QStringLiteral("Unable to delete job ") + job +
                         (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return;
    }
    const ov::QueueStatus st = ov::readQueueStatus(queue);
    // When re-reading fails after a successful delete, only that row is taken out locally, and
    // only if its index is still in range.
    if (st.read)
        applyStatus(st);
    else if (row >= 0 && row < queuelist->rowCount())
        queuelist->removeRow(row);
}

void returneddata::PushButton1_Action() {
    close();
}

void returneddata::PushButton2_Action() {
    // The "-" argument asks lprm to remove every job of the queue.
    const ov::CommandResult r = ov::privilegedRunner().run(
        {ov::cupstool::lprm, QStringLiteral("-P"), cport, QStringLiteral("-")}, toolOptions());
    ov::ui().pump(1);
    if (r.ok()) {
        // On success the table is emptied without reading CUPS again.
        queuelist->setRowCount(0);
    } else {
        const QString why = r.errText().trimmed();
        ov::ui().message(QStringLiteral("Unable to delete the jobs") +
                         (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    // The driver's jobs folder goes when it is empty; never anything in it.
    const QString jobs = ov::paths().supportDir() + QStringLiteral("/jobs");
    // rmdir removes the folder only when it is empty, and its result is ignored.
    QDir().rmdir(jobs);
    // The window closes whether or not the delete worked.
    close();
}

void returneddata::pauseCanv_MouseUp() {
    // The wheel is shown before the blocking command, so it turns while that command runs.
    doingWheel->setVisible(true);
    doingWheel->setEnabled(true);
    ProgressWheelExtension::StartAnimation(doingWheel);
    // gpaused 1 covers both paused and offline, so clicking on an offline queue also runs
    // cupsenable.
    const bool resume = gpaused == 1;
    const ov::CommandResult r = ov::privilegedRunner().run(
        {resume ? ov::cupstool::cupsenable : ov::cupstool::cupsdisable, cport}, toolOptions());
    ov::ui().pump(1);
    if (r.ok())
        gpaused = resume ? 0 : 1;
    else
        ov::ui().message(resume ? QStringLiteral("Unable to resume printer")
                                : QStringLiteral("Unable to pause printer"));
    refresh();
    // repaint draws at once, before the wheel is hidden.
    repaint();
    ProgressWheelExtension::StopAnimation(doingWheel);
    doingWheel->setVisible(false);
    doingWheel->setEnabled(false);
}
