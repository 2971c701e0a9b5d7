/*
 * Google Test cases that drive the application's single main window through its Qt widgets and
 * check sizes, positions, pixels, signals and the shared printer state. Each test starts from
 * reset application state, a temporary root folder, an empty installed-printer map and default
 * print settings, and only then fetches the window instance. Teardown destroys the instance and
 * undoes the same steps in reverse. Tests click the tab bar at computed points with modifiers held
 * through the test UI, compare control boxes in form coordinates, sample pixels from grabbed
 * images, and count emissions with QSignalSpy.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/MenuBar1.h"
#include "app/Window1.h"
#include "app/WindowUiHost.h"
#include "controls/ButtonBox.h"
#include "controls/FormControls.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "controls/Painting.h"
#include "controls/Pictures.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "dialogs/BusyWindow.h"
#include "discovery/InstalledPrinters.h"
#include "maintenance/MaintenancePage.h"
#include "ppd/PrinterVars.h"
#include "wizard/SetupWizard.h"

namespace {

// Compares only the red, green and blue channels, each within the tolerance, and ignores alpha.
// With the default of 4, (250,250,250) and (253,247,250) count as near, but (250,250,255) and
// (250,250,250) do not.
bool near(QColor a, QColor b, int tol = 4) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// Builds an installed-queue record with the driver flag set. Tests store it in the
// installed-printer map under its external name, so the name shown and the tag stored can differ.
UtilityMod::InstalledPrinter queue(const QString& ext, const QString& internal) {
    UtilityMod::InstalledPrinter p;
    p.ExternalName = ext;
    p.InternalName = internal;
    p.OstrevaneDriver = true;
    return p;
}

}  // namespace

// Fixture shared by every test below. It holds the scoped test UI, the temporary root and the
// window pointer taken from the singleton.
class MainWindow : public ::testing::Test {
protected:
    // App state is reset before the temporary root is made, and the printer map and print defaults
    // are prepared before Window1::instance(), so the window is built against that clean state.
    void SetUp() override {
        App::resetForTests();
        root = std::make_unique<ov::test::TempRoot>();
        UtilityMod::InstalledPrinters.clear();
        UtilityMod::SetPrintSetDefaults();
        w = Window1::instance();
    }
    // Destroys the window before clearing the map and root, so the window is gone before the data
    // it was built from is removed.
    void TearDown() override {
        Window1::destroyInstance();
        UtilityMod::InstalledPrinters.clear();
        root.reset();
        App::resetForTests();
    }
    // The state the start-up leaves: the main screen on the welcome page.
    void toMainScreen() {
        // Start-up leaves the progress screen on mainPanel index 0, so tests set index 1 (main
        // screen) and the welcome page by hand.
        w->PagePanel3->setCurrentIndex(0);
        w->mainPanel->setCurrentIndex(1);
    }
    // Sets the held modifiers on the test UI only for this one press, then puts them back to none
    // so later clicks are plain. The x coordinate is index*240+100, inside a 240-wide cell; index
    // 1 presses at (340, 20).
    void clickTab(int index, Qt::KeyboardModifiers held = Qt::NoModifier) {
        ui.ui.held = held;
        apptest::press(w->MainTabs, QPoint(index * 240 + 100, 20));
        ui.ui.held = Qt::NoModifier;
    }
    // Maps a control's top-left into form coordinates, so controls nested in panels and pages can
    // be compared against one frame.
    QPoint at(QWidget* c) const { return c->mapTo(w->form, QPoint(0, 0)); }

    ov::test::ScopedUi ui;
    std::unique_ptr<ov::test::TempRoot> root;
    Window1* w = nullptr;
};

// Checks the window straight after construction: the progress screen is up, with a zeroed 59-step
// bar and a single enabled placeholder row in the queue popup.
TEST_F(MainWindow, FreshWindowShowsTheProgressScreen) {
    EXPECT_EQ(w->windowHeight(), 278);
    EXPECT_EQ(w->form->width(), 736);
    EXPECT_EQ(w->mainPanel->currentIndex(), 0);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 0);
    EXPECT_EQ(w->PagePanel3->currentIndex(), 0);
    EXPECT_EQ(w->PagePanel3->count(), 23);
    EXPECT_EQ(w->TabPanel1->count(), 4);
    EXPECT_EQ(w->checkingInstallLbl->text(), "Checking Installation\n\nPlease Wait");
    EXPECT_EQ(w->loadBar->value(), 0);
    EXPECT_EQ(w->loadBar->maximum(), 59);
    EXPECT_EQ(w->MainTabs->selectedCell(), 0);
    EXPECT_EQ(w->MainTabs->itemCount(), 2);
    EXPECT_FALSE(w->OverlayCanvas->isVisible());
    EXPECT_EQ(w->port->count(), 1);
    EXPECT_EQ(w->port->itemText(0), Window1::placeholderRow());
    EXPECT_TRUE(w->port->isEnabled());
    EXPECT_TRUE(w->refrBtn->isHidden());
    EXPECT_FALSE(w->portloader->isHidden());
    EXPECT_FALSE(w->portloader->isAnimating());
    EXPECT_EQ(w->demoTxt1->text(), "v 4.0.5");
    EXPECT_TRUE(w->windowTitle().isEmpty());

    // Positions are window coordinates, whatever the parent.
    struct Row {
        // The control and the box it should occupy in form coordinates. Negative or off-form
        // values, such as x 782, are where hidden controls sit.
        QWidget* c;
        QRect r;
    } rows[] = {
        {w->mainPanel, {0, 40, 736, 739}},      {w->checkingInstallLbl, {19, 60, 698, 130}},
        {w->loadCanv, {539, 197, 20, 20}},      {w->loadBar, {177, 202, 350, 20}},
        {w->unCompBtn, {326, 230, 82, 20}},     {w->TabPanel1, {0, 80, 736, 679}},
        {w->PagePanel3, {0, 80, 736, 655}},     {w->MainTabs, {0, 40, 736, 40}},
        {w->titleTxt, {10, 0, 266, 39}},        {w->makeLbl, {275, 5, 236, 34}},
        {w->demoTxt1, {498, 0, 224, 18}},       {w->Rectangle4, {-1, 80, 737, 46}},
        {w->port, {199, 94, 391, 20}},          {w->refrBtn, {602, 91, 93, 28}},
        {w->portloader, {593, 95, 26, 16}},     {w->Rectangle6, {0, 568, 738, 135}},
        {w->debugChk, {620, 579, 21, 20}},      {w->sendFile, {123, 636, 197, 22}},
        {w->OverlayCanvas, {-112, 0, 100, 28}}, {w->startNextBtn, {108, 360, 520, 51}},
        {w->ListBox1(), {782, 370, 292, 41}},   {w->ListBox2(), {782, 285, 292, 41}},
        {w->PopupMenu3(), {782, 253, 80, 20}},
    };
    for (const Row& r : rows) {
        // Streams the object name, so a failing row names its control.
        EXPECT_EQ(QRect(at(r.c), r.c->size()), r.r) << r.c->objectName().toStdString();
    }
    // The expert strip starts hidden; only an Alt-style click on the Maintenance tab reveals it.
    for (QWidget* c : w->expertStrip()) EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_TRUE(w->sendLbl2->isHidden());
    EXPECT_EQ(w->startNextBtn->text, "Click Here To Install Your Printer Now");
}

TEST_F(MainWindow, HeaderBandAndLightArea) {
    QImage plain(300, 100, QImage::Format_RGB32);
    QPainter p(&plain);
    // Paints the window background into a plain 300 by 100 image: the blue header band, a white
    // line at row 42, and the light area from row 43 down.
    Window1::Event_Paint(p, 300, 100);
    p.end();
    EXPECT_TRUE(near(plain.pixelColor(10, 41), ov::rgb(0x327BBC)));
    // Row 42: white at 70 % transparency over the blue.
    EXPECT_TRUE(near(plain.pixelColor(150, 42),
                     QColor(0x32 * 7 / 10 + 76, 0x7B * 7 / 10 + 76, 0xBC * 7 / 10 + 76), 3))
        << plain.pixelColor(150, 42).name().toStdString();
    EXPECT_TRUE(near(plain.pixelColor(10, 43), ov::rgb(0xFAFAFA)));
    EXPECT_TRUE(near(plain.pixelColor(299, 99), ov::rgb(0xFAFAFA)));
    // Pixel for pixel the band, a white line across at 70 % and the light area.
    QImage drawn(300, 100, QImage::Format_RGB32);
    QPainter d(&drawn);
    d.fillRect(QRect(0, 0, 300, 100), ov::rgb(0x327BBC));
    d.setOpacity(ov::opacityOf(70));
    d.setPen(QColor(255, 255, 255));
    d.drawLine(0, 42, 300, 42);
    d.setOpacity(1.0);
    d.fillRect(QRect(0, 43, 300, 57), ov::rgb(0xFAFAFA));
    d.end();
    EXPECT_EQ(plain, drawn);
}

TEST_F(MainWindow, TabSwitchHeightsAndStrip) {
    toMainScreen();
    // At least one installed queue is needed, so the popup has a real row to select after the
    // switch.
    UtilityMod::InstalledPrinters.setValue("Shop", queue("Shop", "Shop"));
    clickTab(1);
    // Maintenance shows TabPanel1 page 2 at height 563 and clears the installing flag. It also
    // swaps the spinner for the refresh button.
    EXPECT_EQ(w->windowHeight(), 563);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 2);
    EXPECT_EQ(UtilityMod::printerVars.Flag("isInstalling"), false);
    for (QWidget* c : w->expertStrip()) EXPECT_TRUE(c->isHidden());
    EXPECT_FALSE(w->refrBtn->isHidden());
    EXPECT_TRUE(w->portloader->isHidden());
    EXPECT_FALSE(w->portloader->isAnimating());
    EXPECT_EQ(w->port->currentText(), "Shop");

    clickTab(1, Qt::AltModifier);  // again, Alt held: the expert strip
    // A second click on the already selected tab with Alt held grows the window to 715 and reveals
    // the strip.
    EXPECT_EQ(w->windowHeight(), 715);
    for (QWidget* c : w->expertStrip())
        EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_TRUE(w->sendLbl2->isHidden());
    EXPECT_EQ(w->form->childAt(300, 650) != nullptr, true);
    EXPECT_TRUE(w->grab().save(apptest::screenshotDir() + "/main_window_maintenance_expert.png"));

    // Install: back to the welcome page with the defaults.
    w->PagePanel3->setCurrentIndex(7);
    UtilityMod::printerVars.setValue("Probe", QStringLiteral("x"));
    clickTab(0);
    EXPECT_EQ(w->windowHeight(), 454);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 0);
    EXPECT_EQ(w->PagePanel3->currentIndex(), 0);
    EXPECT_FALSE(UtilityMod::printerVars.HasKey("Probe"));
    EXPECT_EQ(UtilityMod::printerVars.Flag("isInstalling"), true);
    // Leaving for Install keeps the strip's controls as they were.
    EXPECT_FALSE(w->debugLbl->isHidden());

    clickTab(1);
    EXPECT_EQ(w->windowHeight(), 563);
    for (QWidget* c : w->expertStrip()) EXPECT_TRUE(c->isHidden());
}

TEST_F(MainWindow, ExpertStripKeysThatDesktopsLetThrough) {
    // Alt+click moves the window under most window managers: the same click with
    // Ctrl+Shift (or Alt with anything) opens the strip as well.
    toMainScreen();
    UtilityMod::InstalledPrinters.setValue("Shop", queue("Shop", "Shop"));
    // The strip opens for Alt with any other modifier, or for Ctrl+Shift together; Ctrl, Shift or
    // Meta alone, or nothing, keep it closed.
    const struct {
        Qt::KeyboardModifiers held;
        bool strip;
    } cases[] = {
        {Qt::AltModifier, true},
        {Qt::ControlModifier | Qt::AltModifier, true},
        {Qt::ShiftModifier | Qt::AltModifier, true},
        {Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::NoModifier, false},
        {Qt::ControlModifier, false},
        {Qt::ShiftModifier, false},
        {Qt::MetaModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.held));
        // Every case clicks the already selected Maintenance tab again. The strip therefore
        // follows the latest click, and a plain click after an Alt click closes it.
        clickTab(1, c.held);
        EXPECT_EQ(w->windowHeight(), c.strip ? 715 : 563);
        for (QWidget* s : w->expertStrip())
            EXPECT_EQ(s->isHidden(), !c.strip) << s->objectName().toStdString();
    }
}

// With dontReload set, selecting the Install cell from code keeps the current wizard page and
// stored settings but still sets the installing flag and the 454 height. The flag is consumed, so
// the next switch resets as usual.
TEST_F(MainWindow, HandOverKeepsPageAndSettings) {
    toMainScreen();
    w->PagePanel3->setCurrentIndex(15);
    UtilityMod::printerVars.setValue("Probe", QStringLiteral("kept"));
    w->dontReload = true;
    w->MainTabs->setSelectedCell(0);
    EXPECT_EQ(w->PagePanel3->currentIndex(), 15);
    EXPECT_EQ(UtilityMod::printerVars.textOr("Probe"), "kept");
    EXPECT_EQ(UtilityMod::printerVars.Flag("isInstalling"), true);
    EXPECT_FALSE(w->dontReload);
    EXPECT_EQ(w->windowHeight(), 454);
}

// Samples the tab bar with Install selected and then Maintenance. The selected cell is light
// (FAFAFA), the other is dark (2D3136), the top row is darker (282C31), and a separator sits only
// where a selected cell does not border it.
TEST_F(MainWindow, TabCellsAreDrawnAsGiven) {
    toMainScreen();
    auto img = [&] { return w->MainTabs->grab().toImage(); };
    QImage a = img();  // Install selected
    EXPECT_TRUE(near(a.pixelColor(200, 30), ov::rgb(0xFAFAFA)));
    EXPECT_TRUE(near(a.pixelColor(400, 30), ov::rgb(0x2D3136)));
    EXPECT_TRUE(near(a.pixelColor(200, 0), ov::rgb(0x282C31)));
    EXPECT_TRUE(near(a.pixelColor(400, 0), ov::rgb(0x282C31)));
    EXPECT_TRUE(
        near(a.pixelColor(5, 39), ov::rgb(0xFAFAFA)));  // no bottom line under the selected tab
    EXPECT_LT(a.pixelColor(239, 20).lightness(), ov::rgb(0xFAFAFA).lightness() - 20);  // separator
    EXPECT_TRUE(near(a.pixelColor(0, 20), ov::rgb(0xFAFAFA)));    // index 0 has no left line
    EXPECT_TRUE(near(a.pixelColor(600, 20), ov::rgb(0x2D3136)));  // no cell right of 479

    w->MainTabs->setSelectedCell(1);
    QImage b = img();
    EXPECT_TRUE(near(b.pixelColor(400, 30), ov::rgb(0xFAFAFA)));
    EXPECT_TRUE(near(b.pixelColor(200, 30), ov::rgb(0x2D3136)));
    EXPECT_LT(b.pixelColor(240, 20).lightness(),
              ov::rgb(0xFAFAFA).lightness() - 20);  // left line of Maintenance
    EXPECT_TRUE(
        near(b.pixelColor(239, 20), ov::rgb(0x2D3136)));  // no separator before the selected tab
}

// Darkest and lightest pixel of a rectangle of an image.
static std::pair<int, int> lightnessRange(const QImage& img, const QRect& r) {
    // Starts with lo at the brightest value and hi at the darkest, so any pixel replaces them.
    // Both bounds of the rectangle are inclusive. An empty rectangle returns {255, 0} unchanged.
    int lo = 255, hi = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int l = img.pixelColor(x, y).lightness();
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    return {lo, hi};
}

TEST_F(MainWindow, TabIconsCaptionsAndSeparator) {
    toMainScreen();
    const QPixmap* add = Pictures::Add();
    const QPixmap* addOn = Pictures::AddOn();
    const QPixmap* maint = Pictures::Maintenance();
    const QPixmap* maintOn = Pictures::MaintenanceOn();
    ASSERT_TRUE(add && addOn && maint && maintOn) << "tab pictures missing from the resources";
    // The centre of a picture scaled into the 30 x 30 square at (15, 5).
    auto centre = [](const QPixmap* p) {
        return p->toImage()
            .scaled(30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .pixelColor(15, 15);
    };
    // Precondition for the icon checks: the on and off pictures must differ at their centres, or
    // the tests below could not tell which one is drawn.
    ASSERT_FALSE(near(centre(add), centre(addOn), 10));
    ASSERT_FALSE(near(centre(maint), centre(maintOn), 10));

    QImage a = w->MainTabs->grab().toImage();  // Install selected
    EXPECT_TRUE(near(a.pixelColor(30, 20), centre(addOn), 12));
    EXPECT_TRUE(near(a.pixelColor(270, 20), centre(maint), 12));
    // Black caption on the selected tab, white caption on the other.
    EXPECT_LT(lightnessRange(a, QRect(60, 8, 120, 24)).first, 60);
    EXPECT_GT(lightnessRange(a, QRect(60, 8, 120, 24)).second, 240);
    EXPECT_GT(lightnessRange(a, QRect(290, 8, 140, 24)).second, 200);

    w->MainTabs->setSelectedCell(1);
    QImage b = w->MainTabs->grab().toImage();
    EXPECT_TRUE(near(b.pixelColor(30, 20), centre(add), 12));
    EXPECT_TRUE(near(b.pixelColor(270, 20), centre(maintOn), 12));
    EXPECT_LT(lightnessRange(b, QRect(290, 8, 140, 24)).first, 60);

    // No tab selected (from code): the Install cell has its separator, a dark
    // line at x 239 and a light one at x 238, over the bar's colour.
    w->MainTabs->setSelectedCell(-1);
    QImage c = w->MainTabs->grab().toImage();
    EXPECT_GT(c.pixelColor(238, 20).lightness(), ov::rgb(0x2D3136).lightness() + 20);
    EXPECT_LT(c.pixelColor(239, 20).lightness(), c.pixelColor(238, 20).lightness() - 20);
    EXPECT_TRUE(near(c.pixelColor(478, 20), ov::rgb(0x2D3136)));  // last tab: no separator
}

TEST_F(MainWindow, QueuePopupFill) {
    // Counts portChanged emissions to check that each fill announces its resulting choice exactly
    // once.
    QSignalSpy changes(w, &Window1::portChanged);
    // Empty, blank and excluded names: the placeholder only, disabled, nothing chosen.
    UtilityMod::InstalledPrinters.setValue(" ", queue(" ", "Blank"));
    UtilityMod::InstalledPrinters.setValue("  ostrevane THERMAL setup ",
                                           queue("  ostrevane THERMAL setup ", "Setup"));
    // The two queues here are a name of only spaces and a name the fill leaves out. Neither
    // produces a row, so only the placeholder remains, disabled and unchosen.
    w->fillprintmenu(w->port);
    EXPECT_EQ(w->port->count(), 1);
    EXPECT_EQ(w->port->itemText(0), Window1::placeholderRow());
    EXPECT_FALSE(w->port->isEnabled());
    EXPECT_EQ(w->port->currentIndex(), -1);
    EXPECT_EQ(changes.count(), 1);  // the handler learns that nothing is chosen

    UtilityMod::InstalledPrinters.clear();
    // Names and internal names are padded with spaces. The popup shows the trimmed name ("Queue
    // 2") and stores the trimmed internal name ("Q2") as item data.
    for (int i = 1; i <= 5; ++i) {
        const QString n = QString("  Queue %1 ").arg(i);
        UtilityMod::InstalledPrinters.setValue(n, queue(n, QString(" Q%1 ").arg(i)));
    }
    changes.clear();
    w->fillprintmenu(w->port);
    EXPECT_TRUE(w->port->isEnabled());
    ASSERT_EQ(w->port->count(), 5);
    EXPECT_EQ(w->port->currentIndex(), 0);  // nothing chosen before: the first row
    EXPECT_EQ(w->port->itemText(1), "Queue 2");
    EXPECT_EQ(w->port->itemData(1).toString(), "Q2");
    EXPECT_EQ(changes.count(), 1);
    // The chosen row's tag and name are copied into gport and gname.
    EXPECT_EQ(w->gport, "Q1");
    EXPECT_EQ(w->gname, "Queue 1");

    w->port->setCurrentIndex(2);
    // Refilling with the same rows keeps the current index, so a user's choice survives a refresh.
    w->fillprintmenu(w->port);
    EXPECT_EQ(w->port->currentIndex(), 2);
    EXPECT_EQ(w->gport, "Q3");
    w->port->setCurrentIndex(4);
    w->fillprintmenu(w->port);
    EXPECT_EQ(w->port->currentIndex(), 4);
    UtilityMod::InstalledPrinters.clear();
    for (int i = 1; i <= 3; ++i)
        UtilityMod::InstalledPrinters.setValue(QString("P%1").arg(i),
                                               queue(QString("P%1").arg(i), QString("p%1").arg(i)));
    // After the map is replaced by three different queues, the earlier index 4 is not kept, and
    // the first row ("P1") is chosen.
    w->fillprintmenu(w->port);
    EXPECT_EQ(w->port->currentIndex(), 0);
    EXPECT_EQ(w->gname, "P1");
    // Refilled twice unchanged: same rows, tags and choice.
    w->port->setCurrentIndex(1);
    w->fillprintmenu(w->port);
    w->fillprintmenu(w->port);
    EXPECT_EQ(w->port->count(), 3);
    EXPECT_EQ(w->port->currentIndex(), 1);
    EXPECT_EQ(w->port->itemData(1).toString(), "p2");
}

TEST_F(MainWindow, PopupListsTheQueuesOfThePpdFolder) {
    // The helper writes a queue PPD whose file stem becomes the row's tag and whose second
    // argument becomes the row's text. Other.PPD carries only the two header lines.
    ASSERT_TRUE(apptest::writeQueuePpd("Shipping", "Shipping Labels"));
    ASSERT_TRUE(apptest::writeQueuePpd("Warehouse", "Warehouse 2"));
    ASSERT_TRUE(apptest::writeQueuePpd("Setup", "Ostrevane Thermal Setup"));
    ASSERT_TRUE(ov::test::writeFile(ov::paths().ppdDir() + "/Other.PPD",
                                    "*PPD-Adobe: \"4.3\"\n*PCFileName: \"Other.PPD\"\n"));
    // Reads the PPD folder into the installed-printer map; the Maintenance click then fills the
    // popup from it.
    UtilityMod::GetInstalledPrinters();
    toMainScreen();
    clickTab(1);
    QStringList rows, tags;
    for (int i = 0; i < w->port->count(); ++i) {
        rows << w->port->itemText(i);
        tags << w->port->itemData(i).toString();
    }
    // Sorted before comparing, because the test does not pin the popup's row order.
    rows.sort();
    tags.sort();
    // Only two of the four files appear; the setup queue and the bare Other.PPD give no rows.
    EXPECT_EQ(rows, (QStringList{"Shipping Labels", "Warehouse 2"}));
    EXPECT_EQ(tags, (QStringList{"Shipping", "Warehouse"}));
    EXPECT_TRUE(w->port->isEnabled());
    EXPECT_FALSE(w->gport.isEmpty());
}

TEST_F(MainWindow, OverlayCentresThePanelAndSwallowsClicks) {
    toMainScreen();
    UtilityMod::InstalledPrinters.setValue("Shop", queue("Shop", "Shop"));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    clickTab(1);
    ASSERT_EQ(w->windowHeight(), 563);
    QSignalSpy refresh(w->refrBtn, &QPushButton::clicked);
    // mouseClick on the window handle takes window coordinates, so the form point inside the
    // refresh button is mapped up to the window.
    const QPoint onButton = w->form->mapTo(w, at(w->refrBtn) + QPoint(40, 14));

    auto* panel = new QWidget;
    panel->resize(548, 506);
    auto* cancel = new QPushButton("Cancel", panel);
    cancel->setGeometry(10, 10, 80, 24);
    QObject::connect(cancel, &QPushButton::clicked, w, [this] { w->HideOverlay(); });
    w->ShowOverlay(panel);
    // The panel is centred in the 736 by 563 window: x = (736-548)/2 = 94 and y = (563-506)/2 =
    // 28, with the half pixel dropped.
    EXPECT_EQ(panel->pos(), QPoint(94, 28));
    EXPECT_EQ(w->OverlayCanvas->geometry(), QRect(0, 0, 736, 563));
    EXPECT_EQ(w->OverlayedControl, panel);
    // The dimmed area is black at half transparency.
    const QImage img = w->form->grab().toImage();
    // Sampled where the dim layer covers the light area; a lightness under 140 shows the
    // half-transparent black is drawn.
    EXPECT_LT(img.pixelColor(20, 300).lightness(), 140);
    // A click on the covered button goes nowhere.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
    EXPECT_EQ(refresh.count(), 0);
    // The panel's own button works, and closes the panel from its handler.
    QPointer<QWidget> gone = panel;
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Flushes deferred deletions, so that the panel's removal after HideOverlay shows up as a null
    // guard pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(w->OverlayCanvas->isVisible());
    // When hidden, the layer is parked off the form at (-10, -10) with a 10 by 10 size, which lets
    // the same click reach the refresh button again.
    EXPECT_EQ(w->OverlayCanvas->geometry(), QRect(-10, -10, 10, 10));
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
    EXPECT_EQ(refresh.count(), 1);

    // On the 715-point view a new panel sits lower.
    clickTab(1, Qt::AltModifier);
    auto* again = new QWidget;
    again->resize(548, 506);
    w->ShowOverlay(again);
    // At height 715 the same panel is placed at y = (715-506)/2 = 104.
    EXPECT_EQ(again->pos(), QPoint(94, 104));
    // While shown the layer follows the window's size.
    w->setWindowHeight(563);
    EXPECT_EQ(w->OverlayCanvas->geometry(), QRect(0, 0, 736, 563));
    w->setWindowHeight(715);
    EXPECT_EQ(w->OverlayCanvas->geometry(), QRect(0, 0, 736, 715));
    w->HideOverlay();
    w->hide();
}

// With the strip open and a panel shown, every sampled point over the strip must hit the overlay
// layer or something inside it. Clicks reach the panel's button but never the strip's.
TEST_F(MainWindow, OverlayCoversTheStripAndTheStripNeverThePanel) {
    toMainScreen();
    UtilityMod::InstalledPrinters.setValue("Shop", queue("Shop", "Shop"));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    clickTab(1, Qt::AltModifier);  // the 715-point view with the strip
    ASSERT_EQ(w->windowHeight(), 715);
    ASSERT_TRUE(w->Rectangle6->isVisible());
    w->pauseSaveBtn->setVisible(true);
    w->pauseSaveBtn->setEnabled(true);
    QSignalSpy stripPressed(w->pauseSaveBtn, &QPushButton::clicked);

    auto* panel = new QWidget;
    panel->resize(548, 506);
    auto* bottom = new QPushButton("Bottom", panel);
    // The panel is placed at y 104, so the button's top lands at 104+470 = 574, inside the strip
    // that starts at y 568.
    bottom->setGeometry(10, 470, 100, 24);  // where the strip lies in the window
    QSignalSpy panelPressed(bottom, &QPushButton::clicked);
    w->ShowOverlay(panel);
    ASSERT_EQ(panel->pos(), QPoint(94, 104));
    // Over the whole strip, the layer (or its panel) is in front.
    for (int y = w->Rectangle6->y() + 2; y < w->Rectangle6->geometry().bottom(); y += 9) {
        for (int x = 2; x < 736; x += 13) {
            QWidget* top = w->form->childAt(x, y);
            ASSERT_TRUE(top == w->OverlayCanvas || (top && w->OverlayCanvas->isAncestorOf(top)))
                << x << "," << y << " " << (top ? top->objectName().toStdString() : "none");
        }
    }
    // Clicks the centre of a control, mapped into window coordinates for the window handle.
    auto click = [this](QWidget* c) {
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          c->mapTo(w, QPoint(c->width() / 2, c->height() / 2)));
    };
    click(bottom);
    EXPECT_EQ(panelPressed.count(), 1);
    click(w->pauseSaveBtn);
    EXPECT_EQ(stripPressed.count(), 0);
    w->HideOverlay();
    click(w->pauseSaveBtn);
    EXPECT_EQ(stripPressed.count(), 1);
    w->hide();
}

// ListBox1, ListBox2 and PopupMenu3 do not exist after start-up. The first accessor call creates
// each as a visible direct child of the form, and later calls return the same object.
TEST_F(MainWindow, ParkedControlsAreMadeWhenFirstAskedFor) {
    // Nothing shows them: the start does not make them.
    for (const char* name : {"ListBox1", "ListBox2", "PopupMenu3"})
        EXPECT_EQ(w->form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly), nullptr) << name;
    QWidget* made[] = {w->ListBox1(), w->ListBox2(), w->PopupMenu3()};
    EXPECT_EQ(made[0], w->ListBox1());
    EXPECT_EQ(made[1], w->ListBox2());
    EXPECT_EQ(made[2], w->PopupMenu3());
    for (QWidget* c : made) {
        EXPECT_EQ(c->parentWidget(), w->form);
        EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
        EXPECT_EQ(w->form->findChild<QWidget*>(c->objectName(), Qt::FindDirectChildrenOnly), c);
    }
    EXPECT_EQ(w->ListBox1()->columnCount(), 2);
    EXPECT_EQ(w->ListBox2()->columnCount(), 4);
}

// Backend device rows from the frame are appended to ListBox2 in call order, with the device URI
// in column 0.
TEST_F(MainWindow, NetworkBackendRowsGoToTheHiddenList) {
    ASSERT_EQ(w->ListBox2()->rowCount(), 0);
    ov::frame().addBackendDeviceRow("ddri://10.0.0.7/");
    ov::frame().addBackendDeviceRow("ddri://10.0.0.8/");
    ASSERT_EQ(w->ListBox2()->rowCount(), 2);
    EXPECT_EQ(w->ListBox2()->item(0, 0)->text(), "ddri://10.0.0.7/");
    EXPECT_EQ(w->ListBox2()->item(1, 0)->text(), "ddri://10.0.0.8/");
}

TEST_F(MainWindow, HelpMenuOpensItsAddresses) {
    QList<QUrl> opened;
    // Replaces the window's URL opener with a recorder that reports success, so no browser starts
    // and no failure message is expected.
    w->openUrl = [&](const QUrl& u) {
        opened << u;
        return true;
    };
    w->activateWindow();
    // dispatch returns true once the named menu item has been handled.
    EXPECT_TRUE(MenuBar1::dispatch("HelpSetup"));
    EXPECT_TRUE(MenuBar1::dispatch("HelpEmailTech"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0).path(), "/dad-arodoza-zozuruv-ivevav/help/");
    EXPECT_EQ(opened.at(1).scheme(), "mailto");
    EXPECT_TRUE(w->menuBar1->item("HelpSetup")->shortcut().isEmpty());
}

// When the opener reports failure, each help item puts up a message instead. The web item's
// message ends with the help URL, and the mail item's message contains the support address.
TEST_F(MainWindow, HelpItemsWithoutABrowserSaySo) {
    w->openUrl = [](const QUrl&) { return false; };
    w->activateWindow();
    EXPECT_TRUE(MenuBar1::dispatch("HelpSetup"));
    EXPECT_TRUE(MenuBar1::dispatch("HelpEmailTech"));
    // Messages land in the scoped test UI, which records them rather than showing boxes.
    ASSERT_EQ(ui.ui.messages.size(), 2);
    EXPECT_TRUE(ui.ui.messages.at(0).startsWith("No web browser could be opened"));
    EXPECT_TRUE(ui.ui.messages.at(0).endsWith(Window1::helpUrl().toString()));
    EXPECT_TRUE(ui.ui.messages.at(1).startsWith("No e-mail program could be opened."));
    EXPECT_TRUE(ui.ui.messages.at(1).contains(OV_SUPPORT_EMAIL));
}

// The window is placed 500 points above the bottom of the free screen area and then grown to each
// height. It may move up to stay on screen, but never left or right, and never above the free
// area's top.
TEST_F(MainWindow, GrowingWindowStaysOnTheScreen) {
    w->show();
    const QRect free = w->screen()->availableGeometry();
    for (const int height : {454, 563, 715}) {
        w->setWindowHeight(454);
        w->move(free.left() + 10, free.bottom() - 500);
        w->setWindowHeight(height);
        const QRect frame = w->frameGeometry();
        SCOPED_TRACE(height);
        EXPECT_GE(frame.top(), free.top());
        // Which branch applies depends on the screen running the test. A 715-tall frame on a short
        // screen takes the second branch.
        if (frame.height() <= free.height())
            EXPECT_LE(frame.bottom(), free.bottom());  // fits: wholly on the screen
        else
            EXPECT_EQ(frame.top(), free.top());  // taller than the screen: its top shows
        EXPECT_EQ(frame.left(), free.left() + 10);
    }
    // A window that fits where it is stays where it is.
    w->setWindowHeight(454);
    w->move(free.left() + 10, free.top() + 5);
    w->setWindowHeight(563);
    EXPECT_EQ(w->y(), free.top() + 5);
    w->hide();
}

TEST_F(MainWindow, DebugFolderPermissionCheck) {
    // The fake runner records external commands instead of running them, so the test can check
    // exactly which chmod would run.
    ov::test::ScopedFakeRunner fake;
    w->checkDebugPermissions();  // no Debug folder: nothing
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    const QString debug = ov::paths().debugDir();
    ASSERT_TRUE(QDir().mkpath(debug));
    w->checkDebugPermissions();  // empty: nothing
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    ASSERT_TRUE(ov::test::writeFile(debug + "/a log", "x"));
    ASSERT_TRUE(ov::test::writeFile(debug + "/On", ""));
    // "a log" gets mode 644 and "On" gets 755. The symlink points at a path that is never created.
    // Only the 644 file yields a call, and that call is a recursive chmod to 755.
    QFile::setPermissions(debug + "/a log", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(debug + "/On", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
    ASSERT_TRUE(QFile::link(root->path("elsewhere"), debug + "/link"));
    w->checkDebugPermissions();
    ASSERT_EQ(fake.runner.calls.size(), 1);
    EXPECT_EQ(fake.runner.calls.first(),
              (QStringList{"/bin/chmod", "-R", "755", debug + "/a log"}));
}

TEST_F(MainWindow, WindowHostDrivesTheProgressScreen) {
    // With the window host installed, progress calls drive the window's progress screen directly.
    WindowUiHost host;
    ov::setUi(&host);
    // A single line of progress text gets a blank line and "Please Wait" added.
    host.progressText("Installing Updated Driver");
    EXPECT_EQ(w->checkingInstallLbl->text(), "Installing Updated Driver\n\nPlease Wait");
    // Carriage returns are shown as newlines, and a text that already has its own second part
    // replaces the "Please Wait" line.
    host.progressText("Checking Permissions\r\rNearly There");
    EXPECT_EQ(w->checkingInstallLbl->text(), "Checking Permissions\n\nNearly There");
    host.progressValue(7, 59);
    EXPECT_EQ(w->loadBar->value(), 7);
    EXPECT_EQ(host.progress(), 7);
    // A value past the bar's maximum of 59 is held at 59.
    host.progressValue(80);
    EXPECT_EQ(w->loadBar->value(), 59);
    // The source of keyboard modifiers can be replaced, so modifiers() can be tested without a
    // real keyboard.
    host.modifierSource = [] { return Qt::KeyboardModifiers(Qt::AltModifier); };
    EXPECT_EQ(host.modifiers(), Qt::AltModifier);
    ov::setUi(&ui.ui);
}

// A box belongs to the window that asked: with a window open modally over the
// main window (the extraction editor) the box is that window's, so that the
// blocked main window is not raised over it; the busy sheet only waits and
// the box stays the main window's.
TEST_F(MainWindow, MessagesBelongToTheModalWindowThatAsked) {
    toMainScreen();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    WindowUiHost host;
    ov::setUi(&host);
    QList<QWidget*> parents;
    // Queues a zero-delay timer that fires inside the message box's own modal loop. It records the
    // box's parent and accepts the box, so message() returns.
    const auto answerBox = [&parents] {
        QTimer::singleShot(0, [&parents] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            parents << box->parentWidget();
            box->accept();
        });
    };

    // Made a separate window so that it runs its own modal loop over w. The timer below runs
    // inside exec(), posts the message and then closes the editor.
    QDialog editor(w);
    editor.setWindowFlags(Qt::Window);
    QTimer::singleShot(0, [&] {
        answerBox();
        host.message("You need to drop an image onto the window");
        editor.accept();
    });
    editor.exec();

    loadingWin sheet;
    sheet.showWithin(w);
    answerBox();
    host.message("Installing");
    sheet.hide();

    answerBox();
    host.message("Done");
    // Expected parents in order: the editor for the message raised while it was modal, then w both
    // while the busy sheet was shown and after it was hidden.
    EXPECT_EQ(parents, QList<QWidget*>({&editor, w, w}));
    ov::setUi(&ui.ui);
}

// With the quit flag set before Event_Open, start-up only records w as the main window and
// returns. No notice, loader, commands or progress text follow, and the progress screen stays up.
TEST_F(MainWindow, StartUpWhileQuittingStopsAfterMarkingTheMainWindow) {
    ov::test::ScopedFakeRunner fake;
    int notices = 0;
    w->showFirstRunNotice = [&] { ++notices; };
    App::quiter = true;
    w->Event_Open();
    EXPECT_EQ(UtilityMod::MainWindow, w);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(w->loader, nullptr);
    EXPECT_TRUE(w->makeLbl->text().isEmpty());
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_TRUE(ui.ui.progressTexts.isEmpty());
    EXPECT_EQ(w->mainPanel->currentIndex(), 0);
}

TEST_F(MainWindow, OneLineLabelsShowTheirWholeText) {
    // Where the desktop's font is wider than the form's, a label's font shrinks
    // rather than cutting its text off, by the time it shows.
    QList<LabelT*> labels = {w->titleTxt, w->demoTxt1, w->StaticText31, w->debugLbl, w->delayLbl,
                             w->chunkLbl, w->pauseLbl, w->sendLbl,      w->sendLbl1, w->sendLbl2};
    w->show();
    for (LabelT* l : labels) {
        ASSERT_NE(l, nullptr);
        QList<QWidget*> hidden;
        // Collects every hidden ancestor up to w, outermost first, so that showing them in order
        // makes the label actually visible before its width is measured.
        for (QWidget* p = l; p && p != w; p = p->parentWidget())
            if (p->isHidden()) hidden.prepend(p);
        for (QWidget* p : hidden) p->show();
        // The text's advance in the label's current font must fit the label's width, meaning the
        // font shrank rather than the text being cut.
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width())
            << l->objectName().toStdString();
    }
}

// The wizard's and the maintenance page's controls inside the window: in their
// places, opened before the window's own Open, Return on the install page, and a
// picture of every page.
TEST_F(MainWindow, PagesSitInTheWindowAtTheirWindowCoordinates) {
    // Each box is in form coordinates, so it also checks that the wizard and maintenance controls
    // were moved into the window's panels.
    SetupWizard* z = w->wizard;
    MaintenancePage* m = w->maintenance;
    auto box = [&](QWidget* c) { return QRect(at(c), c->size()); };
    EXPECT_EQ(box(z->connectionPop), QRect(240, 165, 256, 20));
    EXPECT_EQ(box(z->Label13), QRect(699, 101, 9, 20));
    EXPECT_EQ(box(z->EditField5), QRect(319, 170, 256, 22));
    EXPECT_EQ(box(z->measPop), QRect(252, 159, 79, 20));
    EXPECT_EQ(box(z->printInstallSpin), QRect(350, 156, 35, 35));
    EXPECT_EQ(box(z->whatAppNextBtn), QRect(378, 268, 100, 20));
    EXPECT_EQ(box(m->uninstBtn), QRect(419, 531, 171, 28));
    EXPECT_EQ(box(m->maintImportBtn), QRect(510, 433, 80, 28));
    EXPECT_EQ(box(m->port), QRect(199, 94, 391, 20));
    // The frame's names for the moved controls are the same objects.
    EXPECT_EQ(w->PagePanel3, z->PagePanel3);
    EXPECT_EQ(w->startNextBtn, z->startNextBtn);
    EXPECT_EQ(w->port, m->port);
    EXPECT_EQ(w->sendFile, m->sendFile);
    // The wizard's page stack lives in TabPanel1 page 0 and the maintenance controls in page 2,
    // which matches the indices the tab clicks select.
    EXPECT_EQ(z->PagePanel3->parentWidget(), w->TabPanel1->widget(0));
    EXPECT_EQ(m->maintTestBtn->parentWidget(), w->TabPanel1->widget(2));
}

TEST_F(MainWindow, MenusOpenBeforeTheWindowsOwnOpen) {
    // Made and opened with the window: the open handler has not run yet.
    EXPECT_FALSE(w->hasOpened());
    for (PopupMenu* menu :
         {w->wizard->connectionPop, w->wizard->PopupMenu5, w->wizard->printerModelPop,
          w->wizard->sizesPop, w->wizard->measPop, w->wizard->courierPop})
        EXPECT_TRUE(menu->isOpen()) << menu->objectName().toStdString();
    EXPECT_TRUE(w->MainTabs->isOpen());
    // Only the connection, size and unit menus choose a row as they open, once each.
    for (PopupMenu* menu : w->form->findChildren<PopupMenu*>()) {
        const bool chooses = menu == w->wizard->connectionPop || menu == w->wizard->sizesPop ||
                             menu == w->wizard->measPop;
        EXPECT_EQ(menu->changes(), chooses ? 1 : 0) << menu->objectName().toStdString();
    }
    EXPECT_EQ(w->wizard->measPop->currentText(), "in");
}

TEST_F(MainWindow, ReturnInstallsOnlyWhileTheInstallPageShows) {
    toMainScreen();
    w->setWindowHeight(454);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Return should press the wizard's add-printer button only while wizard page 14 is actually
    // visible.
    QSignalSpy install(w->wizard->addPrinterBtn, &QPushButton::clicked);
    w->PagePanel3->setCurrentIndex(14);
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(install.count(), 1);
    // On the Maintenance tab the wizard's page 14 is out of sight.
    clickTab(1);
    ASSERT_EQ(w->TabPanel1->currentIndex(), 2);
    w->PagePanel3->setCurrentIndex(14);
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(install.count(), 1);
    w->hide();
}

TEST_F(MainWindow, PicturesOfEveryPage) {
    toMainScreen();
    w->setWindowHeight(454);
    // The device list as a search that found nothing leaves it.
    w->wizard->discovery.usb = [] { return true; };
    const QString dir = apptest::screenshotDir();
    // Pages 1, 11, 12, 17, 21 and 22 are not pictured. Page 4 is grabbed once per sub-page of
    // PagePanel4, and other names are zero-padded to two digits, for example page 7 gives
    // wizard_page_07.png.
    for (int page : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 18, 19, 20}) {
        w->PagePanel3->setCurrentIndex(page);
        for (int sub = 0; sub < (page == 4 ? 2 : 1); ++sub) {
            w->wizard->PagePanel4->setCurrentIndex(sub);
            const QString name = page == 4
                                     ? QString("/wizard_page_04_sub%1.png").arg(sub)
                                     : QString("/wizard_page_%1.png").arg(page, 2, 10, QChar('0'));
            EXPECT_TRUE(w->grab().save(dir + name)) << name.toStdString();
        }
    }
    // Puts the sub-page back to 0, so the later Maintenance pictures do not depend on the last
    // sub-page shown.
    w->wizard->PagePanel4->setCurrentIndex(0);
    UtilityMod::InstalledPrinters.setValue("Shop", queue("Shop", "Shop"));
    clickTab(1);
    ASSERT_EQ(w->windowHeight(), 563);
    EXPECT_TRUE(w->grab().save(dir + "/maintenance_page.png"));
    clickTab(1, Qt::AltModifier);
    ASSERT_EQ(w->windowHeight(), 715);
    EXPECT_FALSE(w->maintenance->pauseSaveBtn->isHidden());
    EXPECT_TRUE(w->grab().save(dir + "/window_715_strip.png"));
}

// With nobody to answer (a timed start), no box, question, chooser or errors
// list opens: each is said on standard error and answers at once. (Any window
// that opened all the same is closed within a second and counted.)
TEST_F(MainWindow, UnattendedHostOpensNoWindowThatWaitsForAPerson) {
    // With unattended set, every prompt is written to standard error and returns at once. ask
    // gives Closed, caution gives -1, and the file chooser gives an empty path.
    WindowUiHost host;
    host.unattended = true;
    toMainScreen();
    w->show();
    int opened = 0;
    QTimer closer;
    closer.setInterval(50);
    // Every 50 ms, closes any visible modal top-level window other than w and counts it. A prompt
    // that did open is closed this way and still fails the final count.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != w && top->isVisible() && top->isModal()) {
                ++opened;
                top->close();
            }
        }
    });
    closer.start();
    host.message("The printer did not answer");
    EXPECT_EQ(host.ask("Delete the queue?"), ov::Answer::Closed);
    EXPECT_EQ(host.ask("Print a test label?", "Print", "Not now"), ov::Answer::Closed);
    EXPECT_EQ(host.caution("Caution", "The queue is in use", {"Go on", "Stop"}), -1);
    EXPECT_TRUE(host.chooseFile("Choose a settings file", QDir::tempPath(), "*.ovs").isEmpty());
    host.showErrors({"Could not copy updated launcher"});
    EXPECT_EQ(opened, 0);
}
