#pragma once
// The "Collecting" sheet: a small window-modal window with a text and a busy
// indicator, shown over the main window while printers are being listed.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace ov {

class collectWindow : public QDialog {
    Q_OBJECT
public:
    explicit collectWindow(QWidget* parent = nullptr);

    QLabel* StaticText1 = nullptr;
    QProgressBar* loader = nullptr;

    // The busy indicator runs (ProgressWheelExtension.StartAnimation/StopAnimation).
    void StartAnimation();
    void StopAnimation();
    bool animating() const;
};

}  // namespace ov
