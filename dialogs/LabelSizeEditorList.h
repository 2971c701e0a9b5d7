#pragma once
// The rows of the label-size editor (editSizesWin) without its widgets: the
// queue's sizes with their row tags and default mark, and the catalogue sizes
// still on offer. Every action changes the lists it was given at once; nothing
// is kept for an undo.
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

#include "catalogue/LabelSize.h"

namespace ov {

class SizeEditList {
public:
    // Row tag of a size typed in the editor: such a row is dropped for good when
    // removed; every other row gives its size back to the offer.
    static constexpr int kCustomTag = -1;
    // The popup's last row, which switches the editor to typing a size.
    static QString addOtherRow();
    // The mark of the default row (cell 3).
    static QString defaultMark();
    // An offered entry named "-": it parts two families of sizes in the popup
    // and is never a size of a queue.
    static bool isSeparator(const UtilityMod::LabelSizeRef& size);

    // Works on the queue's sizes, the catalogue sizes on offer and the index of
    // the default size (the module lists unless given others).
    explicit SizeEditList(UtilityMod::LabelSizeList& sizes = UtilityMod::sizes,
                          UtilityMod::LabelSizeList& offered = UtilityMod::defaultSizes,
                          int& defaultIndex = UtilityMod::defaultSizeIndex);

    // Sets the rows up from the queue's sizes: one row per size, tag 0; the
    // default index is kept when it names a row, else set to -1; rebuildOffered
    // refills the offer with the edition's catalogue sizes; each offered size
    // whose name equals a row's name (letter case ignored) leaves the offer, and
    // those rows get the tag 1.
    void fill(const std::function<void()>& rebuildOffered);

    int rowCount() const { return int(m_tags.size()); }
    QString name(int row) const;
    int tag(int row) const { return m_tags.value(row, 0); }
    // The row marked "Default" (the default index), -1 for none.
    int defaultRow() const;
    // The four cells of a row: the name, two empty cells, the default mark or "".
    QStringList cells(int row) const;
    // The popup's rows: the names on offer, then addOtherRow().
    QStringList popupRows() const;
    // Nothing left to offer: the popup holds only addOtherRow().
    bool offerUsedUp() const { return m_offered.isEmpty(); }

    // Moves offered size k to the end of the queue's sizes (the same object) with
    // the tag k; the only row becomes the default. Returns the message to show
    // when refused (a size with the same page-size keyword is listed already, or
    // no such offer, or a separator), empty on success.
    QString addOffered(int k);
    // Adds a typed size: name as typed (blanks kept), width and height read with
    // locale, millimetres when unit is "mm" (letter case ignored), else inches;
    // continuous 0, tag kCustomTag, the default left alone. Returns the message
    // to show when refused (a blank field, a name the PPD cannot carry, a width
    // or height that is not a number above zero, a page-size keyword already
    // listed), empty on success; a refusal changes nothing.
    QString addCustom(const QString& name, const QString& width, const QString& height,
                      const QString& unit, const QLocale& locale = QLocale());
    // Removes a row; a row not typed in the editor gives its size back to the end
    // of the offer. The default follows: the default row removed, the first row
    // becomes the default (none when the list is empty); a row above it removed,
    // it moves up one. False when there is no such row.
    bool remove(int row);
    // Marks row as the one default. False when there is no such row.
    bool makeDefault(int row);

private:
    UtilityMod::LabelSizeList& m_sizes;
    UtilityMod::LabelSizeList& m_offered;
    int& m_default;
    QList<int> m_tags;
};

}  // namespace ov
