// The selection canvas's paint: the drop prompt, or the dimmed page, the frame
// with the page inside the crop, the moved sections, the crop handles, the prompt
// band and the Dymo band, with the container's scroll bars kept in step.
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <algorithm>

#include "controls/Painting.h"
#include "controls/SelectCanvas.h"
#include "core/AppState.h"

namespace {

const QColor kBackground(19, 28, 37);  // 131C25
const QColor kAccent(12, 106, 254);    // 0C6AFE
constexpr int kBandRows = 32;

// Canvas coordinates for Qt's integer geometry; far-off values stay far off.
int ci(qint64 v) {
    return int(std::clamp<qint64>(v, -100000000, 100000000));
}

QRect rectOf(qint64 x, qint64 y, qint64 w, qint64 h) {
    return QRect(ci(x), ci(y), ci(w), ci(h));
}

// The colour, transparency and line width the steps leave to each other.
struct Pen {
    QColor colour = Qt::black;
    double transparency = 0;
    int lineWidth = 1;
};

void use(QPainter& g, const Pen& pen) {
    g.setOpacity(ov::opacityOf(pen.transparency));
}

void fill(QPainter& g, const Pen& pen, const QRect& r) {
    use(g, pen);
    ov::fillBlended(g, r, pen.colour);
}

// An outline drawn inside the rectangle, lineWidth px thick, each pixel once.
void outline(QPainter& g, const Pen& pen, QRect r) {
    r = r.normalized();
    const int t = pen.lineWidth;
    if (r.width() <= 0 || r.height() <= 0) return;
    if (r.width() <= 2 * t || r.height() <= 2 * t) {
        fill(g, pen, r);
        return;
    }
    fill(g, pen, QRect(r.left(), r.top(), r.width(), t));
    fill(g, pen, QRect(r.left(), r.bottom() + 1 - t, r.width(), t));
    fill(g, pen, QRect(r.left(), r.top() + t, t, r.height() - 2 * t));
    fill(g, pen, QRect(r.right() + 1 - t, r.top() + t, t, r.height() - 2 * t));
}

void text(QPainter& g, const Pen& pen, double size, double x, double baseline, const QString& s) {
    use(g, pen);
    g.setPen(pen.colour);
    g.setFont(ov::controlFont(QStringLiteral("System"), size));
    g.drawText(QPointF(x, baseline), s);
}

}  // namespace

void SelectCanvas::setWindowTitleText(const QString& title) {
    QWidget* w = window();
    if (w && w->windowTitle() != title) w->setWindowTitle(title);
}

void SelectCanvas::paintEvent(QPaintEvent*) {
    if (macross == 0) macross = 1;
    if (mdown == 0) mdown = 1;
    QPainter g(this);
    if (image.isNull())
        paintEmpty(g);
    else
        paintPage(g);
}

void SelectCanvas::paintEmpty(QPainter& g) {
    g.fillRect(rect(), kBackground);
    const QString prompt = adjusting ? QStringLiteral("Drag and Drop PDF To Print Here")
                                     : QStringLiteral("Drag and Drop The PDF You Just Saved Here");
    Pen white;
    white.colour = Qt::white;
    const QFontMetrics fm(ov::controlFont(QStringLiteral("System"), 20));
    text(g, white, 20, (width() - fm.horizontalAdvance(prompt)) / 2.0,
         (height() - fm.ascent()) / 2.0, prompt);
    setWindowTitleText(QString());
    emit Redrew();
}

void SelectCanvas::paintPage(QPainter& g) {
    const int W = width(), H = height();

    // Frame position and scroll bars: the frame stays at least 20 px inside the
    // canvas; a bar is enabled only while the frame does not fit.
    if (viewX < 20) viewX = 20;
    if (viewY < 20) viewY = 20;
    ov::fitScroller(horizontalScrollbar, W < viewX + labelWid, labelWid + 40 - W);
    ov::fitScroller(verticalScrollbar, H < viewY + labelHei, labelHei + 40 - H);
    if (horizontalScrollbar) viewX -= horizontalScrollbar->value();
    if (verticalScrollbar) viewY -= verticalScrollbar->value();

    // Background, then the page dimmed. The frame is filled white below, so
    // neither is painted under it. Under the page the two passes go in bands of
    // rows, so that the page is laid over background still in the cache.
    Pen pen;
    const bool frame = labelWid > 0 && labelHei > 0;
    const QRect frameRect = rectOf(viewX, viewY, labelWid, labelHei);
    const QRegion outside = frame ? QRegion(rect()).subtracted(frameRect) : QRegion(rect());
    const QPoint corner(ci(viewX - xPos), ci(viewY - yPos));
    const QRect pageRect(corner, image.size());
    const QRegion under = outside.intersected(pageRect);
    g.setOpacity(1);
    for (const QRect& r : outside.subtracted(pageRect)) g.fillRect(r, kBackground);
    const QRect span = under.boundingRect();
    for (int y = span.top(); y <= span.bottom(); y += kBandRows) {
        const QRegion band = under.intersected(QRect(span.left(), y, span.width(), kBandRows));
        g.setOpacity(1);
        for (const QRect& r : band) g.fillRect(r, kBackground);
        g.setOpacity(ov::opacityOf(70));
        for (const QRect& r : band) g.drawImage(r.topLeft(), image, r.translated(-corner));
    }

    // Halo: four black layers at 95 % transparency, darkest next to the frame.
    // Inside the frame the white fill covers them, so only the rings are filled.
    pen.colour = Qt::black;
    pen.transparency = 95;
    if (frame) {
        ov::drawHalo(g, frameRect);
    } else {
        for (qint64 j = 0; j < 4; ++j)
            fill(g, pen, rectOf(viewX - j, viewY - j, labelWid + 2 * j, labelHei + 2 * j));
    }

    pen.transparency = 0;
    pen.colour = Qt::white;
    if (!frame) return;

    // The frame white, then the page inside the crop rectangle, undimmed. The
    // page is opaque, so no white is laid where it is drawn.
    const Rect& c = *cropRect;
    QRegion white(frameRect);
    if (c.Width > 0 && c.Height > 0)
        white -= rectOf(c.Left + viewX, c.Top + viewY, c.Width, c.Height).intersected(pageRect);
    for (const QRect& r : white) fill(g, pen, r);
    g.setOpacity(1);
    g.drawImage(QPoint(ci(c.Left + viewX), ci(c.Top + viewY)), image,
                rectOf(c.Left + xPos, c.Top + yPos, c.Width, c.Height));

    // Moved sections, in index order (a later one covers an earlier one).
    if (!MoveFromRects.isEmpty()) {
        pen.colour = kAccent;
        pen.lineWidth = 2;
        for (qsizetype i = 0; i < MoveFromRects.size() && i < MoveToPoints.size(); ++i) {
            const Rect& r = *MoveFromRects[i];
            const Point& p = *MoveToPoints[i];
            pen.transparency = 0;
            g.setOpacity(1);
            const QPoint at(ci(p.Left + viewX), ci(p.Top + viewY));
            if (mMoveStep < 0) {
                // Cut at the frame's right and bottom edges only.
                qint64 w = r.Width, h = r.Height;
                if (p.Left + r.Width > labelWid) w = labelWid - p.Left;
                if (p.Top + r.Height > labelHei) h = labelHei - p.Top;
                if (w > 0 && h > 0)
                    g.drawImage(at, image, rectOf(r.Left + xPos, r.Top + yPos, w, h));
            } else {
                if (r.Width > 0 && r.Height > 0)
                    g.drawImage(at, image, rectOf(r.Left + xPos, r.Top + yPos, r.Width, r.Height));
                if (i == hoverMoveObject) {
                    pen.colour = kAccent;
                    pen.transparency = 0;
                } else {
                    pen.colour = Qt::black;
                    pen.transparency = 50;
                }
                outline(g, pen, rectOf(p.Left + viewX, p.Top + viewY, r.Width, r.Height));
            }
        }
    }

    // Crop rectangle and its four handles.
    if (mcrops && mMoveStep == -1) {
        pen.colour = kAccent;
        pen.lineWidth = 2;
        pen.transparency = 0;
        const double L = double(c.Left + viewX), T = double(c.Top + viewY);
        const double Wc = double(c.Width), Hc = double(c.Height);
        outline(g, pen, rectOf(c.Left + viewX, c.Top + viewY, c.Width, c.Height));
        use(g, pen);
        g.fillRect(QRectF(L + (Wc - 10) / 2, T - 1, 10, 4), pen.colour);
        g.fillRect(QRectF(L + (Wc - 10) / 2, T + Hc - 3, 10, 4), pen.colour);
        g.fillRect(QRectF(L - 1, T + (Hc - 10) / 2, 4, 10), pen.colour);
        g.fillRect(QRectF(L + Wc - 3, T + (Hc - 10) / 2, 4, 10), pen.colour);
    }

    // Prompt band while sections are edited or added.
    if (mMoveStep >= 0) {
        pen.colour = Qt::black;
        pen.transparency = 50;
        fill(g, pen, QRect(0, H - 35, W, 35));
        pen.colour = Qt::white;
        pen.transparency = 0;
        QString s;
        if (mMoveStep == 1)
            s = QStringLiteral("Click and drag over the area you wish to move");
        else if (!MoveFromRects.isEmpty())
            s = QStringLiteral("Click and drag areas to move them");
        else
            s = QStringLiteral("Use the pallette to the right to add an area");
        const QFontMetrics fm(ov::controlFont(QStringLiteral("System"), 18));
        text(g, pen, 18, (W - fm.horizontalAdvance(s)) / 2.0, H - (35 - fm.ascent()) / 2.0, s);
    }

    // Dymo printers leave the top 22 px of the label blank: say so on the frame
    // as centred in the canvas.
    if (App::driverType.compare(QLatin1String("Dymo"), Qt::CaseInsensitive) == 0) {
        const qint64 X0 = qint64((W - labelWid) / 2), Y0 = qint64((H - labelHei) / 2);
        fill(g, pen, rectOf(X0, Y0, labelWid, 22));
        use(g, pen);
        QPen line(Qt::black);
        line.setWidth(pen.lineWidth);
        g.setPen(line);
        g.drawLine(ci(X0), ci(Y0 + 22), ci(X0 + labelWid), ci(Y0 + 22));
        pen.colour = Qt::black;
        const QString s = QStringLiteral("Dymo printers cannot print in this area");
        const QFontMetrics fm(ov::controlFont(QStringLiteral("System"), 12));
        text(g, pen, 12, double(W - qint64(fm.horizontalAdvance(s))) / 2.0, double(Y0 + 14), s);
    }

    setWindowTitleText(QStringLiteral("Click and Drag the image to reposition"));
    emit Redrew();
}
