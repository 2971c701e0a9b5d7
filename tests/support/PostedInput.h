#pragma once
// Input posted to a widget's queue, as the platform delivers the person's input:
// it is handled by the next event pass, not at once.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace ov::test {

// A left click at a point of w: press and release.
inline void postClick(QWidget* w, QPoint at) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            w, new QMouseEvent(t, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                               t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                               Qt::NoModifier));
    }
}

}  // namespace ov::test
