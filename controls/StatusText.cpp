/*
 * Lays out a label's lines around a busy wheel and paints them. setWheel filters the wheel's show,
 * hide, move and resize events and listens for its animation changes; each of these, like
 * showText, leads to relayout. relayout records the base height and font size, computes a Layout,
 * applies its font size and height to the label and repaints. paintEvent and lineRects both call
 * layout, so what is drawn and what is reported come from the same computation.
 */
#include "controls/StatusText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "controls/ProgressWheel.h"

StatusText::StatusText(QWidget* parent) : LabelT(parent) {}

void StatusText::setWheel(ProgressWheel* wheel) {
    // The old wheel's filter and connections are removed first, so a replaced wheel no longer
    // triggers relayouts.
    if (mWheel) {
        mWheel->removeEventFilter(this);
        disconnect(mWheel, nullptr, this, nullptr);
    }
    mWheel = wheel;
    if (mWheel) {
        mWheel->installEventFilter(this);
        connect(mWheel, &ProgressWheel::animationChanged, this, [this] { relayout(); });
    }
    relayout();
}

void StatusText::setGrowthLimit(int maxHeight) {
    // The height at this call becomes the base the box returns to, and a limit below it is raised
    // to it: height 40 with limit 30 gives a limit of 40.
    mBaseHeight = height();
    mMaxHeight = qMax(maxHeight, mBaseHeight);
}

void StatusText::showText(const QString& text) {
    setText(text);
    relayout();
}

bool StatusText::eventFilter(QObject* watched, QEvent* e) {
    if (watched == mWheel && (e->type() == QEvent::ShowToParent ||
                              e->type() == QEvent::HideToParent || e->type() == QEvent::Move ||
                              e->type() == QEvent::Resize))
        relayout();
    return LabelT::eventFilter(watched, e);
}

StatusText::Layout StatusText::layout() const {
    QStringList lines = text().split(QLatin1Char('\n'));
    while (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    // A value of -1 means it has not been recorded yet, and then the current height and font pixel
    // size are used instead.
    const int baseHeight = mBaseHeight >= 0 ? mBaseHeight : height();
    const int maxHeight = mMaxHeight >= 0 ? mMaxHeight : baseHeight;
    const int basePx = mBasePixelSize > 0 ? mBasePixelSize : font().pixelSize();
    QFont f = font();
    Layout out;

    // The wheel splits the text at its first blank line: the lines before it go
    // above the wheel, the ones after it below.
    // A stopped wheel draws nothing: the lines keep clear of a turning one.
    const bool wheelShown = mWheel && !mWheel->isHidden() && mWheel->isAnimating() &&
                            mWheel->parentWidget() == this;
    // blank > 0 needs a line above the blank one, so a text that starts with a blank line, or that
    // has none, is laid out centred.
    const qsizetype blank = lines.indexOf(QString());
    if (wheelShown && blank > 0) {
        const QRect w = mWheel->geometry();
        const qsizetype below = lines.size() - blank - 1;
        // Sizes are tried from the base size down to 8 px, and the first that fits is taken. The
        // lines above must end by the wheel's top: two lines with an 18 px step take 36 px and fit
        // a wheel whose top is at 40. At 8 px the height limit is waived, but if the lines above
        // still do not fit, the centred layout below is used.
        for (int px = qMax(basePx, 1); px >= 8; --px) {
            f.setPixelSize(px);
            const int step = QFontMetrics(f).lineSpacing();
            const int above = step * int(blank);
            const int need = w.bottom() + 1 + step * int(below);
            if (above > w.top() || (need > maxHeight && px > 8)) continue;
            out.pixelSize = px;
            out.height = qMax(baseHeight, need);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // The lines above end exactly at the wheel's top. The blank line takes the wheel's
                // own rectangle, and the lines after it start one pixel past w.bottom(), which is
                // the wheel's last row.
                const int top = i < blank    ? w.top() - above + step * int(i)
                                : i == blank ? w.top()
                                             : w.bottom() + 1 + step * int(i - blank - 1);
                const int h = i == blank ? w.height() : step;
                out.lines << QRect(0, top, width(), h);
            }
            return out;
        }
    }

    // Otherwise the lines, centred as a block, fill at most the box as set.
    int px = qMax(basePx, 1);
    f.setPixelSize(px);
    // The font shrinks until all lines fit the base height, but never below 10 px. At 10 px the
    // lines may still overflow, and then top becomes negative.
    while (px > 10 && QFontMetrics(f).lineSpacing() * int(lines.size()) > baseHeight)
        f.setPixelSize(--px);
    const int step = QFontMetrics(f).lineSpacing();
    // For a base of 60 with two lines of step 20, top is (60 - 40) / 2 = 10.
    const int top = (baseHeight - step * int(lines.size())) / 2;
    out.pixelSize = px;
    out.height = baseHeight;
    for (qsizetype i = 0; i < lines.size(); ++i)
        out.lines << QRect(0, top + step * int(i), width(), step);
    return out;
}

QList<QRect> StatusText::lineRects() const {
    return layout().lines;
}

bool StatusText::event(QEvent* e) {
    // A layout deferred while the label was hidden is done when it is shown.
    if (e->type() == QEvent::Show && mLayoutDue) relayout();
    return LabelT::event(e);
}

void StatusText::relayout() {
    // Only the first call records the base values, so later font changes made here do not shift
    // the size that the layout starts from.
    if (mBasePixelSize <= 0) mBasePixelSize = font().pixelSize();
    if (mBaseHeight < 0) mBaseHeight = height();
    // Measuring loads fonts: a label not shown yet is laid out when it shows.
    mLayoutDue = !isVisible();
    if (mLayoutDue) return;
    const Layout l = layout();
    QFont f = font();
    if (l.pixelSize > 0 && f.pixelSize() != l.pixelSize) {
        f.setPixelSize(l.pixelSize);
        setFont(f);
    }
    // The height grows up to the limit while the wheel turns and goes back to the base without it.
    if (l.height != height()) resize(width(), l.height);
    update();
}

void StatusText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                             QPalette::WindowText));
    const QStringList lines = text().split(QLatin1Char('\n'));
    const QList<QRect> rects = layout().lines;
    // Lines and rectangles are paired by index. Lines past the last rectangle, which are the
    // trailing empty lines dropped by layout, are not drawn.
    for (qsizetype i = 0; i < rects.size() && i < lines.size(); ++i)
        p.drawText(rects.at(i), Qt::AlignHCenter | Qt::AlignVCenter, lines.at(i));
}
