#pragma once
// The editing area of the label-extraction editor: the selection canvas beside
// a vertical and above a horizontal scroll bar. It hands the bars to the canvas,
// keeps the frame centred as it is resized, gives the focus to the canvas,
// relays the canvas's events and forwards the editor's settings to it.
#include <QScrollBar>
#include <QWidget>

#include "controls/EdgeLocks.h"
#include "controls/RectPoint.h"
#include "controls/SelectCanvas.h"

class SelectControl : public QWidget {
    Q_OBJECT
public:
    // Design size 894 x 527: canvas 879 x 511 at (0, 0), vertical bar at the
    // right, horizontal bar below, a 15 x 1 black line at the top right.
    explicit SelectControl(QWidget* parent = nullptr);

    SelectCanvas* editCanvas() const { return mCanvas; }
    QScrollBar* vertScroller() const { return mVert; }
    QScrollBar* horizScroller() const { return mHoriz; }
    QWidget* Rectangle1() const { return mRect1; }

    // Forwarders: each calls the canvas's method of the same name, nothing else.
    void setImageLocation(const QString& path) { mCanvas->setImageLocation(path); }
    void setLabelSize(double width, double height, const QString& units) {
        mCanvas->setLabelSize(width, height, units);
    }
    void setPosition(double x, double y, bool inches) { mCanvas->setPosition(x, y, inches); }
    void setRotation(qint64 degrees) { mCanvas->setRotation(degrees); }
    void setScale(double percent) { mCanvas->setScale(percent); }
    void setStartPosition(double x, double y, bool inches) {
        mCanvas->setStartPosition(x, y, inches);
    }

signals:
    // The canvas's Redrew: the end of each of its paints.
    void RedrewCanvas();
    void MoveSelectionChanged(qint64 index);
    // The new section's own records (not copies): changing them changes the
    // canvas's section.
    void AddedMoveSection(RectRef rect, PointRef point);
    void MovedMoveSection(qint64 index);
    void ResizedMoveSection(qint64 index);
    void RemovedMoveSection(qint64 index);
    void FileDropped(const QString& extension);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void applyStartingValues();
    void editCanvas_AddedMoveSection(qint64 index);

    SelectCanvas* mCanvas;
    QScrollBar* mVert;
    QScrollBar* mHoriz;
    QWidget* mRect1;
    ov::EdgeLocks mLocks;
};
