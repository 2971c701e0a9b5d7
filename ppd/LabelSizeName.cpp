/*
 * Checks whether a label-size name can stand in a PPD: first each character, then its UTF-8
 * length, returning the first reason found or an empty text.
 */
#include "ppd/LabelSizeName.h"

#include <QRegularExpression>

namespace UtilityMod {

bool isPpdControlChar(char16_t c) {
    // C0 controls, DEL, the C1 range 0x80-0x9F and U+2028/U+2029.
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

QString sizeNameProblem(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("a label size has no name");
    for (const QChar ch : name) {
        if (isPpdControlChar(ch.unicode()) || ch == u'"' || ch == u':' || ch == u'=' || ch == u'|')
            return QStringLiteral(
                       "the label size name \"%1\" holds a character a PPD cannot "
                       "carry (quote, colon, \"=\", \"|\" or a control character)")
                .arg(QString(name).replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")),
                                           QStringLiteral("?")));
    }
    // Counted in UTF-8 bytes: 27 "€" signs are 81 bytes and fail though only 27 characters.
    if (name.toUtf8().size() > kMaxSizeNameBytes)
        return QStringLiteral("the label size name \"%1\" is longer than the %2 bytes a PPD allows")
            .arg(name.left(40) + QStringLiteral("..."))
            .arg(kMaxSizeNameBytes);
    return QString();
}

}  // namespace UtilityMod
