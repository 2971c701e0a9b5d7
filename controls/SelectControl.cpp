/*
 * Builds the editing area at its design size: the canvas at the top left, the two scroll bars at
 * its right and bottom, and a one-pixel black line at the top right. The canvas receives the two
 * bars, its starting values are set right after it is made, and its signals are relayed under the
 * control's own names. On each resize the edge locks are applied to the children first, and then
 * the canvas redoes its own sizing.
 */
#include "controls/SelectControl.h"

#include <QMetaMethod>

#include "controls/Painting.h"

SelectControl::SelectControl(QWidget* parent) : QWidget(parent) {
    QWidget::resize(894, 527);
    setFocusPolicy(Qt::NoFocus);

    mCanvas = new SelectCanvas(this);
    mCanvas->setObjectName(QStringLiteral("editCanvas"));
    mCanvas->setGeometry(0, 0, 879, 511);
    // This runs before any connect below, so nothing the setters emit here reaches the control's
    // own signals.
    applyStartingValues();
    connect(mCanvas, &SelectCanvas::Redrew, this, &SelectControl::RedrewCanvas);
    connect(mCanvas, &SelectCanvas::MoveSelectionChanged, this,
            &SelectControl::MoveSelectionChanged);
    connect(mCanvas, &SelectCanvas::AddedMoveSection, this,
            &SelectControl::editCanvas_AddedMoveSection);
    connect(mCanvas, &SelectCanvas::MovedMoveSection, this, &SelectControl::MovedMoveSection);
    connect(mCanvas, &SelectCanvas::ResizedMoveSection, this, &SelectControl::ResizedMoveSection);
    connect(mCanvas, &SelectCanvas::RemovedMoveSection, this, &SelectControl::RemovedMoveSection);
    connect(mCanvas, &SelectCanvas::FileDropped, this, &SelectControl::FileDropped);

    mVert = ov::makeScroller(Qt::Vertical, this, QStringLiteral("vertScroller"));
    mVert->setGeometry(879, 0, 15, 511);
    mHoriz = ov::makeScroller(Qt::Horizontal, this, QStringLiteral("horizScroller"));
    mHoriz->setGeometry(0, 511, 879, 15);
    mRect1 = ov::filledRect(this, QRect(879, 0, 15, 1), Qt::black);
    mRect1->setObjectName(QStringLiteral("Rectangle1"));

    // The bars belong to the canvas from now on; the container only repaints
    // the canvas whenever either value changes.
    mCanvas->verticalScrollbar = mVert;
    mCanvas->horizontalScrollbar = mHoriz;
    connect(mVert, &QScrollBar::valueChanged, mCanvas, qOverload<>(&QWidget::update));
    connect(mHoriz, &QScrollBar::valueChanged, mCanvas, qOverload<>(&QWidget::update));

    setFocusProxy(mCanvas);
    setTabOrder(mCanvas, mVert);
    setTabOrder(mVert, mHoriz);

    // The edges given here are what mLocks.apply in resizeEvent works from: the canvas gets all
    // four, the vertical bar all but the left, the horizontal bar all but the top, and the line
    // only the top and right.
    mLocks.lock(mCanvas, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    mLocks.lock(mVert, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    mLocks.lock(mHoriz, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    mLocks.lock(mRect1, Qt::TopEdge | Qt::RightEdge);
}

// The editor's starting values, in the order of the property names (case
// ignored), through the setters of the computed properties.
void SelectControl::applyStartingValues() {
    SelectCanvas* c = mCanvas;
    c->setAcross(0);
    c->adjusting = false;
    c->setCrops(false);
    c->setDown(0);
    c->hoverMoveObject = -1;
    c->hoverObj = false;
    c->setHSpace(0);
    c->labelHei = 432;
    c->labelHeiIn = 0;
    c->labelWid = 288;
    c->labelWidIn = 0;
    c->setMoveStep(-1);
    c->myScale = 100.0;
    c->setPDFPage(0);
    c->rotation = 0;
    // kStartUnset marks no start position: the canvas's setImage uses startXPos and startYPos only
    // when both are above it, and otherwise places the picture at 0, 0.
    c->startXPos = SelectCanvas::kStartUnset;
    c->startYPos = SelectCanvas::kStartUnset;
    c->setVSpace(0);
    c->xOff = 0;
    c->xPos = -1;
    c->yOff = 0;
    c->yPos = -1;
}

// Turns the canvas's index into the section's rectangle and point, taken from the two lists at
// that index.
void SelectControl::editCanvas_AddedMoveSection(qint64 index) {
    // The lists are read only for a listener.
    if (!isSignalConnected(QMetaMethod::fromSignal(&SelectControl::AddedMoveSection))) return;
    // An index outside either list sends nothing: with three rectangles but only two points, index
    // 2 is dropped.
    if (index < 0 || index >= mCanvas->MoveFromRects.size() ||
        index >= mCanvas->MoveToPoints.size())
        return;
    emit AddedMoveSection(mCanvas->MoveFromRects[index], mCanvas->MoveToPoints[index]);
}

// The base handling runs first and the locks are applied next, so the canvas's parameterless
// resize() runs after the children have been moved for the new size.
void SelectControl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    mLocks.apply(size());
    mCanvas->resize();
}
