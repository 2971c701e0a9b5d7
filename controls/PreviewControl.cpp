/*
 * Paints the label preview strip above its scroll bar. Each paint reads the linked SelectCanvas's
 * label size, crop, repeats and gaps, and cuts every label from the page into one reused tile. It
 * skips blank tiles, lays the rest side by side and sizes the scroll bar to the result. The
 * container turns the canvas's wheel events into scrolling and its move and leave events into
 * signals.
 */
#include "controls/PreviewControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "controls/Painting.h"
#include "controls/SelectCanvas.h"

namespace {
const QColor kBackground(19, 28, 37);  // 131C25

// True when every pixel of the tile, its first column and first row aside, is
// opaque pure white.
bool blank(const QImage& tile) {
    for (int y = 1; y < tile.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        for (int x = 1; x < tile.width(); ++x)
            if (line[x] != 0xFFFFFFFFu) return false;
    }
    return true;
}
}  // namespace

labelPreviewCanvas::labelPreviewCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void labelPreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), kBackground);
    // Cleared first, so tileLefts lists only this paint's labels; with no canvas the tile size and
    // top keep earlier values.
    mLefts.clear();
    SelectCanvas* sc = selectionCanvas;
    if (!sc) return;

    const qint64 W = sc->labelWid, H = sc->labelHei;
    const qint64 CW = sc->cropRect->Width, CH = sc->cropRect->Height;
    const int PH = height();
    // Scaled down to the strip's height less 20 px, never enlarged.
    double s = 1.0;
    // Example: a label 300 px high in a strip 221 px high gives s = 201 / 300 = 0.67; a strip 400
    // px high keeps s = 1.
    if (H > 0 && PH < H + 20) s = (PH - 20.0) / double(H);
    const qint64 TW = qint64(W * s), TH = qint64(H * s);
    const double SW = std::trunc(CW * s), SH = std::trunc(CH * s);
    int T = 10;
    // Centred when more than 20 px are left, else 10 px from the top: a 100 px tile in a 221 px
    // strip gets T = 60.
    if (TH + 20 < PH) T = int((PH - TH) / 2.0);
    const int value = horizontalScrollbar ? horizontalScrollbar->value() : 0;
    qint64 X = 10 - value;
    mTile = QSize(int(qMax<qint64>(0, TW)), int(qMax<qint64>(0, TH)));
    mTileTop = T;

    // Without a page, or with tiles of no area, the strip is empty.
    if (!sc->image.isNull() && TW >= 1 && TH >= 1 && TW <= ov::pages::kMaxSide &&
        TH <= ov::pages::kMaxSide) {
        if (mTilePicture.size() != QSize(int(TW), int(TH)))
            mTilePicture = QImage(int(TW), int(TH), QImage::Format_RGB32);
        QImage& tile = mTilePicture;
        const Rect& c = *sc->cropRect;
        // Rows outer, columns inner: the strip shows the first row's labels left to right, then
        // the next row's.
        for (qint64 i = 0; i < sc->down(); ++i) {
            for (qint64 j = 0; j < sc->across(); ++j) {
                tile.fill(Qt::white);
                // With no crop area, or a scaled size of a million pixels or more, nothing is
                // drawn and the white tile is skipped as blank.
                if (CW > 0 && CH > 0 && SW > 0 && SH > 0 && SW < 1e6 && SH < 1e6) {
                    QPainter t(&tile);
                    // Page x of label (i, j): for example xPos 0, crop Left 5, Width 100, hSpace
                    // 10 and j 2 give 5 + 200 + 20 = 225.
                    const double sx = double(sc->xPos + c.Left) + double(j) * double(c.Width) +
                                      double(j) * double(sc->hSpace());
                    const double sy = double(sc->yPos + c.Top) + double(i) * double(c.Height) +
                                      double(i) * double(sc->vSpace());
                    ov::drawScaledBanded(t, QRect(0, 0, int(SW), int(SH)), sc->image,
                                         QRectF(sx, sy, double(c.Width), double(c.Height)));
                }
                // Blank tiles take no slot, so X does not advance and the next label closes the
                // gap.
                if (blank(tile)) continue;
                // The halo around the tile (inside, the tile covers it), then the tile.
                ov::drawHalo(g, QRect(int(X), T, int(TW), int(TH)));
                g.setOpacity(1);
                g.drawImage(QPoint(int(X), T), tile);
                mLefts.append(int(X));
                X += TW + 10;
            }
        }
    }

    // The whole strip is E px wide.
    if (QScrollBar* bar = horizontalScrollbar) {
        // X has passed the last tile plus its 10 px gap; adding the value back gives the
        // unscrolled width. Example: three 200 px tiles give E = 640, narrower than 818, so the
        // bar is reset to 0 and disabled.
        const qint64 E = X + bar->value();
        ov::fitScroller(bar, width() < E, E - width());
    }
}

PreviewControl::PreviewControl(QWidget* parent) : QWidget(parent) {
    QWidget::resize(818, 236);
    setFocusPolicy(Qt::NoFocus);
    mCanvas = new labelPreviewCanvas(this);
    mCanvas->setObjectName(QStringLiteral("previewCanvas"));
    mCanvas->setGeometry(0, 0, 818, 221);
    mCanvas->setMouseTracking(true);
    mCanvas->installEventFilter(this);
    mScroller = ov::makeScroller(Qt::Horizontal, this, QStringLiteral("previewScroller"));
    mScroller->setGeometry(0, 221, 818, 15);
    mCanvas->horizontalScrollbar = mScroller;
    connect(mScroller, &QScrollBar::valueChanged, mCanvas, qOverload<>(&QWidget::update));
    mLocks.lock(mCanvas, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    mLocks.lock(mScroller, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
}

void PreviewControl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    mLocks.apply(size());
}

bool PreviewControl::eventFilter(QObject* watched, QEvent* e) {
    if (watched == mCanvas) {
        switch (e->type()) {
            case QEvent::Wheel: {
                const QPoint d = ov::wheelDelta(static_cast<QWheelEvent*>(e));
                // wheelDelta negates the pixel delta, or an eighth of the angle delta: a
                // horizontal notch of -120 moves the bar 15 further.
                previewCanvas_MouseWheel(d.x(), d.y());
                break;  // not reported as handled
            }
            case QEvent::MouseMove: {
                const QPoint at =
                    mCanvas->mapToParent(static_cast<QMouseEvent*>(e)->position().toPoint());
                emit MouseMove(at.x(), at.y());
                break;
            }
            case QEvent::Leave:
                emit MouseExit();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Only the horizontal delta scrolls the strip; the bar keeps it in its range.
void PreviewControl::previewCanvas_MouseWheel(int deltaX, int) {
    if (deltaX != 0) mScroller->setValue(mScroller->value() + deltaX);
}
