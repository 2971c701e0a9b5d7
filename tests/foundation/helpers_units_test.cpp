// Unit conversions, rounding, the decimal comma, existence tests, extensions, the
// gradient painter, revealing a file and resizing a window.
#include <gtest/gtest.h>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>

#include "core/AppState.h"
#include "core/Helpers.h"

// Uses 72 points per inch and 25.4 mm per inch: 4 in is 101.6 mm and 4 × 72 = 288 px.
TEST(HelpersUnits, Conversions) {
    EXPECT_DOUBLE_EQ(HelperMod::InchesToMM(4), 101.6);
    EXPECT_DOUBLE_EQ(HelperMod::mmToInches(101.6), 4.0);
    EXPECT_EQ(HelperMod::InchesToPx(4), 288);
    EXPECT_EQ(HelperMod::InchesToPx(0), 0);
    EXPECT_EQ(HelperMod::InchesToPx(1.0 / 144), 1);  // an exact half point goes up
    EXPECT_EQ(HelperMod::mmToPx(101.6), 288);
    // 0.1 mm is 0.1 / 25.4 × 72 ≈ 0.283 points, which rounds to 0.
    EXPECT_EQ(HelperMod::mmToPx(0.1), 0);
    EXPECT_EQ(HelperMod::mmToPx(25.4), 72);
    EXPECT_EQ(HelperMod::mmToPx(50.8), 144);
    EXPECT_EQ(HelperMod::mmToPx(0.2), 1);  // 0.567 points
    EXPECT_DOUBLE_EQ(HelperMod::pxToMM(288), 101.6);
    EXPECT_DOUBLE_EQ(HelperMod::pxToMM(0), 0.0);
    EXPECT_DOUBLE_EQ(HelperMod::pxToMM(1), 25.4 / 72);
    // Divided first, then multiplied: the exact double of each order.
    EXPECT_EQ(HelperMod::pxToMM(203), (203.0 / 72.0) * 25.4);
    // The expected value uses the same order: 57.15 / 25.4 = 2.25 in, × 72 = 162 px.
    EXPECT_EQ(HelperMod::mmToPx(57.15), int(std::round((57.15 / 25.4) * 72.0)));
}

// Rounds half up at the given number of decimals: 2.345678 at 2 gives 2.35, and 2.5 at 0 gives 3.
// A negative count gives NaN.
TEST(HelpersUnits, RoundDecimals) {
    EXPECT_DOUBLE_EQ(MainMod::RoundDecimals(2.345678, 2), 2.35);
    EXPECT_DOUBLE_EQ(MainMod::RoundDecimals(2.345678, 0), 2.0);
    EXPECT_DOUBLE_EQ(MainMod::RoundDecimals(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(MainMod::RoundDecimals(101.6, 2), 101.6);
    EXPECT_DOUBLE_EQ(MainMod::RoundDecimals(3.14159, 3), 3.142);
    EXPECT_TRUE(std::isnan(MainMod::RoundDecimals(2.3, -1)));
}

TEST(HelpersUnits, ContainsAndComma) {
    // Case-insensitive substring match: "PRINTER u" matches across the word boundary in "Label
    // Printer USB".
    EXPECT_TRUE(HelperMod::Contains("Label Printer USB", "usb"));
    EXPECT_TRUE(HelperMod::Contains("Label Printer USB", "PRINTER u"));
    EXPECT_FALSE(HelperMod::Contains("Label Printer USB", "network"));

    // App::isComma is global. Only 1 turns every '.' into ','; 0 and 2 leave the text alone. It is
    // set back to 0 so later tests see the default.
    App::isComma = 1;
    EXPECT_EQ(MainMod::iscommafunc("4.00 x 6.00 inches"), "4,00 x 6,00 inches");
    EXPECT_EQ(MainMod::iscommafunc("a.b.c"), "a,b,c");
    App::isComma = 0;
    EXPECT_EQ(MainMod::iscommafunc("4.00 x 6.00 inches"), "4.00 x 6.00 inches");
    App::isComma = 2;
    EXPECT_EQ(MainMod::iscommafunc("4.00"), "4.00");
    App::isComma = 0;
}

// Expected results are the text after the last dot of the final path component, in its own case.
// Leading-dot names, a trailing dot, dots only in folder names, and "file.tar gz" all give "". A
// trailing slash is ignored, as "/tmp/x/y.jpg/" shows.
TEST(HelpersUnits, Extension) {
    struct Row {
        const char* name;
        const char* ext;
    } rows[] = {{"label.pdf", "pdf"},
                {"archive.tar.gz", "gz"},
                {"Label.PDF", "PDF"},
                {"my file.pdf", "pdf"},
                {"file.tar gz", ""},
                {".profile", ""},
                {".hidden.txt", "txt"},
                {"README", ""},
                {"name.", ""},
                {"/tmp/a.b/label", ""},
                {"/tmp/x/label.png", "png"},
                {"/tmp/x/y.jpg/", "jpg"},
                {"", ""}};
    // Streaming the name labels the failing row.
    for (const Row& r : rows) EXPECT_EQ(HelperMod::Extension(QString(r.name)), r.ext) << r.name;
    EXPECT_EQ(HelperMod::Extension(QFileInfo("/tmp/x/sheet.Pdf")), "Pdf");
}

TEST(HelpersUnits, ExistenceTests) {
    QTemporaryDir dir;
    const QString present = dir.filePath("present");
    QFile f(present);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString absent = dir.filePath("absent");
    const QString dangling = dir.filePath("dangling");
    // A symlink to a target that is never made. The rows below expect it to count as existing.
    ASSERT_TRUE(QFile::link(dir.filePath("nothing-here"), dangling));

    // A null pointer, an empty path and "/" make both checks false, so neither is the negation of
    // the other for these inputs.
    EXPECT_FALSE(MainMod::NotNilAndExists(static_cast<const QFileInfo*>(nullptr)));
    EXPECT_FALSE(MainMod::NotNilAndDoesntExist(static_cast<const QFileInfo*>(nullptr)));
    for (const QString& noName : {QString(), QString("/")}) {
        EXPECT_FALSE(MainMod::NotNilAndExists(noName)) << noName.toStdString();
        EXPECT_FALSE(MainMod::NotNilAndDoesntExist(noName)) << noName.toStdString();
    }
    struct Row {
        QString path;
        bool exists;
    } rows[] = {{present, true},
                {absent, false},
                {dangling, true},
                {dir.path() + "/", true},
                {dir.path(), true}};
    for (const Row& r : rows) {
        EXPECT_EQ(MainMod::NotNilAndExists(r.path), r.exists) << r.path.toStdString();
        EXPECT_EQ(MainMod::NotNilAndDoesntExist(r.path), !r.exists) << r.path.toStdString();
        const QFileInfo item(r.path);
        EXPECT_EQ(MainMod::NotNilAndExists(&item), r.exists);
        EXPECT_EQ(MainMod::NotNilAndDoesntExist(&item), !r.exists);
    }
}

namespace {
// A single-colour ARGB32 background, so any pixel the gradient should not touch can be compared
// with the fill.
QImage canvas(int w, int h, QRgb fill) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(fill);
    return img;
}
}  // namespace

// Width and height of -1 cover the whole image. Each row is the first colour × (h − y) / h plus
// the second × y / h, truncated. With h = 4 and y = 1, red is 255 × 3 / 4 = 191.25, giving 191,
// and blue is 63.75, giving 63. The second colour itself never appears in a row.
TEST(HelpersGradient, RowsAreTheTruncatedMix) {
    const QRgb green = qRgb(0, 200, 0);
    QImage img = canvas(10, 4, green);
    {
        QPainter p(&img);
        // Arguments in order: first colour, second colour, corner radius, left, top, width,
        // height.
        MainMod::gradient(&p, 0xFF0000, 0x0000FF, 0, 0, 0, -1, -1);
    }
    const QRgb rows[] = {qRgb(255, 0, 0), qRgb(191, 0, 63), qRgb(127, 0, 127), qRgb(63, 0, 191)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(img.pixel(x, y), rows[y]) << x << "," << y;

    // Height 1: only the first colour's row.
    QImage one = canvas(3, 1, green);
    {
        QPainter p(&one);
        MainMod::gradient(&p, 0x102030, 0xFFFFFF, 0, 0, 0, -1, -1);
    }
    EXPECT_EQ(one.pixel(1, 0), qRgb(0x10, 0x20, 0x30));
}

// Left 5, top 6, width 20, height 10 cover x 5–24 and y 6–15. The radius 16 cuts off the four
// corner pixels, while the middles of the edges are painted.
TEST(HelpersGradient, RoundedCornersAndPlacementKeepTheTarget) {
    const QRgb green = qRgb(0, 200, 0);
    QImage img = canvas(40, 30, green);
    {
        QPainter p(&img);
        MainMod::gradient(&p, 0xFF0000, 0xFF0000, 16, 5, 6, 20, 10);
    }
    // Outside the picture's area: untouched.
    EXPECT_EQ(img.pixel(4, 10), green);
    EXPECT_EQ(img.pixel(25, 10), green);
    EXPECT_EQ(img.pixel(10, 5), green);
    EXPECT_EQ(img.pixel(10, 16), green);
    // The rounded-off corners of the picture keep the target too.
    EXPECT_EQ(img.pixel(5, 6), green);
    EXPECT_EQ(img.pixel(24, 6), green);
    EXPECT_EQ(img.pixel(5, 15), green);
    EXPECT_EQ(img.pixel(24, 15), green);
    // Inside: painted, edges included away from the corners.
    EXPECT_EQ(img.pixel(15, 11), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(15, 6), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(5, 11), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(24, 11), qRgb(255, 0, 0));
}

// Painted straight into a picture's pixels or, where the painter has a clip (or
// another target), through a picture of its own: the same pixels either way,
// over a patterned target, in each target format, placed partly outside it.
TEST(HelpersGradient, StraightIntoTheTargetGivesTheSamePixels) {
    struct Case {
        QImage::Format format;
        int corner, left, top, width, height;
    };
    const Case cases[] = {
        {QImage::Format_ARGB32, 0, 0, 0, -1, -1},
        {QImage::Format_ARGB32, 16, 5, 6, 20, 10},
        {QImage::Format_ARGB32_Premultiplied, 22, 3, 2, 33, 25},
        {QImage::Format_RGB32, 9, -4, -3, 20, 12},
        {QImage::Format_ARGB32, 30, 30, 20, 20, 15},  // past the right and bottom edges
    };
    for (const Case& c : cases) {
        // Every pixel has its own colour, so a pixel painted wrongly on either path makes the
        // images differ.
        QImage pattern(40, 30, c.format);
        for (int y = 0; y < pattern.height(); ++y)
            for (int x = 0; x < pattern.width(); ++x)
                pattern.setPixel(x, y, qRgba(x * 6, y * 8, (x * y) & 0xFF, 255));
        QImage straight = pattern, drawn = pattern;
        {
            QPainter p(&straight);
            MainMod::gradient(&p, 0x2D94FA, 0x247CF9, c.corner, c.left, c.top, c.width, c.height);
        }
        {
            QPainter p(&drawn);
            // A clip over the whole image hides nothing but selects the other drawing path, so any
            // difference between the images comes from the path.
            p.setClipRect(drawn.rect());
            MainMod::gradient(&p, 0x2D94FA, 0x247CF9, c.corner, c.left, c.top, c.width, c.height);
        }
        // Guards against both paths painting nothing, which would also make them equal.
        EXPECT_NE(straight, pattern) << c.corner << " " << c.left;
        EXPECT_EQ(straight, drawn) << c.format << " " << c.corner << " " << c.left << " " << c.top;
    }
}

// A zero width or height leaves every pixel as it was, whatever the corner radius.
TEST(HelpersGradient, EmptySizesPaintNothing) {
    const QRgb green = qRgb(0, 200, 0);
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        QImage img = canvas(8, 8, green);
        {
            QPainter p(&img);
            MainMod::gradient(&p, 0xFF0000, 0x0000FF, 4, 0, 0, w, h);
        }
        EXPECT_EQ(img, canvas(8, 8, green)) << w << "x" << h;
    }
    MainMod::gradient(nullptr, 0, 0, 0, 0, 0, 4, 4);  // no target: nothing happens
}

TEST(HelpersReveal, OpensTheFolderThatHoldsTheFile) {
    QList<QUrl> opened;
    // The recording opener stands in for the opener, so nothing is actually opened.
    HelperMod::setUrlOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    HelperMod::RevealInFinder("/home/someone/labels/export.pprf");
    // "sub/.." is resolved and the blank in the file name does no harm: both calls give the same
    // folder. The empty path opens nothing, so two URLs are expected.
    HelperMod::RevealInFinder("/home/someone/labels/sub/../export two.pprf");
    HelperMod::RevealInFinder("");
    // Set back to empty before the assertions, so a failing ASSERT cannot leave the recording
    // opener installed.
    HelperMod::setUrlOpener({});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile("/home/someone/labels"));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile("/home/someone/labels"));
}

namespace {
class ResizeRecorder : public QWidget {
public:
    QList<QSize> sizes;

protected:
    void resizeEvent(QResizeEvent* e) override { sizes << e->size(); }
};
}  // namespace

TEST(HelpersResize, WidthFirstThenHeight) {
    ResizeRecorder w;
    w.resize(100, 80);
    w.show();
    // Drops the events from the first resize and from show(), so only SmoothResize's events are
    // counted.
    w.sizes.clear();
    // Expected to change the width first and then the height, giving exactly two resize events.
    HelperMod::SmoothResize(&w, 300, 200);
    EXPECT_EQ(w.size(), QSize(300, 200));
    ASSERT_EQ(w.sizes.size(), 2);
    EXPECT_EQ(w.sizes[0], QSize(300, 80));
    EXPECT_EQ(w.sizes[1], QSize(300, 200));
    HelperMod::SmoothResize(nullptr, 1, 1);  // no window: nothing happens
}
