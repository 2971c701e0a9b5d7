// The records of the extraction controls and the page picture pipeline: which
// files are taken, PDF pages rendered in process at one pixel per point, the
// bounds on page and picture sizes, the white underlay, turns and scaling.
#include <gtest/gtest.h>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "ExtractionFixtures.h"
#include "controls/LoadingThread.h"
#include "controls/PagePictures.h"
#include "controls/Painting.h"
#include "controls/RectPoint.h"

using namespace ov::pages;

TEST(ExtractionRecords, ConstructorsTakeTheVerticalCoordinateFirstAndAreShared) {
    const RectRef r = newRect(1, 2, 3, 4);
    EXPECT_EQ(r->Top, 1);
    EXPECT_EQ(r->Left, 2);
    EXPECT_EQ(r->Width, 3);
    EXPECT_EQ(r->Height, 4);
    const PointRef p = newPoint(5, 7);
    EXPECT_EQ(p->Top, 5);
    EXPECT_EQ(p->Left, 7);
    // Every holder holds the same object.
    QList<RectRef> list{r};
    const QVariant tag = QVariant::fromValue(r);
    list[0]->Width = 99;
    EXPECT_EQ(tag.value<RectRef>()->Width, 99);
    EXPECT_EQ(tag.value<RectRef>().get(), r.get());
}

TEST(PagePictures, FilesAreTakenByTheExtensionOfTheirName) {
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {
        {"Label.Pdf", Kind::Pdf},           {"/x/y/label.PDF", Kind::Pdf},
        {"photo.jpeg", Kind::Picture},      {"photo.JPG", Kind::Picture},
        {"scan.TIFF", Kind::Picture},       {"shot.png", Kind::Picture},
        {"scan.tif", Kind::Rejected},       {"notes.txt", Kind::Rejected},
        {".png", Kind::Rejected},           {"/dir/.png", Kind::Rejected},
        {"noextension", Kind::Rejected},    {"odd.p df", Kind::Rejected},
        {"archive.pdf.gz", Kind::Rejected}, {"", Kind::Rejected},
    };
    for (const auto& c : cases) EXPECT_EQ(kindOf(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST(PagePictures, PdfPagesRenderAtOnePixelPerPointWithTheirMarks) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("three.pdf");
    ASSERT_TRUE(extest::writePdf(pdf, {{QSizeF(300, 200), {{QRect(10, 20, 30, 40), Qt::red}}},
                                       {QSizeF(595, 842), {{QRect(500, 700, 50, 60), Qt::blue}}},
                                       {QSizeF(144, 72), {}}}));
    const Loaded first = openPdf(pdf, 1);
    ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    EXPECT_EQ(first.pages, 3);
    ASSERT_TRUE(first.document);
    EXPECT_EQ(first.picture.size(), QSize(300, 200));
    EXPECT_TRUE(extest::near(first.picture.pixel(25, 40), Qt::red));
    EXPECT_TRUE(extest::near(first.picture.pixel(5, 5), Qt::white));
    // Opaque: the page lies on Poppler's white paper.
    EXPECT_FALSE(first.picture.hasAlphaChannel());

    const Loaded second = renderPage(first.document, 2);
    EXPECT_EQ(second.picture.size(), QSize(595, 842));
    EXPECT_TRUE(extest::near(second.picture.pixel(520, 730), Qt::blue));
    EXPECT_EQ(renderPage(first.document, 3).picture.size(), QSize(144, 72));
    EXPECT_FALSE(renderPage(first.document, 4).error.isEmpty());
    EXPECT_FALSE(renderPage(first.document, 0).error.isEmpty());
}

// The reader's state kept for the run (as after the window's first paint)
// changes no picture a PDF gives.
TEST(PagePictures, AReaderKeptReadyRendersPagesAsBefore) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("marks.pdf");
    ASSERT_TRUE(extest::writePdf(pdf, {{QSizeF(300, 200), {{QRect(10, 20, 30, 40), Qt::red}}}}));
    const Loaded before = openPdf(pdf, 1);
    ASSERT_TRUE(before.error.isEmpty()) << before.error.toStdString();
    ASSERT_TRUE(keepPdfReaderReady());
    ASSERT_TRUE(keepPdfReaderReady());  // once for the run, however often asked
    const Loaded after = openPdf(pdf, 1);
    ASSERT_TRUE(after.error.isEmpty()) << after.error.toStdString();
    EXPECT_TRUE(after.picture == before.picture);
}

TEST(PagePictures, FractionalPageSizesAreTruncatedAndTheRotateEntryHonoured) {
    QTemporaryDir dir;
    const QString a4 = dir.filePath("a4.pdf");
    // A4 is 595.276 x 841.89 points; a red square 10 pt from the bottom-left.
    ASSERT_TRUE(extest::writeBytes(
        a4, extest::rawPdf({{"0 0 595.276 841.89", "1 0 0 rg 0 0 10 10 re f", 0},
                            {"0 0 100.9 50.2", "0 0 1 rg 0 40 10 10.2 re f", 90}})));
    const Loaded page = openPdf(a4, 1);
    ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    EXPECT_EQ(page.picture.size(), QSize(595, 841));
    EXPECT_TRUE(extest::near(page.picture.pixel(5, 836), Qt::red));
    // A page turned by its /Rotate entry is shown as a viewer shows it: the
    // blue square at the top-left of the unturned page lands at the top right.
    const Loaded turned = renderPage(page.document, 2);
    ASSERT_TRUE(turned.error.isEmpty());
    EXPECT_EQ(turned.picture.size(), QSize(50, 100));
    EXPECT_TRUE(extest::near(turned.picture.pixel(45, 5), Qt::blue));
}

TEST(PagePictures, UnreadableEmptyAndHugeFilesGiveAMessageAndNoPicture) {
    QTemporaryDir dir;
    const QString notPdf = dir.filePath("notes.pdf");
    ASSERT_TRUE(extest::writeBytes(notPdf, "just some text\n"));
    const QString empty = dir.filePath("empty.pdf");
    ASSERT_TRUE(extest::writeBytes(empty, extest::rawPdf({})));
    const QString huge = dir.filePath("huge.pdf");
    // 200 x 200 inches: 207 million pixels at one per point.
    ASSERT_TRUE(extest::writePdf(huge, {{QSizeF(14400, 14400), {}}}));
    const QString wide = dir.filePath("wide.pdf");
    ASSERT_TRUE(extest::writeBytes(wide, extest::rawPdf({{"0 0 40000 10", "", 0}})));
    for (const QString& f : {notPdf, empty, huge, wide}) {
        const Loaded r = openPdf(f, 1);
        EXPECT_TRUE(r.picture.isNull()) << f.toStdString();
        EXPECT_FALSE(r.error.isEmpty()) << f.toStdString();
    }
    EXPECT_TRUE(openPdf(empty, 1).error.contains("has no pages"));
    EXPECT_TRUE(openPdf(huge, 1).error.contains("too large"));
    EXPECT_TRUE(openPdf(dir.filePath("missing.pdf"), 1).picture.isNull());

    const QString garbage = dir.filePath("broken.png");
    ASSERT_TRUE(extest::writeBytes(garbage, QByteArray(200, 'x')));
    EXPECT_FALSE(readPicture(garbage).error.isEmpty());
    EXPECT_TRUE(readPicture(garbage).picture.isNull());
}

// A PNG whose header announces a picture far above the bound (and whose data is
// cut short): refused from the header, before any decoding.
TEST(PagePictures, APictureAboveTheBoundIsRefusedBeforeDecoding) {
    QTemporaryDir dir;
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::green);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(small.save(&b, "PNG"));
    }
    // IHDR: width and height at bytes 16..23, CRC after the 13 data bytes.
    auto be32 = [](quint32 v) {
        QByteArray o(4, 0);
        for (int i = 0; i < 4; ++i) o[i] = char((v >> (24 - 8 * i)) & 0xFF);
        return o;
    };
    png.replace(16, 4, be32(40000));
    png.replace(20, 4, be32(40000));
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(png[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    png.replace(29, 4, be32(~crc));
    const QString path = dir.filePath("huge.png");
    ASSERT_TRUE(extest::writeBytes(path, png));
    ASSERT_EQ(QImageReader(path).size(), QSize(40000, 40000));
    const Loaded r = readPicture(path);
    EXPECT_TRUE(r.picture.isNull());
    EXPECT_TRUE(r.error.contains("too large")) << r.error.toStdString();

    applyAllocationLimit();
    EXPECT_GT(QImageReader::allocationLimit(), 0);
    EXPECT_LE(QImageReader::allocationLimit(), kAllocationLimitMB);
}

TEST(PagePictures, PicturesAreReadInEveryTakenFormatAndTransparencyShowsWhite) {
    QTemporaryDir dir;
    QImage pic(40, 30, QImage::Format_ARGB32);
    pic.fill(Qt::transparent);
    pic.setPixel(3, 4, qRgba(255, 0, 0, 255));
    ASSERT_TRUE(pic.save(dir.filePath("clear.png")));
    const Loaded png = readPicture(dir.filePath("clear.png"));
    ASSERT_TRUE(png.error.isEmpty());
    const QImage white = onWhite(png.picture);
    EXPECT_FALSE(white.hasAlphaChannel());
    EXPECT_EQ(white.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(white.pixel(3, 4), qRgb(255, 0, 0));
    // Half-transparent black over white gives grey.
    QImage half(2, 2, QImage::Format_ARGB32);
    half.fill(qRgba(0, 0, 0, 128));
    EXPECT_TRUE(extest::near(onWhite(half).pixel(1, 1), QColor(127, 127, 127), 2));

    QImage solid(20, 10, QImage::Format_RGB32);
    solid.fill(Qt::blue);
    for (const char* name : {"a.jpg", "b.JPEG", "c.tiff", "d.PNG"}) {
        const QString path = dir.filePath(name);
        const QByteArray format = QByteArray(name).mid(2).toLower() == "jpg"
                                      ? QByteArray("jpeg")
                                      : QByteArray(name).mid(2).toLower();
        ASSERT_TRUE(solid.save(path, format.constData())) << name;
        const Loaded r = readPicture(path);
        EXPECT_EQ(r.picture.size(), QSize(20, 10)) << name;
        EXPECT_TRUE(extest::near(r.picture.pixel(5, 5), Qt::blue, 8)) << name;
    }
}

TEST(PagePictures, QuarterTurnsMapPixelsAndScalingTruncates) {
    QImage page(100, 50, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setPixel(0, 0, qRgb(255, 0, 0));
    const struct {
        int rotation;
        QSize size;
        QPoint red;
    } turns[] = {
        {0, {100, 50}, {0, 0}},
        {90, {50, 100}, {49, 0}},
        {180, {100, 50}, {99, 49}},
        {270, {50, 100}, {0, 99}},
    };
    for (const auto& t : turns) {
        const QImage r = turnAndScale(page, t.rotation, 100);
        EXPECT_EQ(r.size(), t.size) << t.rotation;
        EXPECT_EQ(r.pixel(t.red), qRgb(255, 0, 0)) << t.rotation;
        EXPECT_EQ(r.format(), QImage::Format_RGB32);
    }
    // Every pixel follows the same map: (x, y) -> (H-1-y, x) for 90.
    QImage noise(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) noise.setPixel(x, y, qRgb(x * 30, y * 40, 7));
    const QImage q = turnAndScale(noise, 90, 100);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(q.pixel(4 - y, x), noise.pixel(x, y));

    QImage a4(595, 842, QImage::Format_RGB32);
    a4.fill(Qt::white);
    EXPECT_EQ(turnAndScale(a4, 0, 50).size(), QSize(297, 421));
    EXPECT_EQ(turnAndScale(a4, 90, 50).size(), QSize(421, 297));
    EXPECT_EQ(turnAndScale(a4, 0, 80).size(), QSize(476, 673));
    // Degenerate scales keep a picture of at least one pixel; a huge scale stays
    // within the pixel bound.
    EXPECT_EQ(turnAndScale(a4, 0, 0).size(), QSize(1, 1));
    EXPECT_EQ(turnAndScale(a4, 0, -20).size(), QSize(1, 1));
    EXPECT_EQ(turnAndScale(a4, 0, qQNaN()).size(), QSize(595, 842));
    const QImage big = turnAndScale(a4, 0, 100000);
    EXPECT_LE(qint64(big.width()) * big.height(), kMaxPixels);
    EXPECT_TRUE(turnAndScale(QImage(), 90, 50).isNull());
}

// Loads and the freeing after them run on one thread of their own, in the order
// given; the owner can wait for them, and its end runs what is still queued.
TEST(LoadingThread, JobsRunInOrderOnOneOtherThreadAndNoneIsDropped) {
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::atomic<bool> release{false};
    {
        ov::LoadingThread loader;
        // The first job holds the thread, so the others queue behind it.
        loader.start([&] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            order.push_back(0);
            threads.insert(std::this_thread::get_id());
        });
        for (int i = 1; i < 50; ++i)
            loader.start([&, i] {
                order.push_back(i);
                threads.insert(std::this_thread::get_id());
            });
        EXPECT_TRUE(order.empty());
        release = true;
        loader.waitForDone();
        ASSERT_EQ(order.size(), 50u);
        for (int i = 0; i < 50; ++i) EXPECT_EQ(order[size_t(i)], i);
        EXPECT_EQ(threads.size(), 1u);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
        // Waiting with nothing queued returns at once; jobs still queued when
        // the owner goes are run before the thread ends.
        loader.waitForDone();
        for (int i = 50; i < 60; ++i) loader.start([&, i] { order.push_back(i); });
    }
    ASSERT_EQ(order.size(), 60u);
    EXPECT_EQ(order.back(), 59);
}

// The halo drawn from its kept pictures gives exactly the pixels of its three
// layers filled at 95 % transparency, over any background, in the formats the
// controls paint into, for short and tall rings, thin ones and ones partly off
// the picture; rings too large for a kept picture, and painters that scale, are
// still filled in bands.
TEST(PaintingHalo, PicturesGiveThePixelsOfTheTranslucentFills) {
    const auto reference = [](QImage& img, const QRect& r, double zoom) {
        QPainter g(&img);
        g.scale(zoom, zoom);
        g.setOpacity(ov::opacityOf(95));
        const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
        for (int k = 1; k < 4; ++k)
            for (const QRect& ring :
                 {QRect(x - k, y - k, w + 2 * k, k), QRect(x - k, y + h, w + 2 * k, k),
                  QRect(x - k, y, k, h), QRect(x + w, y, k, h)})
                for (int row = ring.top(); row <= ring.bottom() && ring.width() > 0; ++row)
                    g.fillRect(QRect(ring.left(), row, ring.width(), 1), Qt::black);
    };
    QImage noise(700, 620, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    const QRect rings[] = {QRect(10, 10, 288, 432), QRect(300, 5, 134, 600),
                           QRect(50, 500, 1, 1),    QRect(600, 400, 0, 50),
                           QRect(-2, -1, 40, 30),   QRect(680, 600, 100, 100),
                           QRect(20, 100, 40, 9000)};
    // The last: a painter that doubles, as on a screen of two pixels a point.
    for (const auto& [format, zoom] :
         {std::pair{QImage::Format_RGB32, 1.0}, std::pair{QImage::Format_ARGB32_Premultiplied, 1.0},
          std::pair{QImage::Format_RGB32, 2.0}}) {
        for (const QRect& r : rings) {
            QImage want = noise.convertToFormat(format), got = want;
            reference(want, r, zoom);
            {
                QPainter g(&got);
                g.scale(zoom, zoom);
                g.setOpacity(0.4);
                ov::drawHalo(g, r);
                EXPECT_DOUBLE_EQ(g.opacity(), 0.4);
            }
            EXPECT_TRUE(got == want)
                << "format " << int(format) << " zoom " << zoom << " ring " << r.x() << "," << r.y()
                << " " << r.width() << "x" << r.height();
        }
    }
}
