#pragma once
// The control kinds of the program's forms that Qt has no match for (pop-up menu
// with its Open event, shapes, canvas with a backdrop picture, list box with
// cell-background painting), handlers that say whether they took a mouse press
// or a key, and a builder that makes labels, buttons, fields and menus with the
// form's looks at window coordinates.
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QString>
#include <QTableWidget>
#include <QWidget>

#include <functional>

#include "controls/FormHelpers.h"

class LabelT;
class PushButtonT;
class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// A pop-up menu of the forms. Its rows are chosen and counted as the forms
// expect: a menu that gets its first row through addRow stays without a choice,
// and every change of the chosen row (from code as from the person) raises
// Change once.
class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    // The rows of one stored text, split at "\r" (a final "\r" ends the last
    // row; an empty text gives no rows); the first row is chosen. Raises nothing.
    void setInitialItems(const QString& stored);
    // Appends a row; the chosen row stays as it was (none on an empty menu) and
    // no change is raised.
    void addRow(const QString& text, const QVariant& tag = QVariant());

    // Raises Open once (the form calls it after all its controls exist).
    void openControl();
    bool isOpen() const { return mOpened; }
    // How many Change events the menu has raised (for tests).
    int changes() const { return mChanges; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The list opens at least as wide as its widest row (the closed menu keeps
    // its own width).
    void showPopup() override;
    // Whether the open list of a pop-up menu was closed by the input being
    // handled now (the key that closed it is then spent: Escape closes the list
    // only).
    static bool listJustClosed();

signals:
    void Open();
    void Change();

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void catchUpFontChange() const;

    bool mOpened = false;
    int mChanges = 0;
    bool mFontChangeDue = false;
};

namespace ov::form {

// Oval and rounded rectangle of a form: fill, border colour and thickness.
class FormShape : public QWidget {
public:
    FormShape(QWidget* parent, QColor fill, QColor border, double thickness);
    QColor fill() const { return m_fill; }
    QColor border() const { return m_border; }
    double thickness() const { return m_thickness; }

protected:
    void paintEvent(QPaintEvent*) override;
    // Draws the outline inside r (the box less half the border) with the set pen and brush.
    virtual void drawShape(QPainter& p, const QRectF& r) = 0;

private:
    QColor m_fill, m_border;
    double m_thickness;
};

class FormOval : public FormShape {
public:
    using FormShape::FormShape;

protected:
    void drawShape(QPainter& p, const QRectF& r) override;
};

class FormRoundRect : public FormShape {
public:
    FormRoundRect(QWidget* parent, QColor fill, QColor border, double thickness, double cornerWidth,
                  double cornerHeight);
    QSizeF corner() const { return {m_cornerWidth, m_cornerHeight}; }

protected:
    void drawShape(QPainter& p, const QRectF& r) override;

private:
    double m_cornerWidth, m_cornerHeight;
};

// A canvas: its backdrop picture (drawn at its own size from the top-left
// corner; kept by identity, so callers compare it with the shared pictures),
// then whatever its Paint handler draws.
class FormCanvas : public QWidget {
    Q_OBJECT
public:
    explicit FormCanvas(QWidget* parent = nullptr);
    const QPixmap* backdrop() const { return m_backdrop; }
    void setBackdrop(const QPixmap* picture);

signals:
    void Paint(QPainter& g);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const QPixmap* m_backdrop = nullptr;
};

// A list box of a form: no header, columns whose widths are given as one text
// ("85%,0,0,15%": parts of the list's width or points), and a cell-background
// handler that may paint behind a cell's text (true: it painted the whole cell).
class FormListBox : public QTableWidget {
public:
    FormListBox(QWidget* parent, int columns);
    void setColumnWidths(const QString& widths);
    QString columnWidths() const { return m_widths; }
    std::function<bool(QPainter& g, int row, int column, const QRect& cell)> CellBackgroundPaint;

protected:
    bool viewportEvent(QEvent* e) override;

private:
    void applyWidths();
    QString m_widths;
};

// Binds a control's mouse handlers: down returns whether it takes the press; only
// then does up get the release of the same click (and the control sees neither).
void bindMouse(QWidget* w, QObject* context, std::function<bool()> down, std::function<void()> up);
// Binds a key handler: a key it returns true for goes no further.
void bindKeyDown(QWidget* w, QObject* context, std::function<bool(const QKeyEvent&)> handler);

// The cancel-button flag of a form's push button (the key that presses it is the
// form's business).
void setCancelButton(QPushButton* b, bool on);
bool isCancelButton(const QPushButton* b);

// Makes a pop-up menu's list at least as wide as its widest row, whatever the
// desktop's style does with a list wider than the closed menu.
void fitListToRows(QComboBox* menu);

// Stored texts end their lines with "\r"; a label shows each as a line break.
QString withLineBreaks(QString text);
// The height a text wrapped at width takes in font (line breaks at its end aside).
int wrappedHeight(const QFont& font, const QString& text, int width);

// Departures of a control from the form's defaults. Size 0 is the desktop's size.
struct LabelLook {
    double size = 12;
    bool bold = false;
    QColor colour = QColor(0, 0, 0);
    Qt::Alignment align = Qt::AlignHCenter;
    bool multiLine = false;
    QString font = helveticaNeue();
};
struct ButtonLook {
    double size = 12;
    bool cancel = false;
    bool isDefault = false;
    QString font = helveticaNeue();
};
struct FieldLook {
    double size = 12;
    Qt::Alignment align = Qt::AlignLeft;
    QString hint = QString();
    bool focusRing = true;
    bool readOnly = false;
    QString font = helveticaNeue();
};
struct Box {
    int left, top, width, height;
};

// Makes controls on a form: each is named, given its looks and placed by window
// coordinates inside its parent, which must already sit in the form.
class FormBuilder {
public:
    explicit FormBuilder(QWidget* form) : m_form(form) {}
    QWidget* form() const { return m_form; }
    void place(QWidget* w, const Box& b) const;

    LabelT* label(QWidget* parent, const char* name, const Box& b, const QString& text,
                  const LabelLook& look = {}) const;
    PushButtonT* button(QWidget* parent, const char* name, const Box& b, const QString& caption,
                        const ButtonLook& look = {}) const;
    PopupMenu* popup(QWidget* parent, const char* name, const Box& b, const QString& items,
                     double size = 12, const QString& font = helveticaNeue()) const;
    QLineEdit* field(QWidget* parent, const char* name, const Box& b, const QString& text,
                     const FieldLook& look = {}) const;
    QCheckBox* checkBox(QWidget* parent, const char* name, const Box& b, const QString& caption,
                        bool checked, double size = 12,
                        const QString& font = helveticaNeue()) const;

private:
    QWidget* m_form;
};

}  // namespace ov::form
