/*
 * Builds and places the basic controls of the forms: labels, buttons and fields get their names
 * and form fonts, and labels also get their colour and alignment. place turns window coordinates
 * into coordinates of the control's parent, fitToWidth shrinks a label's font to its width, and
 * FormRect paints a filled rectangle with a one-pixel border.
 */
#include "controls/FormHelpers.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>

#include "controls/LocalisedControls.h"
#include "controls/Painting.h"

namespace ov::form {

QString helveticaNeue() {
    return QStringLiteral("Helvetica Neue");
}

void place(QWidget* form, QWidget* w, int left, int top, int width, int height) {
    QPoint origin(0, 0);
    // Window coordinates become parent coordinates by subtracting the parent's origin in form: a
    // parent at (20, 30) turns left 50, top 40 into (30, 10); a parent that is form itself, or no
    // parent, keeps them as given.
    if (QWidget* p = w->parentWidget(); p && form && p != form)
        origin = p->mapTo(form, QPoint(0, 0));
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

void styleLabel(QLabel* l, double size, QColor colour, Qt::Alignment align, bool transparent,
                const QString& font) {
    l->setFont(ov::controlFont(font, size));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    l->setAutoFillBackground(!transparent);
}

LabelT* makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new LabelT(text, parent);
    l->setObjectName(name);
    styleLabel(l, 12, QColor(0, 0, 0), Qt::AlignHCenter, true);
    return l;
}

PushButtonT* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new PushButtonT(caption, parent);
    b->setObjectName(name);
    b->setFont(ov::controlFont(helveticaNeue(), 12));
    // Qt would otherwise make the button the default while it has focus, so Return would press it.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* makeField(QWidget* parent, const QString& name) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setFont(ov::controlFont(QStringLiteral("System"), 0));
    return f;
}

void fitToWidth(QLabel* l) {
    QFont f = l->font();
    // pixelSize is -1 for a font sized in points, so such a font is left as it is; otherwise the
    // font drops one pixel at a time, never below 8.
    int px = f.pixelSize();
    while (px > 8 && QFontMetrics(f).horizontalAdvance(l->text()) > l->contentsRect().width()) {
        f.setPixelSize(--px);
    }
    l->setFont(f);
}

FormRect::FormRect(QWidget* parent, QColor fill, QColor border)
    : QFrame(parent), m_fill(fill), m_border(border) {}

void FormRect::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    p.setPen(m_border);
    // The rectangle is one pixel smaller so that its right and bottom border lines fall inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace ov::form
