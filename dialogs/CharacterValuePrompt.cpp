/*
 * An application-modal prompt for a value typed as text. ask() runs it, and only a press of Ok
 * stores the text and marks it answered, so closing the window yields no value.
 */
#include "dialogs/CharacterValuePrompt.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Painting.h"

AddCharWin::AddCharWin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AddCharWin"));
    setWindowTitle(QStringLiteral("Ascii Value"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(64, 60);
    resize(348, 60);

    const QFont system = ov::controlFont(QStringLiteral("System"), 0);
    Label1 = new QLabel(QStringLiteral("ASCII Value:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 20, 81, 20);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFont(system);

    valueTxt = new QLineEdit(this);
    valueTxt->setObjectName(QStringLiteral("valueTxt"));
    valueTxt->setGeometry(113, 21, 162, 20);
    valueTxt->setFont(system);
    QPalette pal = valueTxt->palette();
    pal.setColor(QPalette::Base, Qt::white);
    valueTxt->setPalette(pal);

    doneBtn = new QPushButton(QStringLiteral("Ok"), this);
    doneBtn->setObjectName(QStringLiteral("doneBtn"));
    doneBtn->setGeometry(287, 20, 41, 20);
    doneBtn->setFont(system);
    // With no default button, and keyPressEvent swallowing Return, Enter and Escape, the keyboard
    // neither presses Ok nor closes the dialog.
    doneBtn->setAutoDefault(false);
    doneBtn->setDefault(false);

    setTabOrder(valueTxt, doneBtn);
    valueTxt->setFocus();
    connect(doneBtn, &QPushButton::clicked, this, &AddCharWin::doneBtn_Action);
}

std::optional<QString> AddCharWin::ask(QWidget* parent) {
    Q_UNUSED(parent);
    // The dialog is made without a parent; exec() returns once doneBtn_Action hides it or the
    // window is closed.
    AddCharWin w;
    w.exec();
    std::optional<QString> value;
    // A window closed after typing gives no value. Ok on an empty field gives an empty string, not
    // an empty optional.
    if (w.answered()) value = w.Value;
    w.close();
    return value;
}

void AddCharWin::doneBtn_Action() {
    Value = valueTxt->text();
    m_answered = true;
    // Hiding the dialog ends the exec() loop in ask().
    hide();
}

// Accepting these keys here keeps QDialog from rejecting on Escape or pressing a button on Enter.
void AddCharWin::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}
