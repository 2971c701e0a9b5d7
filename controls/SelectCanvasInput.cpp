// The selection canvas's mouse, key, wheel and drop handling: moving the page
// under the frame, dragging crop edges, drawing, picking, moving and deleting
// moved sections, scrolling, and taking dropped files.
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>

#include "controls/SelectCanvas.h"

// ---- Qt events: while a file loads the canvas takes no input. Nor does a
// press start anything between a new page's frame and its FileDropped, which
// may cover the window.

void SelectCanvas::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (mLoading || mDroppedPending || e->button() != Qt::LeftButton) return;
    mPressed = true;
    const QPoint at = e->position().toPoint();
    MouseDown(at.x(), at.y());
}

void SelectCanvas::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    if (mLoading) return;
    const QPoint at = e->position().toPoint();
    if (mPressed && (e->buttons() & Qt::LeftButton))
        MouseDrag(at.x(), at.y());
    else
        MouseMove(at.x(), at.y());
}

void SelectCanvas::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton || !mPressed) return;
    mPressed = false;
    if (!mLoading) MouseUp();
}

void SelectCanvas::keyPressEvent(QKeyEvent* e) {
    // The keys the release acts on are taken; every other key goes on to the
    // window (Escape leaves the editor, as Back does).
    if (mLoading || !isEditingKey(e->key())) {
        e->ignore();
        return;
    }
    e->accept();
}

bool SelectCanvas::isEditingKey(int key) {
    switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

void SelectCanvas::keyReleaseEvent(QKeyEvent* e) {
    if (mLoading) {
        e->ignore();
        return;
    }
    e->accept();
    KeyUp(e->key());
}

void SelectCanvas::wheelEvent(QWheelEvent* e) {
    // Scrolling is not reported as handled, as a canvas without a wheel
    // handler of its own would leave it.
    e->ignore();
    if (mLoading) return;
    const QPoint d = ov::wheelDelta(e);
    MouseWheel(d.x(), d.y());
}

QString SelectCanvas::droppedPath(const QMimeData* data) const {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& u : data->urls())
        if (u.isLocalFile()) return u.toLocalFile();
    return {};
}

void SelectCanvas::dragEnterEvent(QDragEnterEvent* e) {
    // Any file may come in; the drop decides which kinds are taken.
    if (!mLoading && !droppedPath(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void SelectCanvas::dragMoveEvent(QDragMoveEvent* e) {
    if (!mLoading && !droppedPath(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void SelectCanvas::dropEvent(QDropEvent* e) {
    const QString path = mLoading ? QString() : droppedPath(e->mimeData());
    if (!path.isEmpty() && dropFile(path))
        e->acceptProposedAction();
    else
        e->ignore();
}

// ---- The handlers.

void SelectCanvas::MouseMove(qint64 x, qint64 y) {
    if (image.isNull()) return;
    const qint64 left = viewX - xPos, top = viewY - yPos;
    // The crop handle tested here is the one the previous move left.
    hoverObj = left < x && x < left + image.width() && top < y && y < top + image.height() &&
               hoverCropHandle == -1;
    if (mcrops && mMoveStep == -1) {
        const double L = double(cropRect->Left + viewX), T = double(cropRect->Top + viewY);
        const double Wc = double(cropRect->Width), Hc = double(cropRect->Height);
        const double X = double(x), Y = double(y);
        const bool midV = T + Hc / 2 - 5 < Y && Y < T + Hc / 2 + 5;
        const bool midH = L + Wc / 2 - 5 < X && X < L + Wc / 2 + 5;
        if (L - 2 < X && X < L + 2 && midV)
            hoverCropHandle = 3;
        else if (L + Wc - 2 < X && X < L + Wc + 2 && midV)
            hoverCropHandle = 1;
        else if (midH && T - 2 < Y && Y < T + 2)
            hoverCropHandle = 0;
        else if (midH && T + Hc - 2 < Y && Y < T + Hc + 2)
            hoverCropHandle = 2;
        else
            hoverCropHandle = -1;
    } else {
        hoverCropHandle = -1;
    }
}

void SelectCanvas::MouseDown(qint64 x, qint64 y) {
    setFocus(Qt::MouseFocusReason);
    if (image.isNull()) return;
    if (hoverObj && hoverCropHandle == -1 && mMoveStep == -1) {
        // Page grab: the grab point in picture coordinates.
        xOff = x - (viewX - xPos);
        yOff = y - (viewY - yPos);
    } else if (hoverCropHandle >= 0 && mMoveStep == -1) {
        // Crop-edge grab: the drag works on the edge in hoverCropHandle.
    } else if (mMoveStep == 1) {
        RectRef r = newRect(0, 0, 0, 0);
        PointRef p = newPoint(0, 0);
        MoveFromRects.append(r);
        MoveToPoints.append(p);
        hoverMoveObject = MoveFromRects.size() - 1;
        r->Top = y - viewY;
        r->Left = x - viewX;
        p->Top = y - viewY;
        p->Left = x - viewX;
        emit AddedMoveSection(hoverMoveObject);
        emit MoveSelectionChanged(hoverMoveObject);
    } else if (mMoveStep == 0) {
        qint64 hit = -1;
        for (qsizetype i = qMin(MoveFromRects.size(), MoveToPoints.size()) - 1; i >= 0; --i) {
            const Rect& r = *MoveFromRects[i];
            const Point& p = *MoveToPoints[i];
            const qint64 l = p.Left + viewX, t = p.Top + viewY;
            if (l < x && x < l + r.Width && t < y && y < t + r.Height) {
                hit = i;
                xOff = x - l;
                yOff = y - t;
                break;
            }
        }
        if (hit != hoverMoveObject) {
            hoverMoveObject = hit;
            emit MoveSelectionChanged(hit);
        }
    }
    update();
}

void SelectCanvas::MouseDrag(qint64 x, qint64 y) {
    if (image2.isNull()) return;
    if (hoverObj && hoverCropHandle == -1 && mMoveStep == -1) {
        xPos = viewX + xOff - x;
        yPos = viewY + yOff - y;
        emit selectionChanged();
    } else if (hoverCropHandle >= 0 && mMoveStep == -1) {
        Rect& c = *cropRect;
        const qint64 fx = x - viewX, fy = y - viewY;
        switch (hoverCropHandle) {
            case 0:
                if (fy > 0) {
                    c.Height = c.Top + c.Height - fy;
                    c.Top = fy;
                } else {
                    c.Top = 0;
                }
                break;
            case 1:
                c.Width = fx - c.Left;
                break;
            case 2:
                c.Height = fy - c.Top;
                break;
            case 3:
                if (fx > 0) {
                    c.Width = c.Left + c.Width - fx;
                    c.Left = fx;
                } else {
                    c.Left = 0;
                }
                break;
            default:
                break;
        }
        // At least 10 px; otherwise not past the frame's far edges.
        if (c.Height < 10)
            c.Height = 10;
        else if (c.Top + c.Height > labelHei)
            c.Height = labelHei - c.Top;
        if (c.Width < 10)
            c.Width = 10;
        else if (c.Left + c.Width > labelWid)
            c.Width = labelWid - c.Left;
    } else if (mMoveStep == 1 && hoverMoveObject >= 0 && hoverMoveObject < MoveFromRects.size()) {
        Rect& r = *MoveFromRects[hoverMoveObject];
        r.Width = (x - viewX) - r.Left;
        r.Height = (y - viewY) - r.Top;
        emit ResizedMoveSection(hoverMoveObject);
    } else if (mMoveStep == 0 && hoverMoveObject >= 0 && hoverMoveObject < MoveToPoints.size()) {
        Point& p = *MoveToPoints[hoverMoveObject];
        p.Left = x - viewX - xOff;
        p.Top = y - viewY - yOff;
        emit MovedMoveSection(hoverMoveObject);
    }
    update();
}

void SelectCanvas::MouseUp() {
    // A section drawn up or left of its starting point is turned the right way
    // round, its destination moving with its corner.
    if (mMoveStep == 1 && hoverMoveObject >= 0 && hoverMoveObject < MoveFromRects.size() &&
        hoverMoveObject < MoveToPoints.size()) {
        Rect& r = *MoveFromRects[hoverMoveObject];
        Point& p = *MoveToPoints[hoverMoveObject];
        bool moved = false;
        if (r.Width < 0) {
            r.Left += r.Width;
            p.Left += r.Width;
            r.Width = -r.Width;
            moved = true;
        }
        if (r.Height < 0) {
            r.Top += r.Height;
            p.Top += r.Height;
            r.Height = -r.Height;
            moved = true;
        }
        if (moved) emit MovedMoveSection(hoverMoveObject);
    }
    hoverMoveObject = -1;
    if (mMoveStep == 1) mMoveStep = 0;
    if (!image.isNull()) update();
}

void SelectCanvas::KeyUp(int key) {
    if (image.isNull()) return;
    switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            if (mMoveStep >= 0 && hoverMoveObject >= 0 && hoverMoveObject < MoveFromRects.size() &&
                hoverMoveObject < MoveToPoints.size()) {
                const qint64 index = hoverMoveObject;
                MoveFromRects.removeAt(index);
                MoveToPoints.removeAt(index);
                emit RemovedMoveSection(index);
                hoverMoveObject = -1;
            }
            break;
        case Qt::Key_Left:
            xPos += 1;
            break;
        case Qt::Key_Right:
            xPos -= 1;
            break;
        case Qt::Key_Up:
            yPos += 1;
            break;
        case Qt::Key_Down:
            yPos -= 1;
            break;
        default:
            break;
    }
    emit selectionChanged();
    update();
}

void SelectCanvas::MouseWheel(int deltaX, int deltaY) {
    // Each bar keeps its value within its range; the container repaints.
    if (deltaX != 0 && horizontalScrollbar)
        horizontalScrollbar->setValue(horizontalScrollbar->value() + deltaX);
    if (deltaY != 0 && verticalScrollbar)
        verticalScrollbar->setValue(verticalScrollbar->value() + deltaY);
}
