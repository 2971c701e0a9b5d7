#pragma once
// The main window: the progress screen shown while the driver is checked, the
// header band, the tab bar over the set-up wizard and the maintenance page, the
// advanced-configuration strip, the overlay layer for embedded panels, the
// parked lists and the shared-printer socket. Its open handler is the start-up
// sequence of the program.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class ButtonBox;
class GridDisplayListbox;
class LabelT;
class MenuBar1;
class ProgressWheel;
class PushButtonT;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QTableWidget;
class QUdpSocket;
class loadingWin;
class MaintenancePage;
class SetupWizard;
namespace ov {
class Frame;
}
#include <QComboBox>
#include <QUdpSocket>

#include "discovery/SatelitePrinters.h"

class Window1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Window1(QWidget* parent = nullptr);
    ~Window1() override;

    // The shared main window (made when none exists).
    static Window1* instance();
    // For the program's own start, set before instance(): the window is made
    // with the welcome page alone, and the wizard's other pages and the
    // maintenance page follow once that page has been painted, or before the
    // first input that reaches the program, whichever comes first. Otherwise
    // (tests, benchmarks) every page is made with the window.
    static void setPagesAfterFirstPaint(bool later);
    // Builds the pages left for later, and the start steps put off with them
    // (the busy window, the Debug folder's permissions and its mark). Does
    // nothing once they are built.
    void buildPages();
    bool pagesBuilt() const { return maintenance != nullptr; }
    // Builds the wizard's pages that input on the welcome page can reach, the
    // first part of buildPages: pages 1 to 8 (its install button shows the
    // connection page); the label-size page and those after it come with the
    // rest. Does nothing once they are built.
    void buildWizardPages();
    bool wizardPagesBuilt() const { return mWizardPagesBuilt; }
    // Whether the work that follows the first paint is over: the pages made, the
    // installed queues listed and the helper restarted.
    bool settled() const;
    static bool exists();
    // Drops the shared window (tests).
    static void destroyInstance();

    // Window properties: the shared values live in ov::win() (core/WindowState.h)
    // so the pages and windows below the frame reach them; these name the same.
    QString& gport;
    QString& gname;
    int& retval;
    bool& dontReload;
    bool& extracWinOpen;
    int& tries;
    loadingWin*& loader;
    QPointer<QWidget> OverlayedControl;

    // The wizard's pages and the maintenance page, each its own class.
    SetupWizard* wizard = nullptr;
    MaintenancePage* maintenance = nullptr;

    // The start-up sequence (the window's open handler). Runs once.
    void Event_Open();
    bool hasOpened() const { return mOpened; }
    // The header's title and the edition's "For ..." (start-up steps 8-9).
    void showHeading();
    // Draws the header line and the light area below it.
    static void Event_Paint(QPainter& g, int width, int height);
    // Help menu.
    // "OK" at the end of an uninstall: opens the program's folder and ends the program.
    void unCompBtn_Action();
    bool _HelpSetup_Action();
    bool _HelpEmailTech_Action();
    static QUrl helpUrl();
    static QUrl supportMailUrl();

    // Tab bar.
    void MainTabs_Open();
    void MainTabs_CellPaint(QPainter* g, int index);
    void MainTabs_SelectionChanged(int index);

    // Overlay layer.
    void ShowOverlay(QWidget* panel);
    void HideOverlay();

    // Installed-queue pop-up.
    void fillprintmenu(QComboBox* menu);
    // The change handler of port: chooses gport/gname (the maintenance page adds
    // its own work through portChanged).
    void port_Change();

    // Progress screen.
    void setProgressText(const QString& text);
    void advanceLoadBar(int by = 1);

    // The height of the window's content (the views set 454, 563, 715, ...);
    // the width stays 736.
    int windowHeight() const;
    void setWindowHeight(int height);
    // Sets the content width, then its height, at once.
    void SmoothResize(int width, int height);

    // The Debug folder's permission check of the start-up.
    void checkDebugPermissions();

    // The installer's progress on the wizard's installing page (the steps of
    // queues/Installer.h).
    void InstallStatus(int step);
    // Refills port from the installed queues as last read, portloader turning
    // in place of refrBtn meanwhile; reloadQueueMenu reads the queues first.
    void refillPortWithWheel();
    void reloadQueueMenu();

    // Replaceable pieces (tests): how the first-run notice is shown and how
    // addresses are opened.
    std::function<void()> showFirstRunNotice;
    std::function<bool(const QUrl&)> openUrl;

    // The form. The wizard's and the maintenance page's controls are members of
    // their classes; the ones below name the same controls for the frame's code.
    QWidget* form = nullptr;
    MenuBar1* menuBar1 = nullptr;
    QStackedWidget* mainPanel = nullptr;
    QFrame* Rectangle1 = nullptr;
    LabelT* checkingInstallLbl = nullptr;
    ProgressWheel* loadCanv = nullptr;
    PushButtonT* unCompBtn = nullptr;
    QProgressBar* loadBar = nullptr;
    QStackedWidget* TabPanel1 = nullptr;
    QStackedWidget* PagePanel3 = nullptr;
    QList<QWidget*> wizardPages;  // the 23 pages of PagePanel3
    ButtonBox* startNextBtn = nullptr;
    QWidget* maintenancePage = nullptr;  // page 2 of TabPanel1
    QFrame* Rectangle4 = nullptr;
    PushButtonT* refrBtn = nullptr;
    QComboBox* port = nullptr;
    LabelT* StaticText31 = nullptr;
    ProgressWheel* portloader = nullptr;
    GridDisplayListbox* MainTabs = nullptr;
    // The parked lists and pop-up, outside the visible area: made the first time
    // they are asked for (nothing shows them, and the first page needs none).
    QTableWidget* ListBox1();
    QTableWidget* ListBox2();
    QComboBox* PopupMenu3();
    LabelT* titleTxt = nullptr;
    LabelT* makeLbl = nullptr;
    QUdpSocket* SatPrinterSocket = nullptr;
    ov::SateliteExchange* satExchange = nullptr;
    // Where the shared-printer socket binds (tests move it off 6633).
    ov::SateliteOptions satOptions;
    QWidget* OverlayCanvas = nullptr;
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
    LabelT* demoTxt1 = nullptr;

    // The sixteen strip controls, in the order the Maintenance step sets them.
    QList<QWidget*> expertStrip() const;

    // Places a control given in window coordinates inside its parent.
    void place(QWidget* w, int left, int top, int width, int height);

    // Texts of the progress screen and the pop-up.
    static QString placeholderRow();
    static QString excludedQueueName();

signals:
    // The selection of port has changed (after gport/gname were set).
    void portChanged();
    // The start-up sequence has shown the main screen.
    void startupFinished();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CreateControls();
    void createProgressScreen();
    void createMainScreen();
    void createMaintenance();
    void applyDebugMarkWhenDue();
    void makeBusyWindow();
    void checkDebugPermissionsWhenDue();
    QTableWidget* parkedList(QTableWidget*& list, const char* name, int columns, int top);
    QTableWidget* mListBox1 = nullptr;
    QTableWidget* mListBox2 = nullptr;
    QComboBox* mPopupMenu3 = nullptr;
    bool mOpened = false;
    bool mWizardPagesBuilt = false;
    bool mDebugMarkDue = false;
    bool mDebugPermissionsDue = false;
    QObject* mInputWatch = nullptr;
    ov::Frame* mFrame = nullptr;
    bool mClosing = false;
    int mTabShown = 0;  // the tab whose view the last choice showed
};
