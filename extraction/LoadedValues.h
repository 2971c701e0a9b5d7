#pragma once
// The values a group of extraction keys puts on the editor, in one order for
// the load (what it set) and the save (what the editor holds now), so that
// the save can tell a group nobody changed (ExtractionSettings.h: LoadedGroup).
#include <QList>

#include <algorithm>
#include <cmath>

#include "controls/SelectCanvas.h"
#include "extraction/ExtractionSettings.h"

namespace ov::extraction {

// A scale in millionths of a percent, so that it compares as a whole number.
inline qint64 microScale(double percent) {
    if (!std::isfinite(percent)) return 0;
    return qint64(std::llround(std::clamp(percent, -1.0e9, 1.0e9) * 1.0e6));
}

// The frame, its page and the recorded shipping area: rotation, the frame's
// corner and size (px), the scale, the page (points) and the shipping area.
inline QList<qint64> frameShown(qint64 rotation, qint64 x, qint64 y, qint64 w, qint64 h,
                                double scale, qint64 pageW, qint64 pageH, const ShippingArea& sh) {
    return {rotation,
            x,
            y,
            w,
            h,
            microScale(scale),
            pageW,
            pageH,
            sh.shipping,
            sh.shippingtop,
            sh.shippingleft,
            microScale(sh.shippingscale),
            sh.shippingimgwid,
            sh.shippingimghei,
            sh.shippinglabwid,
            sh.shippinglabhei,
            sh.shippingrot};
}
// Where frameShown keeps the page's points.
inline constexpr qsizetype kShownPageWidth = 6;
inline constexpr qsizetype kShownPageHeight = 7;

// The moved sections (their sources at the shown scale, so the scales they
// were brought back to full size with come first) and where they go.
inline QList<qint64> sectionsShown(const SelectCanvas& c, double scale, const ShippingArea& sh) {
    QList<qint64> out = {microScale(scale), sh.shipping, microScale(sh.shippingscale)};
    const qsizetype n = std::min(c.MoveFromRects.size(), c.MoveToPoints.size());
    for (qsizetype i = 0; i < n; ++i) {
        const Rect& r = *c.MoveFromRects.at(i);
        const Point& p = *c.MoveToPoints.at(i);
        out << r.Top << r.Left << r.Width << r.Height << p.Top << p.Left;
    }
    return out;
}

// The stored values of `keys` as vars holds them (absent keys left out).
inline QList<QPair<QString, UtilityMod::SettingValue>> storedValues(
    const UtilityMod::PrinterVarsDict& vars, std::initializer_list<const char*> keys) {
    QList<QPair<QString, UtilityMod::SettingValue>> out;
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        if (const auto v = vars.Value(key)) out.append({key, *v});
    }
    return out;
}

}  // namespace ov::extraction
