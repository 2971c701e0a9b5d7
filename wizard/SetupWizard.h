#pragma once
// The set-up wizard of the Install tab: the page panel PagePanel3 with its 23
// pages, the connection sub-pages PagePanel4 and every control on them, with
// their handlers. The frame (the window's height, the tab bar, the progress
// screen) is reached through ov::frame(), the window's shared values through
// ov::win().
#include <QList>
#include <QObject>

class ButtonBox;
class QStackedWidget;
class QWidget;

class SetupWizard : public QObject {
    Q_OBJECT
public:
    // Builds the pages inside host, which already sits in form (the window's
    // drawing surface, whose coordinates the form's geometry is given in).
    SetupWizard(QWidget* form, QWidget* host, QObject* parent = nullptr);

    QStackedWidget* PagePanel3 = nullptr;
    QList<QWidget*> wizardPages;  // the 23 pages of PagePanel3
    ButtonBox* startNextBtn = nullptr;

    // Places a control given in window coordinates inside its parent.
    void place(QWidget* w, int left, int top, int width, int height);

private:
    void createPages();
    QWidget* m_form;
    QWidget* m_host;
};
