#pragma once
// The panel that lists the moved sections while the person edits them: one row
// per section of the selection canvas, in its order, with a thumbnail of the
// source area and the destination in millimetres. The panel never changes the
// canvas: it raises events for its host, and the host calls its methods when
// the canvas changes (see "What the host does" below).
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include "controls/EdgeLocks.h"
#include "controls/RectPoint.h"

class SelectCanvas;

// What the host does: set selCanvas before the first row exists; call
// LoadAreas with the canvas's lists each time it shows the panel; pass the
// container's AddedMoveSection to AddedArea, MovedMoveSection(i) to AreasMoved,
// RemovedMoveSection(i) to RemovedArea and MoveSelectionChanged(i) to
// ChangeSelection; on RemoveArea(i) remove section i from the canvas itself
// (the panel removes its own row); on SelectionChanged(i) highlight section i.
class AreasPallette : public QWidget {
    Q_OBJECT
public:
    // Design size 240 x 244.
    explicit AreasPallette(QWidget* parent = nullptr);

    // The canvas whose displayed picture the thumbnails show (not owned).
    QPointer<SelectCanvas> selCanvas;
    // True while ChangeSelection changes the selection: no SelectionChanged then.
    bool setting = false;

    QPushButton* areasAddBtn;   // "+"
    QPushButton* areasRemBtn;   // "-", enabled exactly while a row is selected
    QLabel* areasLbl;           // "Move Areas:"
    QTreeWidget* areasList;     // columns "Area" (thumbnail) and "To" (destination)
    QPushButton* areasDoneBtn;  // "Done", centred when the panel opens
    QWidget* Rectangle1;        // black line along the top edge
    QWidget* Rectangle2;        // black line down the left edge

    // Replaces every row: one per element of rects (points of equal length);
    // nothing selected afterwards.
    void LoadAreas(const QList<RectRef>& rects, const QList<PointRef>& points);
    // Appends a row for a new section; the selection is not touched.
    void AddedArea(const RectRef& rect, const PointRef& point);
    // Rewrites the destination of row index from point (rect is not used).
    void AreasMoved(const RectRef& rect, const PointRef& point, qint64 index);
    // Removes row index.
    void RemovedArea(qint64 index);
    // Selects row index (-1: none) without raising SelectionChanged.
    void ChangeSelection(qint64 index);

    // The selected row, -1 for none.
    int ListIndex() const;
    // The row's section rectangle (its tag); null for a row that does not exist.
    RectRef RowTag(int row) const;
    // The destination text: "X: " mm, carriage return, "Y: " mm, each value
    // rounded to hundredths (100 px, 200 px: "X: 35.28\rY: 70.56").
    static QString destinationText(const Point& p);
    // Where a source of width x height px is drawn in a cell: keeping its
    // proportions, never enlarged, at least 5 px free on every side, centred.
    static QRect thumbnailRect(const QSize& cell, qint64 width, qint64 height);

    // The panel's open handling: centres "Done". Runs once; the first polish
    // runs it when the owner has not.
    void openControl();

signals:
    void AddArea();
    void AreasDone();
    // "-" or Backspace in the list with row `index` selected; raised before the
    // panel removes the row.
    void RemoveArea(qint64 index);
    // The selection changed while `setting` was off (-1 for none).
    void SelectionChanged(qint64 index);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class AreaThumbnailDelegate;
    void areasAddBtn_Action();
    void areasList_Change();
    bool areasList_KeyDown(int key);
    void areasDoneBtn_Action();
    void areasRemBtn_Action();
    void removeRow(int row);
    QTreeWidgetItem* makeRow(const RectRef& rect, const PointRef& point);

    ov::EdgeLocks mLocks;
    int mLastIndex = -1;
    bool mOpened = false;
};
