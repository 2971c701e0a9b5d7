// The selection canvas's state, computed properties and setters.
#include "controls/SelectCanvas.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionSlider>

#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/ProgressWheel.h"
#include "core/Helpers.h"

namespace ov {
QPoint wheelDelta(const QWheelEvent* e) {
    const QPoint px = e->pixelDelta();
    if (!px.isNull()) return -px;
    return -e->angleDelta() / 8;  // 120 a notch: 15 px
}

namespace {
// A scroll bar that keeps the picture the style last painted of it and shows it
// again while the style would paint the same (the same value, range, size,
// state, palette and style): the editor's window is painted whole when its
// question is laid over it after a new PDF, and the style's scroll bars took
// longer to paint than the page. Once the pointer has been over it (the style
// then paints the part it was over in ways not all told to a subclass) it is
// painted as every scroll bar is.
class KeptScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::Enter:
            case QEvent::Leave:
            case QEvent::HoverEnter:
            case QEvent::HoverLeave:
            case QEvent::HoverMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
                m_pointed = true;
                m_kept = QPixmap();
                break;
            default:
                break;
        }
        return QScrollBar::event(e);
    }
    void paintEvent(QPaintEvent* e) override {
        if (m_pointed || isSliderDown() || underMouse()) {
            QScrollBar::paintEvent(e);
            return;
        }
        // What QScrollBar paints with no part pressed or under the pointer.
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        opt.subControls = QStyle::SC_All;
        opt.activeSubControls = QStyle::SC_None;
        const qreal ratio = devicePixelRatioF();
        const Key key{opt.rect,          opt.state,        opt.direction,
                      opt.palette.cacheKey(), opt.minimum, opt.maximum,
                      opt.sliderPosition, opt.sliderValue, opt.singleStep,
                      opt.pageStep,      opt.orientation,  opt.upsideDown,
                      style(),           ratio};
        if (m_kept.isNull() || !(key == m_key)) {
            m_kept = QPixmap((QSizeF(size()) * ratio).toSize());
            m_kept.setDevicePixelRatio(ratio);
            m_kept.fill(Qt::transparent);
            QPainter g(&m_kept);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &g, this);
            m_key = key;
        }
        QPainter(this).drawPixmap(0, 0, m_kept);
    }

private:
    struct Key {
        QRect rect;
        QStyle::State state;
        Qt::LayoutDirection direction;
        qint64 palette;
        int minimum, maximum, position, value, singleStep, pageStep;
        Qt::Orientation orientation;
        bool upsideDown;
        const QStyle* style;
        qreal ratio;
        bool operator==(const Key&) const = default;
    };
    bool m_pointed = false;
    QPixmap m_kept;
    Key m_key{};
};
}  // namespace

QScrollBar* makeScroller(Qt::Orientation orientation, QWidget* parent, const QString& name) {
    auto* b = new KeptScrollBar(orientation, parent);
    b->setObjectName(name);
    b->setRange(0, 100);
    b->setValue(0);
    b->setSingleStep(1);
    b->setPageStep(20);
    b->setTracking(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setEnabled(false);
    return b;
}

void fitScroller(QScrollBar* bar, bool overflows, qint64 maximum) {
    if (!bar) return;
    if (overflows) {
        bar->setMaximum(int(std::clamp<qint64>(maximum, 0, INT_MAX)));
        bar->setEnabled(true);
    } else {
        bar->setValue(0);
        bar->setEnabled(false);
    }
}
}  // namespace ov

namespace {
// Whole number toward zero, kept inside 64 bits.
qint64 truncated(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (v <= -9.2e18) return std::numeric_limits<qint64>::min();
    return qint64(v);
}
}  // namespace

SelectCanvas::SelectCanvas(QWidget* parent) : QWidget(parent) {
    cropRect = newRect(0, 0, labelWid, labelHei);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    mWheel = new ProgressWheel(this);
    mWheel->resize(48, 48);
    mWheel->hide();
}

SelectCanvas::~SelectCanvas() {
    // Loads hold no pointer to the canvas; wait so none outlives the document.
    mLoader.waitForDone();
}

void SelectCanvas::openControl() {
    if (mOpened) return;
    mOpened = true;
    setAcceptDrops(true);
    resize();
}

bool SelectCanvas::event(QEvent* e) {
    if (e->type() == QEvent::Polish) openControl();
    if (e->type() == retireEventType()) {
        freeRetired();
        return true;
    }
    const bool handled = QWidget::event(e);
    // The new page is painted: FileDropped comes once this frame is out.
    if (e->type() == QEvent::Paint && mDroppedPending)
        QMetaObject::invokeMethod(
            this, [this, id = mDroppedId] { raiseFileDropped(id); }, Qt::QueuedConnection);
    return handled;
}

void SelectCanvas::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    mWheel->move((width() - mWheel->width()) / 2, (height() - mWheel->height()) / 2);
}

void SelectCanvas::setAcross(qint64 v) {
    macross = std::clamp<qint64>(v, 0, kMaxRepeats);
    update();
}

void SelectCanvas::setDown(qint64 v) {
    mdown = std::clamp<qint64>(v, 0, kMaxRepeats);
    update();
}

void SelectCanvas::setHSpace(qint64 v) {
    mhSpace = v;
    update();
}

void SelectCanvas::setVSpace(qint64 v) {
    mvSpace = v;
    update();
}

void SelectCanvas::setMoveStep(qint64 v) {
    mMoveStep = v;
}

void SelectCanvas::setCrops(bool on) {
    cropRect = newRect(0, 0, labelWid, labelHei);
    mcrops = on;
    update();
}

void SelectCanvas::setPDFPage(qint64 page) {
    // While a new file loads, the pop-up still lists the pages of the document
    // on screen: the choice waits for the load. The new file shows its first
    // page; a file that cannot be shown leaves the old document, and the page
    // chosen is loaded then.
    if (mFileLoading) {
        mWaitingPage = page;
        return;
    }
    if (page == mPDFPage || page < 1 || page > mPageCount) return;
    mPDFPage = page;
    DrawPic();
}

void SelectCanvas::setLabelSize(double width, double height, const QString& units) {
    if (units.compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0) {
        labelWid = HelperMod::mmToPx(width);
        labelHei = HelperMod::mmToPx(height);
        labelWidIn = width / 25.4;
        labelHeiIn = height / 25.4;
    } else {
        labelWid = HelperMod::InchesToPx(width);
        labelHei = HelperMod::InchesToPx(height);
        labelWidIn = width;
        labelHeiIn = height;
    }
    viewX = truncated((this->width() - double(labelWid)) / 2.0);
    viewY = truncated((this->height() - double(labelHei)) / 2.0);
    cropRect = newRect(0, 0, labelWid, labelHei);
    update();
}

void SelectCanvas::setPosition(double x, double y, bool inches) {
    if (inches) {
        xPos = HelperMod::InchesToPx(x);
        yPos = HelperMod::InchesToPx(y);
    } else {
        xPos = HelperMod::mmToPx(x);
        yPos = HelperMod::mmToPx(y);
    }
    update();
}

void SelectCanvas::setStartPosition(double x, double y, bool inches) {
    if (inches) {
        x = HelperMod::InchesToMM(x);
        y = HelperMod::InchesToMM(y);
    }
    startXPos = x;
    startYPos = y;
    // A page already shown takes the new place at once.
    if (!image2.isNull() && startXPos > kStartUnset && startYPos > kStartUnset)
        setPosition(startXPos, startYPos, false);
    update();
}

void SelectCanvas::setRotation(qint64 degrees) {
    rotation = degrees;
    makeImage();
}

void SelectCanvas::setScale(double percent) {
    myScale = percent;
    if (!image2.isNull()) makeImage();
}

void SelectCanvas::resize() {
    viewX = truncated((width() - double(labelWid)) / 2.0);
    viewY = truncated((height() - double(labelHei)) / 2.0);
    update();
}
