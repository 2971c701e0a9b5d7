#pragma once
// Where the label frame lies on the unturned page and back: the two mappings
// between the frame's corner on the shown (turned) picture and on the page as
// it lies in the file, used by the save and the load.
#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ov::extraction {

// A double as an int (pixel counts for the unit helpers), inside the int range;
// not a number gives 0.
inline int clampToInt(double v) {
    if (!(v == v)) return 0;
    return int(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// The nearest whole pixel, kept inside 64 bits.
inline qint64 roundToPx(double v) {
    if (!std::isfinite(v)) return 0;
    return qint64(std::clamp(std::round(v), -9.0e18, 9.0e18));
}

struct UnturnedPx {
    double left = 0;
    double top = 0;
};

// The frame's corner (x, y) on the shown picture W x H, frame w x h, turned back
// by `rotation` onto the unturned picture; whole pixels (inputs are whole).
inline UnturnedPx unturnedPosition(double x, double y, qint64 rotation, double W, double H,
                                   double w, double h) {
    switch (rotation) {
        case 90:
            return {std::trunc(y), std::trunc(W - (w + x))};
        case 180:
            return {std::trunc(W - (w + x)), std::trunc(H - (h + y))};
        case 270:
            return {std::trunc(H - (h + y)), std::trunc(x)};
        default:
            return {std::trunc(x), std::trunc(y)};
    }
}

struct TurnedPx {
    qint64 x = 0;
    qint64 y = 0;
};

// The inverse: the frame's corner (X, Y) on the unturned picture PW x PH (both
// at the shown scale) to its corner on the turned picture, frame LW x LH as
// shown.
inline TurnedPx turnedPosition(qint64 X, qint64 Y, qint64 rotation, qint64 PW, qint64 PH, qint64 LW,
                               qint64 LH) {
    switch (rotation) {
        case 90:
            return {PH - LW - Y, X};
        case 180:
            return {PW - LW - X, PH - LH - Y};
        case 270:
            return {Y, PW - LH - X};
        default:
            return {X, Y};
    }
}

// A page side of `points` shown at `percent`, as the canvas truncates it.
inline qint64 scaledSide(qint64 points, double percent) {
    const double v = double(points) * (percent / 100.0);
    if (!std::isfinite(v)) return 0;
    return qint64(std::clamp(std::trunc(v), -9.0e18, 9.0e18));
}

}  // namespace ov::extraction
