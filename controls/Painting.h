#pragma once
// Small painting helpers shared by the custom controls and the windows.
#include <QColor>
#include <QFont>
#include <QString>

class QImage;
class QPainter;
class QRectF;
class QRect;
class QWidget;

namespace ov {

// The font of a control: "System" is the desktop's general font; sizes are in
// the control's points (one point per logical pixel).
QFont controlFont(const QString& name, double size, bool bold = false);

// A colour written &hRRGGBB.
inline QColor rgb(unsigned v) {
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Drawing transparency (0 opaque .. 100 invisible) as a painter opacity.
inline double opacityOf(double transparency) {
    const double o = 1.0 - transparency / 100.0;
    return o < 0 ? 0 : (o > 1 ? 1 : o);
}

// Fills r with c at the painter's opacity. Qt spreads a translucent fill of many
// rows over helper threads, and on a busy machine the paint then waits for them
// far longer than the fill takes; such a fill is drawn instead from a kept
// picture of the fill's own colour (the same pixels, one call whatever its
// height), or, where a picture would not give the fill's pixels (a painter that
// scales, another composition mode) or would be large, in bands of 64 rows.
void fillBlended(QPainter& g, const QRect& r, const QColor& c);
// Draws the source part of img stretched into target, smoothly, in bands of
// target rows for the same reason.
void drawScaledBanded(QPainter& g, const QRect& target, const QImage& img, const QRectF& source);
// The halo around a frame or a tile: four black layers at 95 % transparency, r
// grown by 0, 1, 2 and 3 px, darkest next to r. Only the rings outside r are
// drawn (what lies inside r is the caller's to cover). Leaves the opacity as is.
void drawHalo(QPainter& g, const QRect& r);

// Whether the shown top-level window is painted into a picture of this process
// that keeps its last frame where it is painted again (an opaque window on X11 or
// offscreen): a widget that counts as opaque and paints over what is there then
// paints over that frame's pixels.
bool keepsLastFrame(const QWidget* window);

// A plain rectangle filled with one colour, placed on parent at r.
QWidget* filledRect(QWidget* parent, const QRect& r, const QColor& c);

}  // namespace ov
