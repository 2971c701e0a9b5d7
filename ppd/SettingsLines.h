#pragma once
// The "*QuasiSet" settings lines that carry a queue's settings inside its PPD
// (and at the head of a settings export), and the resolution choices of a PPD.
//
// A settings line holds entries key=value; between two quote characters. A value
// that could break such a line (a '"', a ';', a control character or line end) is
// written in an escaped form that reads back exactly: "%%" followed by the value
// with '"', ';', every control character, '%', '^' and '$' as %XX (the bytes of
// their UTF-8 form, upper-case hex). A value that already begins with "%%" is
// escaped the same way, so every value reads back unchanged. Keys get the same
// treatment, with '=' escaped too. Everything else, '=' inside a value included,
// is written unchanged, so ordinary settings give the same bytes as without
// escaping.
//
// No line passes the 255 bytes a PPD line may have: a setting whose entry would be
// longer than 239 bytes is written as several entries of the same key, one per
// piece of its (escaped) value: "key=%%^piece;" for every piece but the last and
// "key=%%$piece;" for the last. Readers join the pieces of a key in order before
// decoding (decodeSettingEntries, readSettingsLines).
#include <QList>
#include <QPair>
#include <QString>

#include "ppd/PrinterVars.h"

namespace UtilityMod {

// The text a key or value is written as, and back.
QString encodeSettingKey(const QString& key);
QString encodeSettingValue(const QString& value);
// Undoes either encoding; text that is not escaped comes back unchanged.
QString decodeSettingText(const QString& text);

// The settings lines of printerVars, with UtilityMod::spe as the quote and
// UtilityMod::eol as the line end.
QString MakeQuasiSets();
// The same for any settings, quote and line end. Entries keep the settings' order;
// a new line starts when the line's entries plus the next entry plus 16 would pass
// 255 (lengths in UTF-8 bytes, which for plain ASCII are the characters), so a
// line's entries stay within 239 bytes. Empty keys are skipped.
QString MakeQuasiSets(const PrinterVarsDict& vars, const QString& quote, const QString& lineEnd);

// Decodes entries as cut from the settings lines (key and value still as written),
// joining the pieces of long values. Keys and values come back as they were set.
// firstPiece (when given) receives, for every entry returned, the index in raw of
// its first piece.
QList<QPair<QString, QString>> decodeSettingEntries(const QList<QPair<QString, QString>>& raw,
                                                    QList<int>* firstPiece = nullptr);

// The entries of every "*QuasiSet" line of text (a PPD or a settings export), in
// order, with keys and values decoded: the text between the first two quote
// characters of each line, cut at ';', each entry cut at its first '='. Empty
// pieces are skipped; a piece without '=' is a key with an empty value.
QList<QPair<QString, QString>> readSettingsLines(const QString& text);

// One "*Resolution" line per item of a comma-separated list ("203,300",
// "300 600"), with UtilityMod::spe and UtilityMod::eol. An item holding anything
// but letters, digits, blanks and "._+-" would break the PPD and is left out.
QString MakeDPIs(const QString& list);
QString MakeDPIs(const QString& list, const QString& quote, const QString& lineEnd);

}  // namespace UtilityMod
