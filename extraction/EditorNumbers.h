#pragma once
// How the extraction editor reads the numbers typed into its fields: plainly
// (a full stop as the decimal separator, whatever the user's settings) or in
// the user's number format. Both read an empty text as 0.
#include <QString>

namespace ov::extraction {

// The number the text begins with, a full stop as the decimal separator
// ("75.6" gives 75.6, "12abc" 12); 0 when it begins with none.
double plainNumber(const QString& text);

// A number in the user's number format: the locale's decimal separator and,
// as well, a full stop or a comma ("2,5" and "2.5" give 2.5 under de_DE and
// en_US alike, so a text written in either locale reads back the same). 0 when
// the text is not a number.
double userNumber(const QString& text);

}  // namespace ov::extraction
