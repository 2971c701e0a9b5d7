#include "settings/CommandWinPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/FormHelpers.h"
#include "controls/LocalisedControls.h"

CharValuePrompt& charValuePrompt() {
    static CharValuePrompt prompt = &AsciiValuePrompt::ask;
    return prompt;
}

AsciiValuePrompt::AsciiValuePrompt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AsciiValuePrompt"));
    setWindowTitle(QStringLiteral("Ascii Value"));
    setFixedSize(348, 60);
    if (parent) setWindowModality(Qt::WindowModal);

    Label1 = ov::form::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("ASCII Value:"));
    Label1->setGeometry(14, 20, 90, 20);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueTxt = ov::form::makeField(this, QStringLiteral("valueTxt"));
    valueTxt->setGeometry(112, 19, 130, 22);
    doneBtn = ov::form::makeButton(this, QStringLiteral("doneBtn"), QStringLiteral("Ok"));
    doneBtn->setGeometry(254, 20, 80, 20);
    connect(doneBtn, &QPushButton::clicked, this, &AsciiValuePrompt::doneBtn_Action);
}

void AsciiValuePrompt::doneBtn_Action() {
    Value = valueTxt->text();
    accept();
}

std::optional<QString> AsciiValuePrompt::ask(QWidget* parent) {
    AsciiValuePrompt prompt(parent);
    if (prompt.exec() != QDialog::Accepted) return std::nullopt;
    return prompt.Value;
}
