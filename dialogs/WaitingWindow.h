#pragma once
// The waiting window: a caller's message over a progress bar, shown while a
// check runs; the caller closes it.
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

class waitWin : public QWidget {
    Q_OBJECT
public:
    // Centred over the parent window (or the active window when null) when shown.
    explicit waitWin(QWidget* parent = nullptr);

    QFrame* Rectangle1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* mainLbl = nullptr;
    QFrame* Rectangle3 = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
};
