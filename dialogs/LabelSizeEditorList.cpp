/*
 * Holds the editor's rows over three lists the caller owns, kept by reference: the queue's sizes,
 * the sizes still offered in the popup, and the default index. m_tags runs parallel to m_sizes,
 * and only whether a tag equals kCustomTag is read here. remove hands every other row back to the
 * offered list. fill must run first: it sizes the tags and drops offers whose names are already
 * listed.
 */
#include "dialogs/LabelSizeEditorList.h"

#include <cmath>

#include "ppd/LabelSizeName.h"

namespace ov {

using UtilityMod::LabelSizeList;
using UtilityMod::LabelSizeRef;

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A width or height as typed: a finite number that gives at least one point.
bool readDimension(const QString& text, const QLocale& locale, double* value) {
    bool ok = false;
    // The text is parsed with the given locale, so the decimal mark follows it. Non-numbers,
    // infinities and zero or negative values are refused.
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v) || v <= 0) return false;
    *value = v;
    return true;
}

QString alreadyListed() {
    return QStringLiteral("A label size with the same width and height is already in the list");
}

}  // namespace

QString SizeEditList::addOtherRow() {
    return QStringLiteral("Add Other Label Size");
}

QString SizeEditList::defaultMark() {
    return QStringLiteral("Default");
}

bool SizeEditList::isSeparator(const LabelSizeRef& size) {
    return size && size->Name == QLatin1String("-");
}

SizeEditList::SizeEditList(LabelSizeList& sizes, LabelSizeList& offered, int& defaultIndex)
    : m_sizes(sizes), m_offered(offered), m_default(defaultIndex) {
    m_tags = QList<int>(m_sizes.size(), 0);
}

void SizeEditList::fill(const std::function<void()>& rebuildOffered) {
    m_tags = QList<int>(m_sizes.size(), 0);
    // Any default index outside the rows becomes -1, meaning no default.
    if (m_default >= m_sizes.size()) m_default = -1;
    if (m_default < 0) m_default = -1;
    if (rebuildOffered) rebuildOffered();
    // Each offer whose name matches a listed size, in any letter case, marks that row 1 and is
    // dropped. k advances only when nothing was removed.
    for (qsizetype k = 0; k < m_offered.size();) {
        const LabelSizeRef& offer = m_offered[k];
        bool matched = false;
        for (int row = 0; row < rowCount(); ++row) {
            if (offer && m_sizes[row] && sameName(offer->Name, m_sizes[row]->Name)) {
                m_tags[row] = 1;
                matched = true;
            }
        }
        if (matched)
            m_offered.removeAt(k);
        else
            ++k;
    }
}

QString SizeEditList::name(int row) const {
    if (row < 0 || row >= rowCount() || !m_sizes[row]) return QString();
    return m_sizes[row]->Name;
}

int SizeEditList::defaultRow() const {
    return m_default >= 0 && m_default < rowCount() ? m_default : -1;
}

QStringList SizeEditList::cells(int row) const {
    return {name(row), QString(), QString(), row == defaultRow() ? defaultMark() : QString()};
}

QStringList SizeEditList::popupRows() const {
    QStringList rows;
    // A null offer still takes a row, so popup index k keeps matching m_offered[k].
    for (const LabelSizeRef& s : m_offered) rows << (s ? s->Name : QString());
    rows << addOtherRow();
    return rows;
}

QString SizeEditList::addOffered(int k) {
    // The add-other row's index equals m_offered.size(), so choosing it is refused here too, like
    // a "-" separator.
    if (k < 0 || k >= m_offered.size() || !m_offered[k] || isSeparator(m_offered[k]))
        return QStringLiteral("Please choose a label size from the popup menu");
    const LabelSizeRef size = m_offered[k];
    if (!UtilityMod::addSizeUnique(m_sizes, size)) return alreadyListed();
    m_tags << k;
    // The first size added to an empty list becomes the default.
    if (rowCount() == 1) m_default = 0;
    m_offered.removeAt(k);
    return QString();
}

QString SizeEditList::addCustom(const QString& name, const QString& width, const QString& height,
                                const QString& unit, const QLocale& locale) {
    if (name.trimmed().isEmpty()) return QStringLiteral("Please enter a name for this label size");
    if (width.trimmed().isEmpty())
        return QStringLiteral("Please enter a width for this label size");
    if (height.trimmed().isEmpty())
        return QStringLiteral("Please enter a height for this label size");
    if (const QString why = UtilityMod::sizeNameProblem(name); !why.isEmpty())
        return QStringLiteral("This name cannot be used: ") + why + QLatin1Char('.');
    const bool mm = sameName(unit.trimmed(), QStringLiteral("mm"));
    double w = 0, h = 0;
    // Below half a point a side vanishes from the page-size keyword.
    const auto tooSmall = [mm](double v) { return std::round((mm ? v / 25.4 : v) * 72.0) < 1.0; };
    if (!readDimension(width, locale, &w) || tooSmall(w))
        return QStringLiteral("Please enter a width greater than 0 for this label size");
    if (!readDimension(height, locale, &h) || tooSmall(h))
        return QStringLiteral("Please enter a height greater than 0 for this label size");
    const LabelSizeRef size = UtilityMod::makeLabelSize(name, w, h, 0, mm);
    if (!UtilityMod::addSizeUnique(m_sizes, size)) return alreadyListed();
    m_tags << kCustomTag;
    return QString();
}

bool SizeEditList::remove(int row) {
    if (row < 0 || row >= rowCount()) return false;
    // The size goes back to the end of the offered list, just before the add-other row in the
    // popup.
    if (m_tags[row] != kCustomTag && m_sizes[row]) m_offered.append(m_sizes[row]);
    m_sizes.removeAt(row);
    m_tags.removeAt(row);
    // A default after the removed row shifts down by one: with default 2, removing row 0 gives 1.
    // Removing the default row itself makes row 0 the default, or -1 when no rows are left.
    if (m_default == row)
        m_default = rowCount() > 0 ? 0 : -1;
    else if (m_default > row)
        --m_default;
    if (m_default >= rowCount()) m_default = rowCount() > 0 ? 0 : -1;
    return true;
}

bool SizeEditList::makeDefault(int row) {
    if (row < 0 || row >= rowCount()) return false;
    m_default = row;
    return true;
}

}  // namespace ov
