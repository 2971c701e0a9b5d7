#pragma once
// Label and push button of the windows: when the control opens (first polish,
// or an explicit openControl), its text passes through Translator::Localise and
// is written back, then the control's own Open is raised. Later changes of the
// text do not pass through the hook.
#include <QLabel>
#include <QPushButton>
#include <functional>

class LabelT : public QLabel {
    Q_OBJECT
public:
    explicit LabelT(QWidget* parent = nullptr) : QLabel(parent) {}
    LabelT(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent) {}
    void openControl();
    bool isOpen() const { return mOpened; }
    // Runs fit once, as the label is first shown (at once when it already shows):
    // measuring text loads fonts, which a label on a page not yet seen need not
    // pay for.
    void fitWhenShown(std::function<void()> fit);

signals:
    void Open();

protected:
    bool event(QEvent* e) override;

private:
    bool mOpened = false;
    std::function<void()> mFit;
};

class PushButtonT : public QPushButton {
    Q_OBJECT
public:
    explicit PushButtonT(QWidget* parent = nullptr) : QPushButton(parent) {}
    PushButtonT(const QString& caption, QWidget* parent = nullptr) : QPushButton(caption, parent) {}
    void openControl();
    bool isOpen() const { return mOpened; }

signals:
    void Open();

protected:
    bool event(QEvent* e) override;

private:
    bool mOpened = false;
};
