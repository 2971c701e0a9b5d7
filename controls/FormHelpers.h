#pragma once
// Helpers that build the controls of the program's forms: labels, buttons and
// fields in the form's fonts, the two-colour rectangles of the pages, and placing
// a control by window coordinates whatever its parent.
#include <QColor>
#include <QFrame>
#include <QString>

class LabelT;
class PushButtonT;
class QLabel;
class QLineEdit;

namespace ov::form {

// The font most form texts use.
QString helveticaNeue();

// Places w, given in the coordinates of form (the window's drawing surface),
// inside its parent. The parent must already sit in form.
void place(QWidget* form, QWidget* w, int left, int top, int width, int height);

// A label's font, colour, alignment and background; its text is always plain.
void styleLabel(QLabel* l, double size, QColor colour, Qt::Alignment align, bool transparent,
                const QString& font = helveticaNeue());

// A label (12 points, black, centred, transparent), a button (12 points, never
// a default button) and a one-line field (system font), each named name.
LabelT* makeLabel(QWidget* parent, const QString& name, const QString& text);
PushButtonT* makeButton(QWidget* parent, const QString& name, const QString& caption);
QLineEdit* makeField(QWidget* parent, const QString& name);

// One-line texts keep their size unless the desktop's font is wider than the
// label (less its margins): then the font shrinks until the text fits.
void fitToWidth(QLabel* l);

// A rectangle of a form: fill, and a one-point border.
class FormRect : public QFrame {
public:
    FormRect(QWidget* parent, QColor fill, QColor border);
    QColor fill() const { return m_fill; }
    QColor border() const { return m_border; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fill, m_border;
};

}  // namespace ov::form
