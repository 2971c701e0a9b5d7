#pragma once
// The sample-file question of an extraction test print.
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Browse chooses a PDF, JPEG or PNG file (it becomes chosenFile at once and its
// path is shown); Print closes only when chosenFile exists, else says "You must
// choose a PDF to print"; Cancel (hidden unless the caller shows it) closes.
// Return presses Print; Escape presses Cancel while Cancel is shown.
class pdfSelect : public QDialog {
    Q_OBJECT
public:
    // currentFile: the sample file chosen before (may be empty or gone).
    explicit pdfSelect(QWidget* parent, const QString& currentFile = QString());

    // The chosen sample file (the one given, or the last one browsed to).
    QString chosenFile;
    // The open-file dialog (replaceable for tests): returns the chosen path or
    // an empty text when cancelled.
    std::function<QString(QWidget* parent)> openFileDialog;

    QLabel* decLbl = nullptr;
    QPushButton* printBtn = nullptr;
    QLineEdit* locFld = nullptr;
    QPushButton* browseBtn = nullptr;
    QPushButton* cancelBtn = nullptr;

    void browseBtn_Action();
    void printBtn_Action();
    void cancelBtn_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
