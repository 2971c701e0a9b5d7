#pragma once
// The settings of the one queue being installed or edited: UtilityMod::printerVars.
//
// Keys compare without regard to letter case ("Backend" and "backend" are one
// entry; the entry keeps the spelling it was first added with). Entries keep the
// order in which they were first added: that order is the order of the settings
// lines in the queue's PPD. Values are text, a flag or a 64-bit integer.
// Reading a key that is absent gives no value (std::nullopt): the caller sees it.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>
#include <variant>

#include "catalogue/LabelSize.h"

namespace UtilityMod {

// One settings value: text, flag or integer.
class SettingValue {
public:
    enum class Kind { Text, Boolean, Integer };

    SettingValue() : m_v(QString()) {}
    SettingValue(const QString& text) : m_v(text) {}  // NOLINT: implicit on purpose
    SettingValue(const char* text) : m_v(QString::fromUtf8(text)) {}
    SettingValue(QLatin1StringView text) : m_v(QString(text)) {}
    SettingValue(bool flag) : m_v(flag) {}
    // Any whole number (int, qint64, qsizetype, ...) is held as a 64-bit integer.
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    SettingValue(T number) : m_v(static_cast<qint64>(number)) {}

    Kind kind() const { return static_cast<Kind>(m_v.index()); }
    bool isText() const { return kind() == Kind::Text; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isInteger() const { return kind() == Kind::Integer; }

    // Text unchanged; a flag as "True" or "False"; an integer in decimal digits.
    QString toText() const;
    // On when the Boolean true or the text "True" (any letter case); a non-zero
    // integer is on too.
    bool toBool() const;
    // A flag gives 1 or 0; a text gives the number at its start ("12", "-3",
    // "12.7" gives 12), "True"/"False" give 1/0, anything else 0.
    qint64 toInteger() const;
    // As toInteger, with the fraction kept ("12.7" gives 12.7; decimal point only).
    double toDouble() const;

    // Same kind and same value.
    bool operator==(const SettingValue& o) const { return m_v == o.m_v; }
    bool operator!=(const SettingValue& o) const { return !(*this == o); }

private:
    std::variant<QString, bool, qint64> m_v;
};

// The number a text begins with once blanks are trimmed: a sign, digits and a
// fraction after a decimal point ("12.7abc" gives 12.7, "+7mm" 7); 0 when it
// begins with none (found, when given, tells which).
double leadingNumber(const QString& text, bool* found = nullptr);

// The settings dictionary type.
class PrinterVarsDict {
public:
    // The value of a key; nullopt when there is no such entry.
    std::optional<SettingValue> Value(const QString& key) const;
    // Convenience readers; nullopt when the key is absent.
    std::optional<QString> Text(const QString& key) const;
    std::optional<bool> Flag(const QString& key) const;
    std::optional<qint64> Integer(const QString& key) const;
    // The value as text, or fallback when the key is absent (for readers whose
    // Part tests HasKey first and uses a fixed value otherwise).
    QString textOr(const QString& key, const QString& fallback = QString()) const;

    // Replaces the value of the entry whose key matches (ignoring case), or adds a
    // new entry at the end.
    void setValue(const QString& key, const SettingValue& value);
    bool HasKey(const QString& key) const;
    // Drops the matching entry; an absent key is ignored (returns false).
    bool Remove(const QString& key);
    int Count() const { return int(m_entries.size()); }
    // The key of the entry at index (0 .. Count()-1); empty text out of range.
    QString Key(int index) const;
    // The value of the entry at index; nullopt out of range.
    std::optional<SettingValue> ValueAt(int index) const;
    QStringList keys() const;
    void clear();

private:
    int indexOf(const QString& key) const;
    struct Entry {
        QString key;
        QString folded;
        SettingValue value;
    };
    QList<Entry> m_entries;
};

// The current settings (empty until SetPrintSetDefaults runs at start-up).
extern PrinterVarsDict printerVars;

// One default: key and value (with its kind).
struct SettingDefault {
    const char* key;
    SettingValue value;
};
// The 77 defaults, in the order SetPrintSetDefaults adds them.
const QList<SettingDefault>& printSetDefaults();

// Replaces printerVars by a new dictionary holding the 77 defaults.
void SetPrintSetDefaults();

// Rebuilds defaultSizes for App::driverType, reading Language and defEdge from
// printerVars (an absent key counts as no match).
void SetDefaultLabelSizes();

// Writes the extraction of the first size of UtilityMod::sizes, placed at the top
// left of a 595 x 842-point page at full scale, into printerVars. Returns false and
// writes nothing when sizes is empty (or its first entry is null).
bool createextractwithlabelsize();

// The PDF page or picture used for extraction (a file path; empty for none).
extern QString extractionImage;
// The extraction page size read back from a queue's PPD (null for none).
extern LabelSizeRef extractPaperSize;

}  // namespace UtilityMod
