#pragma once
// Reading a queue's settings back: from its PPD file (written by MakePPD) or from
// a settings text (a settings export), into UtilityMod::printerVars,
// UtilityMod::model, UtilityMod::sizes and UtilityMod::defaultSizeIndex.
#include <QString>

namespace UtilityMod {

// Reads the queue printerName's PPD (in the PPD folder, named by ppdFileName)
// or, when settingsText is not empty, that text instead. customSizes takes the
// label sizes from the size lines of a settings export (name!-!width!-!height
// [!-!continuous], inches, after the first empty line) instead of the PPD's
// page-size lines.
//
// Returns 0 when a non-empty text was read, 1 when there was nothing to read
// (then nothing has changed). A missing PPD shows "This printer is not compatible
// with this installer"; a PPD that exists but cannot be read shows why.
//
// What a read does: when the text carries settings lines, the settings start
// again from their defaults and take every key=value of the text (as text), so
// nothing of an earlier queue stays; the model becomes the catalogue model whose
// name is the "Model" setting (none when no model of printerModels has it); the
// sizes are replaced by the text's (a size whose page-size keyword is already
// among them is left out), and the default size is the one the text marks (-1
// when it marks none). Line ends may be LF, CR or CR LF.
int getprinteroptions(const QString& printerName, const QString& settingsText, bool customSizes);

// The reading of one text, without the file step: 1 for an empty text, else 0.
int readPrinterOptionsText(const QString& text, bool customSizes);

// The text shown when a queue has no PPD written by this system.
inline constexpr const char* kNotCompatibleText =
    "This printer is not compatible with this installer";

}  // namespace UtilityMod
