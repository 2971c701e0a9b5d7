/*
 * Checks GridDisplayListbox with 240 x 40 cells on a dark background: how many rows and columns
 * fit, which items reach CellPaint, and the order of selection, click and scroll-bar events on
 * presses, moves, leave and wheel. The Grid helper connects every signal to an ordered log before
 * calling openControl() and setItemCount(). As a result, Open and any scroll-bar change are logged
 * from the start.
 */
#include <gtest/gtest.h>
#include <QPainter>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest/QTest>

#include "controls/GridDisplayListbox.h"
#include "controls/Painting.h"

namespace {

// A grid with its events recorded in order.
struct Grid {
    GridDisplayListbox g;
    QStringList events;
    QList<int> painted;
    // A zero item count skips setItemCount and leaves the grid with no items.
    Grid(int w, int h, int items, bool requiresSelection = true) {
        g.resize(w, h);
        g.CellWidth = 240;
        g.CellHeight = 40;
        g.BackgroundColour = ov::rgb(0x2D3136);
        g.RequiresSelection = requiresSelection;
        QObject::connect(&g, &GridDisplayListbox::SelectionChanged,
                         [this](int i) { events << QString("sel %1").arg(i); });
        QObject::connect(&g, &GridDisplayListbox::CellClick, [this](int i, int x, int y) {
            events << QString("click %1 %2 %3").arg(i).arg(x).arg(y);
        });
        QObject::connect(&g, &GridDisplayListbox::ScrollbarVisibilityChanged,
                         [this](bool v) { events << QString("scroll %1").arg(v); });
        // The owner paints a 10 x 10 red square at the painter's origin; where it appears in the
        // grab shows that the painter is placed at each cell's top-left.
        QObject::connect(&g, &GridDisplayListbox::CellPaint, [this](QPainter* p, int i) {
            painted << i;
            p->fillRect(QRect(0, 0, 10, 10), Qt::red);
        });
        QObject::connect(&g, &GridDisplayListbox::Open, [this] { events << "open"; });
        g.openControl();
        if (items) g.setItemCount(items);
    }
    void press(int x, int y) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), g.mapToGlobal(QPointF(x, y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&g, &e);
    }
    void move(int x, int y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), g.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&g, &e);
    }
};

}  // namespace

TEST(GridDisplayListbox, TabBarGeometry) {
    Grid t(736, 40, 2);
    EXPECT_EQ(t.g.maxRowCount(), 1);
    // 736 / 240 is about 3.07, and maxColumnCount reports 4.
    EXPECT_EQ(t.g.maxColumnCount(), 4);
    EXPECT_EQ(t.g.ColumnCount(), 2);
    EXPECT_EQ(t.g.ColumnWidths(), "240,240,240");
    EXPECT_EQ(t.g.RowCount(), 2);
    EXPECT_EQ(t.g.DefaultRowHeight(), 40);
    EXPECT_FALSE(t.g.scrollbarVisible);
    EXPECT_EQ(t.events, QStringList{"open"});  // no scroll-bar event
    EXPECT_EQ(t.g.cellRect(0, 1), QRect(240, 0, 240, 40));
    int row = 0, col = 0;
    // cellOfIndex divides by the column count: index 3 with two columns is row 1, column 1, while
    // -1 gives column -1.
    t.g.cellOfIndex(-1, &row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, -1);
    t.g.cellOfIndex(3, &row, &col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    // Only the two item cells are handed to the owner; the rest keeps the bar's colour.
    const QImage img = t.g.grab().toImage();
    // The indices are sorted and deduplicated so that repeated paints of one cell don't affect the
    // comparison.
    std::sort(t.painted.begin(), t.painted.end());
    t.painted.erase(std::unique(t.painted.begin(), t.painted.end()), t.painted.end());
    EXPECT_EQ(t.painted, (QList<int>{0, 1}));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(245, 5), QColor(Qt::red));
    // (485, 5) lies in the third column, which has no item, and (100, 30) lies in the first cell
    // below its red square; both keep the background colour.
    EXPECT_EQ(img.pixelColor(485, 5), ov::rgb(0x2D3136));
    EXPECT_EQ(img.pixelColor(100, 30), ov::rgb(0x2D3136));
}

TEST(GridDisplayListbox, AsManyItemsAsColumnsNeedScrolling) {
    // Four items in 736 pixels need scrolling, and this is reported once; recalculating without a
    // change emits nothing more, and dropping back to two items hides the bar.
    Grid t(736, 40, 4);
    EXPECT_TRUE(t.g.scrollbarVisible);
    EXPECT_EQ(t.events, (QStringList{"open", "scroll 1"}));
    t.g.RecalculateRowsAndColumns();
    EXPECT_EQ(t.events.count("scroll 1"), 1);
    t.g.setItemCount(2);
    EXPECT_EQ(t.events.last(), "scroll 0");
}

TEST(GridDisplayListbox, NoItemsNoRowsNoPaint) {
    Grid t(736, 40, 0);
    EXPECT_EQ(t.g.RowCount(), 0);
    t.g.grab();
    EXPECT_TRUE(t.painted.isEmpty());
}

TEST(GridDisplayListbox, ClicksSelectThenReport) {
    Grid t(736, 40, 2);
    t.events.clear();
    // Cell 1 starts at x 240, so a press at 300 reports the cell-local point 60, 12, with the
    // selection signalled before the click.
    t.press(300, 12);  // second cell
    EXPECT_EQ(t.events, (QStringList{"sel 1", "click 1 60 12"}));
    EXPECT_EQ(t.g.selectedCell(), 1);
    t.events.clear();
    // Pressing the cell that is already selected signals the selection again.
    t.press(250, 5);  // the selected cell again
    EXPECT_EQ(t.events, (QStringList{"sel 1", "click 1 10 5"}));
    t.events.clear();
    // With two items the cells end at x 480, so a press at 600 hits no cell and emits nothing.
    t.press(600, 5);  // right of the last cell: not a cell of the list
    EXPECT_TRUE(t.events.isEmpty());
    t.g.setSelectedCell(0);  // from code: the event, no repaint asked for
    EXPECT_EQ(t.events, QStringList{"sel 0"});
}

TEST(GridDisplayListbox, EmptyCellClickDependsOnRequiresSelection) {
    // 480 x 80: two rows of two cells; three items leave row 1, column 1 empty.
    Grid on(480, 80, 3, true);
    on.events.clear();
    // Row 1, column 1 holds no item, and the press lands there at local 60, 20; with
    // RequiresSelection the selection stays and the click reports the current one.
    on.press(300, 60);
    EXPECT_EQ(on.events, QStringList{"click -1 60 20"});  // selection unchanged (-1 at start)
    on.press(10, 50);
    EXPECT_EQ(on.g.selectedCell(), 2);
    on.events.clear();
    on.press(300, 60);
    EXPECT_EQ(on.events, QStringList{"click 2 60 20"});

    Grid off(480, 80, 3, false);
    off.press(10, 10);
    off.events.clear();
    off.press(300, 60);
    // Without RequiresSelection, a press on the empty cell first clears the selection to -1.
    EXPECT_EQ(off.events, (QStringList{"sel -1", "click -1 60 20"}));
}

TEST(GridDisplayListbox, HoverFollowsThePointerAndWheelDoesNothing) {
    Grid t(736, 40, 2);
    EXPECT_EQ(t.g.hovering, -1);
    t.move(250, 10);
    EXPECT_EQ(t.g.hovering, 1);
    t.move(10, 10);
    EXPECT_EQ(t.g.hovering, 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&t.g, &leave);
    EXPECT_EQ(t.g.hovering, -1);
    // The wheel event is accepted but changes neither the selection nor the log.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    t.events.clear();
    QApplication::sendEvent(&t.g, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_TRUE(t.events.isEmpty());
    EXPECT_EQ(t.g.selectedCell(), -1);
}
