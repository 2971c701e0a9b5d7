/*
 * Holds the console's fixed line-end table and the conversions between its texts and bytes.
 * Nothing here touches a window: the console's Send, Hex and Decimal paths only call in.
 */
#include "settings/CommandWinText.h"

namespace ov::console {

const QList<LineEnd>& lineEnds() {
    // Each byte array is given its length, because a literal containing a NUL would otherwise end
    // at that NUL and "LF NULL" would lose its zero byte.
    static const QList<LineEnd> rows = {
        {QStringLiteral("LF"), QByteArray("\n", 1)},
        {QStringLiteral("CR"), QByteArray("\r", 1)},
        {QStringLiteral("CR LF"), QByteArray("\r\n", 2)},
        {QStringLiteral("LF NULL"), QByteArray("\n\0", 2)},
        {QStringLiteral("CR NULL"), QByteArray("\r\0", 2)},
        {QStringLiteral("CR LF NULL"), QByteArray("\r\n\0", 3)},
    };
    return rows;
}

std::optional<QByteArray> lineEndBytes(const QString& row) {
    for (const LineEnd& e : lineEnds()) {
        // Rows are matched by exact text, case included.
        if (e.row == row) return e.bytes;
    }
    return std::nullopt;
}

QByteArray encodeCommand(const QByteArray& text, const QByteArray& lineEnd) {
    QByteArray out;
    // Reserves room for the text and two line ends; more is allocated when the text holds several
    // carriage returns.
    out.reserve(text.size() + lineEnd.size() * 2);
    for (const char b : text) {
        if (b == '\r')
            out += lineEnd;
        else
            out += b;
    }
    // The last line gets its end too: "A\rB" with "CR LF" gives "A\r\nB\r\n", and empty text gives
    // the line end alone.
    out += lineEnd;
    return out;
}

bool isHexDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

std::optional<QByteArray> decodeHexValue(const QString& value) {
    const QString v = value.trimmed();
    if (v.isEmpty()) return QByteArray();
    // fromHex only ever sees digit pairs: "1B0" gives nullopt, while " 0d0a " gives two bytes.
    if (v.size() % 2 != 0 || !isHexDigits(v)) return std::nullopt;
    return QByteArray::fromHex(v.toLatin1());
}

std::optional<unsigned char> decodeDecimalValue(const QString& value) {
    // The leading number: blanks, an optional sign, digits; the fraction after a
    // point is dropped, so "-0.5" is 0 and "65.7" is 65.
    const QString v = value.trimmed();
    int i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+'))) {
        negative = v[i] == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    for (; i < v.size() && v[i] >= QLatin1Char('0') && v[i] <= QLatin1Char('9'); ++i) {
        n = n * 10 + (v[i].unicode() - '0');
        // Stopping as soon as the value passes 255 keeps n small however long the digits run, so
        // "256" and a twenty-digit run are both refused.
        if (n > 255) return std::nullopt;
    }
    // Only a negative zero passes: "-0" gives 0, while "-5" gives nullopt.
    if (negative && n != 0) return std::nullopt;
    return static_cast<unsigned char>(n);
}

QString badHexMessage() {
    return QStringLiteral(
        "The hexadecimal value must be pairs of the digits 0-9 and A-F, two for each byte "
        "(for example 1B or 0D0A). Nothing was added.");
}

QString badDecimalMessage() {
    return QStringLiteral(
        "The decimal value must be a character code from 0 to 255. Nothing was "
        "added.");
}

}  // namespace ov::console
