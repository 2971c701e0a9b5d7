#pragma once
// The printer-selection window for imported settings: four steps (connection,
// printer or network address, queue name, install) that write where the
// imported settings go into UtilityMod::printerVars, then hand over to the
// wizard's install page and install action.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "controls/FormControls.h"

class LabelT;
class PushButtonT;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QStackedWidget;
class ReachabilityMark;
class SetupWizard;

class printerSelWindow : public QDialog {
    Q_OBJECT
public:
    // A new window in its form's initial state; the Open events of its menus
    // have run. wizard is the main window's wizard that "Install Printer" hands
    // over to (may be null: then the hand-over installs nothing).
    explicit printerSelWindow(SetupWizard* wizard, QWidget* parent = nullptr);

    // After an import has filled UtilityMod::printerVars: shows a new window
    // modally over the main window and returns when it has closed (cancelled, or
    // after the hand-over's install has finished).
    static void showForImport(SetupWizard* wizard);

    // The heading band.
    ov::form::FormRect* Rectangle5 = nullptr;
    LabelT* Label2 = nullptr;
    ov::form::FormRect* Rectangle2 = nullptr;
    // The four steps (value 0 to 3).
    QStackedWidget* MainTabs = nullptr;

    // Step 1, the connection.
    LabelT* Label1 = nullptr;
    PopupMenu* connectionPop = nullptr;
    PushButtonT* cancelBtn = nullptr;
    PushButtonT* nextBtn = nullptr;

    // Step 2: PagePanel1 page 0 the printer list, page 1 the network address.
    QStackedWidget* PagePanel1 = nullptr;
    LabelT* Label3 = nullptr;
    PopupMenu* printerPop = nullptr;
    LabelT* Label10 = nullptr;
    PushButtonT* findprinters = nullptr;
    LabelT* Label7 = nullptr;
    PopupMenu* PopupMenu1 = nullptr;
    LabelT* Label5 = nullptr;
    QLineEdit* TextField2 = nullptr;
    ReachabilityMark* valIPCanv = nullptr;
    LabelT* Label4 = nullptr;
    QLineEdit* TextField1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    PushButtonT* backBtn1 = nullptr;
    PushButtonT* nextBtn1 = nullptr;

    // Step 3, the queue name.
    LabelT* Label9 = nullptr;
    QLineEdit* TextField3 = nullptr;
    PushButtonT* backBtn2 = nullptr;
    PushButtonT* nextBtn2 = nullptr;

    // Step 4, install: the install button sits on a white card with a green border.
    LabelT* Label8 = nullptr;
    ov::form::FormRoundRect* RoundRectangle1 = nullptr;
    PushButtonT* backBtn3 = nullptr;
    PushButtonT* addPrinterBtn = nullptr;

    // The discoveries of step 1 (tests put their own in): USB fills
    // UtilityMod::AvailablePrinters, Bonjour fills the menu; each says whether it
    // found a printer.
    struct Discovery {
        std::function<bool()> usb;
        std::function<bool(QComboBox*)> bonjour;
    };
    Discovery discovery;

    // The reachability check of the network page (TextField2, PopupMenu1,
    // valIPCanv, nextBtn1): returns the mark's tooltip, or "Cannot check printer
    // ip" (the mark untouched) for SMB.
    QString checkprinterip();

    // Handlers.
    void connectionPop_Open();
    void connectionPop_Change();
    void nextBtn_Action();
    void printerPop_Change();
    void backBtn1_Action();
    void cancelBtn_Action();
    void PopupMenu1_Open();
    void PopupMenu1_Change();
    bool TextField2_KeyDown(const QKeyEvent& key);
    void findprinters_Action();
    void nextBtn1_Action();
    void nextBtn2_Action();
    void backBtn2_Action();
    void backBtn3_Action();
    void addPrinterBtn_Action();

    // Escape and the window manager's close end the window only on the first
    // step, as Cancel does; the later steps offer Back, never a way out.
    void reject() override;

private:
    void createForm();
    void createStep1(QWidget* p);
    void createStep2(QWidget* p);
    void createSteps3and4(QWidget* step3, QWidget* step4);
    void bindControls();
    void nextStep();
    bool takeNetworkAddress();
    bool takeListedPrinter();

    QPointer<SetupWizard> m_wizard;
    ov::form::FormBuilder m_build;
};
