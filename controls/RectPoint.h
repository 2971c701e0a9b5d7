#pragma once
// The rectangle and point records of the extraction controls. Both are held by
// reference: the canvas's lists, the container's events and the rows of the
// moved-sections list share the very objects that mouse editing changes.
#include <QMetaType>
#include <QtGlobal>

#include <memory>

// An axis-aligned rectangle in whole pixels.
class Rect {
public:
    // The vertical coordinate comes first: top, left, width, height.
    Rect(qint64 top, qint64 left, qint64 width, qint64 height)
        : Height(height), Left(left), Top(top), Width(width) {}
    Rect(const Rect&) = delete;
    Rect& operator=(const Rect&) = delete;

    qint64 Height;
    qint64 Left;
    qint64 Top;
    qint64 Width;
};

// A position in whole pixels.
class Point {
public:
    // The vertical coordinate comes first: top, left.
    Point(qint64 top, qint64 left) : Left(left), Top(top) {}
    Point(const Point&) = delete;
    Point& operator=(const Point&) = delete;

    qint64 Left;
    qint64 Top;
};

using RectRef = std::shared_ptr<Rect>;
using PointRef = std::shared_ptr<Point>;

// New records, arguments in constructor order.
inline RectRef newRect(qint64 top, qint64 left, qint64 width, qint64 height) {
    return std::make_shared<Rect>(top, left, width, height);
}
inline PointRef newPoint(qint64 top, qint64 left) {
    return std::make_shared<Point>(top, left);
}

Q_DECLARE_METATYPE(RectRef)
Q_DECLARE_METATYPE(PointRef)
