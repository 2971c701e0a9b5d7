/*
 * Converts between the printer-settings dictionary and the Advanced Settings form. fill reads the
 * keys in a fixed order and save writes them back. Every key is read through Reader, which throws
 * Missing for an absent key, so the first missing key ends the whole step and comes back as the
 * Outcome's key. The row lists and captions built here are also used to turn row numbers into
 * stored codes and back: edge row, cutter 999, reverse 1000/2000 and margin rows. whole turns a
 * non-finite number into 0 and caps numbers that are too large.
 */
#include "settings/AdvancedSettingsForm.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/AppState.h"
#include "extraction/ExtractionSettings.h"

namespace ov::advanced {

using UtilityMod::PrinterVarsDict;
using UtilityMod::SettingValue;

namespace {

// Case-insensitive, so "tt" matches "TT" and "datamax" matches "Datamax".
bool eq(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A setting read with the plain lookup was missing: the step ends there.
struct Missing {
    QString key;
};

// Holds only a reference to the dictionary, which must outlive it. Every accessor goes through
// value, so a missing key always throws rather than yielding a default.
class Reader {
public:
    explicit Reader(const PrinterVarsDict& vars) : m_vars(vars) {}
    SettingValue value(const QString& key) const {
        const auto v = m_vars.Value(key);
        if (!v) throw Missing{key};
        return *v;
    }
    QString text(const QString& key) const { return value(key).toText(); }
    double number(const QString& key) const { return numberOf(value(key)); }
    qint64 wholeOf(const QString& key) const { return whole(number(key)); }
    bool flag(const QString& key) const { return value(key).toBool(); }
    // Text settings go through plainNumber; other values convert directly to double.
    static double numberOf(const SettingValue& v) {
        return v.isText() ? plainNumber(v.toText()) : v.toDouble();
    }

private:
    const PrinterVarsDict& m_vars;
};

// Saturates instead of wrapping: 5000000000 becomes 2147483647.
int clampToInt(qint64 v) {
    return int(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Selects row in a list of count rows; a row the list does not have leaves
// the selection as it was.
void selectRow(int& selection, qint64 row, int count) {
    // An out-of-range stored row (-1, or 4 with four rows) keeps the earlier selection, such as
    // the initialForm default.
    if (row >= 0 && row < count) selection = int(row);
}

void setSlider(SliderSetting& s, const Reader& r, const QString& minKey, const QString& maxKey,
               const QString& defKey) {
    // The range is set before the value so that the default is clamped to the new range: min 0,
    // max 30, default 45 gives 30 tick marks and a value of 30.
    s.setRange(r.wholeOf(minKey), r.wholeOf(maxKey));
    s.tickValuesOnly = true;
    s.tickMarks = whole(r.number(maxKey) - r.number(minKey));
    s.setValue(r.wholeOf(defKey));
}

qint64 normalisedAngle(qint64 degrees) {
    // C++ % keeps the dividend's sign: -90 % 360 is -90, and adding 360 gives 270. 450 gives 90.
    const qint64 a = degrees % 360;
    return a < 0 ? a + 360 : a;
}

// A stored printer orientation of half a turn ("180").
bool isHalfTurn(const QString& orient) {
    // "-180" and "540" both count as a half turn.
    return normalisedAngle(whole(plainNumber(orient))) == 180;
}

}  // namespace

// ---------------------------------------------------------------- numbers

QString pageOffsetText(const SettingValue& stored) {
    // Stored hundredths become the shown text: 250 gives "2.5" and 125.5 gives "1.255".
    const double v = stored.isText() ? plainNumber(stored.toText()) : stored.toDouble();
    return numberText(v / 100);
}

QString shiftedPlaces(const QString& stored, qint64 by) {
    QStringList places = stored.split(QLatin1Char('|'));
    for (QString& p : places) {
        // Empty pieces are skipped only in a list, as in "a|" or "|b". A lone stored value is
        // always rewritten.
        if (places.size() > 1 && p.isEmpty()) continue;
        const qint64 w = whole(plainNumber(p));
        qint64 moved = w;
        // GCC/Clang builtin. On overflow the piece keeps its truncated whole value, so "100|250"
        // shifted by 50 gives "150|300" while a near-limit piece stays put.
        if (__builtin_add_overflow(w, by, &moved)) moved = w;  // beyond 64 bits: left as is
        p = QString::number(moved);
    }
    return places.join(QLatin1Char('|'));
}

double plainNumber(const QString& text) {
    return UtilityMod::leadingNumber(text);
}

qint64 whole(double x) {
    // The bounds lie below 2^63, so the cast is defined. Truncation is toward zero: -2.7 gives -2.
    if (!std::isfinite(x)) return 0;
    if (x >= 9.0e18) return std::numeric_limits<qint64>::max();
    if (x <= -9.0e18) return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(x));
}

QString numberText(double x) {
    if (!std::isfinite(x)) return QStringLiteral("0");
    // Fixed notation with six places, then trailing zeros are cut: 2.5 gives "2.500000" and then
    // "2.5". -0.0000001 gives "-0.000000", then "-0", then "0".
    QString t = QString::number(x, 'f', 6);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t;
}

// ---------------------------------------------------------------- rows and texts

QStringList methodRows() {
    // fill selects row 1 when Ribbon is true, and save stores Ribbon as methodRow != 0.
    return {QStringLiteral("Direct Thermal"), QStringLiteral("Thermal Transfer")};
}

QStringList edgeRows() {
    // Row 3 is the only one that changes the gap caption; fill and save keep defEdge as this row
    // number.
    return {QStringLiteral("Die Cut Labels On Roll"),
            QStringLiteral("Continuous Paper (Not Labels)"),
            QStringLiteral("See Through Reflective Sensed Labels"),
            QStringLiteral("Black Mark Or Slotted Labels")};
}

QStringList presentationRows() {
    // Row numbers match peelRewSel: 1 peeler, 2 rewinder, 3 cutter. Anything else is tear off.
    return {QStringLiteral("Label Tear Off"), QStringLiteral("Labels Use Peeler"),
            QStringLiteral("Labels Use Rewinder"), QStringLiteral("Labels Cut Every")};
}

QString typedCutterRow() {
    return QStringLiteral("Value Typed Into Combo Box Above");
}

QString endOfJobRow() {
    return QStringLiteral("End Of Job");
}

QStringList cutterRows() {
    // The rows are 0 "Off", 1–10, 11 "50", 12 "100", 13 the typed-value row and 14 End Of Job.
    // fill maps a stored defCutter of 999 to row 14 and 0 to row 0.
    QStringList rows{QStringLiteral("Off")};
    for (int i = 1; i <= 10; ++i) rows << QString::number(i);
    rows << QStringLiteral("50") << QStringLiteral("100") << typedCutterRow() << endOfJobRow();
    return rows;
}

QStringList orientationRows() {
    return {QStringLiteral("0 degrees"), QStringLiteral("180 degrees")};
}

QStringList ditherRows() {
    return {QStringLiteral("No Dither - Barcodes and Text"),
            QStringLiteral("Dither - Photos and Images")};
}

bool isZpl(const QString& language) {
    return eq(language, QStringLiteral("Z"));
}

QStringList reverseRows(const QString& language) {
    // The ZPL list has 15 rows: 0 No Reverse, 1 Default, 2–12 for 0–100 percent, 13 Ignore and 14
    // Turn Off. fill and save convert these rows to codes.
    if (!isZpl(language))
        return {QStringLiteral("No Reverse"), QStringLiteral("Reverse at end of label")};
    QStringList rows{QStringLiteral("No Reverse"), QStringLiteral("Default")};
    for (int p = 0; p <= 100; p += 10)
        rows << QString::number(p) + QStringLiteral(" percent after print");
    rows << QStringLiteral("Ignore Reverse") << QStringLiteral("Turn Off Reverse");
    return rows;
}

QStringList marginRows() {
    // The rows are 0 "+7mm" down to 6 "+1mm", 7 "0", then 8 "-1mm" to 14 "-7mm". save reads the
    // millimetres back from the row text.
    QStringList rows;
    for (int mm = 7; mm >= 1; --mm) rows << QStringLiteral("+%1mm").arg(mm);
    rows << QStringLiteral("0");
    for (int mm = 1; mm <= 7; ++mm) rows << QStringLiteral("-%1mm").arg(mm);
    return rows;
}

QString speedLabel(const QString& value) {
    // "4" gives 4"/s.
    return value + QLatin1Char('"') + QStringLiteral("/s");
}

QString mmLabel(const QString& value) {
    return value + QStringLiteral(" mm");
}

QString gapCaption(int edgeRow) {
    // Only the black-mark edge row (3) renames the gap.
    return edgeRow == 3 ? QStringLiteral("Black Mark Length:") : QStringLiteral("Label Gap:");
}

qint64 presentationSelection(int row) {
    // Any row outside 0–3 counts as tear off (0).
    return row >= 0 && row <= 3 ? row : 0;
}

bool isCustomCut(const QString& comboText) {
    // Any text other than "Off" or End Of Job counts as custom, including empty text. save only
    // consults this for the cutter presentation.
    return !(eq(comboText, QStringLiteral("Off")) || eq(comboText, endOfJobRow()));
}

QString cutterUp(const QString& comboText) {
    // "5" gives "6".
    return numberText(plainNumber(comboText) + 1);
}

QString cutterDown(const QString& comboText) {
    // "3" gives "2". At "1" or below the result is empty, so the count never goes below 1.
    const double v = plainNumber(comboText);
    return v > 1 ? numberText(v - 1) : QString();
}

int swatchGrey(int threshold) {
    // A threshold of 130 gives grey 125. qBound keeps out-of-range thresholds within 0–255.
    return qBound(0, 255 - threshold, 255);
}

// ---------------------------------------------------------------- the form

void SliderSetting::setRange(qint64 lo, qint64 hi) {
    // When hi < lo, the minimum drops to the maximum: setRange(10, 5) gives 5..5. The current
    // value is then clamped into the range.
    minimum = clampToInt(lo);
    if (maximum < minimum) maximum = minimum;
    maximum = clampToInt(hi);
    if (minimum > maximum) minimum = maximum;
    value = qBound(minimum, value, maximum);
}

void SliderSetting::setValue(qint64 v) {
    // Clamps into the current range, so this call must come after setRange.
    value = qBound(minimum, clampToInt(v), maximum);
}

// Reads only the three gap keys. A missing key gives nullopt rather than a key name.
std::optional<GapRow> storedGapRow(const PrinterVarsDict& vars) {
    const Reader r(vars);
    try {
        GapRow g;
        setSlider(g.slider, r, QStringLiteral("minGap"), QStringLiteral("maxGap"),
                  QStringLiteral("defGap"));
        g.label = mmLabel(r.text(QStringLiteral("defGap")));
        return g;
    } catch (const Missing&) {
        return std::nullopt;
    }
}

// These defaults survive fill wherever a stored row is out of range: threshold 130, reverse row 1
// (Default on ZPL) and dither row 1.
AdvancedForm initialForm(const QString& language) {
    AdvancedForm f;
    f.darkThreshold = 130;
    f.darkness = SliderSetting{};
    f.speed = SliderSetting{};
    f.gap = SliderSetting{};
    f.barOffset = SliderSetting{};
    f.reverse = reverseRows(language);
    f.reverseRow = 1;
    f.ditherRow = 1;
    return f;
}

// Fills the form step by step. A missing key returns {false, key, {}} and leaves the earlier steps
// already applied. The only write to vars is a dithermode of 0 when that key is absent, so the
// later read cannot throw.
Outcome fill(AdvancedForm& form, PrinterVarsDict& vars, const QString& driverType) {
    const Reader r(vars);
    try {
        // 1. Print method.
        if (eq(r.text(QStringLiteral("Type")), QStringLiteral("TT"))) {
            // Ribbon is read only for a "TT" type, so other printers need no Ribbon key.
            form.methodShown = true;
            form.methodRow = r.flag(QStringLiteral("Ribbon")) ? 1 : 0;
        } else {
            form.methodShown = false;
        }
        // 2, 3. Darkness and speed.
        setSlider(form.darkness, r, QStringLiteral("minHeat"), QStringLiteral("maxHeat"),
                  QStringLiteral("defHeat"));
        form.darknessLbl = r.text(QStringLiteral("defHeat"));
        setSlider(form.speed, r, QStringLiteral("minSpeed"), QStringLiteral("maxSpeed"),
                  QStringLiteral("defSpeed"));
        form.speedLbl = speedLabel(r.text(QStringLiteral("defSpeed")));
        // 4. Edge sensing (its handler sets the gap caption).
        selectRow(form.edgeRow, r.wholeOf(QStringLiteral("defEdge")), 4);
        // Computed from edgeRow after selectRow, so an out-of-range defEdge keeps the caption of
        // the previous row.
        form.gapCaptionText = gapCaption(form.edgeRow);
        // 5, 6. Gap and bar offset.
        setSlider(form.gap, r, QStringLiteral("minGap"), QStringLiteral("maxGap"),
                  QStringLiteral("defGap"));
        form.gapLbl = mmLabel(r.text(QStringLiteral("defGap")));
        setSlider(form.barOffset, r, QStringLiteral("minBarOff"), QStringLiteral("maxBarOff"),
                  QStringLiteral("defBarOff"));
        form.barOffLbl = mmLabel(r.text(QStringLiteral("defBarOff")));
        // 7. Presentation and the cutter count.
        form.presentationRow = 0;
        // Later checks win: peeler and rewinder both "1" gives row 2, and cutter overrides both to
        // row 3. Only the exact text "1" counts.
        if (r.text(QStringLiteral("peeler")) == QLatin1String("1")) form.presentationRow = 1;
        if (r.text(QStringLiteral("rewinder")) == QLatin1String("1")) form.presentationRow = 2;
        if (r.text(QStringLiteral("cutter")) == QLatin1String("1")) {
            form.presentationRow = 3;
            // The cutter row and text are read only when cutter is "1". Otherwise they keep
            // whatever the form already held.
            const qint64 n = r.value(QStringLiteral("defCutter")).toInteger();
            // Any count other than 0 or 999, such as 25, has no list row (-1) and is shown as its
            // stored text, "25".
            if (n != 0 && n != 999) {
                form.cutterRow = -1;
                form.cutterText = r.text(QStringLiteral("defCutter"));
            } else {
                form.cutterRow = n == 999 ? 14 : 0;
                form.cutterText = cutterRows().at(form.cutterRow);
            }
        }
        form.peelRewSel = presentationSelection(form.presentationRow);
        // Computed from the current cutterText even when the cutter is not selected.
        form.isCustCut = isCustomCut(form.cutterText);
        // 8. Print reverse.
        const QString language = r.text(QStringLiteral("Language"));
        if (!isZpl(language)) {
            selectRow(form.reverseRow, r.wholeOf(QStringLiteral("defReverse")),
                      int(form.reverse.size()));
        } else {
            const QString t = r.text(QStringLiteral("defReverse"));
            qint64 row;
            // "1000" maps to row 13 and "2000" to row 14. A code below 10 is the row itself.
            // Otherwise the row is code/10+2, so "30" gives row 5 ("30 percent after print") and
            // "100" gives row 12.
            if (t == QLatin1String("1000"))
                row = 13;
            else if (t == QLatin1String("2000"))
                row = 14;
            else if (r.value(QStringLiteral("defReverse")).toInteger() < 10)
                row = r.wholeOf(QStringLiteral("defReverse"));
            else
                row = whole(r.number(QStringLiteral("defReverse")) / 10 + 2);
            selectRow(form.reverseRow, row, int(form.reverse.size()));
        }
        // 9. Orientation. origRot is the base rotation; extracRot is it or it
        // turned by half a turn. When extracRot is neither (the extraction
        // editor turned it since), it becomes the new base. A printer whose
        // stored orientation is half a turn ("orient" 180, a model that prints
        // turned) shows the other row. The filling only reads: Save stores the
        // base when the orientation is changed.
        if (vars.HasKey(QStringLiteral("orient")) && !r.text(QStringLiteral("orient")).isEmpty()) {
            // The row is shown only when "orient" exists and is non-empty. extracRot is then
            // required.
            form.orientationShown = true;
            const SettingValue extracRot = r.value(QStringLiteral("extracRot"));
            QString base = vars.HasKey(QStringLiteral("origRot"))
                               ? r.text(QStringLiteral("origRot"))
                               : QString();
            if (base.isEmpty()) base = extracRot.toText();
            const QString turned = extracRot.toText();
            int row = 0;
            // Equal texts give row 0. Otherwise the angles are compared: base "90" with extracRot
            // "270" gives row 1, while extracRot "0" gives a new base "0" and row 0.
            if (base != turned) {
                const qint64 b = normalisedAngle(whole(plainNumber(base)));
                const qint64 t = normalisedAngle(whole(Reader::numberOf(extracRot)));
                if (t == (b + 180) % 360)
                    row = 1;
                else if (t != b)
                    base = turned;
            }
            // A stored orient of "180" flips the row, so base 0 with extracRot 0 shows row 1.
            if (isHalfTurn(r.text(QStringLiteral("orient")))) row = 1 - row;
            form.origRot = base;
            form.orientationRow = row;
            form.filledOrientationRow = row;
        } else {
            form.orientationShown = false;
        }
        // 10. Dithering.
        if (!vars.HasKey(QStringLiteral("dithermode")))
            vars.setValue(QStringLiteral("dithermode"), SettingValue(0));
        selectRow(form.ditherRow, r.wholeOf(QStringLiteral("dithermode")), 2);
        // 11. Dark threshold (the slider runs from 0 to 255).
        form.darkThreshold =
            int(std::clamp<qint64>(r.wholeOf(QStringLiteral("darkThreshold")), 0, 255));
        // 12. Out of paper.
        form.outOfPaper = r.flag(QStringLiteral("checkOutOfPaper"));
        // 13. Use printer settings.
        form.printerSettingsShown = eq(driverType, QStringLiteral("Datamax")) ||
                                    eq(driverType, QStringLiteral("TSC")) ||
                                    eq(language, QStringLiteral("FIN"));
        // The flag is read even when the row is hidden, so usePrinterSettings is always required.
        form.printerSettings = r.flag(QStringLiteral("usePrinterSettings"));
        // 14. Printer offsets: any offset but 0 is shown, negative ones too.
        const QString make = r.text(QStringLiteral("Make"));
        form.offsetsShown = eq(make, QStringLiteral("Datamax")) ||
                            eq(language, QStringLiteral("D")) ||
                            eq(make, QStringLiteral("Rudev")) ||
                            eq(language, QStringLiteral("Z")) || eq(language, QStringLiteral("E"));
        form.offTop.clear();
        form.offLeft.clear();
        if (vars.HasKey(QStringLiteral("printOff")) &&
            !r.text(QStringLiteral("printOff")).isEmpty()) {
            const QStringList fields = r.text(QStringLiteral("printOff")).split(QLatin1Char(','));
            // The stored value is in hundredths, truncated: "150,-25" shows top "1.5" and left
            // "-0.25". A zero offset stays empty.
            const qint64 top = whole(plainNumber(fields.value(0)));
            const qint64 left = whole(plainNumber(fields.value(1)));
            if (top != 0) form.offTop = numberText(double(top) / 100);
            if (left != 0) form.offLeft = numberText(double(left) / 100);
        }
        // 15. Second-page offset, with its fraction: the extraction editor
        // writes hundredths unrounded.
        form.pageOffset = pageOffsetText(r.value(QStringLiteral("2+VAdjust")));
        // 16. Extraction margins start at "0".
        form.leftRow = 7;
        // Margins always start at "0", so an untouched form shifts no extraction area.
        form.topRow = 7;
    } catch (const Missing& m) {
        return {false, m.key, {}};
    }
    return {};
}

Outcome save(const AdvancedForm& form, PrinterVarsDict& vars) {
    // The typed numbers first: one that is not a number stores nothing.
    double typed[3] = {0, 0, 0};
    // All three typed texts are checked before anything is written. The first that is not a number
    // ends the save, and its trimmed text is the Outcome's third field.
    const QString* fields[3] = {&form.offTop, &form.offLeft, &form.pageOffset};
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> n = ov::extraction::typedNumber(*fields[i]);
        if (!n) return {false, {}, fields[i]->trimmed()};
        typed[i] = *n;
    }
    // Writes go to a copy that is committed only at the end, so a missing key partway through
    // leaves vars untouched.
    PrinterVarsDict out = vars;
    // Reads come from the copy, so the extracRot read for the margin shift sees a rotation written
    // just above.
    const Reader r(out);
    const auto put = [&out](const char* key, const SettingValue& v) {
        out.setValue(QLatin1String(key), v);
    };
    const auto withoutUnit = [](QString t) {
        t.remove(QStringLiteral("mm"));
        return t.trimmed();
    };
    try {
        // Speed is stored from the slider value. Darkness, gap and bar offset are stored from
        // their labels, with " mm" removed.
        put("defSpeed", QString::number(form.speed.value));
        put("defHeat", form.darknessLbl);
        put("defGap", withoutUnit(form.gapLbl));
        put("defBarOff", withoutUnit(form.barOffLbl));
        // Presentation and cutter.
        for (const char* k : {"cutter", "peeler", "rewinder", "defPeelRew", "defCutter"})
            put(k, QStringLiteral("0"));
        // All five keys were reset to "0" first, so tear off stores only zeros.
        switch (form.peelRewSel) {
            case 1:
                put("peeler", QStringLiteral("1"));
                put("defPeelRew", SettingValue(1));
                break;
            case 2:
                put("rewinder", QStringLiteral("1"));
                put("defPeelRew", SettingValue(2));
                break;
            case 3:
                // A custom count is stored as its leading number. The End Of Job row (non-custom,
                // row not 0) stores 999. "Off" leaves cutter at "0".
                if (form.isCustCut) {
                    put("cutter", QStringLiteral("1"));
                    put("defCutter", numberText(plainNumber(form.cutterText)));
                } else if (form.cutterRow != 0) {
                    put("cutter", QStringLiteral("1"));
                    put("defCutter", QStringLiteral("999"));
                }
                break;
            default:
                break;
        }
        put("defEdge", QString::number(form.edgeRow));
        // Orientation, always from the base rotation; a row left as the
        // filling chose it keeps what is stored.
        const int row = form.orientationRow;
        // A hidden row stores "-1". A changed row stores orient "0" and the base. For row 1,
        // extracRot is the base turned half a turn: "90" gives "270", "270" gives "90", "180"
        // gives "0" and "0" gives "180".
        if (!form.orientationShown) {
            put("orient", QStringLiteral("-1"));
        } else if (row >= 0 && row != form.filledOrientationRow) {
            put("orient", QStringLiteral("0"));
            put("origRot", form.origRot);
            if (row == 0)
                put("extracRot", form.origRot);
            else if (form.origRot == QLatin1String("270"))
                put("extracRot", QStringLiteral("90"));
            else if (form.origRot == QLatin1String("180"))
                put("extracRot", QStringLiteral("0"));
            else
                put("extracRot", numberText(plainNumber(form.origRot) + 180));
        }
        // Print reverse: codes 0, 1, 2, 10..100, 1000, 2000 on the ZPL list.
        if (!isZpl(r.text(QStringLiteral("Language")))) {
            // Other languages store the row number itself.
            put("defReverse", QString::number(form.reverseRow));
        } else {
            // Row 13 gives 1000 and 14 gives 2000. Rows 3–12 give 10–100. Rows 0–2 are stored as
            // themselves.
            const int row = form.reverseRow;
            QString code;
            if (row == 13)
                code = QStringLiteral("1000");
            else if (row == 14)
                code = QStringLiteral("2000");
            else if (row >= 3 && row <= 12)
                code = QString::number((row - 2) * 10);
            else
                code = QString::number(row);
            put("defReverse", code);
        }
        put("dithermode", QString::number(form.ditherRow));
        put("darkThreshold", QString::number(form.darkThreshold));
        put("usePrinterSettings", form.printerSettings);
        put("Ribbon", form.methodRow != 0);
        put("checkOutOfPaper", form.outOfPaper);
        // Shown units become hundredths again: "1.5" gives 150.
        put("printOff", numberText(typed[0] * 100) + QLatin1Char(',') + numberText(typed[1] * 100));
        // An offset left as the window showed it keeps its stored text.
        const SettingValue storedOffset = r.value(QStringLiteral("2+VAdjust"));
        // Compared as text, so an offset the person left as shown keeps its stored value and type.
        if (form.pageOffset != pageOffsetText(storedOffset))
            put("2+VAdjust", numberText(typed[2] * 100));
        // Margin shift, turned with the extraction.
        const qint64 rot = r.wholeOf(QStringLiteral("extracRot"));
        // Only rotations of exactly 0, 90, 180 or 270 shift. With rot 90, "+3mm" on the left row
        // gives dTop = -3.
        const QStringList margins = marginRows();
        const qint64 L = whole(plainNumber(margins.value(form.leftRow)));
        const qint64 T = whole(plainNumber(margins.value(form.topRow)));
        qint64 dTop = 0, dLeft = 0;
        // L and T never set the same delta for one rotation, so both shifts apply together.
        if (L != 0) {
            if (rot == 0) dLeft = L;
            if (rot == 90) dTop = -L;
            if (rot == 180) dLeft = -L;
            if (rot == 270) dTop = L;
        }
        if (T != 0) {
            if (rot == 0) dTop = T;
            if (rot == 90) dLeft = T;
            if (rot == 180) dTop = -T;
            if (rot == 270) dLeft = -T;
        }
        // Every area moves: with a shipping area the keys hold two ("a|b").
        // A key without a shift keeps its stored text.
        const QString top = r.text(QStringLiteral("extracTop"));
        const QString left = r.text(QStringLiteral("extracLeft"));
        // The shift is in hundredths: dTop -3 subtracts 300 from every area's stored top.
        if (dTop != 0) put("extracTop", shiftedPlaces(top, dTop * 100));
        if (dLeft != 0) put("extracLeft", shiftedPlaces(left, dLeft * 100));
    } catch (const Missing& m) {
        return {false, m.key, {}};
    }
    // Reached only when every key was found.
    vars = out;
    return {};
}

}  // namespace ov::advanced
