#pragma once
// The forms in which this program writes the extraction keys (the editor's
// save, the preset tool, Adjust Default Settings). Values that come from
// outside, a downloaded ready-made preset or an imported settings file, are
// taken only in one of these forms, so that the editor's load reads back the
// value that was stored and a saving without change writes it again.
#include <QString>

namespace ov::extraction {

// Why `value` is not a value this program writes for the extraction key
// `key`; empty when it is. Not checked (always empty): the flags "extrac" and
// "forceExtrac", and keys that are not extraction keys.
//   "extracRot"                          0, 90, 180 or 270
//   "extracScale"                        a scale, or two joined by "|" (the
//                                        recorded shipping area's first): a
//                                        decimal number above 0, at most 100
//   "extracLeft", "extracTop"            a whole number, or two joined by "|"
//   "extracWidth", "extracHeight"        a label side, or two joined by "|": a
//                                        whole number above 0
//   "cropWidth", "cropHeight"            a whole number, or two joined by "|"
//                                        (copies of the label size)
//   "cropLeft", "cropTop",
//   "repeatHOff", "repeatVOff"           a whole number
//   "extracPageWidth", "extracPageHeight" a whole number above 0
//   "repeatAcross", "repeatDown"         a whole number from 1 to 100 (the
//                                        editor's most)
//   "over"                               a whole number from 0 to 100
//   "overTop" .. "overToLeft"            whole numbers, each followed by "|"
//                                        (the last "|" may be missing)
//   "2+VAdjust"                          a decimal number
// A whole number is 1 to 9 digits with an optional leading "-"; a decimal
// number is that with an optional fraction after a point (up to 20 digits).
QString extractionValueProblem(const QString& key, const QString& value);

// Why a frame's place ("extracLeft" against the page's width, "extracTop"
// against its height, in points; one place or two joined by "|") lies off
// the page, farther from its edge than the page is long; empty when it is on.
QString placeOffPage(const QString& places, double pagePoints);

// A stored label side (hundredths of a millimetre) that can be a frame's side:
// a finite number above 0.
bool isLabelSide(double hundredths);

}  // namespace ov::extraction
