#pragma once
// The bytes of the command console: its line-end choices, the text with its line
// breaks turned into the chosen line end, and the values typed into its
// character prompt read as hexadecimal bytes or as a decimal character code.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace ov::console {

struct LineEnd {
    QString row;       // the row of lineEndPop ("LF", "CR LF NULL", ...)
    QByteArray bytes;  // what each line break becomes
};

// The six rows in the order lineEndPop lists them, "LF" first.
const QList<LineEnd>& lineEnds();
// The bytes of a row; nullopt for a row that is not one of the six.
std::optional<QByteArray> lineEndBytes(const QString& row);

// text holds the console's bytes with each line break as a carriage return
// (0x0D): every 0x0D becomes lineEnd, and lineEnd is appended once more. All
// other bytes, line feeds included, pass unchanged.
QByteArray encodeCommand(const QByteArray& text, const QByteArray& lineEnd);

// True when s is not empty and every character is 0-9, a-f or A-F.
bool isHexDigits(QStringView s);

// A Hex value: two digits per byte ("1B" one byte, "0D0A" two). Blanks around
// it are ignored; an empty value gives no bytes. nullopt when the value is not
// an even run of hexadecimal digits.
std::optional<QByteArray> decodeHexValue(const QString& value);

// A Decimal value: its leading number with the fraction dropped ("65.7" is 65;
// no number at all, the empty value included, is 0). nullopt when that code is
// outside 0 to 255.
std::optional<unsigned char> decodeDecimalValue(const QString& value);

// The messages of a refused value.
QString badHexMessage();
QString badDecimalMessage();

}  // namespace ov::console
