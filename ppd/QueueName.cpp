#include "ppd/QueueName.h"

#include <QByteArray>
#include <QList>

namespace UtilityMod {

namespace {

// Removed from a typed name, in this order (the installer's own list).
const char16_t kRemoved[] = u" -&.()'?*[]/\\=+<>:;,|!";

bool refusedByCups(char32_t c) {
    return c < 0x20 || c == 0x7f || c == '"' || c == '#' || c == ' ' || c == '/' || c == '\\' ||
           c == '?' || c == '\'';
}

constexpr int kMaxQueueBytes = 127;

}  // namespace

QString cupsQueueName(const QString& typedName) {
    const QString trimmed = typedName.trimmed();
    QString out;
    out.reserve(trimmed.size());
    int bytes = 0;
    for (const char32_t c : trimmed.toUcs4()) {
        if (c < 0x10000 && QStringView(kRemoved).contains(QChar(char16_t(c)))) continue;
        if (refusedByCups(c)) continue;
        const QString piece = QString::fromUcs4(&c, 1);
        const int n = int(piece.toUtf8().size());
        if (bytes + n > kMaxQueueBytes) break;
        bytes += n;
        out += piece;
    }
    return out;
}

bool isValidCupsQueueName(const QString& name) {
    if (name.isEmpty() || name.toUtf8().size() > kMaxQueueBytes) return false;
    for (const char32_t c : name.toUcs4()) {
        if (refusedByCups(c)) return false;
    }
    return true;
}

QString ppdFileName(const QString& typedName) {
    const QString q = cupsQueueName(typedName);
    return q.isEmpty() ? QString() : q + QStringLiteral(".PPD");
}

}  // namespace UtilityMod
