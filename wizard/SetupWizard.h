#pragma once
// The set-up wizard of the Install tab: the page panel PagePanel3 with its 23
// pages, the connection sub-pages PagePanel4 and every control on them, with
// their handlers. The frame (the window's height, the tab bar, the progress
// screen) is reached through ov::frame(), the window's shared values through
// ov::win().
#include <QList>
#include <QObject>

#include <functional>

#include "controls/FormControls.h"
#include "controls/StatusText.h"
#include "dialogs/LabelSizeEditorList.h"

class ButtonBox;
class LabelT;
class ProgressWheel;
class PushButtonT;
class QCheckBox;
class QEventLoop;
class QKeyEvent;
class QLineEdit;
class QPainter;
class QPushButton;
class QStackedWidget;
class QWidget;
class ReachabilityMark;
namespace ProxyMod {
class ProxyHTTPSocket;
struct Reply;
}  // namespace ProxyMod

class SetupWizard : public QObject {
    Q_OBJECT
public:
    // Which pages the wizard builds when it is made: all of them, or the
    // welcome page alone, the others following with buildPagesTo8() and
    // buildPagesFrom9().
    enum class Pages { All, WelcomeFirst };

    // Builds the pages inside host, which already sits in form (the window's
    // drawing surface, whose coordinates the form's geometry is given in), and
    // binds every control's events. Nothing is raised while it builds.
    SetupWizard(QWidget* form, QWidget* host, QObject* parent = nullptr, Pages pages = Pages::All);

    // For a wizard made with the welcome page alone, each builds and binds its
    // pages once. Pages 1 to 8, where the welcome page's button leads: until the
    // rest are built, what resetting the size lists shows on the label-size
    // page is kept for them and shown as they are built.
    void buildPagesTo8();
    // Pages 9 to 22 (pages 1 to 8 first if they are not built yet): with them,
    // every page is built.
    void buildPagesFrom9();
    bool pagesFrom9Built() const { return m_builtFrom9; }

    // Raises the Open events of the pop-up menus, once, in the order they were
    // made; the window calls it before its own open handler, and again after
    // building more pages (menus opened already are not opened again).
    void openControls();

    // Places a control given in window coordinates inside its parent.
    void place(QWidget* w, int left, int top, int width, int height);

    // The label-size page for a new queue or label type: no size chosen, no
    // default, the edition's sizes offered again (the first one chosen in the
    // menu), or the custom-size entry when the edition offers none.
    void resetSizeLists();

    // The installing page (15) through the steps of an install or test print:
    // 0 the wizard's test label has been sent (the question follows), 1 the
    // install is over (completion page), 2 a test label is being printed,
    // 3 back to the maintenance page, ov::kStepTestLabelNotSent the wizard's
    // test label could not be sent (the hints at once, then the completion
    // page). Other numbers do nothing.
    void InstallStatus(int step);
    // How long the printed test label is waited for before the question (ms).
    int printWaitMs = 10000;

    // Opens the extraction editor for the source-application and courier pages
    // and waits; its Save, "Extraction not required." and Back move the wizard
    // (pages 13, 14, 18). Tests put a recorder in.
    std::function<void()> showExtractionEditor;
    // Shows the media-type window of colour label printers modally (label-type
    // row, queue; empty: a temporary queue). setlabeltype::SetWithPrinter unless
    // replaced.
    std::function<void(int row, const QString& queue)> showMediaType;

    // An install, or the wait for its test label, is running on the installing
    // page: a view changed now would throw it away.
    bool installRunning() const { return m_installing || m_printWait; }

    // The courier list's download has ended (or never started); its rows are in.
    bool courierListReady() const { return !m_courierLoading; }
    // Waits with the busy window showing until the courier list is in.
    void waitForCourierList();

    QStackedWidget* PagePanel3 = nullptr;
    QList<QWidget*> wizardPages;  // the 23 pages of PagePanel3
    PopupMenu* connectionPop = nullptr;

    // Page 0, welcome.
    LabelT* startLbl1 = nullptr;
    ov::form::FormOval* Oval1 = nullptr;
    LabelT* Label13 = nullptr;
    ButtonBox* startNextBtn = nullptr;
    LabelT* startLbl2 = nullptr;

    // Page 2, the web-shop question.
    PushButtonT* printFromSalesForceNoBtn = nullptr;
    LabelT* printFromSalesForceLbl = nullptr;
    PushButtonT* printFromSalesForceYesBtn = nullptr;
    PushButtonT* printFromSalesForceBackBtn = nullptr;

    // Page 3, the connection kind (connectionPop above).
    LabelT* StaticText131 = nullptr;
    PushButtonT* nextBtn3 = nullptr;
    PushButtonT* backBtn3 = nullptr;

    // Page 4, the printer: PagePanel4 page 0 lists the found printers, page 1
    // takes a network address.
    QStackedWidget* PagePanel4 = nullptr;
    QList<QWidget*> printerPages;  // the 2 pages of PagePanel4
    PopupMenu* printerPop = nullptr;
    LabelT* StaticText1311 = nullptr;
    QLineEdit* EditField6 = nullptr;
    LabelT* StaticText20 = nullptr;
    QLineEdit* EditField5 = nullptr;
    LabelT* StaticText17 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    ReachabilityMark* valIPCanv = nullptr;
    PopupMenu* PopupMenu5 = nullptr;
    LabelT* StaticText171 = nullptr;
    LabelT* collected = nullptr;
    PushButtonT* findprinters = nullptr;
    LabelT* LabelT001 = nullptr;
    PushButtonT* nextBtn4 = nullptr;
    PushButtonT* backBtn4 = nullptr;

    // Page 5, the model.
    PopupMenu* printerModelPop = nullptr;
    PushButtonT* nextBtn5 = nullptr;
    LabelT* StaticText13111 = nullptr;
    PushButtonT* backBtn5 = nullptr;

    // Page 6, the ribbon question.
    PushButtonT* backBtn6 = nullptr;
    PushButtonT* ribbonNoBtn = nullptr;
    LabelT* infoLblRibbon = nullptr;
    PushButtonT* ribbonYesBtn = nullptr;

    // Page 7, the queue name.
    QLineEdit* EditField3 = nullptr;
    LabelT* StaticText9 = nullptr;
    PushButtonT* nextBtn7 = nullptr;
    PushButtonT* backBtn7 = nullptr;

    // Page 8, the location.
    LabelT* locationLbl = nullptr;
    QLineEdit* EditField4 = nullptr;
    PushButtonT* backBtn8 = nullptr;
    PushButtonT* nextBtn8 = nullptr;

    // Page 9, label sizes.
    PopupMenu* sizesPop = nullptr;
    PushButtonT* nextBtn9 = nullptr;
    PushButtonT* backBtn81 = nullptr;
    PushButtonT* sizeAddBtn = nullptr;
    LabelT* sizeDesclbl = nullptr;
    PopupMenu* measPop = nullptr;
    QLineEdit* heiTxt = nullptr;
    QLineEdit* widTxt = nullptr;
    QLineEdit* sizNameFld = nullptr;
    PushButtonT* sizeCancelBtn = nullptr;
    LabelT* labelSizeListLbl = nullptr;
    ov::form::FormListBox* sizesLst = nullptr;
    LabelT* Label3 = nullptr;
    PushButtonT* defLblSizBtn = nullptr;
    PushButtonT* custsizebut = nullptr;
    PushButtonT* remLblSizBtn = nullptr;

    // Page 10, the courier.
    LabelT* locationLbl112 = nullptr;
    PushButtonT* nextBtn821 = nullptr;
    PushButtonT* backBtn81131 = nullptr;
    PopupMenu* courierPop = nullptr;

    // Page 13, a second queue name.
    LabelT* locationLbl111 = nullptr;
    QLineEdit* nameFld2 = nullptr;
    PushButtonT* nextBtn12 = nullptr;
    PushButtonT* backBtn8112 = nullptr;

    // Page 14, install.
    LabelT* StaticText16 = nullptr;
    PushButtonT* AddPrinterBackBtn = nullptr;
    ov::form::FormRoundRect* RoundRectangle1 = nullptr;
    PushButtonT* addPrinterBtn = nullptr;

    // Page 15, installing and the test question.
    StatusText* checkingInstallLbl1 = nullptr;
    ProgressWheel* printInstallSpin = nullptr;
    PushButtonT* didPrintBtn = nullptr;
    PushButtonT* didNotPrintBtn = nullptr;

    // Page 16, installation complete.
    ov::form::FormCanvas* completeIcon = nullptr;
    LabelT* instCompLbl = nullptr;
    LabelT* instCompLbl2 = nullptr;
    PushButtonT* instAnotherBtn = nullptr;
    PushButtonT* backBtn81111 = nullptr;

    // Page 18, the source application.
    PushButtonT* whatAppBackBtn = nullptr;
    PushButtonT* whatAppNextBtn = nullptr;
    PopupMenu* courierPop1 = nullptr;
    LabelT* locationLbl1121 = nullptr;

    // Page 19, the label type.
    PushButtonT* backBtn8113111 = nullptr;
    PushButtonT* backBtn82111 = nullptr;
    PopupMenu* labeltypepop = nullptr;
    LabelT* locationLbl11211 = nullptr;

    // Page 20, the print content.
    PushButtonT* backBtn20 = nullptr;
    PushButtonT* nextBtn20 = nullptr;
    PopupMenu* ditherpop = nullptr;
    LabelT* locationLbl112111 = nullptr;

    // The discoveries the printer page runs on its device list (tests put their
    // own in): USB and Bonjour fill UtilityMod::AvailablePrinters and say whether
    // they found a printer; the shared-printer request only starts.
    struct PrinterDiscovery {
        std::function<bool()> usb;
        std::function<bool()> bonjour;
        std::function<void()> satelite;
    };
    PrinterDiscovery discovery;

    // The queue-name check of a name field (the queue-name page's and the second
    // one's): refuses an empty name or one with characters other than A-Z, a-z,
    // 0-9, blank, "@" and "-" (cleaning the field), and when an installed queue
    // has the same CUPS name asks whether to replace it (confirmReplacing). True
    // when the name may be stored and the wizard go on.
    static bool checkQueueName(QLineEdit* field);
    // When an installed queue has the CUPS name of typedName: asks, naming that
    // printer, whether the new one is to replace it when it is installed ("Overwrite"
    // or "Cancel"); nothing is removed. True when there is none or the person
    // chose "Overwrite".
    static bool confirmReplacing(const QString& typedName);
    // The checks of checkQueueName that refuse a name: empty, other characters
    // (the field is cleaned) or no CUPS name left. True when the name may be used.
    static bool checkQueueNameText(QLineEdit* field);
    // A name with every character the queue-name check refuses removed.
    static QString queueNameFilter(const QString& name);
    // The printer-language code of a catalogue language name ("ZPL II" gives
    // "Z"); a name the table does not hold is its own code. "IPL" stays "IPL"
    // (the model page decides it).
    static QString languageCode(const QString& defLanguage);

    // Handlers. A mouse-down or key handler returns whether it took the event.
    void PagePanel3_Change();
    void connectionPop_Open();
    void connectionPop_Change();
    void startNextBtn_Action();
    bool Oval1_MouseDown();
    void Oval1_MouseUp();
    void printFromSalesForceNoBtn_Action();
    void printFromSalesForceYesBtn_Action();
    void printFromSalesForceBackBtn_Action();
    void nextBtn3_Action();
    void backBtn3_Action();
    void printerPop_Change();
    void EditField5_TextChange();
    bool EditField5_KeyDown(const QKeyEvent& key);
    void PopupMenu5_Open();
    void PopupMenu5_Change();
    void findprinters_Action();
    void nextBtn4_Action();
    void backBtn4_Action();
    void printerModelPop_Change();
    void printerModelPop_Open();
    void nextBtn5_Action();
    void backBtn5_Action();
    void backBtn6_Action();
    void ribbonNoBtn_Action();
    void ribbonYesBtn_Action();
    void nextBtn7_Action();
    void backBtn7_Action();
    void backBtn8_Action();
    void nextBtn8_Action();
    void sizesPop_Open();
    void sizesPop_Change();
    void nextBtn9_Action();
    void backBtn81_Action();
    void sizeAddBtn_Action();
    void measPop_Change();
    void measPop_Open();
    void sizeCancelBtn_Action();
    bool sizesLst_KeyDown(const QKeyEvent& key);
    bool sizesLst_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);
    void defLblSizBtn_Action();
    void custsizebut_Action();
    void remLblSizBtn_Action();
    void nextBtn821_Action();
    void backBtn81131_Action();
    void courierPop_Open();
    void nextBtn12_Action();
    void backBtn8112_Action();
    void AddPrinterBackBtn_Action();
    void addPrinterBtn_Action();
    void didPrintBtn_Action();
    void didNotPrintBtn_Action();
    void completeIcon_Paint(QPainter& g);
    void instAnotherBtn_Action();
    void backBtn81111_Action();
    void whatAppBackBtn_Action();
    void whatAppNextBtn_Action();
    void backBtn8113111_Action();
    void backBtn82111_Action();
    void backBtn20_Action();
    void nextBtn20_Action();

private:
    // Page entry.
    void findPrinters();
    void applyGeneralHeight();
    bool maintenancePageShown() const;  // the panel under the tab bar shows maintenance
    int panelTop() const;

    // Network sub-page: on every showing, clears the reachability mark and
    // applies the protocol the pop-up shows (applyNetworkProtocol: Connection,
    // the queue field, its caption, "Use Default" and the scan button).
    void showNetworkProtocol();
    void applyNetworkProtocol();

    void createPanel();
    void createPage0();
    void createPage2();
    void createPage3();
    void createPage4();
    void createPages5to8();
    void createPages9to22();
    void createPage9();
    void createPages10to14();
    void createPages15to16();
    void createPages18to20();
    void bindPage0();
    void bindPages0to8();
    void bindPages9to22();
    void bindKeysTo8();
    void bindKeysFrom9();
    using Handler = void (SetupWizard::*)();
    void bindAction(QPushButton* b, Handler h);
    void bindChange(PopupMenu* m, Handler h);
    // Also queues the menu's Open for openControls.
    void bindOpen(PopupMenu* m, Handler h);
    QWidget* page(int i) const { return wizardPages.at(i); }

    // Label sizes.
    int selectedSizeRow() const;
    void syncSizeRows();
    void showSizeEntry(bool custom);
    void fillSizeOffers();
    int firstOfferRow() const;
    // Chooses the first choosable row of sizesPop; runs its change handling
    // also when the chosen row stays the same (no change since changesBefore).
    void selectFirstOffer(int changesBefore);
    void addOfferedSize();
    void addCustomSize();
    void removeSizeRow(int row);
    ov::SizeEditList m_sizeRows;
    // The size lists as resetSizeLists leaves them, shown on the label-size
    // page: at once, or as that page is built.
    void showResetSizeLists();
    void showDueSizeLists();
    bool m_builtTo8 = false;
    bool m_builtFrom9 = false;
    // A reset made before the label-size page was built, and the edition's
    // sizes it offered, shown once the page is opened.
    bool m_sizeListsDue = false;
    UtilityMod::LabelSizeList m_dueOffers;

    // Source application and courier.
    void switchExtractionOff();
    void fillCourierList(const ProxyMod::Reply& reply);
    void useReadyMadeSettings(const QString& courierTag);
    ProxyMod::ProxyHTTPSocket* m_helpSocket = nullptr;
    bool m_courierLoading = false;
    QEventLoop* m_courierWait = nullptr;  // the running wait for the list

    // Install.
    bool writeAndInstall(int installKind);
    void installFailed();
    // The installing page's status text.
    void showInstallText(const QString& text);
    // Waits printWaitMs for the test label; false when the wait was abandoned.
    bool waitForPrint();
    void abandonPrintWait();
    bool m_installing = false;
    bool m_testLabelNotSent = false;    // the last install's test print sent no label
    QEventLoop* m_printWait = nullptr;  // the running wait for the test label
    bool* m_printWaitAbandoned = nullptr;

    QWidget* m_host;
    ov::form::FormBuilder m_build;
    QList<PopupMenu*> m_opening;  // the menus with an Open handler, in the order made
};
