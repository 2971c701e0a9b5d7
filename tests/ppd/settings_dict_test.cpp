// The settings dictionary: keys without regard to case, insertion order, the
// three kinds of value, the missing-key error, and the 77 defaults in order.
#include <gtest/gtest.h>

#include "ppd/PrinterVars.h"
#include "ppd/SettingsLines.h"

using namespace UtilityMod;
using K = SettingValue::Kind;

namespace {

// One expected default: its 1-based position, key, kind of value and value as text.
struct DefaultRow {
    int number;
    const char* key;
    K kind;
    const char* text;  // the value as text
};

// The defaults as the settings table gives them.
const DefaultRow kTable[] = {
    {1, "Connection", K::Text, ""},
    {2, "DefaultQueue", K::Boolean, "True"},
    {3, "Address", K::Text, ""},
    {4, "QueueName", K::Text, ""},
    {5, "Backend", K::Text, "vusb"},
    {6, "Name", K::Text, ""},
    {7, "Location", K::Text, ""},
    {8, "Make", K::Text, ""},
    {9, "Model", K::Text, ""},
    {10, "Language", K::Text, "E"},
    {11, "DPI", K::Text, "203"},
    {12, "Type", K::Text, "TT"},
    {13, "Ribbon", K::Boolean, "False"},
    {14, "defHeat", K::Text, "7"},
    {15, "minHeat", K::Text, "0"},
    {16, "maxHeat", K::Text, "15"},
    {17, "defSpeed", K::Text, "5"},
    {18, "minSpeed", K::Text, "1"},
    {19, "maxSpeed", K::Text, "5"},
    {20, "cutter", K::Text, "0"},
    {21, "rewinder", K::Text, "0"},
    {22, "peeler", K::Text, "0"},
    {23, "orient", K::Text, "-1"},
    {24, "defGap", K::Text, "0"},
    {25, "minGap", K::Text, "0"},
    {26, "maxGap", K::Text, "10"},
    {27, "defBarOff", K::Text, ""},
    {28, "minBarOff", K::Text, "0"},
    {29, "maxBarOff", K::Text, "0"},
    {30, "cupsModel", K::Text, "4"},
    {31, "extrac", K::Boolean, "False"},
    {32, "extracRot", K::Text, "0"},
    {33, "extracTop", K::Text, "0"},
    {34, "extracLeft", K::Text, "0"},
    {35, "extracScale", K::Text, "0"},
    {36, "extracWidth", K::Text, "0"},
    {37, "extracHeight", K::Text, "0"},
    {38, "extracPageWidth", K::Text, "655"},
    {39, "extracPageHeight", K::Text, "842"},
    {40, "cropLeft", K::Text, "0"},
    {41, "cropTop", K::Text, "0"},
    {42, "cropWidth", K::Text, "0"},
    {43, "cropHeight", K::Text, "0"},
    {44, "repeatAcross", K::Text, "1"},
    {45, "repeatDown", K::Text, "1"},
    {46, "repeatHOff", K::Text, "0"},
    {47, "repeatVOff", K::Text, "0"},
    {48, "over", K::Integer, "0"},
    {49, "overTop", K::Text, ""},
    {50, "overLeft", K::Text, ""},
    {51, "overWidth", K::Text, ""},
    {52, "overHeight", K::Text, ""},
    {53, "overToTop", K::Text, ""},
    {54, "overToLeft", K::Text, ""},
    {55, "RawOut", K::Boolean, "False"},
    {56, "2+VAdjust", K::Text, "0"},
    {57, "defReverse", K::Text, "1"},
    {58, "defBlackMark", K::Text, "0"},
    {59, "minBlackMark", K::Text, "0"},
    {60, "maxBlackMark", K::Text, "0"},
    {61, "defPeelRew", K::Text, "0"},
    {62, "defCutter", K::Text, "0"},
    {63, "defEdge", K::Text, "0"},
    {64, "rfid", K::Text, ""},
    {65, "UPS", K::Boolean, "False"},
    {66, "SalesForce", K::Boolean, "False"},
    {67, "isShared", K::Boolean, "False"},
    {68, "printOff", K::Text, "0,0"},
    {69, "dithermode", K::Text, "0"},
    {70, "darkThreshold", K::Text, "130"},
    {71, "ppPrinterSpec", K::Text, ""},
    {72, "amazSpecial", K::Boolean, "False"},
    {73, "forceExtrac", K::Boolean, "False"},
    {74, "usePrinterSettings", K::Boolean, "False"},
    {75, "checkOutOfPaper", K::Boolean, "False"},
    {76, "startStop", K::Text, ""},
    {77, "isInstalling", K::Boolean, "True"},
};

}  // namespace

// SetPrintSetDefaults must give exactly the 77 rows of kTable in order, each with its kind and
// text. Checking number against i + 1 also catches a row dropped or moved in the table itself.
// Name and DPI sit at 0-based indexes 5 and 10, which are rows 6 and 11.
TEST(SettingsDict, DefaultsInOrderWithTheirKinds) {
    SetPrintSetDefaults();
    ASSERT_EQ(printerVars.Count(), 77);
    ASSERT_EQ(std::size(kTable), 77u);
    for (int i = 0; i < 77; ++i) {
        const DefaultRow& row = kTable[i];
        EXPECT_EQ(row.number, i + 1);
        EXPECT_EQ(printerVars.Key(i), QLatin1String(row.key)) << i;
        // ValueAt gives an optional, so a missing value fails here rather than reading as a
        // default.
        const std::optional<SettingValue> v = printerVars.ValueAt(i);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->kind(), row.kind) << row.key;
        EXPECT_EQ(v->toText(), QLatin1String(row.text)) << row.key;
    }
    EXPECT_EQ(printerVars.keys().indexOf("Name"), 5);
    EXPECT_EQ(printerVars.keys().indexOf("DPI"), 10);
    EXPECT_EQ(printSetDefaults().size(), 77);
}

// Keys match without regard to case and keep the spelling they were first added with. Setting
// backend changes Backend in place, and the count stays 77.
TEST(SettingsDict, KeysIgnoreCaseAndKeepTheirFirstSpelling) {
    SetPrintSetDefaults();
    EXPECT_TRUE(printerVars.HasKey("language"));
    EXPECT_FALSE(printerVars.HasKey("slowdown"));
    printerVars.setValue("backend", QStringLiteral("SatPrnt"));
    EXPECT_EQ(printerVars.Count(), 77);
    EXPECT_EQ(printerVars.Text("Backend"), QStringLiteral("SatPrnt"));
    EXPECT_EQ(printerVars.Key(4), QStringLiteral("Backend"));

    // A missing key is an answer the caller sees, not a default.
    EXPECT_FALSE(printerVars.Value("PPDLoc").has_value());
    EXPECT_FALSE(printerVars.Text("PPDLoc").has_value());
    EXPECT_FALSE(printerVars.Flag("PPDLoc").has_value());
    EXPECT_FALSE(printerVars.Integer("PPDLoc").has_value());
    EXPECT_EQ(printerVars.textOr("PPDLoc", "none"), QStringLiteral("none"));

    // New keys go to the end; removing keeps the order of the rest.
    printerVars.setValue("PPDLoc", QStringLiteral("/x.PPD"));
    printerVars.setValue("slowdown", QStringLiteral("3"));
    // PPDLoc, added first, takes index 77, right after the 77 defaults.
    EXPECT_EQ(printerVars.Key(77), QStringLiteral("PPDLoc"));
    // Remove ignores case too and reports whether the key was there, so the second call returns
    // false.
    EXPECT_TRUE(printerVars.Remove("SLOWDOWN"));
    EXPECT_FALSE(printerVars.Remove("slowdown"));
    EXPECT_EQ(printerVars.Count(), 78);
    EXPECT_TRUE(printerVars.Remove("Connection"));
    // Removing Connection at index 0 shifts every later key down by one, so PPDLoc moves from 77
    // to 76. Indexes out of range give an empty key or no value.
    EXPECT_EQ(printerVars.Key(0), QStringLiteral("DefaultQueue"));
    EXPECT_EQ(printerVars.Key(76), QStringLiteral("PPDLoc"));
    EXPECT_TRUE(printerVars.Key(77).isEmpty());
    EXPECT_TRUE(printerVars.Key(-1).isEmpty());
    EXPECT_FALSE(printerVars.ValueAt(77).has_value());

    // A new set of defaults drops everything added.
    printerVars.setValue("DPIOpts", QStringLiteral("203,300"));
    printerVars.setValue("extracPageWidth", QStringLiteral("595"));
    // SetPrintSetDefaults drops keys added since, such as PPDLoc and DPIOpts, and puts changed
    // defaults back, so extracPageWidth returns to 655 and Backend to vusb.
    SetPrintSetDefaults();
    EXPECT_EQ(printerVars.Count(), 77);
    EXPECT_FALSE(printerVars.HasKey("PPDLoc"));
    EXPECT_FALSE(printerVars.HasKey("DPIOpts"));
    EXPECT_EQ(printerVars.Text("extracPageWidth"), QStringLiteral("655"));
    EXPECT_EQ(printerVars.Text("Backend"), QStringLiteral("vusb"));

    // A new dictionary is empty, and case folding covers letters beyond ASCII, so é and É are one
    // key.
    PrinterVarsDict fresh;
    EXPECT_EQ(fresh.Count(), 0);
    fresh.setValue("é", QStringLiteral("1"));
    EXPECT_TRUE(fresh.HasKey("É"));
}

// Each kind converts to text, flag, integer and double. In the table the flag is true for the
// Boolean true, a nonzero integer, and the texts True and true; other text, even 7, is false. Text
// converts by its leading number, so 12.7 gives 12 and -3abc gives -3, and text without one gives
// 0. Twenty-three digits give 0 as an integer but 1e23 as a double.
TEST(SettingsDict, ValueKindsAndConversions) {
    const struct {
        SettingValue value;
        const char* text;
        bool flag;
        qint64 integer;
        double number;
    } cases[] = {
        {SettingValue(true), "True", true, 1, 1},
        {SettingValue(false), "False", false, 0, 0},
        {SettingValue(qint64(0)), "0", false, 0, 0},
        {SettingValue(-12), "-12", true, -12, -12},
        {SettingValue("7"), "7", false, 7, 7},
        {SettingValue("True"), "True", true, 1, 1},
        {SettingValue("true"), "true", true, 1, 1},
        {SettingValue("False"), "False", false, 0, 0},
        {SettingValue("12.7"), "12.7", false, 12, 12.7},
        {SettingValue("-3abc"), "-3abc", false, -3, -3},
        {SettingValue("0,0"), "0,0", false, 0, 0},
        {SettingValue(""), "", false, 0, 0},
        {SettingValue("abc"), "abc", false, 0, 0},
        {SettingValue("99999999999999999999999"), "99999999999999999999999", false, 0, 1e23},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toText(), QLatin1String(c.text));
        EXPECT_EQ(c.value.toBool(), c.flag) << c.text;
        EXPECT_EQ(c.value.toInteger(), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(c.value.toDouble(), c.number) << c.text;
    }
    // Equality compares the kind as well as the text, so the text 1 differs from the integer 1,
    // and true differs from the text True.
    EXPECT_EQ(SettingValue("1"), SettingValue(QStringLiteral("1")));
    EXPECT_NE(SettingValue("1"), SettingValue(1));
    EXPECT_NE(SettingValue(true), SettingValue("True"));

    // over is an integer after the defaults and text once restored; both read as 0.
    SetPrintSetDefaults();
    // over starts as an Integer, and setting it from a QString makes it Text; Integer reads 0 from
    // either.
    EXPECT_TRUE(printerVars.Value("over")->isInteger());
    EXPECT_EQ(printerVars.Integer("over"), 0);
    printerVars.setValue("over", QStringLiteral("0"));
    EXPECT_TRUE(printerVars.Value("over")->isText());
    EXPECT_EQ(printerVars.Integer("over"), 0);
}

// MakeQuasiSets writes the settings with a quote and LF here, and readSettingsLines must give back
// all 77 keys in order. Name carries a quote, a semicolon, CRLF and an equals sign, and Address
// carries ?, & and %20.
TEST(SettingsDict, WrittenSettingsReadBackWithTheirValues) {
    // What the settings lines carry comes back as text that converts to the same
    // flag, number or text.
    SetPrintSetDefaults();
    printerVars.setValue("Name", QStringLiteral("Shop; \"front\" desk\r\nline=2"));
    printerVars.setValue("Address", QStringLiteral("ipp://host/printers/q?x=1&y=%20"));
    const auto entries = readSettingsLines(MakeQuasiSets(printerVars, "\"", "\n"));
    ASSERT_EQ(entries.size(), 77);
    for (int i = 0; i < 77; ++i) {
        EXPECT_EQ(entries[i].first, printerVars.Key(i));
        const SettingValue original = *printerVars.ValueAt(i);
        // The read value is text, and a text value does not equal an integer or Boolean one of the
        // same text, so the check compares conversions instead of the values.
        const SettingValue back(entries[i].second);
        EXPECT_EQ(back.toText(), original.toText()) << printerVars.Key(i).toStdString();
        EXPECT_EQ(back.toBool(), original.toBool());
        EXPECT_EQ(back.toInteger(), original.toInteger());
    }
}
