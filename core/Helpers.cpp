/*
 * Implements the length, rounding, comma, existence, extension, revealing, resizing and gradient
 * helpers. Unit conversions pass through points at 72 per inch and round with roundToInt, so NaN
 * and out-of-range results stay defined. Path helpers take the last component after stripping
 * trailing slashes. RevealInFinder uses a replaceable UrlOpener kept in one static before falling
 * back to QDesktopServices. gradient paints through a one-byte mask of the rounded rectangle,
 * writing rows straight into a raster image target when the painter alters nothing, and otherwise
 * into a picture that is drawn afterwards.
 */
#include "core/Helpers.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>
#include <limits>

#include "core/AppState.h"

namespace HelperMod {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

// Nearest whole number, halves away from zero, kept inside the int range.
int roundToInt(double v) {
    // NaN becomes 0 and values past the int limits are clamped, because converting those to int is
    // undefined; 2.5 rounds to 3 and -2.5 to -3.
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(r);
}

// The last component of a path, a trailing "/" ignored.
QString lastComponent(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

UrlOpener& urlOpener() {
    // Function-local static, built on first use; while it holds an empty function, the desktop's
    // own opener is used.
    static UrlOpener opener;
    return opener;
}

}  // namespace

double InchesToMM(double x) {
    return x * kMmPerInch;
}
double mmToInches(double x) {
    return x / kMmPerInch;
}
int InchesToPx(double x) {
    return roundToInt(x * kPointsPerInch);
}
int mmToPx(double x) {
    return roundToInt((x / kMmPerInch) * kPointsPerInch);
}
double pxToMM(int p) {
    return (double(p) / kPointsPerInch) * kMmPerInch;
}

bool Contains(const QString& text, const QString& part) {
    return text.contains(part, Qt::CaseInsensitive);
}

QString Extension(const QString& path) {
    const QString name = lastComponent(path);
    const QStringList fields = name.split(QLatin1Char('.'));
    const qsizetype n = fields.size();
    if (n < 2) return QString();
    // ".bashrc" splits into an empty field and "bashrc", so a leading dot alone is no extension;
    // "a.tar.gz" gives "gz" and ".x.pdf" gives "pdf".
    if (n == 2 && name.startsWith(QLatin1Char('.'))) return QString();
    const QString last = fields.last();
    // "Report v2.final copy" gives empty, because the field after the last dot holds a blank.
    if (last.contains(QLatin1Char(' '))) return QString();
    return last;
}

QString Extension(const QFileInfo& item) {
    return Extension(item.filePath());
}

void setUrlOpener(UrlOpener opener) {
    urlOpener() = std::move(opener);
}

void RevealInFinder(const QString& path) {
    if (path.isEmpty()) return;
    // Desktops offer no common way to select one file, so the folder that holds it
    // is opened (and brought to the front by the file manager).
    const QString folder = QFileInfo(QDir::cleanPath(path)).absolutePath();
    const QUrl url = QUrl::fromLocalFile(folder);
    // The opener's boolean result is not used here.
    if (const UrlOpener& opener = urlOpener()) {
        opener(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void SmoothResize(QWidget* window, int width, int height) {
    if (!window) return;
    window->resize(width, window->height());
    window->resize(width, height);
}

}  // namespace HelperMod

namespace MainMod {

namespace {

bool hasName(const QString& path) {
    if (path.isEmpty()) return false;
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // Only a path that strips down to "/" leaves an empty name, so "/" and "//" are both rejected.
    return !(slash < 0 ? p : p.mid(slash + 1)).isEmpty();
}

bool entryExists(const QString& path) {
    const QFileInfo fi(path);
    // exists() follows links, so a dangling link reports false there; isSymLink still counts its
    // name as taken.
    return fi.exists() || fi.isSymLink();
}

}  // namespace

double RoundDecimals(double x, int n) {
    // With n = 2, f = 100 and 3.14159 becomes round(314.159) / 100 = 3.14; with n below 0, f is 0
    // and 0/0 gives NaN.
    const double f = std::trunc(n < 0 ? 0.0 : std::pow(10.0, n));
    return std::round(x * f) / f;
}

QString iscommafunc(const QString& text) {
    if (App::isComma != 1) return text;
    QString out = text;
    out.replace(QLatin1Char('.'), QLatin1Char(','));
    return out;
}

bool NotNilAndExists(const QString& path) {
    return hasName(path) && entryExists(path);
}
bool NotNilAndExists(const QFileInfo* item) {
    return item && NotNilAndExists(item->filePath());
}
bool NotNilAndDoesntExist(const QString& path) {
    return hasName(path) && !entryExists(path);
}
bool NotNilAndDoesntExist(const QFileInfo* item) {
    return item && NotNilAndDoesntExist(item->filePath());
}

void gradient(QPainter* g, Color first, Color second, int corner, int left, int top, int width,
              int height) {
    if (!g || !g->isActive() || !g->device()) return;
    if (width == -1) width = g->device()->width();
    if (height == -1) height = g->device()->height();
    if (width <= 0 || height <= 0) return;

    // The mask: only pixels inside the rounded rectangle are painted. It takes
    // one byte a pixel.
    QImage mask(width, height, QImage::Format_Alpha8);
    if (mask.isNull()) return;
    mask.fill(0);
    {
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing, false);
        QPainterPath path;
        // addRoundedRect takes a radius, so the corner width is halved: corner 10 gives radius 5.
        const double radius = corner > 0 ? corner / 2.0 : 0.0;
        path.addRoundedRect(QRectF(0, 0, width, height), radius, radius);
        // With antialiasing off, mask bytes are only 0 or 255, so the 128 threshold below splits
        // them cleanly.
        mp.fillPath(path, Qt::black);
    }

    // Each line is opaque, so where nothing of the painter's own alters what is
    // drawn (a picture as the target, no transformation, clip or opacity, plain
    // source-over), the lines go straight into the target's pixels, with the
    // same result as drawing a picture of them.
    QImage* target =
        g->device()->devType() == QInternal::Image ? static_cast<QImage*>(g->device()) : nullptr;
    const bool direct =
        target && g->paintEngine() && g->paintEngine()->type() == QPaintEngine::Raster &&
        (target->format() == QImage::Format_ARGB32 ||
         target->format() == QImage::Format_ARGB32_Premultiplied ||
         target->format() == QImage::Format_RGB32) &&
        g->worldTransform().isIdentity() && !g->hasClipping() && g->opacity() >= 1.0 &&
        g->compositionMode() == QPainter::CompositionMode_SourceOver;
    QImage picture;
    if (!direct) {
        picture = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull()) return;
    }

    auto channel = [](Color c, int shift) { return double((c >> shift) & 0xFF); };
    for (int n = 0; n <= height; ++n) {
        // Linear weights: with height 4, row 2 mixes both colours half and half; int() truncates,
        // so 127.5 becomes 127.
        const double w1 = double(height - n) / double(height);
        const double w2 = double(n) / double(height);
        const int r = int(channel(first, 16) * w1 + channel(second, 16) * w2);
        const int gr = int(channel(first, 8) * w1 + channel(second, 8) * w2);
        const int b = int(channel(first, 0) * w1 + channel(second, 0) * w2);
        // The line for n = height lies just below the picture and paints nothing.
        if (n >= height) break;
        const QRgb colour = qRgb(r, gr, b);
        const uchar* m = mask.constScanLine(n);
        if (!direct) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(n));
            // Pixels outside the mask are fully transparent, so drawing with source-over leaves
            // the target's pixels as they were.
            for (int x = 0; x < width; ++x) line[x] = m[x] >= 128 ? colour : 0;
            continue;
        }
        const int y = top + n;
        if (y < 0 || y >= target->height()) continue;
        auto* line = reinterpret_cast<QRgb*>(target->scanLine(y));
        // Columns are clipped to the target: with left at -3, the first three mask columns are
        // skipped.
        const int from = qMax(0, -left), to = qMin(width, target->width() - left);
        for (int x = from; x < to; ++x)
            if (m[x] >= 128) line[left + x] = colour;
    }
    if (direct) return;

    // save and restore keep the caller's composition mode and other painter state as they were.
    g->save();
    g->setCompositionMode(QPainter::CompositionMode_SourceOver);
    g->drawImage(QPoint(left, top), picture);
    g->restore();
}

}  // namespace MainMod
