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
