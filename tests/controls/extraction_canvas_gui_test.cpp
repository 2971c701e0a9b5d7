// The selection canvas in its container, in a bare host window: state and
// setters, loading PDFs and pictures (off the user-interface thread), drops,
// drawing checked pixel by pixel, and editing with mouse, keys and wheel.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "../app/AppTestSupport.h"
#include "ExtractionFixtures.h"
#include "controls/ProgressWheel.h"
#include "controls/SelectCanvas.h"
#include "controls/SelectControl.h"
#include "core/AppState.h"
#include "core/Helpers.h"
#include "support/TestEnv.h"

namespace {

const QColor kBackground(19, 28, 37);
const QColor kAccent(12, 106, 254);

using extest::mouse;
using extest::wheel;
void hover(QWidget* w, QPoint at) {
    mouse(w, QEvent::MouseMove, at, Qt::NoButton);
}
void press(QWidget* w, QPoint at) {
    mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
}
void dragTo(QWidget* w, QPoint at) {
    mouse(w, QEvent::MouseMove, at, Qt::LeftButton);
}
void release(QWidget* w, QPoint at) {
    mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// A synthetic drop of one file; returns whether the canvas took it.
bool drop(QWidget* w, const QString& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent d(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &d);
    return d.isAccepted();
}

// A page picture 1000 x 1000: white, with a red square at (100, 100, 50, 50)
// and a green one at (200, 300, 40, 40).
QImage testPage() {
    QImage page(1000, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int y = 100; y < 150; ++y)
        for (int x = 100; x < 150; ++x) page.setPixel(x, y, qRgb(255, 0, 0));
    for (int y = 300; y < 340; ++y)
        for (int x = 200; x < 240; ++x) page.setPixel(x, y, qRgb(0, 255, 0));
    return page;
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(894, 527);
        control = new SelectControl(host.get());
        canvas = control->editCanvas();
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override { App::driverType = QStringLiteral("Rudev"); }

    // Shows the test page synchronously and paints once (the paint sets the
    // frame position and the scroll bars).
    void showPage() {
        canvas->setImage(testPage());
        canvas->grab();
    }
    QImage shot() { return canvas->grab().toImage(); }
    QString makePdf(const QString& name, const QList<extest::Page>& pages) {
        const QString p = dir.filePath(name);
        EXPECT_TRUE(extest::writePdf(p, pages));
        return p;
    }

    ov::test::ScopedUi ui;
    QTemporaryDir dir;
    std::unique_ptr<QWidget> host;
    SelectControl* control = nullptr;
    SelectCanvas* canvas = nullptr;
};

}  // namespace

TEST_F(CanvasTest, TheContainerGivesItsStartingValuesAndTheFirstPaintRaisesTheRepeats) {
    // Right after the container is built the repeats read 0 ...
    SelectControl fresh;
    EXPECT_EQ(fresh.editCanvas()->across(), 0);
    EXPECT_EQ(fresh.editCanvas()->down(), 0);
    // ... and the first paint raises them to 1.
    fresh.editCanvas()->grab();
    EXPECT_EQ(fresh.editCanvas()->across(), 1);
    EXPECT_EQ(fresh.editCanvas()->down(), 1);
    EXPECT_EQ(canvas->startXPos, -1000000.0);
    EXPECT_EQ(canvas->startYPos, -1000000.0);
    EXPECT_EQ(canvas->labelWid, 288);
    EXPECT_EQ(canvas->labelHei, 432);
    EXPECT_EQ(canvas->PDFPage(), 1);
    EXPECT_EQ(canvas->xPos, -1);
    EXPECT_EQ(canvas->yPos, -1);
    EXPECT_EQ(canvas->MoveStep(), -1);
    EXPECT_FALSE(canvas->crops());
    EXPECT_EQ(canvas->cropRect->Width, 288);
    EXPECT_EQ(canvas->cropRect->Height, 432);
    EXPECT_EQ(canvas->objectName(), "editCanvas");
    EXPECT_EQ(control->vertScroller()->objectName(), "vertScroller");
    EXPECT_FALSE(control->vertScroller()->isEnabled());
    EXPECT_EQ(control->vertScroller()->pageStep(), 20);
    EXPECT_EQ(canvas->geometry(), QRect(0, 0, 879, 511));
    EXPECT_EQ(control->horizScroller()->geometry(), QRect(0, 511, 879, 15));
    EXPECT_EQ(control->Rectangle1()->geometry(), QRect(879, 0, 15, 1));
    // Centred when the canvas opened.
    EXPECT_EQ(canvas->viewX, 295);
    EXPECT_EQ(canvas->viewY, 39);
}

TEST_F(CanvasTest, LabelSizesUseTheRoundedUnitsAndResetTheCrop) {
    const struct {
        double w, h;
        const char* units;
        qint64 px, py;
        double inW, inH;
    } cases[] = {
        {4, 6, "in", 288, 432, 4, 6},
        {101.6, 152.4, "mm", 288, 432, 4, 6},
        {100, 150, "mm", 283, 425, 100 / 25.4, 150 / 25.4},
        {100, 150, "MM", 283, 425, 100 / 25.4, 150 / 25.4},
        {10, 15, "cm", 720, 1080, 10, 15},  // any other text means inches
        {2.25, 1.25, "", 162, 90, 2.25, 1.25},
    };
    canvas->setCrops(true);
    for (const auto& c : cases) {
        canvas->cropRect->Left = 30;
        canvas->setLabelSize(c.w, c.h, QString::fromLatin1(c.units));
        EXPECT_EQ(canvas->labelWid, c.px) << c.w << c.units;
        EXPECT_EQ(canvas->labelHei, c.py) << c.h << c.units;
        EXPECT_DOUBLE_EQ(canvas->labelWidIn, c.inW);
        EXPECT_DOUBLE_EQ(canvas->labelHeiIn, c.inH);
        EXPECT_EQ(canvas->cropRect->Left, 0);
        EXPECT_EQ(canvas->cropRect->Width, c.px);
        EXPECT_EQ(canvas->cropRect->Height, c.py);
        EXPECT_TRUE(canvas->crops());
        EXPECT_EQ(canvas->viewX, qint64((879 - c.px) / 2.0));
    }
    // A canvas narrower than the frame: -3 / 2 truncates to -1.
    host->resize(300, 527);
    control->resize(300, 527);
    QTest::qWait(1);
    canvas->setLabelSize(4, 6, "in");
    EXPECT_EQ(canvas->width(), 285);
    EXPECT_EQ(canvas->viewX, -1);
    // Setting crops to its own value still resets the rectangle.
    canvas->cropRect->Width = 50;
    canvas->setCrops(true);
    EXPECT_EQ(canvas->cropRect->Width, 288);
}

TEST_F(CanvasTest, StartPositionsStayUnroundedAndApplyAtOnceAndAtEveryPicture) {
    canvas->setStartPosition(1.5, 2.7, false);
    EXPECT_DOUBLE_EQ(canvas->startXPos, 1.5);
    EXPECT_DOUBLE_EQ(canvas->startYPos, 2.7);
    canvas->setStartPosition(1, 1, true);
    EXPECT_DOUBLE_EQ(canvas->startXPos, 25.4);
    EXPECT_EQ(canvas->xPos, -1);  // no page yet: the frame does not move

    canvas->setImage(testPage());
    EXPECT_EQ(canvas->xPos, 72);
    EXPECT_EQ(canvas->yPos, 72);
    // Given while a page is shown, it applies at once.
    canvas->setStartPosition(30.3388, 20.4611, false);
    EXPECT_EQ(canvas->xPos, HelperMod::mmToPx(30.3388));
    EXPECT_EQ(canvas->yPos, HelperMod::mmToPx(20.4611));
    // Every new picture puts the frame back at the start position.
    canvas->xPos = 400;
    canvas->setImage(testPage());
    EXPECT_EQ(canvas->xPos, 86);
    // The sentinel (and anything below it) means the picture's corner.
    canvas->setStartPosition(-1000000, 50, false);
    canvas->setImage(testPage());
    EXPECT_EQ(canvas->xPos, 0);
    EXPECT_EQ(canvas->yPos, 0);
    canvas->startXPos = canvas->startYPos = -100000000;
    canvas->xPos = 7;
    canvas->setImage(testPage());
    EXPECT_EQ(canvas->xPos, 0);

    // setPosition stores what it converts, small values included.
    canvas->setPosition(1, 2, true);
    EXPECT_EQ(canvas->xPos, 72);
    EXPECT_EQ(canvas->yPos, 144);
    canvas->setPosition(25.4, 0.2, false);
    EXPECT_EQ(canvas->xPos, 72);
    EXPECT_EQ(canvas->yPos, 1);
    canvas->setPosition(-10, -0.1, false);
    EXPECT_EQ(canvas->xPos, -28);
    EXPECT_EQ(canvas->yPos, 0);
}

TEST_F(CanvasTest, RotationAndScaleWaitForAPictureAndRebuildIt) {
    canvas->setRotation(90);
    canvas->setScale(50);
    EXPECT_TRUE(canvas->image.isNull());
    QImage page(100, 50, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setPixel(0, 0, qRgb(255, 0, 0));
    canvas->setImage(page);
    EXPECT_EQ(canvas->image2.size(), QSize(100, 50));
    EXPECT_EQ(canvas->image.size(), QSize(25, 50));
    canvas->setScale(100);
    EXPECT_EQ(canvas->image.pixel(49, 0), qRgb(255, 0, 0));
    canvas->setRotation(270);
    EXPECT_EQ(canvas->image.pixel(0, 99), qRgb(255, 0, 0));
    canvas->setRotation(0);
    EXPECT_EQ(canvas->image.size(), QSize(100, 50));
    EXPECT_EQ(canvas->image2.size(), QSize(100, 50));
}

TEST_F(CanvasTest, PdfPagesLoadOffTheInterfaceThreadWithTheWheelTurning) {
    QComboBox pages;
    canvas->pdfPagesPopup = &pages;
    const QString pdf = makePdf("Three.Pdf", {{QSizeF(300, 400), {{QRect(0, 0, 20, 20), Qt::red}}},
                                              {QSizeF(350, 450), {{QRect(0, 0, 20, 20), Qt::blue}}},
                                              {QSizeF(200, 250), {}}});
    QSignalSpy dropped(control, &SelectControl::FileDropped);
    QSignalSpy busy(canvas, &SelectCanvas::loadingChanged);
    control->setImageLocation(pdf);
    ASSERT_TRUE(canvas->loading());
    EXPECT_TRUE(canvas->loadingWheel()->isVisible());
    EXPECT_TRUE(canvas->loadingWheel()->isAnimating());
    // No input while loading.
    const qint64 x0 = canvas->xPos;
    QTest::keyClick(canvas, Qt::Key_Left);
    wheel(canvas, QPoint(-120, -120));
    EXPECT_EQ(canvas->xPos, x0);
    EXPECT_EQ(dropped.count(), 0);
    ASSERT_TRUE(extest::waitLoaded(canvas));
    EXPECT_FALSE(canvas->loadingWheel()->isVisible());
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toString(), "Pdf");
    EXPECT_EQ(busy.count(), 2);
    EXPECT_EQ(canvas->pictureLoc, pdf);
    EXPECT_EQ(canvas->pageCount(), 3);
    EXPECT_EQ(canvas->image.size(), QSize(300, 400));
    EXPECT_TRUE(extest::near(canvas->image.pixel(5, 5), Qt::red));
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.itemText(2), "3");
    EXPECT_TRUE(pages.isEnabled());
    EXPECT_EQ(pages.currentIndex(), 0);

    // The current page, 0 and pages beyond the count are refused.
    for (int p : {1, 0, -1, 4}) {
        canvas->setPDFPage(p);
        EXPECT_FALSE(canvas->loading()) << p;
        EXPECT_EQ(canvas->PDFPage(), 1);
    }
    canvas->setPDFPage(2);
    ASSERT_TRUE(extest::waitLoaded(canvas));
    EXPECT_EQ(canvas->PDFPage(), 2);
    EXPECT_EQ(canvas->image.size(), QSize(350, 450));
    EXPECT_TRUE(extest::near(canvas->image.pixel(5, 5), Qt::blue));
    EXPECT_EQ(dropped.count(), 1);  // a page change is no drop

    // The same PDF again shows page 1 again, in the pop-up too.
    pages.setCurrentIndex(1);  // where the editor's pop-up stands on page 2
    control->setImageLocation(pdf);
    ASSERT_TRUE(extest::waitLoaded(canvas));
    EXPECT_EQ(canvas->PDFPage(), 1);
    EXPECT_EQ(canvas->image.size(), QSize(300, 400));
    EXPECT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.currentIndex(), 0);

    // A one-page PDF: one disabled row "1".
    control->setImageLocation(makePdf("one.pdf", {{QSizeF(100, 100), {}}}));
    ASSERT_TRUE(extest::waitLoaded(canvas));
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.itemText(0), "1");
    EXPECT_FALSE(pages.isEnabled());

    // A picture after a multi-page PDF leaves the pop-up as it was.
    control->setImageLocation(pdf);
    ASSERT_TRUE(extest::waitLoaded(canvas));
    QImage pic(60, 40, QImage::Format_RGB32);
    pic.fill(Qt::yellow);
    ASSERT_TRUE(pic.save(dir.filePath("pic.png")));
    ASSERT_TRUE(drop(canvas, dir.filePath("pic.png")));
    ASSERT_TRUE(extest::waitLoaded(canvas));
    EXPECT_EQ(canvas->image.size(), QSize(60, 40));
    EXPECT_EQ(pages.count(), 3);
    EXPECT_EQ(dropped.last().at(0).toString(), "png");
}

// A page that another replaces is let go once the new one is shown: nothing of
// it stays held by the canvas or its loading thread.
TEST_F(CanvasTest, APageReplacedIsLetGoOnceTheNewOneIsShown) {
    const QString first = makePdf("first.pdf", {{QSizeF(300, 400), {}}});
    const QString second = makePdf("second.pdf", {{QSizeF(200, 250), {}}});
    control->setImageLocation(first);
    ASSERT_TRUE(extest::waitLoaded(canvas));
    QImage kept = canvas->image;
    EXPECT_FALSE(kept.isDetached());  // shared with the canvas
    control->setImageLocation(second);
    ASSERT_TRUE(extest::waitLoaded(canvas));
    EXPECT_EQ(canvas->image.size(), QSize(200, 250));
    QTest::qWait(20);  // the hand-over comes after the paint
    canvas->loadingThread().waitForDone();
    EXPECT_TRUE(kept.isDetached());
}

TEST_F(CanvasTest, OnlyExistingPdfsAreTakenByLocation) {
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(Qt::white);
    ASSERT_TRUE(pic.save(dir.filePath("pic.png")));
    canvas->setImageLocation(dir.filePath("pic.png"));
    EXPECT_FALSE(canvas->loading());
    canvas->setImageLocation(dir.filePath("missing.pdf"));
    EXPECT_FALSE(canvas->loading());
    canvas->setImageLocation(QString());
    EXPECT_FALSE(canvas->loading());
    EXPECT_TRUE(canvas->image.isNull());
}

TEST_F(CanvasTest, DropsAreTakenByExtensionWhateverTheirCase) {
    QImage pic(30, 20, QImage::Format_RGB32);
    pic.fill(Qt::cyan);
    ASSERT_TRUE(extest::writePdf(dir.filePath("Label.Pdf"), {{QSizeF(72, 72), {}}}));
    ASSERT_TRUE(pic.save(dir.filePath("photo.jpeg"), "jpeg"));
    ASSERT_TRUE(pic.save(dir.filePath("scan.TIFF"), "tiff"));
    ASSERT_TRUE(pic.save(dir.filePath("shot.png"), "png"));
    ASSERT_TRUE(pic.save(dir.filePath("scan.tif"), "tiff"));
    ASSERT_TRUE(extest::writeBytes(dir.filePath("notes.txt"), "text"));
    ASSERT_TRUE(pic.save(dir.filePath(".png"), "png"));
    const struct {
        const char* name;
        bool taken;
        const char* ext;
    } cases[] = {
        {"Label.Pdf", true, "Pdf"}, {"photo.jpeg", true, "jpeg"}, {"scan.TIFF", true, "TIFF"},
        {"shot.png", true, "png"},  {"scan.tif", false, ""},      {"notes.txt", false, ""},
        {".png", false, ""},        {"missing.pdf", false, ""},
    };
    QSignalSpy dropped(control, &SelectControl::FileDropped);
    for (const auto& c : cases) {
        dropped.clear();
        EXPECT_EQ(drop(canvas, dir.filePath(c.name)), c.taken) << c.name;
        ASSERT_TRUE(extest::waitLoaded(canvas));
        if (c.taken) {
            ASSERT_EQ(dropped.count(), 1) << c.name;
            EXPECT_EQ(dropped.at(0).at(0).toString(), c.ext);
            EXPECT_EQ(canvas->pictureLoc, dir.filePath(c.name));
        } else {
            EXPECT_EQ(dropped.count(), 0) << c.name;
        }
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    // A drop without a file is not taken.
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(CanvasTest, AFileNameNeverReachesAShell) {
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString name = dir.filePath("a b;$(touch x).pdf");
    ASSERT_TRUE(extest::writePdf(name, {{QSizeF(120, 80), {}}}));
    QSignalSpy dropped(control, &SelectControl::FileDropped);
    ASSERT_TRUE(drop(canvas, name));
    ASSERT_TRUE(extest::waitLoaded(canvas));
    QDir::setCurrent(cwd);
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_EQ(canvas->image.size(), QSize(120, 80));
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
    EXPECT_FALSE(QFile::exists(cwd + "/x"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(CanvasTest, AFileThatCannotBeShownKeepsThePreviousPageAndSaysSo) {
    QComboBox pages;
    canvas->pdfPagesPopup = &pages;
    const QString pdf = makePdf("good.pdf", {{QSizeF(200, 100), {}}, {QSizeF(300, 100), {}}});
    control->setImageLocation(pdf);
    ASSERT_TRUE(extest::waitLoaded(canvas));
    const qint64 key = canvas->image.cacheKey();
    QSignalSpy dropped(control, &SelectControl::FileDropped);

    ASSERT_TRUE(extest::writeBytes(dir.filePath("broken.png"), QByteArray(300, 'z')));
    ASSERT_TRUE(extest::writeBytes(dir.filePath("empty.pdf"), extest::rawPdf({})));
    ASSERT_TRUE(extest::writeBytes(dir.filePath("fake.pdf"), "not a pdf"));
    ASSERT_TRUE(drop(canvas, dir.filePath("broken.png")));
    ASSERT_TRUE(extest::waitLoaded(canvas));
    control->setImageLocation(dir.filePath("empty.pdf"));
    ASSERT_TRUE(extest::waitLoaded(canvas));
    control->setImageLocation(dir.filePath("fake.pdf"));
    ASSERT_TRUE(extest::waitLoaded(canvas));

    ASSERT_EQ(ui.ui.messages.size(), 3);
    EXPECT_TRUE(ui.ui.messages[0].contains("broken.png"));
    EXPECT_TRUE(ui.ui.messages[1].contains("has no pages"));
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_EQ(canvas->image.cacheKey(), key);
    EXPECT_EQ(canvas->pictureLoc, pdf);
    EXPECT_EQ(canvas->pageCount(), 2);
    EXPECT_EQ(pages.count(), 2);
    // Pages of the kept PDF still load.
    canvas->setPDFPage(2);
    ASSERT_TRUE(extest::waitLoaded(canvas));
    EXPECT_EQ(canvas->image.size(), QSize(300, 100));
}

// The page pop-up changed while a dropped PDF loads: the dropped file still
// arrives, on its first page; when it cannot be shown, the page chosen is then
// shown of the document kept.
TEST_F(CanvasTest, APageChosenWhileANewFileLoadsWaitsForIt) {
    QComboBox pages;
    canvas->pdfPagesPopup = &pages;
    control->setImageLocation(makePdf(
        "old.pdf", {{QSizeF(300, 400), {}}, {QSizeF(350, 450), {}}, {QSizeF(200, 250), {}}}));
    ASSERT_TRUE(extest::waitLoaded(canvas));
    QSignalSpy dropped(control, &SelectControl::FileDropped);

    const QString fresh = makePdf("fresh.pdf", {{QSizeF(120, 80), {}}, {QSizeF(130, 90), {}}});
    ASSERT_TRUE(drop(canvas, fresh));
    ASSERT_TRUE(canvas->loading());
    canvas->setPDFPage(3);  // what the pop-up's change does
    ASSERT_TRUE(extest::waitLoaded(canvas));
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_EQ(canvas->pictureLoc, fresh);
    EXPECT_EQ(canvas->pageCount(), 2);
    EXPECT_EQ(canvas->PDFPage(), 1);
    EXPECT_EQ(canvas->image.size(), QSize(120, 80));
    EXPECT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_TRUE(ui.ui.messages.isEmpty());

    ASSERT_TRUE(extest::writeBytes(dir.filePath("fake.pdf"), "not a pdf"));
    control->setImageLocation(dir.filePath("fake.pdf"));
    ASSERT_TRUE(canvas->loading());
    canvas->setPDFPage(2);
    ASSERT_TRUE(extest::waitLoaded(canvas));
    EXPECT_EQ(ui.ui.messages.size(), 1);
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_EQ(canvas->pictureLoc, fresh);
    EXPECT_EQ(canvas->PDFPage(), 2);
    EXPECT_EQ(canvas->image.size(), QSize(130, 90));
}

TEST_F(CanvasTest, TheEmptyCanvasShowsItsPromptAndClearsTheTitle) {
    host->setWindowTitle("Editor");
    QSignalSpy redrew(control, &SelectControl::RedrewCanvas);
    QImage empty = shot();
    EXPECT_EQ(redrew.count(), 1);
    EXPECT_EQ(host->windowTitle(), "");
    EXPECT_EQ(empty.pixelColor(2, 2), kBackground);
    // The prompt is white text in the middle band.
    auto whiteIn = [](const QImage& img) {
        int n = 0;
        for (int y = 200; y < 260; ++y)
            for (int x = 0; x < img.width(); ++x) n += qRed(img.pixel(x, y)) > 200;
        return n;
    };
    const int wizardText = whiteIn(empty);
    EXPECT_GT(wizardText, 50);
    canvas->adjusting = true;
    EXPECT_NE(whiteIn(shot()), wizardText);  // the shorter prompt
    EXPECT_GT(whiteIn(shot()), 50);
    canvas->grab().save(apptest::screenshotDir() + "/extraction_canvas_empty.png");
}

TEST_F(CanvasTest, APageIsDrawnDimmedWithTheFrameHaloAndTitle) {
    host->setWindowTitle("Editor");
    showPage();
    EXPECT_EQ(host->windowTitle(), "Click and Drag the image to reposition");
    EXPECT_EQ(canvas->viewX, 295);
    EXPECT_EQ(canvas->viewY, 39);
    EXPECT_FALSE(control->horizScroller()->isEnabled());
    EXPECT_FALSE(control->vertScroller()->isEnabled());
    const QImage img = shot();
    // Inside the frame the page shows undimmed (frame point (120, 120) is red).
    EXPECT_EQ(img.pixel(295 + 120, 39 + 120), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(295 + 5, 39 + 5), qRgb(255, 255, 255));
    // Outside it, dimmed: white at 70 % transparency over the background.
    EXPECT_TRUE(extest::near(img.pixel(700, 200), QColor(90, 96, 102), 2));
    // Left of the page there is only background; the halo darkens it next to
    // the frame: three layers at x 294, one at 292.
    EXPECT_EQ(img.pixelColor(100, 200), kBackground);
    EXPECT_TRUE(extest::near(img.pixel(294, 200), QColor(16, 24, 32), 1));
    EXPECT_TRUE(extest::near(img.pixel(292, 200), QColor(18, 27, 35), 1));
    EXPECT_EQ(img.pixelColor(291, 200), kBackground);

    // A frame without area: background, page and halo only, no title, no Redrew.
    host->setWindowTitle("Kept");
    canvas->labelWid = 0;
    QSignalSpy redrew(control, &SelectControl::RedrewCanvas);
    const QImage none = shot();
    EXPECT_EQ(redrew.count(), 0);
    EXPECT_EQ(host->windowTitle(), "Kept");
    EXPECT_FALSE(extest::near(none.pixel(295 + 120, 39 + 120), Qt::red, 100));
}

TEST_F(CanvasTest, ScrollBarsFollowAFrameThatDoesNotFit) {
    showPage();
    QSignalSpy redrew(control, &SelectControl::RedrewCanvas);
    canvas->setLabelSize(4, 500.0 / 72.0, "in");
    EXPECT_EQ(canvas->labelHei, 500);
    EXPECT_EQ(canvas->viewY, 5);
    canvas->grab();
    QScrollBar* v = control->vertScroller();
    EXPECT_TRUE(v->isEnabled());
    EXPECT_EQ(v->maximum(), 29);
    EXPECT_EQ(canvas->viewY, 20);
    EXPECT_FALSE(control->horizScroller()->isEnabled());
    // Every change of a bar repaints the canvas.
    redrew.clear();
    v->setValue(29);
    QTest::qWait(20);
    EXPECT_GE(redrew.count(), 1);
    EXPECT_EQ(canvas->viewY, -9);  // the bottom 20 px above the canvas's edge
    canvas->grab();
    EXPECT_EQ(canvas->viewY, -9);  // no drift from paint to paint
    // The wheel adds to the bars (15 px a notch), within their range.
    v->setValue(0);
    wheel(canvas, QPoint(0, -120));
    EXPECT_EQ(v->value(), 15);
    wheel(canvas, QPoint(0, -120));
    EXPECT_EQ(v->value(), 29);
    wheel(canvas, QPoint(0, 240));
    EXPECT_EQ(v->value(), 0);
    // Back to a frame that fits: disabled again, value 0.
    v->setValue(10);
    canvas->setLabelSize(4, 6, "in");
    canvas->grab();
    EXPECT_FALSE(v->isEnabled());
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(canvas->viewY, 39);
    // A wide frame enables the horizontal bar: 1000 + 40 - 879.
    canvas->setLabelSize(1000.0 / 72.0, 6, "in");
    canvas->grab();
    EXPECT_TRUE(control->horizScroller()->isEnabled());
    EXPECT_EQ(control->horizScroller()->maximum(), 161);
    // The bars repaint also without a page.
    redrew.clear();
    canvas->image = canvas->image2 = QImage();
    control->horizScroller()->setValue(3);
    QTest::qWait(20);
    EXPECT_GE(redrew.count(), 1);
}

TEST_F(CanvasTest, SectionsCropAndBandsAreDrawnAsTheModeSays) {
    showPage();
    // Section: the red square copied to frame (260, 10), past the right edge.
    canvas->MoveFromRects.append(newRect(100, 100, 50, 50));
    canvas->MoveToPoints.append(newPoint(10, 260));
    QImage img = shot();
    EXPECT_EQ(img.pixel(295 + 270, 39 + 20), qRgb(255, 0, 0));
    // Cut at the frame's right edge in the normal view.
    EXPECT_FALSE(extest::near(img.pixel(295 + 295, 39 + 20), Qt::red, 60));
    EXPECT_TRUE(extest::near(img.pixelColor(5, 511 - 5).rgb(), kBackground, 0));
    canvas->setMoveStep(0);
    img = shot();
    EXPECT_EQ(img.pixel(295 + 295, 39 + 20), qRgb(255, 0, 0));  // whole, uncut
    // Outlined half-transparent black (not held); the held one in the accent.
    EXPECT_TRUE(extest::near(img.pixel(295 + 260, 39 + 30), QColor(127, 0, 0), 2));
    canvas->hoverMoveObject = 0;
    EXPECT_EQ(shot().pixelColor(295 + 260, 39 + 30), kAccent);
    // The prompt band: black at 50 % across the bottom.
    EXPECT_TRUE(extest::near(img.pixel(5, 511 - 5), QColor(10, 14, 18), 1));

    // Crop: the page shows only inside the crop rectangle; its outline and
    // handles are drawn only in the normal view.
    canvas->setMoveStep(-1);
    canvas->MoveFromRects.clear();
    canvas->MoveToPoints.clear();
    canvas->setCrops(true);
    canvas->cropRect = newRect(50, 40, 200, 250);  // top 50, left 40
    img = shot();
    EXPECT_EQ(img.pixelColor(295 + 40, 39 + 70), kAccent);  // left edge
    EXPECT_EQ(img.pixelColor(295 + 41, 39 + 70), kAccent);  // 2 px wide
    EXPECT_EQ(img.pixel(295 + 42, 39 + 70), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(295 + 120, 39 + 120), qRgb(255, 0, 0));  // inside
    // Left handle: 4 x 10 px at (L - 1, T + (Hc - 10) / 2).
    EXPECT_EQ(img.pixelColor(295 + 39, 39 + 50 + 125), kAccent);
    EXPECT_EQ(img.pixelColor(295 + 42, 39 + 50 + 125), kAccent);
    // A page outside the crop: the frame stays white.
    canvas->xPos = canvas->yPos = 60;
    img = shot();
    EXPECT_EQ(img.pixel(295 + 50, 39 + 45), qRgb(255, 255, 255));  // above the crop
    EXPECT_EQ(img.pixel(295 + 60, 39 + 60), qRgb(255, 0, 0));      // inside: page (120, 120)
    canvas->xPos = canvas->yPos = 0;
    canvas->setMoveStep(0);
    img = shot();
    EXPECT_EQ(img.pixel(295 + 40, 39 + 70), qRgb(255, 255, 255));  // no outline
    EXPECT_EQ(img.pixel(295 + 50, 39 + 45), qRgb(255, 255, 255));  // still cropped

    canvas->setMoveStep(-1);
    canvas->xPos = canvas->yPos = 0;
    canvas->MoveFromRects.append(newRect(300, 200, 40, 40));
    canvas->MoveToPoints.append(newPoint(150, 150));
    canvas->grab().save(apptest::screenshotDir() + "/extraction_canvas_crop_sections.png");
    control->grab().save(apptest::screenshotDir() + "/extraction_selectcontrol.png");
}

TEST_F(CanvasTest, TheDymoBandTakesTheColourTheEarlierStepsLeft) {
    App::driverType = QStringLiteral("dymo");
    showPage();
    const int X0 = (879 - 288) / 2, Y0 = (511 - 432) / 2;
    QImage img = shot();
    EXPECT_EQ(img.pixel(X0 + 2, Y0 + 3), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(X0 + 5, Y0 + 22), qRgb(0, 0, 0));  // the line below it
    // Black text in the middle of the band.
    int dark = 0;
    for (int x = X0; x < X0 + 288; ++x)
        for (int y = Y0 + 2; y < Y0 + 16; ++y) dark += qRed(img.pixel(x, y)) < 100;
    EXPECT_GT(dark, 30);
    canvas->setCrops(true);
    img = shot();
    EXPECT_EQ(img.pixelColor(X0 + 2, Y0 + 3), kAccent);
    canvas->setMoveStep(0);
    EXPECT_EQ(shot().pixel(X0 + 2, Y0 + 3), qRgb(255, 255, 255));
    App::driverType = QStringLiteral("Zevoviv");
    canvas->setMoveStep(-1);
    EXPECT_EQ(shot().pixel(X0 + 5, Y0 + 22), qRgb(255, 255, 255));  // no band, no line
}

TEST_F(CanvasTest, DraggingThePageMovesItUnderTheFrame) {
    showPage();
    QSignalSpy changed(canvas, &SelectCanvas::selectionChanged);
    hover(canvas, QPoint(400, 200));
    EXPECT_TRUE(canvas->hoverObj);
    press(canvas, QPoint(400, 200));
    for (int x : {405, 410, 415}) dragTo(canvas, QPoint(x, 200));
    release(canvas, QPoint(415, 200));
    EXPECT_EQ(canvas->xPos, -15);
    EXPECT_EQ(canvas->yPos, 0);
    EXPECT_EQ(changed.count(), 3);
    // Off the page nothing is grabbed.
    hover(canvas, QPoint(100, 200));
    EXPECT_FALSE(canvas->hoverObj);
    press(canvas, QPoint(100, 200));
    dragTo(canvas, QPoint(150, 200));
    release(canvas, QPoint(150, 200));
    EXPECT_EQ(canvas->xPos, -15);
    // Arrow keys nudge the page by one pixel; every key raises selectionChanged.
    changed.clear();
    QTest::keyClick(canvas, Qt::Key_Left);
    EXPECT_EQ(canvas->xPos, -14);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_EQ(canvas->xPos, -16);
    QTest::keyClick(canvas, Qt::Key_Up);
    EXPECT_EQ(canvas->yPos, 1);
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_EQ(canvas->yPos, -1);
    QTest::keyClick(canvas, Qt::Key_A);
    EXPECT_EQ(changed.count(), 7);
    // A mouse move never repaints.
    QTest::qWait(20);
    QSignalSpy redrew(canvas, &SelectCanvas::Redrew);
    for (int x = 300; x < 320; ++x) hover(canvas, QPoint(x, 250));
    QTest::qWait(20);
    EXPECT_EQ(redrew.count(), 0);
}

TEST_F(CanvasTest, KeysTheCanvasDoesNotUseGoOnToItsWindow) {
    // What reaches the host window of a key pressed on the canvas: the window
    // has Escape for Back; the arrows and Backspace stay with the canvas.
    showPage();
    QList<int> reached;
    struct Recorder : QObject {
        QList<int>* keys;
        explicit Recorder(QList<int>* k) : keys(k) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) *keys << static_cast<QKeyEvent*>(e)->key();
            return false;
        }
    } recorder(&reached);
    host->installEventFilter(&recorder);
    const struct {
        Qt::Key key;
        bool taken;
    } keys[] = {{Qt::Key_Left, true},    {Qt::Key_Right, true},     {Qt::Key_Up, true},
                {Qt::Key_Down, true},    {Qt::Key_Backspace, true}, {Qt::Key_Delete, true},
                {Qt::Key_Escape, false}, {Qt::Key_Return, false},   {Qt::Key_A, false}};
    for (const auto& k : keys) {
        reached.clear();
        QTest::keyPress(canvas, k.key);
        QTest::keyRelease(canvas, k.key);
        EXPECT_EQ(reached.contains(k.key), !k.taken)
            << QKeySequence(k.key).toString().toStdString();
    }
    host->removeEventFilter(&recorder);
}

TEST_F(CanvasTest, CropEdgesAreCaughtNearTheirMiddleAndKeptInTheFrame) {
    showPage();
    canvas->setCrops(true);
    // L 295, T 39, middle of the left edge at y 255.
    hover(canvas, QPoint(294, 259));
    EXPECT_EQ(canvas->hoverCropHandle, 3);
    hover(canvas, QPoint(294, 260));
    EXPECT_EQ(canvas->hoverCropHandle, -1);
    const struct {
        QPoint at;
        int handle;
    } zones[] = {{{296, 251}, 3},  {{297, 255}, -1}, {{582, 255}, 1}, {{584, 255}, 1},
                 {{585, 255}, -1}, {{439, 38}, 0},   {{443, 40}, 0},  {{444, 40}, -1},
                 {{439, 470}, 2},  {{435, 472}, 2},  {{439, 473}, -1}};
    for (const auto& z : zones) {
        hover(canvas, z.at);
        EXPECT_EQ(canvas->hoverCropHandle, z.handle) << z.at.x() << "," << z.at.y();
    }
    // Leaving a handle onto the page: the first move keeps hoverObj false.
    hover(canvas, QPoint(439, 39));
    hover(canvas, QPoint(439, 100));
    EXPECT_FALSE(canvas->hoverObj);
    hover(canvas, QPoint(439, 101));
    EXPECT_TRUE(canvas->hoverObj);

    auto dragEdge = [&](QPoint from, QPoint to) {
        hover(canvas, from);
        press(canvas, from);
        dragTo(canvas, to);
        release(canvas, to);
    };
    Rect& c = *canvas->cropRect;
    dragEdge({439, 39}, {439, 10});  // top above the frame
    EXPECT_EQ(c.Top, 0);
    EXPECT_EQ(c.Height, 432);
    dragEdge({439, 39}, {439, 139});  // top down by 100
    EXPECT_EQ(c.Top, 100);
    EXPECT_EQ(c.Height, 332);
    dragEdge({439, 471}, {439, 700});  // bottom below the frame
    EXPECT_EQ(c.Height, 332);
    dragEdge({583, 39 + 100 + 166}, {200, 305});  // right past the left edge
    EXPECT_EQ(c.Width, 10);
    dragEdge({295 + 10, 305}, {295 + 400, 305});  // right edge again, past the frame
    EXPECT_EQ(c.Width, 288);
    dragEdge({295, 305}, {295 + 100, 305});  // left edge in by 100
    EXPECT_EQ(c.Left, 100);
    EXPECT_EQ(c.Width, 188);
    dragEdge({295 + 100 + 188, 305}, {295 + 400, 305});  // then the right edge past the frame
    EXPECT_EQ(c.Left + c.Width, 288);  // the crop ends at the frame's edge, no wider
    EXPECT_EQ(canvas->xPos, 0);        // the page did not move
    // Not while sections are edited.
    canvas->setMoveStep(0);
    hover(canvas, QPoint(395, 305));
    EXPECT_EQ(canvas->hoverCropHandle, -1);
}

TEST_F(CanvasTest, AddingASectionByDraggingReportsEachStep) {
    showPage();
    QSignalSpy added(canvas, &SelectCanvas::AddedMoveSection);
    QSignalSpy selected(canvas, &SelectCanvas::MoveSelectionChanged);
    QSignalSpy resized(canvas, &SelectCanvas::ResizedMoveSection);
    QSignalSpy relayed(control, &SelectControl::AddedMoveSection);
    QSignalSpy relayedResize(control, &SelectControl::ResizedMoveSection);
    QList<qint64> order;
    QObject::connect(canvas, &SelectCanvas::AddedMoveSection, [&](qint64) { order << 1; });
    QObject::connect(canvas, &SelectCanvas::MoveSelectionChanged, [&](qint64) { order << 2; });
    canvas->setMoveStep(1);
    press(canvas, QPoint(295 + 10, 39 + 20));
    dragTo(canvas, QPoint(295 + 60, 39 + 45));
    dragTo(canvas, QPoint(295 + 110, 39 + 70));
    EXPECT_EQ(canvas->hoverMoveObject, 0);
    release(canvas, QPoint(295 + 110, 39 + 70));
    ASSERT_EQ(canvas->MoveFromRects.size(), 1);
    const Rect& r = *canvas->MoveFromRects[0];
    const Point& p = *canvas->MoveToPoints[0];
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Width, 100);
    EXPECT_EQ(r.Height, 50);
    EXPECT_EQ(p.Left, 10);
    EXPECT_EQ(p.Top, 20);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toLongLong(), 0);
    EXPECT_EQ((order), (QList<qint64>{1, 2}));
    EXPECT_EQ(resized.count(), 2);
    EXPECT_EQ(relayedResize.count(), 2);
    EXPECT_EQ(canvas->MoveStep(), 0);
    EXPECT_EQ(canvas->hoverMoveObject, -1);
    // The container hands on the canvas's own records.
    ASSERT_EQ(relayed.count(), 1);
    const RectRef rr = relayed.at(0).at(0).value<RectRef>();
    const PointRef pp = relayed.at(0).at(1).value<PointRef>();
    EXPECT_EQ(rr.get(), canvas->MoveFromRects[0].get());
    pp->Left = 77;
    EXPECT_EQ(canvas->MoveToPoints[0]->Left, 77);

    // Drawn up and to the left: the section is turned the right way round on
    // release and its destination follows its corner.
    QSignalSpy moved(control, &SelectControl::MovedMoveSection);
    canvas->setMoveStep(1);
    press(canvas, QPoint(295 + 110, 39 + 70));
    dragTo(canvas, QPoint(295 + 10, 39 + 20));
    EXPECT_EQ(canvas->MoveFromRects[1]->Width, -100);
    release(canvas, QPoint(295 + 10, 39 + 20));
    const Rect& n = *canvas->MoveFromRects[1];
    EXPECT_EQ(n.Left, 10);
    EXPECT_EQ(n.Top, 20);
    EXPECT_EQ(n.Width, 100);
    EXPECT_EQ(n.Height, 50);
    EXPECT_EQ(canvas->MoveToPoints[1]->Left, 10);
    EXPECT_EQ(canvas->MoveToPoints[1]->Top, 20);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toLongLong(), 1);
}

TEST_F(CanvasTest, PickingMovingAndDeletingSections) {
    showPage();
    canvas->MoveFromRects = {newRect(0, 0, 100, 100), newRect(300, 200, 100, 100)};
    canvas->MoveToPoints = {newPoint(10, 10), newPoint(50, 50)};
    canvas->setMoveStep(0);
    QSignalSpy selected(control, &SelectControl::MoveSelectionChanged);
    QSignalSpy moved(control, &SelectControl::MovedMoveSection);
    QSignalSpy removed(control, &SelectControl::RemovedMoveSection);
    const QPoint overlap(295 + 60, 39 + 60);
    press(canvas, overlap);  // both hold it: the later one wins
    EXPECT_EQ(canvas->hoverMoveObject, 1);
    release(canvas, overlap);
    press(canvas, overlap);  // again, after the release cleared the hold
    release(canvas, overlap);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).toLongLong(), 1);
    // Empty frame space: nothing, unless the list had selected a section.
    press(canvas, QPoint(295 + 250, 39 + 300));
    release(canvas, QPoint(295 + 250, 39 + 300));
    EXPECT_EQ(selected.count(), 2);
    canvas->hoverMoveObject = 0;
    press(canvas, QPoint(295 + 250, 39 + 300));
    release(canvas, QPoint(295 + 250, 39 + 300));
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected.at(2).at(0).toLongLong(), -1);

    // Dragging section 0 by 30 px: its destination follows, its source stays.
    press(canvas, QPoint(295 + 20, 39 + 20));
    for (int dx : {10, 20, 30}) dragTo(canvas, QPoint(295 + 20 + dx, 39 + 20));
    release(canvas, QPoint(295 + 50, 39 + 20));
    EXPECT_EQ(canvas->MoveToPoints[0]->Left, 40);
    EXPECT_EQ(canvas->MoveToPoints[0]->Top, 10);
    EXPECT_EQ(canvas->MoveFromRects[0]->Left, 0);
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(canvas->xPos, 0);  // the page stays

    // Backspace after a release deletes nothing; with a section held it does.
    QSignalSpy changed(canvas, &SelectCanvas::selectionChanged);
    QTest::keyClick(canvas, Qt::Key_Backspace);
    EXPECT_EQ(canvas->MoveFromRects.size(), 2);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    canvas->hoverMoveObject = 0;
    QTest::keyClick(canvas, Qt::Key_Backspace);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toLongLong(), 0);
    EXPECT_EQ(canvas->MoveFromRects.size(), 1);
    EXPECT_EQ(canvas->MoveToPoints.size(), 1);
    EXPECT_EQ(canvas->MoveToPoints[0]->Left, 50);
    EXPECT_EQ(canvas->hoverMoveObject, -1);
    // In the normal mode Backspace removes nothing.
    canvas->setMoveStep(-1);
    canvas->hoverMoveObject = 0;
    QTest::keyClick(canvas, Qt::Key_Backspace);
    EXPECT_EQ(canvas->MoveFromRects.size(), 1);
}

TEST_F(CanvasTest, TheContainerCentresRelaysAndPassesTheFocus) {
    host->resize(1000, 600);
    control->resize(1000, 600);
    QTest::qWait(1);
    EXPECT_EQ(canvas->size(), QSize(985, 584));
    EXPECT_EQ(control->vertScroller()->geometry(), QRect(985, 0, 15, 584));
    EXPECT_EQ(control->horizScroller()->geometry(), QRect(0, 584, 985, 15));
    EXPECT_EQ(control->Rectangle1()->geometry(), QRect(985, 0, 15, 1));
    EXPECT_EQ(canvas->viewX, (985 - 288) / 2);
    EXPECT_EQ(canvas->viewY, (584 - 432) / 2);
    // Forwarders.
    control->setLabelSize(2, 3, "in");
    EXPECT_EQ(canvas->labelWid, 144);
    control->setScale(80);
    EXPECT_EQ(canvas->myScale, 80);
    control->setRotation(180);
    EXPECT_EQ(canvas->rotation, 180);
    control->setStartPosition(10, 10, false);
    EXPECT_EQ(canvas->startXPos, 10);
    control->setPosition(1, 1, true);
    EXPECT_EQ(canvas->xPos, 72);
    // The focus goes to the canvas.
    QApplication::setActiveWindow(host.get());
    control->setFocus();
    EXPECT_EQ(host->focusWidget(), canvas);
}

// The canvas's scroll bars keep their painted picture between paints (until the
// pointer comes over them): on a parent that paints its own background they
// show, in every state they go through, the very pixels a plain scroll bar in
// that state shows.
TEST(CanvasScrollBars, AKeptScrollBarShowsWhatAPlainOneShows) {
    struct Host : QWidget {
        void paintEvent(QPaintEvent*) override {
            QPainter(this).fillRect(rect(), QColor(200, 30, 90));
        }
    };
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(o == Qt::Horizontal ? "horizontal" : "vertical");
        Host keptHost, plainHost;
        QScrollBar* kept = ov::makeScroller(o, &keptHost, QStringLiteral("kept"));
        auto* plain = new QScrollBar(o, &plainHost);
        plain->setRange(0, 100);
        plain->setPageStep(20);
        plain->setEnabled(false);
        for (QWidget* host : {static_cast<QWidget*>(&keptHost), static_cast<QWidget*>(&plainHost)})
            host->resize(300, 300);
        const QRect bar = o == Qt::Horizontal ? QRect(10, 10, 250, 15) : QRect(10, 10, 15, 250);
        kept->setGeometry(bar);
        plain->setGeometry(bar);
        keptHost.move(0, 0);
        plainHost.move(400, 0);
        keptHost.show();
        plainHost.show();
        const std::vector<std::pair<const char*, std::function<void(QScrollBar*)>>> steps = {
            {"disabled", [](QScrollBar*) {}},
            {"enabled", [](QScrollBar* b) { b->setEnabled(true); }},
            {"moved", [](QScrollBar* b) { b->setValue(60); }},
            {"range", [](QScrollBar* b) { b->setMaximum(400); }},
            {"resized",
             [o](QScrollBar* b) { b->resize(o == Qt::Horizontal ? QSize(180, 15) : QSize(15, 180)); }},
            {"back to disabled",
             [](QScrollBar* b) {
                 b->setValue(0);
                 b->setEnabled(false);
             }},
        };
        for (const auto& [what, step] : steps) {
            SCOPED_TRACE(what);
            // The kept one painted twice: the second paint shows the kept picture.
            step(kept);
            keptHost.grab();
            const QImage shown = keptHost.grab().toImage();
            step(plain);
            EXPECT_EQ(shown, plainHost.grab().toImage());
        }
    }
}
