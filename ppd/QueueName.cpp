/*
 * Turns a typed name into the CUPS queue name by dropping a fixed list of characters, and those
 * CUPS refuses, then capping the UTF-8 length. The PPD file name and the name an install creates
 * both come from this one rule. installKindFor maps connection labels to numeric install kinds.
 * installedQueueName picks the fixed sales-force and UPS names before it falls back to the typed
 * Name.
 */
#include "ppd/QueueName.h"

#include <QByteArray>
#include <QList>
#include <QPair>

namespace UtilityMod {

namespace {

// Removed from a typed name, in this order (the installer's own list).
const char16_t kRemoved[] = u" -&.()'?*[]/\\=+<>:;,|!";

// Several of these (blank, ' ? / \) are also in kRemoved; listing them here makes
// isValidCupsQueueName refuse them as well.
bool refusedByCups(char32_t c) {
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f) || c == 0x2028 || c == 0x2029 ||
           c == '"' || c == '#' || c == ' ' || c == '/' || c == '\\' || c == '?' || c == '\'';
}

constexpr int kMaxQueueBytes = 127;

bool eq(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString cupsQueueName(const QString& typedName) {
    const QString trimmed = typedName.trimmed();
    QString out;
    out.reserve(trimmed.size());
    int bytes = 0;
    for (const char32_t c : trimmed.toUcs4()) {
        // kRemoved holds only 16-bit characters. Larger code points skip this test, because the
        // char16_t cast would cut them down and could match a wrong character.
        if (c < 0x10000 && QStringView(kRemoved).contains(QChar(char16_t(c)))) continue;
        if (refusedByCups(c)) continue;
        const QString piece = QString::fromUcs4(&c, 1);
        const int n = int(piece.toUtf8().size());
        // The loop stops at the first character that would pass 127 bytes, so no character is
        // split. With 126 bytes used and a 2-byte "é" next, the result stays at 126 bytes, and
        // shorter characters after it are dropped too.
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

int installKindFor(const QString& connection) {
    static const QList<QPair<const char*, int>> kinds = {
        {"USB", 1},
        {"TCP-IP LPR/LPD", 2},
        {"Network Connected Printer", 2},
        {"Rudev Print Server", 2},
        {"TCP-IP IPP", 3},
        {"TCP-IP RAW (Jet Direct)", 4},
        {"Bonjour", 5},
        {"SMB", 7},
        {"Rudev ZSB Series", 8},
    };
    // Labels match without regard to letter case; an empty or unknown connection falls back to
    // kind 1.
    for (const auto& k : kinds)
        if (eq(connection, k.first)) return k.second;
    return 1;
}

QString installedQueueName(const PrinterVarsDict& vars, int installKind) {
    auto on = [&vars](const char* key) {
        const auto v = vars.Value(QLatin1String(key));
        // A value counts as on only when it converts to exactly 1: Boolean true or the text "True"
        // do, but "2" does not.
        return v && v->toInteger() == 1;
    };
    // The local port's command has no fixed queue; every other form with the
    // sales-force flag names the queue "RUDEV" (kind 1 keeps its name).
    const bool port = eq(vars.textOr(QStringLiteral("Backend")), "port");
    // The sales-force name wins over the UPS name for kinds 2 to 5, and the "port" backend skips
    // it.
    if (!port && on("SalesForce") &&
        (installKind == 2 || installKind == 3 || installKind == 4 || installKind == 5))
        return QStringLiteral("RUDEV");
    if (on("UPS")) return QStringLiteral("UPSThermalPrinter");
    // This can be empty when Name holds nothing usable.
    return cupsQueueName(vars.textOr(QStringLiteral("Name")));
}

QString installedQueueName(const PrinterVarsDict& vars) {
    return installedQueueName(vars, installKindFor(vars.textOr(QStringLiteral("Connection"))));
}

}  // namespace UtilityMod
