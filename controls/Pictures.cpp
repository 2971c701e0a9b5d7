#include "controls/Pictures.h"

#include <QFile>
#include <QHash>
#include <QImageReader>

#include <memory>

#include "core/AppState.h"

namespace Pictures {

namespace {
struct Cache {
    QHash<QString, std::shared_ptr<QPixmap>> pics;
    QHash<QString, int> loads;
    // Pictures dropped by resetForTests stay alive: old callers may hold them.
    QList<std::shared_ptr<QPixmap>> retired;
};
Cache& cache() {
    static Cache c;
    return c;
}

// The format of a picture from its first bytes (PNG, JPEG, GIF or BMP); empty
// when it is none of them.
QByteArray formatOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    const QByteArray head = f.read(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n")) return QByteArrayLiteral("png");
    if (head.startsWith("\xff\xd8\xff")) return QByteArrayLiteral("jpeg");
    if (head.startsWith("GIF8")) return QByteArrayLiteral("gif");
    if (head.startsWith("BM")) return QByteArrayLiteral("bmp");
    return QByteArray();
}

// Reads a picture whatever its name ("printerbox" carries no extension). A
// format known from the first bytes is read by its own handler alone: finding
// the handler from the contents would load every image plugin Qt has, which
// costs a start a good part of its time.
QImage readPicture(const QString& path) {
    const QByteArray format = formatOf(path);
    if (format.isEmpty()) {
        QImageReader any(path);
        any.setDecideFormatFromContent(true);
        return any.read();
    }
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

const QPixmap* load(const QString& fileName) {
    Cache& c = cache();
    auto it = c.pics.constFind(fileName);
    if (it != c.pics.constEnd()) return it->get();
    const QString path = pathOf(fileName);
    if (!QFile::exists(path)) return nullptr;
    c.loads[fileName] += 1;
    const QImage img = readPicture(path);
    if (img.isNull()) return nullptr;
    auto pic = std::make_shared<QPixmap>(QPixmap::fromImage(img));
    c.pics.insert(fileName, pic);
    return pic.get();
}
}  // namespace

QString pathOf(const QString& fileName) {
    return UtilityMod::reasourcesLoc() + QLatin1Char('/') + fileName;
}

int loadsOf(const QString& fileName) {
    return cache().loads.value(fileName);
}

void resetForTests() {
    Cache& c = cache();
    for (const auto& p : std::as_const(c.pics)) c.retired << p;
    c.pics.clear();
    c.loads.clear();
}

const QPixmap* exclaim() {
    return load(QStringLiteral("exclaim.png"));
}
const QPixmap* tick() {
    return load(QStringLiteral("tick.png"));
}
const QPixmap* cross() {
    return load(QStringLiteral("cross.png"));
}
const QPixmap* paused() {
    return load(QStringLiteral("paused.png"));
}
const QPixmap* resume() {
    return load(QStringLiteral("resume.png"));
}
const QPixmap* Add() {
    return load(QStringLiteral("Add.png"));
}
const QPixmap* AddOn() {
    return load(QStringLiteral("AddOn.png"));
}
const QPixmap* Maintenance() {
    return load(QStringLiteral("Maintenance.png"));
}
const QPixmap* MaintenanceOn() {
    return load(QStringLiteral("MaintenanceOn.png"));
}
const QPixmap* custStep1() {
    return load(QStringLiteral("custStep1.jpg"));
}
const QPixmap* custStep2() {
    return load(QStringLiteral("custStep2.jpg"));
}
const QPixmap* custStep3() {
    return load(QStringLiteral("custStep3.jpg"));
}
const QPixmap* custStep4() {
    return load(QStringLiteral("custStep4.jpg"));
}
const QPixmap* custStepPre() {
    return load(QStringLiteral("custStepPre.jpg"));
}
const QPixmap* extracPrinSet() {
    return load(QStringLiteral("extracPrinSet.jpg"));
}
const QPixmap* authTick() {
    return load(QStringLiteral("authTick.png"));
}
const QPixmap* printerbox() {
    return load(QStringLiteral("printerbox"));
}

}  // namespace Pictures
