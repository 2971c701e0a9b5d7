#include "ppd/PpdWriter.h"

#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>

#include <cmath>
#include <optional>

#include "core/AdminShell.h"
#include "core/AppState.h"
#include "core/CupsTools.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/SafeFiles.h"
#include "core/UiHost.h"
#include "ppd/Edition.h"
#include "ppd/LabelSizeName.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "ppd/SettingsLines.h"
#include "ppd/Template.h"

namespace UtilityMod {

namespace {

// Stands for the "@" of an "@!" that an outside value brought in, so no later
// replacement can take it for a placeholder; turned back into "@" at the end.
// Values never hold control characters, so it cannot clash with one.
constexpr char16_t kGuard = 0x01;
// Marks where a generated block goes (followed by a second control character
// numbering the block); no value or template line holds control characters.
constexpr char16_t kBlockMark = 0x02;

const QString kLf = QStringLiteral("\n");
const QString kEntryGap = QStringLiteral(":               ");  // a colon and 15 blanks

std::optional<QSize> g_pageSetup;

// CUPS refuses a PPD whose choice text (after the "/") is longer than this.
constexpr int kMaxTranslationBytes = kMaxSizeNameBytes;

// Keeps a value from being taken for a placeholder by a later step.
QString guarded(const QString& value) {
    if (!value.contains(QLatin1String("@!"))) return value;
    QString out = value;
    out.replace(QLatin1String("@!"), QString(QChar(kGuard)) + QLatin1Char('!'));
    return out;
}

bool isKeywordChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           c == u'.' || c == u'_' || c == u'+' || c == u'-';
}

bool isKeyword(QStringView v) {
    if (v.isEmpty() || v.size() > 40) return false;
    for (const QChar ch : v)
        if (!isKeywordChar(ch.unicode())) return false;
    return true;
}

// Text that may stand between the quotes of a PPD value.
bool isSafeText(QStringView v) {
    for (const QChar ch : v)
        if (isPpdControlChar(ch.unicode()) || ch == u'"') return false;
    return true;
}

bool isPlainNumber(QStringView v) {
    qsizetype i = 0;
    if (i < v.size() && v[i] == u'-') ++i;
    bool digits = false, point = false;
    for (; i < v.size(); ++i) {
        if (v[i] >= u'0' && v[i] <= u'9') {
            digits = true;
        } else if (v[i] == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool isWholeNumber(QStringView v) {
    return isPlainNumber(v) && !v.contains(u'.');
}

// Whether the letter at `c` cannot match the pattern's ASCII letter p without
// regard to case. Told only for ASCII: other letters may fold to ASCII ones.
bool surelyDiffers(char16_t c, char16_t p) {
    if (c >= 0x80 || p >= 0x80) return false;
    const auto fold = [](char16_t x) { return x >= u'A' && x <= u'Z' ? char16_t(x + 32) : x; };
    return fold(c) != fold(p);
}

// Finds pattern in text from `from`, its letters matched without regard to case.
qsizetype findPattern(QStringView text, QStringView pattern, qsizetype from) {
    const QChar first = pattern.front();
    const bool caseless = first.toLower() != first.toUpper();
    while (true) {
        const qsizetype at =
            caseless ? text.indexOf(first, from, Qt::CaseInsensitive) : text.indexOf(first, from);
        if (at < 0 || at + pattern.size() > text.size()) return -1;
        // Placeholders share their first two letters: the third mostly tells.
        const bool skip = pattern.size() > 2 && surelyDiffers(text[at + 2].unicode(),
                                                              pattern[2].unicode());
        if (!skip && text.mid(at, pattern.size()).compare(pattern, Qt::CaseInsensitive) == 0)
            return at;
        from = at + 1;
    }
}

// Puts value in place of every occurrence of placeholder in the whole text.
void replaceAll(QString& text, QStringView placeholder, QStringView value) {
    qsizetype at = findPattern(text, placeholder, 0);
    if (at < 0) return;
    QString out;
    out.reserve(text.size() + 64 + value.size() * 2);
    qsizetype last = 0;
    while (at >= 0) {
        out.append(QStringView(text).mid(last, at - last));
        out.append(value);
        last = at + placeholder.size();
        at = findPattern(text, placeholder, last);
    }
    out.append(QStringView(text).mid(last));
    text = std::move(out);
}

// The text with every mark of a block (kBlockMark and its number) replaced by the
// block, in one pass, and every guarded "@" given back.
QString withBlocks(const QString& text, const QStringList& blocks) {
    const auto isMark = [&](QStringView v, qsizetype at) {
        if (at + 1 >= v.size()) return qsizetype(-1);
        const qsizetype n = qsizetype(v[at + 1].unicode()) - kBlockMark - 1;
        return n >= 0 && n < blocks.size() ? n : qsizetype(-1);
    };
    qsizetype size = text.size();
    for (const QString& block : blocks) {
        // A block that held a mark itself would be filled in by the blocks after
        // it, one by one.
        if (block.contains(QChar(kBlockMark))) {
            QString t = text;
            for (qsizetype i = 0; i < blocks.size(); ++i)
                t.replace(QString(QChar(kBlockMark)) + QChar(char16_t(kBlockMark + i + 1)),
                          blocks[i]);
            t.replace(QChar(kGuard), QLatin1Char('@'));
            return t;
        }
        size += block.size();
    }
    QString out;
    out.reserve(size);
    const auto append = [&out](QStringView v) {
        qsizetype from = 0;
        for (qsizetype at; (at = v.indexOf(QChar(kGuard), from)) >= 0; from = at + 1) {
            out += v.mid(from, at - from);
            out += QLatin1Char('@');
        }
        out += v.mid(from);
    };
    const QStringView all(text);
    qsizetype from = 0;
    for (qsizetype at; (at = all.indexOf(QChar(kBlockMark), from)) >= 0;) {
        const qsizetype n = isMark(all, at);
        if (n < 0) {
            append(all.mid(from, at + 1 - from));
            from = at + 1;
            continue;
        }
        append(all.mid(from, at - from));
        append(blocks[n]);
        from = at + 2;
    }
    append(all.mid(from));
    return out;
}

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isDymoEdition() {
    return sameText(App::driverType, QStringLiteral("Dymo"));
}

// The size as the PPD's page-size entries show it (the Dymo reduction works on a copy).
LabelSize shownSize(const LabelSize& size, bool reduce) {
    LabelSize s = size;
    if (reduce) {
        s.setWidthMM(size.WidthMM() - 6.0);
        s.setHeightMM(size.HeightMM() - 6.0);
    }
    return s;
}

// Hundredths of a millimetre, to the nearest one: a size read back from these
// numbers gives the same numbers and the same page-size keyword again (cutting
// down would lose a hundredth on every read-back of 6 inches, 152.39999... mm,
// and turn 2.3125 inches, 166.5 points, into 166 points).
qint64 hundredths(double mm) {
    return qint64(std::llround(mm * 100.0));
}

qint64 toPoints(double inches) {
    return qint64(std::round(inches * 72.0));
}

// ---------------------------------------------------------------------------
// One build: reads settings, remembers the first failure.
class Build {
public:
    QString error;
    bool failed() const { return !error.isEmpty(); }
    void fail(const QString& why) {
        if (error.isEmpty()) error = why;
    }

    std::optional<SettingValue> value(const char* key) {
        auto v = printerVars.Value(QLatin1String(key));
        if (!v) fail(QStringLiteral("The queue's settings lack \"%1\".").arg(QLatin1String(key)));
        return v;
    }
    QString text(const char* key) {
        auto v = value(key);
        return v ? v->toText() : QString();
    }
    bool flag(const char* key) {
        auto v = value(key);
        return v && v->toBool();
    }
    // A setting that becomes a choice keyword of the PPD.
    QString keyword(const char* key) {
        const QString v = text(key);
        if (!failed() && !isKeyword(v))
            fail(QStringLiteral(
                     "The setting \"%1\" (\"%2\") is not a valid PPD choice: use letters, "
                     "digits and \"._+-\" only.")
                     .arg(QLatin1String(key), printable(v)));
        return v;
    }
    // A setting that stands between the quotes of a PPD value.
    QString quoted(const char* key) { return checkedText(key, text(key)); }
    QString checkedText(const char* key, const QString& v) {
        if (!failed() && !isSafeText(v))
            fail(QStringLiteral("The setting \"%1\" holds a quote or a line end, which a PPD "
                                "cannot carry.")
                     .arg(QLatin1String(key)));
        return guarded(v);
    }
    static QString printable(QString v) {
        for (QChar& ch : v)
            if (isPpdControlChar(ch.unicode())) ch = QLatin1Char('?');
        return v.left(60);
    }
};

// ---------------------------------------------------------------------------
// CUPS model number.
QString cupsModelNumber(Build& b) {
    if (printerVars.HasKey(QStringLiteral("cupsModel"))) {
        const QString given = printerVars.textOr(QStringLiteral("cupsModel"));
        if (!given.isEmpty()) {
            if (!isWholeNumber(given))
                b.fail(QStringLiteral("The CUPS model number \"%1\" is not a whole number.")
                           .arg(Build::printable(given)));
            return given;
        }
    }
    const QString language = b.text("Language");
    if (b.failed()) return QString();
    const QStringList fields = language.split(QLatin1Char('|'));
    const QString code = fields.value(0);
    // A model without a head width counts as 0.
    const SettingValue head =
        printerVars.Value(QStringLiteral("headwidth")).value_or(SettingValue());
    const qint64 headWhole = head.toInteger();
    const double headDecimal = head.toDouble();

    static const QHash<QString, QString> fixed{
        {QStringLiteral("z"), QStringLiteral("76")},
        {QStringLiteral("e"), QStringLiteral("4")},
        {QStringLiteral("tpcl"), QStringLiteral("60")},
        {QStringLiteral("d"), QStringLiteral("0")},
        {QStringLiteral("st"), QStringLiteral("18")},
        {QStringLiteral("br"), QStringLiteral("22")},
        {QStringLiteral("bl"), QStringLiteral("20")},
        {QStringLiteral("cab"), QStringLiteral("21")},
        {QStringLiteral("dpc"), QStringLiteral("16")},
        {QStringLiteral("tspl"), QStringLiteral("400")},
        {QStringLiteral("ipl"), QStringLiteral("104")},
        {QStringLiteral("ez"), QStringLiteral("44")},
        {QStringLiteral("tha"), QStringLiteral("45")},
        {QStringLiteral("mp"), QStringLiteral("70000")},
        {QStringLiteral("epscol"), QStringLiteral("23")},
        {QStringLiteral("scls"), QStringLiteral("1060")},
        {QStringLiteral("slcs"), QStringLiteral("1060")},
        {QStringLiteral("sei"), QStringLiteral("1061")},
        {QStringLiteral("escp"), QStringLiteral("1055")},
        {QStringLiteral("escp1"), QStringLiteral("1056")},
        {QStringLiteral("escp2"), QStringLiteral("1057")},
        {QStringLiteral("escp2c"), QStringLiteral("1058")},
        {QStringLiteral("star"), QStringLiteral("1453")},
        {QStringLiteral("zm"), QStringLiteral("7")},
        {QStringLiteral("bmp"), QStringLiteral("24")},
    };
    const QString c = code.toLower();
    if (auto it = fixed.constFind(c); it != fixed.constEnd()) return *it;
    if (c == QLatin1String("lp"))
        return headWhole > 0 ? QStringLiteral("170") + QString::number(headWhole)
                             : QStringLiteral("17");
    if (c == QLatin1String("fin")) {
        printerVars.setValue(QStringLiteral("Language"), QStringLiteral("FIN"));
        return QString::number(qint64(std::trunc(200.0 + headDecimal)));
    }
    if (c == QLatin1String("fpl")) {
        const double second = SettingValue(fields.value(1)).toDouble();
        return QString::number(qint64(std::trunc(100.0 + second)));
    }
    if (c == QLatin1String("spl")) return QString::number(qint64(std::trunc(3000.0 + headDecimal)));
    if (c == QLatin1String("dy")) {
        const QString model = b.text("Model");
        const int variant = model.contains(QLatin1Char('4'))                             ? 5
                            : model.contains(QLatin1String("Twin"), Qt::CaseInsensitive) ? 1
                                                                                         : 0;
        return QString::number(60000 + 10 * headWhole + variant);
    }
    return QStringLiteral("4");
}

// ---------------------------------------------------------------------------
// Page-size sections. What they are made of is worked out once (the sizes'
// checks, keywords and numbers) and the five sections are written from that.
class SizeSections {
public:
    // From the current settings and label sizes.
    SizeSections();

    // Section 1-4 or 7 as sizesSection gives it; any other number gives empty text.
    QString section(int section, QString* error) const;

private:
    struct Entry {
        QString keywordAndName;  // "w288h432/Label 4 x 6"
        QString width, height;   // in points
    };
    void preparePageSizes();
    QString pageSizes(int section) const;

    // Why no section can be made (the sizes themselves), and why sections 1-4
    // cannot (their settings).
    QString m_error;
    QString m_pageError;
    QString m_pageSet;  // section 7
    QStringList m_keywords;     // of every size, not reduced
    QList<qsizetype> m_listed;  // the sizes section 7 lists, one per keyword
    QString m_defaultKeyword;
    QList<Entry> m_entries;  // sections 1-4, the extraction's page included
};

SizeSections::SizeSections() {
    Build b;
    const LabelSizeList& list = sizes;
    const int defIndex = defaultSizeIndex < 0 ? 0 : defaultSizeIndex;
    if (!list.isEmpty() && defIndex >= list.size()) {
        m_error = QStringLiteral("The default label size (number %1) is not among the queue's %2 "
                                 "label sizes.")
                      .arg(defIndex + 1)
                      .arg(list.size());
        return;
    }
    for (const LabelSizeRef& s : list) {
        if (!s) {
            m_error = QStringLiteral("A label size of the queue is missing.");
            return;
        }
        const QString why = sizeNameProblem(s->Name);
        if (!why.isEmpty()) {
            m_error = QStringLiteral("The PPD cannot be written: %1.").arg(why);
            return;
        }
    }

    // Section 7: one line per page-size keyword, like the page-size entries: a
    // size whose keyword is already listed is left out, so the queue read back
    // from this PPD never holds two sizes with one keyword. The default mark goes
    // on the listed size that carries the default size's keyword.
    QSet<QString> written;
    written.reserve(list.size());
    m_keywords.reserve(list.size());
    for (const LabelSizeRef& s : list) m_keywords.append(s->InternalName());
    const QString defaultKeyword = list.isEmpty() ? QString() : m_keywords[defIndex];
    m_pageSet.reserve(list.size() * 48);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const LabelSize& s = *list[i];
        const QString& kw = m_keywords[i];
        if (written.contains(kw)) continue;
        written.insert(kw);
        m_listed.append(i);
        m_pageSet += QLatin1String("*%*PageSet=");
        m_pageSet += s.Name;
        m_pageSet += QLatin1Char('=');
        m_pageSet += QString::number(hundredths(s.WidthMM()));
        m_pageSet += QLatin1Char(',');
        m_pageSet += QString::number(hundredths(s.HeightMM()));
        m_pageSet += QLatin1Char(',');
        m_pageSet += QString::number(s.continuous);
        if (kw == defaultKeyword) m_pageSet += QLatin1String(",def");
        m_pageSet += kLf;
    }
    preparePageSizes();
}

void SizeSections::preparePageSizes() {
    Build b;
    const LabelSizeList& list = sizes;
    const int defIndex = defaultSizeIndex < 0 ? 0 : defaultSizeIndex;
    const bool extrac = b.flag("extrac");
    const bool forceExtrac = b.flag("forceExtrac");
    const bool reduce = !forceExtrac && isDymoEdition() && b.flag("isInstalling");
    auto failed = [&] {
        if (!b.failed()) return false;
        m_pageError = b.error;
        return true;
    };
    if (failed()) return;
    const bool hasPageKey = printerVars.HasKey(QStringLiteral("extracPageWidth")) ||
                            printerVars.HasKey(QStringLiteral("extracPageHeight"));
    const bool hasFrameKey = printerVars.HasKey(QStringLiteral("extracWidth")) ||
                             printerVars.HasKey(QStringLiteral("extracHeight"));

    if (extrac) {
        m_defaultKeyword = QStringLiteral("osvcExtrac");
        if (hasPageKey) {
            const qint64 w = b.value("extracWidth").value_or(SettingValue()).toInteger();
            if (w > 0) m_defaultKeyword = QStringLiteral("osvExtrac");
        }
    } else {
        if (list.isEmpty()) {
            b.fail(QStringLiteral("The queue has no label sizes."));
            failed();
            return;
        }
        m_defaultKeyword =
            reduce ? shownSize(*list[defIndex], reduce).InternalName() : m_keywords[defIndex];
    }
    if (failed()) return;

    if (!forceExtrac && !reduce) {
        // The keywords are those of section 7, and so are the sizes listed.
        m_entries.reserve(m_listed.size() + 1);
        for (const qsizetype i : m_listed) {
            const LabelSize& s = *list[i];
            m_entries.append({m_keywords[i] + QLatin1Char('/') + s.Name,
                              QString::number(toPoints(s.WidthInches())),
                              QString::number(toPoints(s.HeightInches()))});
        }
    } else if (!forceExtrac) {
        QSet<QString> written;
        written.reserve(list.size());
        m_entries.reserve(list.size() + 1);
        for (const LabelSizeRef& s : list) {
            const LabelSize shown = shownSize(*s, reduce);
            QString kw = shown.InternalName();
            if (written.contains(kw)) continue;  // one entry per keyword
            m_entries.append({kw + QLatin1Char('/') + s->Name,
                              QString::number(toPoints(shown.WidthInches())),
                              QString::number(toPoints(shown.HeightInches()))});
            written.insert(std::move(kw));
        }
    }

    if (hasPageKey && hasFrameKey) {
        const qint64 w = b.value("extracWidth").value_or(SettingValue()).toInteger();
        if (failed()) return;
        if (w > 0) {
            const QString pw = printerVars.textOr(QStringLiteral("extracPageWidth"));
            const QString ph = printerVars.textOr(QStringLiteral("extracPageHeight"));
            if (!isPlainNumber(pw) || !isPlainNumber(ph)) {
                b.fail(QStringLiteral("The extraction page size (\"%1\" x \"%2\") is not a pair of "
                                      "numbers.")
                           .arg(Build::printable(pw), Build::printable(ph)));
                failed();
                return;
            }
            m_entries.append({QStringLiteral("osvExtrac/Extract From Page"), pw, ph});
        } else {
            const QSize page = defaultPageSetup();
            m_entries.append({QStringLiteral("osvcExtrac/Choose Label Size Here"),
                              QString::number(page.width()), QString::number(page.height())});
        }
    }
}

QString SizeSections::pageSizes(int section) const {
    static const char* const heads[][2] = {{"*DefaultPageSize: ", "*PageSize "},
                                           {"*DefaultPageRegion: ", "*PageRegion "},
                                           {"*DefaultImageableArea: ", "*ImageableArea "},
                                           {"*DefaultPaperDimension: ", "*PaperDimension "}};
    const QLatin1StringView defaultHead(heads[section - 1][0]);
    const QLatin1StringView entryHead(heads[section - 1][1]);
    const QString& q = spe;
    QString out;
    out.reserve(64 + m_entries.size() * (section <= 2 ? 120 : 72));
    out += defaultHead;
    out += m_defaultKeyword;
    out += eol;
    for (const Entry& e : m_entries) {
        out += entryHead;
        out += e.keywordAndName;
        out += kEntryGap;
        out += q;
        switch (section) {
            case 1:
            case 2:
                out += QLatin1String("<</PageSize[");
                out += e.width;
                out += QLatin1Char(' ');
                out += e.height;
                out += QLatin1String("]/ImagingBBox null>>setpagedevice");
                break;
            case 3:
                out += QLatin1String("0.0 0.0 ");
                out += e.width;
                out += QLatin1Char(' ');
                out += e.height;
                break;
            default:
                out += e.width;
                out += QLatin1Char(' ');
                out += e.height;
                break;
        }
        out += q;
        out += eol;
    }
    return out;
}

QString SizeSections::section(int section, QString* error) const {
    if (section != 1 && section != 2 && section != 3 && section != 4 && section != 7)
        return QString();
    const QString& why = !m_error.isEmpty() || section == 7 ? m_error : m_pageError;
    if (!why.isEmpty()) {
        if (error) *error = why;
        return QString();
    }
    return section == 7 ? m_pageSet : pageSizes(section);
}

QString sizesSection(int section, QString* error) {
    if (section != 1 && section != 2 && section != 3 && section != 4 && section != 7)
        return QString();
    return SizeSections().section(section, error);
}

// ---------------------------------------------------------------------------
// Whether text takes more than `bytes` bytes in UTF-8, without converting it
// when its length alone tells (at most 3 bytes a unit) or it is plain ASCII.
bool longerInUtf8(QStringView text, qsizetype bytes) {
    if (text.size() * 3 <= bytes) return false;
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80) return text.toUtf8().size() > bytes;
    return text.size() > bytes;
}

// The finished text must be a PPD that CUPS takes: lines within 255 bytes, every
// option with choices, no empty or repeated choice, every default among the
// choices. Repeated choices are dropped (the first one stays); anything else is
// an error. Of several faults of one kind, the first in the text is named.
bool checkOptions(QString& text, QString* error) {
    const QStringView all(text);
    // Names and choices are looked at where they stand in the text.
    QSet<QStringView> options{u"PageSize", u"PageRegion", u"ImageableArea", u"PaperDimension",
                              u"Resolution"};
    for (qsizetype at = all.indexOf(QLatin1String("*OpenUI *")); at >= 0;
         at = all.indexOf(QLatin1String("*OpenUI *"), at + 1)) {
        if (at > 0 && all[at - 1] != u'\n' && all[at - 1] != u'\r') continue;
        qsizetype end = at + 9;
        while (end < all.size() && all[end] != u'/' && all[end] != u':' && all[end] != u' ' &&
               all[end] != u'\n')
            ++end;
        options.insert(all.mid(at + 9, end - at - 9));
    }

    // Each option's default (its last "*Default" line) and choices, in the order
    // the options first appear.
    QHash<QStringView, QStringView> defaults;
    QList<QStringView> defaultOrder;
    QHash<QStringView, QSet<QStringView>> choices;
    QList<QStringView> choiceOrder;
    QSet<QStringView>* current = nullptr;  // the choices of currentOption
    QStringView currentOption;
    QList<QPair<qsizetype, qsizetype>> dropped;  // line start, length (with its line end)
    qsizetype lineNo = 0;
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? all.size() : end + 1;
        if (end < 0) end = all.size();
        ++lineNo;
        QStringView line = all.mid(start, end - start);
        if (line.endsWith(u'\r')) line.chop(1);
        if (longerInUtf8(line, 255)) {
            *error = QStringLiteral(
                         "PPD line %1 (\"%2...\") is longer than the 255 characters a PPD "
                         "allows: a setting or a label size name is too long.")
                         .arg(lineNo)
                         .arg(line.left(24).toString());
            return false;
        }
        if (line.startsWith(u'*') && !line.startsWith(QLatin1String("*%"))) {
            qsizetype k = 1;
            while (k < line.size() && line[k] != u' ' && line[k] != u':' && line[k] != u'/') ++k;
            const QStringView main = line.mid(1, k - 1);
            if (main.startsWith(QLatin1String("Default")) && k < line.size() && line[k] == u':') {
                const QStringView opt = main.mid(7);
                if (options.contains(opt)) {
                    auto it = defaults.find(opt);
                    if (it == defaults.end()) {
                        defaultOrder.append(opt);
                        defaults.insert(opt, line.mid(k + 1).trimmed());
                    } else {
                        *it = line.mid(k + 1).trimmed();
                    }
                }
            } else if (k < line.size() && line[k] == u' ' &&
                       ((current && main == currentOption) || options.contains(main))) {
                qsizetype c = k + 1;
                while (c < line.size() && line[c] != u'/' && line[c] != u':') ++c;
                const QStringView choice = line.mid(k + 1, c - k - 1);
                if (!isKeyword(choice)) {
                    *error = QStringLiteral(
                                 "The PPD option %1 would get the choice \"%2\", which is "
                                 "not a valid PPD keyword.")
                                 .arg(main.toString(), Build::printable(choice.toString()));
                    return false;
                }
                if (c < line.size() && line[c] == u'/') {
                    qsizetype colon = c + 1;
                    while (colon < line.size() && line[colon] != u':') ++colon;
                    if (longerInUtf8(line.mid(c + 1, colon - c - 1), kMaxTranslationBytes)) {
                        *error = QStringLiteral(
                                     "The text of the choice %1 of the PPD option %2 "
                                     "is longer than the %3 bytes a PPD allows.")
                                     .arg(choice.toString(), main.toString())
                                     .arg(kMaxTranslationBytes);
                        return false;
                    }
                }
                // The choices of one option mostly stand together.
                if (!current || main != currentOption) {
                    auto it = choices.find(main);
                    if (it == choices.end()) {
                        choiceOrder.append(main);
                        it = choices.insert(main, {});
                    }
                    currentOption = main;
                    current = &*it;
                }
                const qsizetype before = current->size();
                current->insert(choice);
                if (current->size() == before) dropped.append({start, next - start});
            }
        }
        start = next;
    }
    if (choices.value(u"PageSize").isEmpty()) {
        *error = QStringLiteral("The PPD would have no page sizes.");
        return false;
    }
    for (const QStringView opt : defaultOrder) {
        const auto set = choices.constFind(opt);
        if (set == choices.cend()) continue;  // a default without an option is not ours to judge
        const QStringView value = defaults.value(opt);
        if (!set->contains(value)) {
            *error = QStringLiteral(
                         "The default \"%1\" of the PPD option %2 is not one of its "
                         "choices.")
                         .arg(Build::printable(value.toString()), opt.toString());
            return false;
        }
    }
    for (const QStringView opt : choiceOrder) {
        if (!defaults.contains(opt)) {
            *error = QStringLiteral("The PPD option %1 has no default.").arg(opt.toString());
            return false;
        }
    }
    for (qsizetype i = dropped.size() - 1; i >= 0; --i)
        text.remove(dropped[i].first, dropped[i].second);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
QSize defaultPageSetup() {
    if (g_pageSetup) return *g_pageSetup;
    QFile f(QStringLiteral("/etc/papersize"));
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (QByteArray l : lines) {
            l = l.trimmed().toLower();
            if (l.isEmpty() || l.startsWith('#')) continue;
            if (l == "letter") return QSize(612, 792);
            break;
        }
    }
    return QSize(595, 842);
}

void setDefaultPageSetup(const QSize& points) {
    if (points.isEmpty())
        g_pageSetup.reset();
    else
        g_pageSetup = points;
}

QString PpdPageKeyword(const LabelSize& size) {
    const bool reduce =
        isDymoEdition() &&
        printerVars.Value(QStringLiteral("isInstalling")).value_or(false).toBool() &&
        !printerVars.Value(QStringLiteral("forceExtrac")).value_or(false).toBool();
    return shownSize(size, reduce).InternalName();
}

QString MakeSizes(int section, QString* error) {
    return sizesSection(section, error);
}

PpdText BuildPPDText(const QString& templateText) {
    PpdText result;
    Build b;
    // Every generated line ends with a line feed while the PPD is built.
    const QString savedEol = eol;
    eol = kLf;
    struct Restore {
        QString saved;
        ~Restore() { eol = saved; }
    } restore{savedEol};

    QString t = templateText.isEmpty() ? _x_zpl::zpl() : templateText;
    if (t.isEmpty()) {
        result.error = QStringLiteral("The PPD template zpl.ppd could not be read.");
        return result;
    }
    const QString name = b.text("Name");
    if (b.failed()) {
        result.error = b.error;
        return result;
    }
    // Named after the queue the install creates (UPS and sales-force rules included).
    const QString queue = installedQueueName(printerVars);
    if (!queue.isEmpty()) result.fileName = queue + QStringLiteral(".PPD");
    if (result.fileName.isEmpty()) {
        result.error = QStringLiteral("The queue name \"%1\" leaves no usable name for CUPS.")
                           .arg(Build::printable(name));
        return result;
    }

    auto put = [&](const char* placeholder, const QString& value) {
        // Placeholders are short ASCII: widened on the stack.
        QVarLengthArray<char16_t, 32> wide;
        for (const char* c = placeholder; *c; ++c) wide.append(char16_t(*c));
        replaceAll(t, QStringView(wide.constData(), wide.size()), value);
    };
    // The page-size sections, from one look at the sizes and their settings.
    std::optional<SizeSections> sizeSections;
    auto sizesOrFail = [&](int section) {
        if (!sizeSections) sizeSections.emplace();
        QString why;
        const QString s = sizeSections->section(section, &why);
        if (!why.isEmpty()) b.fail(why);
        return s;
    };
    const QString q = spe;
    const QString emptyCode = q + q;

    // Head, settings lines and the queue's own sizes (as they are now).
    put("@!VERSION", QString::fromLatin1(App::shortVersion));
    put("@!PRNAME", guarded(result.fileName));
    // Big blocks hold no placeholder once guarded, so no later step can change
    // them: they stand in the text as short marks and go in at the end.
    QStringList blocks;
    auto later = [&](const QString& block) {
        blocks << guarded(block);
        return QString(QChar(kBlockMark)) + QChar(char16_t(kBlockMark + blocks.size()));
    };
    put("@!!QUASISECT", later(MakeQuasiSets(printerVars, q, eol)));
    put("@!!PAGESECT", later(sizesOrFail(7)));
    put("@!SUPPORTLOC", guarded(ov::paths().driverDir()));
    put("@!MAKE", b.quoted("Make"));
    put("@!MODEL", b.quoted("Model"));
    if (b.failed()) return result.error = b.error, result;

    put("@!CUPSMODEL", cupsModelNumber(b));
    if (b.failed()) return result.error = b.error, result;

    const bool shared = b.flag("isShared");
    if (!shared) {
        put("@!!CUPSFILTER", QStringLiteral("*cupsFilter:    ") + q +
                                 QStringLiteral("application/vnd.cups-pdf 0 @!FILTERLOC") + q);
        const bool brindlex = sameText(b.text("Make"), QStringLiteral("Ostrevane")) &&
                              sameText(b.text("Model"), QStringLiteral("Brindlex 5"));
        put("@!FILTERLOC", guarded(ov::paths().driverFiltersDir() + QLatin1Char('/') +
                                   (brindlex ? QStringLiteral("rastertoostrevaneZ") : rasterName)));
    }
    put("@!APPLOC",
        guarded(ov::paths().utilityDir() + QLatin1Char('/') + QLatin1String(kUtilityProgramName)));
    put("@!LANGUAGE", b.quoted("Language"));

    // Resolutions.
    const QString dpi = b.text("DPI");
    {
        QString opts = printerVars.textOr(QStringLiteral("DPIOpts"));
        if (opts.isEmpty() && !b.failed()) {
            printerVars.setValue(QStringLiteral("DPIOpts"),
                                 printerVars.Value(QStringLiteral("DPI")).value());
            opts = dpi;
        }
        static const QRegularExpression item(QStringLiteral("^[0-9]+( [0-9]+)?$"));
        for (const QString& one : opts.split(QLatin1Char(',')))
            if (!item.match(one).hasMatch())
                b.fail(QStringLiteral("The resolution \"%1\" is not a number of dots per inch (or "
                                      "two numbers with a blank between).")
                           .arg(Build::printable(one)));
        if (!item.match(dpi).hasMatch())
            b.fail(QStringLiteral("The resolution \"%1\" is not a number of dots per inch.")
                       .arg(Build::printable(dpi)));
        if (b.failed()) return result.error = b.error, result;
        put("@!RESOLUTION",
            QString(dpi).replace(QLatin1Char(' '), QLatin1Char('x')) + QStringLiteral("dpi"));
        put("@!!RESOLUTIONS", MakeDPIs(opts, q, eol));
    }
    put("@!THERMALTYPE", b.flag("Ribbon") ? QStringLiteral("1") : QStringLiteral("0"));
    put("@!SIZES1", later(sizesOrFail(1)));
    put("@!SIZES2", later(sizesOrFail(2)));
    put("@!SIZES3", later(sizesOrFail(3)));
    put("@!SIZES4", later(sizesOrFail(4)));
    if (b.failed()) return result.error = b.error, result;

    // Printer options.
    put("@!DEFEDGE", b.keyword("defEdge"));
    struct Range {
        const char *minPh, *block, *choice, *defPh, *maxPh, *minKey, *defKey, *maxKey;
    };
    static const Range ranges[] = {
        {"@!MINTEMP", "@!!DEFTEMP", "*ppTemp @!DEFTEMP: ", "@!DEFTEMP", "@!MAXTEMP", "minHeat",
         "defHeat", "maxHeat"},
        {"@!MINSPEED", "@!!DEFSPEED", "*ppSpeed @!DEFSPEED/@!DEFSPEED Inch Sec: ", "@!DEFSPEED",
         "@!MAXSPEED", "minSpeed", "defSpeed", "maxSpeed"},
        {"@!MINGAP", "@!!DEFGAP", "*ppGap @!DEFGAP/@!DEFGAP: ", "@!DEFGAP", "@!MAXGAP", "minGap",
         "defGap", "maxGap"},
    };
    for (const Range& r : ranges) {
        const QString lo = b.keyword(r.minKey), def = b.keyword(r.defKey), hi = b.keyword(r.maxKey);
        if (b.failed()) return result.error = b.error, result;
        put(r.minPh, lo);
        put(r.block, !sameText(def, lo) && !sameText(def, hi)
                         ? eol + QLatin1String(r.choice) + emptyCode
                         : QString());
        put(r.defPh, def);
        put(r.maxPh, hi);
    }
    put("@!PPEXTRAC", b.flag("extrac") ? QStringLiteral("On") : QStringLiteral("Off"));

    {
        const QString orient = b.text("orient");
        if (b.failed()) return result.error = b.error, result;
        const bool none = orient == QLatin1String("-1");
        put("@!!PORIENT", QStringLiteral("*OpenUI *ppOrient/Print Orientation: PickOne") + eol +
                              QStringLiteral("*OrderDependency: 20 AnySetup *ppOrient") + eol +
                              (none ? QStringLiteral("*DefaultppOrient: 0")
                                    : QStringLiteral("*DefaultppOrient: @!PORIENT")) +
                              eol + QStringLiteral("*ppOrient 0/0: ") + emptyCode + eol +
                              QStringLiteral("*ppOrient 1/180: ") + emptyCode + eol +
                              QStringLiteral("*CloseUI: *ppOrient"));
        if (!none) {
            const QString first = orient.left(1);
            if (!isKeyword(first))
                return result.error = QStringLiteral("The orientation \"%1\" is not 0 or 180.")
                                          .arg(Build::printable(orient)),
                       result;
            put("@!PORIENT", first);
        }
    }

    struct Group {
        const char *block, *opt, *title, *inner, *defPh, *minPh, *maxPh, *defKey, *minKey, *maxKey;
    };
    static const Group groups[] = {
        {"@!!PBAROFF", "ppBarOffset", "Bar Offset", "@!!DEFBAROFF", "@!DEFBAROFF", "@!MINBAROFF",
         "@!MAXBAROFF", "defBarOff", "minBarOff", "maxBarOff"},
        {"@!!PBLACKMARK", "ppBlackMark", "Black Mark", "@!!DEFBLACKMARK", "@!DEFBLACKMARK",
         "@!MINBLACKMARK", "@!MAXBLACKMARK", "defBlackMark", "minBlackMark", "maxBlackMark"},
    };
    for (const Group& g : groups) {
        const QString def = b.text(g.defKey);
        if (b.failed()) return result.error = b.error, result;
        // No default (empty) is treated like "-1": the option is left out.
        if (def == QLatin1String("-1") || def.isEmpty()) {
            put(g.block, QString());
            continue;
        }
        const QString opt = QLatin1String(g.opt);
        const QString defPh = QLatin1String(g.defPh), minPh = QLatin1String(g.minPh),
                      maxPh = QLatin1String(g.maxPh);
        put(g.block, QStringLiteral("*OpenUI *") + opt + QLatin1Char('/') + QLatin1String(g.title) +
                         QStringLiteral(": PickOne") + eol +
                         QStringLiteral("*OrderDependency: 20 AnySetup *") + opt + eol +
                         QStringLiteral("*Default") + opt + QStringLiteral(": ") + defPh + eol +
                         QLatin1Char('*') + opt + QLatin1Char(' ') + minPh + QLatin1Char('/') +
                         minPh + QStringLiteral(": ") + emptyCode + eol + QLatin1String(g.inner) +
                         QLatin1Char('*') + opt + QLatin1Char(' ') + maxPh + QLatin1Char('/') +
                         maxPh + QStringLiteral(": ") + emptyCode + eol +
                         QStringLiteral("*CloseUI: *") + opt + eol + QStringLiteral("*Custom") +
                         opt + QStringLiteral(" True/Custom ") + opt + QStringLiteral(": ") +
                         emptyCode + eol + QStringLiteral("*ParamCustom") + opt +
                         QStringLiteral(": 1 string 1 10"));
        const QString defK = b.keyword(g.defKey), lo = b.keyword(g.minKey),
                      hi = b.keyword(g.maxKey);
        if (b.failed()) return result.error = b.error, result;
        put(g.inner, !sameText(defK, lo) && !sameText(defK, hi)
                         ? eol + QLatin1Char('*') + opt + QLatin1Char(' ') + defPh +
                               QLatin1Char('/') + defPh + QStringLiteral(": ") + emptyCode + eol
                         : QString());
        put(g.defPh, defK);
        put(g.minPh, lo);
        put(g.maxPh, hi);
    }

    if (b.text("cutter") == QLatin1String("1")) {
        put("@!!CUTTER", QStringLiteral("*OpenUI *ppCutEvery/Cutter Every: PickOne") + eol +
                             QStringLiteral("*OrderDependency: 20 AnySetup *ppCutEvery") + eol +
                             QStringLiteral("*DefaultppCutEvery: @!DEFCUT") + eol +
                             QStringLiteral("*ppCutEvery 0/Off: ") + emptyCode + eol +
                             QStringLiteral("@!DEFCUTOPT*ppCutEvery 999/End of Job: ") + emptyCode +
                             eol + QStringLiteral("*CloseUI: *ppCutEvery") + eol + eol +
                             QStringLiteral("*CustomppCutEvery True: ") + emptyCode + eol +
                             QStringLiteral("*ParamCustomppCutEvery Text: 1 string 1 10"));
        const QString cut = b.keyword("defCutter");
        if (b.failed()) return result.error = b.error, result;
        const qint64 every = SettingValue(cut).toInteger();
        put("@!DEFCUTOPT", every != 0 && every != 999
                               ? QStringLiteral("*ppCutEvery @!DEFCUT/Default: ") + emptyCode + eol
                               : QString());
        put("@!DEFCUT", cut);
    } else {
        put("@!!CUTTER", QString());
    }
    if (b.failed()) return result.error = b.error, result;

    // Media handling.
    {
        const bool peeler = b.text("peeler") == QLatin1String("1");
        const bool rewinder = b.text("rewinder") == QLatin1String("1");
        if (peeler || rewinder) {
            QString g = QStringLiteral("*OpenUI *ppPeelRew/Peeler Actions: PickOne") + eol +
                        QStringLiteral("*OrderDependency: 20 AnySetup *ppPeelRew") + eol +
                        QStringLiteral("*DefaultppPeelRew: @!DEFREW") + eol +
                        QStringLiteral("*ppPeelRew 0/Tear: ") + emptyCode + eol;
            if (peeler) g += QStringLiteral("*ppPeelRew 1/Peeler: ") + emptyCode + eol;
            if (rewinder) g += QStringLiteral("*ppPeelRew 2/Rewinder: ") + emptyCode + eol;
            g += QStringLiteral("*CloseUI: *ppPeelRew");
            put("@!!REWINDER", g);
            put("@!DEFREW", b.keyword("defPeelRew"));
        } else {
            put("@!!REWINDER", QString());
        }
        QString rev = QStringLiteral("*OpenUI *ppRev/Printer Reverse: PickOne") + eol +
                      QStringLiteral("*OrderDependency: 20 AnySetup *ppRev") + eol +
                      QStringLiteral("*DefaultppRev: @!DEFREV") + eol;
        if (sameText(b.text("Language"), QStringLiteral("Z"))) {
            rev += QStringLiteral("*ppRev 1/Default: ") + emptyCode + eol;
            for (int p : {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100})
                rev += QStringLiteral("*ppRev %1/%2 percent after print: ")
                           .arg(p == 0 ? 2 : p)
                           .arg(p) +
                       emptyCode + eol;
            rev += QStringLiteral("*ppRev 1000/Ignore Reverse: ") + emptyCode + eol;
            rev += QStringLiteral("*ppRev 2000/Turn Off Reverse: ") + emptyCode + eol;
        } else {
            rev += QStringLiteral("*ppRev 0/No Reverse: ") + emptyCode + eol;
            rev += QStringLiteral("*ppRev 1/Reverse at end of label: ") + emptyCode + eol;
        }
        rev += QStringLiteral("*CloseUI: *ppRev") + eol + QStringLiteral("*CustomppRev True: ") +
               emptyCode + eol + QStringLiteral("*ParamCustomppRev Text: 1 string 1 10");
        put("@!!REVERSE", rev);
        put("@!DEFREV", b.keyword("defReverse"));
        put("@!!PEELER", QString());
        if (b.failed()) return result.error = b.error, result;
    }

    put("@!SLOWPAGE", printerVars.HasKey(QStringLiteral("slowPage")) ? b.quoted("slowPage")
                                                                     : QStringLiteral("0"));
    put("@!pOff", b.quoted("printOff"));
    put("@!pDitherMode", b.quoted("dithermode"));
    static const char* const extraction[][2] = {
        {"@!EXTRACROT", "extracRot"},   {"@!EXTRACTOP", "extracTop"},
        {"@!EXTRACLEFT", "extracLeft"}, {"@!EXTRACSCALE", "extracScale"},
        {"@!EXTRACWID", "extracWidth"}, {"@!EXTRACHEI", "extracHeight"},
        {"@!CROPL", "cropLeft"},        {"@!CROPT", "cropTop"},
        {"@!CROPWID", "cropWidth"},     {"@!CROPHEI", "cropHeight"},
        {"@!REPACC", "repeatAcross"},   {"@!REPDWN", "repeatDown"},
        {"@!REPHMARG", "repeatHOff"},   {"@!REPVMARG", "repeatVOff"},
        {"@!2VERT", "2+VAdjust"},       {"@!OVERTT", "overToTop"},
        {"@!OVERTL", "overToLeft"},     {"@!OVERT", "overTop"},
        {"@!OVERL", "overLeft"},        {"@!OVERW", "overWidth"},
        {"@!OVERH", "overHeight"},
    };
    for (const auto& e : extraction) put(e[0], b.quoted(e[1]));
    {
        const auto over = b.value("over");
        put("@!OVER", QString::number(over ? over->toInteger() : 0));
    }
    put("@!RAWOUT", printerVars.Value(QStringLiteral("RawOut")).value_or(false).toBool()
                        ? QStringLiteral("1")
                        : QStringLiteral("0"));
    if (b.failed()) return result.error = b.error, result;

    if (shared) {
        put("@!!CUPSFILTER", QString());
        put("@!!isShared",
            QStringLiteral("*cupsFilter: ") + q + QStringLiteral("application/pdf 0 -") + q + eol +
                QStringLiteral("*cupsFilter: ") + q + QStringLiteral("image/* 0 -") + q + eol +
                QStringLiteral("*APRemoteQueueID: ") + q + QStringLiteral("@!queueName") + q + eol);
        put("@!queueName", b.quoted("QueueName"));
    } else {
        put("\n@!!isShared\n", QString());
    }

    put("@!!THOLD", QStringLiteral("*OpenUI *ppThresh/Darkness Threshold: PickOne") + eol +
                        QStringLiteral("*OrderDependency: 20 AnySetup *ppThresh") + eol +
                        QStringLiteral("*DefaultppThresh: @!THOLD") + eol +
                        QStringLiteral("*ppThresh @!THOLD/Darkness: ") + emptyCode + eol +
                        QStringLiteral("*CloseUI: *ppThresh") + eol);
    put("@!THOLD", b.keyword("darkThreshold"));
    if (!b.text("ppPrinterSpec").isEmpty()) {
        put("@!!SPEC", QStringLiteral("*OpenUI *ppPrinterSpec/Printer Spec: PickOne") + eol +
                           QStringLiteral("*OrderDependency: 20 AnySetup *ppPrinterSpec") + eol +
                           QStringLiteral("*DefaultppPrinterSpec: @!SPEC") + eol +
                           QStringLiteral("*ppPrinterSpec @!SPEC/Spec: ") + emptyCode + eol +
                           QStringLiteral("*CloseUI: *ppPrinterSpec") + eol);
        put("@!SPEC", b.keyword("ppPrinterSpec"));
    } else {
        put("@!!SPEC", QString());
    }
    {
        QString special;
        if (b.flag("amazSpecial")) special += QStringLiteral("1|");
        if (b.flag("forceExtrac")) special += QStringLiteral("2|");
        if (b.flag("usePrinterSettings")) special += QStringLiteral("3|");
        put("@!speOpts", special);
    }
    put("@!startStop", b.quoted("startStop"));
    if (b.failed()) return result.error = b.error, result;

    // The big blocks go in, and values that held "@!" get it back.
    t = withBlocks(t, blocks);
    if (!checkOptions(t, &result.error)) return result;
    result.text = std::move(t);
    result.ok = true;
    return result;
}

// ---------------------------------------------------------------------------
namespace {
// A temporary copy in the PPD folder this much older than now belongs to no write
// under way: its write was killed.
constexpr int kStaleLeftoverSeconds = 600;

// The administrator's copies that earlier versions staged as ".NAME.new" and a
// kill left, among the names of dir: those of fileName, and those of any PPD left
// long ago. (The folder is the program's own: nothing else puts such names there.)
QStringList earlierStagings(const QString& dir, const QStringList& names,
                            const QString& fileName) {
    QStringList out;
    const time_t now = ::time(nullptr);
    for (const QString& e : names) {
        if (!e.startsWith(QLatin1Char('.')) ||
            !e.endsWith(QLatin1String(".PPD.new"), Qt::CaseInsensitive))
            continue;
        struct stat st {};
        if (::lstat(QFile::encodeName(dir + QLatin1Char('/') + e).constData(), &st) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        const QString of = e.mid(1, e.size() - 5);
        if (of.compare(fileName, Qt::CaseInsensitive) == 0 ||
            now - st.st_mtime >= kStaleLeftoverSeconds)
            out << e;
    }
    return out;
}
}  // namespace

bool WritePPDFile(const QString& dir, const QString& fileName, const QByteArray& data,
                  bool asAdministrator, QString* why) {
    const QString target = dir + QLatin1Char('/') + fileName;
    const QFileInfo dirInfo(dir);
    if (!dirInfo.isDir()) {
        *why = QStringLiteral("The PPD folder %1 does not exist.").arg(dir);
        return false;
    }
    // The folder is read once for everything below, and of its names only those
    // that may be swept or be another spelling of fileName are kept: the hidden
    // ones (every name swept starts with a dot), and those equal to fileName
    // ignoring letter case (in ASCII, or any name not plain ASCII, compared in
    // full below). A folder of a thousand queues' PPDs costs one quick reading.
    const QByteArray own = QFile::encodeName(fileName);
    auto plain = [](const char* n) {
        for (; *n; ++n)
            if (static_cast<unsigned char>(*n) >= 0x80) return false;
        return true;
    };
    const bool ownPlain = plain(own.constData());
    const QStringList names = ov::namesIn(dir, [&](const char* n) {
        return n[0] == '.' || !ownPlain || ::strcasecmp(n, own.constData()) == 0 || !plain(n);
    });
    // CUPS queue names ignore letter case: a PPD left under another spelling of the
    // same name would be a second, stale PPD of the one queue.
    const QStringList others = [&] {
        QStringList o = ov::namedIgnoringCaseAmong(names, fileName);
        o.removeAll(fileName);
        return o;
    }();
    // What a killed write of this queue (under any spelling) left behind goes, so
    // that it is never taken for the queue's PPD; so does what killed writes of
    // other queues left long ago.
    QStringList leftovers = ov::leftoversAmong(names, fileName, Qt::CaseInsensitive);
    for (const QString& old : ov::staleLeftoversAmong(dir, names, kStaleLeftoverSeconds) +
                                  earlierStagings(dir, names, fileName))
        if (!leftovers.contains(old)) leftovers << old;
    if (!asAdministrator) {
        for (const QString& old : leftovers)
            ::unlink(QFile::encodeName(dir + QLatin1Char('/') + old).constData());
        // Not waited for on the disk (as the administrator's copy by `install`
        // is not): the scheduler keeps its own copy of the queue's PPD. The
        // leftovers of the name are gone already.
        if (!ov::replaceFile(dir, fileName, data, 0644, why, ov::FileSync::None,
                             ov::Leftovers::SweptByCaller))
            return false;
        for (const QString& other : others)
            ::unlink(QFile::encodeName(dir + QLatin1Char('/') + other).constData());
        return true;
    }
    ov::PrivilegedRunner& root = ov::privilegedRunner();
    for (const QString& old : leftovers)
        root.run({ov::cupstool::rm, QStringLiteral("-f"), QStringLiteral("--"),
                  dir + QLatin1Char('/') + old});
    // The copy the administrator installs from has no name: it is read through this
    // process's descriptor, nothing of it is left when the program is killed, and
    // it is sealed before it is handed over, so what root installs is what was
    // checked here.
    QString sealWhy;
    const int copy = ov::sealedMemoryCopy("ostrevane-ppd", data, &sealWhy);
    if (copy < 0) {
        *why = QStringLiteral("Could not write a temporary copy of the PPD: %1").arg(sealWhy);
        return false;
    }
    const QString copyPath = QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(copy);
    const QString staging = dir + QLatin1Char('/') + ov::temporaryName(fileName);
    const ov::CommandResult put =
        root.run({ov::cupstool::install, QStringLiteral("-m"), QStringLiteral("0644"),
                  QStringLiteral("-o"), QStringLiteral("root"), QStringLiteral("-g"),
                  QStringLiteral("root"), copyPath, staging});
    ::close(copy);
    if (!put.ok()) {
        *why = QStringLiteral("Could not install the PPD into %1: %2")
                   .arg(dir, put.errText().trimmed());
        return false;
    }
    const ov::CommandResult move = root.run(
        {ov::cupstool::mv, QStringLiteral("-f"), QStringLiteral("-T"), staging, target});
    if (!move.ok()) {
        root.run({ov::cupstool::rm, QStringLiteral("-f"), staging});
        *why = QStringLiteral("Could not install the PPD as %1: %2")
                   .arg(target, move.errText().trimmed());
        return false;
    }
    for (const QString& other : others)
        root.run({ov::cupstool::rm, QStringLiteral("-f"), QStringLiteral("--"),
                  dir + QLatin1Char('/') + other});
    return true;
}

bool MakePPD(QString* error) {
    auto failWith = [&](const QString& why) {
        if (error)
            *error = why;
        else
            ov::ui().message(why);
        return false;
    };
    const PpdText built = BuildPPDText();
    if (!built.ok) return failWith(built.error);
    const QString dir = ov::paths().ppdDir();
    QString why;
    const bool ours = QFileInfo(dir).isWritable();
    if (!WritePPDFile(dir, built.fileName, built.text.toUtf8(), !ours, &why)) return failWith(why);
    printerVars.setValue(QStringLiteral("PPDLoc"), dir + QLatin1Char('/') + built.fileName);
    if (error) error->clear();
    return true;
}

}  // namespace UtilityMod
