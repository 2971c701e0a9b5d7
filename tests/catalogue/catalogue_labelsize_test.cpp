// Label size record, the row builders, the fraction texts and the default size
// lists of every edition (compared with golden lists, with a decimal point and a
// decimal comma).
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>

#include <cmath>

#include "catalogue/LabelSize.h"
#include "catalogue/LabelSizes.h"
#include "core/AppState.h"
#include "tests/support/TestEnv.h"

using namespace UtilityMod;

namespace {

// The size lists and the default index are globals, so each test starts and ends with them empty
// and the app state reset.
class LabelSizes : public ::testing::Test {
protected:
    void SetUp() override {
        App::resetForTests();
        defaultSizes.clear();
        sizes.clear();
        defaultSizeIndex = -1;
    }
    void TearDown() override {
        App::resetForTests();
        defaultSizes.clear();
        sizes.clear();
    }
};

}  // namespace

TEST_F(LabelSizes, RecordKeepsBothUnitsInStep) {
    // The bool says whether the two numbers are millimetres; here they are inches.
    LabelSize s(QStringLiteral("4x6"), 4, 6, 0, false);
    EXPECT_EQ(s.WidthInches(), 4);
    EXPECT_EQ(s.HeightInches(), 6);
    EXPECT_EQ(s.WidthMM(), 4 * 25.4);
    EXPECT_EQ(s.HeightMM(), 6 * 25.4);
    // The keyword is the size in points, inches times 72: 4 x 6 inches gives 288 x 432.
    EXPECT_EQ(s.InternalName(), QStringLiteral("w288h432"));

    // The unit written keeps exactly the value given.
    LabelSize mm(QStringLiteral("17x54"), 17, 54, 0, true);
    EXPECT_EQ(mm.WidthMM(), 17);
    EXPECT_EQ(mm.HeightMM(), 54);
    EXPECT_EQ(mm.WidthInches(), 17 / 25.4);
    EXPECT_EQ(mm.HeightInches(), 54 / 25.4);
    // 17 mm is 48.19 points and 54 mm is 153.07 points, so the keyword shows only the whole part,
    // w48h153.
    EXPECT_EQ(mm.InternalName(), QStringLiteral("w48h153"));

    // Writing one dimension leaves the other alone; the keyword follows.
    s.setWidthMM(50.8);
    EXPECT_EQ(s.WidthMM(), 50.8);
    EXPECT_EQ(s.WidthInches(), 50.8 / 25.4);
    EXPECT_EQ(s.HeightInches(), 6);
    EXPECT_EQ(s.HeightMM(), 6 * 25.4);
    EXPECT_EQ(s.InternalName(), QStringLiteral("w144h432"));

    // 2.14 inches is 154.08 points, giving w154; a "-" size is all zero, and negative sizes keep
    // their sign.
    EXPECT_EQ(LabelSize(QString(), 2.14, 1, 0, false).InternalName(), QStringLiteral("w154h72"));
    EXPECT_EQ(LabelSize(QStringLiteral("-"), 0, 0, 0, true).InternalName(), QStringLiteral("w0h0"));
    EXPECT_EQ(LabelSize(QString(), -1, 0.5, 0, false).InternalName(), QStringLiteral("w-72h36"));

    LabelSize fresh;
    EXPECT_TRUE(fresh.Name.isEmpty());
    EXPECT_EQ(fresh.continuous, 0);
    EXPECT_EQ(fresh.WidthMM(), 0);
}

// The keyword gains its suffix only when continuous is exactly 1; 2 and any other value add
// nothing.
TEST_F(LabelSizes, OnlyContinuousOneAddsTheSuffix) {
    const struct {
        qint64 continuous;
        const char* keyword;
    } cases[] = {{0, "w288h432"},
                 {1, "w288h432osvCont"},
                 {2, "w288h432"},
                 {3, "w288h432"},
                 {-1, "w288h432"}};
    for (const auto& c : cases)
        EXPECT_EQ(LabelSize(QString(), 4, 6, c.continuous, false).InternalName(),
                  QLatin1String(c.keyword))
            << c.continuous;
}

TEST_F(LabelSizes, SharedObjectsAndUniqueKeywords) {
    // The size object is shared by both lists, so a change made through the queue also shows in
    // the default list.
    LabelSizeRef a = makeLabelSize(QStringLiteral("A"), 4, 6, 0, false);
    defaultSizes.append(a);
    sizes.append(a);
    sizes.first()->setHeightInches(3);
    EXPECT_EQ(defaultSizes.first()->InternalName(), QStringLiteral("w288h216"));

    // A queue never takes two sizes with one keyword, whatever their names.
    LabelSizeList queue;
    EXPECT_TRUE(addSizeUnique(queue, makeLabelSize(QStringLiteral("one"), 4, 6, 0, false)));
    // 101.6 x 152.4 mm is 4 x 6 inches, so its keyword matches "one" and it is rejected even
    // though the name differs.
    EXPECT_FALSE(addSizeUnique(queue, makeLabelSize(QStringLiteral("two"), 101.6, 152.4, 0, true)));
    EXPECT_TRUE(addSizeUnique(queue, makeLabelSize(QStringLiteral("cont"), 4, 6, 1, false)));
    // Continuous 2 adds no suffix, so it clashes with "one"; the null size is rejected as well.
    EXPECT_FALSE(addSizeUnique(queue, makeLabelSize(QStringLiteral("paper"), 4, 6, 2, false)));
    EXPECT_FALSE(addSizeUnique(queue, nullptr));
    EXPECT_EQ(queue.size(), 2);
    EXPECT_TRUE(duplicateKeywords(queue).isEmpty());
    // Appending directly bypasses the check, and duplicateKeywords then reports the repeated
    // keyword once.
    queue.append(makeLabelSize(QStringLiteral("three"), 4, 6, 0, false));
    EXPECT_EQ(duplicateKeywords(queue), QStringList{QStringLiteral("w288h432")});
}

// The first character is a sign slot, a blank or "-". The whole part and the fraction are
// separated by a blank, and mixed=false gives an improper fraction such as 13/2. The denominator
// is searched up to maxDen: 5.83 becomes 83/100 and 7.38 becomes 19/50.
TEST_F(LabelSizes, Dec2FractionExamples) {
    const struct {
        double value;
        qint64 maxDen;
        bool mixed;
        const char* text;
    } cases[] = {
        {4, 1000, true, " 4"},
        {0.5, 1000, true, " 1/2"},
        {6.5, 1000, true, " 6 1/2"},
        {6.5, 1000, false, " 13/2"},
        {1.375, 1000, true, " 1 3/8"},
        {5.83, 1000, true, " 5 83/100"},
        {7.38, 1000, true, " 7 19/50"},
        {-1.5, 1000, true, "-1 1/2"},
        {0.9999, 1000, true, " 1 "},
        {3.14159, 1000, true, " 3 1/7"},
        {3.25, 1000, true, " 3 1/4"},
        // A later denominator only wins when strictly closer: on the way 4.7495 meets
        // 3/4 and then 375/500, the same value, and keeps the first.
        {4.7495, 1000, true, " 4 3/4"},
        {0, 1000, true, " 0"},
        // No denominator within reach: the whole part alone, never a division by zero.
        {4.0001, 1000, true, " 4"},
        {0.5, 0, true, " 0"},
        {2.5, -5, false, " 2"},
        {std::nan(""), 1000, true, " 0"},
        {INFINITY, 1000, true, " 0"},
        {-INFINITY, 1000, true, "-0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dec2Fraction(c.value, c.maxDen, c.mixed), QLatin1String(c.text))
            << c.value << " " << c.maxDen << " " << c.mixed;
}

TEST_F(LabelSizes, RowBuilders) {
    // Only the first height is used, and a height list of fewer than two values adds no row, which
    // is why eight calls leave six sizes.
    makelabelsizes(3.25, {5.83, 7.38}, 0);
    makelabelsizes(4, {6.5, 1}, 1);
    makelabelsizes(2, {}, 0);
    makelabelsizes(2, {1}, 0);
    makelabelsizesMM(51, {76, 0}, 0);
    makelabelsizesMM(51, {76, 0}, 1);
    makelabelsizesMM(73, {200, 0}, 2);
    makelabelsizesMM(1000, {5, 0}, 0);
    ASSERT_EQ(defaultSizes.size(), 6);
    // Inch rows show each dimension through the fraction text (hence the double blanks) and the
    // millimetres trimmed to two decimals: 3.25 x 25.4 = 82.55, and 5.83 x 25.4 = 148.082 shows as
    // 148.08.
    EXPECT_EQ(defaultSizes[0]->Name,
              QStringLiteral("Label  3 1/4 x  5 83/100 inches 82.55 x 148.08 mm"));
    EXPECT_EQ(defaultSizes[1]->Name,
              QStringLiteral("Continuous Label  4 x  6 1/2 inches 101.6 x 165.1 mm"));
    EXPECT_EQ(defaultSizes[1]->continuous, 1);
    // Millimetre rows show both dimensions with exactly two decimals; continuous 1 and 2 change
    // the prefix to "Continuous Label" and "Continuous Paper".
    EXPECT_EQ(defaultSizes[2]->Name, QStringLiteral("Label 51.00 x 76.00 mm"));
    EXPECT_EQ(defaultSizes[3]->Name, QStringLiteral("Continuous Label 51.00 x 76.00 mm"));
    EXPECT_EQ(defaultSizes[4]->Name, QStringLiteral("Continuous Paper 73.00 x 200.00 mm"));
    EXPECT_EQ(defaultSizes[4]->continuous, 2);
    EXPECT_EQ(defaultSizes[5]->Name, QStringLiteral("Label 1000.00 x 5.00 mm"));
    EXPECT_EQ(defaultSizes[2]->WidthMM(), 51);
    EXPECT_EQ(defaultSizes[0]->HeightInches(), 5.83);

    // With isComma set, only the millimetre decimals change to commas; the fraction text has no
    // decimal point.
    App::isComma = 1;
    defaultSizes.clear();
    makelabelsizes(4, {6.5, 1}, 0);
    ASSERT_EQ(defaultSizes.size(), 1);
    EXPECT_EQ(defaultSizes[0]->Name, QStringLiteral("Label  4 x  6 1/2 inches 101,6 x 165,1 mm"));

    // The trimmed form drops trailing zeros and a bare point, unlike formatTwoDecimals.
    EXPECT_EQ(formatTwoDecimalsTrimmed(127), QStringLiteral("127"));
    EXPECT_EQ(formatTwoDecimalsTrimmed(12.7), QStringLiteral("12.7"));
    EXPECT_EQ(formatTwoDecimalsTrimmed(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(formatTwoDecimals(51), QStringLiteral("51.00"));
}

// ---- Golden lists of every edition -------------------------------------------

namespace {

// One line per size. Blanks inside a name are shown as "_" so that every name
// reads as one token (no name holds a "_" of its own; checked here).
QString describe(const LabelSizeList& list) {
    // Each size becomes one line of index, name, both units to ten significant digits, continuous
    // and keyword, so one text comparison covers the whole list.
    QString out;
    QTextStream ts(&out);
    ts << "count " << list.size() << "\n";
    for (qsizetype i = 0; i < list.size(); ++i) {
        const LabelSize& s = *list[i];
        EXPECT_FALSE(s.Name.contains(QLatin1Char('_'))) << s.Name.toStdString();
        QString name = s.Name;
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        ts << i << " | " << name << " | " << QString::number(s.WidthInches(), 'g', 10) << " x "
           << QString::number(s.HeightInches(), 'g', 10) << " in | "
           << QString::number(s.WidthMM(), 'g', 10) << " x "
           << QString::number(s.HeightMM(), 'g', 10) << " mm | " << s.continuous << " | "
           << s.InternalName() << "\n";
    }
    return out;
}

// E.g. list "epson_continuous" with comma gives
// ".../catalogue_sizes_epson_continuous_comma.golden" under the source tree.
QString goldenPath(const QString& list, bool comma) {
    return ov::test::sourceDir() + QStringLiteral("/tests/catalogue/catalogue_sizes_") + list +
           (comma ? QStringLiteral("_comma") : QString()) + QStringLiteral(".golden");
}

// Which list each edition builds (with the settings that choose between two).
struct EditionCase {
    QString make;
    QString language;
    QString defEdge;
    QString list;
};

// Several cases share a list, so the golden comparison shows that they build the same sizes. Make
// case does not matter ("BROTHER"), the language "Z" or "z" moves Brother to the generic list, and
// for Epson only edge "1" gives the continuous list.
QList<EditionCase> editionCases() {
    QList<EditionCase> cases;
    const char* generic[] = {
        "Rudev", "TSC",     "Citizen", "Datamax", "TEC", "Ostrevane",  "Honeywell - Intermec",
        "Argox", "Zevoviv", "SATO",    "Godex",   "CAB", "Brindlex 5", "Bixolon/Metapace",
        "Wasp",  "Rollo",   "Seiko",   "Munbyn"};
    for (const char* m : generic) cases.append({QString::fromUtf8(m), "E", "0", "generic"});
    cases.append({"Dymo", "E", "0", "dymo"});
    cases.append({"Brother", "E", "0", "brother"});
    cases.append({"BROTHER", "", "", "brother"});
    cases.append({"Brother", "Z", "0", "generic"});
    cases.append({"Brother", "z", "0", "generic"});
    cases.append({"Brady", "E", "0", "brady"});
    cases.append({"Tarnpost Online", "E", "0", "tarnpost"});
    cases.append({"Epson Colorworks", "E", "0", "epson"});
    cases.append({"Epson Colorworks", "E", "", "epson"});
    cases.append({"Epson Colorworks", "E", "3", "epson"});
    cases.append({"Epson Colorworks", "E", "1", "epson_continuous"});
    cases.append({"POS Printer", "E", "0", "pos"});
    return cases;
}

}  // namespace

TEST_F(LabelSizes, EditionListsMatchTheGoldenLists) {
    // Any non-empty OV_UPDATE_GOLDEN rewrites each golden file with the current output before it
    // is read back, so that run always passes.
    const bool update = !qEnvironmentVariableIsEmpty("OV_UPDATE_GOLDEN");
    for (const bool comma : {false, true}) {
        App::isComma = comma ? 1 : 0;
        for (const EditionCase& c : editionCases()) {
            SetDefaultLabelSizesFor(c.make, c.language, c.defEdge);
            const QString got = describe(defaultSizes);
            const QString path = goldenPath(c.list, comma);
            if (update) ov::test::writeFile(path, got.toUtf8());
            const QString want = QString::fromUtf8(ov::test::readFile(path));
            EXPECT_EQ(got, want) << c.make.toStdString() << " " << c.language.toStdString() << " "
                                 << c.defEdge.toStdString() << " comma " << comma;
            // Building twice gives the same list, not a doubled one.
            SetDefaultLabelSizesFor(c.make, c.language, c.defEdge);
            // A second build for the same edition must replace the list, not append to it.
            EXPECT_EQ(describe(defaultSizes), got);
        }
    }
}

TEST_F(LabelSizes, EditionListShapes) {
    SetDefaultLabelSizesFor(QStringLiteral("Zevoviv"), QString(), QString());
    // The Zevoviv list has 41 entries; the listed indexes are "-" separators.
    ASSERT_EQ(defaultSizes.size(), 41);
    EXPECT_EQ(defaultSizes[0]->Name, QStringLiteral("Label 4 x 6 inches 101.6 x 152.4 mm"));
    for (int i : {5, 15, 20, 25, 30, 34, 36, 37, 40}) EXPECT_EQ(defaultSizes[i]->Name, "-") << i;
    EXPECT_EQ(defaultSizes[6]->Name, QStringLiteral("Label  4 x  1 inches 101.6 x 25.4 mm"));
    for (const LabelSizeRef& s : defaultSizes) {
        const QString k = s->InternalName();
        // These keywords must not appear in the Zevoviv list at all.
        for (const char* absent : {"w288h936", "w216h360", "w234h531", "w144h396", "w162h396",
                                   "w180h144", "w90h162", "w108h144"})
            EXPECT_NE(k, QLatin1String(absent)) << s->Name.toStdString();
    }

    SetDefaultLabelSizesFor(QStringLiteral("Brady"), QString(), QString());
    // Brady has no default sizes.
    EXPECT_TRUE(defaultSizes.isEmpty());

    SetDefaultLabelSizesFor(QStringLiteral("Brother"), QString(), QString());
    ASSERT_EQ(defaultSizes.size(), 17);
    EXPECT_EQ(defaultSizes[10]->HeightMM(), 153);
    EXPECT_EQ(defaultSizes[11]->WidthMM(), 104);
    EXPECT_EQ(defaultSizes[13]->Name, QStringLiteral("12mm Circle"));
    EXPECT_EQ(defaultSizes[13]->HeightMM(), 52);

    SetDefaultLabelSizesFor(QStringLiteral("Epson Colorworks"), QString(), QStringLiteral("2"));
    ASSERT_EQ(defaultSizes.size(), 19);
    for (int i = 0; i < 19; ++i) {
        // With edge "2" the first 13 entries are not continuous (entry 12 is a separator) and the
        // remaining six are.
        EXPECT_EQ(defaultSizes[i]->continuous, i < 12 ? 0 : (i == 12 ? 0 : 1)) << i;
        EXPECT_NE(defaultSizes[i]->HeightMM(), 152);
    }
    EXPECT_EQ(defaultSizes[12]->Name, "-");

    SetDefaultLabelSizesFor(QStringLiteral("POS Printer"), QString(), QString());
    ASSERT_EQ(defaultSizes.size(), 7);
    for (const LabelSizeRef& s : defaultSizes)
        if (s->Name != "-") {
            EXPECT_EQ(s->continuous, 2);
            EXPECT_NE(s->HeightMM(), 0);
        }

    SetDefaultLabelSizesFor(QStringLiteral("Dymo"), QString(), QString());
    // The Dymo list holds 67 distinct names but only 51 distinct keywords, so the default list
    // itself may repeat a keyword, e.g. entries 3 and 23; only addSizeUnique keeps a queue free of
    // repeats.
    ASSERT_EQ(defaultSizes.size(), 67);
    QSet<QString> keywords, names;
    for (const LabelSizeRef& s : defaultSizes) {
        EXPECT_EQ(s->continuous, 0);
        keywords.insert(s->InternalName());
        names.insert(s->Name);
    }
    EXPECT_EQ(keywords.size(), 51);
    EXPECT_EQ(names.size(), 67);
    EXPECT_EQ(defaultSizes[58]->InternalName(), QStringLiteral("w154h7680"));
    EXPECT_EQ(defaultSizes[65]->InternalName(), QStringLiteral("w115h58"));
    EXPECT_EQ(defaultSizes[50]->InternalName(), QStringLiteral("w154h281"));
    EXPECT_EQ(defaultSizes[3]->InternalName(), defaultSizes[23]->InternalName());

    // Sizes already taken into the queue stay as they are when the list is rebuilt.
    sizes.append(defaultSizes[0]);
    SetDefaultLabelSizesFor(QStringLiteral("Zevoviv"), QString(), QString());
    EXPECT_EQ(sizes.first()->Name,
              QStringLiteral("1744907 4 in x 6 in 4.11 x 6.28 inches 104.42 x 159.46 mm"));
    // The default index stays at -1 after the rebuild.
    EXPECT_EQ(defaultSizeIndex, -1);
}

// Decimal points inside numbers become commas, while a comma already in a name such as
// "Continuous, Wide" stays as written.
TEST_F(LabelSizes, DecimalCommaChangesEveryPointButNotSeparators) {
    App::isComma = 1;
    SetDefaultLabelSizesFor(QStringLiteral("Dymo"), QString(), QString());
    EXPECT_EQ(defaultSizes[10]->Name,
              QStringLiteral("30252 Address 1,10 x 3,50 inches 27,87 x 88,90 mm"));
    EXPECT_EQ(defaultSizes[59]->Name,
              QStringLiteral("Continuous, Wide 2,14 x 11,00 inches 54,33 x 279,40 mm"));
    SetDefaultLabelSizesFor(QStringLiteral("Zevoviv"), QString(), QString());
    EXPECT_EQ(defaultSizes[0]->Name, QStringLiteral("Label 4 x 6 inches 101,6 x 152,4 mm"));
    EXPECT_EQ(defaultSizes[5]->Name, QStringLiteral("-"));
}
