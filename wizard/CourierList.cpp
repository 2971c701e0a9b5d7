/*
 * Turns the maker site's courier help list into menu rows and reads fields back out of a row's
 * tag. parseHelpList decodes the body as strict UTF-8, splits it into records at line feeds and
 * into fields at "|", and drops any row whose help page, preset or picture name fails usableName.
 * It then rebuilds the tag from fields 2 to 6 of the record, leaving out the row text in field 1.
 * Because of that shift, tagField(tag, n) reads field n + 1 of the original record, and
 * courierMode reads the mode through it. helpListUrl takes the ready-made settings' host, or the
 * maker's web host when that host is empty.
 */
#include "wizard/CourierList.h"

#include <QStringDecoder>

#include "controls/MakerInfo.h"
#include "ppd/LabelSizeName.h"
#include "settings/ReadyMadeSettings.h"

namespace ov::wizard {

namespace {

// A name that becomes one segment of an address on the site (and, for a
// picture, one file name in the labels folder).
bool usableName(const QString& name) {
    // An empty name passes, so a record that lacks the field still gives a row (a missing field
    // reads as empty).
    if (name.isEmpty()) return true;
    // As a path segment or file name, "." and ".." would name the folder itself or its parent
    // rather than one entry, so they are refused.
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name) {
        if (UtilityMod::isPpdControlChar(c.unicode()) || c == QLatin1Char('/') ||
            c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

}  // namespace

QString otherWebsiteRow() {
    return QStringLiteral("Other Website Or Application");
}

QList<CourierRow> builtInCourierRows() {
    return {
        {QStringLiteral("UPS Website"), QStringLiteral("upsi.html")},
        {QStringLiteral("eBay Shipping"), QStringLiteral("ebayi.html")},
        {QStringLiteral("DPD Website"), QStringLiteral("dpdi.html")},
        {QStringLiteral("Fedex Website"), QStringLiteral("fedexi.html")},
        {QStringLiteral("USPS Website"), QStringLiteral("uspsi.html")},
    };
}

QUrl helpListUrl() {
    const QString host = ov::readymade::connection().host.isEmpty()
                             ? ov::maker::webHost()
                             : ov::readymade::connection().host;
    return QUrl(QStringLiteral("https://") + host +
                QStringLiteral("/dad-arodoza-zozuruv-ivevav/help/helplistdebug.html"));
}

std::optional<QList<CourierRow>> parseHelpList(const QByteArray& body) {
    // A NUL is refused before decoding, because UTF-8 decoding would accept it as an ordinary
    // character.
    if (body.isEmpty() || body.contains('\0')) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    // Any invalid byte sequence makes the whole body no list; the decoder's replacement characters
    // are never kept as rows.
    if (utf8.hasError()) return std::nullopt;
    QList<CourierRow> rows;
    const QStringList records = text.split(QLatin1Char('\n'));
    // The cap counts records read, not rows kept: a dropped record still uses one of the
    // kMaxCourierRows, and in a 1001-line body the last line is never looked at.
    for (int i = 0; i < records.size() && i < kMaxCourierRows; ++i) {
        const QStringList fields = records.at(i).split(QLatin1Char('|'));
        // Fields are numbered from 1, and value() gives an empty text past the end;
        // "UPS|upsi.html" therefore has empty mode, preset and picture.
        auto field = [&fields](int n) { return fields.value(n - 1); };
        if (!usableName(field(2)) || !usableName(field(4)) || !usableName(field(5))) continue;
        // Example: the record "UPS|upsi.html|a|P|pic.png|x" gives the text "UPS" and the tag
        // "upsi.html|a|P|pic.png|x"; any seventh field and beyond is lost.
        const QStringList tag = {field(2), field(3), field(4), field(5), field(6)};
        rows.append({field(1), tag.join(QLatin1Char('|'))});
    }
    return rows;
}

QString tagField(const QString& tag, int n) {
    return tag.split(QLatin1Char('|')).value(n - 1);
}

CourierMode courierMode(const QString& tag) {
    const QString mode = tagField(tag, 2);
    // A tag with a single field, such as the built-in "upsi.html", has an empty mode and so opens
    // the editor.
    if (mode.isEmpty() || mode.compare(QLatin1String("m"), Qt::CaseInsensitive) == 0)
        return CourierMode::Editor;
    if (mode.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0) return CourierMode::ReadyMade;
    return CourierMode::NoExtraction;
}

}  // namespace ov::wizard
