/*
 * Makes label sizes that hold each dimension in both inches and millimetres and derive a page-size
 * keyword from the inch values. It also keeps lists of shared sizes free of repeated keywords. The
 * module lists sizes, defaultSizes and defaultSizeIndex are defined here.
 */
#include "catalogue/LabelSize.h"

#include <QSet>

#include "core/Helpers.h"

namespace UtilityMod {

LabelSizeList sizes;
LabelSizeList defaultSizes;
int defaultSizeIndex = -1;

// The unit flag only chooses which setter pair runs, and each setter also fills the other unit.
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
    mWidthMM = HelperMod::InchesToMM(x);
    mWidthInches = x;
}

void LabelSize::setHeightInches(double x) {
    mHeightMM = HelperMod::InchesToMM(x);
    mHeightInches = x;
}

void LabelSize::setWidthMM(double x) {
    mWidthInches = HelperMod::mmToInches(x);
    mWidthMM = x;
}

void LabelSize::setHeightMM(double x) {
    mHeightInches = HelperMod::mmToInches(x);
    mHeightMM = x;
}

// Built from the inch values only, so sizes made in either unit use one key form. 4 x 6 inches
// gives "w288h432", or "w288h432osvCont" when continuous is 1; continuous 2 adds nothing.
QString LabelSize::InternalName() const {
    QString k = QStringLiteral("w") + QString::number(HelperMod::InchesToPx(mWidthInches)) +
                QStringLiteral("h") + QString::number(HelperMod::InchesToPx(mHeightInches));
    if (continuous == 1) k += QStringLiteral("osvCont");
    return k;
}

LabelSizeRef makeLabelSize(const QString& name, double w, double h, qint64 continuous, bool isMM) {
    return std::make_shared<LabelSize>(name, w, h, continuous, isMM);
}

// A keyword enters dups at its second sighting only, and the contains test stops a third from
// adding it again; null entries are skipped.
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

bool addSizeUnique(LabelSizeList& list, const LabelSizeRef& size) {
    if (!size || hasKeyword(list, size->InternalName())) return false;
    list.append(size);
    return true;
}

}  // namespace UtilityMod
