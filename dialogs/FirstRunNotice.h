#pragma once
// The first-run notice "Important Setup Information": tells the person that the
// driver installation will ask for an administrator password. Its box "Hide On
// Startup" is field 0 of App::varpref; the notice writes no file itself.
#include <QDialog>
#include <QPointer>
#include <QRect>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class passwordinfo : public QDialog {
    Q_OBJECT
public:
    explicit passwordinfo(QWidget* parent = nullptr);

    // The one notice: the open one, or a new one.
    static passwordinfo* shared();
    // Shows the shared notice modally (attached to no window) and returns when
    // it has closed.
    static void showModal();
    // Whether the start-up shows the notice: no preferences, field 0 "false"
    // (any case), or the Control key held.
    static bool isDue(const QString& varpref, Qt::KeyboardModifiers held);
    // The message of the notice (lines joined by line feeds).
    static QString messageText();
    // Where the canvas draws the label printer, in window co-ordinates: above the
    // message, clear of every text and control.
    static QRect pictureArea();

    // Sets the box from App::varpref (run while the notice is built).
    void Rectangle2_Open();
    // "Continue" (and the Escape key): records the box in App::varpref, closes.
    void cancelBtn_Action();

    QFrame* Rectangle2 = nullptr;
    QWidget* Canvas1 = nullptr;
    QPushButton* cancelBtn = nullptr;
    QLabel* TextArea1 = nullptr;
    QCheckBox* hideme = nullptr;
    QFrame* Rectangle1 = nullptr;
    QLabel* titleTxt = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static QPointer<passwordinfo>& instanceRef();
};
