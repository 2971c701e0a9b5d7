// The advanced settings as logic: numbers, the filling, Save, and tables of
// queues opened and saved without a change.
#include <gtest/gtest.h>

#include <QMap>

#include "core/AppState.h"
#include "extraction/ExtractionSettings.h"
#include "ppd/PrinterVars.h"
#include "settings/AdvancedSettingsForm.h"

using namespace ov::advanced;
using UtilityMod::PrinterVarsDict;
using UtilityMod::SettingValue;

namespace {

// Runs SetPrintSetDefaults, takes the global printerVars into d, and then writes each override
// over the key of the same name. Every test therefore starts from the same default settings plus
// only the keys it names. An empty map returns the defaults as they are.
PrinterVarsDict defaults(const QMap<QString, SettingValue>& overrides = {}) {
    UtilityMod::SetPrintSetDefaults();
    PrinterVarsDict d = UtilityMod::printerVars;
    // QMap walks its keys in sorted order, and each setValue replaces any default stored under
    // that key.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) d.setValue(it.key(), it.value());
    return d;
}

// Builds the starting form from the dictionary's Language text and then fills it from the
// dictionary for the given driver. When fill fails, the missing key is printed, but the form,
// possibly only partly filled, is still returned so the calling test can go on.
AdvancedForm filled(PrinterVarsDict& d, const QString& driver = QStringLiteral("Zevoviv")) {
    AdvancedForm f = initialForm(d.textOr(QStringLiteral("Language")));
    const Outcome o = fill(f, d, driver);
    // This is EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
    // functions that return void.
    EXPECT_TRUE(o.ok) << o.missingKey.toStdString();
    return f;
}

// resetForTests runs before and after every test. Tests that change App state, such as
// App::isComma below, therefore do not decide how a later test starts.
class Form : public ::testing::Test {
protected:
    void SetUp() override { App::resetForTests(); }
    void TearDown() override { App::resetForTests(); }
};

}  // namespace

// plainNumber reads a leading signed number and ignores the text after it: "12abc" gives 12, and
// "mm" or "" gives 0. whole cuts toward zero, so -1.5 becomes -1, not -2. numberText drops
// trailing zeros and writes -0.0 as "0". It also writes products like 1.15 * 100, which are not
// exact in binary, as the short text "115".
TEST_F(Form, NumberReadingsAndTexts) {
    EXPECT_DOUBLE_EQ(plainNumber("+7mm"), 7);
    EXPECT_DOUBLE_EQ(plainNumber("-3mm"), -3);
    EXPECT_DOUBLE_EQ(plainNumber("12abc"), 12);
    EXPECT_DOUBLE_EQ(plainNumber(""), 0);
    EXPECT_DOUBLE_EQ(plainNumber("mm"), 0);
    EXPECT_EQ(whole(2.9), 2);
    EXPECT_EQ(whole(-1.5), -1);
    EXPECT_EQ(numberText(1.15 * 100), "115");
    EXPECT_EQ(numberText(150.0 / 100), "1.5");
    EXPECT_EQ(numberText(200.0 / 100), "2");
    EXPECT_EQ(numberText(7.0 / 100), "0.07");
    EXPECT_EQ(numberText(-200), "-200");
    EXPECT_EQ(numberText(-0.2 * 100), "-20");
    EXPECT_EQ(numberText(0.0 * -1), "0");
    EXPECT_EQ(numberText(150.0), "150");

    // Typed fields read as the extraction editor's do, in either number
    // format; text that is not a number is no number at all (not 0).
    using ov::extraction::typedNumber;
    // Both number formats are tried. Every entry in the first list must parse to the same value
    // whichever mark is the decimal one. Surrounding spaces are trimmed, a blank text is 0, and
    // "7." or ",5" count as numbers.
    for (int comma : {0, 1}) {
        App::isComma = comma;
        const QList<std::pair<QString, double>> numbers = {
            {"1,5", 1.5}, {"-1,5", -1.5}, {"1.5", 1.5}, {" 2 ", 2}, {"", 0},
            {"  ", 0},    {"+3", 3},      {",5", 0.5},  {"-0", 0},  {"7.", 7}};
        for (const auto& [text, value] : numbers) {
            ASSERT_TRUE(typedNumber(text).has_value()) << text.toStdString();
            EXPECT_DOUBLE_EQ(*typedNumber(text), value) << text.toStdString();
        }
        // These are rejected in both formats: units after the digits, two decimal marks, a doubled
        // sign, an exponent, a space inside the number, nan or inf, and a lone sign or mark.
        for (const QString& text :
             QStringList{"abc", "1.5mm", "1,5,0", "--1", "1e5", "1 5", "nan", "inf", "+", ","})
            EXPECT_FALSE(typedNumber(text).has_value()) << text.toStdString();
    }
    // The loop leaves isComma at 1. "1,5" reads as 1.5, and 1.5 * 100 prints as "150", the
    // hundredths form that Save writes the offsets in (see the printOff checks below).
    EXPECT_EQ(numberText(*typedNumber("1,5") * 100), "150");
}

// cutterUp starts from "1" when the text is no number (Off, End Of Job, empty) and otherwise adds
// 1 while keeping the fraction: "2.5" becomes "3.5".
TEST_F(Form, CutterArrowsAndCountText) {
    const QList<std::pair<QString, QString>> up = {
        {"Off", "1"}, {"End Of Job", "1"}, {"", "1"}, {"100", "101"}, {"2.5", "3.5"}};
    for (const auto& [from, to] : up) EXPECT_EQ(cutterUp(from), to) << from.toStdString();
    // cutterDown subtracts 1, and any result at or below 0 becomes empty: "1", "0.5" and "-3" all
    // give "". Texts that are not numbers also give "".
    const QList<std::pair<QString, QString>> down = {{"2", "1"},        {"2.5", "1.5"}, {"1", ""},
                                                     {"0.5", ""},       {"-3", ""},     {"Off", ""},
                                                     {"End Of Job", ""}};
    for (const auto& [from, to] : down) EXPECT_EQ(cutterDown(from), to) << from.toStdString();
    // Only Off and End Of Job, in any letter case, are not custom cuts. An empty text and "abc"
    // count as custom.
    for (const QString& t : QStringList{"Off", "off", "End Of Job", "END OF JOB"})
        EXPECT_FALSE(isCustomCut(t)) << t.toStdString();
    for (const QString& t : QStringList{"5", "25", "", "abc"})
        EXPECT_TRUE(isCustomCut(t)) << t.toStdString();
    // A selection outside the range falls back to 0 instead of being clamped: 7 gives 0, not the
    // top value.
    EXPECT_EQ(presentationSelection(2), 2);
    EXPECT_EQ(presentationSelection(-1), 0);
    EXPECT_EQ(presentationSelection(7), 0);
    // The grey is 255 minus the value, so 130 gives 125.
    EXPECT_EQ(swatchGrey(0), 255);
    EXPECT_EQ(swatchGrey(130), 125);
    EXPECT_EQ(swatchGrey(255), 0);
    // The lowercase "z" gets the same 15 rows as "Z", while "E" has only two. Row 7 is the one
    // that Save turns into code "50" further down.
    EXPECT_EQ(reverseRows("z").size(), 15);
    EXPECT_EQ(reverseRows("z").at(7), "50 percent after print");
    EXPECT_EQ(reverseRows("E").size(), 2);
    // The margin list also has 15 rows, with "0" in the middle at row 7. Rows above it add and
    // rows below it subtract (see the shift test).
    EXPECT_EQ(marginRows().size(), 15);
    EXPECT_EQ(marginRows().at(7), "0");
}

TEST_F(Form, FillSetsSlidersLabelsAndRows) {
    PrinterVarsDict d = defaults({{"Type", "tt"},
                                  {"Ribbon", true},
                                  {"defHeat", "7.5"},
                                  {"defSpeed", "5"},
                                  {"defEdge", "3"},
                                  {"minGap", "0"},
                                  {"maxGap", "10"},
                                  {"defGap", "2.5"}});
    // Here a fraction goes only into the label: defHeat "7.5" sets the darkness slider to
    // whole(7.5) = 7 while the label keeps "7.5". In the same way defGap "2.5" puts the gap slider
    // on 2 and the label on "2.5 mm". The gap slider has 10 ticks, one per unit from minGap 0 to
    // maxGap 10.
    const AdvancedForm f = filled(d);
    EXPECT_TRUE(f.methodShown);
    EXPECT_EQ(f.methodRow, 1);
    EXPECT_EQ(f.darkness.minimum, 0);
    EXPECT_EQ(f.darkness.maximum, 15);
    EXPECT_EQ(f.darkness.tickMarks, 15);
    EXPECT_TRUE(f.darkness.tickValuesOnly);
    EXPECT_EQ(f.darkness.value, 7);
    EXPECT_EQ(f.darknessLbl, "7.5");
    EXPECT_EQ(f.speed.minimum, 1);
    EXPECT_EQ(f.speed.tickMarks, 4);
    EXPECT_EQ(f.speed.value, 5);
    EXPECT_EQ(f.speedLbl, "5\"/s");
    // defEdge "3" selects edge row 3, and the test expects the gap caption "Black Mark Length:"
    // with it.
    EXPECT_EQ(f.edgeRow, 3);
    EXPECT_EQ(f.gapCaptionText, "Black Mark Length:");
    EXPECT_EQ(f.gap.tickMarks, 10);
    EXPECT_EQ(f.gap.value, 2);
    EXPECT_EQ(f.gapLbl, "2.5 mm");
    // With the default bar-offset limits the slider has no range, and the label is just the unit
    // with an empty number in front.
    EXPECT_EQ(f.barOffset.maximum, 0);
    EXPECT_EQ(f.barOffset.tickMarks, 0);
    EXPECT_EQ(f.barOffLbl, " mm");
    // Both margin pop-ups open on row 7, the "0" row, so an unchanged Save shifts nothing.
    EXPECT_EQ(f.leftRow, 7);
    EXPECT_EQ(f.topRow, 7);

    // Another type: the row is hidden and Ribbon is never read.
    PrinterVarsDict dt = defaults({{"Type", "DT"}});
    // Ribbon is removed on purpose. If fill read it for this type, filled's check would fail and
    // report Ribbon as the missing key.
    dt.Remove("Ribbon");
    AdvancedForm g = filled(dt);
    EXPECT_FALSE(g.methodShown);
}

TEST_F(Form, FillPresentationReverseAndVisibility) {
    struct Case {
        QMap<QString, SettingValue> set;
        int presentation;
        int cutterRow;
        QString cutterText;
        bool custom;
    };
    // The cases expect the cutter to take precedence: with peeler, rewinder and cutter all "1" the
    // presentation is 3. A cutter "0" leaves the rewinder at 2. defCutter 999 maps to row 14 "End
    // Of Job", defCutter 0 to row 0 "Off", and any other number, such as 25, to a custom text with
    // no row (-1).
    const QList<Case> presentation = {
        {{{"peeler", "1"}, {"rewinder", "1"}, {"cutter", "1"}, {"defCutter", "999"}},
         3,
         14,
         "End Of Job",
         false},
        {{{"peeler", "1"}, {"rewinder", "1"}, {"cutter", "0"}}, 2, 0, "Off", false},
        {{{"cutter", "1"}, {"defCutter", "0"}}, 3, 0, "Off", false},
        {{{"cutter", "1"}, {"defCutter", "25"}}, 3, -1, "25", true},
        {{{"peeler", "1"}}, 1, 0, "Off", false},
    };
    for (const Case& c : presentation) {
        PrinterVarsDict d = defaults(c.set);
        const AdvancedForm f = filled(d);
        EXPECT_EQ(f.presentationRow, c.presentation);
        EXPECT_EQ(f.peelRewSel, c.presentation);
        EXPECT_EQ(f.cutterRow, c.cutterRow);
        EXPECT_EQ(f.cutterText, c.cutterText);
        EXPECT_EQ(f.isCustCut, c.custom);
    }

    // Each stored defReverse code maps to one row of that language's reverseRows list. The
    // lowercase "z" reads the same as "Z".
    const QList<std::tuple<QString, QString, int>> reverse = {
        {"Z", "1000", 13}, {"Z", "2000", 14}, {"Z", "1", 1},  {"z", "2", 2},
        {"Z", "30", 5},    {"Z", "100", 12},  {"Z", "10", 3}, {"E", "1", 1},
        {"E", "0", 0},     {"E", "7", 1},  // no such row: the handler's row stays
    };
    for (const auto& [lang, code, row] : reverse) {
        PrinterVarsDict d = defaults({{"Language", lang}, {"defReverse", code}});
        EXPECT_EQ(filled(d).reverseRow, row) << lang.toStdString() << " " << code.toStdString();
    }

    // Use-printer-settings row, printer-offsets row.
    const QList<std::tuple<QString, QString, QString, bool, bool>> rows = {
        {"TSC", "Z", "", true, true},
        {"Datamax", "TSPL", "", true, false},
        {"Zevoviv", "FIN", "", true, false},
        {"Zevoviv", "E", "", false, true},
        {"Zevoviv", "TSPL", "Datamax", false, true},
        {"Zevoviv", "TSPL", "Rudev", false, true},
        {"Zevoviv", "D", "Other", false, true},
        {"Zevoviv", "TSPL", "Other", false, false},
    };
    // Every case stores printOff "150,200". The first part is the top and the second the left,
    // each in hundredths, so they show as "1.5" and "2" whether or not the offsets row is visible.
    // In this table the printer-settings row shows only for the TSC and Datamax drivers and for
    // FIN. The offsets row shows for Z, E and D, and for TSPL only with make Datamax or Rudev.
    for (const auto& [driver, lang, make, printerSet, offsets] : rows) {
        PrinterVarsDict d = defaults({{"Language", lang},
                                      {"Make", make},
                                      {"usePrinterSettings", true},
                                      {"printOff", "150,200"}});
        const AdvancedForm f = filled(d, driver);
        EXPECT_EQ(f.printerSettingsShown, printerSet) << driver.toStdString() << lang.toStdString();
        // The check box follows usePrinterSettings even when its row is hidden.
        EXPECT_TRUE(f.printerSettings);
        EXPECT_EQ(f.offsetsShown, offsets) << make.toStdString() << lang.toStdString();
        EXPECT_EQ(f.offTop, "1.5");
        EXPECT_EQ(f.offLeft, "2");
    }
}

TEST_F(Form, FillOrientationDitherOffsetsAndAdditions) {
    // orient empty: hidden, no origRot, the window's stays "0".
    PrinterVarsDict hidden = defaults({{"orient", ""}, {"extracRot", "90"}});
    // The form's origRot "0" here comes from initialForm, because fill leaves it alone when the
    // orientation is hidden.
    AdvancedForm f = filled(hidden);
    EXPECT_FALSE(f.orientationShown);
    EXPECT_FALSE(hidden.HasKey("origRot"));
    EXPECT_EQ(f.origRot, "0");

    // An origRot of nullopt means the key is left out of the dictionary, which is a different case
    // from an empty value.
    struct Rot {
        std::optional<QString> origRot;
        QString extracRot;
        QString base;  // origRot afterwards
        int row;
    };
    // In this table the base is origRot when it is set and extracRot when origRot is missing or
    // empty. Row 1 is expected only when extracRot is the base turned by 180 (90 and 270).
    // Whenever extracRot differs from origRot by anything else, extracRot becomes the new base and
    // the row is 0.
    const QList<Rot> rots = {
        {std::nullopt, "90", "90", 0},
        {QString("90"), "270", "90", 1},
        {QString("270"), "90", "270", 1},
        {QString("0"), "0", "0", 0},
        {QString(""), "180", "180", 0},
        // Turned elsewhere since: extracRot becomes the new base.
        {QString("0"), "90", "90", 0},
        {QString("90"), "0", "0", 0},
    };
    // The row shows the stored orientation: a printer that prints turned
    // ("orient" 180, its model's own) shows the other row. The filling
    // stores nothing: origRot stays as it was, or missing.
    for (const char* orient : {"-1", "0", "180"}) {
        // The same table is checked for each stored orient. Only "180" flips the expected row;
        // "-1" and "0" read like an unturned printer.
        for (const Rot& r : rots) {
            SCOPED_TRACE(orient);
            PrinterVarsDict d = defaults({{"orient", orient}, {"extracRot", r.extracRot}});
            if (r.origRot) d.setValue("origRot", *r.origRot);
            f = filled(d);
            EXPECT_TRUE(f.orientationShown);
            // The "<missing>" default lets the test tell an absent origRot apart from an empty
            // one. Both sides must agree after the fill.
            EXPECT_EQ(d.textOr("origRot", "<missing>"), r.origRot.value_or("<missing>"));
            EXPECT_EQ(f.origRot, r.base);
            const int row = QString(orient) == "180" ? 1 - r.row : r.row;
            EXPECT_EQ(f.orientationRow, row) << r.extracRot.toStdString();
            // filledOrientationRow keeps the row that fill chose, and Save compares the chosen row
            // against it to see whether the person changed it.
            EXPECT_EQ(f.filledOrientationRow, row);
        }
    }

    PrinterVarsDict nodither = defaults();
    // Without dithermode, fill still succeeds. It stores an integer 0, not the text "0", and
    // selects row 0.
    nodither.Remove("dithermode");
    f = filled(nodither);
    EXPECT_EQ(nodither.Value("dithermode"), SettingValue(0));
    EXPECT_EQ(f.ditherRow, 0);

    // A zero offset shows as an empty field, so "0,0" gives two blanks. A printOff without a comma
    // sets only the top, and an empty printOff leaves both fields blank.
    const QList<std::tuple<QString, QString, QString>> offsets = {
        {"150,-20", "1.5", "-0.2"}, {"0,0", "", ""}, {"250", "2.5", ""}, {"", "", ""}};
    for (const auto& [stored, top, left] : offsets) {
        PrinterVarsDict d = defaults({{"printOff", stored}});
        f = filled(d);
        EXPECT_EQ(f.offTop, top) << stored.toStdString();
        EXPECT_EQ(f.offLeft, left) << stored.toStdString();
    }
    // The page-two offset is divided by 100 like printOff, but zero shows as "0" instead of blank.
    // Fractions are kept, not rounded: "1234.9" becomes "12.349".
    for (const auto& [stored, shown] : QList<std::pair<QString, QString>>{
             {"250", "2.5"}, {"0", "0"}, {"-100", "-1"}, {"1234.9", "12.349"}}) {
        PrinterVarsDict d = defaults({{"2+VAdjust", stored}});
        EXPECT_EQ(filled(d).pageOffset, shown);
    }
    PrinterVarsDict dark = defaults({{"darkThreshold", "90"}});
    EXPECT_EQ(filled(dark).darkThreshold, 90);
}

TEST_F(Form, FillStopsAtAMissingSetting) {
    // fill stops at the first missing key and names it. The fields filled before that point keep
    // their new values and the later ones keep their initial ones. This shows that defHeat is read
    // before maxSpeed and defEdge after it.
    PrinterVarsDict d = defaults({{"defHeat", "9"}, {"defEdge", "2"}});
    d.Remove("maxSpeed");
    // The form is built directly here, because filled would report the expected failure as a test
    // error.
    AdvancedForm f = initialForm("E");
    const Outcome o = fill(f, d, "Zevoviv");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.missingKey, "maxSpeed");
    EXPECT_EQ(f.darknessLbl, "9");  // done before the missing key
    EXPECT_EQ(f.edgeRow, 0);        // not reached
}

TEST_F(Form, SaveWritesPresentationOrientationReverseAndOffsets) {
    struct Cut {
        qint64 sel;
        bool custom;
        int row;
        QString text;
        QString cutter, peeler, rewinder, defCutter;
        SettingValue defPeelRew;
    };
    // Selection 0 writes every flag "0" and defPeelRew as the text "0". Selections 1 and 2 write
    // defPeelRew as the integers 1 and 2. With selection 3, the Off row writes cutter "0", row 14
    // writes defCutter "999", and a custom number is written as typed. A custom text that is no
    // number keeps cutter "1" but writes defCutter "0".
    const QList<Cut> cuts = {
        {0, false, 0, "Off", "0", "0", "0", "0", SettingValue("0")},
        {1, false, 0, "Off", "0", "1", "0", "0", SettingValue(1)},
        {2, false, 0, "Off", "0", "0", "1", "0", SettingValue(2)},
        {3, false, 0, "Off", "0", "0", "0", "0", SettingValue("0")},
        {3, false, 14, "End Of Job", "1", "0", "0", "999", SettingValue("0")},
        {3, true, -1, "25", "1", "0", "0", "25", SettingValue("0")},
        {3, true, -1, "lots", "1", "0", "0", "0", SettingValue("0")},
    };
    for (const Cut& c : cuts) {
        // All three options start enabled, so each case shows which of them Save clears.
        PrinterVarsDict d = defaults({{"peeler", "1"}, {"rewinder", "1"}, {"cutter", "1"}});
        AdvancedForm f = filled(d);
        f.peelRewSel = c.sel;
        f.isCustCut = c.custom;
        f.cutterRow = c.row;
        f.cutterText = c.text;
        ASSERT_TRUE(save(f, d).ok);
        EXPECT_EQ(d.textOr("cutter"), c.cutter) << c.text.toStdString();
        EXPECT_EQ(d.textOr("peeler"), c.peeler);
        EXPECT_EQ(d.textOr("rewinder"), c.rewinder);
        EXPECT_EQ(d.textOr("defCutter"), c.defCutter) << c.text.toStdString();
        EXPECT_EQ(d.Value("defPeelRew"), c.defPeelRew);
    }

    // When the row differs from the filled one, Save sets orient to "0", keeps origRot as the
    // base, and writes the base plus 180 mod 360 for row 1: 90 becomes 270 and 180 becomes 0. An
    // empty base counts as 0 and gives "180". Row 0 writes the base unchanged, even the "45" that
    // row 1 could not have produced.
    const QList<std::tuple<QString, int, QString>> orientation = {
        {"90", 1, "270"}, {"270", 1, "90"}, {"180", 1, "0"}, {"0", 1, "180"},
        {"", 1, "180"},   {"90", 0, "90"},  {"45", 0, "45"},
    };
    // The person chose the other row: "orient" 0, origRot the base.
    for (const auto& [base, row, written] : orientation) {
        PrinterVarsDict d = defaults({{"extracRot", "0"}, {"orient", "180"}});
        AdvancedForm f = filled(d);
        f.origRot = base;
        f.filledOrientationRow = 1 - row;
        f.orientationRow = row;
        ASSERT_TRUE(save(f, d).ok);
        EXPECT_EQ(d.textOr("orient"), "0");
        EXPECT_EQ(d.textOr("origRot"), base);
        EXPECT_EQ(d.textOr("extracRot"), written) << base.toStdString();
    }
    // The row the filling chose: the stored orientation stays, of a printer
    // that prints turned too (it used to become "orient" 0: upside down).
    for (const char* orient : {"180", "-1", "0"}) {
        // An unchanged row writes back the stored orient and extracRot and adds no origRot,
        // whatever orient was.
        PrinterVarsDict d = defaults({{"extracRot", "0"}, {"orient", orient}});
        AdvancedForm f = filled(d);
        ASSERT_TRUE(save(f, d).ok);
        EXPECT_EQ(d.textOr("orient"), orient);
        EXPECT_EQ(d.textOr("extracRot"), "0");
        EXPECT_FALSE(d.HasKey("origRot")) << orient;
    }
    {
        // A hidden orientation (orient "") is saved as "-1". This is the one change listed for
        // most cases of the unchanged test below.
        PrinterVarsDict d = defaults({{"extracRot", "90"}, {"orient", ""}});
        AdvancedForm f = filled(d);
        ASSERT_TRUE(save(f, d).ok);
        EXPECT_EQ(d.textOr("orient"), "-1");
        EXPECT_EQ(d.textOr("extracRot"), "90");
    }

    // This is the reverse of the fill table: each row is written back as that language's code, so
    // row 7 of "Z" gives "50" and row 13 gives "1000".
    const QList<std::tuple<QString, int, QString>> reverse = {
        {"z", 2, "2"},     {"Z", 0, "0"},     {"Z", 1, "1"}, {"Z", 7, "50"},
        {"Z", 13, "1000"}, {"Z", 14, "2000"}, {"E", 1, "1"}, {"E", 0, "0"}};
    for (const auto& [lang, row, code] : reverse) {
        PrinterVarsDict d = defaults({{"Language", lang}});
        AdvancedForm f = filled(d);
        f.reverseRow = row;
        ASSERT_TRUE(save(f, d).ok);
        EXPECT_EQ(d.textOr("defReverse"), code) << lang.toStdString() << row;
    }

    // In comma format, "1,5" becomes 150 and "2" becomes 200, and they are stored together as
    // "top,left" in hundredths. defHeat is taken from the darkness label text, defSpeed from the
    // slider value, and dithermode is stored as the text "1". methodRow 1 sets Ribbon to true.
    App::isComma = 1;
    PrinterVarsDict d = defaults();
    AdvancedForm f = filled(d);
    f.offTop = "1,5";
    f.offLeft = "2";
    f.pageOffset = "-2";
    f.darknessLbl = "12";
    f.speed.value = 3;
    f.ditherRow = 1;
    f.darkThreshold = 200;
    f.methodRow = 1;
    f.outOfPaper = true;
    f.printerSettings = true;
    ASSERT_TRUE(save(f, d).ok);
    EXPECT_EQ(d.textOr("printOff"), "150,200");
    EXPECT_EQ(d.textOr("2+VAdjust"), "-200");
    EXPECT_EQ(d.textOr("defHeat"), "12");
    EXPECT_EQ(d.textOr("defSpeed"), "3");
    EXPECT_EQ(d.Value("dithermode"), SettingValue("1"));
    EXPECT_EQ(d.textOr("darkThreshold"), "200");
    EXPECT_EQ(d.Value("Ribbon"), SettingValue(true));
    EXPECT_EQ(d.Value("checkOutOfPaper"), SettingValue(true));
    EXPECT_EQ(d.Value("usePrinterSettings"), SettingValue(true));
    // Blank fields are read as zero, so printOff becomes "0,0" rather than being removed.
    f.offTop = f.offLeft = QString();
    ASSERT_TRUE(save(f, d).ok);
    EXPECT_EQ(d.textOr("printOff"), "0,0");
}

TEST_F(Form, SaveShiftsTheExtractionByRotation) {
    // dTop and dLeft are the hundredths that Save is expected to add to extracTop and extracLeft.
    struct Shift {
        QString rot;
        int leftRow, topRow;  // rows of the margin pop-ups
        qint64 dTop, dLeft;
    };
    // Row 5 is "+2mm", row 7 "0", row 8 "-1mm", row 6 "+1mm".
    const QList<Shift> shifts = {
        {"0", 5, 8, -100, 200},    {"90", 5, 7, -200, 0},    {"90", 7, 6, 0, 100},
        {"180", 5, 6, -100, -200}, {"270", 5, 6, 200, -100}, {"45", 5, 6, 0, 0},
        {"0", 7, 7, 0, 0},
    };
    // With rotation 0 the margins add directly: the top row at -1mm gives -100 and the left row at
    // +2mm gives +200. At 90 the left margin moves the top by its negative and the top margin
    // moves the left. At 180 both change sign, and 270 is the mirror of 90. Other angles, such as
    // 45, do not shift at all. The orientation is hidden so that it cannot change extracRot.
    for (const Shift& s : shifts) {
        PrinterVarsDict d = defaults(
            {{"extracRot", s.rot}, {"extracTop", "1000"}, {"extracLeft", "500"}, {"orient", ""}});
        AdvancedForm f = filled(d);
        f.leftRow = s.leftRow;
        f.topRow = s.topRow;
        ASSERT_TRUE(save(f, d).ok);
        EXPECT_EQ(d.textOr("extracTop"), QString::number(1000 + s.dTop)) << s.rot.toStdString();
        EXPECT_EQ(d.textOr("extracLeft"), QString::number(500 + s.dLeft)) << s.rot.toStdString();
    }
    // With a shipping area every area moves.
    for (const auto& [top, left] :
         QList<std::pair<QString, QString>>{{"1000|9000", "500|-20"}, {"1000|", "|500"}}) {
        PrinterVarsDict d = defaults(
            {{"extracRot", "0"}, {"extracTop", top}, {"extracLeft", left}, {"orient", ""}});
        AdvancedForm f = filled(d);
        f.leftRow = 5;
        f.topRow = 8;
        ASSERT_TRUE(save(f, d).ok);
        const bool two = top == "1000|9000";
        EXPECT_EQ(d.textOr("extracTop"), two ? "900|8900" : "900|");
        EXPECT_EQ(d.textOr("extracLeft"), two ? "700|180" : "|700");
    }
    // "180 degrees" is written first, then the shift follows the new rotation.
    PrinterVarsDict d = defaults({{"extracRot", "0"}, {"origRot", "0"}, {"extracLeft", "500"}});
    AdvancedForm f = filled(d);
    ASSERT_EQ(f.filledOrientationRow, 0);
    f.orientationRow = 1;
    f.leftRow = 6;
    ASSERT_TRUE(save(f, d).ok);
    EXPECT_EQ(d.textOr("extracRot"), "180");
    EXPECT_EQ(d.textOr("extracLeft"), "400");
}

TEST_F(Form, SaveIsAllOrNothing) {
    // Save needs extracTop even though the margin rows stay at 0. Without it Save fails, names the
    // key, and leaves everything unchanged: the speed of 4 is not written and no key is added or
    // removed.
    PrinterVarsDict d = defaults({{"defSpeed", "3"}});
    AdvancedForm f = filled(d);
    f.speed.value = 4;
    d.Remove("extracTop");
    const PrinterVarsDict before = d;
    const Outcome o = save(f, d);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.missingKey, "extracTop");
    EXPECT_EQ(d.textOr("defSpeed"), "3");
    EXPECT_EQ(d.keys(), before.keys());

    // A typed offset that is not a number stores nothing either (it used to
    // be stored as 0), and the outcome names it.
    for (QString AdvancedForm::*field :
         {&AdvancedForm::offTop, &AdvancedForm::offLeft, &AdvancedForm::pageOffset}) {
        PrinterVarsDict e = defaults({{"defSpeed", "3"}, {"printOff", "150,0"}});
        AdvancedForm g = filled(e);
        g.speed.value = 4;
        g.*field = " abc ";
        const Outcome bad = save(g, e);
        EXPECT_FALSE(bad.ok);
        EXPECT_EQ(bad.notANumber, "abc");
        EXPECT_EQ(e.textOr("defSpeed"), "3");
        EXPECT_EQ(e.textOr("printOff"), "150,0");
    }
    // Typed with a decimal comma in a point format: stored as typed (it used
    // to lose its fraction, -1,5 becoming -1).
    App::isComma = 0;
    PrinterVarsDict e = defaults();
    AdvancedForm g = filled(e);
    g.pageOffset = "-1,5";
    g.offTop = "0,25";
    ASSERT_TRUE(save(g, e).ok);
    EXPECT_EQ(e.textOr("2+VAdjust"), "-150");
    EXPECT_EQ(e.textOr("printOff"), "25,0");
}

// Opening and saving without a change keeps every setting, but for what the
// window adds or normalises (listed per case).
TEST_F(Form, OpenAndSaveUnchangedKeepsTheSettings) {
    // changed lists only the keys whose text is expected to differ after Save. Every other key
    // must read as it did before.
    struct Case {
        const char* name;
        QMap<QString, SettingValue> set;
        QMap<QString, QString> changed;  // key -> text after Save
    };
    // In these cases the expected changes are an empty orient becoming "-1" and defCutter 0
    // turning the cutter off. Everything else, including the values joined by "|" and page-two
    // offsets with long fractions, must come back unchanged.
    const QList<Case> cases = {
        {"defaults (EPL, orientation shown)", {}, {}},
        {"a model that prints turned", {{"orient", "180"}, {"extracRot", "0"}}, {}},
        {"ZPL tear off",
         {{"Language", "Z"}, {"defReverse", "50"}, {"orient", ""}, {"defHeat", "7.5"}},
         {{"orient", "-1"}}},
        {"ZPL codes",
         {{"Language", "Z"}, {"defReverse", "1000"}, {"orient", "-1"}, {"extracRot", "90"}},
         {}},
        {"EPL peeler",
         {{"Language", "E"}, {"peeler", "1"}, {"defPeelRew", "1"}, {"orient", ""}},
         {{"orient", "-1"}}},
        {"rewinder", {{"rewinder", "1"}, {"defPeelRew", "2"}, {"orient", ""}}, {{"orient", "-1"}}},
        {"cutter 25", {{"cutter", "1"}, {"defCutter", "25"}, {"orient", ""}}, {{"orient", "-1"}}},
        {"cutter 999", {{"cutter", "1"}, {"defCutter", "999"}, {"orient", ""}}, {{"orient", "-1"}}},
        // A cutter that cuts nothing is saved as no cutter.
        {"cutter 0",
         {{"cutter", "1"}, {"defCutter", "0"}, {"orient", ""}},
         {{"orient", "-1"}, {"cutter", "0"}}},
        {"base 90 turned", {{"origRot", "90"}, {"extracRot", "270"}}, {}},
        {"base 180", {{"origRot", "180"}, {"extracRot", "180"}}, {}},
        {"turned by the editor", {{"origRot", "0"}, {"extracRot", "90"}}, {}},
        {"offsets",
         {{"printOff", "150,-20"}, {"2+VAdjust", "-100"}, {"orient", ""}},
         {{"orient", "-1"}}},
        {"black mark, fractions",
         {{"defEdge", "3"},
          {"defGap", "2.5"},
          {"minBarOff", "0"},
          {"maxBarOff", "5"},
          {"defBarOff", "1.5"},
          {"defSpeed", "3"},
          {"orient", ""}},
         {{"orient", "-1"}}},
        // A queue with a shipping area: two areas in the place keys.
        {"shipping area",
         {{"extrac", "True"},
          {"extracTop", "2705|513"},
          {"extracLeft", "1764|1727"},
          {"extracScale", "30|75.6"},
          {"extracWidth", "5080|5080"},
          {"orient", ""}},
         {{"orient", "-1"}}},
        {"shipping area, turned",
         {{"extracRot", "90"}, {"extracTop", "1000|9000"}, {"extracLeft", "0|-35"}},
         {}},
        // Page-two offsets as the extraction editor writes them (hundredths,
        // unrounded) and as this window does.
        {"page-two offset with a fraction",
         {{"2+VAdjust", "255.49999999999997"}, {"orient", ""}},
         {{"orient", "-1"}}},
        {"page-two offset, short fraction",
         {{"2+VAdjust", "-0.5"}, {"orient", ""}},
         {{"orient", "-1"}}},
        {"dark threshold at its top",
         {{"darkThreshold", "255"}, {"orient", ""}},
         {{"orient", "-1"}}},
        {"settings flags",
         {{"Ribbon", true},
          {"checkOutOfPaper", true},
          {"usePrinterSettings", true},
          {"dithermode", "1"},
          {"darkThreshold", "90"},
          {"orient", ""}},
         {{"orient", "-1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterVarsDict d = defaults(c.set);
        const PrinterVarsDict before = d;
        AdvancedForm f = filled(d);
        ASSERT_TRUE(save(f, d).ok);
        // The test goes through the keys from before and after together, so a key that Save adds
        // is checked as well and reads as "<missing>" on the expected side unless changed lists
        // it.
        QStringList keys = before.keys();
        for (const QString& k : d.keys())
            if (!keys.contains(k)) keys << k;
        for (const QString& k : keys) {
            const QString after = d.textOr(k, "<missing>");
            const QString expected = c.changed.value(k, before.textOr(k, "<missing>"));
            EXPECT_EQ(after, expected) << k.toStdString();
        }
    }
}
