#pragma once
// The install-errors window: lists every failure of the driver deployment; the
// program ends once it is closed (its opener quits).
#include <QDialog>
#include <QStringList>

class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;

class errors : public QDialog {
    Q_OBJECT
public:
    errors();

    // One row per message, in order.
    void addRows(const QStringList& messages);

    QListWidget* Listbox1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    // Escape does not close it: only the button (or Return) and the close box do.
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void PushButton1_Action();
};

namespace Dialogs {
// Creates the window, fills it with the messages and shows it modally (no parent
// window); returns once it has been closed.
void showInstallErrors(const QStringList& messages);
}  // namespace Dialogs
