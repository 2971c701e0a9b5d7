#pragma once
// The settings export file (".PPrf"): a queue's settings lines, two empty lines,
// then one line per label size "name!-!width!-!height!-!continuous", inches, the
// default size with a fifth field "def"; every line ends with a carriage
// return. And its import, which takes from such a file every setting the export
// writes, each with the values the program writes for it, and never the
// connection.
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
    // Keys left out because this program does not use them or their value is not
    // one it writes, each once. (The connection's keys and the PPD's place are
    // left out too, and not listed: the install sets them.)
    QStringList refused;
    UtilityMod::LabelSizeList sizes;
    int defaultIndex = -1;  // the marked size; else 0
};

// Reads a settings file's text (line ends LF, CR or CR LF). Settings lines are
// read as the PPD's are; of their entries every key the export writes is taken,
// each with the values the program writes for it: keys of the settings defaults
// (a flag "True" or "False", a whole number digits, a text on one line; an
// extraction key its default or a value the editor writes for it,
// extraction::extractionValueProblem, with the frame's places on the page
// the file gives, extraction::placeOffPage), the expert
// options slowdown, bufsize and slowPage (a whole number of 0 or more), the
// model's resolutions DPIOpts ("203,300", an item may be "300 600"), its group
// prinGroup ("BMP"), headwidth (inches) and origRot (a whole angle).
// Backend, Address, QueueName, Connection, isShared, DefaultQueue and PPDLoc
// are never taken: the printer chosen after the import and its install set
// them. The file is unusable when it is blank, holds no settings taken, no
// "Model" or no label size, or a size line that is not
// name!-!width!-!height[!-!0|1|2[!-!def]] with a name a PPD can carry and
// widths and heights above 0 and at most 1000 inches. Of two sizes marked "def" the first is the default.
SettingsImport parseSettingsExport(const QString& text);

// Why an import cannot be installed here: its "Model" is not one of
// UtilityMod::printerModels (letter case ignored). Empty when it can.
QString importModelProblem(const SettingsImport& import);

// What the person is told of the keys an import left out (at most twelve
// named); empty when there are none.
QString refusedSettingsNotice(const QStringList& refused);

// Puts an import into effect: printerVars become the defaults plus the taken
// settings, sizes and defaultSizeIndex the file's, the model the catalogue
// model (of printerModels) named by "Model", and no sample page
// (extractionImage empty: its test label asks for one).
void applySettingsImport(const SettingsImport& import);

}  // namespace ov
