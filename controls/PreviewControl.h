#pragma once
// The label preview: one horizontal strip of the labels that the selection
// canvas's crop and repeats (across x down, with their gaps) cut from the page,
// scaled to the strip's height, blank labels left out, above a scroll bar.
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include "controls/EdgeLocks.h"

class SelectCanvas;

class labelPreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit labelPreviewCanvas(QWidget* parent = nullptr);

    // The canvas whose page, frame, crop, repeats and gaps are previewed; set
    // once by the host. Does not repaint.
    void setSelectionCanvas(SelectCanvas* canvas) { selectionCanvas = canvas; }

    QPointer<SelectCanvas> selectionCanvas;
    // The strip's scroll bar (not owned): the paint sets its range and enabled
    // state and reads its value.
    QPointer<QScrollBar> horizontalScrollbar;

    // What the last paint drew (for the host and tests): the tiles' size and
    // top edge, and the left edges of the labels drawn.
    QSize tileSize() const { return mTile; }
    int tileTop() const { return mTileTop; }
    QList<int> tileLefts() const { return mLefts; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QSize mTile;
    int mTileTop = 0;
    // The picture each tile is drawn into, kept from paint to paint (with the
    // paint engine Qt keeps in it) while the tile size stays.
    QImage mTilePicture;
    QList<int> mLefts;
};

class PreviewControl : public QWidget {
    Q_OBJECT
public:
    // Design size 818 x 236: the preview canvas 818 x 221 above the bar.
    explicit PreviewControl(QWidget* parent = nullptr);

    labelPreviewCanvas* previewCanvas() const { return mCanvas; }
    QScrollBar* previewScroller() const { return mScroller; }

signals:
    // The pointer moved over the preview (container coordinates), and left it;
    // the editor uses them for the border it drags.
    void MouseMove(int x, int y);
    void MouseExit();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void previewCanvas_MouseWheel(int deltaX, int deltaY);

    labelPreviewCanvas* mCanvas;
    QScrollBar* mScroller;
    ov::EdgeLocks mLocks;
};
