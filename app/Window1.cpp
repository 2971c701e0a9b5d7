#include "app/Window1.h"

#include <sys/stat.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUdpSocket>
#include <QUrl>
#include <QWindow>

#include "app/MenuBar1.h"
#include "controls/ButtonBox.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "controls/MakerInfo.h"
#include "controls/Painting.h"
#include "controls/Pictures.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "core/Driver.h"
#include "core/InstallPaths.h"
#include "core/Preferences.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"
#include "dialogs/BusyWindow.h"
#include "dialogs/FirstRunNotice.h"
#include "discovery/InstalledPrinters.h"
#include "discovery/SatelitePrinters.h"
#include "ppd/Edition.h"
#include "ppd/PrinterVars.h"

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

// A rectangle of the form: fill, and a one-point border whose top-left and
// bottom-right edges have their own colours.
class FormRect : public QFrame {
public:
    FormRect(QWidget* parent, QColor fill, QColor border)
        : QFrame(parent), m_fill(fill), m_border(border) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_fill);
        p.setPen(m_border);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor m_fill, m_border;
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

const QString kHelveticaNeue = QStringLiteral("Helvetica Neue");

void styleLabel(QLabel* l, double size, QColor colour, Qt::Alignment align, bool transparent,
                const QString& font = kHelveticaNeue) {
    l->setFont(ov::controlFont(font, size));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    l->setAutoFillBackground(!transparent);
}

LabelT* makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new LabelT(text, parent);
    l->setObjectName(name);
    styleLabel(l, 12, QColor(0, 0, 0), Qt::AlignHCenter, true);
    return l;
}

PushButtonT* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new PushButtonT(caption, parent);
    b->setObjectName(name);
    b->setFont(ov::controlFont(kHelveticaNeue, 12));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* makeField(QWidget* parent, const QString& name) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setFont(ov::controlFont(QStringLiteral("System"), 0));
    return f;
}

// One-line header texts keep their size unless the desktop's font is wider than
// the label: then the font shrinks until the text fits.
void fitToWidth(QLabel* l) {
    QFont f = l->font();
    int px = f.pixelSize();
    while (px > 8 && QFontMetrics(f).horizontalAdvance(l->text()) > l->width()) {
        f.setPixelSize(--px);
    }
    l->setFont(f);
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

Window1::Window1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Window1"));
    if (!sharedRef()) sharedRef() = this;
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
    if (UtilityMod::MainWindow == this) UtilityMod::MainWindow = nullptr;
}

Window1* Window1::instance() {
    if (!sharedRef()) sharedRef() = new Window1();
    return sharedRef();
}

bool Window1::exists() {
    return !sharedRef().isNull();
}

void Window1::destroyInstance() {
    delete sharedRef().data();
    sharedRef() = nullptr;
}

QString Window1::placeholderRow() {
    return QStringLiteral("No Printers Found Using Ostrevane Thermal Driver");
}
QString Window1::excludedQueueName() {
    return QStringLiteral("Ostrevane Thermal Setup");
}

void Window1::place(QWidget* w, int left, int top, int width, int height) {
    QPoint origin(0, 0);
    if (QWidget* p = w->parentWidget(); p && p != form) origin = p->mapTo(form, QPoint(0, 0));
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

// ---------------------------------------------------------------- the form

void Window1::CreateControls() {
    createProgressScreen();
    createMainScreen();
    createStrip();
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

    loadCanv = new ProgressWheel(page0);
    loadCanv->setObjectName(QStringLiteral("loadCanv"));
    place(loadCanv, 539, 197, 20, 20);
    loadCanv->setEnabled(false);
    // The wheel turns while the start-up runs.
    loadCanv->startAnimation();

    unCompBtn = makeButton(page0, QStringLiteral("unCompBtn"), QStringLiteral("OK"));
    place(unCompBtn, 326, 230, 82, 20);
    unCompBtn->setFont(ov::controlFont(kHelveticaNeue, 0));
    unCompBtn->setVisible(false);
    unCompBtn->setEnabled(false);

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

    PagePanel3 = new QStackedWidget(TabPanel1->widget(0));
    PagePanel3->setObjectName(QStringLiteral("PagePanel3"));
    place(PagePanel3, 0, 80, 736, 655);
    for (int i = 0; i < 23; ++i) {
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("PagePanel3Page%1").arg(i));
        PagePanel3->addWidget(p);
        wizardPages << p;
    }
    PagePanel3->setCurrentIndex(0);

    startNextBtn = new ButtonBox(wizardPages.at(0));
    startNextBtn->setObjectName(QStringLiteral("startNextBtn"));
    place(startNextBtn, 108, 360, 520, 51);
    startNextBtn->Caption = startNextBtn->text =
        QStringLiteral("Click Here To Install Your Printer Now");
    startNextBtn->textFont = QStringLiteral("System");
    startNextBtn->textSize = 18;
    startNextBtn->UseDefaultFont = false;
    startNextBtn->UseDefaultColors = true;
    startNextBtn->isDefault = true;
    startNextBtn->cornerWidth = startNextBtn->cornerHeight = 10;
    startNextBtn->borderWidth = 1;
    startNextBtn->backColour = ov::rgb(0xF9F9F9);
    startNextBtn->textAlign = 1;
    startNextBtn->textPlacement = 1;
    startNextBtn->showsMouseOver = startNextBtn->showsMouseDown = true;
    startNextBtn->hasImage = startNextBtn->Popup = startNextBtn->popupMenu = false;
    startNextBtn->isTab = startNextBtn->appearsDisabled = false;
    startNextBtn->transparency = 0;

    // The queue band of the maintenance page.
    Rectangle4 = new FormRect(maintenancePage, ov::rgb(0xE8E8E8), ov::rgb(0xCECECE));
    Rectangle4->setObjectName(QStringLiteral("Rectangle4"));
    place(Rectangle4, -1, 80, 737, 46);
    refrBtn = makeButton(Rectangle4, QStringLiteral("refrBtn"), QStringLiteral("Refresh List"));
    place(refrBtn, 602, 91, 93, 28);
    refrBtn->setVisible(false);
    port = new QComboBox(Rectangle4);
    port->setObjectName(QStringLiteral("port"));
    place(port, 199, 94, 391, 20);
    port->setFont(ov::controlFont(kHelveticaNeue, 0));
    port->addItem(placeholderRow());
    port->setCurrentIndex(0);
    connect(port, &QComboBox::currentIndexChanged, this, [this](int) { port_Change(); });
    StaticText31 =
        makeLabel(Rectangle4, QStringLiteral("StaticText31"), QStringLiteral("Choose Printer >"));
    place(StaticText31, 76, 93, 111, 20);
    StaticText31->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitToWidth(StaticText31);
    portloader = new ProgressWheel(Rectangle4);
    portloader->setObjectName(QStringLiteral("portloader"));
    place(portloader, 593, 95, 26, 16);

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

    // Parked controls, outside the visible area.
    ListBox1 = new QTableWidget(0, 2, form);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    place(ListBox1, 782, 370, 292, 41);
    ListBox2 = new QTableWidget(0, 4, form);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    place(ListBox2, 782, 285, 292, 41);
    for (QTableWidget* t : {ListBox1, ListBox2}) {
        t->horizontalHeader()->setVisible(false);
        t->verticalHeader()->setVisible(false);
        t->setColumnWidth(0, 366);
    }

    titleTxt = makeLabel(form, QStringLiteral("titleTxt"),
                         QStringLiteral("Ostrevane Thermal Printer Utility"));
    place(titleTxt, 10, 0, 266, 39);
    styleLabel(titleTxt, 18, QColor(255, 255, 255), Qt::AlignLeft, true, QStringLiteral("System"));
    fitToWidth(titleTxt);

    PopupMenu3 = new QComboBox(form);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    place(PopupMenu3, 782, 253, 80, 20);
    PopupMenu3->setFont(ov::controlFont(QStringLiteral("System"), 0));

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
}

void Window1::createStrip() {
    Rectangle6 = new FormRect(form, ov::rgb(0xE8E8E8), ov::rgb(0xCECECE));
    Rectangle6->setObjectName(QStringLiteral("Rectangle6"));
    place(Rectangle6, 0, 568, 738, 135);
    QWidget* r = Rectangle6;
    auto button = [&](PushButtonT*& b, const char* name, const char* caption, int l, int t, int w,
                      int h) {
        b = makeButton(r, QString::fromLatin1(name), QString::fromLatin1(caption));
        place(b, l, t, w, h);
        b->setFont(ov::controlFont(QStringLiteral("System"), 0));
        b->setVisible(false);
        b->setEnabled(false);
    };
    auto field = [&](QLineEdit*& f, const char* name, int l, int t, int w, int h) {
        f = makeField(r, QString::fromLatin1(name));
        place(f, l, t, w, h);
        f->setVisible(false);
    };
    auto label = [&](LabelT*& lb, const char* name, const char* text, int l, int t, int w, int h) {
        lb = makeLabel(r, QString::fromLatin1(name), QString::fromUtf8(text));
        place(lb, l, t, w, h);
        lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fitToWidth(lb);
        lb->setVisible(false);
    };
    button(pauseSaveBtn, "pauseSaveBtn", "Save", 627, 661, 80, 20);
    field(pauseTxt, "pauseTxt", 534, 662, 80, 22);
    label(pauseLbl, "pauseLbl", "Pause Between Labels:", 386, 661, 135, 22);
    button(delChunkSaveBtn, "delChunkSaveBtn", "Save", 628, 631, 80, 20);
    field(chunkTxt, "chunkTxt", 535, 632, 80, 22);
    label(chunkLbl, "chunkLbl", "Chunk Size:", 450, 631, 67, 22);
    field(delayTxt, "delayTxt", 534, 603, 80, 22);
    label(delayLbl, "delayLbl", "Delay:", 476, 601, 40, 22);
    debugChk = new QCheckBox(r);
    debugChk->setObjectName(QStringLiteral("debugChk"));
    place(debugChk, 620, 579, 21, 20);
    debugChk->setVisible(false);
    label(debugLbl, "debugLbl", "Enable Debug Mode >", 468, 576, 143, 20);
    button(sendBtn, "sendBtn", "Send", 240, 610, 80, 20);
    field(sendTxt, "sendTxt", 123, 610, 105, 22);
    label(sendLbl, "sendLbl", "Send Command:", 12, 609, 107, 22);
    button(sendBtn1, "sendBtn1", "Send", 240, 662, 80, 20);
    label(sendLbl1, "sendLbl1", "Upload File:", 29, 634, 90, 22);
    field(sendFile, "sendFile", 123, 636, 197, 22);
    sendFile->setReadOnly(true);
    label(sendLbl2, "sendLbl2", " Advanced Configuration (At your own risk)", 12, 576, 300, 20);
    sendLbl2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QList<QWidget*> Window1::expertStrip() const {
    return {debugLbl,        debugChk, delayLbl, delayTxt,     chunkLbl, chunkTxt,
            delChunkSaveBtn, pauseTxt, pauseLbl, pauseSaveBtn, sendTxt,  sendLbl,
            sendBtn,         sendFile, sendLbl1, sendBtn1};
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
}

void Window1::setWindowHeight(int height) {
    SmoothResize(form->width(), height);
}

void Window1::Event_Paint(QPainter& g, int width, int height) {
    g.fillRect(QRect(0, 0, width, height), ov::rgb(0x327BBC));
    g.setOpacity(ov::opacityOf(70));
    g.setPen(QColor(255, 255, 255));
    g.drawLine(0, 42, width, 42);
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
    loader = new loadingWin(this);
    loader->hide();

    // 8-9: edition and heading.
    UtilityMod::SetDriverType();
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

    // 16: installed queues.
    progress(QStringLiteral("Loading Printers"), QStringLiteral("Please Wait"));
    UtilityMod::GetInstalledPrinters();
    advanceLoadBar();

    // 17: permissions of the Debug folder.
    progress(QStringLiteral("Checking Permissions"), QStringLiteral("Nearly There"));
    checkDebugPermissions();
    advanceLoadBar();
    advanceLoadBar();

    // 18-19: the shared-printer socket.
    if (!satExchange)
        satExchange = new ov::SateliteExchange(SatPrinterSocket, nullptr, satOptions, this);
    satExchange->bindSocket();
    advanceLoadBar();

    // 20-22: the main screen.
    PagePanel3->setCurrentIndex(0);
    mainPanel->setCurrentIndex(1);
    // The welcome page is seen at the Install view's height.
    SmoothResize(form->width(), 454);
    ProgressWheelExtension::StopAnimation(loadCanv);
    const QString debugDir = ov::paths().debugDir();
    if (QFileInfo(debugDir).isDir() && QFileInfo::exists(debugDir + QStringLiteral("/On")))
        debugChk->setChecked(true);
    emit startupFinished();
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
                {QStringLiteral("/bin/chmod"), QStringLiteral("-R"), QStringLiteral("755"), path});
    }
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
    if (openUrl) openUrl(helpUrl());
    return true;
}

bool Window1::_HelpEmailTech_Action() {
    if (openUrl) openUrl(supportMailUrl());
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
        const bool expert = ov::ui().modifiers().testFlag(Qt::AltModifier);
        for (QWidget* w : expertStrip()) w->setVisible(expert);
        SmoothResize(form->width(), expert ? 715 : 563);
        refrBtn->setVisible(false);
        portloader->setVisible(true);
        ProgressWheelExtension::StartAnimation(portloader);
        fillprintmenu(port);
        refrBtn->setVisible(true);
        portloader->setVisible(false);
        ProgressWheelExtension::StopAnimation(portloader);
    }
    MainTabs->update();
}

// ---------------------------------------------------------------- overlays

void Window1::ShowOverlay(QWidget* panel) {
    OverlayCanvas->move(0, 0);
    OverlayCanvas->resize(form->width(), form->height());
    OverlayCanvas->setVisible(true);
    // The canvas lies over the panels; the strip and the version label stay above it.
    OverlayCanvas->raise();
    Rectangle6->raise();
    demoTxt1->raise();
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
        const auto& list = UtilityMod::InstalledPrinters;
        for (int i = 0; i < list.Count(); ++i) {
            const UtilityMod::InstalledPrinter p = list.ValueAt(i);
            const QString name = p.ExternalName.trimmed();
            if (name.isEmpty() || name.compare(excludedQueueName(), Qt::CaseInsensitive) == 0)
                continue;
            menu->addItem(name, p.InternalName.trimmed());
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
    const int i = port->currentIndex();
    const QString text = i >= 0 ? port->itemText(i) : QString();
    if (i >= 0 && !text.isEmpty() && text != placeholderRow()) {
        gport = port->itemData(i).toString();
        gname = text;
    }
    emit portChanged();
}
