// The settings export file: its exact bytes, the numbers it writes, and the
// import that takes back only known settings of the right kind, never the
// connection, with every size, its continuous value and the default.
#include <gtest/gtest.h>

#include "catalogue/LabelSize.h"
#include "catalogue/PrinterModel.h"
#include "maintenance/ExportFile.h"
#include "ppd/PrinterVars.h"

using namespace ov;
using UtilityMod::makeLabelSize;
using UtilityMod::printerVars;

namespace {

UtilityMod::LabelSizeList twoSizes() {
    return {makeLabelSize("4x6", 4, 6, 0, false), makeLabelSize("Cont 2.25", 2.25, 1.25, 1, false)};
}

}  // namespace

TEST(SettingsExport, NumbersArePlainDecimals) {
    EXPECT_EQ(plainDecimal(4), "4");
    EXPECT_EQ(plainDecimal(2.25), "2.25");
    EXPECT_EQ(plainDecimal(0), "0");
    EXPECT_EQ(plainDecimal(-0.0), "0");
    EXPECT_EQ(plainDecimal(1234567.5), "1234567.5");
    EXPECT_EQ(plainDecimal(0.000125), "0.000125");
    EXPECT_EQ(plainDecimal(100 / 25.4), "3.937007874");
    EXPECT_EQ(plainDecimal(152.4 / 25.4), "6");
    EXPECT_EQ(plainDecimal(-0.00000000001), "0");
    EXPECT_EQ(plainDecimal(std::numeric_limits<double>::infinity()), "0");
}

TEST(SettingsExport, GoldenBytes) {
    UtilityMod::PrinterVarsDict vars;
    vars.setValue("Name", "Shop Label");
    vars.setValue("Ribbon", false);
    vars.setValue("over", 0);
    vars.setValue("Location", "a=b;c");
    const QString text = settingsExportText(vars, twoSizes(), 0);
    EXPECT_EQ(text.toUtf8(),
              QByteArray("*QuasiSet0: \"Name=Shop Label;Ribbon=False;over=0;Location=%%a=b%3Bc;\"\r"
                         "\r\r"
                         "4x6!-!4!-!6!-!0!-!def\r"
                         "Cont 2.25!-!2.25!-!1.25!-!1\r"));
    // No sizes: the two empty lines end the file; no line feed anywhere.
    const QString bare = settingsExportText(vars, {}, -1);
    EXPECT_TRUE(bare.endsWith("\"\r\r\r"));
    EXPECT_FALSE(bare.contains('\n'));
    // A long settings block still has its two empty lines only once.
    UtilityMod::SetPrintSetDefaults();
    const QString full = settingsExportText(printerVars, twoSizes(), 1);
    EXPECT_TRUE(full.startsWith("*QuasiSet0: \""));
    EXPECT_TRUE(full.contains("\r*QuasiSet1: \""));
    EXPECT_EQ(full.count("\r\r\r"), 1);
    EXPECT_TRUE(full.endsWith("\r\r\r4x6!-!4!-!6!-!0\rCont 2.25!-!2.25!-!1.25!-!1!-!def\r"));
}

TEST(SettingsExport, SizeNamesThatWouldBreakALineAreRefused) {
    QString error;
    for (const char* name : {"a!-!b", "two\rlines", "line\nfeed"}) {
        error.clear();
        EXPECT_TRUE(
            settingsExportText({}, {makeLabelSize(name, 1, 1, 0, false)}, 0, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}

TEST(SettingsExport, FileNamesAndExtensions) {
    EXPECT_EQ(exportFileName(" Shop Label "), "Shop Label.PPrf");
    EXPECT_EQ(exportFileName("a/b"), "a_b.PPrf");
    for (const char* good : {"/x/a.PPrf", "/x/a.pprf", "/x/a.PPRF", "/x/a.pPrF", "b.c.pprf"})
        EXPECT_TRUE(isSettingsFile(good)) << good;
    for (const char* bad : {"/x/a.txt", "/x/pprf", "/x/.pprf", "/x/a.pprf.txt", "/x/a.pp rf", ""})
        EXPECT_FALSE(isSettingsFile(bad)) << bad;
    EXPECT_EQ(settingsFileFilter(), "Printer Prefs (*.pprf *.PPrf *.PPRF)");
}

TEST(SettingsImport, RoundTripKeepsSettingsSizesContinuousAndDefault) {
    UtilityMod::SetPrintSetDefaults();
    printerVars.setValue("Name", "Shop: A&B");
    printerVars.setValue("Location", "Shelf=3;left");
    printerVars.setValue("Ribbon", true);
    printerVars.setValue("over", 2);
    printerVars.setValue("defHeat", "12");
    printerVars.setValue("slowdown", "25");
    printerVars.setValue("Connection", "USB");
    printerVars.setValue("Address", "ZX420");
    UtilityMod::LabelSizeList sizes = twoSizes();
    sizes << makeLabelSize("100x150", 100, 150, 2, true);
    const UtilityMod::PrinterVarsDict before = printerVars;

    for (const bool lineFeeds : {false, true}) {
        QString text = settingsExportText(printerVars, sizes, 2);
        if (lineFeeds) text.replace('\r', '\n');
        const SettingsImport in = parseSettingsExport(text);
        ASSERT_TRUE(in.ok) << in.error.toStdString();
        EXPECT_EQ(in.refused, QStringList({"Connection", "DefaultQueue", "Address", "QueueName",
                                           "Backend", "isShared"}));
        UtilityMod::sizes.clear();
        UtilityMod::defaultSizeIndex = -1;
        applySettingsImport(in);
        for (const QString& key : before.keys()) {
            if (in.refused.contains(key)) continue;
            EXPECT_EQ(printerVars.Value(key), before.Value(key)) << key.toStdString();
        }
        // The connection is the chosen printer's business: back to the defaults.
        EXPECT_EQ(printerVars.textOr("Connection"), "");
        EXPECT_EQ(printerVars.textOr("Address"), "");
        EXPECT_EQ(printerVars.textOr("Backend"), "vusb");
        ASSERT_EQ(UtilityMod::sizes.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(UtilityMod::sizes[i]->Name, sizes[i]->Name);
            EXPECT_NEAR(UtilityMod::sizes[i]->WidthInches(), sizes[i]->WidthInches(), 1e-10);
            EXPECT_NEAR(UtilityMod::sizes[i]->HeightInches(), sizes[i]->HeightInches(), 1e-10);
            EXPECT_EQ(UtilityMod::sizes[i]->continuous, sizes[i]->continuous);
            EXPECT_EQ(UtilityMod::sizes[i]->InternalName(), sizes[i]->InternalName());
        }
        EXPECT_EQ(UtilityMod::defaultSizeIndex, 2);
        printerVars = before;
    }
}

TEST(SettingsImport, OnlyKnownSettingsOfTheirKindAreTaken) {
    const QString text =
        "*QuasiSet0: \"Name=Imported;Ribbon=yes;UPS=TRUE;over=3;cutter=1;PPDLoc=/etc/shadow;"
        "Evil=1;slowdown=1&Opt=X;bufsize=4096;slowPage=;Location=a\x01;isShared=True;"
        "Model=ZX 420;\"\r\r\r";
    const SettingsImport in = parseSettingsExport(text);
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(in.refused,
              QStringList({"Ribbon", "PPDLoc", "Evil", "slowdown", "Location", "isShared"}));
    UtilityMod::printerModels = {std::make_shared<UtilityMod::PrinterModel>()};
    UtilityMod::printerModels[0]->Model = "zx 420";
    applySettingsImport(in);
    EXPECT_EQ(printerVars.Value("UPS"), UtilityMod::SettingValue(true));
    EXPECT_EQ(printerVars.Value("over"), UtilityMod::SettingValue(3));
    EXPECT_EQ(printerVars.Value("cutter"), UtilityMod::SettingValue("1"));
    EXPECT_EQ(printerVars.Value("Ribbon"), UtilityMod::SettingValue(false));
    EXPECT_EQ(printerVars.textOr("bufsize"), "4096");
    EXPECT_EQ(printerVars.textOr("slowPage", "x"), "");
    EXPECT_FALSE(printerVars.HasKey("slowdown"));
    EXPECT_FALSE(printerVars.HasKey("PPDLoc"));
    EXPECT_FALSE(printerVars.HasKey("Evil"));
    EXPECT_EQ(printerVars.textOr("Location"), "");
    EXPECT_EQ(UtilityMod::model, UtilityMod::printerModels[0]);
    // No size lines: no sizes and no default.
    EXPECT_TRUE(UtilityMod::sizes.isEmpty());
    EXPECT_EQ(UtilityMod::defaultSizeIndex, -1);
    UtilityMod::printerModels.clear();
    UtilityMod::model.reset();
}

TEST(SettingsImport, SizeBlockRules) {
    // Settings but no empty line: no sizes.
    SettingsImport in = parseSettingsExport("*QuasiSet0: \"Name=x;\"\r4x6!-!4!-!6\r");
    ASSERT_TRUE(in.ok);
    EXPECT_TRUE(in.sizes.isEmpty());
    // Sizes without a mark (an older file): the first is the default; field 4 absent
    // is 0; a comma reads as the decimal point; a repeated keyword is left out.
    in = parseSettingsExport(
        "*QuasiSet0: \"Name=x;\"\r\r\ra!-!4!-!6\rb!-!2,25!-!1!-!1\r"
        "a again!-!4!-!6\r\r\rafter!-!1!-!1\r");
    ASSERT_TRUE(in.ok) << in.error.toStdString();
    ASSERT_EQ(in.sizes.size(), 2);
    EXPECT_EQ(in.sizes[0]->continuous, 0);
    EXPECT_EQ(in.sizes[1]->WidthInches(), 2.25);
    EXPECT_EQ(in.sizes[1]->continuous, 1);
    EXPECT_EQ(in.defaultIndex, 0);
    // The mark on a size left out as a repeat marks the size kept.
    in = parseSettingsExport("s\n\na!-!4!-!6\nb!-!4!-!6!-!0!-!def\n");
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(in.sizes.size(), 1);
    EXPECT_EQ(in.defaultIndex, 0);
    // Sizes no program wrote make the file unusable, and nothing is taken.
    for (const char* bad :
         {"a!-!0!-!6", "a!-!-4!-!6", "a!-!4", "a!-!x!-!6", "a!-!4!-!6!-!3", "a!-!4!-!6!-!1.5",
          "!-!4!-!6", "a!-!1e3!-!6", "a!-!4!-!1001", "a\"b!-!4!-!6", "a=b!-!4!-!6",
          "a!-!4!-!6!-!0!-!def!-!x", "a!-!nan!-!6", "a!-!inf!-!6"}) {
        in = parseSettingsExport(QStringLiteral("*QuasiSet0: \"Name=x;\"\r\r\r") +
                                 QString::fromUtf8(bad) + QStringLiteral("\r"));
        EXPECT_FALSE(in.ok) << bad;
        EXPECT_FALSE(in.error.isEmpty()) << bad;
        EXPECT_TRUE(in.settings.isEmpty()) << bad;
        EXPECT_TRUE(in.sizes.isEmpty()) << bad;
    }
    // Empty or blank files are nothing to import.
    for (const char* blank : {"", "   ", "\r\n\r\n"}) EXPECT_FALSE(parseSettingsExport(blank).ok);
}
