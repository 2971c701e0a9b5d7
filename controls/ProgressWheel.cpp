/*
 * Draws a twelve-spoke busy wheel that advances one step every 80 ms while its timer runs, and
 * keeps slider tick-mark settings as dynamic properties on each QSlider. Start and stop count
 * every call but signal only when the timer changes state. A slider is hooked once; from then on
 * every value change is snapped to the nearest mark, and each setter snaps the current value at
 * once.
 */
#include "controls/ProgressWheel.h"

#include <QPainter>
#include <QSlider>
#include <QtMath>
#include <cmath>

ProgressWheel::ProgressWheel(QWidget* parent) : QWidget(parent) {
    // Twelve steps of 80 ms: one turn in about a second.
    mTimer.setInterval(80);
    connect(&mTimer, &QTimer::timeout, this, [this] {
        mStep = (mStep + 1) % 12;
        update();
    });
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProgressWheel::startAnimation() {
    // Counted even when the wheel already turns; start restarts the timer.
    ++mMessages;
    const bool was = mTimer.isActive();
    mTimer.start();
    update();
    if (!was) emit animationChanged(true);
}

void ProgressWheel::stopAnimation() {
    ++mMessages;
    const bool was = mTimer.isActive();
    mTimer.stop();
    update();
    if (was) emit animationChanged(false);
}

void ProgressWheel::paintEvent(QPaintEvent*) {
    // A stopped wheel shows nothing, as the platform's spinner does.
    if (!mTimer.isActive()) return;
    const qreal dpr = devicePixelRatioF();
    // Each step's frame is drawn once and redrawn only when the widget's size or pixel ratio
    // changes.
    QImage& frame = mFrames[mStep];
    if (frame.deviceIndependentSize() != QSizeF(size()) || frame.devicePixelRatio() != dpr) {
        frame = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(dpr);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        const double side = qMin(width(), height());
        const QPointF c(width() / 2.0, height() / 2.0);
        const double r1 = side * 0.22, r2 = side * 0.46;
        for (int i = 0; i < 12; ++i) {
            const double a = (i * 30.0) * M_PI / 180.0;
            // Steps since spoke i was current: with mStep 3, spoke 3 has age 0 and alpha 1, spoke
            // 5 age 10 and alpha about 0.23.
            const int age = (mStep - i + 12) % 12;
            QColor col(0x55, 0x55, 0x55);
            col.setAlphaF(1.0 - age / 13.0);
            QPen pen(col, qMax(1.5, side / 10.0), Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            // sin for x and minus cos for y put spoke 0 at the top and go clockwise, from 22% to
            // 46% of the shorter side.
            p.drawLine(c + QPointF(std::sin(a) * r1, -std::cos(a) * r1),
                       c + QPointF(std::sin(a) * r2, -std::cos(a) * r2));
        }
    }
    QPainter(this).drawImage(0, 0, frame);
}

namespace ProgressWheelExtension {
// A missing wheel or slider is left alone: nothing is sent and nothing breaks.
void StartAnimation(ProgressWheel* wheel) {
    if (wheel) wheel->startAnimation();
}
void StopAnimation(ProgressWheel* wheel) {
    if (wheel) wheel->stopAnimation();
}
}  // namespace ProgressWheelExtension

namespace SliderExtension {

namespace {
const char* const kOnly = "ovTickValuesOnly";
const char* const kCount = "ovTickCount";
const char* const kHooked = "ovTickHooked";

void hook(QSlider* slider) {
    // The flag keeps repeated setter calls from connecting the snapping handler twice.
    if (slider->property(kHooked).toBool()) return;
    slider->setProperty(kHooked, true);
    QObject::connect(slider, &QSlider::valueChanged, slider, [slider](int v) {
        // The snapped setValue emits valueChanged again and that value snaps to itself, so it
        // stops; listeners also receive the unsnapped value.
        const int s = snappedValue(slider, v);
        if (s != v) slider->setValue(s);
    });
}

void applyTicks(QSlider* slider) {
    const qint64 n = numberOfTickMarks(slider);
    if (n <= 0) {
        slider->setTickPosition(QSlider::NoTicks);
        return;
    }
    slider->setTickPosition(QSlider::TicksBelow);
    const int span = slider->maximum() - slider->minimum();
    // Example: range 0 to 100 with 5 marks gives an interval of 25; one mark gives the whole span.
    const qint64 interval = n > 1 ? qMax<qint64>(1, span / (n - 1)) : qMax(1, span);
    slider->setTickInterval(static_cast<int>(qMin<qint64>(interval, INT_MAX)));
}
}  // namespace

void AllowsTickMarkValuesOnly(QSlider* slider, bool on) {
    if (!slider) return;
    slider->setProperty(kOnly, on ? 1 : 0);
    hook(slider);
    slider->setValue(snappedValue(slider, slider->value()));
}

void NumberOfTickMarks(QSlider* slider, qint64 count) {
    if (!slider) return;
    slider->setProperty(kCount, count);
    hook(slider);
    applyTicks(slider);
    slider->setValue(snappedValue(slider, slider->value()));
}

bool allowsTickMarkValuesOnly(const QSlider* slider) {
    return slider && slider->property(kOnly).toInt() == 1;
}
qint64 numberOfTickMarks(const QSlider* slider) {
    return slider ? slider->property(kCount).toLongLong() : 0;
}

int snappedValue(const QSlider* slider, int v) {
    const qint64 n = numberOfTickMarks(slider);
    if (!allowsTickMarkValuesOnly(slider) || n <= 0) return v;
    const int lo = slider->minimum(), hi = slider->maximum();
    // As many marks as steps between the ends (or more) leave no whole value
    // between two marks: every value the slider can hold is taken as it is, so
    // a value set by code is never moved to a neighbour.
    if (n >= qint64(hi) - qint64(lo)) return v;
    if (n == 1) return lo + (hi - lo) / 2;  // one tick mark sits in the middle
    // Example: range 0 to 100 with 5 marks gives step 25; 37 rounds to mark 1, value 25, and 40 to
    // mark 2, value 50.
    const double step = double(hi - lo) / double(n - 1);
    if (step <= 0) return v;
    const double k = std::round((v - lo) / step);
    return qBound(lo, static_cast<int>(std::lround(lo + k * step)), hi);
}

}  // namespace SliderExtension
