#include "app/Window1.h"

#include <sys/stat.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>
#include <QWindow>

#include <memory>

#include "app/MenuBar1.h"
#include "controls/ButtonBox.h"
#include "controls/FormControls.h"
#include "controls/FormHelpers.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "controls/MakerInfo.h"
#include "controls/PagePictures.h"
#include "controls/Painting.h"
#include "controls/Pictures.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "core/CupsTools.h"
#include "core/Driver.h"
#include "core/Frame.h"
#include "core/Helpers.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "core/Preferences.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"
#include "core/WindowState.h"
#include "dialogs/BusyWindow.h"
#include "dialogs/FirstRunNotice.h"
#include "dialogs/InstructionsWindow.h"
#include "discovery/InstalledPrinters.h"
#include "discovery/SatelitePrinters.h"
#include "maintenance/MaintenancePage.h"
#include "ppd/Edition.h"
#include "ppd/PrinterVars.h"
#include "queues/Installer.h"
#include "queues/PpdInstall.h"
#include "wizard/PrinterSelWindow.h"
#include "wizard/SetupWizard.h"

using namespace ov::form;

namespace {

QPointer<Window1>& sharedRef() {
    static QPointer<Window1> w;
    return w;
}

// The drawing surface of the window: header band colour, the line at row 42 and
// the light area below it; a press on the background moves the window.
class Window1Form : public QWidget {
public:
    explicit Window1Form(Window1* owner) : QWidget(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        Window1::Event_Paint(g, width(), height());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // The overlay layer follows the window while it covers it.
        if (m_owner->OverlayCanvas && m_owner->OverlayCanvas->isVisible())
            m_owner->OverlayCanvas->setGeometry(0, 0, width(), height());
    }

private:
    Window1* m_owner;
};

// The overlay layer: black at half transparency; every press stops here.
class OverlayLayer : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setOpacity(ov::opacityOf(50));
        g.fillRect(QRect(0, 0, width(), height()), QColor(0, 0, 0));
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
};

// The frame as the pages below the window see it: every call goes to the window.
class WindowFrame : public ov::Frame {
public:
    explicit WindowFrame(Window1* w) : m_w(w) {}
    QWidget* mainWindow() override { return m_w; }
    int windowHeight() const override { return m_w->windowHeight(); }
    int windowWidth() const override { return m_w->form->width(); }
    void setWindowHeight(int height) override { m_w->setWindowHeight(height); }
    void SmoothResize(int width, int height) override { m_w->SmoothResize(width, height); }
    int selectedTab() const override { return m_w->MainTabs->selectedCell(); }
    void selectTab(int cell) override { m_w->MainTabs->setSelectedCell(cell); }
    void showProgressScreen(bool shown) override { m_w->mainPanel->setCurrentIndex(shown ? 0 : 1); }
    bool progressScreenShown() const override { return m_w->mainPanel->currentIndex() == 0; }
    void setProgressText(const QString& text) override { m_w->setProgressText(text); }
    void advanceLoadBar(int by) override { m_w->advanceLoadBar(by); }
    void setProgressWheel(bool spinning) override {
        // Only the start-up's own screen has a bar.
        m_w->loadBar->setVisible(false);
        m_w->loadCanv->setVisible(spinning);
        if (spinning)
            ProgressWheelExtension::StartAnimation(m_w->loadCanv);
        else
            ProgressWheelExtension::StopAnimation(m_w->loadCanv);
    }
    void showUninstallDone() override {
        m_w->loadBar->setVisible(false);
        m_w->unCompBtn->setEnabled(true);
        m_w->unCompBtn->setVisible(true);
    }
    void ShowOverlay(QWidget* panel) override { m_w->ShowOverlay(panel); }
    void HideOverlay() override { m_w->HideOverlay(); }
    void fillprintmenu(QComboBox* menu) override { m_w->fillprintmenu(menu); }
    bool openUrl(const QUrl& url) override { return m_w->openUrl && m_w->openUrl(url); }
    void InstallStatus(int step) override { m_w->InstallStatus(step); }
    int tabPanel() const override { return m_w->TabPanel1->currentIndex(); }
    void setTabPanel(int value) override { m_w->TabPanel1->setCurrentIndex(value); }
    void hideExpertStrip() override {
        for (QWidget* w : m_w->expertStrip()) w->setVisible(false);
    }
    void reloadQueueMenu() override { m_w->reloadQueueMenu(); }
    void checkDebugPermissions() override { m_w->checkDebugPermissions(); }
    void addBackendDeviceRow(const QString& uri) override {
        QTableWidget* list = m_w->ListBox2();
        const int row = list->rowCount();
        list->insertRow(row);
        list->setItem(row, 0, new QTableWidgetItem(uri));
    }

private:
    Window1* m_w;
};

// Runs its work once, after the widget it watches has been painted for the
// first time: two turns of the event loop later, so that the paint reaches the
// screen and whatever else waits for it goes first; then goes.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* watched, std::function<void()> work)
        : QObject(watched), m_work(std::move(work)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && m_work) {
            // Dropped should the widget go first.
            QObject* widget = parent();
            QTimer::singleShot(0, widget, [widget, work = std::move(m_work)] {
                QTimer::singleShot(0, widget, work);
            });
            m_work = nullptr;
            deleteLater();
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_work;
};

// Set by the program before it makes its window: pages other than the welcome
// page are made after the first paint.
bool g_pagesAfterFirstPaint = false;
// How long they wait for that paint at most.
constexpr int kPutOffLimitMs = 1000;
// How long the work after the first paint waits at most for the paint of what
// input that came before it showed.
constexpr int kAfterInputLimitMs = 100;

// While pages are left for later: builds them before the first input that
// reaches the program is delivered, so no handler ever meets a page not made.
// Input to the welcome page needs only the wizard's pages (the rest follow
// once what it showed is painted); input anywhere else needs them all. Input
// to the window itself is seen again on its way to the widget it is for.
class BuildPagesOnInput : public QObject {
public:
    explicit BuildPagesOnInput(Window1* window) : QObject(window), m_window(window) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::FileOpen:
            if (o->isWindowType()) break;
            if (onWelcomePage(o))
                m_window->buildWizardPages();
            else
                m_window->buildPages();
            break;
        default:
            break;
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool onWelcomePage(QObject* o) const {
        auto* w = qobject_cast<QWidget*>(o);
        QWidget* welcome = m_window->PagePanel3->widget(0);
        return w && welcome->isVisible() && (w == welcome || welcome->isAncestorOf(w));
    }

    Window1* m_window;
};

// Shows the controls made after the window was shown, as those made with the
// form show with their page, unless one was hidden on purpose: those inside
// `top`, and `top` itself when `itself`.
void showMadeNow(QWidget* top, bool itself) {
    QList<QWidget*> made = top->findChildren<QWidget*>();
    if (itself) made << top;
    for (QWidget* w : made) {
        if (!w->isWindow() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->setVisible(true);
    }
}

QString octalMode(const QString& path, bool* isLink) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        *isLink = false;
        return QString();
    }
    *isLink = S_ISLNK(st.st_mode);
    return QString::number(st.st_mode & 07777, 8);
}

}  // namespace

Window1::Window1(QWidget* parent)
    : QMainWindow(parent),
      gport(ov::win().gport),
      gname(ov::win().gname),
      retval(ov::win().retval),
      dontReload(ov::win().dontReload),
      extracWinOpen(ov::win().extracWinOpen),
      tries(ov::win().tries),
      loader(ov::win().loader) {
    setObjectName(QStringLiteral("Window1"));
    if (!sharedRef()) sharedRef() = this;
    // The shared window is the frame of the pages below it.
    if (sharedRef() == this) {
        mFrame = new WindowFrame(this);
        ov::setFrame(mFrame);
        // The installer and the test print report their steps to the frame.
        ov::setInstallStatusHandler([](int step) { ov::frame().InstallStatus(step); });
        // A save or a deletion that a run ended during is put right by the next
        // listing.
        ov::repairCutOffSaves();
    }
    openUrl = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    showFirstRunNotice = [] { passwordinfo::showModal(); };

    // Layout: the menu bar first, then the window's own properties.
    menuBar1 = new MenuBar1(this);
    setMenuBar(menuBar1);
    setWindowTitle(QString());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setMinimumSize(64, 64);
    form = new Window1Form(this);
    form->setObjectName(QStringLiteral("form"));
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, ov::rgb(0x327BBC));
    form->setPalette(pal);
    setCentralWidget(form);
    SmoothResize(736, 278);

    CreateControls();

    MenuBar1::registerHandler(QStringLiteral("HelpSetup"), this,
                              [this] { return _HelpSetup_Action(); });
    MenuBar1::registerHandler(QStringLiteral("HelpEmailTech"), this,
                              [this] { return _HelpEmailTech_Action(); });
}

Window1::~Window1() {
    MenuBar1::unregisterHandlers(this);
    // The busy window goes with this window.
    if (loader && loader->parent() == this) loader = nullptr;
    if (mFrame && &ov::frame() == mFrame) {
        ov::setFrame(nullptr);
        ov::setInstallStatusHandler({});
        UtilityMod::setCutOffSaveRepair({});
        UtilityMod::setCutOffDeletionRepair({});
    }
    delete mFrame;
    if (UtilityMod::MainWindow == this) UtilityMod::MainWindow = nullptr;
}

Window1* Window1::instance() {
    if (!sharedRef()) sharedRef() = new Window1();
    return sharedRef();
}

bool Window1::exists() {
    return !sharedRef().isNull();
}

void Window1::setPagesAfterFirstPaint(bool later) {
    g_pagesAfterFirstPaint = later;
}

void Window1::destroyInstance() {
    delete sharedRef().data();
    sharedRef() = nullptr;
}

QString Window1::placeholderRow() {
    return MaintenancePage::placeholderRow();
}
QString Window1::excludedQueueName() {
    return QStringLiteral("Ostrevane Thermal Setup");
}

void Window1::place(QWidget* w, int left, int top, int width, int height) {
    ov::form::place(form, w, left, top, width, height);
}

// ---------------------------------------------------------------- the form

void Window1::CreateControls() {
    createProgressScreen();
    createMainScreen();
    demoTxt1 = makeLabel(form, QStringLiteral("demoTxt1"), QStringLiteral("v 4.0.5"));
    place(demoTxt1, 498, 0, 224, 18);
    styleLabel(demoTxt1, 9, QColor(255, 255, 255), Qt::AlignRight, true);
}

void Window1::createProgressScreen() {
    mainPanel = new QStackedWidget(form);
    mainPanel->setObjectName(QStringLiteral("mainPanel"));
    place(mainPanel, 0, 40, 736, 739);
    auto* page0 = new QWidget;
    page0->setObjectName(QStringLiteral("mainPanelPage0"));
    auto* page1 = new QWidget;
    page1->setObjectName(QStringLiteral("mainPanelPage1"));
    mainPanel->addWidget(page0);
    mainPanel->addWidget(page1);
    mainPanel->setCurrentIndex(0);

    Rectangle1 = new FormRect(page0, ov::rgb(0xF2F2F2), ov::rgb(0xD1D1D1));
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    place(Rectangle1, -1, 40, 738, 740);

    checkingInstallLbl = makeLabel(page0, QStringLiteral("checkingInstallLbl"),
                                   QStringLiteral("Checking Installation\n\nPlease Wait"));
    place(checkingInstallLbl, 19, 60, 698, 130);
    styleLabel(checkingInstallLbl, 20, ov::rgb(0x383C40), Qt::AlignHCenter, true);
    // The uninstall's last words run over more than one line.
    checkingInstallLbl->setWordWrap(true);

    loadCanv = new ProgressWheel(page0);
    loadCanv->setObjectName(QStringLiteral("loadCanv"));
    place(loadCanv, 539, 197, 20, 20);
    loadCanv->setEnabled(false);
    // The wheel turns while the start-up runs.
    loadCanv->startAnimation();

    unCompBtn = makeButton(page0, QStringLiteral("unCompBtn"), QStringLiteral("OK"));
    place(unCompBtn, 326, 230, 82, 20);
    unCompBtn->setFont(ov::controlFont(helveticaNeue(), 0));
    unCompBtn->setVisible(false);
    unCompBtn->setEnabled(false);
    connect(unCompBtn, &QPushButton::clicked, this, &Window1::unCompBtn_Action);

    loadBar = new QProgressBar(page0);
    loadBar->setObjectName(QStringLiteral("loadBar"));
    place(loadBar, 177, 202, 350, 20);
    loadBar->setRange(0, 59);
    loadBar->setValue(0);
    loadBar->setTextVisible(false);
}

void Window1::createMainScreen() {
    QWidget* page1 = mainPanel->widget(1);
    TabPanel1 = new QStackedWidget(page1);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    place(TabPanel1, 0, 80, 736, 679);
    for (int i = 0; i < 4; ++i) {
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("TabPanel1Page%1").arg(i));
        TabPanel1->addWidget(p);
    }
    maintenancePage = TabPanel1->widget(2);

    // The wizard's pages and the maintenance page with its queue band.
    const bool later = g_pagesAfterFirstPaint && sharedRef() == this;
    wizard = new SetupWizard(form, TabPanel1->widget(0), this,
                             later ? SetupWizard::Pages::WelcomeFirst : SetupWizard::Pages::All);
    PagePanel3 = wizard->PagePanel3;
    wizardPages = wizard->wizardPages;
    startNextBtn = wizard->startNextBtn;
    if (!later) {
        // The wizard's menus open before the tab bar, as they were made.
        wizard->openControls();
        mWizardPagesBuilt = true;
        createMaintenance();
    }
    // The tab bar.
    MainTabs = new GridDisplayListbox(page1);
    MainTabs->setObjectName(QStringLiteral("MainTabs"));
    place(MainTabs, 0, 40, 736, 40);
    MainTabs->BackgroundColour = ov::rgb(0x2D3136);
    MainTabs->CellWidth = 240;
    MainTabs->CellHeight = 40;
    MainTabs->RequiresSelection = true;
    MainTabs->hovering = -1;
    MainTabs->scrollbarVisible = false;
    MainTabs->setSelectedCell(0);  // no handler is bound yet
    connect(MainTabs, &GridDisplayListbox::Open, this, &Window1::MainTabs_Open);
    connect(MainTabs, &GridDisplayListbox::CellPaint, this, &Window1::MainTabs_CellPaint);
    connect(MainTabs, &GridDisplayListbox::SelectionChanged, this,
            &Window1::MainTabs_SelectionChanged);
    MainTabs->openControl();

    titleTxt = makeLabel(form, QStringLiteral("titleTxt"),
                         QStringLiteral("Ostrevane Thermal Printer Utility"));
    place(titleTxt, 10, 0, 266, 39);
    styleLabel(titleTxt, 18, QColor(255, 255, 255), Qt::AlignLeft, true, QStringLiteral("System"));
    // The make ("For ...") begins where the title's box ends: the title keeps a
    // word's room clear before it.
    titleTxt->setContentsMargins(0, 0, 6, 0);
    fitToWidth(titleTxt);

    makeLbl = makeLabel(form, QStringLiteral("makeLbl"), QString());
    place(makeLbl, 275, 5, 236, 34);
    styleLabel(makeLbl, 13, QColor(255, 255, 255), Qt::AlignLeft, true, QStringLiteral("System"));

    SatPrinterSocket = new QUdpSocket(this);
    SatPrinterSocket->setObjectName(QStringLiteral("SatPrinterSocket"));

    OverlayCanvas = new OverlayLayer(form);
    OverlayCanvas->setObjectName(QStringLiteral("OverlayCanvas"));
    OverlayCanvas->setFocusPolicy(Qt::NoFocus);
    place(OverlayCanvas, -112, 0, 100, 28);
    OverlayCanvas->setVisible(false);

    if (later)
        mInputWatch = new BuildPagesOnInput(this);
    else
        Rectangle6->raise();
}

void Window1::createMaintenance() {
    maintenance = new MaintenancePage(form, maintenancePage, this);
    maintenance->wizard = wizard;
    Rectangle4 = maintenance->Rectangle4;
    refrBtn = maintenance->refrBtn;
    port = maintenance->port;
    StaticText31 = maintenance->StaticText31;
    portloader = maintenance->portloader;
    connect(maintenance, &MaintenancePage::portChanged, this, &Window1::portChanged);
    // Imported settings are placed onto a printer chosen in the selection window.
    connect(maintenance, &MaintenancePage::settingsImported, this,
            [this] { printerSelWindow::showForImport(wizard); });

    // The advanced-configuration strip belongs to the maintenance page.
    Rectangle6 = maintenance->Rectangle6;
    pauseSaveBtn = maintenance->pauseSaveBtn;
    pauseTxt = maintenance->pauseTxt;
    pauseLbl = maintenance->pauseLbl;
    delChunkSaveBtn = maintenance->delChunkSaveBtn;
    chunkTxt = maintenance->chunkTxt;
    chunkLbl = maintenance->chunkLbl;
    delayTxt = maintenance->delayTxt;
    delayLbl = maintenance->delayLbl;
    debugChk = maintenance->debugChk;
    debugLbl = maintenance->debugLbl;
    sendBtn = maintenance->sendBtn;
    sendTxt = maintenance->sendTxt;
    sendLbl = maintenance->sendLbl;
    sendBtn1 = maintenance->sendBtn1;
    sendLbl1 = maintenance->sendLbl1;
    sendFile = maintenance->sendFile;
    sendLbl2 = maintenance->sendLbl2;
}

void Window1::buildPages() {
    if (pagesBuilt()) return;
    if (mInputWatch) {
        qApp->removeEventFilter(mInputWatch);
        mInputWatch->deleteLater();
        mInputWatch = nullptr;
    }
    buildWizardPages();
    if (!wizard->pagesFrom9Built()) {
        wizard->buildPagesFrom9();
        wizard->openControls();
        for (int i = 9; i < PagePanel3->count(); ++i) showMadeNow(PagePanel3->widget(i), false);
    }
    createMaintenance();
    showMadeNow(maintenancePage, false);
    showMadeNow(Rectangle6, true);
    // Stacked as when everything is made with the form: the header and the
    // overlay layer above the pages, the parked controls under the overlay.
    for (QWidget* w : {static_cast<QWidget*>(titleTxt), static_cast<QWidget*>(makeLbl),
                       static_cast<QWidget*>(OverlayCanvas), static_cast<QWidget*>(Rectangle6),
                       static_cast<QWidget*>(demoTxt1)})
        w->raise();
    for (QWidget* w : {static_cast<QWidget*>(mListBox1), static_cast<QWidget*>(mListBox2),
                       static_cast<QWidget*>(mPopupMenu3)})
        if (w) w->stackUnder(OverlayCanvas);
    makeBusyWindow();
    checkDebugPermissionsWhenDue();
    applyDebugMarkWhenDue();
}

void Window1::buildWizardPages() {
    if (mWizardPagesBuilt) return;
    mWizardPagesBuilt = true;
    // Where the welcome page leads; the label-size page and those after it
    // follow with the rest (buildPages).
    wizard->buildPagesTo8();
    wizard->openControls();
    // Made after the window was shown: each control shows with its page.
    for (int i = 1; i <= 8; ++i) showMadeNow(PagePanel3->widget(i), false);
    if (satExchange) satExchange->setPrinterPop(wizard->printerPop);
}

void Window1::makeBusyWindow() {
    if (loader) return;
    loader = new loadingWin(this);
    loader->hide();
}

void Window1::checkDebugPermissionsWhenDue() {
    if (!mDebugPermissionsDue) return;
    mDebugPermissionsDue = false;
    checkDebugPermissions();
}

void Window1::applyDebugMarkWhenDue() {
    if (!mDebugMarkDue) return;
    mDebugMarkDue = false;
    const QString debugDir = ov::paths().debugDir();
    if (QFileInfo(debugDir).isDir() && QFileInfo::exists(debugDir + QStringLiteral("/On")))
        debugChk->setChecked(true);
}

QTableWidget* Window1::parkedList(QTableWidget*& list, const char* name, int columns, int top) {
    if (list) return list;
    list = new QTableWidget(0, columns, form);
    list->setObjectName(QLatin1String(name));
    place(list, 782, top, 292, 41);
    list->horizontalHeader()->setVisible(false);
    list->verticalHeader()->setVisible(false);
    list->setColumnWidth(0, 366);
    // Under the overlay layer, as when made with the form.
    list->stackUnder(OverlayCanvas);
    list->show();
    return list;
}

QTableWidget* Window1::ListBox1() {
    return parkedList(mListBox1, "ListBox1", 2, 370);
}

QTableWidget* Window1::ListBox2() {
    return parkedList(mListBox2, "ListBox2", 4, 285);
}

QComboBox* Window1::PopupMenu3() {
    if (mPopupMenu3) return mPopupMenu3;
    mPopupMenu3 = new PopupMenu(form);
    mPopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    place(mPopupMenu3, 782, 253, 80, 20);
    mPopupMenu3->setFont(ov::controlFont(QStringLiteral("System"), 0));
    mPopupMenu3->stackUnder(OverlayCanvas);
    mPopupMenu3->show();
    return mPopupMenu3;
}

QList<QWidget*> Window1::expertStrip() const {
    return maintenance->expertStrip();
}

// ---------------------------------------------------------------- size and paint

int Window1::windowHeight() const {
    return form->height();
}

void Window1::SmoothResize(int width, int height) {
    form->setFixedSize(width, height);
    const int bar =
        (menuBar() && !menuBar()->isNativeMenuBar()) ? menuBar()->sizeHint().height() : 0;
    setFixedSize(width, height + bar);
    // Grown past the bottom of the screen's free area, the window moves up, but
    // never above its top.
    if (QScreen* s = screen()) {
        const QRect free = s->availableGeometry(), frame = frameGeometry();
        if (frame.bottom() > free.bottom())
            move(x(), y() + qMax(free.bottom() - frame.bottom(), free.top() - frame.top()));
    }
}

void Window1::setWindowHeight(int height) {
    SmoothResize(form->width(), height);
}

void Window1::Event_Paint(QPainter& g, int width, int height) {
    g.fillRect(QRect(0, 0, width, height), ov::rgb(0x327BBC));
    g.setOpacity(ov::opacityOf(70));
    // The header's line as a rectangle one pixel high: the pixels of the line,
    // in one span, where a line gives the painter one span a pixel, which at the
    // first paint makes it start a pool of threads to blend them.
    g.fillRect(QRect(0, 42, width, 1), QColor(255, 255, 255));
    g.setOpacity(1.0);
    g.fillRect(QRect(0, 43, width, height - 43), ov::rgb(0xFAFAFA));
}

void Window1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The window's background colour runs under the title bar where the window
    // manager allows it; nothing to do here.
}

void Window1::closeEvent(QCloseEvent* e) {
    e->accept();
    if (mClosing) return;
    mClosing = true;
    ov::ui().quit(0);
}

// ---------------------------------------------------------------- progress

void Window1::setProgressText(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    checkingInstallLbl->setText(shown);
}

void Window1::advanceLoadBar(int by) {
    const int v = ov::ui().progress() + by;
    ov::ui().progressValue(v);
    loadBar->setValue(qMin(v, loadBar->maximum()));
}

// ---------------------------------------------------------------- start-up

void Window1::showHeading() {
    titleTxt->setText(QStringLiteral("Ostrevane Thermal Printer Utility"));
    fitToWidth(titleTxt);
    if (App::driverType.compare(QStringLiteral("Ostrevane"), Qt::CaseInsensitive) == 0) {
        makeLbl->setVisible(false);
    } else {
        QString make = QStringLiteral("For ") + App::driverType;
        if (App::driverType == QLatin1String("POS Printer")) make += QLatin1Char('s');
        makeLbl->setText(make);
        fitToWidth(makeLbl);
    }
}

void Window1::Event_Open() {
    if (mOpened) return;
    mOpened = true;
    // 1-3: the window can be moved by its background (the form's press handler);
    // the title bar belongs to the window manager.
    UtilityMod::MainWindow = this;
    if (App::quiter) return;

    ov::ui().progressValue(0, loadBar->maximum());
    loadBar->setValue(0);

    // 5: preferences. They live in the user's own configuration folder, so
    // whether the support folder exists yet says nothing about them.
    UtilityMod::LoadPreferences();

    // 6: the first-run notice.
    if (passwordinfo::isDue(App::varpref, ov::ui().modifiers()) && showFirstRunNotice)
        showFirstRunNotice();

    // 7: the busy window, kept hidden.
    if (pagesBuilt()) makeBusyWindow();

    // 8-9: edition and heading.
    UtilityMod::SetDriverType();
    showHeading();

    // 10-13: defaults, folders.
    UtilityMod::SetPrintSetDefaults();
    advanceLoadBar();
    DriverMod::makeFolders();
    if (App::quiter) return;

    // 14-15: the progress screen while the driver is checked.
    TabPanel1->setCurrentIndex(0);
    mainPanel->setCurrentIndex(0);
    const QString eol2 = UtilityMod::eol + UtilityMod::eol;
    auto progress = [&](const QString& first, const QString& last) {
        const QString text = first + eol2 + last;
        setProgressText(text);
        ov::ui().progressText(text);
        ov::ui().pump(0);
    };
    progress(QStringLiteral("Checking Installation"), QStringLiteral("Please Wait"));
    DriverMod::installDriverParts();
    // The deployment ends the program when it listed failures: go no further.
    if (App::quiter) return;

    // 16: installed queues. The welcome page shows none of them: they are listed
    // just after it is painted, or at once when something asks for them first.
    progress(QStringLiteral("Loading Printers"), QStringLiteral("Please Wait"));
    UtilityMod::PutOffInstalledPrinters();
    advanceLoadBar();

    // 17: permissions of the Debug folder.
    progress(QStringLiteral("Checking Permissions"), QStringLiteral("Nearly There"));
    mDebugPermissionsDue = true;
    if (pagesBuilt()) checkDebugPermissionsWhenDue();
    advanceLoadBar();
    advanceLoadBar();

    // 18-19: the shared-printer socket.
    // (The wizard's printer menu joins it with its page, where that follows the
    // first paint.)
    if (!satExchange)
        satExchange =
            new ov::SateliteExchange(SatPrinterSocket, wizard->printerPop, satOptions, this);
    satExchange->bindSocket();
    advanceLoadBar();

    // 20-22: the main screen.
    PagePanel3->setCurrentIndex(0);
    mainPanel->setCurrentIndex(1);
    // The welcome page is seen at the Install view's height.
    SmoothResize(form->width(), 454);
    ProgressWheelExtension::StopAnimation(loadCanv);
    mDebugMarkDue = true;
    if (pagesBuilt()) applyDebugMarkWhenDue();
    // Once the first page is on the screen: the installed queues are read and
    // the PDF reader is loaded on threads of their own, the helper is restarted
    // (its end waited for between events), the pages left for later are made,
    // and then the user's systemd manager reads a changed daily start (the start
    // never waits for it). The window takes input all the while.
    auto done = std::make_shared<bool>(false);
    const auto afterPaint = [this, done] {
        if (*done) return;
        *done = true;
        UtilityMod::ListInstalledPrintersInBackground();
        ov::pages::preloadPdfReader();
        DriverMod::restartHelperWhenDue([] { DriverMod::reloadDailyStart(); });
        buildPages();
    };
    // Input that came before this work (a press the instant the window
    // appeared) has had the wizard's pages made: the page it shows is painted
    // first, and the work follows that paint (or a short bound, should nothing
    // be painted).
    const bool putOff = !pagesBuilt();
    new AfterFirstPaint(PagePanel3->widget(0), [this, putOff, afterPaint] {
        if (!putOff || !wizardPagesBuilt()) {
            afterPaint();
            return;
        }
        new AfterFirstPaint(this, afterPaint);
        QTimer::singleShot(kAfterInputLimitMs, this, afterPaint);
    });
    // Pages left for later come all the same when the window is not painted
    // soon (covered, or on another desktop).
    if (putOff) QTimer::singleShot(kPutOffLimitMs, this, afterPaint);
    emit startupFinished();
}

bool Window1::settled() const {
    return pagesBuilt() && !UtilityMod::InstalledPrintersDue() &&
           !DriverMod::helperRestartRunning();
}

void Window1::checkDebugPermissions() {
    const QString debug = ov::paths().debugDir();
    bool link = false;
    octalMode(debug, &link);
    // A Debug folder reached through a symbolic link is not touched.
    if (link || !QFileInfo(debug).isDir()) return;
    const QDir dir(debug);
    const QDir::Filters filters =
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (int i = 1; i <= int(dir.entryList(filters, QDir::Unsorted).size()); ++i) {
        const QStringList entries = dir.entryList(filters, QDir::Unsorted);
        if (i > entries.size()) break;
        const QString path = dir.filePath(entries.at(i - 1));
        bool isLink = false;
        const QString mode = octalMode(path, &isLink);
        // chmod would follow a symbolic link to whatever it names: never run it on one.
        if (mode.isEmpty() || isLink) continue;
        if (mode != QLatin1String("755"))
            ov::privilegedRunner().run(
                {ov::cupstool::chmod, QStringLiteral("-R"), QStringLiteral("755"), path});
    }
}

// ---------------------------------------------------------------- uninstall

void Window1::unCompBtn_Action() {
    // Nothing leads back from the end of an uninstall: show where the program
    // is, for the person to delete it, and end.
    HelperMod::RevealInFinder(QCoreApplication::applicationFilePath());
    ov::ui().quit(0);
}

// ---------------------------------------------------------------- help menu

QUrl Window1::helpUrl() {
    return QUrl(QStringLiteral("https://") + ov::maker::webHost() +
                QStringLiteral("/dad-arodoza-zozuruv-ivevav/help/"));
}

QUrl Window1::supportMailUrl() {
    return QUrl(QStringLiteral("mailto:") + ov::maker::supportEmail());
}

bool Window1::_HelpSetup_Action() {
    if (!openUrl || !openUrl(helpUrl()))
        ov::ui().message(instrWin::noBrowserText(QStringLiteral("the setup guides"), helpUrl()));
    return true;
}

bool Window1::_HelpEmailTech_Action() {
    if (!openUrl || !openUrl(supportMailUrl()))
        ov::ui().message(QStringLiteral("No e-mail program could be opened.") + UtilityMod::eol +
                         UtilityMod::eol + QStringLiteral("Please write to ") +
                         ov::maker::supportEmail() + QStringLiteral(" for technical support."));
    return true;
}

// ---------------------------------------------------------------- tab bar

void Window1::MainTabs_Open() {
    MainTabs->setItemCount(2);
}

void Window1::MainTabs_CellPaint(QPainter* g, int index) {
    const int width = MainTabs->CellWidth, height = MainTabs->CellHeight;
    const bool selected = index == MainTabs->selectedCell();
    g->save();
    g->setRenderHint(QPainter::Antialiasing, false);
    g->setFont(ov::controlFont(QStringLiteral("System"), 12));
    g->setOpacity(1.0);
    if (selected) g->fillRect(QRect(0, 0, width, height), ov::rgb(0xFAFAFA));
    const QPixmap* icon = nullptr;
    if (index == 0) icon = selected ? Pictures::AddOn() : Pictures::Add();
    if (index == 1) icon = selected ? Pictures::MaintenanceOn() : Pictures::Maintenance();
    if (icon) {
        g->setRenderHint(QPainter::SmoothPixmapTransform, true);
        g->drawPixmap(QRect(15, 5, 30, 30), *icon);
    }
    const QColor dark = ov::rgb(0x282C31);
    g->setPen(QPen(dark, 1));
    g->drawLine(0, 0, width, 0);
    g->setOpacity(ov::opacityOf(80));
    const int count = MainTabs->itemCount();
    const bool separator = index < count - 1 && index + 1 != MainTabs->selectedCell();
    if (!selected) g->drawLine(0, height - 1, width, height - 1);
    if (separator) g->drawLine(width - 1, 0, width - 1, height - 1);
    if (selected && index > 0) g->drawLine(0, 0, 0, height - 1);
    g->setPen(QPen(QColor(255, 255, 255), 1));
    if (separator) g->drawLine(width - 2, 0, width - 2, height - 1);
    g->setOpacity(1.0);
    g->setPen(selected ? QColor(0, 0, 0) : QColor(255, 255, 255));
    const QString caption = index == 0 ? QStringLiteral("Install") : QStringLiteral("Maintenance");
    const QFontMetricsF fm(g->font());
    const double x = (width - fm.horizontalAdvance(caption)) / 2;
    const double y = fm.ascent() + (height - fm.height()) / 2;
    g->drawText(QPointF(x, y), caption);
    g->restore();
}

void Window1::MainTabs_SelectionChanged(int index) {
    if (wizard && wizard->installRunning()) {
        // The install's steps, its test label and the question after it belong
        // to the installing page: the tab chosen now is not taken.
        const QSignalBlocker quiet(MainTabs);
        MainTabs->setSelectedCell(mTabShown);
        MainTabs->update();
        return;
    }
    mTabShown = index;
    if (index == 0) {
        UtilityMod::printerVars.setValue(QStringLiteral("isInstalling"), true);
        if (!dontReload) {
            UtilityMod::SetPrintSetDefaults();
            PagePanel3->setCurrentIndex(0);
        }
        TabPanel1->setCurrentIndex(0);
        SmoothResize(form->width(), 454);
        dontReload = false;
    } else if (index == 1) {
        UtilityMod::printerVars.setValue(QStringLiteral("isInstalling"), false);
        TabPanel1->setCurrentIndex(2);
        // Alt, as the Option key of the design; and Ctrl+Shift, since desktops
        // (openbox, Xfce, KDE) take an Alt+click to move the window and the
        // program never sees it.
        const Qt::KeyboardModifiers held = ov::ui().modifiers();
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        const bool expert = held.testFlag(Qt::AltModifier) || (held & ctrlShift) == ctrlShift;
        for (QWidget* w : expertStrip()) w->setVisible(expert);
        SmoothResize(form->width(), expert ? 715 : 563);
        refillPortWithWheel();
    }
    MainTabs->update();
}

void Window1::refillPortWithWheel() {
    refrBtn->setVisible(false);
    portloader->setVisible(true);
    ProgressWheelExtension::StartAnimation(portloader);
    fillprintmenu(port);
    refrBtn->setVisible(true);
    portloader->setVisible(false);
    ProgressWheelExtension::StopAnimation(portloader);
}

void Window1::reloadQueueMenu() {
    refrBtn->setVisible(false);
    portloader->setVisible(true);
    ProgressWheelExtension::StartAnimation(portloader);
    UtilityMod::GetInstalledPrinters();
    refillPortWithWheel();
}

void Window1::InstallStatus(int step) {
    wizard->InstallStatus(step);
}

// ---------------------------------------------------------------- overlays

void Window1::ShowOverlay(QWidget* panel) {
    OverlayCanvas->move(0, 0);
    OverlayCanvas->resize(form->width(), form->height());
    OverlayCanvas->setVisible(true);
    // In front of everything, the advanced-configuration strip included: every
    // press outside the panel stops on the canvas, and nothing covers the panel.
    OverlayCanvas->raise();
    if (panel) {
        const QSize s = panel->size();
        panel->setParent(OverlayCanvas);
        panel->move(static_cast<int>((form->width() - s.width()) / 2.0),
                    static_cast<int>((form->height() - s.height()) / 2.0));
        panel->resize(s);
        panel->show();
    }
    OverlayedControl = panel;
}

void Window1::HideOverlay() {
    if (QWidget* p = OverlayedControl.data()) {
        // The panel may be closing itself from one of its own handlers: take it
        // away now, free it once that handler has returned.
        p->hide();
        p->setParent(nullptr);
        p->deleteLater();
    }
    OverlayCanvas->setVisible(false);
    OverlayCanvas->resize(10, 10);
    OverlayCanvas->move(-10, -10);
}

// ---------------------------------------------------------------- queue pop-up

void Window1::fillprintmenu(QComboBox* menu) {
    if (!menu) return;
    int remembered = menu->currentIndex();
    if (remembered < 0) remembered = 0;
    {
        const QSignalBlocker block(menu);
        menu->clear();
        UtilityMod::ListInstalledPrintersWhenDue();
        const auto& list = UtilityMod::InstalledPrinters;
        for (int i = 0; i < list.Count(); ++i) {
            const UtilityMod::InstalledPrinter p = list.ValueAt(i);
            const QString name = p.ExternalName.trimmed();
            if (name.isEmpty() || name.compare(excludedQueueName(), Qt::CaseInsensitive) == 0)
                continue;
            // A queue with something wrong shows it beside its name.
            menu->addItem(p.problem.isEmpty() ? name : name + QStringLiteral(" (") + p.problem +
                                                           QLatin1Char(')'),
                          p.InternalName.trimmed());
        }
        if (menu->count() == 0) {
            menu->addItem(placeholderRow());
            menu->setCurrentIndex(-1);
            menu->setPlaceholderText(placeholderRow());
            menu->setEnabled(false);
        } else {
            menu->setCurrentIndex(-1);
        }
    }
    if (menu->count() == 1 && !menu->isEnabled()) {
        // No queue: the change handler learns that no row is chosen (the
        // maintenance actions are disabled again).
        if (menu == port) port_Change();
        return;
    }
    // The selection is a change like the user's: the change handler runs for it.
    menu->setCurrentIndex(remembered <= menu->count() - 1 ? remembered : 0);
    menu->setEnabled(true);
}

void Window1::port_Change() {
    maintenance->port_Change();
}
