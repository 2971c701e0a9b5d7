#pragma once
// The small mark beside a printer's address field that shows the outcome of the
// last reachability check: nothing yet, a tick (the printer answered) or an
// exclamation sign (it did not), with the reason as its tooltip.
#include <QWidget>

class QPixmap;

class ReachabilityMark : public QWidget {
    Q_OBJECT
public:
    enum class State { None, Tick, Exclaim };

    // 25 x 25, no picture and an empty tooltip.
    explicit ReachabilityMark(QWidget* parent = nullptr);

    State state() const { return m_state; }
    // The picture shown for the state (nullptr for None or when it cannot be read).
    const QPixmap* picture() const;
    // Sets the picture first, then the tooltip (callers read it back with toolTip()).
    void setMark(State state, const QString& tip);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    State m_state = State::None;
};
