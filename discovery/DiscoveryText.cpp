/*
 * Text helpers for the discovery parsers. field picks the n-th separator-delimited piece, ignoring
 * case. outputLines turns program output into lines. plainText drops control characters and limits
 * the length of text that comes from devices.
 */
#include "discovery/DiscoveryText.h"

namespace ov::text {

QString field(const QString& s, const QString& sep, int n) {
    // With an empty separator, the whole string is the only piece.
    if (sep.isEmpty()) return n == 0 ? s : QString();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const int at = s.indexOf(sep, start, Qt::CaseInsensitive);
        if (at < 0) return QString();
        // Example: field("a=b=c", "=", 1) finds "=" at 1, starts at 2, ends at the next "=" at 3
        // and gives "b". An n of 3 gives empty text.
        start = at + int(sep.size());
    }
    const int end = s.indexOf(sep, start, Qt::CaseInsensitive);
    return end < 0 ? s.mid(start) : s.mid(start, end - start);
}

QString removeAll(QString s, std::initializer_list<const char*> what) {
    for (const char* w : what) s.remove(QString::fromUtf8(w), Qt::CaseInsensitive);
    return s;
}

bool contains(const QString& s, const QString& what) {
    return s.contains(what, Qt::CaseInsensitive);
}

QStringList outputLines(const QString& out) {
    QString t = out;
    t.replace(QChar(10), QChar(13));
    return t.split(QChar(13));
}

static bool isControl(QChar c) {
    const ushort u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029;
}

bool hasControl(const QString& s) {
    for (QChar c : s)
        if (isControl(c)) return true;
    return false;
}

QString plainText(const QString& s, int maxLen) {
    QString out;
    out.reserve(qMin(int(s.size()), maxLen));
    for (QChar c : s) {
        if (isControl(c)) continue;
        // Control characters are dropped before the length check, so they never count toward
        // maxLen.
        if (out.size() >= maxLen) break;
        out.append(c);
    }
    return out;
}

}  // namespace ov::text
