/*
 * Draws the button through a cached picture at twice the widget's size, and turns mouse events
 * into the control's signals. paintEvent and render both go through paintInto. paintInto first
 * applies settleLook's defaults, then builds a key from everything the picture shows, and redraws
 * the picture only when that key differs from the last one. The enter, leave, press and release
 * handlers set mouseOver and mouseIsDown, and picture reads them to choose the normal,
 * pointer-over or pressed look. openControl runs at most once, either from the owner or at the
 * first polish.
 */
#include "controls/ButtonBox.h"

#include <QDataStream>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "controls/Painting.h"
#include "core/AppState.h"
#include "core/Helpers.h"

ButtonBox::ButtonBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover, true);
    // Accepting drops lets drag events reach the control, so dragLeaveEvent can clear the pointer
    // state after a drag passes over it.
    setAcceptDrops(true);
}

void ButtonBox::openControl() {
    // Open is emitted at most once, whether the owner or the first polish gets here first.
    if (mOpened) return;
    mOpened = true;
    DoubleBuffer = true;
    emit Open();
}

bool ButtonBox::event(QEvent* e) {
    // Polish arrives before the first show, so a control whose owner never calls openControl is
    // still opened before it is painted.
    if (e->type() == QEvent::Polish && !mOpened) openControl();
    return QWidget::event(e);
}

void ButtonBox::changeEvent(QEvent* e) {
    // Of the looks, only the pointer-over one depends on whether the program is
    // active: the window's activation repaints nothing else (the window
    // manager activates a new window just after its first paint).
    if (e->type() == QEvent::EnabledChange ||
        (e->type() == QEvent::ActivationChange && mouseOver && !mouseIsDown && showsMouseOver))
        update();
    QWidget::changeEvent(e);
}

void ButtonBox::enterEvent(QEnterEvent*) {
    mouseOver = true;
    // The repaint changes mouseOver in the picture key, so the pointer-over look is drawn.
    update();
    emit MouseEnter();
}

void ButtonBox::leaveEvent(QEvent*) {
    mouseOver = false;
    update();
    emit MouseExit();
}

void ButtonBox::dragLeaveEvent(QDragLeaveEvent*) {
    // A drag leaving the control clears both flags, so a press interrupted by a drag does not keep
    // the pressed look.
    mouseOver = false;
    mouseIsDown = false;
    update();
}

void ButtonBox::mousePressEvent(QMouseEvent* e) {
    // A press on a disabled control is passed on to the parent, and mPressTaken stays false so the
    // matching release emits nothing.
    if (!isEnabled()) {
        mPressTaken = false;
        e->ignore();
        return;
    }
    mPressTaken = true;
    mouseIsDown = true;
    update();
    emit MouseDown();
}

void ButtonBox::mouseReleaseEvent(QMouseEvent*) {
    // Only a release that follows an accepted press is handled; the flag is cleared first, so a
    // second release does nothing.
    if (!mPressTaken) return;
    mPressTaken = false;
    // If the control was disabled between press and release, no signals are emitted, but the press
    // is already forgotten.
    if (!isEnabled()) return;
    // mouseOver is cleared as well, so after a click the normal look is drawn until the pointer
    // enters again.
    mouseOver = false;
    mouseIsDown = false;
    update();
    // Where the pointer is at the release is not examined.
    emit Action();
    emit MouseUp();
}

void ButtonBox::paintEvent(QPaintEvent*) {
    QPainter g(this);
    paintInto(g, width(), height());
}

QImage ButtonBox::render() {
    // render uses the same path as the screen, so it returns the last picture halved to the
    // control's size.
    QImage img(width(), height(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter g(&img);
    paintInto(g, width(), height());
    return img;
}

void ButtonBox::paintInto(QPainter& g, int gw, int gh) {
    // The picture has twice the pixels on each axis; a control with zero width or height draws
    // nothing, not even its back colour.
    const int W = 2 * gw, H = 2 * gh;
    if (W <= 0 || H <= 0) return;
    g.fillRect(QRect(0, 0, gw, gh), backColour);
    // settleLook runs before the key is built, so the key holds the colours, font and text the
    // defaults produce.
    settleLook();
    // The picture is drawn again only when something it shows has changed: a
    // repaint of the same look (the window exposed or activated) shows it again.
    const QByteArray key = pictureKey(W, H);
    // On the first paint mLast is null, so a picture is always made; after that, only a different
    // key rebuilds it.
    if (mLast.isNull() || key != mLastKey) {
        mLast = picture(W, H);
        mLastKey = key;
    }
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The W x H picture is drawn into the gw x gh widget, halving it with smoothing.
    g.drawImage(QRectF(0, 0, gw, gh), mLast, QRectF(0, 0, W, H));
}

void ButtonBox::settleLook() {
    // With UseDefaultColors on, every paint overwrites the colour properties with one of two fixed
    // palettes chosen by isDefault, so colours the owner sets are replaced.
    if (UseDefaultColors) {
        if (isDefault) {
            textColour = textDownColor = textRolloverColour = QColor(0xFF, 0xFF, 0xFF);
            fillColour = highlightColour = overEndColour = downEndColour = QColor(0x2D, 0x94, 0xFA);
            endColour = mouseDownColour = QColor(0x24, 0x7C, 0xF9);
            borderColour = QColor(0x13, 0x75, 0xE3);
        } else {
            textColour = textDownColor = textRolloverColour = QColor(0x42, 0x3E, 0x3E);
            fillColour = highlightColour = overEndColour = downEndColour = QColor(0xFE, 0xFE, 0xFE);
            endColour = mouseDownColour = QColor(0xF2, 0xF4, 0xF2);
            borderColour = QColor(0x99, 0x99, 0x99);
        }
        hasBackColour = true;
        hasGradient = true;
        textInset = false;
    }
    if (UseDefaultFont) {
        textFont = QStringLiteral("System");
        textSize = 12;
    }
    // An empty text, or "Untitled" in any letter case, takes the trimmed Caption; a blank Caption
    // leaves the text as it is.
    if (text.isEmpty() || text.compare(QStringLiteral("Untitled"), Qt::CaseInsensitive) == 0) {
        const QString c = Caption.trimmed();
        if (!c.isEmpty()) text = c;
    }
}

QByteArray ButtonBox::pictureKey(int W, int H) const {
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    // App::isActive and the resolved font's key are included, so activating the program or a
    // change in font resolution redraws the picture even when no property changed.
    out << W << H << backColour << borderColour << borderWidth << hasImage << buttonImage.cacheKey()
        << cornerHeight << cornerWidth << downEndColour << endColour << fillColour << hasBackColour
        << hasGradient << highlightColour << isTab << mouseDownColour << mouseIsDown << mouseOver
        << overEndColour << Popup << popupMenu << selected << showsMouseDown << showsMouseOver
        << text << textAlign << textColour << textDownColor << textFont << textInset
        << textPlacement << textRolloverColour << textSize << transparency << Index << isEnabled()
        << appearsDisabled << App::isActive << ov::controlFont(textFont, 2 * textSize).key();
    return key;
}

QImage ButtonBox::picture(int W, int H) const {
    // The fill with backColour is made before the opacity is set, so it is never faded.
    QImage P(W, H, QImage::Format_ARGB32);
    P.fill(backColour);
    QPainter pg(&P);
    pg.setRenderHint(QPainter::Antialiasing, true);
    pg.setRenderHint(QPainter::TextAntialiasing, true);

    const bool live = isEnabled() && !appearsDisabled;
    // A dimmed control adds 50 to its transparency: 20 gives t = 70, opacity 0.3; 60 gives 110,
    // clamped to opacity 0.
    const double t = live ? transparency : 50 + transparency;
    pg.setOpacity(qBound(0.0, 1.0 - t / 100.0, 1.0));
    // The font is doubled to match the doubled picture.
    pg.setFont(ov::controlFont(textFont, 2 * textSize));

    const int B = 2 * borderWidth, RW = 2 * cornerWidth, RH = 2 * cornerHeight;
    const QFontMetricsF fm(pg.font());
    const double S = fm.horizontalAdvance(text), A = fm.ascent();
    int y = 0;
    // textPlacement chooses the baseline: 0 near the top, 1 centred, 2 near the bottom. For
    // example, H = 44, ascent 20 and placement 1 give (44-20)/2+20-1 = 31; placement 2 with B = 2
    // gives 44-3-2 = 39. Any other value puts the baseline at 0.
    switch (textPlacement) {
        case 0:
            y = static_cast<int>(B + 2 + A - 1);
            break;
        case 1:
            y = static_cast<int>((H - A) / 2 + A - 1);
            break;
        case 2:
            y = static_cast<int>(H - A - 2 - B + A - 1);
            break;
        default:
            y = 0;
    }
    int x = 0;
    // textAlign 0 starts the label after the border, 1 centres it and 2 right-aligns it. For
    // example, W = 160 and width 60 give x = 50 for 1.
    switch (textAlign) {
        case 0:
            x = B + 2;
            break;
        case 1:
            x = static_cast<int>((W - S) / 2);
            break;
        case 2:
            x = static_cast<int>(W - S - 2 - B);
            break;
        default:
            x = 0;
    }

    enum Look { Normal, Over, Pressed };
    // Pressed needs the pointer over the control; a press whose pointer has left falls back to
    // Normal.
    const Look look = (mouseOver && !mouseIsDown)  ? Over
                      : (mouseOver && mouseIsDown) ? Pressed
                                                   : Normal;

    auto flat = [&](const QColor& c) {
        QPainterPath path;
        // The corner radii are half of RW and RH, so they equal cornerWidth and cornerHeight in
        // picture pixels.
        path.addRoundedRect(QRectF(0, 0, W, H), RW / 2.0, RH / 2.0);
        pg.fillPath(path, c);
    };
    auto body = [&](const QColor& top, const QColor& bottom) {
        if (hasGradient)
            MainMod::gradient(&pg, top.rgb() & 0xFFFFFF, bottom.rgb() & 0xFFFFFF, RW, 0, 0, -1, -1);
        else
            flat(top);
    };
    auto normalBody = [&]() {
        // Without a back colour, no body is drawn and the backColour fill shows.
        if (hasBackColour) body(fillColour, endColour);
    };
    QColor underline, shadow, label, triangle;
    int shadowDy = 1;
    switch (look) {
        case Normal:
            normalBody();
            underline = hasGradient ? endColour : fillColour;
            shadow = QColor(0xFF, 0xFF, 0xFF);
            label = textColour;
            triangle = textColour;
            break;
        case Over:
            // The highlight body needs showsMouseOver, an active program and an enabled control;
            // otherwise the normal body is drawn, but the label still takes textRolloverColour.
            if (showsMouseOver && App::isActive && isEnabled())
                body(highlightColour, overEndColour);
            else
                normalBody();
            underline = hasGradient ? overEndColour : highlightColour;
            shadow = QColor(0xFF, 0xFF, 0xFF);
            label = textRolloverColour;
            triangle = QColor(0, 0, 0);
            break;
        case Pressed:
            if (showsMouseDown && isEnabled())
                body(mouseDownColour, downEndColour);
            else
                normalBody();
            underline = hasGradient ? downEndColour : mouseDownColour;
            // When pressed, the shadow is black and one pixel above the label; in the other looks
            // it is white and one pixel below.
            shadow = QColor(0, 0, 0);
            shadowDy = -1;
            label = textDownColor;
            triangle = QColor(0xFF, 0xFF, 0xFF);
            break;
    }

    // The border and the tab underline are both skipped when borderWidth is 0.
    if (B > 0) {
        QPen pen(borderColour);
        pen.setWidth(B);
        pg.setPen(pen);
        pg.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so the rectangle is inset by half its width to keep the
        // whole stroke inside the picture.
        const double h = B / 2.0;
        pg.drawRoundedRect(QRectF(h, h, W - B, H - B), RW / 2.0, RH / 2.0);
        if (isTab) {
            pen.setColor(underline);
            pg.setPen(pen);
            // Only the tab whose Index equals selected gets the underline, in the bottom colour of
            // the current look.
            if (Index == selected) pg.drawLine(QPointF(1, H - 1), QPointF(W - 2, H - 1));
        }
    }
    if (textInset) {
        pg.setPen(shadow);
        // The shadow is drawn first, so the label covers all of it except the one-pixel offset.
        pg.drawText(QPointF(x, y + shadowDy), text);
    }
    pg.setPen(label);
    pg.drawText(QPointF(x, y), text);

    if (popupMenu || Popup) {
        QPainterPath tri;
        // The triangle has a fixed size in picture pixels at the bottom-right corner.
        tri.moveTo(W - 8, H - 6);
        tri.lineTo(W - 2, H - 6);
        tri.lineTo(W - 5, H - 2);
        tri.closeSubpath();
        pg.fillPath(tri, triangle);
    }
    if (hasImage && !buttonImage.isNull()) {
        const int iw = buttonImage.width(), ih = buttonImage.height();
        // The image is drawn at its own pixel size into the doubled picture, so on screen it
        // appears at half its size, centred.
        pg.drawPixmap(static_cast<int>(W / 2.0 - iw / 2.0), static_cast<int>(H / 2.0 - ih / 2.0),
                      buttonImage);
    }
    pg.end();
    return P;
}
