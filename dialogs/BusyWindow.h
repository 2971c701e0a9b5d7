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

namespace ov {

// The main window's busy window (ov::win().loader) shown over the main window
// with its wheel turning, and hidden with the wheel stopped; nothing happens
// while there is no busy window.
void showBusy();
void hideBusy();

// Shows the busy window for the life of the object.
class BusyScope {
public:
    BusyScope() { showBusy(); }
    ~BusyScope() { hideBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace ov
