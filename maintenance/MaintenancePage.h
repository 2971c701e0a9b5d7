#pragma once
// The Maintenance tab: the queue band (the installed-queue pop-up port and its
// Refresh button), the page's rows of actions, and the advanced-configuration
// strip that shows below it at the tall height. The chosen queue goes into
// ov::win().gport and gname; the frame is reached through ov::frame().
#include <QList>
#include <QObject>

class LabelT;
class ProgressWheel;
class PushButtonT;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QWidget;

class MaintenancePage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls inside page and the strip on form (the
    // window's drawing surface, whose coordinates the geometry is given in).
    MaintenancePage(QWidget* form, QWidget* page, QObject* parent = nullptr);

    // The pop-up's row when no queue is installed.
    static QString placeholderRow();

    // The queue band.
    QFrame* Rectangle4 = nullptr;
    PushButtonT* refrBtn = nullptr;
    QComboBox* port = nullptr;
    LabelT* StaticText31 = nullptr;
    ProgressWheel* portloader = nullptr;

    // The advanced-configuration strip.
    QFrame* Rectangle6 = nullptr;
    PushButtonT* pauseSaveBtn = nullptr;
    QLineEdit* pauseTxt = nullptr;
    LabelT* pauseLbl = nullptr;
    PushButtonT* delChunkSaveBtn = nullptr;
    QLineEdit* chunkTxt = nullptr;
    LabelT* chunkLbl = nullptr;
    QLineEdit* delayTxt = nullptr;
    LabelT* delayLbl = nullptr;
    QCheckBox* debugChk = nullptr;
    LabelT* debugLbl = nullptr;
    PushButtonT* sendBtn = nullptr;
    QLineEdit* sendTxt = nullptr;
    LabelT* sendLbl = nullptr;
    PushButtonT* sendBtn1 = nullptr;
    LabelT* sendLbl1 = nullptr;
    QLineEdit* sendFile = nullptr;
    LabelT* sendLbl2 = nullptr;

    // The sixteen strip controls, in the order the Maintenance step sets them.
    QList<QWidget*> expertStrip() const;

    // The change handler of port: chooses gport/gname, then tells portChanged.
    void port_Change();

    // Places a control given in window coordinates inside its parent.
    void place(QWidget* w, int left, int top, int width, int height);

signals:
    // The selection of port has changed (after gport/gname were set).
    void portChanged();

private:
    void createQueueBand();
    void createStrip();
    QWidget* m_form;
    QWidget* m_page;
};
