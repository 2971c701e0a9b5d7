/*
 * Lays a count of items out as a grid of CellWidth by CellHeight cells, filled row by row, with as
 * many columns as the items need in the rows that fit the height. RecalculateRowsAndColumns and
 * then ReloadItems (Resize and setItemCount call them in that order) set the column and row counts
 * that painting, hit testing and the index arithmetic all share. Presses on cells become selection
 * changes and CellClick, and moving the mouse only repaints the hovered cells.
 */
#include "controls/GridDisplayListbox.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

GridDisplayListbox::GridDisplayListbox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void GridDisplayListbox::setItemCount(int count) {
    mitemCount = count;
    RecalculateRowsAndColumns();
    ReloadItems();
    update();
}

void GridDisplayListbox::setSelectedCell(int index) {
    mselectedCell = index;
    emit SelectionChanged(index);
}

void GridDisplayListbox::RecalculateRowsAndColumns() {
    const double h = height(), w = width();
    const double ch = CellHeight > 0 ? CellHeight : 1;
    const double cw = CellWidth > 0 ? CellWidth : 1;
    // Example: at 100 high and 200 wide with 30 by 60 cells, 3 rows fit and ceil(3.33) = 4 columns
    // show; 10 items need ceil(10 / 3) = 4 columns, so the scrollbar is wanted.
    mmaxRowCount = static_cast<int>(std::floor(h / ch));
    mmaxColumnCount = static_cast<int>(std::ceil(w / cw));
    // The layout divides by the rows that fit; a control lower than one cell
    // still gets one row rather than a division by zero.
    const double rows = mmaxRowCount > 0 ? mmaxRowCount : 1;
    const int columns = static_cast<int>(std::ceil(mitemCount / rows));
    mColumnCount = columns;
    const bool needed = columns >= mmaxColumnCount;
    if (needed && !scrollbarVisible) {
        scrollbarVisible = true;
        emit ScrollbarVisibilityChanged(true);
    } else if (!needed && scrollbarVisible) {
        scrollbarVisible = false;
        emit ScrollbarVisibilityChanged(false);
    }
    QStringList widths;
    // There is one width for each column plus one more; painting and isItemCell treat a column as
    // holding items only when its entry equals CellWidth.
    for (int i = 0; i < mColumnCount + 1; ++i) widths << QString::number(CellWidth);
    mColumnWidths = widths.join(QLatin1Char(','));
}

void GridDisplayListbox::ReloadItems() {
    mRowCount = 0;
    if (mitemCount < 1) return;
    const double rows = mmaxRowCount > 0 ? mmaxRowCount : 1;
    mColumnCount = static_cast<int>(std::ceil(mitemCount / rows));
    // The row count is the rows that fit plus one: with 3 fitting, mRowCount is 4, so painting and
    // rowFromY also cover a fourth row below them.
    mRowCount = (mmaxRowCount > 0 ? mmaxRowCount : 0) + 1;
}

void GridDisplayListbox::Resize() {
    RecalculateRowsAndColumns();
    ReloadItems();
    update();
}

void GridDisplayListbox::openControl() {
    if (mOpened) return;
    mOpened = true;
    // The row height is fixed here from CellHeight; later changes to CellHeight reach the rows
    // only while this stays 0.
    mDefaultRowHeight = CellHeight;
    Resize();
    emit Open();
}

bool GridDisplayListbox::event(QEvent* e) {
    // Polish arrives before the widget is first shown, so an owner that never calls openControl
    // still gets the layout and Open.
    if (e->type() == QEvent::Polish && !mOpened) openControl();
    return QWidget::event(e);
}

int GridDisplayListbox::columnWidthAt(int column) const {
    const QStringList f = mColumnWidths.split(QLatin1Char(','));
    if (column < 0 || column >= f.size()) return -1;
    return f.at(column).trimmed().toInt();
}

int GridDisplayListbox::rowFromY(int y) const {
    const int rh = mDefaultRowHeight > 0 ? mDefaultRowHeight : CellHeight;
    if (y < 0 || rh <= 0) return -1;
    // Example: with rows 30 high, y 95 gives row 3, which is kept only while it is below
    // mRowCount.
    const int row = y / rh;
    return row < mRowCount ? row : -1;
}

int GridDisplayListbox::columnFromX(int x) const {
    if (x < 0 || CellWidth <= 0) return -1;
    const int column = x / CellWidth;
    return column < mColumnCount ? column : -1;
}

QRect GridDisplayListbox::cellRect(int row, int column) const {
    const int rh = mDefaultRowHeight > 0 ? mDefaultRowHeight : CellHeight;
    if (column < 0) return QRect(0, row * rh, width(), rh);
    return QRect(column * CellWidth, row * rh, CellWidth, rh);
}

void GridDisplayListbox::cellOfIndex(int index, int* row, int* column) const {
    if (mColumnCount <= 0) {
        *row = 0;
        *column = -1;
        return;
    }
    *column = index % mColumnCount;  // keeps the sign of the index
    *row = (index - *column) / mColumnCount;
}

void GridDisplayListbox::invalidateCell(int row, int column) {
    if (row < 0) return;
    update(cellRect(row, column));
}

bool GridDisplayListbox::isItemCell(int row, int column) const {
    const int index = column + row * mColumnCount;
    return index < mitemCount && columnWidthAt(column) == CellWidth;
}

void GridDisplayListbox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Where no cell lies the list shows the bar's colour.
    p.fillRect(e->rect(), BackgroundColour);
    const int rh = mDefaultRowHeight > 0 ? mDefaultRowHeight : CellHeight;
    for (int row = 0; row < mRowCount; ++row) {
        for (int column = 0; column < mColumnCount; ++column) {
            const QRect r(column * CellWidth, row * rh, CellWidth, rh);
            if (!r.intersects(e->rect())) continue;
            p.save();
            p.setClipRect(r);
            p.translate(r.topLeft());
            // Each cell is cleared and given a black pen before CellPaint; cells past the last
            // item, or in columns without a CellWidth entry, stay blank.
            p.fillRect(QRect(0, 0, r.width(), r.height()), BackgroundColour);
            p.setPen(QColor(0, 0, 0));
            const int index = column + row * mColumnCount;
            if (index < mitemCount && columnWidthAt(column) == CellWidth) emit CellPaint(&p, index);
            p.restore();
        }
    }
}

void GridDisplayListbox::cellClicked(int row, int column, int x, int y) {
    const int index = column + row * mColumnCount;
    if (isItemCell(row, column)) {
        int prow = 0, pcol = 0;
        cellOfIndex(mselectedCell, &prow, &pcol);
        // The old selection's cell is queued for a repaint, then the new index is stored, which
        // raises SelectionChanged.
        mselectedCell = -1;
        invalidateCell(prow, pcol);
        setSelectedCell(index);
        invalidateCell(row, column);
    } else if (!RequiresSelection) {
        int prow = 0, pcol = 0;
        cellOfIndex(mselectedCell, &prow, &pcol);
        invalidateCell(prow, pcol);
        setSelectedCell(-1);
    }
    emit CellClick(mselectedCell, x, y);
}

void GridDisplayListbox::mousePressEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    const int row = rowFromY(pt.y()), column = columnFromX(pt.x());
    if (row < 0 || column < 0) return;  // not on a cell: the list's own handling only
    const QRect r = cellRect(row, column);
    cellClicked(row, column, pt.x() - r.left(), pt.y() - r.top());
}

void GridDisplayListbox::mouseMoveEvent(QMouseEvent* e) {
    const int old = hovering;
    const QPoint pt = e->position().toPoint();
    const int row = rowFromY(pt.y()), column = columnFromX(pt.x());
    hovering = column + row * mColumnCount;
    invalidateCell(row, column);
    int orow = 0, ocol = 0;
    cellOfIndex(old, &orow, &ocol);
    invalidateCell(orow, ocol);
}

void GridDisplayListbox::leaveEvent(QEvent*) {
    const int old = hovering;
    hovering = -1;
    int orow = 0, ocol = 0;
    cellOfIndex(old, &orow, &ocol);
    invalidateCell(orow, ocol);
}

void GridDisplayListbox::wheelEvent(QWheelEvent* e) {
    // Accepting the wheel keeps it from reaching the parent; the grid itself never scrolls.
    e->accept();
}

void GridDisplayListbox::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click is a second press for the grid; the list's own double-click
    // action is consumed.
    mousePressEvent(e);
}
