#pragma once
// The courier help list of the maker's web site: one record per line, fields
// parted by "|" (text, help page, mode, preset name, picture name, one more),
// read as data; and the built-in rows used when the site gives no list.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace ov::wizard {

// One row of the courier menu: its text and its tag (help page, mode, preset
// name, picture name and the sixth field, joined with "|").
struct CourierRow {
    QString text;
    QString tag;
    bool operator==(const CourierRow& o) const { return text == o.text && tag == o.tag; }
};

// The first row of the menu, before any other; it has no tag.
QString otherWebsiteRow();
// The five rows used when the site gives no list.
QList<CourierRow> builtInCourierRows();

// The list's address on the maker's web site (the ready-made settings' host).
QUrl helpListUrl();

// At most this many records are read; the rest of a longer list is dropped.
inline constexpr int kMaxCourierRows = 1000;

// Reads a list: records end at line feeds (every record a row, an empty one
// too; nothing trimmed, a carriage return stays in its field), fields at "|"
// (a missing one is empty). A row whose help page, preset or picture name
// could not be one segment of an address or one file name ("/", "\", "." or
// "..", a control character) is dropped. No list (nullopt) when the body is
// empty, is not UTF-8 text, or holds a NUL.
std::optional<QList<CourierRow>> parseHelpList(const QByteArray& body);

// Field n (1 = help page, 2 = mode, 3 = preset, 4 = picture) of a row's tag;
// empty when the tag has fewer.
QString tagField(const QString& tag, int n);

// What Next does for a mode (letter case ignored): the extraction editor for
// "m" or an empty mode, the ready-made settings for "a", no extraction else.
enum class CourierMode { Editor, ReadyMade, NoExtraction };
CourierMode courierMode(const QString& tag);

}  // namespace ov::wizard
