#pragma once
// One label (page) size of a printer queue, and the module lists that hold the
// sizes of the queue being set up and the sizes offered for the edition's make.
//
// Size objects are shared by reference (LabelSizeRef): a size chosen from
// defaultSizes into sizes is the same object, and a change made through one
// holder is seen by every holder.
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

namespace UtilityMod {

class LabelSize {
public:
    LabelSize() = default;
    // w and h are millimetres when isMM is true, else inches. Whole numbers given
    // here are stored exactly.
    LabelSize(const QString& name, double w, double h, qint64 continuous, bool isMM);

    // Shown in size lists and written into PPDs as the page size's display text.
    QString Name;
    // 0 labels separated by gaps, 1 continuous label, 2 continuous paper.
    qint64 continuous = 0;

    // Each setter stores the value in its own unit and the converted value in the
    // other one (25.4 mm per inch); nothing is recomputed on reading.
    double WidthInches() const { return mWidthInches; }
    double HeightInches() const { return mHeightInches; }
    double WidthMM() const { return mWidthMM; }
    double HeightMM() const { return mHeightMM; }
    void setWidthInches(double x);
    void setHeightInches(double x);
    void setWidthMM(double x);
    void setHeightMM(double x);

    // PPD page-size keyword: "w" + width in points + "h" + height in points
    // (72 per inch, rounded half away from zero), + "osvCont" when continuous is 1.
    QString InternalName() const;

private:
    double mHeightInches = 0;
    double mHeightMM = 0;
    double mWidthInches = 0;
    double mWidthMM = 0;
};

using LabelSizeRef = std::shared_ptr<LabelSize>;
using LabelSizeList = QList<LabelSizeRef>;

// Creates a shared size object.
LabelSizeRef makeLabelSize(const QString& name, double w, double h, qint64 continuous, bool isMM);

// The sizes of the queue being installed or edited, in page-size order.
extern LabelSizeList sizes;
// The sizes offered for the edition's make (rebuilt by SetDefaultLabelSizes).
extern LabelSizeList defaultSizes;
// Index in sizes of the queue's default size; negative for none.
extern int defaultSizeIndex;

// Page-size keywords that occur more than once in list (each reported once, in
// the order of their first repeat). A queue must never hold two sizes with the
// same keyword: the size pages refuse such a list, and the PPD writer and the
// reader of a queue's PPD keep only the first size of each keyword.
QStringList duplicateKeywords(const LabelSizeList& list);
// True when a size with this page-size keyword is already in list.
bool hasKeyword(const LabelSizeList& list, const QString& keyword);
// Adds size to the end of list unless a size with the same keyword is already
// there (or size is null); returns whether it was added. The size pages use it
// with UtilityMod::sizes.
bool addSizeUnique(LabelSizeList& list, const LabelSizeRef& size);

}  // namespace UtilityMod

// List rows and pop-up rows carry the shared size as their tag.
Q_DECLARE_METATYPE(UtilityMod::LabelSizeRef)
