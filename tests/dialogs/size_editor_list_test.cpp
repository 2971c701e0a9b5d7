// The label-size editor's rows without widgets: tagging at opening, adds,
// removals and the default size, typed sizes and their refusals.
#include <gtest/gtest.h>
#include <QLocale>

#include "dialogs/LabelSizeEditorList.h"
#include "ppd/LabelSizeName.h"

namespace {

using ov::SizeEditList;
using UtilityMod::LabelSizeList;
using UtilityMod::LabelSizeRef;
using UtilityMod::makeLabelSize;

// Builds a size from inches with 0 and false for the last two arguments.
LabelSizeRef inches(const QString& name, double w, double h) {
    return makeLabelSize(name, w, h, 0, false);
}

// Collects the names in list order for comparing whole lists.
QStringList names(const LabelSizeList& list) {
    QStringList out;
    for (const LabelSizeRef& s : list) out << s->Name;
    return out;
}

// The queue's sizes, the catalogue and the default index of one case.
struct Lists {
    LabelSizeList sizes, offered;
    int defaultIndex = -1;
    // Declared after the three members it is bound to, so they exist before `list` is constructed
    // and refers to them.
    SizeEditList list{sizes, offered, defaultIndex};
};

LabelSizeList catalogue() {
    return {inches("Label 4 x 6", 4, 6), inches("Label 2 x 1", 2, 1), inches("Label 3 x 1", 3, 1)};
}

// A catalogue match, ignoring case, gives tag 1; anything else gives 0. A default is kept only if
// it is a valid row. Examples: 2 with two rows becomes -1, -4 becomes -1, and 0 in an empty queue
// becomes -1.
TEST(SizeEditList, OpeningTagsCatalogueSizesAndKeepsAValidDefault) {
    struct Case {
        const char* what;
        QStringList queue;
        int defaultIn;
        QList<int> tags;
        QStringList popup;
        int defaultOut;
    } cases[] = {
        {"names matched ignoring case",
         {"LABEL 4 X 6", "My Own", "label 2 x 1"},
         1,
         {1, 0, 1},
         {"Label 3 x 1", "Add Other Label Size"},
         1},
        {"nothing in common",
         {"My Own"},
         0,
         {0},
         {"Label 4 x 6", "Label 2 x 1", "Label 3 x 1", "Add Other Label Size"},
         0},
        {"default past the end",
         {"My Own", "Other"},
         2,
         {0, 0},
         {"Label 4 x 6", "Label 2 x 1", "Label 3 x 1", "Add Other Label Size"},
         -1},
        {"every catalogue size listed",
         {"Label 3 x 1", "Label 2 x 1", "Label 4 x 6"},
         -4,
         {1, 1, 1},
         {"Add Other Label Size"},
         -1},
        {"empty queue",
         {},
         0,
         {},
         {"Label 4 x 6", "Label 2 x 1", "Label 3 x 1", "Add Other Label Size"},
         -1},
    };
    for (const Case& c : cases) {
        Lists l;
        // Queue sizes get widths 1, 2, 3, so no two share dimensions.
        for (const QString& n : c.queue) l.sizes << inches(n, 1 + l.sizes.size(), 1);
        l.defaultIndex = c.defaultIn;
        // The stale entry is there to show that `fill`'s callback replaces the offer, since it
        // never appears in the popup.
        l.offered << inches("stale", 9, 9);
        l.list.fill([&] { l.offered = catalogue(); });
        QList<int> tags;
        for (int r = 0; r < l.list.rowCount(); ++r) tags << l.list.tag(r);
        EXPECT_EQ(tags, c.tags) << c.what;
        EXPECT_EQ(l.list.popupRows(), c.popup) << c.what;
        EXPECT_EQ(l.defaultIndex, c.defaultOut) << c.what;
        // The offer counts as used up exactly when the popup holds only the Add entry.
        EXPECT_EQ(l.list.offerUsedUp(), c.popup.size() == 1) << c.what;
        // Cells are the name, two empty columns, and "Default" only on the kept default row.
        for (int r = 0; r < l.list.rowCount(); ++r)
            EXPECT_EQ(l.list.cells(r),
                      QStringList({c.queue[r], "", "", r == c.defaultOut ? "Default" : ""}))
                << c.what;
    }
}

TEST(SizeEditList, AddsMoveCatalogueSizesAndMarkTheFirstAsDefault) {
    Lists l;
    l.list.fill([&] { l.offered = catalogue(); });
    const LabelSizeRef second = l.offered[1];

    // A typed size into the empty list: no default.
    EXPECT_EQ(l.list.addCustom("Mine", "1", "1", "in"), "");
    EXPECT_EQ(l.defaultIndex, -1);
    EXPECT_EQ(l.list.tag(0), SizeEditList::kCustomTag);
    // Removing a typed row leaves the popup at the three catalogue sizes plus the Add entry.
    EXPECT_EQ(l.list.remove(0), true);
    EXPECT_EQ(l.list.popupRows().size(), 4);  // a typed size never joins the offer

    // A catalogue size into the empty list: the very object moves, marked default.
    EXPECT_EQ(l.list.addOffered(1), "");
    ASSERT_EQ(l.sizes.size(), 1);
    // Pointer equality shows the catalogue object itself moved into `sizes`, not a copy.
    EXPECT_EQ(l.sizes[0].get(), second.get());
    EXPECT_EQ(l.list.tag(0), 1);
    EXPECT_EQ(l.defaultIndex, 0);
    EXPECT_EQ(l.list.cells(0)[3], "Default");
    EXPECT_EQ(l.list.popupRows(),
              QStringList({"Label 4 x 6", "Label 3 x 1", "Add Other Label Size"}));

    // Another one: appended, the default stays.
    EXPECT_EQ(l.list.addOffered(0), "");
    EXPECT_EQ(names(l.sizes), QStringList({"Label 2 x 1", "Label 4 x 6"}));
    EXPECT_EQ(l.list.tag(1), 0);
    EXPECT_EQ(l.defaultIndex, 0);

    // The last one uses the offer up.
    EXPECT_EQ(l.list.addOffered(0), "");
    EXPECT_TRUE(l.list.offerUsedUp());
    EXPECT_EQ(l.list.popupRows(), QStringList({"Add Other Label Size"}));
    // With the offer empty, `addOffered(0)` is out of range and returns a message instead of "".
    EXPECT_FALSE(l.list.addOffered(0).isEmpty());  // nothing left to add

    // A catalogue size whose page-size keyword is listed already is refused and stays offered.
    Lists d;
    // The name differs from every catalogue name, so the row gets tag 0 and "Label 4 x 6" stays
    // offered. It is refused only when added.
    d.sizes << inches("Mine 4x6", 4, 6);
    d.list.fill([&] { d.offered = catalogue(); });
    EXPECT_EQ(d.list.addOffered(0),
              "A label size with the same width and height is already in the list");
    EXPECT_EQ(d.sizes.size(), 1);
    EXPECT_EQ(d.offered.size(), 3);
}

TEST(SizeEditList, RemovalsGiveBackCatalogueSizesAndMoveTheDefault) {
    struct Case {
        // Rows are "Label 4 x 6", "A", "Label 2 x 1", "B". For {2, 0, 1}: removing row 0 shifts
        // the default from row 2 to row 1.
        int defaultIn, removed, defaultOut;
    } cases[] = {
        {2, 2, 0},               // the default row goes: the first row becomes the default
        {0, 0, 0},               // the first row was the default: the new first row is
        {2, 0, 1},               // a row above it goes: it moves up
        {2, 1, 1},   {1, 3, 1},  // a row below it goes: unchanged
        {-1, 1, -1},             // no default stays none
    };
    for (const Case& c : cases) {
        Lists l;
        l.sizes = {inches("Label 4 x 6", 4, 6), inches("A", 1, 1), inches("Label 2 x 1", 2, 1),
                   inches("B", 1, 2)};
        l.defaultIndex = c.defaultIn;
        l.list.fill([&] { l.offered = catalogue(); });
        const LabelSizeRef gone = l.sizes[c.removed];
        ASSERT_TRUE(l.list.remove(c.removed));
        EXPECT_EQ(l.defaultIndex, c.defaultOut) << c.defaultIn << " " << c.removed;
        EXPECT_EQ(l.list.rowCount(), 3);
        EXPECT_EQ(l.sizes.size(), 3);
        // Every row here came with the queue, so each goes back to the end of the offer.
        EXPECT_EQ(l.offered.last().get(), gone.get());
        EXPECT_EQ(l.list.popupRows().last(), "Add Other Label Size");
        EXPECT_EQ(l.list.popupRows().at(l.list.popupRows().size() - 2), gone->Name);
        int marks = 0;
        // The mark appears on exactly one row, or on none when there is no default.
        for (int r = 0; r < l.list.rowCount(); ++r) marks += l.list.cells(r)[3] == "Default";
        EXPECT_EQ(marks, c.defaultOut < 0 ? 0 : 1);
    }

    // The last row goes: no default is left; a typed row is dropped for good.
    Lists l;
    // An empty catalogue, so whatever is removed can only end up in the offer if it came with the
    // queue.
    l.list.fill([&] { l.offered = {}; });
    ASSERT_EQ(l.list.addCustom("Mine", "2", "3", "in"), "");
    ASSERT_TRUE(l.list.makeDefault(0));
    ASSERT_TRUE(l.list.remove(0));
    EXPECT_EQ(l.defaultIndex, -1);
    EXPECT_TRUE(l.offered.isEmpty());
    // Out-of-range rows make `remove` and `makeDefault` return false.
    EXPECT_FALSE(l.list.remove(0));
    EXPECT_FALSE(l.list.makeDefault(0));
}

TEST(SizeEditList, TypedSizesInEitherUnitAndTheUsersNumberFormat) {
    struct Case {
        const char* width;
        const char* height;
        const char* unit;
        const char* locale;
        double wIn, hIn, wMM, hMM;
        const char* keyword;
    } cases[] = {
        {"50", "30", "mm", "en_US", 50 / 25.4, 30 / 25.4, 50, 30, "w142h85"},
        {"50", "30", "MM", "en_US", 50 / 25.4, 30 / 25.4, 50, 30, "w142h85"},
        {"50", "30", "in", "en_US", 50, 30, 1270, 762, "w3600h2160"},
        {"50,8", "25,4", "mm", "de_DE", 2, 1, 50.8, 25.4, "w144h72"},
        {"2.5", " 1 ", "in", "en_US", 2.5, 1, 63.5, 25.4, "w180h72"},
    };
    for (const Case& c : cases) {
        Lists l;
        ASSERT_EQ(l.list.addCustom(" Named ", c.width, c.height, c.unit, QLocale(c.locale)), "")
            << c.width;
        const UtilityMod::LabelSize& s = *l.sizes.last();
        EXPECT_EQ(s.Name, " Named ");  // blanks kept
        EXPECT_EQ(s.continuous, 0);
        EXPECT_DOUBLE_EQ(s.WidthInches(), c.wIn) << c.width;
        EXPECT_DOUBLE_EQ(s.HeightInches(), c.hIn) << c.width;
        EXPECT_DOUBLE_EQ(s.WidthMM(), c.wMM) << c.width;
        EXPECT_DOUBLE_EQ(s.HeightMM(), c.hMM) << c.width;
        EXPECT_EQ(s.InternalName(), c.keyword);
    }
    Lists l;
    // Without a locale argument the default one is used; 50 mm is about 1.9685 in.
    ASSERT_EQ(l.list.addCustom("x", "50", "30", "mm"), "");
    EXPECT_NEAR(l.sizes[0]->WidthInches(), 1.9685, 0.00005);
}

TEST(SizeEditList, RefusedTypedSizesChangeNothing) {
    const QString name = "Please enter a name for this label size";
    const QString width = "Please enter a width for this label size";
    const QString height = "Please enter a height for this label size";
    const QString badWidth = "Please enter a width greater than 0 for this label size";
    const QString badHeight = "Please enter a height greater than 0 for this label size";
    const QString unusable = "This name cannot be used: ";
    struct Case {
        QString name, width, height, unit;
        // Fields are checked in order name, width, height. So "   " with blank width and height
        // reports the name, and a trailing "x" or "inf" is refused as not greater than 0.
        QString message;  // the whole message, or its start for unusable names
    } cases[] = {
        {"", "1", "1", "in", name},
        {"   ", "", "", "in", name},
        {"A", " ", "1", "in", width},
        {"A", "1", "\t", "in", height},
        {"A\"B", "1", "1", "in", unusable},
        {"A:B", "1", "1", "in", unusable},
        {"A=B", "1", "1", "in", unusable},
        {"A|B", "1", "1", "in", unusable},
        {"A\nB", "1", "1", "in", unusable},
        {QString(81, 'x'), "1", "1", "in", unusable},
        {"A", "0", "1", "in", badWidth},
        {"A", "-2", "1", "in", badWidth},
        {"A", "abc", "1", "in", badWidth},
        {"A", "inf", "1", "in", badWidth},
        {"A", "0.006", "1", "in", badWidth},  // under half a point
        {"A", "1", "0", "mm", badHeight},
        {"A", "1", "1x", "mm", badHeight},
        {"Also 4 x 6", "101.6", "152.4", "mm",
         "A label size with the same width and height is already in the list"},
    };
    for (const Case& c : cases) {
        Lists l;
        l.sizes << inches("Label 4 x 6", 4, 6);
        l.defaultIndex = 0;
        l.list.fill([&] { l.offered = {}; });
        // Parsed as en_US, so "." is the decimal separator in every case.
        const QString got = l.list.addCustom(c.name, c.width, c.height, c.unit, QLocale("en_US"));
        EXPECT_TRUE(got.startsWith(c.message)) << c.name.toStdString() << ": " << got.toStdString();
        if (c.message == unusable) {
            // For an unusable name, the message ends with the problem text that `sizeNameProblem`
            // gives for that same name, plus a period.
            EXPECT_TRUE(got.endsWith(UtilityMod::sizeNameProblem(c.name) + "."))
                << got.toStdString();
        }
        // A refusal leaves the size, the row and the default exactly as they were.
        EXPECT_EQ(l.sizes.size(), 1);
        EXPECT_EQ(l.list.rowCount(), 1);
        EXPECT_EQ(l.defaultIndex, 0);
    }
}

// The editor takes exactly the names the PPD writer takes.
TEST(SizeEditList, NamesFollowThePpdWritersRule) {
    // Each name is accepted by `addCustom` exactly when `sizeNameProblem` finds nothing wrong with
    // it. A fresh `Lists` per name keeps earlier accepted names from clashing.
    for (const QString& n :
         {QString("Label 4 x 6"), QString(" spaced "), QString("Ünïcode 50×30"), QString(80, 'y'),
          QString("a/b"), QString("x;y"), QString("q\""), QString("tab\t"), QString("e=mc2"),
          QString(QChar(0x2028)), QString(27, QChar(0x00E9)) + "xxxxxxxxxxxxxxxxxxxxxxxxxxx"}) {
        Lists l;
        const bool taken = l.list.addCustom(n, "1", "2", "in").isEmpty();
        EXPECT_EQ(taken, UtilityMod::sizeNameProblem(n).isEmpty()) << n.toStdString();
    }
}

// The module lists are the default ones.
TEST(SizeEditList, WorksOnTheModuleListsByDefault) {
    UtilityMod::sizes = {inches("Label 2 x 1", 2, 1)};
    UtilityMod::defaultSizeIndex = 0;
    // Built without arguments, it uses `UtilityMod::sizes`, `defaultSizes` and `defaultSizeIndex`.
    SizeEditList list;
    list.fill([] { UtilityMod::defaultSizes = catalogue(); });
    // The queued "Label 2 x 1" matches the catalogue, so it is tagged 1 and taken out of
    // `defaultSizes`.
    EXPECT_EQ(list.tag(0), 1);
    EXPECT_EQ(names(UtilityMod::defaultSizes), QStringList({"Label 4 x 6", "Label 3 x 1"}));
    EXPECT_EQ(list.addOffered(0), "");
    EXPECT_EQ(names(UtilityMod::sizes), QStringList({"Label 2 x 1", "Label 4 x 6"}));
    // There is no fixture here, so the globals are reset by hand. These lines still run after a
    // failed `EXPECT`.
    UtilityMod::sizes.clear();
    UtilityMod::defaultSizes.clear();
    UtilityMod::defaultSizeIndex = -1;
}

}  // namespace
