/*
 * Fills UtilityMod::defaultSizes with a make's ready-made label sizes and makes the number texts
 * of their names. SetDefaultLabelSizesFor clears the list and runs one list builder. Each builder
 * appends fixed rows, "-" separator rows, or families built by makelabelsizes (inches) and
 * makelabelsizesMM (millimetres). The family builders name each row with Dec2Fraction and the
 * two-decimal formatters, which round to whole hundredths held as an integer and then print its
 * digits. Every name passes through MainMod::iscommafunc before the size is made.
 */
#include "catalogue/LabelSizes.h"

#include <cmath>

#include "catalogue/LabelSize.h"
#include "core/Helpers.h"

namespace UtilityMod {

namespace {

// Nearest whole number, halves away from zero.
double nearest(double x) {
    // std::round sends halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return std::round(x);
}

// A whole number in plain digits, no grouping.
QString wholeDigits(double x) {
    // The 'f' format with zero decimals prints no exponent, so 1e6 gives "1000000"; every caller
    // passes a value that is already whole.
    return QString::number(x, 'f', 0);
}

// Hundredths of value, rounded half away from zero; false when out of range.
bool toCents(double value, qint64* cents) {
    // Non-finite input and products beyond ±9e17 are refused, which keeps the cast below inside
    // qint64; 101.6 gives 10160 cents.
    if (!std::isfinite(value)) return false;
    const double c = std::round(value * 100.0);
    if (c > 9.0e17 || c < -9.0e17) return false;
    *cents = static_cast<qint64>(c);
    return true;
}

// Splits the magnitude into a whole part and two-digit hundredths, so the sign is written once:
// -50 cents gives "-0.50" with keepZeros and "-0.5" without. Without keepZeros, 10160 gives
// "101.6", 12700 gives "127" and 5 gives "0.05".
QString centsText(qint64 cents, bool keepZeros) {
    const bool negative = cents < 0;
    const qint64 abs = negative ? -cents : cents;
    const qint64 whole = abs / 100;
    const qint64 frac = abs % 100;
    QString out = negative ? QStringLiteral("-") : QString();
    out += QString::number(whole);
    if (keepZeros) {
        out += QLatin1Char('.') + QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
    } else if (frac != 0) {
        if (frac % 10 == 0)
            out += QLatin1Char('.') + QString::number(frac / 10);
        else
            out += QLatin1Char('.') + QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
    }
    return out;
}

// paperKind is true only from the millimetre builder, so continuous 2 reads "Continuous Paper "
// there and plain "Label " in inch rows. Any value other than 1 or 2 is named as gapped labels.
QString sizePrefix(qint64 continuous, bool paperKind) {
    if (continuous == 1) return QStringLiteral("Continuous Label ");
    if (paperKind && continuous == 2) return QStringLiteral("Continuous Paper ");
    return QStringLiteral("Label ");
}

// Appends one gapped (continuous 0) row with the name given and sizes in inches; fixedMM below
// takes millimetres.
void fixedIn(const char* name, double w, double h) {
    defaultSizes.append(
        makeLabelSize(MainMod::iscommafunc(QString::fromUtf8(name)), w, h, 0, false));
}

void fixedMM(const char* name, double w, double h) {
    defaultSizes.append(
        makeLabelSize(MainMod::iscommafunc(QString::fromUtf8(name)), w, h, 0, true));
}

// A row named "-" with zero width and height, placed between groups of rows.
void separator() {
    defaultSizes.append(makeLabelSize(QStringLiteral("-"), 0, 0, 0, true));
}

// The list for every make without one of its own: five fixed inch rows, then width families, each
// followed by a separator.
void genericList() {
    fixedIn("Label 4 x 6 inches 101.6 x 152.4 mm", 4, 6);
    fixedIn("Label 2 x 1 inches 50.8 x 25.4 mm", 2, 1);
    fixedIn("Label 3 x 2 inches 76.2 x 50.8 mm", 3, 2);
    fixedIn("Label 4 x 3 inches 101.6 x 76.2 mm", 4, 3);
    fixedIn("Label 4 x 6.25 inches 101.6 x 158.75 mm", 4, 6.25);
    separator();
    // makelabelsizes leaves out the last height, so this family gives nine rows (heights 1 to 11)
    // and 13 gets no row.
    makelabelsizes(4, {1, 2, 2.5, 3, 4, 6, 6.5, 8, 11, 13}, 0);
    separator();
    makelabelsizes(3, {1, 1.25, 2, 3, 5}, 0);
    separator();
    makelabelsizes(3.25, {2, 5, 5.5, 5.83, 7.38}, 0);
    separator();
    makelabelsizes(2, {0.5, 1, 1.25, 4, 5.5}, 0);
    separator();
    makelabelsizes(2.25, {0.5, 1.25, 4, 5.5}, 0);
    separator();
    makelabelsizes(2.5, {1, 2}, 0);
    separator();
    makelabelsizes(1.25, {2.25}, 0);
    separator();
    makelabelsizes(1.5, {0.5, 1, 2}, 0);
    separator();
}

// Fixed millimetre rows, all gapped, then three round-label rows and a closing separator.
void brotherList() {
    fixedMM("Label 17 x 54 mm", 17, 54);
    fixedMM("Label 17 x 87 mm", 17, 87);
    fixedMM("Label 23 x 23 mm", 23, 23);
    fixedMM("Label 29 x 90 mm", 29, 90);
    fixedMM("Label 38 x 90 mm", 38, 90);
    fixedMM("Label 39 x 48 mm", 39, 48);
    fixedMM("Label 52 x 29 mm", 52, 29);
    fixedMM("Label 62 x 29 mm", 62, 29);
    fixedMM("Label 62 x 100 mm", 62, 100);
    fixedMM("Label 102 x 51 mm", 102, 51);
    fixedMM("Label 102 x 152 mm", 102, 153);
    fixedMM("Label 103.6 x 164 mm", 104, 164);
    separator();
    fixedMM("12mm Circle", 12, 52);
    fixedMM("24mm Circle", 24, 24);
    fixedMM("58mm Circle", 58, 58);
    separator();
}

// Mixes the two units: fixedMM rows store the millimetre figures and derive inches, so 57.15 mm
// holds about 2.25 inches.
void tarnpostList() {
    fixedIn("Label 1.375 x 1.375 inches 34.92 x 34.92 mm", 1.375, 1.375);
    fixedMM("Label 2 1/4 x 4 inches 57.15 x 100 mm", 57.15, 100);
    fixedMM("Label 2 1/4 x 7 1/12 inches 57.15 x 190.50 mm", 57.15, 190.5);
    fixedMM("Label 1 1/8 x 2 inches 28.57 x 50 mm", 28.57, 50);
    fixedMM("Label 1 x 2 1/8 inches 25.4 x 53.97 mm", 25.4, 53.97);
    fixedIn("Label 4 x 6 inches 101.6 x 152.4 mm", 4, 6);
    fixedIn("Label 4 x 6.16 inches 101.6 x 156.464 mm", 4, 6.16);
    fixedIn("Label 4 1/2 x 6 1/2 inches 114.3 x 165.1 mm", 4.5, 6.5);
}

// Heights 51, 76 and 127 mm are used for each width, and 152 is the dropped last height. With
// continuousPaper, only the two continuous-label widths are built. Otherwise the list has four
// gapped widths, a separator and the same two continuous-label widths: 18 sizes and one separator.
void epsonList(bool continuousPaper) {
    const QList<double> heights = {51, 76, 127, 152};
    if (continuousPaper) {
        makelabelsizesMM(51, heights, 1);
        makelabelsizesMM(76, heights, 1);
        return;
    }
    makelabelsizesMM(51, heights, 0);
    makelabelsizesMM(76, heights, 0);
    makelabelsizesMM(102, heights, 0);
    makelabelsizesMM(105, heights, 0);
    separator();
    makelabelsizesMM(51, heights, 1);
    makelabelsizesMM(76, heights, 1);
}

// Continuous paper rows (continuous 2) of 200, 300 and 1000 mm for each width; the trailing 0 is
// the dropped last height, so the first row is "Continuous Paper 73.00 x 200.00 mm".
void posList() {
    makelabelsizesMM(73, {200, 300, 1000, 0}, 2);
    separator();
    makelabelsizesMM(56, {200, 300, 1000, 0}, 2);
}

struct DymoRow {
    const char* name;
    double w;
    double h;
};

// Appended in table order as gapped rows. Rows with equal sizes share a page-size keyword, so
// addSizeUnique refuses the second one when both are copied into sizes.
const DymoRow kDymoRows[] = {
    {"1744907 4 in x 6 in 4.11 x 6.28 inches 104.42 x 159.46 mm", 4.11, 6.28},
    {"Address Label (Horizontal) 3.50 x 1.07 inches 88.90 x 27.16 mm", 3.5, 1.07},
    {"Shipping Label (Horizontal) 4.00 x 2.32 inches 101.60 x 58.91 mm", 4, 2.32},
    {"11355 Multi-Purpose 0.75 x 2.00 inches 19.05 x 50.80 mm", 0.75, 2},
    {"11351 Jewelry Label 2.14 x 0.89 inches 54.33 x 22.58 mm", 2.14, 0.89},
    {"11352 Return Address Int 1.00 x 2.14 inches 25.40 x 54.33 mm", 1, 2.14},
    {"11353 Multi-Purpose 1.00 x 1.00 inches 25.40 x 25.40 mm", 1, 1},
    {"11354 Multi-Purpose 2.25 x 1.25 inches 57.15 x 31.75 mm", 2.25, 1.25},
    {"11356 White Name badge 1.64 x 3.50 inches 41.63 x 88.90 mm", 1.64, 3.5},
    {"14681 CD 2.32 x 2.61 inches 58.91 x 66.32 mm", 2.32, 2.61},
    {"30252 Address 1.10 x 3.50 inches 27.87 x 88.90 mm", 1.1, 3.5},
    {"30253 Address (2 up) 2.32 x 3.50 inches 58.91 x 88.90 mm", 2.32, 3.5},
    {"30256 Shipping 2.32 x 4.00 inches 58.91 x 101.60 mm", 2.32, 4},
    {"30258 Diskette 2.14 x 2.75 inches 54.33 x 69.85 mm", 2.14, 2.75},
    {"30277 File Folder (2 up) 1.14 x 3.44 inches 28.93 x 87.49 mm", 1.14, 3.44},
    {"30299 Jewelry Label (2 up) 2.14 x 0.89 inches 54.33 x 22.58 mm", 2.14, 0.89},
    {"30320 Address 1.10 x 3.50 inches 27.87 x 88.90 mm", 1.1, 3.5},
    {"30321 Large Address 1.42 x 3.50 inches 35.98 x 88.90 mm", 1.42, 3.5},
    {"30323 Shipping 2.14 x 3.97 inches 54.33 x 100.89 mm", 2.14, 3.97},
    {"30324 Diskette 2.14 x 2.75 inches 54.33 x 69.85 mm", 2.14, 2.75},
    {"30325 Video Spine 0.75 x 5.89 inches 19.05 x 149.58 mm", 0.75, 5.89},
    {"30326 Video Top 1.82 x 3.07 inches 46.21 x 77.96 mm", 1.82, 3.07},
    {"30327 File Folder 0.79 x 3.44 inches 20.11 x 87.49 mm", 0.79, 3.44},
    {"30330 Return Address 0.75 x 2.00 inches 19.05 x 50.80 mm", 0.75, 2},
    {"30332 1 in x 1 in 1.00 x 1.00 inches 25.40 x 25.40 mm", 1, 1},
    {"30333 1 1.00 x 1.00 inches 25.40 x 25.40 mm", 1, 1},
    {"30334 2-1 2.25 x 1.25 inches 57.15 x 31.75 mm", 2.25, 1.25},
    {"30335 1 1.01 x 1.19 inches 25.75 x 30.34 mm", 1.01, 1.19},
    {"30336 1 in x 2-1 1.00 x 2.14 inches 25.40 x 54.33 mm", 1, 2.14},
    {"30337 Audio Cassette 1.64 x 3.50 inches 41.63 x 88.90 mm", 1.64, 3.5},
    {"30339 8mm Video (2 up) 0.75 x 2.82 inches 19.05 x 71.61 mm", 0.75, 2.82},
    {"30345 3 0.75 x 2.50 inches 19.05 x 63.50 mm", 0.75, 2.5},
    {"30346 1 0.50 x 1.89 inches 12.70 x 47.98 mm", 0.5, 1.89},
    {"30347 1 in x 1-1 1.00 x 1.50 inches 25.40 x 38.10 mm", 1, 1.5},
    {"30348 9 0.90 x 1.25 inches 22.93 x 31.75 mm", 0.9, 1.25},
    {"30364 Name Badge Label 2.32 x 4.00 inches 58.91 x 101.60 mm", 2.32, 4},
    {"30365 Name Badge Card 2.33 x 3.50 inches 59.27 x 88.90 mm", 2.33, 3.5},
    {"30370 Zip Disk 2.00 x 2.35 inches 50.80 x 59.62 mm", 2, 2.35},
    {"30373 Price Tag Label 0.99 x 2.00 inches 25.05 x 50.80 mm", 0.99, 2},
    {"30374 Appointment Card 2.00 x 3.50 inches 50.80 x 88.90 mm", 2, 3.5},
    {"30376 Hanging File Insert 1.11 x 2.00 inches 28.22 x 50.80 mm", 1.11, 2},
    {"30383 PC Postage 3-Part "
     "2.25 x 7.00 inches 57.15 x 177.80 mm",
     2.25, 7},
    {"30384 PC Postage 2-Part "
     "2.32 x 7.50 inches 58.91 x 190.50 mm",
     2.32, 7.5},
    {"30387 PC Postage EPS 2.32 x 10.50 inches 58.91 x 266.70 mm", 2.32, 10.5},
    {"30854 CD Label 2.32 x 2.61 inches 58.91 x 66.32 mm", 2.32, 2.61},
    {"30856 Badge Card Label 2.44 x 4.06 inches 62.09 x 103.01 mm", 2.44, 4.06},
    {"30857 Badge Label 2.32 x 4.00 inches 58.91 x 101.60 mm", 2.32, 4},
    {"30886 CD Label 1.56 x 1.75 inches 39.51 x 44.45 mm", 1.56, 1.75},
    {"99010 Standard Address 1.10 x 3.50 inches 27.87 x 88.90 mm", 1.1, 3.5},
    {"99012 Large Address 1.42 x 3.50 inches 35.98 x 88.90 mm", 1.42, 3.5},
    {"99014 Name Badge Label 2.14 x 3.97 inches 54.33 x 100.89 mm", 2.14, 3.9},
    {"99014 Shipping 2.14 x 3.97 inches 54.33 x 100.89 mm", 2.14, 3.97},
    {"99015 Diskette 2.14 x 2.75 inches 54.33 x 69.85 mm", 2.14, 2.75},
    {"99016 Video Spine 0.88 x 5.82 inches 22.22 x 147.81 mm", 0.88, 5.82},
    {"99016 Video Top 1.93 x 3.07 inches 49.04 x 77.96 mm", 1.93, 3.07},
    {"99017 Suspension File 0.50 x 2.00 inches 12.70 x 50.80 mm", 0.5, 2},
    {"99018 Small Lever Arch 1.50 x 7.49 inches 38.10 x 190.15 mm", 1.5, 7.49},
    {"99019 Large Lever Arch 2.32 x 7.49 inches 58.91 x 190.15 mm", 2.32, 7.49},
    {"Banner 2.14 x 106.67 inches 54.33 x 2709.33 mm", 2.14, 106.67},
    {"Continuous, Wide 2.14 x 11.00 inches 54.33 x 279.40 mm", 2.14, 11},
    {"Label 4 x 6.25 inches 101.6 x 158.75 mm", 4, 6.25},
    {"Label 1/2 x 1/4 inches 12.5 x 6.25 mm", 0.5, 0.25},
    {"Label 1 x 1/2 inches 25.4 x 12.5 mm", 1, 0.5},
    {"Label 3 x 1 inches 76.2 x 25.4 mm", 3, 1},
    {"Label 2 x 0.5 inches 50.8 x 12.7 mm", 2, 0.5},
    {"Label 40 x 20 mm", 1.6, 0.8},
    {"Label 4 x 3 inches 101.6 x 76.2 mm", 4, 3},
};

// Every row goes through fixedIn, so the numbers are inches even where the name quotes
// millimetres.
void dymoList() {
    for (const DymoRow& r : kDymoRows) fixedIn(r.name, r.w, r.h);
}

// Case-insensitive comparison of the whole text against a Latin-1 literal; a trailing blank makes
// the texts differ.
bool sameText(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString formatTwoDecimalsTrimmed(double value) {
    qint64 cents = 0;
    if (!toCents(value, &cents)) return QStringLiteral("0");
    return centsText(cents, false);
}

// Uses the same rounding but always prints two decimals: 51 gives "51.00", and a failed conversion
// gives "0.00".
QString formatTwoDecimals(double value) {
    qint64 cents = 0;
    if (!toCents(value, &cents)) return QStringLiteral("0.00");
    return centsText(cents, true);
}

QString Dec2Fraction(double value, qint64 maxDenominator, bool mixed) {
    // A blank stands in the sign place for zero, positive and NaN values, so every result has the
    // same lead width.
    const QString sign = value < 0 ? QStringLiteral("-") : QStringLiteral(" ");
    if (!std::isfinite(value)) return sign + QStringLiteral("0");
    const double a = std::fabs(value);
    double f = a - std::floor(a);
    // A whole value skips the search: 3 gives " 3".
    if (f == 0) return sign + wholeDigits(a);

    // Continued-fraction search on the magnitude: each pass inverts the fractional part and
    // multiplies it into m, then tests nearest(a*m)/nearest(m). The m with the smallest error is
    // kept. For 6.5: f = 0.5, m becomes 2, f becomes 0, the test is 13/2 with error 0, and the
    // loop ends. A bestFactor still 0 after the loop means no convergent was tried.
    double bestError = 2 * a;
    double bestFactor = 0;
    double m = 1;
    const double limit = double(maxDenominator);
    // m is the running product of the reciprocals of the fractional parts.
    while (f > 0 && nearest(m / f) <= limit) {
        const double q = 1 / f;
        m = m * q;
        f = q - std::floor(q);
        const double n = nearest(a * m);
        const double d = nearest(m);
        // Stops on a rounded denominator of 0 or an overflowed m before it is used as a divisor.
        if (d <= 0 || !std::isfinite(d)) break;
        const double error = std::fabs(n / d - a);
        if (error < bestError) {
            bestError = error;
            bestFactor = m;
        }
    }

    // For 2.0001 with limit 1000, the first denominator would be 10000, so the loop never runs,
    // bestFactor stays 0 and the result is " 2".
    double n = nearest(a * bestFactor);
    const double d = nearest(bestFactor);
    // No denominator within reach: the whole part alone.
    if (d <= 0) return sign + wholeDigits(std::floor(a));

    QString whole;
    // The mixed form splits off the whole part, and a denominator of 1 does so in either form.
    // 2.999 ends at 3/1, giving " 3 ": the whole part with its blank and no fraction.
    if ((mixed && n >= d) || d == 1) {
        whole = wholeDigits(std::floor(n / d)) + QLatin1Char(' ');
        n = std::fmod(n, d);
    }
    QString fraction;
    if (n > 0) fraction = wholeDigits(n) + QLatin1Char('/') + wholeDigits(d);
    return sign + whole + fraction;
}

// Width and heights are inches, and the width's texts are built once. The width's millimetres come
// from InchesToMM, each height's from h * 25.4. Width 4, height 1 gives "Label  4 x  1 inches
// 101.6 x 25.4 mm" before iscommafunc; the doubled blanks are Dec2Fraction's sign blank.
void makelabelsizes(double width, const QList<double>& heights, qint64 continuous) {
    const QString prefix = sizePrefix(continuous, false);
    const QString w = Dec2Fraction(width, 1000, true);
    const QString wm = formatTwoDecimalsTrimmed(HelperMod::InchesToMM(width));
    // i + 1 < size stops one short: the last height never becomes a row, and a list of zero or one
    // heights adds nothing.
    for (qsizetype i = 0; i + 1 < heights.size(); ++i) {
        const double h = heights[i];
        const QString hText = Dec2Fraction(h, 1000, true);
        const QString hm = formatTwoDecimalsTrimmed(h * 25.4);
        const QString name = prefix + w + QStringLiteral(" x ") + hText +
                             QStringLiteral(" inches ") + wm + QStringLiteral(" x ") + hm +
                             QStringLiteral(" mm");
        defaultSizes.append(makeLabelSize(MainMod::iscommafunc(name), width, h, continuous, false));
    }
}

// Widths and heights are millimetres written with two fixed decimals; the last height is dropped
// here too.
void makelabelsizesMM(double width, const QList<double>& heights, qint64 continuous) {
    const QString prefix = sizePrefix(continuous, true);
    const QString w = formatTwoDecimals(width);
    for (qsizetype i = 0; i + 1 < heights.size(); ++i) {
        const double h = heights[i];
        const QString name =
            prefix + w + QStringLiteral(" x ") + formatTwoDecimals(h) + QStringLiteral(" mm");
        defaultSizes.append(makeLabelSize(MainMod::iscommafunc(name), width, h, continuous, true));
    }
}

// Clears first, so the make with no list (the third one tested) leaves defaultSizes empty. Makes
// are tested in turn, and anything unmatched gets the generic list.
void SetDefaultLabelSizesFor(const QString& make, const QString& language, const QString& defEdge) {
    defaultSizes.clear();
    if (sameText(make, "Dymo")) {
        dymoList();
    } else if (sameText(make, "Brother")) {
        // For the second make, language "Z" gives the generic inch list instead of its own
        // millimetre list.
        if (sameText(language, "Z"))
            genericList();
        else
            brotherList();
    } else if (sameText(make, "Brady")) {
        // Brady printers come with no ready-made sizes.
    } else if (sameText(make, "Tarnpost Online")) {
        tarnpostList();
    } else if (sameText(make, "Epson Colorworks")) {
        // defEdge "1" keeps only the continuous-label rows of the fifth make's list.
        epsonList(sameText(defEdge, "1"));
    } else if (sameText(make, "POS Printer")) {
        posList();
    } else {
        genericList();
    }
}

}  // namespace UtilityMod
