#pragma once
// What the advanced-settings window shows, held as plain values: filled from
// the settings of the queue being edited and written back into them by Save.
// The window only puts this onto its controls and reads it back, so both
// directions can be checked without a window.
#include <QString>
#include <QStringList>

#include <optional>

#include "ppd/PrinterVars.h"

namespace ov::advanced {

// ---------------------------------------------------------------- numbers

// The number a text begins with (sign, digits, a fraction after a decimal
// point); 0 when it begins with none ("+7mm" gives 7, "12abc" 12, "" 0).
double plainNumber(const QString& text);
// Truncated toward zero (2.9 gives 2, -1.5 gives -1), kept within 64 bits.
qint64 whole(double x);
// Plain decimal form without trailing zeros, to six decimals at most, so that
// 1.15 * 100 gives "115", 150 / 100 "1.5", 7 / 100 "0.07", -200 "-200".
QString numberText(double x);

// The second-page offset field's text for a stored "2+VAdjust" (hundredths of
// a millimetre, fraction kept): 255.5 shows 2.555.
QString pageOffsetText(const UtilityMod::SettingValue& stored);
// Stored extraction places ("extracTop", "extracLeft": one whole number, or
// one per area joined by "|" when a shipping area was recorded), each moved
// by `by` hundredths of a millimetre ("1000|9000" by 200 gives "1200|9200").
QString shiftedPlaces(const QString& stored, qint64 by);

// ---------------------------------------------------------------- rows and texts

QStringList methodRows();                          // "Direct Thermal", "Thermal Transfer"
QStringList edgeRows();                            // the four edge-sensing rows
QStringList presentationRows();                    // "Label Tear Off" .. "Labels Cut Every"
QStringList cutterRows();                          // "Off", "1".."10", "50", "100", ...
QStringList orientationRows();                     // "0 degrees", "180 degrees"
QStringList ditherRows();                          // no dither, dither
QStringList reverseRows(const QString& language);  // 15 rows for "Z", else 2
QStringList marginRows();                          // "+7mm" .. "0" .. "-7mm"
bool isZpl(const QString& language);

QString typedCutterRow();  // "Value Typed Into Combo Box Above"
QString endOfJobRow();     // "End Of Job"

// Value labels beside the sliders.
QString speedLabel(const QString& value);  // value + '"' + "/s"
QString mmLabel(const QString& value);     // value + " mm"
// The gap row's caption for an edge-sensing row (3 is the black mark).
QString gapCaption(int edgeRow);

// What the presentation row means for Save: 0 tear off, 1 peeler, 2 rewinder,
// 3 cutter; any other row (none included) 0.
qint64 presentationSelection(int row);
// Whether the cutter box holds a count: any text but "Off" and "End Of Job".
bool isCustomCut(const QString& comboText);
// The cutter arrows: the count one up; one down, or empty when the box must
// show "Off" instead (a count of 1 or less).
QString cutterUp(const QString& comboText);
QString cutterDown(const QString& comboText);

// Grey of the dark-threshold swatch: 255 - threshold.
int swatchGrey(int threshold);

// ---------------------------------------------------------------- the form

struct SliderSetting {
    int minimum = 0;
    int maximum = 100;
    bool tickValuesOnly = false;
    qint64 tickMarks = 0;
    int value = 50;
    // Minimum, then maximum, as a slider takes them: the other end follows
    // when they cross; the value stays within them.
    void setRange(qint64 lo, qint64 hi);
    void setValue(qint64 v);
};

struct AdvancedForm {
    bool methodShown = true;
    int methodRow = 0;
    SliderSetting darkness, speed, gap, barOffset;
    QString darknessLbl = QStringLiteral("50");
    QString speedLbl = speedLabel(QStringLiteral("2"));
    QString gapLbl = QStringLiteral("3 mm");
    QString barOffLbl = QStringLiteral("2 mm");
    QString gapCaptionText = gapCaption(0);
    int edgeRow = 0;
    int presentationRow = 0;
    int cutterRow = 0;  // -1 when the box holds a typed count
    QString cutterText = QStringLiteral("Off");
    QStringList reverse;  // rows of the reverse pop-up
    int reverseRow = 1;
    bool orientationShown = true;
    int orientationRow = -1;
    int filledOrientationRow = -1;  // the row the filling chose: Save keeps it as stored
    int ditherRow = 1;
    int darkThreshold = 130;
    bool outOfPaper = false;
    bool printerSettingsShown = false;
    bool printerSettings = false;
    bool offsetsShown = true;
    QString offTop, offLeft, pageOffset;
    int leftRow = 0, topRow = 0;
    // The window's properties.
    qint64 peelRewSel = 0;
    bool isCustCut = false;
    QString origRot = QStringLiteral("0");
};

// The gap slider and its label as the stored gap entries give them (the
// edge-sensing row reloads them); nullopt when an entry is missing.
struct GapRow {
    SliderSetting slider;
    QString label;
};
std::optional<GapRow> storedGapRow(const UtilityMod::PrinterVarsDict& vars);

// The form as the window is created: its own values and the rows and
// selections its controls' open handlers give (reverse rows by language).
AdvancedForm initialForm(const QString& language);

// A setting the filling or Save cannot do without was missing, or (Save) a
// typed field held text that is not a number (extraction::typedNumber, the
// reader of the editor's fields too).
struct Outcome {
    bool ok = true;
    QString missingKey;
    QString notANumber;  // the field's text
};

// Fills the form from the settings (see the window for what each step sets),
// including what the controls' change handlers add: the gap caption,
// peelRewSel and isCustCut. The orientation row shows the stored orientation:
// extracRot against its base origRot (extracRot itself when origRot is
// missing, empty or no longer its base), the other row when "orient" is 180.
// Writes only the integer 0 under dithermode when missing. Stops at a missing
// setting, keeping what it did so far.
Outcome fill(AdvancedForm& form, UtilityMod::PrinterVarsDict& vars, const QString& driverType);

// Writes the form into the settings in Save's order. All or nothing: a missing
// setting or a typed offset that is not a number leaves vars as it was. The orientation is written
// only when its row was changed ("orient" 0, origRot the base, extracRot worked out from both); a
// form left as filled writes back every value as stored.
Outcome save(const AdvancedForm& form, UtilityMod::PrinterVarsDict& vars);

}  // namespace ov::advanced
