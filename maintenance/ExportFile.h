#pragma once
// The settings export file (".PPrf"): a queue's settings lines, two empty lines,
// then one line per label size "name!-!width!-!height!-!continuous", inches, the
// default size with a fifth field "def"; every line ends with a carriage
// return. And its import, which takes from such a file only settings this
// program knows, each of the kind it has, and never the connection.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "catalogue/LabelSize.h"
#include "ppd/PrinterVars.h"

namespace ov {

// A number as the file writes it: at most ten decimals, decimal point, no
// exponent, no thousands separator, no trailing zeros, no point for a whole
// number ("4", "2.25").
QString plainDecimal(double value);

// The file's text for the settings, sizes and default. Empty, with *error set,
// when a size name would break its line (a "!-!" or a line end in it).
QString settingsExportText(const UtilityMod::PrinterVarsDict& vars,
                           const UtilityMod::LabelSizeList& sizes, int defaultIndex,
                           QString* error = nullptr);

// The name the save dialog suggests: the queue's Name + ".PPrf" ("/" becomes "_").
QString exportFileName(const QString& name);
// The dialogs' filter and whether a file's extension is "pprf" in any letter case.
QString settingsFileFilter();
bool isSettingsFile(const QString& path);

// A settings file read for import.
struct SettingsImport {
    bool ok = false;
    QString error;  // why the file cannot be used, for the person
    // The settings taken, in the file's order, each of its default's kind.
    QList<QPair<QString, UtilityMod::SettingValue>> settings;
    QStringList refused;  // keys left out (unknown, of the wrong kind, or the connection's)
    UtilityMod::LabelSizeList sizes;
    int defaultIndex = -1;  // the marked size; else 0 when there are sizes
};

// Reads a settings file's text (line ends LF, CR or CR LF). Settings lines are
// read as the PPD's are; of their entries only keys of the settings defaults
// (and the expert options slowdown, bufsize and slowPage) are taken: a flag
// must read "True" or "False", a whole number be digits, an expert option a
// whole number of 0 or more. Backend, Address, QueueName, Connection, isShared
// and DefaultQueue are never taken: the printer chosen after the import sets
// them. A size line that is not name!-!width!-!height[!-!0|1|2[!-!def]], with a
// name a PPD can carry and widths and heights above 0 and at most 1000 inches,
// makes the file unusable.
SettingsImport parseSettingsExport(const QString& text);

// Puts an import into effect: printerVars become the defaults plus the taken
// settings, sizes and defaultSizeIndex the file's, and the model the catalogue
// model (of printerModels) named by "Model".
void applySettingsImport(const SettingsImport& import);

}  // namespace ov
