#pragma once
// Reading a queue's settings back: from its PPD file (written by MakePPD) or from
// a settings text (a settings export), into UtilityMod::printerVars,
// UtilityMod::model, UtilityMod::sizes and UtilityMod::defaultSizeIndex.
#include <QString>

namespace UtilityMod {

// Reads the queue printerName's PPD (in the PPD folder, named by ppdFileName)
// or, when settingsText is not empty, that text instead. customSizes takes the
// label sizes from the size lines of a settings export instead of the PPD's
// page-size lines: after the first empty line, one size a line,
// name!-!width!-!height[!-!continuous[!-!def]] with width and height in inches;
// the fifth field "def" (this program's own addition) marks the default size.
//
// Returns 0 when a non-empty text was read, 1 when there was nothing to read
// (then nothing has changed). A missing PPD shows "This printer is not compatible
// with this installer"; a PPD that exists but cannot be read (not a regular file,
// a link, larger than 8 MB, a read error) shows why.
//
// Numbers that are not numbers, and numbers larger than 2^53 in magnitude, read
// as 0.
//
// What a read does: when the text carries settings lines, the settings start
// again from their defaults and take every key=value of the text (as text), so
// nothing of an earlier queue stays; the model becomes the catalogue model whose
// name is the "Model" setting (none when no model of printerModels has it); the
// sizes are replaced by the text's (a size whose page-size keyword is already
// among them is left out), and the default size is the one the text marks (-1
// when it marks none; an extraction-page or size-chooser line marked as the
// default marks the size before it). An entry of a settings line without "="
// stores an empty value under its whole text. The model is looked up also for a
// text without settings lines. Line ends may be LF, CR or CR LF.
int getprinteroptions(const QString& printerName, const QString& settingsText, bool customSizes);

// The reading of one text, without the file step: 1 for an empty text, else 0.
int readPrinterOptionsText(const QString& text, bool customSizes);

// Queue files larger than this are not read.
inline constexpr qint64 kMaxQueueFileBytes = 8 * 1024 * 1024;

// The text shown when a queue has no PPD written by this system.
inline constexpr const char* kNotCompatibleText =
    "This printer is not compatible with this installer";

}  // namespace UtilityMod
