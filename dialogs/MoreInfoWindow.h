#pragma once
// The explanation box "More Information About Printers" (moreinfo). Its own text
// explains virtual printers; other windows put their own explanation (and
// alignment) into it before showing it. There is at most one; closing it
// discards it, so the next caller starts again from the window's own text.
#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

class moreinfo : public QDialog {
    Q_OBJECT
public:
    explicit moreinfo(QWidget* parent = nullptr);

    // The one window: the open one, or a new one with the window's own text,
    // left-aligned.
    static moreinfo* shared();
    // The window's own text: seven paragraphs, one empty line between them.
    static QString ownText();

    // The explanation shown (plain text) and its alignment, for the whole text;
    // the alignment stays for texts set later.
    void setText(const QString& text);
    QString text() const;
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }

    // Shows the window and waits until it has closed.
    void showModal();
    // Shows the window (or brings it to the front) and returns at once.
    void showModeless();

    QFrame* Rectangle2 = nullptr;
    QTextEdit* TextArea1 = nullptr;
    QPushButton* cancelBtn = nullptr;  // "Close"; Escape presses it
    QFrame* Rectangle1 = nullptr;
    QLabel* titleTxt = nullptr;

    void cancelBtn_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static QPointer<moreinfo>& instanceRef();
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
