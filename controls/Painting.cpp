#include "controls/Painting.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace ov {

QFont controlFont(const QString& name, double size, bool bold) {
    QFont f;
    if (name.compare(QStringLiteral("System"), Qt::CaseInsensitive) == 0 || name.isEmpty())
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    else
        f = QFont(name);
    if (size > 0) f.setPixelSize(qMax(1, qRound(size)));
    f.setBold(bold);
    return f;
}

namespace {
constexpr int kBandRows = 64;
}

void fillBlended(QPainter& g, const QRect& r, const QColor& c) {
    if (r.width() <= 0 || r.height() <= 0) return;
    if (r.height() <= kBandRows || (g.opacity() >= 1.0 && c.alpha() == 255)) {
        g.fillRect(r, c);
        return;
    }
    for (int y = r.top(); y <= r.bottom(); y += kBandRows)
        g.fillRect(QRect(r.left(), y, r.width(), qMin(kBandRows, r.bottom() + 1 - y)), c);
}

void drawScaledBanded(QPainter& g, const QRect& target, const QImage& img, const QRectF& source) {
    if (target.width() <= 0 || target.height() <= 0 || source.width() <= 0 || source.height() <= 0)
        return;
    g.save();
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int y = target.top(); y <= target.bottom(); y += kBandRows) {
        g.setClipRect(
            QRect(target.left(), y, target.width(), qMin(kBandRows, target.bottom() + 1 - y)));
        g.drawImage(QRectF(target), img, source);
    }
    g.restore();
}

namespace {
// Pictures of one layer of the halo, premultiplied: black at 95 % transparency,
// the very colour Qt's own translucent fill blends with (made by that fill over
// nothing), so drawing a picture gives the fill's pixels. Two are kept per
// thread that paints, grown as needed: one 3 rows high for the top and bottom
// rings, one 3 columns wide for the sides.
constexpr int kLongestLayer = 8192;

uint haloColour() {
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::transparent);
    QPainter p(&one);
    p.setOpacity(opacityOf(95));
    p.fillRect(QRect(0, 0, 1, 1), QColor(0, 0, 0));
    p.end();
    return *reinterpret_cast<const uint*>(one.constScanLine(0));
}

const QImage& haloLayer(QImage& layer, int w, int h) {
    if (layer.width() < w || layer.height() < h) {
        layer = QImage(qMax(w, layer.width()), qMax(h, layer.height()),
                       QImage::Format_ARGB32_Premultiplied);
        layer.fill(haloColour());
    }
    return layer;
}
}  // namespace

// The layers are drawn as pictures: a picture is blended in one call whatever
// its height, where a translucent fill of many rows has to go in bands (see
// fillBlended), some fifty calls a halo. Rings longer than the kept pictures
// allow, and painters that scale (a picture scaled is drawn as a translucent
// fill is, helper threads and all), fill as before.
void drawHalo(QPainter& g, const QRect& r) {
    const double before = g.opacity();
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (w + 6 > kLongestLayer || h > kLongestLayer ||
        g.deviceTransform().type() > QTransform::TxTranslate) {
        g.setOpacity(opacityOf(95));
        const QColor black(0, 0, 0);
        for (int k = 1; k < 4; ++k) {
            fillBlended(g, QRect(x - k, y - k, w + 2 * k, k), black);
            fillBlended(g, QRect(x - k, y + h, w + 2 * k, k), black);
            fillBlended(g, QRect(x - k, y, k, h), black);
            fillBlended(g, QRect(x + w, y, k, h), black);
        }
        g.setOpacity(before);
        return;
    }
    thread_local QImage wide, tall;
    const QImage& across = haloLayer(wide, qMax(w + 6, 1), 3);
    const QImage& down = haloLayer(tall, 3, qMax(h, 1));
    const auto strip = [&g](const QImage& layer, int left, int top, int sw, int sh) {
        if (sw > 0 && sh > 0) g.drawImage(QPoint(left, top), layer, QRect(0, 0, sw, sh));
    };
    g.setOpacity(1);
    for (int k = 1; k < 4; ++k) {
        strip(across, x - k, y - k, w + 2 * k, k);
        strip(across, x - k, y + h, w + 2 * k, k);
        strip(down, x - k, y, k, h);
        strip(down, x + w, y, k, h);
    }
    g.setOpacity(before);
}

QWidget* filledRect(QWidget* parent, const QRect& r, const QColor& c) {
    auto* w = new QWidget(parent);
    w->setGeometry(r);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    return w;
}

}  // namespace ov
