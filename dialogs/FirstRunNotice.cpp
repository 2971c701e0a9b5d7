/*
 * Shows the first-run setup notice through showModal, with isDue deciding from the preference
 * string and the held keys whether it should appear. When built, the notice reads field 0 of
 * App::varpref into its "Hide On Startup" box. On Continue or Escape it writes the box back as
 * "true" or "false" into that same field, keeping every other "|"-separated field. One shared
 * instance is kept through a guarded pointer that clears when the delete-on-close window goes
 * away. A private canvas paints the printer picture in the band between the heading and the
 * message.
 */
#include "dialogs/FirstRunNotice.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "controls/MakerInfo.h"
#include "controls/Painting.h"
#include "controls/Pictures.h"
#include "core/AppState.h"

namespace {

// The canvas that shows the label printer above the message, clear of its text.
class NoticeCanvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const QPixmap* pic = Pictures::printerbox();
        if (!pic) return;  // no picture: the canvas stays empty
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // pictureArea is in window co-ordinates, so it is shifted by the canvas's own position:
        // with the canvas at (-7, 93), the area at (336, 95) lands at (343, 2) inside the canvas.
        const QRect area = passwordinfo::pictureArea().translated(-geometry().topLeft());
        p.drawPixmap(area, *pic);
    }
};

// A rectangle drawn entirely by its style sheet, with a one-pixel border, so the widget fills no
// background of its own.
QFrame* filledRect(QWidget* parent, const QRect& r, const QColor& fill, const QColor& border) {
    auto* f = new QFrame(parent);
    f->setGeometry(r);
    f->setAutoFillBackground(false);
    f->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid %2; }")
                         .arg(fill.name(), border.name()));
    return f;
}

// The button's distance from the bottom edge in the 500-pixel-high layout, 99 pixels; resizeEvent
// keeps it, so a height of 600 puts the button at y 501.
constexpr int kButtonBottomGap = 500 - 401;

}  // namespace

QPointer<passwordinfo>& passwordinfo::instanceRef() {
    // QPointer clears itself when the notice is deleted, so shared() never hands out a destroyed
    // window.
    static QPointer<passwordinfo> p;
    return p;
}

passwordinfo* passwordinfo::shared() {
    QPointer<passwordinfo>& p = instanceRef();
    if (!p) p = new passwordinfo();
    return p;
}

void passwordinfo::showModal() {
    passwordinfo* w = shared();
    // Deleted once closed: the pointer then clears, and the next showModal builds a fresh notice
    // that rereads App::varpref.
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    w->setWindowModality(Qt::ApplicationModal);
    w->exec();
}

QRect passwordinfo::pictureArea() {
    // Centred over the message, between the heading band and the first line.
    return QRect(336, 95, 48, 48);
}

bool passwordinfo::isDue(const QString& varpref, Qt::KeyboardModifiers held) {
    // Empty preferences count as a first run. Otherwise only field 0 matters: "false|…" is due,
    // while "true|…" or any other value is due only with Control held, which lets the notice be
    // brought back.
    if (varpref.isEmpty()) return true;
    if (varpref.split(QLatin1Char('|'))
            .value(0)
            .compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return true;
    return held.testFlag(Qt::ControlModifier);
}

QString passwordinfo::messageText() {
    const QStringList lines = {
        QStringLiteral("Thank you for running our label printer print system."),
        QString(),
        QStringLiteral("You will need to enter your computer username and computer password"),
        QStringLiteral("to install the drivers required when asked."),
        QString(),
        QStringLiteral("This is because they are put in a special location in order to work."),
        QString(),
        QStringLiteral("You may also be asked if you want to run the olibhelper application, "
                       "please say yes to "
                       "this as it is an integral part of the print system."),
        QString(),
        QStringLiteral("If you need help or it does not print as you expected please contact us"),
        QStringLiteral("at ") + ov::maker::supportEmail() +
            QStringLiteral(" for help and we will solve your issue."),
    };
    // The empty strings in the list become blank lines between paragraphs.
    return lines.join(QLatin1Char('\n'));
}

passwordinfo::passwordinfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("passwordinfo"));
    setWindowTitle(QStringLiteral("Important Setup Information"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    resize(720, 500);
    setMinimumSize(64, 64);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(254, 255, 254));
    setPalette(pal);
    setAutoFillBackground(true);

    const QColor blue(34, 86, 132);
    // The white body under the heading band, created first so every later widget stacks above it.
    Rectangle2 = filledRect(this, QRect(0, 59, 720, 441), QColor(255, 255, 255), blue);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));

    Canvas1 = new NoticeCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    // Placed so the area from pictureArea falls inside it, above the text area that starts at y
    // 145.
    Canvas1->setGeometry(-7, 93, 477, 414);
    Canvas1->setFocusPolicy(Qt::NoFocus);

    cancelBtn = new QPushButton(QStringLiteral("Continue"), this);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setGeometry(285, 401, 155, 45);
    // The window's one button: Return presses it.
    cancelBtn->setAutoDefault(false);
    cancelBtn->setDefault(true);
    cancelBtn->setFont(ov::controlFont(QStringLiteral("System"), 0));
    connect(cancelBtn, &QPushButton::clicked, this, &passwordinfo::cancelBtn_Action);

    TextArea1 = new QLabel(messageText(), this);
    TextArea1->setObjectName(QStringLiteral("TextArea1"));
    TextArea1->setGeometry(42, 145, 658, 242);
    TextArea1->setWordWrap(true);
    TextArea1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    TextArea1->setFont(ov::controlFont(QStringLiteral("Helvetica"), 14));
    TextArea1->setTextFormat(Qt::PlainText);
    TextArea1->setTextInteractionFlags(Qt::NoTextInteraction);
    // Disabled so the text cannot take focus or be selected; the palette below keeps it black
    // instead of the greyed disabled colour.
    TextArea1->setEnabled(false);
    QPalette tp = TextArea1->palette();
    tp.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0, 0, 0));
    tp.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 0));
    TextArea1->setPalette(tp);
    TextArea1->setAttribute(Qt::WA_TranslucentBackground);

    hideme = new QCheckBox(QStringLiteral("Hide On Startup"), this);
    hideme->setObjectName(QStringLiteral("hideme"));
    hideme->setGeometry(540, 460, 160, 20);
    hideme->setFont(ov::controlFont(QStringLiteral("System"), 0));

    // The heading band, created after the body widgets so it and the title stack on top.
    Rectangle1 = filledRect(this, QRect(0, 0, 720, 59), blue, blue);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));

    titleTxt = new QLabel(QStringLiteral("Important Setup Information"), this);
    titleTxt->setObjectName(QStringLiteral("titleTxt"));
    titleTxt->setGeometry(131, 10, 458, 39);
    titleTxt->setAlignment(Qt::AlignCenter);
    titleTxt->setFont(ov::controlFont(QStringLiteral("Helvetica"), 18));
    titleTxt->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));

    // Only "Continue" and "Hide On Startup" take the focus, in that order.
    for (QWidget* w : {static_cast<QWidget*>(Rectangle2), Canvas1, static_cast<QWidget*>(TextArea1),
                       static_cast<QWidget*>(Rectangle1), static_cast<QWidget*>(titleTxt)})
        w->setFocusPolicy(Qt::NoFocus);
    setTabOrder(cancelBtn, hideme);

    // Runs last, once hideme exists, since it sets that box.
    Rectangle2_Open();
}

void passwordinfo::Rectangle2_Open() {
    if (!App::varpref.isEmpty()) {
        const QString first = App::varpref.split(QLatin1Char('|')).value(0);
        // Any field 0 other than "false", in any case, counts as hidden: "TRUE|x" checks the box
        // and "false|x" clears it.
        hideme->setChecked(first.compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0);
    } else {
        hideme->setChecked(false);
    }
}

void passwordinfo::cancelBtn_Action() {
    const QString flag = hideme->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    if (!App::varpref.isEmpty()) {
        QStringList fields = App::varpref.split(QLatin1Char('|'));
        // Only field 0 is replaced: with the box checked, "false|a|b" becomes "true|a|b".
        fields[0] = flag;
        App::varpref = fields.join(QLatin1Char('|'));
    } else {
        // With no preferences yet the result is "true|" or "false|", a field 0 followed by an
        // empty second field.
        App::varpref = flag + QLatin1Char('|');
    }
    accept();
}

void passwordinfo::keyPressEvent(QKeyEvent* e) {
    // Escape presses "Continue"; the close box records nothing.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Goes through the button so Escape also records the box; Escape with a modifier falls to
        // the default handling.
        cancelBtn->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void passwordinfo::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Only the vertical place changes, keeping the button 99 pixels above the bottom edge.
    if (cancelBtn) cancelBtn->move(cancelBtn->x(), height() - kButtonBottomGap);
}
