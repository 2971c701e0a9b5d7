#pragma once
// The label sizes each edition offers ready-made (UtilityMod::defaultSizes) and the
// builders of their families of rows.
#include <QList>
#include <QString>

namespace UtilityMod {

// Appends one inch-sized row to defaultSizes for every height except the last
// one: "Label " (or "Continuous Label " when continuous is 1) + width and height
// as fractions + " inches " + both in millimetres + " mm".
void makelabelsizes(double width, const QList<double>& heights, qint64 continuous);
// The same for sizes in millimetres: "Label ", "Continuous Label " (1) or
// "Continuous Paper " (2) + "51.00 x 76.00 mm".
void makelabelsizesMM(double width, const QList<double>& heights, qint64 continuous);

// A decimal number as a fraction text, led by "-" for a negative value and one
// blank otherwise: (6.5, 1000, true) gives " 6 1/2", (6.5, 1000, false) " 13/2".
// The denominators tried stay within maxDenominator. A value whose fraction is
// too small for any allowed denominator (or a non-finite value) gives its whole
// part alone.
QString Dec2Fraction(double value, qint64 maxDenominator, bool mixed);

// Number texts of the size names: value rounded to two decimals, trailing zeros
// dropped ("101.6", "127", "0.5"); and with exactly two decimals ("51.00").
QString formatTwoDecimalsTrimmed(double value);
QString formatTwoDecimals(double value);

// Rebuilds defaultSizes for a make (compared without regard to case): the Dymo
// list, the Brother lists (generic list when language is "Z"), none for Brady, the
// Tarnpost Online, Epson Colorworks (continuous paper when defEdge is "1") and
// POS Printer lists, and the generic list for every other make. language and
// defEdge are the settings' texts (empty when absent). UtilityMod::sizes and
// defaultSizeIndex are not touched. The settings-aware form without arguments is
// UtilityMod::SetDefaultLabelSizes() in ppd/PrinterVars.h.
void SetDefaultLabelSizesFor(const QString& make, const QString& language, const QString& defEdge);

}  // namespace UtilityMod
