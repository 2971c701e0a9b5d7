#include "catalogue/LabelSize.h"

#include <QSet>

#include <cmath>

namespace UtilityMod {

LabelSizeList sizes;
LabelSizeList defaultSizes;
int defaultSizeIndex = -1;

namespace {
constexpr double kMMPerInch = 25.4;

// Inches to points, 72 per inch, rounded to the nearest whole number with halves
// away from zero.
qint64 inchesToPoints(double inches) {
    const double pts = std::round(inches * 72.0);
    if (!std::isfinite(pts)) return 0;
    if (pts > 9.0e15 || pts < -9.0e15) return 0;
    return static_cast<qint64>(pts);
}
}  // namespace

LabelSize::LabelSize(const QString& name, double w, double h, qint64 cont, bool isMM)
    : Name(name), continuous(cont) {
    if (isMM) {
        setWidthMM(w);
        setHeightMM(h);
    } else {
        setWidthInches(w);
        setHeightInches(h);
    }
}

void LabelSize::setWidthInches(double x) {
    mWidthMM = x * kMMPerInch;
    mWidthInches = x;
}

void LabelSize::setHeightInches(double x) {
    mHeightMM = x * kMMPerInch;
    mHeightInches = x;
}

void LabelSize::setWidthMM(double x) {
    mWidthInches = x / kMMPerInch;
    mWidthMM = x;
}

void LabelSize::setHeightMM(double x) {
    mHeightInches = x / kMMPerInch;
    mHeightMM = x;
}

QString LabelSize::InternalName() const {
    QString k = QStringLiteral("w") + QString::number(inchesToPoints(mWidthInches)) +
                QStringLiteral("h") + QString::number(inchesToPoints(mHeightInches));
    if (continuous == 1) k += QStringLiteral("osvCont");
    return k;
}

LabelSizeRef makeLabelSize(const QString& name, double w, double h, qint64 continuous,
                           bool isMM) {
    return std::make_shared<LabelSize>(name, w, h, continuous, isMM);
}

QStringList duplicateKeywords(const LabelSizeList& list) {
    QSet<QString> seen;
    QStringList dups;
    for (const LabelSizeRef& s : list) {
        if (!s) continue;
        const QString k = s->InternalName();
        if (seen.contains(k)) {
            if (!dups.contains(k)) dups << k;
        } else {
            seen.insert(k);
        }
    }
    return dups;
}

bool hasKeyword(const LabelSizeList& list, const QString& keyword) {
    for (const LabelSizeRef& s : list)
        if (s && s->InternalName() == keyword) return true;
    return false;
}

}  // namespace UtilityMod
