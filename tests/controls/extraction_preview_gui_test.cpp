// The label preview strip and the moved-sections list, each in a bare host
// with a selection canvas, wired the way the editor window wires them.
#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../app/AppTestSupport.h"
#include "ExtractionFixtures.h"
#include "controls/AreasPallette.h"
#include "controls/PreviewControl.h"
#include "controls/SelectControl.h"

namespace {

// Fill colour of the strip outside the tiles; the margins, the gaps between tiles and a strip with
// nothing to show are all compared against it exactly.
const QColor kBackground(19, 28, 37);

// Builds a solid RGB32 page, so any pixel inside a tile can be traced back to the page colour.
QImage filledPage(QSize size, QRgb colour) {
    QImage page(size, QImage::Format_RGB32);
    page.fill(colour);
    return page;
}

using extest::wheel;

// A host with a selection container and a label preview; the canvas's paints
// repaint the preview, as the editor does.
class PreviewTest : public ::testing::Test {
protected:
    // The preview sits below the selection container at y 540 so both are on screen. The strip
    // reads its labels from the canvas, and the container's RedrewCanvas repaints the strip, so a
    // canvas change reaches the preview only through a paint of the canvas. The host must be
    // exposed before any grab, or no first paint would have run.
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(900, 800);
        select = new SelectControl(host.get());
        preview = new PreviewControl(host.get());
        preview->move(0, 540);
        canvas = select->editCanvas();
        strip = preview->previewCanvas();
        strip->setSelectionCanvas(canvas);
        QObject::connect(select, &SelectControl::RedrewCanvas, strip,
                         qOverload<>(&QWidget::update));
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    // Strip height PH (the preview's canvas), the bar below it.
    void stripHeight(int ph) { preview->resize(818, ph + 15); }
    // Grabbing renders the strip synchronously, and that paint is when tileSize, tileTop and
    // tileLefts are recomputed; every check of those values must follow a paint.
    QImage paint() { return strip->grab().toImage(); }

    // The host owns the controls below as children, so the raw pointers need no cleanup.
    std::unique_ptr<QWidget> host;
    SelectControl* select = nullptr;
    PreviewControl* preview = nullptr;
    // Both are taken from the controls, not created here.
    SelectCanvas* canvas = nullptr;
    labelPreviewCanvas* strip = nullptr;
};

}  // namespace

// The default strip is 221 high; a 10 px margin above and below leaves 201 for the tile, and at
// two thirds of that it is 134 wide. Tiles start every 144 px (134 plus a 10 px gap), so six end
// at 730 + 134 + 10 = 874, which is 56 more than the 818 px strip and gives the bar maximum.
TEST_F(PreviewTest, TilesAreScaledToTheStripAndTheBarCoversTheStrip) {
    EXPECT_EQ(preview->size(), QSize(818, 236));
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 818, 221));
    EXPECT_EQ(preview->previewScroller()->geometry(), QRect(0, 221, 818, 15));
    EXPECT_FALSE(preview->previewScroller()->isEnabled());
    canvas->setImage(filledPage({2000, 1000}, qRgb(200, 200, 200)));
    canvas->setAcross(6);
    canvas->setDown(1);
    QImage img = paint();
    EXPECT_EQ(strip->tileSize(), QSize(134, 201));
    EXPECT_EQ(strip->tileTop(), 10);
    EXPECT_EQ(strip->tileLefts(), (QList<int>{10, 154, 298, 442, 586, 730}));
    QScrollBar* bar = preview->previewScroller();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), 56);
    EXPECT_TRUE(extest::near(img.pixel(60, 60), QColor(200, 200, 200), 2));
    EXPECT_EQ(img.pixelColor(5, 100), kBackground);
    EXPECT_TRUE(extest::near(img.pixel(9, 100), QColor(16, 24, 32), 1));  // halo
    EXPECT_EQ(img.pixelColor(148, 100), kBackground);                     // gap between tiles

    // Scrolled: the strip moves left; only the horizontal wheel scrolls it.
    bar->setValue(20);
    // After scrolling 20, screen x 5 shows what x 25 showed before, so the content shifts by
    // exactly the bar value.
    EXPECT_EQ(paint().pixelColor(5, 100).rgb(), img.pixel(25, 100));
    // A vertical wheel leaves the bar where it was.
    wheel(strip, QPoint(0, -120));
    EXPECT_EQ(bar->value(), 20);
    // One horizontal notch of 120 moves the bar by 15, from 20 to 35; ten notches are clamped at
    // the maximum of 56.
    wheel(strip, QPoint(-120, 0));
    EXPECT_EQ(bar->value(), 35);
    wheel(strip, QPoint(-1200, 0));
    EXPECT_EQ(bar->value(), 56);

    // Two tiles fit: E = 298, the bar is disabled and back at 0.
    canvas->setAcross(2);
    // Two tiles end at 10 + 2 × 144 = 298, inside the strip, so there is nothing to scroll.
    paint();
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(bar->value(), 0);
    // Across 0: no tile.
    canvas->setAcross(0);
    paint();
    EXPECT_TRUE(strip->tileLefts().isEmpty());
    EXPECT_FALSE(bar->isEnabled());
}

// At scale 1 a tile is 288 × 432. A shorter strip makes the tile its height minus the two 10 px
// margins: 451 − 20 = 431, and 431 × 2/3 rounded down is 287. When the full tile fits, the spare
// height is halved and rounded down: (455 − 432)/2 = 11, (453 − 432)/2 = 10.
TEST_F(PreviewTest, TheTileTopCentresOnlyWhenThereIsRoom) {
    canvas->setImage(filledPage({600, 600}, qRgb(90, 90, 90)));
    const struct {
        int ph;
        QSize tile;
        int top;
    } cases[] = {
        {455, {288, 432}, 11}, {454, {288, 432}, 11}, {453, {288, 432}, 10},
        {452, {288, 432}, 10}, {451, {287, 431}, 10}, {221, {134, 201}, 10},
    };
    for (const auto& c : cases) {
        stripHeight(c.ph);
        // The short wait lets the resize settle; the assert confirms the strip has the requested
        // height before it is painted.
        QTest::qWait(1);
        ASSERT_EQ(strip->height(), c.ph);
        paint();
        EXPECT_EQ(strip->tileSize(), c.tile) << c.ph;
        EXPECT_EQ(strip->tileTop(), c.top) << c.ph;
    }
}

TEST_F(PreviewTest, BlankLabelsAreLeftOutButTheirFirstRowAndColumnDoNotCount) {
    // 460 − 20 = 440 is more than 432, so the tile is not scaled down.
    stripHeight(460);  // scale 1: tiles are the page's own pixels
    QTest::qWait(1);
    const struct {
        QPoint dark;
        bool drawn;
    } cases[] = {
        {{-1, -1}, false}, {{0, 50}, false}, {{50, 0}, false},
        {{0, 0}, false},   {{1, 1}, true},   {{287, 431}, true},
    };
    // A single dark pixel marks a label as printed unless it lies in row 0 or column 0. An
    // all-white label draws no tile and leaves the bar disabled.
    for (const auto& c : cases) {
        QImage page = filledPage({288, 432}, qRgb(255, 255, 255));
        if (c.dark.x() >= 0) page.setPixel(c.dark, qRgb(0, 0, 0));
        canvas->setImage(page);
        paint();
        EXPECT_EQ(strip->tileLefts().size(), c.drawn ? 1 : 0) << c.dark.x() << "," << c.dark.y();
        if (!c.drawn) {
            EXPECT_FALSE(preview->previewScroller()->isEnabled());
        }
    }
    // Blank labels do not move the next one: the second of three is blank.
    QImage page = filledPage({900, 432}, qRgb(255, 255, 255));
    page.setPixel(5, 5, qRgb(0, 0, 0));
    page.setPixel(600, 5, qRgb(0, 0, 0));
    canvas->setImage(page);
    canvas->setAcross(3);
    paint();
    // The third tile takes the blank second one's place, at 10 + 288 + 10 = 308, instead of
    // leaving a gap.
    EXPECT_EQ(strip->tileLefts(), (QList<int>{10, 308}));
}

// With cropping on, each label is read from a 100 × 100 frame, but its tile keeps the full 288 ×
// 432 size. Labels sit 120 apart on the page, so the red square at page x 130–139, y 10–19 lies at
// 10–19 inside the second label.
TEST_F(PreviewTest, CropAndGapsPickTheLabelsFromThePage) {
    stripHeight(460);
    QTest::qWait(1);
    QImage page = filledPage({1000, 1000}, qRgb(180, 180, 180));
    for (int y = 10; y < 20; ++y)
        for (int x = 130; x < 140; ++x) page.setPixel(x, y, qRgb(255, 0, 0));
    canvas->setImage(page);
    canvas->setCrops(true);
    canvas->cropRect = newRect(0, 0, 100, 100);
    canvas->setAcross(2);
    canvas->setHSpace(20);
    const QImage img = paint();
    ASSERT_EQ(strip->tileLefts(), (QList<int>{10, 308}));
    const int T = strip->tileTop();
    // Full-size tiles, the cropped region in their top-left corner.
    EXPECT_TRUE(extest::near(img.pixel(10 + 50, T + 50), QColor(180, 180, 180), 1));
    EXPECT_EQ(img.pixel(10 + 150, T + 150), qRgb(255, 255, 255));
    // The second label starts 100 + 20 px to the right on the page.
    EXPECT_EQ(img.pixel(308 + 15, T + 15), qRgb(255, 0, 0));
    EXPECT_TRUE(extest::near(img.pixel(308 + 5, T + 5), QColor(180, 180, 180), 1));
    // A frame partly off the page: the part on it at its place, white elsewhere.
    canvas->xPos = -50;
    canvas->setAcross(1);
    const QImage off = paint();
    EXPECT_EQ(off.pixel(10 + 20, T + 20), qRgb(255, 255, 255));
    EXPECT_TRUE(extest::near(off.pixel(10 + 70, T + 20), QColor(180, 180, 180), 1));
    // Moved sections do not change the preview.
    canvas->MoveFromRects.append(newRect(0, 0, 50, 50));
    canvas->MoveToPoints.append(newPoint(0, 0));
    // Comparing whole images makes any pixel changed by the moved section fail the check.
    EXPECT_EQ(paint(), off);
}

TEST_F(PreviewTest, TheCanvasPaintRepaintsThePreviewAndNothingBreaksWithoutAPage) {
    // No page yet: background only.
    QImage img = paint();
    EXPECT_EQ(img.pixelColor(400, 100), kBackground);
    EXPECT_TRUE(strip->tileLefts().isEmpty());
    // A frame without area.
    canvas->setImage(filledPage({1000, 500}, qRgb(0, 0, 255)));
    // A zero label width leaves the frame without area, so nothing is tiled; the 4 × 6 in size is
    // set again before the next step.
    canvas->labelWid = 0;
    paint();
    EXPECT_TRUE(strip->tileLefts().isEmpty());
    canvas->setLabelSize(4, 6, "in");
    // Through the host: the canvas's paint raises RedrewCanvas, which repaints
    // the preview.
    canvas->setAcross(3);
    // There is no paint() here: the three tiles must come from the canvas's own paint raising
    // RedrewCanvas, and the wait gives the event loop time to run both paints.
    QTest::qWait(50);
    EXPECT_EQ(strip->tileLefts().size(), 3);
    // No selection canvas: background, the bar left as it is.
    labelPreviewCanvas alone;
    alone.resize(200, 100);
    EXPECT_EQ(alone.grab().toImage().pixelColor(50, 50), kBackground);
}

TEST_F(PreviewTest, ALabelSheetFromAPdfShowsItsPrintedLabels) {
    // An 8 x 12 in sheet of four 4 x 6 in labels, the third one left blank.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sheet.pdf");
    {
        QPdfWriter w(pdf);
        w.setResolution(72);
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setPageSize(QPageSize(QSizeF(576, 864), QPageSize::Point));
        QPainter g(&w);
        g.setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
        for (int n = 0; n < 4; ++n) {
            if (n == 2) continue;
            const QRect label((n % 2) * 288 + 12, (n / 2) * 432 + 12, 264, 408);
            g.drawRect(label);
            g.drawText(label.adjusted(10, 10, -10, -300), Qt::AlignLeft,
                       QStringLiteral("SHIP TO\nLabel %1").arg(n + 1));
            for (int b = 0; b < 40; ++b)
                g.fillRect(label.left() + 20 + b * 5, label.top() + 250, (b % 3) + 1, 80,
                           Qt::black);
        }
    }
    canvas->setImageLocation(pdf);
    // Loading is waited for before the grid is set and the strip is painted.
    ASSERT_TRUE(extest::waitLoaded(canvas));
    canvas->setAcross(2);
    canvas->setDown(2);
    QTest::qWait(50);
    paint();
    // The blank third label is left out, so there are three tiles at the default 144 px step.
    EXPECT_EQ(strip->tileLefts(), (QList<int>{10, 154, 298}));
    strip->grab().save(apptest::screenshotDir() + "/extraction_preview_strip.png");
}

namespace {

// The moved-sections list beside a selection container, with the editor's glue
// between the two.
class PalletteTest : public ::testing::Test {
protected:
    // A host 1118 wide splits into the 907 px container and the 211 px list beside it. The page is
    // white with a red 50 × 50 square at 100–149, which later tests drag over and look for in a
    // thumbnail.
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(1118, 527);
        select = new SelectControl(host.get());
        select->setGeometry(0, 0, 907, 527);
        canvas = select->editCanvas();
        list = new AreasPallette(host.get());
        list->setGeometry(907, 0, 211, 527);
        list->selCanvas = canvas;
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        QImage page(1000, 1000, QImage::Format_RGB32);
        page.fill(Qt::white);
        for (int y = 100; y < 150; ++y)
            for (int x = 100; x < 150; ++x) page.setPixel(x, y, qRgb(255, 0, 0));
        canvas->setImage(page);
        // Grabbing paints the canvas once before any test drives it with the mouse.
        canvas->grab();
    }
    // Connects both ways: container signals update the list, and list signals edit the canvas's
    // MoveFromRects and MoveToPoints, which pair up by index. Tests that check the list alone
    // leave it unwired.
    void wire() {
        QObject::connect(select, &SelectControl::AddedMoveSection, list, &AreasPallette::AddedArea);
        // The signal carries only an index; the lambda looks up that section's rectangle and
        // destination on the canvas.
        QObject::connect(select, &SelectControl::MovedMoveSection, list, [this](qint64 i) {
            list->AreasMoved(canvas->MoveFromRects[i], canvas->MoveToPoints[i], i);
        });
        QObject::connect(select, &SelectControl::RemovedMoveSection, list,
                         &AreasPallette::RemovedArea);
        QObject::connect(select, &SelectControl::MoveSelectionChanged, list,
                         &AreasPallette::ChangeSelection);
        QObject::connect(list, &AreasPallette::AddArea, canvas, [this] {
            canvas->setMoveStep(1);
            canvas->update();
        });
        // Drops the same index from both canvas lists so they stay paired, and clears the hover
        // index, which could otherwise name a removed or shifted section.
        QObject::connect(list, &AreasPallette::RemoveArea, canvas, [this](qint64 i) {
            canvas->MoveFromRects.removeAt(i);
            canvas->MoveToPoints.removeAt(i);
            canvas->hoverMoveObject = -1;
            canvas->setMoveStep(0);
            canvas->update();
        });
        QObject::connect(list, &AreasPallette::SelectionChanged, canvas, [this](qint64 i) {
            canvas->hoverMoveObject = i;
            canvas->update();
        });
    }
    // Row i gets a 10 × 10 rectangle at (i, i) and a destination of 72·i points, which is 25.4·i
    // mm.
    void rows(int n) {
        QList<RectRef> r;
        QList<PointRef> p;
        for (int i = 0; i < n; ++i) {
            r.append(newRect(i, i, 10, 10));
            p.append(newPoint(72 * i, 72 * i));
        }
        list->LoadAreas(r, p);
    }
    // Clicks the centre of the row in the viewport, so the view's own selection handling runs and
    // emits SelectionChanged as it would for a user.
    void clickRow(int row) {
        QTreeWidgetItem* item = list->areasList->topLevelItem(row);
        QTest::mouseClick(list->areasList->viewport(), Qt::LeftButton, {},
                          list->areasList->visualItemRect(item).center());
    }
    // Positions are in the canvas widget's coordinates.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        extest::mouse(canvas, type, at, held);
    }

    std::unique_ptr<QWidget> host;
    SelectControl* select = nullptr;
    SelectCanvas* canvas = nullptr;
    AreasPallette* list = nullptr;
};

}  // namespace

TEST_F(PalletteTest, ThePanelIsLaidOutByItsLocksAndCentresDone) {
    EXPECT_EQ(list->areasList->geometry(), QRect(0, 35, 212, 452));
    EXPECT_EQ(list->areasAddBtn->geometry(), QRect(172, 8, 32, 20));
    EXPECT_EQ(list->areasRemBtn->geometry(), QRect(137, 8, 32, 20));
    EXPECT_EQ(list->areasDoneBtn->geometry(), QRect(72, 496, 67, 20));
    EXPECT_EQ(list->areasLbl->geometry(), QRect(8, 8, 146, 20));
    EXPECT_EQ(list->Rectangle1->geometry(), QRect(0, 0, 211, 1));
    EXPECT_EQ(list->Rectangle2->geometry(), QRect(0, 1, 1, 527));
    EXPECT_EQ(list->areasLbl->text(), "Move Areas:");
    EXPECT_EQ(list->areasList->headerItem()->text(0), "Area");
    EXPECT_EQ(list->areasList->headerItem()->text(1), "To");
    EXPECT_FALSE(list->areasRemBtn->isEnabled());
    EXPECT_FALSE(list->areasAddBtn->autoDefault());
    // Wider later: "Done" keeps its distance from the right edge.
    list->resize(251, 527);
    EXPECT_EQ(list->areasDoneBtn->x(), 112);
    EXPECT_EQ(list->areasList->width(), 252);
}

TEST_F(PalletteTest, DestinationsReadInMillimetresAndThumbnailsFitTheCell) {
    const struct {
        qint64 left, top;
        const char* text;
    } texts[] = {
        {100, 200, "X: 35.28\rY: 70.56"},
        {72, 288, "X: 25.4\rY: 101.6"},
        {0, -7, "X: 0\rY: -2.47"},
        {36000, 1, "X: 12700\rY: 0.35"},
    };
    // Destinations are in points, 72 per inch: 100 × 25.4 / 72 = 35.277… shows as 35.28, and 36000
    // shows as 12700. At most two decimals are kept, trailing zeros are dropped, and the X and Y
    // lines are joined by a carriage return. Point takes the top before the left.
    for (const auto& t : texts) {
        const Point p(t.top, t.left);
        EXPECT_EQ(AreasPallette::destinationText(p), QString::fromLatin1(t.text));
    }
    // Thumbnails fit a 100 × 50 cell less 5 px margins (90 × 40) and are centred: 300 × 100 scales
    // by 0.3 to 90 × 30 at (5, 10), and 45 × 200 scales by 0.2 to 9 × 40 at x (100 − 9)/2 = 45.
    // The smaller 50 × 20 keeps its size.
    const struct {
        qint64 w, h;
        QRect at;
    } thumbs[] = {
        {50, 20, {25, 15, 50, 20}},
        {300, 100, {5, 10, 90, 30}},
        {45, 200, {45, 5, 9, 40}},
        {90, 40, {5, 5, 90, 40}},
    };
    for (const auto& t : thumbs)
        EXPECT_EQ(AreasPallette::thumbnailRect(QSize(100, 50), t.w, t.h), t.at) << t.w;
}

TEST_F(PalletteTest, ButtonsKeysAndTheSelectionGuard) {
    QSignalSpy add(list, &AreasPallette::AddArea);
    QSignalSpy done(list, &AreasPallette::AreasDone);
    QSignalSpy remove(list, &AreasPallette::RemoveArea);
    QSignalSpy selection(list, &AreasPallette::SelectionChanged);
    // Empty: "-" disabled, Backspace does nothing.
    list->areasList->setFocus();
    QTest::keyClick(list->areasList, Qt::Key_Backspace);
    list->areasRemBtn->click();
    EXPECT_EQ(remove.count(), 0);
    QTest::mouseClick(list->areasAddBtn, Qt::LeftButton);
    QTest::mouseClick(list->areasDoneBtn, Qt::LeftButton);
    EXPECT_EQ(add.count(), 1);
    EXPECT_EQ(done.count(), 1);

    rows(3);
    EXPECT_EQ(list->ListIndex(), -1);
    // Selecting from code moves the highlight and enables "-" but emits no SelectionChanged, and
    // the setting guard is false again afterwards; only the click below is reported.
    list->ChangeSelection(2);
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_TRUE(list->areasRemBtn->isEnabled());
    EXPECT_FALSE(list->setting);
    list->ChangeSelection(-1);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_FALSE(list->areasRemBtn->isEnabled());
    EXPECT_EQ(selection.count(), 0);
    clickRow(2);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toLongLong(), 2);

    // "-" with row 1 of three: RemoveArea comes while the row is still there.
    int rowsAtRemove = -1;
    // Records the row count when RemoveArea arrives, which shows the list emits before deleting
    // its row.
    QObject::connect(list, &AreasPallette::RemoveArea,
                     [&](qint64) { rowsAtRemove = list->areasList->topLevelItemCount(); });
    clickRow(1);
    selection.clear();
    list->areasRemBtn->click();
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(remove.at(0).at(0).toLongLong(), 1);
    EXPECT_EQ(rowsAtRemove, 3);
    EXPECT_EQ(list->areasList->topLevelItemCount(), 2);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_FALSE(list->areasRemBtn->isEnabled());
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toLongLong(), -1);
    // The row that had a 144 pt destination has moved up to row 1: 144 × 25.4 / 72 = 50.8.
    EXPECT_EQ(list->areasList->topLevelItem(1)->text(1), "X: 50.8\rY: 50.8");

    // Backspace in the list removes the selected row and is consumed.
    clickRow(0);
    list->areasList->setFocus();
    QTest::keyClick(list->areasList, Qt::Key_Backspace);
    EXPECT_EQ(remove.count(), 2);
    EXPECT_EQ(remove.at(1).at(0).toLongLong(), 0);
    EXPECT_EQ(list->areasList->topLevelItemCount(), 1);

    // AddedArea appends without selecting; AreasMoved rewrites the text only.
    clickRow(0);
    const PointRef p = newPoint(0, 0);
    // Row 0 stays selected while the new row is appended.
    list->AddedArea(newRect(1, 2, 3, 4), p);
    EXPECT_EQ(list->areasList->topLevelItemCount(), 2);
    EXPECT_EQ(list->ListIndex(), 0);
    p->Left = 100;
    p->Top = 200;
    const RectRef other = newRect(9, 9, 9, 9);
    // Only row 1's destination text changes; its tag still refers to the 3-wide rectangle added
    // above, not to other.
    list->AreasMoved(other, p, 1);
    EXPECT_EQ(list->areasList->topLevelItem(1)->text(1), "X: 35.28\rY: 70.56");
    EXPECT_EQ(list->RowTag(1)->Width, 3);
    // A section removed on the canvas: the list does not select a neighbour in
    // its place, and a selection below it moves up with its row.
    rows(3);
    clickRow(1);
    selection.clear();
    // Removing the selected row reports −1 rather than selecting the row that takes its place.
    list->RemovedArea(1);
    EXPECT_EQ(list->ListIndex(), -1);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toLongLong(), -1);
    clickRow(1);
    selection.clear();
    // Removing row 0 while row 1 is selected moves that row to index 0, and the new index is
    // reported.
    list->RemovedArea(0);
    EXPECT_EQ(list->ListIndex(), 0);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toLongLong(), 0);
    // Refilling clears the selection, which is reported.
    selection.clear();
    list->LoadAreas({}, {});
    EXPECT_EQ(list->areasList->topLevelItemCount(), 0);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toLongLong(), -1);
    // A row past the end gives an empty tag.
    EXPECT_FALSE(RectRef(list->RowTag(0)));
}

TEST_F(PalletteTest, RowsFollowTheCanvasAndShowTheSourceArea) {
    wire();
    // The list starts from the canvas's own lists, which are empty, and the canvas starts at step
    // 0.
    list->LoadAreas(canvas->MoveFromRects, canvas->MoveToPoints);
    canvas->setMoveStep(0);
    // "+" then a drag on the canvas over the red square (frame 100..150).
    list->areasAddBtn->click();
    EXPECT_EQ(canvas->MoveStep(), 1);
    // The page is drawn at (viewX, viewY) in the canvas, so adding these offsets turns page pixels
    // into mouse positions.
    const int vx = int(canvas->viewX), vy = int(canvas->viewY);
    mouse(QEvent::MouseButtonPress, {vx + 100, vy + 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {vx + 150, vy + 150}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {vx + 150, vy + 150}, Qt::NoButton);
    ASSERT_EQ(list->areasList->topLevelItemCount(), 1);
    // The row's tag is the canvas's own rectangle object, which the width change below also shows.
    EXPECT_EQ(list->RowTag(0).get(), canvas->MoveFromRects[0].get());
    EXPECT_EQ(list->ListIndex(), 0);  // the canvas selected its new section
    EXPECT_EQ(list->areasList->topLevelItem(0)->text(1), "X: 35.28\rY: 35.28");
    // Moving it on the canvas rewrites its destination.
    canvas->setMoveStep(0);
    // Dragging inside the section at step 0 moves it 72 px right, so the destination becomes 172
    // points: 172 × 25.4 / 72 = 60.68 mm.
    mouse(QEvent::MouseButtonPress, {vx + 110, vy + 110}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {vx + 182, vy + 110}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {vx + 182, vy + 110}, Qt::NoButton);
    EXPECT_EQ(list->areasList->topLevelItem(0)->text(1), "X: 60.68\rY: 35.28");
    // The thumbnail is the red source area.
    QTest::qWait(20);
    const QImage shot = list->areasList->viewport()->grab().toImage();
    const QRect cell = list->areasList->visualRect(list->areasList->model()->index(0, 0));
    int red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            red += extest::near(shot.pixel(x, y), Qt::red, 10);
    EXPECT_GE(red, 36 * 36);
    // Changing the canvas's rectangle shows through the row's tag.
    canvas->MoveFromRects[0]->Width = 20;
    EXPECT_EQ(list->RowTag(0)->Width, 20);
    canvas->MoveFromRects[0]->Width = 50;

    // A second section; then one removed from the list and one on the canvas.
    list->areasAddBtn->click();
    mouse(QEvent::MouseButtonPress, {vx + 10, vy + 10}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {vx + 60, vy + 40}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {vx + 60, vy + 40}, Qt::NoButton);
    ASSERT_EQ(list->areasList->topLevelItemCount(), 2);
    list->grab().save(apptest::screenshotDir() + "/extraction_moved_sections_list.png");
    clickRow(0);
    // Clicking row 0 reaches the canvas through SelectionChanged as its hover index.
    EXPECT_EQ(canvas->hoverMoveObject, 0);
    // "-" removes the first section from both canvas lists through RemoveArea, leaving the second
    // one, whose left edge is 10.
    list->areasRemBtn->click();
    ASSERT_EQ(canvas->MoveFromRects.size(), 1);
    EXPECT_EQ(canvas->MoveFromRects[0]->Left, 10);
    EXPECT_EQ(list->areasList->topLevelItemCount(), 1);
    EXPECT_EQ(list->RowTag(0).get(), canvas->MoveFromRects[0].get());
    clickRow(0);
    canvas->setFocus();
    // Backspace on the canvas deletes the selected section there; the list follows through
    // RemovedMoveSection and disables "-".
    QTest::keyClick(canvas, Qt::Key_Backspace);
    EXPECT_TRUE(canvas->MoveFromRects.isEmpty());
    EXPECT_EQ(list->areasList->topLevelItemCount(), 0);
    EXPECT_FALSE(list->areasRemBtn->isEnabled());
}
