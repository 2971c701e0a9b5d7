#pragma once
// "Ascii Value": asks for the value of one character that is hard to type (a
// control code, say). The command console reads the answer and turns it into
// bytes or a character itself.
#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class AddCharWin : public QDialog {
    Q_OBJECT
public:
    // A parentless window, modal for the whole application.
    explicit AddCharWin(QWidget* parent = nullptr);

    // Shows a new prompt modally, waits until "Ok" hid it or it was closed, and
    // returns its Value; nullopt when it was closed without "Ok". The prompt
    // belongs to no window, so parent is not used (it fits the console's
    // CharValuePrompt).
    static std::optional<QString> ask(QWidget* parent = nullptr);

    // The text of valueTxt when "Ok" was pressed, exactly as typed (not
    // trimmed, not checked); empty when the window was closed any other way.
    QString Value;

    QLabel* Label1 = nullptr;
    QLineEdit* valueTxt = nullptr;
    QPushButton* doneBtn = nullptr;

    // "Ok": takes the field's text into Value and hides the window (the caller,
    // which still holds it, reads Value and closes it).
    void doneBtn_Action();
    // Whether "Ok" was pressed.
    bool answered() const { return m_answered; }

protected:
    // Return and Escape press nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_answered = false;
};
