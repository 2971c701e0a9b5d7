/*
 * Builds the Yes/No question window and the askYesNo call that drives it. The constructor lays out
 * the ground, the question, the buttons and the heading band, shrinks the heading to fit, then
 * calls Rectangle2_Open. That call takes the question from App::retstr, empties App::retstr and
 * grows the window to fit the question. The buttons write "yes" or "no" back into App::retstr.
 * resizeEvent re-anchors every child whenever the size changes, including the growth done by
 * fitQuestion. Because App::retstr carries both the question and the answer, the order must be:
 * write the question, construct the window, exec it, then read the answer.
 */
#include "dialogs/YesNoWindow.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "controls/Painting.h"

#include "core/AppState.h"

namespace {

using ov::filledRect;

// Shown whenever App::retstr is empty when the window opens.
const char* const kStandardQuestion = "Are you sure you want to delete this printer?";
const int kDesignHeight = 118;   // the window's height in the design
const int kQuestionHeight = 36;  // the question's, two lines of 12 points

}  // namespace

answerwin::answerwin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("answerwin"));
    setWindowTitle(QStringLiteral("Ostrevane Thermal Printer Utility"));
    // The window is resizable between these limits; resizeEvent keeps the layout anchored.
    resize(402, 118);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    if (parent) setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Rectangle2 = filledRect(this, QRect(0, 0, 402, 119), QColor(0xFF, 0xFE, 0xFE));
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));

    QFont f12;
    f12.setPointSize(12);
    StaticText1 = new QLabel(Rectangle2);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(20, 50, 362, 36);
    StaticText1->setFont(f12);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAutoFillBackground(true);
    StaticText1->setStyleSheet(QStringLiteral("color: black;"));
    StaticText1->setText(QString::fromLatin1(kStandardQuestion));

    PushButton1 = new QPushButton(QStringLiteral("Yes"), Rectangle2);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(323, 90, 69, 20);
    PushButton1->setFont(f12);
    // Yes is what Return presses; No has auto-default off, so Return never becomes No, even when
    // No has the focus.
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);

    PushButton2 = new QPushButton(QStringLiteral("No"), Rectangle2);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(243, 90, 69, 20);
    PushButton2->setFont(f12);
    PushButton2->setAutoDefault(false);

    Rectangle1 = filledRect(this, QRect(0, 0, 402, 37), QColor(0x31, 0x7B, 0xBB));
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Label2 = new QLabel(QStringLiteral("Ostrevane Thermal Printer Utility"), Rectangle1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(15, 8, 373, 23);
    QFont hf(QStringLiteral("Helvetica"));
    hf.setPointSize(18);
    Label2->setFont(hf);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setStyleSheet(QStringLiteral("color: #FFFEFE; background: transparent;"));
    // fitHeader measures Label2's text against its current width, so it must run after the text
    // and geometry are set. resizeEvent does not call it again, so a shrunk font stays shrunk when
    // the window widens.
    fitHeader();
    Rectangle3 = filledRect(Rectangle1, QRect(0, 36, 402, 1), QColor(0x27, 0x5E, 0x91));
    Rectangle3->setObjectName(QStringLiteral("Rectangle3"));

    connect(PushButton1, &QPushButton::clicked, this, &answerwin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &answerwin::PushButton2_Action);

    // This reads App::retstr, so askYesNo must write the question before constructing the window.
    Rectangle2_Open();
}

void answerwin::Rectangle2_Open() {
    if (!App::retstr.isEmpty()) {
        StaticText1->setText(App::retstr);
        // Emptying App::retstr here means that afterwards it holds only a button's answer; a
        // window closed without a button leaves it empty.
        App::retstr.clear();
    } else {
        StaticText1->setText(QString::fromLatin1(kStandardQuestion));
    }
    fitQuestion();
}

void answerwin::fitQuestion() {
    // The design's two lines hold a short question; a longer one makes the window
    // taller, by what its wrapped lines need, so that all of it shows.
    const int width = qMax(1, StaticText1->width());
    // With word wrap on, heightForWidth gives the height the wrapped text needs. qMax(1, ...)
    // keeps the width passed to it above zero.
    const int needed = StaticText1->heightForWidth(width);
    m_questionExtra = qMax(0, needed - kQuestionHeight);
    // Example: a question that needs 54 pixels gives an extra 18, so the window becomes 136 tall
    // at its current width. The resize then runs resizeEvent, which lowers the buttons by 18.
    resize(this->width(), kDesignHeight + m_questionExtra);
}

void answerwin::fitHeader() {
    // The band's 18-point heading, smaller when it would not fit the band.
    QFont f = Label2->font();
    const int room = Label2->width();
    // The font shrinks one point at a time and stops at 10, even if the text still does not fit.
    while (f.pointSize() > 10 && QFontMetrics(f).horizontalAdvance(Label2->text()) > room)
        f.setPointSize(f.pointSize() - 1);
    Label2->setFont(f);
}

void answerwin::PushButton1_Action() {
    // This is the answer askYesNo reads as Yes.
    App::retstr = QStringLiteral("yes");
    accept();
}

void answerwin::PushButton2_Action() {
    // This is the answer askYesNo reads as No; the dialog rejects, but the text, not the result
    // code, carries the answer.
    App::retstr = QStringLiteral("no");
    reject();
}

void answerwin::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // Escape gives neither answer
        return;
    }
    QDialog::keyPressEvent(event);
}

void answerwin::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Anchors of the design (402 x 118): the ground fills the window, the question
    // and the band widen, the buttons keep their distance from the right and the
    // bottom; the question keeps its height.
    const int dw = width() - 402, dh = height() - kDesignHeight;
    Rectangle2->setGeometry(0, 0, 402 + dw, 119 + dh);
    // The height, 36 plus whatever fitQuestion added, keeps the whole wrapped question visible.
    StaticText1->setGeometry(20, 50, qMax(0, 362 + dw), kQuestionHeight + m_questionExtra);
    PushButton1->setGeometry(323 + dw, 90 + dh, 69, 20);
    PushButton2->setGeometry(243 + dw, 90 + dh, 69, 20);
    Rectangle1->setGeometry(0, 0, 402 + dw, 37);
    Label2->setGeometry(15, 8, qMax(0, 373 + dw), 23);
    Rectangle3->setGeometry(0, 36, 402 + dw, 1);
}

ov::Answer askYesNo(QWidget* parent, const QString& question, const QString& yesCaption,
                    const QString& noCaption) {
    App::retstr = question;
    // The window lives on the stack and is destroyed when askYesNo returns. Its constructor
    // consumes App::retstr.
    answerwin w(parent);
    if (!yesCaption.isEmpty()) w.PushButton1->setText(yesCaption);
    if (!noCaption.isEmpty()) w.PushButton2->setText(noCaption);
    w.exec();
    // Both comparisons ignore case. Any other text, including the empty one left by closing the
    // window, yields Closed.
    if (App::retstr.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0) return ov::Answer::No;
    if (App::retstr.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return ov::Answer::Yes;
    return ov::Answer::Closed;
}
