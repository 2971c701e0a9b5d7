#pragma once
// Choosing a pop-up menu's row by its text, as a person would: row by row, so the
// menu's change handler sees each step.
#include <QString>

class QComboBox;

namespace UtilityMod {

// Selects the first row whose text equals text (letter case ignored), walking
// the rows in order; when no row matches the last row stays selected. A menu
// without rows is left alone.
void setpopupitem(QComboBox* menu, const QString& text);

}  // namespace UtilityMod
