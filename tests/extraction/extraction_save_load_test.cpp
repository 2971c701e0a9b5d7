// Saving the extraction editor's state into the extraction keys and loading it
// back: the worked numbers, the refusals and endings of the save, the load of
// stored (and crafted) settings, and the round trip over three cycles.
#include <gtest/gtest.h>

#include <cmath>

#include "SettingsFixtures.h"
#include "core/AppState.h"
#include "core/Helpers.h"
#include "dialogs/InstructionsWindow.h"
#include "extraction/ExtractionValues.h"
#include "support/TestEnv.h"

namespace {

using namespace settest;
using ov::extraction::Ending;
using ov::extraction::fieldNumber;
using ov::extraction::fieldText;
using ov::extraction::hundredths;
using ov::extraction::loadExtraction;
using ov::extraction::LoadStatus;
using ov::extraction::saveExtraction;
using ov::extraction::valueText;

// Records the addresses handed to the browser for the life of the object.
struct ScopedOpener {
    // The addresses handed to the opener while this object exists, in call order.
    QList<QUrl> urls;
    // The lambda captures this, so the object must stay in place while it is installed. The
    // destructor clears the opener so no call can reach a destroyed object.
    ScopedOpener() {
        instrWin::setUrlOpener([this](const QUrl& u) {
            urls.append(u);
            return true;
        });
    }
    ~ScopedOpener() { instrWin::setUrlOpener({}); }
};

// Each test starts from reset app state with no remembered sample file. A save that records
// pictureLoc into UtilityMod::extractionImage then shows up plainly.
class ExtractionSettings : public ::testing::Test {
protected:
    void SetUp() override {
        App::resetForTests();
        UtilityMod::extractionImage.clear();
    }
    void TearDown() override { App::resetForTests(); }
    ov::test::ScopedUi ui;
    ScopedOpener opener;
};

// ---------------------------------------------------------------- numbers

TEST_F(ExtractionSettings, NumberTextsReadBackAsTheSameNumber) {
    // Hundredths of whole pixels: whole numbers written without a point.
    const QList<std::pair<qint64, const char*>> px{{10, "353"}, {36, "1270"},  {-7, "-247"},
                                                   {0, "0"},    {200, "7056"}, {300, "10583"}};
    // hundredths turns whole pixels at 72 per inch into hundredths of a millimetre, rounded. For
    // example, 10 px is 10 / 72 × 2540 = 352.78, written "353"; 300 px is 10583.33, written
    // "10583"; -7 px is -246.94, written "-247".
    for (const auto& [p, expected] : px) EXPECT_EQ(valueText(hundredths(p)), expected) << p;

    // For each value the text must have no exponent and must read back through leadingNumber as
    // exactly the same double, whatever digits that takes.
    for (double x : {75.5, 1.234 * 100, 2.555 * 100, -0.125, 1e-3, 123456.789}) {
        const QString t = valueText(x);
        EXPECT_FALSE(t.contains(QLatin1Char('e'))) << t.toStdString();
        EXPECT_EQ(UtilityMod::leadingNumber(t), x) << t.toStdString();
    }
    // NaN is written as "0", and 29.0 / 100 * 100 is written as the whole number "29" with no
    // fractional tail.
    EXPECT_EQ(valueText(std::nan("")), "0");
    EXPECT_EQ(valueText(29.0 / 100 * 100), "29");

    // fieldText writes the shortest form: "2.5", "3.53" and "0", and -0.0 loses its sign.
    EXPECT_EQ(fieldText(2.5), "2.5");
    EXPECT_EQ(fieldText(0), "0");
    EXPECT_EQ(fieldText(-0.0), "0");
    EXPECT_EQ(fieldText(3.53), "3.53");
    // With App::isComma set, fieldText writes a decimal comma. fieldNumber reads either separator.
    App::isComma = 1;
    EXPECT_EQ(fieldText(2.5), "2,5");
    EXPECT_DOUBLE_EQ(fieldNumber(QStringLiteral("2,5")), 2.5);
    EXPECT_DOUBLE_EQ(fieldNumber(QStringLiteral("2.5")), 2.5);
    // found starts true so the test can see fieldNumber clear it. On text with no number it
    // returns 0.0.
    bool found = true;
    EXPECT_EQ(fieldNumber(QStringLiteral("abc"), &found), 0.0);
    EXPECT_FALSE(found);
}

TEST_F(ExtractionSettings, TwentySixKeysExistWithTheirDefaults) {
    const PrinterVarsDict d = defaults();
    // There are exactly 26 extraction keys, and defaults() holds every one of them. The default
    // page is 655 × 842.
    ASSERT_EQ(ov::extraction::extractionKeys().size(), 26);
    for (const QString& k : ov::extraction::extractionKeys())
        EXPECT_TRUE(d.HasKey(k)) << k.toStdString();
    EXPECT_EQ(text(d, "extracPageWidth"), "655");
    EXPECT_EQ(text(d, "extracPageHeight"), "842");
    // "extrac" is stored as a boolean and "over" as an integer, so tests compare them with
    // SettingValue rather than as text.
    EXPECT_TRUE(d.Value(QStringLiteral("extrac"))->isBoolean());
    EXPECT_TRUE(d.Value(QStringLiteral("over"))->isInteger());
}

// ---------------------------------------------------------------- save: frame and page

struct FrameCase {
    const char* name;
    // The page size before any rotation, in points.
    QSize page;       // unturned, points
    qint64 rotation;  // degrees
    int scale;        // percent
    QSize frame;      // px
    // The frame's top-left on the picture as shown (turned and scaled), in pixels.
    qint64 x, y;      // frame on the shown picture
    // The expected key texts, in hundredths of a millimetre on the unturned page.
    const char *left, *top, *width, *height;
};

TEST_F(ExtractionSettings, SaveWritesTheFrameOnTheUnturnedPage) {
    // Worked case "rotation 90 at 50 %": f = 100 / 50 = 2. Then L = y = 20 and T = 800 − (200 +
    // 10) = 590. Doubled, these give 40 and 1180 px, written "1411" and "41628". The sides swap to
    // 300 × 200 px ("10583", "7056") and are not scaled.
    const QList<FrameCase> cases{
        // Shown 800 x 600: L 20, T 590, f 2.
        {"rotation 90 at 50 %",
         {1200, 1600},
         90,
         50,
         {200, 300},
         10,
         20,
         "1411",
         "41628",
         "10583",
         "7056"},
        {"rotation 0, 4 x 6 in", {612, 792}, 0, 100, {288, 432}, 0, 0, "0", "0", "10160", "15240"},
        // T = W - (w + x) = 792 - 432.
        {"rotation 90, 6 x 4 in shown",
         {612, 792},
         90,
         100,
         {432, 288},
         0,
         0,
         "0",
         "12700",
         "10160",
         "15240"},
        // L = W - (w + x) = 302, T = H - (h + y) = 348.
        {"rotation 180",
         {600, 800},
         180,
         100,
         {288, 432},
         10,
         20,
         "10654",
         "12277",
         "10160",
         "15240"},
        // L = H - (h + y) = 148, T = x = 10.
        {"rotation 270", {600, 800}, 270, 100, {288, 432}, 10, 20, "5221", "353", "15240", "10160"},
        // Above 100 % the position is not rescaled.
        {"scale 125", {400, 500}, 0, 125, {288, 432}, 72, 36, "2540", "1270", "10160", "15240"},
        {"frame past the left edge",
         {612, 792},
         0,
         100,
         {288, 432},
         -7,
         0,
         "-247",
         "0",
         "10160",
         "15240"},
    };
    for (const FrameCase& k : cases) {
        auto c = canvas(page(k.page.width(), k.page.height()));
        c->setRotation(k.rotation);
        c->setScale(k.scale);
        // The label size is given in inches as px / 72, so the frame is exactly k.frame pixels.
        c->setLabelSize(k.frame.width() / 72.0, k.frame.height() / 72.0, QStringLiteral("in"));
        c->xPos = k.x;
        c->yPos = k.y;
        // A successful save copies pictureLoc into UtilityMod::extractionImage, as checked below.
        c->pictureLoc = QStringLiteral("/tmp/sample.pdf");
        EditorFields f;
        f.rotation = k.rotation;
        f.scaleFld = QString::number(k.scale);
        PrinterVarsDict v = defaults();
        ASSERT_EQ(saveExtraction(*c, f, v), Ending::Saved) << k.name;
        // differing returns the keys whose text is not the one given. An empty list means every
        // key matched.
        EXPECT_EQ(differing(v, {{"extracLeft", k.left},
                                {"extracTop", k.top},
                                {"extracWidth", k.width},
                                {"extracHeight", k.height},
                                {"extracRot", QString::number(k.rotation)},
                                {"extracScale", QString::number(k.scale)},
                                {"extracPageWidth", QString::number(k.page.width())},
                                {"extracPageHeight", QString::number(k.page.height())}}),
                  QStringList())
            << k.name;
        // A save turns on both "extrac" and "forceExtrac".
        EXPECT_EQ(v.Value(QStringLiteral("extrac")), UtilityMod::SettingValue(true));
        EXPECT_EQ(v.Value(QStringLiteral("forceExtrac")), UtilityMod::SettingValue(true));
        // Crop off: the label's own size.
        EXPECT_EQ(
            differing(v, {{"cropLeft", "0"}, {"cropWidth", k.width}, {"cropHeight", k.height}}),
            QStringList())
            << k.name;
        EXPECT_EQ(UtilityMod::extractionImage, "/tmp/sample.pdf");
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();
}

// newRect takes top, left, width and height. So the crop (12, 10, 200, 300) gives cropLeft 10 px =
// 353 and cropTop 12 px = 423. At rotation 90 the crop's 300 px height becomes its width.
TEST_F(ExtractionSettings, SaveWritesCropRepeatsAndPageTwoOffset) {
    auto c = canvas(page(612, 792));
    c->setRotation(90);
    EditorFields f;
    f.rotation = 90;
    f.cropCheck = true;
    c->setCrops(true);
    c->cropRect = newRect(12, 10, 200, 300);
    // The page-two offset field is stored as its number times 100, so "2.5" becomes "250".
    f.PDFVAdjustFld = QStringLiteral("2.5");
    // Repeats are read only while several labels per page are chosen.
    c->setAcross(3);
    c->setHSpace(10);
    PrinterVarsDict v = defaults();
    ASSERT_EQ(saveExtraction(*c, f, v), Ending::Saved);
    EXPECT_EQ(differing(v, {{"cropLeft", "353"},
                            {"cropTop", "423"},
                            {"cropWidth", "10583"},  // the rectangle's height at rotation 90
                            {"cropHeight", "7056"},
                            {"2+VAdjust", "250"},
                            {"repeatAcross", "1"},
                            {"repeatDown", "1"},
                            {"repeatHOff", "0"},
                            {"repeatVOff", "0"}}),
              QStringList());

    // With multipleLabels on, across 2, down 3 and a 10 px gap are written, the gap as 353
    // hundredths.
    f.multipleLabels = true;
    c->setAcross(2);
    c->setDown(3);
    c->setHSpace(10);
    c->setVSpace(0);
    ASSERT_EQ(saveExtraction(*c, f, v), Ending::Saved);
    EXPECT_EQ(differing(v, {{"repeatAcross", "2"},
                            {"repeatDown", "3"},
                            {"repeatHOff", "353"},
                            {"repeatVOff", "0"}}),
              QStringList());

    // A comma-locale field reads as written.
    App::isComma = 1;
    // With the comma locale, "1,75" reads as 1.75 and is stored as "175".
    f.PDFVAdjustFld = QStringLiteral("1,75");
    ASSERT_EQ(saveExtraction(*c, f, v), Ending::Saved);
    EXPECT_EQ(text(v, "2+VAdjust"), "175");
}

// ---------------------------------------------------------------- save: moved sections

TEST_F(ExtractionSettings, SaveWritesMovedSectionsAtFullScale) {
    // The expected texts are lists, each element ending in "|".
    struct Case {
        int scale;
        qint64 rotation;
        const char *top, *left, *width, *height;
    };
    // Section (36, 10, 200, 100) at 50 % is scaled by 2 to 72, 20, 400 and 200 px, written 2540,
    // 706, 14111 and 7056. At 100 % and 125 % it stays at 36, 10, 200 and 100 px. Rotation does
    // not turn it.
    const QList<Case> cases{
        {50, 0, "2540|", "706|", "14111|", "7056|"},
        {100, 0, "1270|", "353|", "7056|", "3528|"},
        {125, 0, "1270|", "353|", "7056|", "3528|"},
        {50, 90, "2540|", "706|", "14111|", "7056|"},  // not turned
    };
    for (const Case& k : cases) {
        auto c = canvas(page(1200, 1600));
        c->setRotation(k.rotation);
        c->setScale(k.scale);
        // newPoint takes top and left. Across all cases the target (0, 36) is written unscaled as
        // overToTop "0|" and overToLeft "1270|".
        c->MoveFromRects.append(newRect(36, 10, 200, 100));
        c->MoveToPoints.append(newPoint(0, 36));
        EditorFields f;
        f.rotation = k.rotation;
        f.scaleFld = QString::number(k.scale);
        PrinterVarsDict v = defaults();
        ASSERT_EQ(saveExtraction(*c, f, v), Ending::Saved);
        // "over" holds the number of sections as an integer.
        EXPECT_EQ(v.Value(QStringLiteral("over")), UtilityMod::SettingValue(qint64(1)));
        EXPECT_EQ(differing(v, {{"overTop", k.top},
                                {"overLeft", k.left},
                                {"overWidth", k.width},
                                {"overHeight", k.height},
                                {"overToTop", "0|"},
                                {"overToLeft", "1270|"}}),
                  QStringList())
            << k.scale;

        // A second section: every list holds two values, each ending in "|".
        c->MoveFromRects.append(newRect(10, 0, 36, 36));
        // The second target (36, 10) is appended as 1270 and 353, so each list grows by one
        // "|"-ended value.
        c->MoveToPoints.append(newPoint(36, 10));
        ASSERT_EQ(saveExtraction(*c, f, v), Ending::Saved);
        EXPECT_EQ(
            differing(v, {{"over", "2"}, {"overToTop", "0|1270|"}, {"overToLeft", "1270|353|"}}),
            QStringList());

        // Sections deleted in the editor stay deleted.
        c->MoveFromRects.clear();
        c->MoveToPoints.clear();
        // With no sections, "over" becomes 0 and every section list is written empty, so no stale
        // values remain.
        ASSERT_EQ(saveExtraction(*c, f, v), Ending::Saved);
        EXPECT_EQ(v.Value(QStringLiteral("over")), UtilityMod::SettingValue(qint64(0)));
        for (const char* key :
             {"overTop", "overLeft", "overWidth", "overHeight", "overToTop", "overToLeft"})
            EXPECT_EQ(text(v, key), "") << key;
    }
}

// ---------------------------------------------------------------- save: endings

TEST_F(ExtractionSettings, FrameCoveringThePageNeedsNoExtraction) {
    struct Case {
        const char* name;
        QSize page, frame;
        Ending ending;
    };
    // Extraction is not needed only when the frame is at least as large as the page both ways. If
    // it is larger in just one direction, the save goes ahead.
    const QList<Case> cases{
        {"equal sizes", {288, 432}, {288, 432}, Ending::NotRequired},
        {"frame larger both ways", {200, 300}, {288, 432}, Ending::NotRequired},
        {"wider but lower", {200, 600}, {288, 432}, Ending::Saved},
        {"narrower but higher", {400, 300}, {288, 432}, Ending::Saved},
    };
    for (const Case& k : cases) {
        ui.ui.messages.clear();
        auto c = canvas(page(k.page.width(), k.page.height()));
        c->setLabelSize(k.frame.width() / 72.0, k.frame.height() / 72.0, QStringLiteral("in"));
        c->pictureLoc = QStringLiteral("/tmp/%1.pdf").arg(k.name);
        PrinterVarsDict v = defaults();
        // "extrac" and a position are preset so the test can show that NotRequired clears both
        // flags and leaves the position key as it was.
        v.setValue(QStringLiteral("extrac"), true);
        v.setValue(QStringLiteral("extracLeft"), QStringLiteral("1234"));
        EXPECT_EQ(saveExtraction(*c, EditorFields{}, v), k.ending) << k.name;
        // The sample file is taken in either case.
        EXPECT_EQ(UtilityMod::extractionImage, c->pictureLoc) << k.name;
        if (k.ending == Ending::NotRequired) {
            ASSERT_EQ(ui.ui.messages.size(), 1) << k.name;
            // The message separates its lines with "\r".
            EXPECT_EQ(ui.ui.messages.first(),
                      "The label you are trying to print is smaller than or equal size to the "
                      "label size.\r\rExtraction not required.");
            EXPECT_EQ(v.Value(QStringLiteral("extrac")), UtilityMod::SettingValue(false));
            EXPECT_EQ(v.Value(QStringLiteral("forceExtrac")), UtilityMod::SettingValue(false));
            EXPECT_EQ(text(v, "extracLeft"), "1234");
        } else {
            EXPECT_TRUE(ui.ui.messages.isEmpty()) << k.name;
        }
    }
}

TEST_F(ExtractionSettings, SaveRefusesWithAMessageAndChangesNothing) {
    struct Case {
        const char* name;
        bool picture;
        const char* scale;
        int shipping;
        double shippingScale;
        qint64 shippingRot;
        const char* message;
        // Each case defaults to a page-two offset of "0", which is valid.
        const char* pageOffset = "0";
    };
    // The shipping cases set shipping to 1. A shipping scale of 0 is refused as a bad scale. A
    // shipping area recorded at rotation 90 is refused when the editor's rotation field is left at
    // its default.
    const QList<Case> cases{
        {"no page", false, "100", 0, 0, 0, "You need to drop an image onto the window"},
        // A typed page-two offset is stored as typed or refused, never as 0.
        {"page-two offset not a number", true, "100", 0, 0, 0, "\"abc\" is not a number.", "abc"},
        {"page-two offset with a unit", true, "100", 0, 0, 0, "\"1.5mm\" is not a number.",
         " 1.5mm"},
        {"scale not a number", true, "abc", 0, 0, 0, ov::extraction::kBadScaleText},
        {"scale 0", true, "0", 0, 0, 0, ov::extraction::kBadScaleText},
        {"negative scale", true, "-50", 0, 0, 0, ov::extraction::kBadScaleText},
        {"shipping scale 0", true, "100", 1, 0, 0, ov::extraction::kBadScaleText},
        {"turned since the shipping area", true, "100", 1, 100, 90,
         ov::extraction::kTurnedSinceShippingText},
    };
    for (const Case& k : cases) {
        ui.ui.messages.clear();
        // The remembered sample file and the canvas's picture differ, so a refusal that still took
        // the new file would show.
        UtilityMod::extractionImage = QStringLiteral("/tmp/before.pdf");
        auto c = canvas(k.picture ? page(612, 792) : QImage());
        c->pictureLoc = QStringLiteral("/tmp/after.pdf");
        EditorFields f;
        f.scaleFld = QString::fromLatin1(k.scale);
        f.PDFVAdjustFld = QString::fromLatin1(k.pageOffset);
        f.shipping.shipping = k.shipping;
        f.shipping.shippingscale = k.shippingScale;
        f.shipping.shippingrot = k.shippingRot;
        f.shipping.shippingimgwid = 612;
        f.shipping.shippingimghei = 792;
        f.shipping.shippinglabwid = 288;
        f.shipping.shippinglabhei = 432;
        const PrinterVarsDict before = defaults();
        PrinterVarsDict v = before;
        EXPECT_EQ(saveExtraction(*c, f, v), Ending::Refused) << k.name;
        EXPECT_EQ(ui.ui.messages, QStringList{QString::fromUtf8(k.message)}) << k.name;
        // A refusal leaves every key's text exactly as it was.
        EXPECT_EQ(keys(v), keys(before)) << k.name;
        EXPECT_EQ(UtilityMod::extractionImage, "/tmp/before.pdf") << k.name;
    }
}

// ---------------------------------------------------------------- shipping area

TEST_F(ExtractionSettings, ShippingButtonRecordsTheAreaAndOpensTheNote) {
    auto empty = canvas();
    EditorFields f;
    // With no page dropped, the button shows its message, records no area and opens nothing.
    EXPECT_FALSE(ov::extraction::addShippingArea(*empty, f));
    EXPECT_EQ(ui.ui.messages, QStringList{"You need to drop an image on the window"});
    EXPECT_EQ(f.shipping.shipping, 0);
    EXPECT_TRUE(opener.urls.isEmpty());

    // Page 612 × 792 turned 90° at 75 % is shown as 594 × 459 (792 × 0.75 by 612 × 0.75). The
    // position is stored as shown, unscaled. The label sides come from the editor's 4 × 6 in
    // frame.
    auto c = canvas(page(612, 792));
    c->setRotation(90);
    c->setScale(75);
    c->xPos = 40;
    c->yPos = 12;
    f.rotation = 90;
    f.scaleFld = QStringLiteral("75");
    ASSERT_TRUE(ov::extraction::addShippingArea(*c, f));
    EXPECT_EQ(f.shipping.shipping, 1);
    EXPECT_EQ(f.shipping.shippingscale, 75.0);
    EXPECT_EQ(f.shipping.shippingleft, 40);
    EXPECT_EQ(f.shipping.shippingtop, 12);
    // The shown picture: turned, so its width is the page's height scaled.
    EXPECT_EQ(f.shipping.shippingimgwid, 594);
    EXPECT_EQ(f.shipping.shippingimghei, 459);
    EXPECT_EQ(f.shipping.shippinglabwid, 288);
    EXPECT_EQ(f.shipping.shippinglabhei, 432);
    EXPECT_EQ(f.shipping.shippingrot, 90);

    // The last press wins.
    c->xPos = 5;
    // A second press overwrites the stored area and opens the note again, so two addresses are
    // recorded.
    ASSERT_TRUE(ov::extraction::addShippingArea(*c, f));
    EXPECT_EQ(f.shipping.shippingleft, 5);
    ASSERT_EQ(opener.urls.size(), 2);
    EXPECT_EQ(opener.urls.first(), instrWin::shippingNoteUrl());
    EXPECT_TRUE(opener.urls.first().toString().startsWith("https://"));
    EXPECT_TRUE(
        opener.urls.first().path().endsWith("/dad-arodoza-zozuruv-ivevav/help/shippingnotei.html"));
}

// The shipping area is taken at the canvas's 100 % at (72, 36), and the frame is then saved at 50
// % at (0, 10). Each list key holds shipping first and frame second, "|"-separated. The frame's
// top is 10 × 2 = 20 px, written 706. Rotation and page size stay single values.
TEST_F(ExtractionSettings, SaveWithAShippingAreaWritesTwoAreas) {
    auto c = canvas(page(612, 792));
    EditorFields f;
    c->xPos = 72;
    c->yPos = 36;
    ASSERT_TRUE(ov::extraction::addShippingArea(*c, f));
    c->setScale(50);
    f.scaleFld = QStringLiteral("50");
    c->xPos = 0;
    c->yPos = 10;
    PrinterVarsDict v = defaults();
    ASSERT_EQ(saveExtraction(*c, f, v), Ending::Saved);
    EXPECT_EQ(differing(v, {{"extracLeft", "2540|0"},
                            {"extracTop", "1270|706"},
                            {"extracScale", "100|50"},
                            {"extracWidth", "10160|10160"},
                            {"extracHeight", "15240|15240"},
                            {"cropWidth", "10160|10160"},
                            {"cropHeight", "15240|15240"},
                            {"extracRot", "0"},
                            {"extracPageWidth", "612"}}),
              QStringList());
}

// ---------------------------------------------------------------- load

TEST_F(ExtractionSettings, LoadWithExtractionOffChangesOnlyCaptionAndPrompt) {
    // The default settings have extraction off. The stored rotation of 90 is therefore not
    // applied; only the adjusting flag, the Cancel caption and the page-two prompt are set.
    auto c = canvas(page(612, 792));
    EditorFields f;
    PrinterVarsDict v = defaults();
    v.setValue(QStringLiteral("extracRot"), QStringLiteral("90"));
    const auto r = loadExtraction(*c, f, v);
    EXPECT_EQ(r.status, LoadStatus::NotExtracting);
    EXPECT_TRUE(c->adjusting);
    EXPECT_EQ(f.cancelBtnCaption, "Cancel");
    EXPECT_EQ(f.PDFVAdjustFld, "0");
    EXPECT_EQ(f.rotation, 0);
    EXPECT_EQ(c->rotation, 0);
}

TEST_F(ExtractionSettings, LoadPlacesTheFrameOnTheTurnedPage) {
    // Rotation 90, page 612 x 792 at 80 %: PW 489, PH 633, X 58, Y 115, frame
    // 432 px wide: x = 633 - 432 - 115 = 86, y = 58.
    auto c = canvas();
    EditorFields f;
    const PrinterVarsDict v = stored({{"extracRot", "90"},
                                      {"extracScale", "80"},
                                      {"extracPageWidth", "612"},
                                      {"extracPageHeight", "792"},
                                      {"extracLeft", "2540"},
                                      {"extracTop", "5080"}});
    // Stored keys set both the rotation field and the canvas rotation. The scale of 80 goes to the
    // slider, the field and myScale.
    ASSERT_EQ(loadExtraction(*c, f, v).status, LoadStatus::Loaded);
    EXPECT_EQ(f.rotation, 90);
    EXPECT_EQ(c->rotation, 90);
    EXPECT_EQ(f.scaleSlider, 80);
    EXPECT_EQ(f.scaleFld, "80");
    EXPECT_EQ(c->myScale, 80.0);
    EXPECT_EQ(c->labelWid, 432);  // extracHeight wide, extracWidth high
    EXPECT_EQ(c->labelHei, 288);
    // With no page shown yet, the stored position is held in startXPos and startYPos rather than
    // xPos and yPos.
    EXPECT_NEAR(c->startXPos, 30.338888888888889, 1e-9);
    EXPECT_NEAR(c->startYPos, 20.461111111111111, 1e-9);
    EXPECT_FALSE(f.cropCheck);
    EXPECT_FALSE(f.multipleLabels);
    EXPECT_TRUE(c->MoveFromRects.isEmpty());

    // With the page shown the frame goes there at once.
    auto shown = canvas(page(612, 792));
    EditorFields g;
    ASSERT_EQ(loadExtraction(*shown, g, v).status, LoadStatus::Loaded);
    EXPECT_EQ(shown->xPos, 86);
    EXPECT_EQ(shown->yPos, 58);
}

// Stored hundredths come back as millimetres in the fields and as rounded pixels on the canvas.
// repeatHOff 250 becomes "2.5" in the field and 7 px on the canvas. cropLeft 100, which is 1 mm or
// 2.83 px, becomes 3.
TEST_F(ExtractionSettings, LoadRestoresRepeatsCropSectionsAndOffset) {
    const PrinterVarsDict v = stored({{"repeatAcross", "3"},
                                      {"repeatDown", "1"},
                                      {"repeatHOff", "250"},
                                      {"cropLeft", "100"},
                                      {"over", "2"},
                                      {"overTop", "1270|353|"},
                                      {"overLeft", "0|706|"},
                                      {"overWidth", "7056|1270|"},
                                      {"overHeight", "3528|1270|"},
                                      {"overToTop", "0|1270|"},
                                      {"overToLeft", "1270|353|"},
                                      {"2+VAdjust", "250"}});

    auto c = canvas(page(612, 792));
    EditorFields f;
    // The crop box is ticked because the stored crop differs from the label's full size. The other
    // crop keys still hold the label size, so the width comes back as 288.
    ASSERT_EQ(loadExtraction(*c, f, v).status, LoadStatus::Loaded);
    EXPECT_EQ(f.accrFld, "3");
    EXPECT_EQ(f.downFld, "1");
    EXPECT_EQ(f.HorizGapFld, "2.5");
    EXPECT_EQ(f.VertGapFld, "0");
    EXPECT_EQ(c->across(), 3);
    EXPECT_EQ(c->hSpace(), 7);
    EXPECT_TRUE(f.multipleLabels);
    EXPECT_TRUE(f.cropCheck);
    EXPECT_TRUE(c->crops());
    EXPECT_EQ(c->cropRect->Left, 3);
    EXPECT_EQ(c->cropRect->Width, 288);
    ASSERT_EQ(c->MoveFromRects.size(), 2);
    ASSERT_EQ(c->MoveToPoints.size(), 2);
    // The first section (1270, 0, 7056, 3528) comes back as 36, 0, 200 and 100 px.
    const Rect& r = *c->MoveFromRects.at(0);
    EXPECT_EQ(r.Top, 36);
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Width, 200);
    EXPECT_EQ(r.Height, 100);
    EXPECT_EQ(c->MoveToPoints.at(0)->Left, 36);
    EXPECT_EQ(c->MoveToPoints.at(1)->Top, 36);
    EXPECT_EQ(f.PDFVAdjustFld, "2.5");

    // Fields are written in the person's number format.
    App::isComma = 1;
    auto d = canvas(page(612, 792));
    EditorFields g;
    ASSERT_EQ(loadExtraction(*d, g, v).status, LoadStatus::Loaded);
    EXPECT_EQ(g.PDFVAdjustFld, "2,5");
    EXPECT_EQ(g.HorizGapFld, "2,5");
}

// At rotation 270 the stored crop of 200 × 300 px comes back turned as 300 wide by 200 high, and
// the label is 432 wide.
TEST_F(ExtractionSettings, LoadCropAtRotation270TakesWidthFromCropHeight) {
    PrinterVarsDict v = stored({{"extracRot", "270"},
                                {"cropWidth", "7056"},      // 200 px
                                {"cropHeight", "10583"}});  // 300 px
    auto c = canvas(page(612, 792));
    EditorFields f;
    ASSERT_EQ(loadExtraction(*c, f, v).status, LoadStatus::Loaded);
    EXPECT_TRUE(f.cropCheck);
    EXPECT_EQ(c->labelWid, 432);
    EXPECT_EQ(c->cropRect->Width, 300);
    EXPECT_EQ(c->cropRect->Height, 200);

    // One label per page and an unset crop leave the editor's own state.
    v.setValue(QStringLiteral("cropWidth"), QStringLiteral("10160"));
    v.setValue(QStringLiteral("cropHeight"), QStringLiteral("15240"));
    v.setValue(QStringLiteral("repeatHOff"), QStringLiteral("999"));
    auto d = canvas(page(612, 792));
    EditorFields g;
    ASSERT_EQ(loadExtraction(*d, g, v).status, LoadStatus::Loaded);
    EXPECT_FALSE(g.cropCheck);
    EXPECT_FALSE(g.multipleLabels);
    EXPECT_EQ(g.accrFld, "2");
    EXPECT_EQ(g.HorizGapFld, "");
}

TEST_F(ExtractionSettings, LoadOfCraftedSettingsStaysBounded) {
    struct Case {
        const char* name;
        QList<std::pair<const char*, const char*>> set;
        qsizetype sections;
        qint64 across, rotation, labelWid, labelHei;
    };
    // Builds n sections' worth of "100|".
    auto list = [](int n) {
        QString s;
        for (int i = 0; i < n; ++i) s += QStringLiteral("100|");
        return s;
    };
    // static so the pointer taken by constData() stays valid for as long as the case list uses it.
    static const QByteArray many = list(150).toLatin1();
    // Worked limits from the cases: the section count is capped by the shortest list and by 100. A
    // negative count gives none. Across is capped at 100. A rotation of 45 becomes 0, and 450
    // becomes 90, which turns the frame to 432 × 288.
    const QList<Case> cases{
        {"over beyond the lists", {{"over", "1000000"}, {"overTop", "100|"}}, 1, 1, 0, 288, 432},
        {"over 2, lists of one", {{"over", "2"}, {"overWidth", "353|"}}, 1, 1, 0, 288, 432},
        {"150 sections", {{"over", "150"}, {"overTop", many.constData()}}, 100, 1, 0, 288, 432},
        {"over negative", {{"over", "-3"}, {"overTop", "100|"}}, 0, 1, 0, 288, 432},
        {"huge repeat count", {{"repeatAcross", "100000"}}, 0, 100, 0, 288, 432},
        {"odd rotation", {{"extracRot", "45"}}, 0, 1, 0, 288, 432},
        {"rotation 450", {{"extracRot", "450"}}, 0, 1, 90, 432, 288},
        // A label side that cannot be a frame's leaves the frame the editor
        // opened with (4 x 6 in).
        {"no numbers", {{"extracWidth", "abc"}, {"extracLeft", "x|y|z"}}, 0, 1, 0, 288, 432},
        {"negative side", {{"extracWidth", "-5080"}}, 0, 1, 0, 288, 432},
        {"zero side", {{"extracHeight", "0"}}, 0, 1, 0, 288, 432},
        {"zero sides turned", {{"extracRot", "90"}, {"extracWidth", "0|0"}}, 0, 1, 90, 288, 432},
    };
    // Each case starts from stored() and overwrites only its own keys, and the load must still
    // report Loaded.
    for (const Case& k : cases) {
        PrinterVarsDict v = stored();
        for (const auto& [key, value] : k.set)
            v.setValue(QString::fromLatin1(key), QString::fromLatin1(value));
        auto c = canvas(page(612, 792));
        EditorFields f;
        ASSERT_EQ(loadExtraction(*c, f, v).status, LoadStatus::Loaded) << k.name;
        EXPECT_EQ(c->MoveFromRects.size(), k.sections) << k.name;
        EXPECT_EQ(c->MoveToPoints.size(), k.sections) << k.name;
        EXPECT_EQ(c->across(), k.across) << k.name;
        EXPECT_EQ(f.rotation, k.rotation) << k.name;
        EXPECT_EQ(c->labelWid, k.labelWid) << k.name;
        EXPECT_EQ(c->labelHei, k.labelHei) << k.name;
    }
}

// Keys are read in a fixed order, and the load stops at the first one missing. The rotation and
// repeats read before cropTop are set, while the page-two field read after it keeps "0".
TEST_F(ExtractionSettings, LoadStopsAtAMissingKey) {
    PrinterVarsDict v = stored({{"extracRot", "180"}, {"repeatAcross", "2"}});
    v.Remove(QStringLiteral("cropTop"));
    auto c = canvas(page(612, 792));
    EditorFields f;
    const auto r = loadExtraction(*c, f, v);
    EXPECT_EQ(r.status, LoadStatus::MissingKey);
    EXPECT_EQ(r.missingKey, "cropTop");
    // What came before stays set; what comes after is not reached.
    EXPECT_EQ(f.rotation, 180);
    EXPECT_TRUE(f.multipleLabels);
    EXPECT_EQ(f.PDFVAdjustFld, "0");

    // "extrac" is read before anything else, so its absence is reported even though extraction is
    // off by default.
    PrinterVarsDict w = defaults();
    w.Remove(QStringLiteral("extrac"));
    EditorFields g;
    EXPECT_EQ(loadExtraction(*c, g, w).missingKey, "extrac");
}

// ---------------------------------------------------------------- values from outside

// The check that presets and imported files go through: label sides that
// cannot be a frame's and scales the editor cannot hold are refused, with a
// reason; flags and other keys are not its business.
TEST_F(ExtractionSettings, ValuesFromOutsideTakeTheFormsTheProgramWrites) {
    using ov::extraction::extractionValueProblem;
    // Refused forms include non-positive or non-finite sides, exponent notation, scales of 0 or
    // above 100, three-part lists, rotation 45, a comma in the page-two offset, and an empty
    // element inside a section list.
    const QList<std::pair<const char*, const char*>> refused{
        {"extracWidth", "-5080"}, {"extracWidth", "0"},      {"extracHeight", "5080|0"},
        {"extracHeight", "nan"},  {"extracWidth", "inf"},    {"extracWidth", ""},
        {"extracWidth", "1e4"},   {"extracScale", "0"},      {"extracScale", "100.01"},
        {"extracScale", "1|2|3"}, {"extracLeft", "1|2|3"},   {"extracRot", "45"},
        {"repeatAcross", "0"},    {"extracPageHeight", "0"}, {"2+VAdjust", "1,5"},
        {"overTop", "1||"},
    };
    for (const auto& [key, value] : refused)
        EXPECT_NE(extractionValueProblem(key, value), QString()) << key << "=" << value;
    // The reason given for a side of 0 is exactly this text.
    EXPECT_EQ(extractionValueProblem("extracWidth", "0"), "a label side is a whole number above 0");
    // Accepted: two-part lists, scales in (0, 100], an empty or negative section list and a
    // negative page-two offset. Keys outside the extraction values, such as "extrac" and "Make",
    // are not checked.
    const QList<std::pair<const char*, const char*>> taken{
        {"extracWidth", "5080|5080"},
        {"extracScale", "1"},
        {"extracScale", "100|49.5"},
        {"extrac", "whatever"},
        {"Make", "-1"},
        {"over", "0"},
        {"overTop", ""},
        {"overTop", "1|-2|"},
        {"2+VAdjust", "-255.5"},
    };
    for (const auto& [key, value] : taken)
        EXPECT_EQ(extractionValueProblem(key, value), QString()) << key << "=" << value;
    // isLabelSide rejects NaN, infinity and 0, and accepts 1.
    EXPECT_FALSE(ov::extraction::isLabelSide(std::nan("")));
    EXPECT_FALSE(ov::extraction::isLabelSide(INFINITY));
    EXPECT_FALSE(ov::extraction::isLabelSide(0));
    EXPECT_TRUE(ov::extraction::isLabelSide(1));
}

// ---------------------------------------------------------------- round trip

// Extractions as the editor's save wrote them (every value text, as after the
// PPD), opened in the editor and saved without a change: every key comes back
// with the same text.
TEST_F(ExtractionSettings, StoredExtractionsSavedUnchangedComeBackByteIdentical) {
    struct Case {
        const char* name;
        QList<std::pair<const char*, QString>> keys;
        // The page size the canvas shows, which can differ from the stored page keys.
        QSize page = QSize(612, 792);  // as the canvas shows it
    };
    const QList<std::pair<const char*, QString>> common{
        {"forceExtrac", "True"}, {"extracPageWidth", "612"}, {"extracPageHeight", "792"}};
    // Several texts need not match any whole pixel. For example, extracLeft 12294 is 348.5 px, and
    // "255.50000000000003" is kept digit for digit. The ready-made case stores a page height of
    // 842 while the canvas shows 841.
    const QList<Case> cases{
        {"scale below 50 (typed with Option)",
         {{"extracScale", "30"},
          {"extracLeft", "4351"},
          {"extracTop", "1294"},
          {"extracWidth", "5080"},
          {"extracHeight", "7620"},
          {"cropWidth", "5080"},
          {"cropHeight", "7620"},
          {"2+VAdjust", "255.50000000000003"}}},
        {"fractional scale, turned, cropped",
         {{"extracScale", "75.6"},
          {"extracRot", "90"},
          {"extracLeft", "513"},
          {"extracTop", "19459"},
          {"extracWidth", "7620"},
          {"extracHeight", "5080"},
          {"cropLeft", "353"},
          {"cropTop", "423"},
          {"cropWidth", "5292"},
          {"cropHeight", "3528"}}},
        {"shipping area at 30, frame at 75.6",
         {{"extracScale", "30|75.6"},
          {"extracLeft", "1764|1727"},
          {"extracTop", "2705|513"},
          {"extracWidth", "5080|5080"},
          {"extracHeight", "7620|7620"},
          {"cropWidth", "5080|5080"},
          {"cropHeight", "7620|7620"}}},
        {"shipping area at 100, frame at 50",
         {{"extracScale", "100|50"},
          {"extracLeft", "2540|0"},
          {"extracTop", "1270|706"},
          {"extracWidth", "10160|10160"},
          {"extracHeight", "15240|15240"},
          {"cropWidth", "10160|10160"},
          {"cropHeight", "15240|15240"}}},
        {"page-two offset as Adjust Default Settings writes it",
         {{"extracScale", "100"}, {"extracLeft", "2540"}, {"2+VAdjust", "255.5"}}},
        {"negative page-two offset", {{"extracScale", "80"}, {"2+VAdjust", "-200"}}},
        // Places no whole pixel gives: moved by Adjust Default Settings' whole
        // millimetres, or written by a ready-made preset; each kept as stored
        // while nobody moves it (they used to move to the nearest pixel).
        {"places shifted by whole millimetres",
         {{"extracScale", "100"},
          {"extracLeft", "12294"},
          {"extracTop", "1323"},
          {"extracWidth", "5080"},
          {"extracHeight", "7620"},
          {"cropWidth", "5080"},
          {"cropHeight", "7620"}}},
        {"shipping area shifted, turned",
         {{"extracScale", "100|100"},
          {"extracRot", "180"},
          {"extracLeft", "10877|4763"},
          {"extracTop", "-59|-71"},
          {"extracWidth", "5080|5080"},
          {"extracHeight", "7620|7620"},
          {"cropWidth", "5080|5080"},
          {"cropHeight", "7620|7620"}}},
        {"ready-made: millimetres and a rounded page",
         {{"extracScale", "100"},      {"extracPageWidth", "595"},
          {"extracPageHeight", "842"}, {"extracLeft", "1000"},
          {"extracTop", "1500"},       {"extracWidth", "10000"},
          {"extracHeight", "15000"},   {"cropLeft", "500"},
          {"cropTop", "500"},          {"cropWidth", "9000"},
          {"cropHeight", "14000"},     {"repeatAcross", "2"},
          {"repeatDown", "2"},         {"repeatHOff", "300"},
          {"repeatVOff", "200"},       {"over", "1"},
          {"overTop", "1000|"},        {"overLeft", "1000|"},
          {"overWidth", "2000|"},      {"overHeight", "1000|"},
          {"overToTop", "5000|"},      {"overToLeft", "500|"}},
         QSize(595, 841)},
    };
    // Each case is loaded, then saved into a copy of what was loaded. Every key whose text changed
    // is listed.
    for (const Case& k : cases) {
        const PrinterVarsDict before = stored(common + k.keys);
        auto c = canvas(page(k.page.width(), k.page.height()));
        EditorFields f;
        ASSERT_EQ(loadExtraction(*c, f, before).status, LoadStatus::Loaded) << k.name;
        PrinterVarsDict after = before;
        ASSERT_EQ(saveExtraction(*c, f, after), Ending::Saved) << k.name;
        QStringList changed;
        const auto a = keys(after), b = keys(before);
        // Only keys present before are compared, so keys the save adds are not counted.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (a.value(it.key()) != it.value())
                changed << it.key() + ": " + a.value(it.key()) + " (stored " + it.value() + ")";
        EXPECT_TRUE(changed.isEmpty()) << k.name << ": " << changed.join(", ").toStdString();
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();
}

struct Scenario {
    qint64 rotation;
    double scale;
    bool crop, repeats, shipping;
    QString name() const {
        return QStringLiteral("rot %1 scale %2%3%4%5")
            .arg(rotation)
            .arg(scale)
            .arg(crop ? " crop" : "")
            .arg(repeats ? " repeats" : "")
            .arg(shipping ? " shipping" : "");
    }
};

const QImage& roundTripPage() {
    // Built once and shared by every canvas in the round trip, so each load sees the same sample
    // page.
    static const QImage p = page(500, 640);
    return p;
}

// The editor as the person leaves it before the first Save: a 2 x 3 in frame on
// the page, turned and scaled, with a crop, repeats, two sections and a shipping
// area as the scenario asks.
void edit(SelectCanvas& c, EditorFields& f, const Scenario& s) {
    c.setLabelSize(2, 3, QStringLiteral("in"));
    f.rotation = s.rotation;
    c.setRotation(s.rotation);
    // The shipping area is recorded first, at 100 % at (5, 3), and only then is the frame's own
    // scale set. This matches the order the button and the save expect.
    if (s.shipping) {
        // Recorded at full size in the page's corner.
        c.setScale(100);
        f.scaleFld = QStringLiteral("100");
        c.xPos = 5;
        c.yPos = 3;
        ASSERT_TRUE(ov::extraction::addShippingArea(c, f));
    }
    c.setScale(s.scale);
    // The slider holds the truncated scale clamped to 50..100: 30 gives 50, and 75.6 gives 75. The
    // field keeps the exact value, for example "75.6".
    f.scaleSlider = int(std::clamp(std::trunc(s.scale), 50.0, 100.0));
    f.scaleFld = valueText(s.scale);
    c.xPos = 37;
    c.yPos = 11;
    if (s.crop) {
        f.cropCheck = true;
        c.setCrops(true);
        c.cropRect = newRect(12, 10, 100, 150);
    }
    if (s.repeats) {
        f.multipleLabels = true;
        c.setAcross(3);
        c.setDown(2);
        c.setHSpace(10);
        c.setVSpace(7);
    }
    // Every scenario has two sections, so "over" is always "2" after the first save.
    c.MoveFromRects = {newRect(36, 20, 100, 50), newRect(101, 5, 61, 39)};
    c.MoveToPoints = {newPoint(0, 36), newPoint(200, 11)};
    f.PDFVAdjustFld = QStringLiteral("2.5");
}

// Everything a load must give back to the canvas, compared member by member. crop stays empty
// while crops are off. sections holds six values per section: the rectangle's top, left, width and
// height, then the target's top and left.
struct CanvasState {
    qint64 x, y, rotation, labelWid, labelHei, across, down, hSpace, vSpace;
    double scale;
    QList<qint64> crop, sections;
    bool operator==(const CanvasState&) const = default;
};
CanvasState state(const SelectCanvas& c) {
    CanvasState s{c.xPos,   c.yPos,     c.rotation, c.labelWid, c.labelHei, c.across(),
                  c.down(), c.hSpace(), c.vSpace(), c.myScale,  {},         {}};
    if (c.crops())
        s.crop = {c.cropRect->Top, c.cropRect->Left, c.cropRect->Width, c.cropRect->Height};
    // Reads MoveToPoints at the same index, so both lists are taken to be the same length.
    for (qsizetype i = 0; i < c.MoveFromRects.size(); ++i)
        s.sections << c.MoveFromRects[i]->Top << c.MoveFromRects[i]->Left
                   << c.MoveFromRects[i]->Width << c.MoveFromRects[i]->Height
                   << c.MoveToPoints[i]->Top << c.MoveToPoints[i]->Left;
    return s;
}

// 4 rotations × 5 scales × 2 × 2 × 2 gives 160 scenarios.
TEST_F(ExtractionSettings, SaveLoadSaveKeepsEveryKeyOverThreeCycles) {
    QList<Scenario> table;
    for (qint64 rotation : {0, 90, 180, 270})
        for (double scale : {30.0, 50.0, 75.6, 80.0, 100.0})
            for (bool crop : {false, true})
                for (bool repeats : {false, true})
                    for (bool shipping : {false, true})
                        table.append({rotation, scale, crop, repeats, shipping});

    for (const Scenario& s : table) {
        const std::string name = s.name().toStdString();
        auto c = canvas(roundTripPage());
        EditorFields f;
        edit(*c, f, s);
        const CanvasState edited = state(*c);
        PrinterVarsDict v = defaults();
        ASSERT_EQ(saveExtraction(*c, f, v), Ending::Saved) << name;
        const QMap<QString, QString> first = keys(v);
        EXPECT_EQ(first.value("over"), "2") << name;
        // A shipping area makes extracLeft a two-part list, with one "|".
        EXPECT_EQ(first.value("extracLeft").count('|'), s.shipping ? 1 : 0) << name;
        // What the save writes is what presets and imports are checked against.
        for (auto it = first.begin(); it != first.end(); ++it)
            EXPECT_EQ(ov::extraction::extractionValueProblem(it.key(), it.value()), QString())
                << name << " " << it.key().toStdString() << "=" << it.value().toStdString();

        // Each cycle loads the text form of the last save into a new canvas, checks the restored
        // state against the first edit, and saves again. The keys must equal the first save's in
        // every one of three cycles.
        for (int cycle = 1; cycle <= 3; ++cycle) {
            // As after the PPD: every value text. A new editor shows the sample page.
            const PrinterVarsDict stored = asText(v);
            auto next = canvas(roundTripPage());
            EditorFields g;
            ASSERT_EQ(loadExtraction(*next, g, stored).status, LoadStatus::Loaded) << name;
            EXPECT_EQ(state(*next), edited) << name << " cycle " << cycle;
            EXPECT_EQ(g.multipleLabels, s.repeats) << name;
            EXPECT_EQ(g.cropCheck, s.crop) << name;
            const auto& a = f.shipping;
            const auto& b = g.shipping;
            EXPECT_EQ(
                QList<double>({double(b.shipping), double(b.shippingleft), double(b.shippingtop),
                               b.shippingscale, double(b.shippingimgwid), double(b.shippingimghei),
                               double(b.shippinglabwid), double(b.shippinglabhei),
                               double(b.shippingrot)}),
                QList<double>({double(a.shipping), double(a.shippingleft), double(a.shippingtop),
                               a.shippingscale, double(a.shippingimgwid), double(a.shippingimghei),
                               double(a.shippinglabwid), double(a.shippinglabhei),
                               double(a.shippingrot)}))
                << name << " cycle " << cycle;
            // The save starts from fresh defaults, so the result rests only on what the load
            // restored, not on the previous cycle's keys.
            v = defaults();
            ASSERT_EQ(saveExtraction(*next, g, v), Ending::Saved) << name;
            EXPECT_EQ(keys(v), first) << name << " cycle " << cycle;
        }
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();
}

}  // namespace
