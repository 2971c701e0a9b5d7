#pragma once
// The media-type command of Epson ColorWorks printers: an EJL block that puts
// the printer into IEEE 1284.4 packet mode, then nine packets, one of which
// carries the remote-mode command "EX" whose last byte names the media type.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace ov::epson {

inline constexpr int kCommandSize = 241;
inline constexpr int kMediaCodeOffset = 198;

// "continuous" 0x00, "blackmark continuous" 0x01, "diecut" 0x02, "blackmark
// labels" 0x03 (letter case ignored); nullopt for any other name.
std::optional<quint8> mediaCode(const QString& mediaName);

// The command as text: each byte two lower-case hexadecimal digits and a blank
// (723 characters), and as its 241 bytes.
QString mediaCommandHex(quint8 code);
QByteArray mediaCommand(quint8 code);

// The rows of the media-type window's pop-up (the third is a divider) and the
// media name of a row's text (empty for the divider and any other text).
QStringList mediaRows();
QString mediaNameForRow(const QString& rowText);

}  // namespace ov::epson
