#include "ppd/QueueOptionsReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>

#include "catalogue/LabelSize.h"
#include "catalogue/PrinterModel.h"
#include "core/InstallPaths.h"
#include "core/SafeFiles.h"
#include "core/UiHost.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "ppd/SettingsLines.h"

namespace UtilityMod {

namespace {

// Numbers beyond this (in magnitude) are refused like text that is no number:
// every size made from them, and every whole number cut from them, stays exact
// and within 64 bits.
constexpr double kLargestNumber = 9007199254740992.0;  // 2^53

double checked(double v) {
    return std::isfinite(v) && std::fabs(v) <= kLargestNumber ? v : 0.0;
}

// The number a text starts with ("12.5mm" gives 12.5); 0 when there is none.
double leadingNumber(const QString& text) {
    return checked(SettingValue(text.trimmed()).toDouble());
}

// The whole part of the number a text starts with; 0 when there is none.
qint64 leadingInteger(const QString& text) {
    return qint64(std::trunc(leadingNumber(text)));
}

// A number of a settings export's size line: a full stop or a comma as the
// decimal separator, whatever the user's number format; 0 when not a number.
double exportNumber(QString text) {
    text = text.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? checked(v) : 0.0;
}

// Adds a size read from the text to the queue's sizes unless a size with its
// page-size keyword is already there (a queue never holds two sizes with one
// keyword); returns the index of the size with that keyword.
int addReadSize(const LabelSizeRef& size) {
    if (addSizeUnique(sizes, size)) return int(sizes.size() - 1);
    const QString kw = size->InternalName();
    for (qsizetype i = 0; i < sizes.size(); ++i)
        if (sizes[i]->InternalName() == kw) return int(i);
    return -1;
}

QString normalisedLineEnds(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The keyword of the first "*DefaultPageSize: " line ("" when there is none).
QString defaultPageKeyword(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1String("DefaultPageSize"), 0, Qt::CaseInsensitive);
    if (at < 0) return QString();
    qsizetype end = text.indexOf(QLatin1Char('\n'), at);
    if (end < 0) end = text.size();
    const QString line = text.mid(at, end - at);
    const qsizetype colon = line.indexOf(QLatin1String(": "));
    if (colon < 0) return QString();
    QString kw = line.mid(colon + 2);
    const qsizetype more = kw.indexOf(QLatin1String(": "));
    if (more >= 0) kw.truncate(more);
    return kw.trimmed();
}

// Sizes from the "*PageSet=" lines; the default is the one marked ",def".
void readPageSets(const QString& text) {
    bool marked = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        qsizetype start = -1;
        if (line.startsWith(QLatin1String("*PageSet="), Qt::CaseInsensitive))
            start = 9;
        else if (line.startsWith(QLatin1String("*%*PageSet="), Qt::CaseInsensitive))
            start = 11;
        if (start < 0) continue;
        for (const QString& entry : line.mid(start).split(QLatin1Char('|'))) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            const QString name = eq < 0 ? entry : entry.left(eq);
            if (name.isEmpty()) continue;
            QString dims;
            if (eq >= 0) {
                const qsizetype eq2 = entry.indexOf(QLatin1Char('='), eq + 1);
                dims = eq2 < 0 ? entry.mid(eq + 1) : entry.mid(eq + 1, eq2 - eq - 1);
            }
            const QStringList f = dims.split(QLatin1Char(','));
            const double w = leadingNumber(f.value(0)) / 100.0;
            const double h = leadingNumber(f.value(1)) / 100.0;
            const qint64 cont = leadingInteger(f.value(2));
            const int at = addReadSize(makeLabelSize(name, w, h, cont, true));
            if (f.size() > 3 && f.value(3).trimmed() == QLatin1String("def")) {
                defaultSizeIndex = at;
                marked = true;
            }
        }
    }
    if (marked) return;
    // Written without a mark: the size whose keyword the PPD names as its default.
    const QString kw = defaultPageKeyword(text);
    for (qsizetype i = 0; !kw.isEmpty() && i < sizes.size(); ++i) {
        if (sizes[i]->InternalName() == kw) {
            defaultSizeIndex = int(i);
            return;
        }
    }
}

// Sizes from the page-size entries of a PPD that has no "*PageSet=" lines.
void readPageSizes(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1String("DefaultPageSize"), 0, Qt::CaseInsensitive);
    if (at < 0) return;
    const QString keyword = defaultPageKeyword(text);
    if (keyword.isEmpty()) return;
    QString rest = text.mid(at + 15);
    const qsizetype second = rest.indexOf(QLatin1String("DefaultPageSize"), 0, Qt::CaseInsensitive);
    if (second >= 0) rest.truncate(second);
    const QString opener = keyword + QLatin1Char('\n');
    const qsizetype open = rest.indexOf(opener, 0, Qt::CaseInsensitive);
    if (open < 0) return;
    QString block = rest.mid(open + opener.size());
    const qsizetype again = block.indexOf(opener, 0, Qt::CaseInsensitive);
    if (again >= 0) block.truncate(again);
    const qsizetype close =
        block.indexOf(QLatin1String("*CloseUI: *PageSize"), 0, Qt::CaseInsensitive);
    if (close >= 0) block.truncate(close);

    for (const QString& line : block.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("PageSize"), Qt::CaseInsensitive)) continue;
        const qsizetype slash = line.indexOf(QLatin1Char('/'));
        if (slash < 0) continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'), slash + 1);
        const QString name =
            colon < 0 ? line.mid(slash + 1) : line.mid(slash + 1, colon - slash - 1);
        if (name.isEmpty()) continue;
        // The entry's own keyword: between the entry head and the "/".
        const qsizetype blank = line.lastIndexOf(QLatin1Char(' '), slash);
        const QString entryKeyword = line.mid(blank + 1, slash - blank - 1);
        // The extraction page and the size chooser are no label sizes of the queue;
        // as the default they mark the size before them (-1 when there is none).
        if (line.contains(QLatin1String("osvExtrac"), Qt::CaseInsensitive) ||
            line.contains(QLatin1String("osvcExtrac"), Qt::CaseInsensitive)) {
            if (entryKeyword.compare(keyword, Qt::CaseInsensitive) == 0)
                defaultSizeIndex = int(sizes.size()) - 1;
            continue;
        }
        double w = 0, h = 0;
        const qsizetype ps = line.indexOf(QLatin1String("<</PageSize["));
        const qsizetype pe = line.indexOf(QLatin1String("]/ImagingBBox"));
        if (ps >= 0 && pe > ps) {
            const QStringList nums =
                line.mid(ps + 12, pe - ps - 12).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            w = std::trunc(leadingNumber(nums.value(0)));
            h = std::trunc(leadingNumber(nums.value(1)));
        }
        const bool cont = line.contains(QLatin1String("osvCont"), Qt::CaseInsensitive);
        const int at =
            addReadSize(makeLabelSize(name, w / 72.0 * 25.4, h / 72.0 * 25.4, cont ? 1 : 0, true));
        if (entryKeyword.compare(keyword, Qt::CaseInsensitive) == 0) defaultSizeIndex = at;
    }
}

// Sizes from the size lines of a settings export.
void readCustomSizes(const QString& text) {
    const qsizetype first = text.indexOf(QLatin1String("\n\n"));
    if (first < 0) return;
    QString block = text.mid(first + 2);
    const qsizetype next = block.indexOf(QLatin1String("\n\n"));
    if (next >= 0) block.truncate(next);
    for (const QString& line : block.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) continue;
        const QStringList f = line.split(QLatin1String("!-!"));
        const qint64 cont = f.size() > 3 ? leadingInteger(f[3]) : 0;
        const int at = addReadSize(
            makeLabelSize(f[0], exportNumber(f.value(1)), exportNumber(f.value(2)), cont, false));
        if (f.size() > 4 && f[4].trimmed() == QLatin1String("def")) defaultSizeIndex = at;
    }
}

}  // namespace

int readPrinterOptionsText(const QString& rawText, bool customSizes) {
    if (rawText.isEmpty()) return 1;
    const QString text = normalisedLineEnds(rawText);

    // Settings: start from the defaults, so nothing of an earlier queue stays.
    const QList<QPair<QString, QString>> entries = readSettingsLines(text);
    if (!entries.isEmpty()) {
        SetPrintSetDefaults();
        for (const auto& [key, value] : entries)
            if (!key.isEmpty()) printerVars.setValue(key, value);
    }
    // The model of the "Model" setting, also when the text brought no settings.
    const QString modelName = printerVars.textOr(QStringLiteral("Model"));
    PrinterModelRef found;
    for (const PrinterModelRef& m : printerModels)
        if (m && m->Model.compare(modelName, Qt::CaseInsensitive) == 0) found = m;
    model = found;

    sizes.clear();
    defaultSizeIndex = -1;
    if (customSizes)
        readCustomSizes(text);
    else if (text.contains(QLatin1String("*PageSet"), Qt::CaseInsensitive))
        readPageSets(text);
    else
        readPageSizes(text);
    return 0;
}

int getprinteroptions(const QString& printerName, const QString& settingsText, bool customSizes) {
    if (!settingsText.isEmpty()) {
        const int result = readPrinterOptionsText(settingsText, customSizes);
        // A PPD path that came with outside settings names no file of ours.
        printerVars.Remove(QStringLiteral("PPDLoc"));
        return result;
    }

    const QString dirPath = ov::paths().ppdDir();
    const QString fileName = ppdFileName(printerName);
    if (dirPath.isEmpty()) return 1;
    QString path;
    if (!fileName.isEmpty()) {
        path = dirPath + QLatin1Char('/') + fileName;
        if (!QFileInfo::exists(path)) {
            // CUPS queue names ignore letter case: so does the search for the queue's file.
            path.clear();
            const QStringList names = QDir(dirPath).entryList(QDir::Files);
            for (const QString& n : names)
                if (n.compare(fileName, Qt::CaseInsensitive) == 0)
                    path = dirPath + QLatin1Char('/') + n;
        }
    }
    if (path.isEmpty()) {
        ov::ui().message(QString::fromLatin1(kNotCompatibleText));
        return 1;
    }
    // As the installed-queue listing reads the folder: a regular file of at most
    // 8 MB, no link followed, never waiting on a pipe or device.
    QByteArray bytes;
    QString why;
    if (ov::readRegularFile(path, kMaxQueueFileBytes, &bytes, &why) != ov::ReadResult::Ok) {
        ov::ui().message(
            QStringLiteral("The settings of this printer could not be read from %1: %2")
                .arg(path, why));
        return 1;
    }
    const QString text = QString::fromUtf8(bytes);
    const int result = readPrinterOptionsText(text, customSizes);
    if (result == 0 && printerVars.HasKey(QStringLiteral("PPDLoc")))
        printerVars.setValue(QStringLiteral("PPDLoc"), path);
    return result;
}

}  // namespace UtilityMod
