#pragma once
// The character-value question of the command console ("Ascii Value"): a small
// sheet with one field and "Ok". The console asks through charValuePrompt(), so
// the program's own prompt window, or a test's answers, can take its place.
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The value typed, unchanged; nullopt when the prompt was closed without "Ok".
using CharValuePrompt = std::function<std::optional<QString>(QWidget* parent)>;

// The prompt the console uses; by default AsciiValuePrompt::ask.
CharValuePrompt& charValuePrompt();

class AsciiValuePrompt : public QDialog {
    Q_OBJECT
public:
    explicit AsciiValuePrompt(QWidget* parent = nullptr);

    // Shows a new prompt as a sheet on parent and waits for it.
    static std::optional<QString> ask(QWidget* parent);

    // The text of valueTxt as it was when "Ok" was pressed; empty before.
    QString Value;

    QLabel* Label1 = nullptr;
    QLineEdit* valueTxt = nullptr;
    QPushButton* doneBtn = nullptr;

    void doneBtn_Action();
};
