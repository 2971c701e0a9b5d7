#pragma once
// Small painting helpers shared by the custom controls and the windows.
#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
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

// A plain rectangle filled with one colour, placed on parent at r.
QWidget* filledRect(QWidget* parent, const QRect& r, const QColor& c);

}  // namespace ov
