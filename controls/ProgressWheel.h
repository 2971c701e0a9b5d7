#pragma once
// The spinning busy wheel, and the start/stop and slider tick-mark operations
// that the windows call on their wheels and sliders.
#include <QImage>
#include <QTimer>
#include <QWidget>

class QSlider;

class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget* parent = nullptr);
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return mTimer.isActive(); }
    // How many start/stop messages reached the wheel (each call sends one).
    int messages() const { return mMessages; }

signals:
    // The wheel started or stopped turning.
    void animationChanged(bool turning);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QTimer mTimer;
    int mStep = 0;
    int mMessages = 0;
    // Each step's picture, drawn at its first paint for the wheel's present size:
    // a wheel over a page loading must not keep the user-interface thread busy.
    QImage mFrames[12];
};

namespace ProgressWheelExtension {
void StartAnimation(ProgressWheel* wheel);
void StopAnimation(ProgressWheel* wheel);
}  // namespace ProgressWheelExtension

namespace SliderExtension {
// The slider takes only values at its tick marks (true) or any value (false).
void AllowsTickMarkValuesOnly(QSlider* slider, bool on);
// Number of tick marks, both ends included; 0 or less removes them.
void NumberOfTickMarks(QSlider* slider, qint64 count);
// What the slider was last told (for tests).
bool allowsTickMarkValuesOnly(const QSlider* slider);
qint64 numberOfTickMarks(const QSlider* slider);
// The value the slider snaps v to under its current tick marks; with at least
// maximum - minimum marks every whole value stays as it is.
int snappedValue(const QSlider* slider, int v);
}  // namespace SliderExtension
