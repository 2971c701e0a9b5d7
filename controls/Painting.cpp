#include "controls/Painting.h"

#include <QBackingStore>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <QWindow>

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
// The largest kept picture of a translucent fill (one thin side of a frame of up
// to 8,192 rows, three columns wide).
constexpr qint64 kMaxFillPicture = 3 * 8192;

// A picture of one translucent fill: premultiplied, every pixel the very colour
// Qt's own fill blends with at that opacity (made by that fill over nothing), so
// drawing it gives the fill's pixels. A few are kept per thread that paints,
// grown as needed; the one made longest ago gives way.
const QImage& fillPicture(const QColor& c, double opacity, const QSize& size) {
    struct Kept {
        QRgb colour = 0;
        int opacity256 = -1;  // as Qt rounds a painter's opacity
        QImage picture;
    };
    thread_local Kept kept[4];
    thread_local int next = 0;
    const QRgb colour = c.rgba();
    const int opacity256 = qRound(opacity * 256);
    Kept* k = nullptr;
    for (Kept& e : kept)
        if (e.colour == colour && e.opacity256 == opacity256) k = &e;
    if (!k) {
        k = &kept[next];
        next = (next + 1) % 4;
        *k = Kept{colour, opacity256, QImage()};
    }
    if (k->picture.width() < size.width() || k->picture.height() < size.height()) {
        // Grown to hold both the old and the new size, unless that grows large.
        QSize grown = size.expandedTo(k->picture.size());
        if (qint64(grown.width()) * grown.height() > 4 * kMaxFillPicture) grown = size;
        QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
        one.fill(Qt::transparent);
        QPainter p(&one);
        p.setOpacity(opacity);
        p.fillRect(QRect(0, 0, 1, 1), c);
        p.end();
        k->picture = QImage(grown, QImage::Format_ARGB32_Premultiplied);
        k->picture.fill(*reinterpret_cast<const uint*>(one.constScanLine(0)));
    }
    return k->picture;
}
}  // namespace

void fillBlended(QPainter& g, const QRect& r, const QColor& c) {
    if (r.width() <= 0 || r.height() <= 0) return;
    if (r.height() <= kBandRows || (g.opacity() >= 1.0 && c.alpha() == 255)) {
        g.fillRect(r, c);
        return;
    }
    if (g.compositionMode() == QPainter::CompositionMode_SourceOver &&
        g.deviceTransform().type() <= QTransform::TxTranslate &&
        qint64(r.width()) * r.height() <= kMaxFillPicture) {
        const double before = g.opacity();
        const QImage& picture = fillPicture(c, before, r.size());
        g.setOpacity(1);
        g.drawImage(r.topLeft(), picture, QRect(QPoint(0, 0), r.size()));
        g.setOpacity(before);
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

void drawHalo(QPainter& g, const QRect& r) {
    const double before = g.opacity();
    g.setOpacity(opacityOf(95));
    const QColor black(0, 0, 0);
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    for (int k = 1; k < 4; ++k) {
        fillBlended(g, QRect(x - k, y - k, w + 2 * k, k), black);
        fillBlended(g, QRect(x - k, y + h, w + 2 * k, k), black);
        fillBlended(g, QRect(x - k, y, k, h), black);
        fillBlended(g, QRect(x + w, y, k, h), black);
    }
    g.setOpacity(before);
}

bool keepsLastFrame(const QWidget* window) {
    if (!window || !window->isWindow() || !window->isVisible()) return false;
    const QWindow* shownIn = window->windowHandle();
    if (!shownIn || !shownIn->isExposed()) return false;
    // A window with transparency is cleared where it is painted again.
    if (shownIn->format().hasAlpha() || window->testAttribute(Qt::WA_TranslucentBackground))
        return false;
    QBackingStore* store = window->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return false;
    const QImage& frame = *static_cast<const QImage*>(device);
    if (frame.isNull()) return false;
    // The X11 backing store paints an opaque window into a picture with an alpha
    // channel (blending is quicker there) and clears it only for a window with
    // transparency; other platforms' pictures with one are taken as cleared.
    return !frame.hasAlphaChannel() || QGuiApplication::platformName() == QLatin1String("xcb");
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
