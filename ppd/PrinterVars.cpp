/*
 * Holds the current queue settings, the conversions between their three value kinds, and a
 * remembered sample path per queue. PrinterVarsDict keeps its entries in a list and finds keys by
 * a linear scan over stored case-folded copies, so lookups ignore letter case and entries stay in
 * the order they were first added. SetPrintSetDefaults replaces the global printerVars as a whole
 * with the default table. createextractwithlabelsize then overwrites the extraction and crop
 * settings from the first label size. Text values become numbers through leadingNumber, which
 * reads only the numeric start of the text.
 */
#include "ppd/PrinterVars.h"

#include <QHash>

#include <cmath>

#include "catalogue/LabelSizes.h"
#include "core/AppState.h"
#include "ppd/QueueSamples.h"

namespace UtilityMod {

PrinterVarsDict printerVars;
QString extractionImage;
LabelSizeRef extractPaperSize;

namespace {

// A function-local static is built on its first call. Its keys are lower-cased queue names, so
// queueSample and keepQueueSample must both lower-case the name they are given.
QHash<QString, QString>& queueSamples() {
    static QHash<QString, QString> samples;
    return samples;
}

}  // namespace

// An unknown queue gives an empty path; "Ship" and "ship" share one entry.
QString queueSample(const QString& queue) {
    return queueSamples().value(queue.toLower());
}

// An empty queue name is ignored. An empty path forgets the queue's sample, and any other path
// replaces the one kept.
void keepQueueSample(const QString& queue, const QString& path) {
    if (queue.isEmpty()) return;
    if (path.isEmpty())
        queueSamples().remove(queue.toLower());
    else
        queueSamples().insert(queue.toLower(), path);
}

// Reads an optional sign, ASCII digits, then an optional '.' and more digits, and parses only that
// prefix. Example: " -12.5mm" trims to "-12.5mm"; i stops at 'm' (5), and left(5) "-12.5" gives
// -12.5. No exponent is read, so "1e5" gives 1, and "-.5" gives -0.5.
double leadingNumber(const QString& text, bool* found) {
    const QString t = text.trimmed();
    int i = 0;
    const int n = int(t.size());
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    const int digitsStart = i;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i;
    bool any = i > digitsStart;
    if (i < n && t[i] == QLatin1Char('.')) {
        const int fracStart = ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i;
        // A lone "." or sign has no digits on either side, so found is false and the result is 0.
        any = any || i > fracStart;
    }
    if (found) *found = any;
    if (!any) return 0;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    // A prefix that fails to parse or parses to a non-finite value gives 0.
    return ok && std::isfinite(v) ? v : 0;
}

QString SettingValue::toText() const {
    switch (kind()) {
        case Kind::Text:
            return std::get<QString>(m_v);
        case Kind::Boolean:
            return std::get<bool>(m_v) ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Integer:
            return QString::number(std::get<qint64>(m_v));
    }
    return QString();
}

bool SettingValue::toBool() const {
    switch (kind()) {
        case Kind::Text:
            // Only the word "True" counts; text such as "1" or "yes" is false, although the
            // integer 1 is true.
            return std::get<QString>(m_v).trimmed().compare(QLatin1String("True"),
                                                            Qt::CaseInsensitive) == 0;
        case Kind::Boolean:
            return std::get<bool>(m_v);
        case Kind::Integer:
            return std::get<qint64>(m_v) != 0;
    }
    return false;
}

qint64 SettingValue::toInteger() const {
    switch (kind()) {
        case Kind::Text: {
            const QString t = std::get<QString>(m_v).trimmed();
            // "True" and "False" are tested before numbers. Otherwise the leading number is
            // truncated toward zero: "12.7" gives 12 and "-3.9" gives -3.
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return 1;
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return 0;
            const double d = leadingNumber(t);
            // Values beyond about plus or minus 9e18 would overflow the qint64 cast, so they give
            // 0.
            if (!(d > -9.0e18 && d < 9.0e18)) return 0;
            return static_cast<qint64>(d);
        }
        case Kind::Boolean:
            return std::get<bool>(m_v) ? 1 : 0;
        case Kind::Integer:
            return std::get<qint64>(m_v);
    }
    return 0;
}

double SettingValue::toDouble() const {
    switch (kind()) {
        case Kind::Text: {
            const QString t = std::get<QString>(m_v).trimmed();
            // The same words as toInteger give 1 and 0; any other text keeps its fraction, so
            // "12.7" gives 12.7.
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return 1;
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return 0;
            return leadingNumber(t);
        }
        case Kind::Boolean:
            return std::get<bool>(m_v) ? 1 : 0;
        case Kind::Integer:
            return double(std::get<qint64>(m_v));
    }
    return 0;
}

// Compares the folded form of key against the folded copy stored with each entry; the cost grows
// with the number of entries.
int PrinterVarsDict::indexOf(const QString& key) const {
    const QString folded = key.toCaseFolded();
    for (int i = 0; i < int(m_entries.size()); ++i)
        if (m_entries[i].folded == folded) return i;
    return -1;
}

std::optional<SettingValue> PrinterVarsDict::Value(const QString& key) const {
    const int i = indexOf(key);
    if (i < 0) return std::nullopt;
    return m_entries[i].value;
}

std::optional<QString> PrinterVarsDict::Text(const QString& key) const {
    const int i = indexOf(key);
    if (i < 0) return std::nullopt;
    return m_entries[i].value.toText();
}

std::optional<bool> PrinterVarsDict::Flag(const QString& key) const {
    const int i = indexOf(key);
    if (i < 0) return std::nullopt;
    return m_entries[i].value.toBool();
}

std::optional<qint64> PrinterVarsDict::Integer(const QString& key) const {
    const int i = indexOf(key);
    if (i < 0) return std::nullopt;
    return m_entries[i].value.toInteger();
}

QString PrinterVarsDict::textOr(const QString& key, const QString& fallback) const {
    const int i = indexOf(key);
    return i < 0 ? fallback : m_entries[i].value.toText();
}

// An existing entry keeps its first spelling and its place; only its value changes. A new key goes
// to the end, which is where its settings line will come.
void PrinterVarsDict::setValue(const QString& key, const SettingValue& value) {
    const int i = indexOf(key);
    if (i >= 0) {
        m_entries[i].value = value;
        return;
    }
    // The folded copy is computed once here, so indexOf never has to fold the stored keys again.
    m_entries.append(Entry{key, key.toCaseFolded(), value});
}

bool PrinterVarsDict::HasKey(const QString& key) const {
    return indexOf(key) >= 0;
}

bool PrinterVarsDict::Remove(const QString& key) {
    const int i = indexOf(key);
    if (i < 0) return false;
    // removeAt moves later entries down one place, so indexes read through Key or ValueAt before a
    // Remove no longer point at the same entries.
    m_entries.removeAt(i);
    return true;
}

QString PrinterVarsDict::Key(int index) const {
    if (index < 0 || index >= int(m_entries.size())) return QString();
    return m_entries[index].key;
}

std::optional<SettingValue> PrinterVarsDict::ValueAt(int index) const {
    if (index < 0 || index >= int(m_entries.size())) return std::nullopt;
    return m_entries[index].value;
}

QStringList PrinterVarsDict::keys() const {
    QStringList out;
    out.reserve(m_entries.size());
    for (const Entry& e : m_entries) out << e.key;
    return out;
}

void PrinterVarsDict::clear() {
    m_entries.clear();
}

// Built once on first use. The kinds matter: Booleans print as "True"/"False", "over" is an
// integer, and the rest are text; operator== compares kinds too, so the text "0" does not equal
// the integer 0.
const QList<SettingDefault>& printSetDefaults() {
    static const QList<SettingDefault> defaults = {
        {"Connection", ""},
        {"DefaultQueue", true},
        {"Address", ""},
        {"QueueName", ""},
        {"Backend", "vusb"},
        {"Name", ""},
        {"Location", ""},
        {"Make", ""},
        {"Model", ""},
        {"Language", "E"},
        {"DPI", "203"},
        {"Type", "TT"},
        {"Ribbon", false},
        {"defHeat", "7"},
        {"minHeat", "0"},
        {"maxHeat", "15"},
        {"defSpeed", "5"},
        {"minSpeed", "1"},
        {"maxSpeed", "5"},
        {"cutter", "0"},
        {"rewinder", "0"},
        {"peeler", "0"},
        {"orient", "-1"},
        {"defGap", "0"},
        {"minGap", "0"},
        {"maxGap", "10"},
        {"defBarOff", ""},
        {"minBarOff", "0"},
        {"maxBarOff", "0"},
        {"cupsModel", "4"},
        {"extrac", false},
        {"extracRot", "0"},
        {"extracTop", "0"},
        {"extracLeft", "0"},
        {"extracScale", "0"},
        {"extracWidth", "0"},
        {"extracHeight", "0"},
        {"extracPageWidth", "655"},
        {"extracPageHeight", "842"},
        {"cropLeft", "0"},
        {"cropTop", "0"},
        {"cropWidth", "0"},
        {"cropHeight", "0"},
        {"repeatAcross", "1"},
        {"repeatDown", "1"},
        {"repeatHOff", "0"},
        {"repeatVOff", "0"},
        {"over", qint64(0)},
        {"overTop", ""},
        {"overLeft", ""},
        {"overWidth", ""},
        {"overHeight", ""},
        {"overToTop", ""},
        {"overToLeft", ""},
        {"RawOut", false},
        {"2+VAdjust", "0"},
        {"defReverse", "1"},
        {"defBlackMark", "0"},
        {"minBlackMark", "0"},
        {"maxBlackMark", "0"},
        {"defPeelRew", "0"},
        {"defCutter", "0"},
        {"defEdge", "0"},
        {"rfid", ""},
        {"UPS", false},
        {"SalesForce", false},
        {"isShared", false},
        {"printOff", "0,0"},
        {"dithermode", "0"},
        {"darkThreshold", "130"},
        {"ppPrinterSpec", ""},
        {"amazSpecial", false},
        {"forceExtrac", false},
        {"usePrinterSettings", false},
        {"checkOutOfPaper", false},
        {"startStop", ""},
        {"isInstalling", true},
    };
    return defaults;
}

// Filling a new dictionary and then assigning it drops every key outside the table (PPDLoc, for
// one). Every default comes back in table order, and no old value survives.
void SetPrintSetDefaults() {
    PrinterVarsDict fresh;
    for (const SettingDefault& d : printSetDefaults())
        fresh.setValue(QString::fromLatin1(d.key), d.value);
    printerVars = fresh;
}

void SetDefaultLabelSizes() {
    // An absent Language or defEdge is passed on as empty text.
    SetDefaultLabelSizesFor(App::driverType, printerVars.textOr(QStringLiteral("Language")),
                            printerVars.textOr(QStringLiteral("defEdge")));
}

namespace {
// Millimetres as whole hundredths of a millimetre, in decimal digits.
QString hundredths(double mm) {
    // Example: 101.6 mm becomes 10160 and gives "10160". Results that are non-finite or beyond
    // plus or minus 9e15 give "0", which keeps the qint64 cast in range.
    const double v = std::round(mm * 100.0);
    if (!std::isfinite(v) || v > 9.0e15 || v < -9.0e15) return QStringLiteral("0");
    return QString::number(static_cast<qint64>(v));
}
}  // namespace

bool createextractwithlabelsize() {
    // Checked before any write, so a false result leaves printerVars as it was.
    if (sizes.isEmpty() || !sizes.first()) return false;
    const LabelSizeRef first = sizes.first();
    // Example: a 101.6 x 152.4 mm label gives extracWidth "10160" and extracHeight "15240".
    const QString w = hundredths(first->WidthMM());
    const QString h = hundredths(first->HeightMM());
    PrinterVarsDict& v = printerVars;
    v.setValue(QStringLiteral("forceExtrac"), true);
    v.setValue(QStringLiteral("extrac"), true);
    v.setValue(QStringLiteral("extracPageWidth"), QStringLiteral("595"));
    v.setValue(QStringLiteral("extracPageHeight"), QStringLiteral("842"));
    v.setValue(QStringLiteral("extracLeft"), QStringLiteral("0"));
    v.setValue(QStringLiteral("extracTop"), QStringLiteral("0"));
    v.setValue(QStringLiteral("extracScale"), QStringLiteral("100"));
    v.setValue(QStringLiteral("extracRot"), QStringLiteral("0"));
    v.setValue(QStringLiteral("extracWidth"), w);
    v.setValue(QStringLiteral("extracHeight"), h);
    v.setValue(QStringLiteral("2+VAdjust"), QStringLiteral("0"));
    v.setValue(QStringLiteral("cropLeft"), QStringLiteral("0"));
    v.setValue(QStringLiteral("cropTop"), QStringLiteral("0"));
    // The crop copies the extraction size set just above, so it covers the whole label at offset
    // 0,0. The dereference cannot be empty, because extracWidth and extracHeight were just set.
    v.setValue(QStringLiteral("cropWidth"), *v.Value(QStringLiteral("extracWidth")));
    v.setValue(QStringLiteral("cropHeight"), *v.Value(QStringLiteral("extracHeight")));
    v.setValue(QStringLiteral("repeatAcross"), QStringLiteral("1"));
    v.setValue(QStringLiteral("repeatDown"), QStringLiteral("1"));
    v.setValue(QStringLiteral("repeatHOff"), QStringLiteral("0"));
    v.setValue(QStringLiteral("repeatVOff"), QStringLiteral("0"));
    return true;
}

}  // namespace UtilityMod
