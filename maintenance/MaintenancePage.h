#pragma once
// The Maintenance tab: the queue band (the installed-queue pop-up port and its
// Refresh button), the page's thirteen rows of actions, and the
// advanced-configuration strip that shows below it at the tall height. The chosen queue goes into
// ov::win().gport and gname; the frame is reached through ov::frame().
#include <QList>
#include <QObject>

#include <functional>

#include "controls/FormControls.h"

class LabelT;
class ProgressWheel;
class PushButtonT;
class QCheckBox;
class QFrame;
class QLineEdit;
class QWidget;
class SetupWizard;

class MaintenancePage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls inside page and the strip on form (the
    // window's drawing surface, whose coordinates the geometry is given in).
    MaintenancePage(QWidget* form, QWidget* page, QObject* parent = nullptr);

    // The pop-up's row when no queue is installed.
    static QString placeholderRow();

    // The rows of actions, each an explanation and its button(s), in the order made.
    PushButtonT* maintTestBtn = nullptr;
    LabelT* StaticText322 = nullptr;
    PushButtonT* maintQueueBtn = nullptr;
    LabelT* StaticText3221 = nullptr;
    PushButtonT* maintIntNameBtn = nullptr;
    LabelT* StaticText32211 = nullptr;
    PushButtonT* maintDelBtn = nullptr;
    LabelT* uninstLbl = nullptr;
    PushButtonT* uninstBtn = nullptr;
    LabelT* StaticText3222 = nullptr;
    PushButtonT* maintAdjDefBtn = nullptr;
    LabelT* StaticText32221 = nullptr;
    PushButtonT* maintAdjExtracBtn = nullptr;
    LabelT* StaticText32212 = nullptr;
    PushButtonT* maintExportBtn = nullptr;
    PushButtonT* maintImportBtn = nullptr;
    LabelT* StaticText32222 = nullptr;
    PushButtonT* maintAdjPageBtn = nullptr;
    LabelT* StaticText32 = nullptr;
    LabelT* Label10 = nullptr;
    PushButtonT* maintCalibrateBtn = nullptr;
    LabelT* Label11 = nullptr;
    PushButtonT* maintResetPrinterBtn = nullptr;
    LabelT* LabelT1 = nullptr;
    PushButtonT* maintNetBtn = nullptr;
    LabelT* LabelMedType = nullptr;
    PushButtonT* butMedType = nullptr;  // never enabled, so it has no handler

    // The queue band (made between the reset and network rows).
    QFrame* Rectangle4 = nullptr;
    PushButtonT* refrBtn = nullptr;
    PopupMenu* port = nullptr;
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

    // The set-up wizard beside the page (set by the window; may be null): an
    // import refills its model pop-up, the size editor hands its rows to its size
    // list, and the extraction adjustment chooses its courier pop-up's first row.
    SetupWizard* wizard = nullptr;

    // The extraction editor, opened modally from "Adjust Extraction Settings":
    // true when the person saved (ExtracWindow::ModifyExtraction; tests may set
    // their own).
    std::function<bool()> extractionEditor;

    // The change handler of port: when the row names a queue, sets gport/gname
    // and enables the queue's actions, and (on the Maintenance tab) reads the
    // queue's settings into the expert fields and the language-bound buttons;
    // otherwise disables them. Tells portChanged after gport/gname were set.
    void port_Change();

    // Handlers of the rows, the band and the strip. A mouse-down handler returns
    // whether it takes the press.
    void maintTestBtn_Action();
    void maintQueueBtn_Action();
    void maintIntNameBtn_Action();
    void maintDelBtn_Action();
    void uninstBtn_Action();
    void maintAdjDefBtn_Action();
    void maintAdjExtracBtn_Action();
    void maintExportBtn_Action();
    void maintImportBtn_Action();
    void maintAdjPageBtn_Action();
    void maintCalibrateBtn_Action();
    void maintResetPrinterBtn_Action();
    void refrBtn_Action();
    void maintNetBtn_Action();
    void pauseSaveBtn_Action();
    void delChunkSaveBtn_Action();
    void debugChk_Action();
    void sendBtn_Action();
    void sendBtn1_Action();
    bool sendFile_MouseDown();
    void sendFile_MouseUp();

    // Places a control given in window coordinates inside its parent.
    void place(QWidget* w, int left, int top, int width, int height);

signals:
    // The selection of port has changed (after gport/gname were set).
    void portChanged();
    // An import put a settings file's settings and sizes into
    // UtilityMod::printerVars and the size lists: the printer-selection window
    // takes over from here (connected by whoever shows that window).
    void settingsImported();

private:
    // The text of the chosen row ("" when none) and whether it names a queue.
    QString portText() const;
    bool portNamesQueue() const;
    // The name the chosen queue's PPD file goes by: the row's tag (the CUPS
    // queue, after which the installer names the PPD, also "RUDEV" or
    // "UPSThermalPrinter"), else the row's text.
    QString chosenQueueFile() const;
    // Reads the chosen row's queue into UtilityMod::printerVars; a blank row
    // shows blankMessage (when given) and reads nothing. True when read.
    bool readChosenQueue(const char* blankMessage);
    // Refills port from the installed queues; the chosen queue stays chosen while
    // it is listed, else the first row becomes the queue.
    void refillPort();
    // Calibrate (true) or reset: the language's command, raw to the queue.
    void sendPrinterCommand(bool calibrate);

    void createRows();
    void createQueueBand();
    void createStrip();
    void bindEvents();
    QWidget* m_form;
    QWidget* m_page;
    ov::form::FormBuilder m_build;
};
