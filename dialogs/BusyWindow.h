#pragma once
// The busy window: "Updating Printer Settings" / "Please Wait" with a spinning
// wheel. Callers drive it: show it (over the main window, without waiting), start
// the wheel, do the work, stop the wheel, hide it.
#include <QDialog>

class QLabel;
class ProgressWheel;

class loadingWin : public QDialog {
    Q_OBJECT
public:
    explicit loadingWin(QWidget* parent = nullptr);

    // Shows the window as a sheet of the given window (or plainly when null)
    // without waiting for it.
    void showWithin(QWidget* window);

    ProgressWheel* loader = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;
};
