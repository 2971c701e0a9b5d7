#pragma once
// A status text with a busy wheel inside its box. While the wheel turns, the
// text's first lines stand above the wheel and the lines after the first blank
// line below it, the blank line giving way to the wheel: no line is drawn under
// the wheel. The box may grow down to a set height to make room for the lines
// below the wheel; the font shrinks from its set size only when that is not
// enough. Without the turning wheel the lines are centred in the box as set.
#include <QList>
#include <QRect>

#include "controls/LocalisedControls.h"

class ProgressWheel;

class StatusText : public LabelT {
    Q_OBJECT
public:
    explicit StatusText(QWidget* parent = nullptr);

    // The wheel (a child of this label) the lines keep clear of.
    void setWheel(ProgressWheel* wheel);
    // The height the box may grow to while the wheel turns (its height when set
    // is the box's own, which the text goes back to without the wheel).
    void setGrowthLimit(int maxHeight);
    // Shows text (lines split at "\n") at the set font size, smaller if needed.
    void showText(const QString& text);

    // Where each line is drawn, in the label's coordinates (blank lines too).
    QList<QRect> lineRects() const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    struct Layout {
        int pixelSize = 0;
        int height = 0;
        QList<QRect> lines;
    };
    Layout layout() const;
    void relayout();

    ProgressWheel* mWheel = nullptr;
    int mBaseHeight = -1;
    int mMaxHeight = -1;
    int mBasePixelSize = -1;
    bool mLayoutDue = false;
};
