#include "maintenance/ExportFile.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

#include "catalogue/PrinterModel.h"
#include "core/Helpers.h"
#include "extraction/ExtractionSettings.h"
#include "extraction/ExtractionValues.h"
#include "maintenance/ExpertOptions.h"
#include "ppd/LabelSizeName.h"
#include "ppd/SettingsLines.h"

namespace ov {

using UtilityMod::SettingValue;

namespace {

const QString kField = QStringLiteral("!-!");
constexpr double kLargestSide = 1000.0;  // inches

bool sameKey(const QString& key, const char* name) {
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Settings the printer chosen after an import sets, and the place of the
// queue's PPD on this computer, which the install writes: a file never brings
// them, and leaving them out is no news for the person.
bool connectionKey(const QString& key) {
    static const char* const keys[] = {"Backend",  "Address",      "QueueName", "Connection",
                                       "isShared", "DefaultQueue", "PPDLoc"};
    for (const char* k : keys)
        if (sameKey(key, k)) return true;
    return false;
}

bool expertKey(const QString& key) {
    static const char* const keys[] = {"slowdown", "bufsize", "slowPage"};
    for (const char* k : keys)
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool digits(const QString& text, int most) {
    if (text.isEmpty() || text.size() > most) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Text holding a control character (a line end among them) or the size
// lines' field separator.
bool lineBreaking(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return name.contains(kField);
}

// A resolution list as the model step and the PPD writer keep it: items of dots
// per inch ("203" or "300 600") joined by ",".
bool resolutionList(const QString& value) {
    static const QRegularExpression list(
        QStringLiteral("^[0-9]{1,5}( [0-9]{1,5})?(,[0-9]{1,5}( [0-9]{1,5})?)*$"));
    return list.match(value).hasMatch();
}

// The extraction key `key` names, spelled as the program spells it; empty for
// any other key.
QString extractionKey(const QString& key) {
    for (const QString& k : ov::extraction::extractionKeys())
        if (key.compare(k, Qt::CaseInsensitive) == 0) return k;
    return QString();
}

// An extraction key's value: its default (a queue without an extraction) or a
// value the editor writes for it.
bool extractionValue(const QString& key, const QString& value) {
    for (const UtilityMod::SettingDefault& d : UtilityMod::printSetDefaults())
        if (key == QLatin1String(d.key) && value == d.value.toText()) return true;
    return ov::extraction::extractionValueProblem(key, value).isEmpty();
}

// Settings the program writes beside the defaults, each with the values it
// writes: true when key is one of them (*ok then tells whether value is).
bool extraKey(const QString& key, const QString& value, bool* ok) {
    if (expertKey(key)) {
        *ok = isExpertNumber(value, true);
    } else if (sameKey(key, "DPIOpts")) {
        // Empty until the PPD writer fills it from DPI.
        *ok = value.isEmpty() || resolutionList(value);
    } else if (sameKey(key, "prinGroup")) {
        // The model step keeps only the group the install acts on.
        *ok = sameKey(value, "BMP") || sameKey(value, "vusbu");
    } else if (sameKey(key, "headwidth")) {
        // The catalogue's print-head width in inches ("4", "2.9").
        static const QRegularExpression inches(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3})?$"));
        *ok = value.isEmpty() || inches.match(value).hasMatch();
    } else if (sameKey(key, "origRot")) {
        static const QRegularExpression angle(QStringLiteral("^-?[0-9]{1,4}$"));
        *ok = angle.match(value).hasMatch();
    } else {
        return false;
    }
    return true;
}

// The value a file's entry gives a key, checked against the key's kind; nullopt
// when the key is not taken.
std::optional<SettingValue> taken(const QString& key, const QString& value) {
    if (key.isEmpty() || connectionKey(key)) return std::nullopt;
    bool ok = false;
    if (extraKey(key, value, &ok)) return ok ? std::optional<SettingValue>(value) : std::nullopt;
    if (const QString k = extractionKey(key); !k.isEmpty() && !extractionValue(k, value))
        return std::nullopt;
    for (const UtilityMod::SettingDefault& d : UtilityMod::printSetDefaults()) {
        if (key.compare(QLatin1String(d.key), Qt::CaseInsensitive) != 0) continue;
        switch (d.value.kind()) {
            case SettingValue::Kind::Boolean:
                if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                    return SettingValue(true);
                if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                    return SettingValue(false);
                return std::nullopt;
            case SettingValue::Kind::Integer:
                if (!digits(value, 9)) return std::nullopt;
                return SettingValue(value.toLongLong());
            case SettingValue::Kind::Text:
                if (lineBreaking(value)) return std::nullopt;
                return SettingValue(value);
        }
    }
    return std::nullopt;
}

// A width or height of a size line: a decimal number (point or comma) above 0
// and at most kLargestSide; -1 when it is not one.
double side(QString text) {
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,6}([.,][0-9]{1,30})?$"));
    text = text.trimmed();
    if (!number.match(text).hasMatch()) return -1;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = text.toDouble();
    return v > 0 && v <= kLargestSide ? v : -1;
}

// The frame's places taken against the page taken (or the default page):
// one that lies off it is left out and listed as refused.
void dropPlacesOffPage(SettingsImport& in) {
    // The value the import puts into effect: the last entry of the key.
    auto page = [&in](const char* key) {
        for (qsizetype i = in.settings.size() - 1; i >= 0; --i)
            if (sameKey(in.settings.at(i).first, key))
                return in.settings.at(i).second.toText().toDouble();
        for (const UtilityMod::SettingDefault& d : UtilityMod::printSetDefaults())
            if (sameKey(QLatin1String(d.key), key)) return d.value.toText().toDouble();
        return 0.0;
    };
    const double width = page("extracPageWidth");
    const double height = page("extracPageHeight");
    for (qsizetype i = in.settings.size() - 1; i >= 0; --i) {
        const auto& [key, value] = in.settings.at(i);
        const bool left = sameKey(key, "extracLeft");
        if (!left && !sameKey(key, "extracTop")) continue;
        if (ov::extraction::placeOffPage(value.toText(), left ? width : height).isEmpty()) continue;
        if (!in.refused.contains(key, Qt::CaseInsensitive)) in.refused << key;
        in.settings.removeAt(i);
    }
}

}  // namespace

QString plainDecimal(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    // Ten decimals keep every size exact to far below a printer dot, and drop the
    // noise of a millimetre size turned into inches (6.000000000000001).
    QString text = QLocale::c().toString(value, 'f', 10);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString settingsExportText(const UtilityMod::PrinterVarsDict& vars,
                           const UtilityMod::LabelSizeList& sizes, int defaultIndex,
                           QString* error) {
    const QString cr = QStringLiteral("\r");
    QString text = UtilityMod::MakeQuasiSets(vars, QStringLiteral("\""), cr) + cr + cr;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const UtilityMod::LabelSizeRef& s = sizes.at(i);
        if (!s) continue;
        if (lineBreaking(s->Name)) {
            if (error)
                *error =
                    QStringLiteral("The label size \"%1\" cannot be written to a settings file.")
                        .arg(QString(s->Name).replace(QLatin1Char('\r'), QLatin1Char(' ')));
            return QString();
        }
        text += s->Name + kField + plainDecimal(s->WidthInches()) + kField +
                plainDecimal(s->HeightInches()) + kField + QString::number(s->continuous);
        if (i == defaultIndex) text += kField + QStringLiteral("def");
        text += cr;
    }
    return text;
}

QString exportFileName(const QString& name) {
    QString n = name.trimmed();
    n.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (QChar& c : n)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char('_');
    return n + QStringLiteral(".PPrf");
}

QString settingsFileFilter() {
    return QStringLiteral("Printer Prefs (*.pprf *.PPrf *.PPRF)");
}

bool isSettingsFile(const QString& path) {
    return HelperMod::Extension(path).compare(QLatin1String("pprf"), Qt::CaseInsensitive) == 0;
}

SettingsImport parseSettingsExport(const QString& raw) {
    SettingsImport in;
    QString text = raw;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.trimmed().isEmpty()) {
        in.error = QStringLiteral("The settings file is empty.");
        return in;
    }

    bool model = false;
    for (const auto& [key, value] : UtilityMod::readSettingsLines(text)) {
        const std::optional<SettingValue> v = taken(key, value);
        if (v) {
            in.settings.append({key, *v});
            model = model || (sameKey(key, "Model") && !value.trimmed().isEmpty());
        } else if (!connectionKey(key) && !in.refused.contains(key, Qt::CaseInsensitive)) {
            in.refused << key;
        }
    }
    dropPlacesOffPage(in);
    if (in.settings.isEmpty() || !model) {
        in.error = in.settings.isEmpty()
                       ? QStringLiteral(
                             "The settings file cannot be used: it holds no printer "
                             "settings.")
                       : QStringLiteral(
                             "The settings file cannot be used: it names no printer "
                             "model.");
        in.settings.clear();
        in.refused.clear();
        return in;
    }

    // The size block: after the first empty line, up to the next one.
    const qsizetype first = text.indexOf(QLatin1String("\n\n"));
    if (first >= 0) {
        QString block = text.mid(first + 2);
        const qsizetype next = block.indexOf(QLatin1String("\n\n"));
        if (next >= 0) block.truncate(next);
        int lineNo = 0;
        for (const QString& line : block.split(QLatin1Char('\n'))) {
            ++lineNo;
            if (line.trimmed().isEmpty()) continue;
            const QStringList f = line.split(kField);
            const double w = side(f.value(1));
            const double h = side(f.value(2));
            const QString contText = f.value(3).trimmed();
            const bool contOk = f.size() < 4 || contText == QLatin1String("0") ||
                                contText == QLatin1String("1") || contText == QLatin1String("2");
            if (f.size() < 3 || f.size() > 5 || !UtilityMod::sizeNameProblem(f.at(0)).isEmpty() ||
                w < 0 || h < 0 || !contOk) {
                in.error = QStringLiteral(
                               "The settings file cannot be used: its label size \"%1\" is not "
                               "one this program wrote.")
                               .arg(line.left(80));
                in.settings.clear();
                in.refused.clear();
                in.sizes.clear();
                return in;
            }
            const UtilityMod::LabelSizeRef size = UtilityMod::makeLabelSize(
                f.at(0), w, h, f.size() > 3 ? contText.toInt() : 0, false);
            qsizetype at = in.sizes.size();
            if (!UtilityMod::addSizeUnique(in.sizes, size)) {
                for (at = 0; at < in.sizes.size(); ++at)
                    if (in.sizes.at(at)->InternalName() == size->InternalName()) break;
            }
            if (f.size() > 4 && f.at(4).trimmed() == QLatin1String("def") && in.defaultIndex < 0)
                in.defaultIndex = int(at);
        }
    }
    if (in.sizes.isEmpty()) {
        // No window could give such a queue a size again.
        in.error = QStringLiteral("The settings file cannot be used: it holds no label sizes.");
        in.settings.clear();
        in.refused.clear();
        return in;
    }
    if (in.defaultIndex < 0) in.defaultIndex = 0;
    in.ok = true;
    return in;
}

namespace {

QString modelOf(const SettingsImport& import) {
    QString name;
    for (const auto& [key, value] : import.settings)
        if (sameKey(key, "Model")) name = value.toText();
    return name;
}

// A file's text put into a message on one line, cut to at most most characters.
QString shown(QString text, int most) {
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char(' ');
    return text.size() > most ? text.left(most - 3) + QStringLiteral("...") : text;
}

}  // namespace

QString importModelProblem(const SettingsImport& import) {
    const QString name = modelOf(import);
    for (const UtilityMod::PrinterModelRef& m : UtilityMod::printerModels)
        if (m && !name.isEmpty() && m->Model.compare(name, Qt::CaseInsensitive) == 0)
            return QString();
    return QStringLiteral(
               "The settings file cannot be used: its printer model (%1) is not in the "
               "list of printer models.")
        .arg(shown(name, 80));
}

QString refusedSettingsNotice(const QStringList& refused) {
    if (refused.isEmpty()) return QString();
    constexpr int kMostNamed = 12;
    QStringList named;
    for (const QString& key : refused.mid(0, kMostNamed)) named << shown(key, 40);
    QString list = named.join(QStringLiteral(", "));
    if (refused.size() > kMostNamed)
        list += QStringLiteral(" and %1 more").arg(refused.size() - kMostNamed);
    return QStringLiteral(
               "These settings in the file were left out, because this program does "
               "not use them or their values are not ones it writes: %1.")
        .arg(list);
}

void applySettingsImport(const SettingsImport& import) {
    UtilityMod::SetPrintSetDefaults();
    for (const auto& [key, value] : import.settings) UtilityMod::printerVars.setValue(key, value);
    UtilityMod::sizes = import.sizes;
    UtilityMod::defaultSizeIndex = import.defaultIndex;
    // The file brings no page: the sample of whatever was edited before is not
    // this queue's.
    UtilityMod::extractionImage.clear();
    const QString name = UtilityMod::printerVars.textOr(QStringLiteral("Model"));
    UtilityMod::PrinterModelRef found;
    for (const UtilityMod::PrinterModelRef& m : UtilityMod::printerModels)
        if (m && !name.isEmpty() && m->Model.compare(name, Qt::CaseInsensitive) == 0) found = m;
    UtilityMod::model = found;
}

}  // namespace ov
