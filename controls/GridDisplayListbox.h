#pragma once
// A list laid out as a grid of equal, owner-drawn cells holding numbered items.
// The rows and columns only give the geometry; the owner draws each item cell in
// CellPaint and follows the selection through SelectionChanged and CellClick.
#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

class GridDisplayListbox : public QWidget {
    Q_OBJECT
public:
    explicit GridDisplayListbox(QWidget* parent = nullptr);

    // Set by the owner (usually once, in the window form).
    QColor BackgroundColour;
    int CellHeight = 0;
    int CellWidth = 0;
    bool RequiresSelection = false;
    int hovering = -1;
    bool scrollbarVisible = false;

    int itemCount() const { return mitemCount; }
    // Stores the count, lays the grid out again and rebuilds the rows.
    void setItemCount(int count);
    int selectedCell() const { return mselectedCell; }
    // Stores the index and raises SelectionChanged (whether or not it changed);
    // repaints nothing.
    void setSelectedCell(int index);

    // The list's own geometry.
    int ColumnCount() const { return mColumnCount; }
    QString ColumnWidths() const { return mColumnWidths; }
    int DefaultRowHeight() const { return mDefaultRowHeight; }
    int RowCount() const { return mRowCount; }
    int maxRowCount() const { return mmaxRowCount; }
    int maxColumnCount() const { return mmaxColumnCount; }

    void RecalculateRowsAndColumns();
    void ReloadItems();
    void Resize();

    // The control's open handling: row height, layout, then Open. Runs once; the
    // first polish of the widget runs it when the owner has not.
    void openControl();
    bool isOpen() const { return mOpened; }

    // Row and column of a point (each -1 where there is none).
    int rowFromY(int y) const;
    int columnFromX(int x) const;
    // Rectangle of a cell; column -1 stands for the whole row.
    QRect cellRect(int row, int column) const;
    // Cell of an item index (column keeps the sign of the index).
    void cellOfIndex(int index, int* row, int* column) const;
    // Repaints one cell (column -1: the whole row).
    void invalidateCell(int row, int column);

signals:
    void CellClick(int index, int x, int y);
    // g is the cell's painter: origin at the cell's top-left corner, clipped to it.
    void CellPaint(QPainter* g, int index);
    void Open();
    void ScrollbarVisibilityChanged(bool visible);
    void SelectionChanged(int index);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool isItemCell(int row, int column) const;
    void cellClicked(int row, int column, int x, int y);
    int columnWidthAt(int column) const;

    int mitemCount = 0;
    int mselectedCell = -1;
    int mmaxColumnCount = -1;
    int mmaxRowCount = -1;
    int mColumnCount = 0;
    QString mColumnWidths;
    int mDefaultRowHeight = 0;
    int mRowCount = 0;
    bool mOpened = false;
};
