// The settings export file: its exact bytes, the numbers it writes, and the
// import that takes back every setting the export writes, each checked, never
// the connection, with every size, its continuous value and the default; and
// the queue an import installs, as the exported one.
#include <gtest/gtest.h>

#include "catalogue/LabelSize.h"
#include "catalogue/PrinterModel.h"
#include "core/AppState.h"
#include "maintenance/ExportFile.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/Template.h"
#include "queues/Installer.h"
#include "support/TestEnv.h"

using namespace ov;
using UtilityMod::makeLabelSize;
using UtilityMod::printerVars;

namespace {

UtilityMod::LabelSizeList twoSizes() {
    return {makeLabelSize("4x6", 4, 6, 0, false), makeLabelSize("Cont 2.25", 2.25, 1.25, 1, false)};
}

}  // namespace

// plainDecimal never writes an exponent or a negative zero, and it rounds to at most nine
// decimals: 100 / 25.4 is 3.93700787401..., which becomes "3.937007874". 152.4 / 25.4 may not come
// out as exactly 6 in binary, yet it prints "6". A tiny negative value rounds to "0", and infinity
// also gives "0".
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

// The settings go on one quoted line of key=value; pairs, and booleans are written as True or
// False. The Location value holds '=' and ';', and it is written with a leading "%%" and its ';'
// escaped, so it cannot end the pair early.
TEST(SettingsExport, GoldenBytes) {
    UtilityMod::PrinterVarsDict vars;
    vars.setValue("Name", "Shop Label");
    vars.setValue("Ribbon", false);
    vars.setValue("over", 0);
    vars.setValue("Location", "a=b;c");
    // Default index 0 puts the "!-!def" mark on 4x6 alone. Every line ends in a bare CR, and the
    // sizes follow the two empty lines.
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
    // Default index 1 moves the mark to the second size, "Cont 2.25".
    EXPECT_TRUE(full.endsWith("\r\r\r4x6!-!4!-!6!-!0\rCont 2.25!-!2.25!-!1.25!-!1!-!def\r"));
}

// A name holding the field separator or a line break would split or merge size lines. The export
// instead returns empty text and fills the error.
TEST(SettingsExport, SizeNamesThatWouldBreakALineAreRefused) {
    QString error;
    for (const char* name : {"a!-!b", "two\rlines", "line\nfeed"}) {
        error.clear();
        // A null error pointer is never passed here, so the error text can always be checked.
        EXPECT_TRUE(
            settingsExportText({}, {makeLabelSize(name, 1, 1, 0, false)}, 0, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}

TEST(SettingsExport, FileNamesAndExtensions) {
    // The name is trimmed and its '/' becomes '_', so the result cannot name a directory.
    EXPECT_EQ(exportFileName(" Shop Label "), "Shop Label.PPrf");
    EXPECT_EQ(exportFileName("a/b"), "a_b.PPrf");
    // The extension check ignores case and needs a base name before it.
    for (const char* good : {"/x/a.PPrf", "/x/a.pprf", "/x/a.PPRF", "/x/a.pPrF", "b.c.pprf"})
        EXPECT_TRUE(isSettingsFile(good)) << good;
    // A bare "pprf" with no dot, a dot file, a trailing second extension, a space inside and an
    // empty path are all refused.
    for (const char* bad : {"/x/a.txt", "/x/pprf", "/x/.pprf", "/x/a.pprf.txt", "/x/a.pp rf", ""})
        EXPECT_FALSE(isSettingsFile(bad)) << bad;
    EXPECT_EQ(settingsFileFilter(), "Printer Prefs (*.pprf *.PPrf *.PPRF)");
}

// Values holding ':', '&', '=' and ';' must survive the escape in the settings line. The third
// size is continuous 2 and is the default.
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
    printerVars.setValue("Model", "ZX420");
    UtilityMod::LabelSizeList sizes = twoSizes();
    sizes << makeLabelSize("100x150", 100, 150, 2, true);
    const UtilityMod::PrinterVarsDict before = printerVars;

    // Each pass reads the same export twice: first with CR line ends, then with every CR turned
    // into LF.
    for (const bool lineFeeds : {false, true}) {
        QString text = settingsExportText(printerVars, sizes, 2);
        if (lineFeeds) text.replace('\r', '\n');
        const SettingsImport in = parseSettingsExport(text);
        ASSERT_TRUE(in.ok) << in.error.toStdString();
        // The connection's keys are left out without a word.
        EXPECT_TRUE(in.refused.isEmpty()) << in.refused.join(' ').toStdString();
        // The globals are emptied so that only the import can refill the sizes and the default.
        UtilityMod::sizes.clear();
        UtilityMod::defaultSizeIndex = -1;
        applySettingsImport(in);
        const QStringList connection = {"Connection", "DefaultQueue", "Address",
                                        "QueueName",  "Backend",      "isShared"};
        // Only the keys outside the connection list must match the snapshot.
        for (const QString& key : before.keys()) {
            if (connection.contains(key)) continue;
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
            // The internal name is compared too, so rounding the sizes through plain decimals must
            // keep it unchanged.
            EXPECT_EQ(UtilityMod::sizes[i]->InternalName(), sizes[i]->InternalName());
        }
        EXPECT_EQ(UtilityMod::defaultSizeIndex, 2);
        printerVars = before;
    }
}

// Ribbon=yes is refused while UPS=TRUE is taken as true, so a boolean must spell true or false.
// slowdown is refused for its '&' value and Location for its control byte. Evil appears twice but
// is named once. PPDLoc and isShared are dropped without being named.
TEST(SettingsImport, OnlyKnownSettingsOfTheirKindAreTaken) {
    const QString text =
        "*QuasiSet0: \"Name=Imported;Ribbon=yes;UPS=TRUE;over=3;cutter=1;PPDLoc=/etc/shadow;"
        "Evil=1;slowdown=1&Opt=X;bufsize=4096;slowPage=;Location=a\x01;isShared=True;"
        "Model=ZX 420;Evil=2;\"\r\r\r4x6!-!4!-!6\r";
    const SettingsImport in = parseSettingsExport(text);
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(in.refused, QStringList({"Ribbon", "Evil", "slowdown", "Location"}));
    // The catalogue model is written in lower case with a space, so the file's "ZX 420" must match
    // it without regard to case.
    UtilityMod::printerModels = {std::make_shared<UtilityMod::PrinterModel>()};
    UtilityMod::printerModels[0]->Model = "zx 420";
    // The page another queue was edited on is not this queue's.
    UtilityMod::extractionImage = "/tmp/another-queue.pdf";
    applySettingsImport(in);
    EXPECT_EQ(UtilityMod::extractionImage, "");
    EXPECT_EQ(printerVars.Value("UPS"), UtilityMod::SettingValue(true));
    EXPECT_EQ(printerVars.Value("over"), UtilityMod::SettingValue(3));
    EXPECT_EQ(printerVars.Value("cutter"), UtilityMod::SettingValue("1"));
    // Ribbon reads false although the file gave a value: a refused key's value is not applied.
    EXPECT_EQ(printerVars.Value("Ribbon"), UtilityMod::SettingValue(false));
    EXPECT_EQ(printerVars.textOr("bufsize"), "4096");
    // The fallback "x" would show up if the empty slowPage value had been dropped instead of kept.
    EXPECT_EQ(printerVars.textOr("slowPage", "x"), "");
    EXPECT_FALSE(printerVars.HasKey("slowdown"));
    EXPECT_FALSE(printerVars.HasKey("PPDLoc"));
    EXPECT_FALSE(printerVars.HasKey("Evil"));
    EXPECT_EQ(printerVars.textOr("Location"), "");
    EXPECT_EQ(UtilityMod::model, UtilityMod::printerModels[0]);
    // The single size line has three fields, so it is continuous 0. Being the only unmarked size,
    // it becomes the default.
    ASSERT_EQ(UtilityMod::sizes.size(), 1);
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 0);
    UtilityMod::printerModels.clear();
    UtilityMod::model.reset();
}

TEST(SettingsImport, SizeBlockRules) {
    const QString head = "*QuasiSet0: \"Name=x;Model=ZX420;\"";
    // Settings but no empty line, or an empty size block: no sizes, and no
    // window could give the queue one (its sizes cannot be edited once it
    // extracts labels): the file cannot be used.
    for (const QString& sizeless :
         {head + "\r4x6!-!4!-!6\r", head + "\r\r\r", head, head + "\r\r\r\r\r\r4x6!-!4!-!6\r"}) {
        const SettingsImport none = parseSettingsExport(sizeless);
        EXPECT_FALSE(none.ok) << sizeless.toStdString();
        EXPECT_EQ(none.error, "The settings file cannot be used: it holds no label sizes.");
        // When the file fails, the settings are emptied too, so nothing is half applied.
        EXPECT_TRUE(none.settings.isEmpty());
    }
    SettingsImport in;
    // Sizes without a mark (an older file): the first is the default; field 4 absent
    // is 0; a comma reads as the decimal point; a repeated keyword is left out.
    in = parseSettingsExport(head +
                             "\r\r\ra!-!4!-!6\rb!-!2,25!-!1!-!1\r"
                             "a again!-!4!-!6\r\r\rafter!-!1!-!1\r");
    ASSERT_TRUE(in.ok) << in.error.toStdString();
    ASSERT_EQ(in.sizes.size(), 2);
    EXPECT_EQ(in.sizes[0]->continuous, 0);
    EXPECT_EQ(in.sizes[1]->WidthInches(), 2.25);
    EXPECT_EQ(in.sizes[1]->continuous, 1);
    EXPECT_EQ(in.defaultIndex, 0);
    // The mark on a size left out as a repeat marks the size kept.
    in = parseSettingsExport(head + "\n\na!-!4!-!6\nb!-!4!-!6!-!0!-!def\n");
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(in.sizes.size(), 1);
    EXPECT_EQ(in.defaultIndex, 0);
    // Of two sizes marked default, the first is the default.
    in = parseSettingsExport(head + "\r\r\ra!-!4!-!6\rb!-!2!-!1!-!0!-!def\rc!-!3!-!1!-!0!-!def\r");
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(in.defaultIndex, 1);
    // Sizes no program wrote make the file unusable, and nothing is taken.
    for (const char* bad :
         {"a!-!0!-!6", "a!-!-4!-!6", "a!-!4", "a!-!x!-!6", "a!-!4!-!6!-!3", "a!-!4!-!6!-!1.5",
          "!-!4!-!6", "a!-!1e3!-!6", "a!-!4!-!1001", "a\"b!-!4!-!6", "a=b!-!4!-!6",
          "a!-!4!-!6!-!0!-!def!-!x", "a!-!nan!-!6", "a!-!inf!-!6"}) {
        in = parseSettingsExport(head + "\r\r\r" + QString::fromUtf8(bad) + "\r");
        EXPECT_FALSE(in.ok) << bad;
        EXPECT_FALSE(in.error.isEmpty()) << bad;
        EXPECT_TRUE(in.settings.isEmpty()) << bad;
        EXPECT_TRUE(in.sizes.isEmpty()) << bad;
    }
    // Empty or blank files are nothing to import.
    for (const char* blank : {"", "   ", "\r\n\r\n"}) EXPECT_FALSE(parseSettingsExport(blank).ok);
}

TEST(SettingsImport, AFileThatCannotBeInstalledSaysWhy) {
    const struct {
        const char* text;
        const char* error;
    } unusable[] = {
        {"\r\r4x6!-!4!-!6\r", "it holds no printer settings"},
        {"4x6!-!4!-!6\n", "it holds no printer settings"},
        {"*QuasiSet0: \"\"\r\r\r4x6!-!4!-!6\r", "it holds no printer settings"},
        {"*QuasiSet0: \"Evil=1;Connection=USB;\"\r\r\r", "it holds no printer settings"},
        {"*QuasiSet0: \"Name=x;Language=Z;\"\r\r\r4x6!-!4!-!6\r", "it names no printer model"},
        {"*QuasiSet0: \"Name=x;Model=;\"\r\r\r", "it names no printer model"},
        {" \r\n ", "The settings file is empty."},
    };
    // Each failure keeps both the settings and the refused list empty, so the user never gets a
    // notice about a file that is unusable anyway.
    for (const auto& u : unusable) {
        const SettingsImport in = parseSettingsExport(QString::fromUtf8(u.text));
        EXPECT_FALSE(in.ok) << u.text;
        EXPECT_TRUE(in.error.contains(u.error)) << in.error.toStdString();
        EXPECT_TRUE(in.settings.isEmpty()) << u.text;
        EXPECT_TRUE(in.refused.isEmpty()) << u.text;
    }

    // A model the catalogue does not hold is said at once.
    UtilityMod::printerModels = {std::make_shared<UtilityMod::PrinterModel>("ZX420")};
    SettingsImport in = parseSettingsExport("*QuasiSet0: \"Model=ZX999;\"\r\r\r4x6!-!4!-!6\r");
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(importModelProblem(in),
              "The settings file cannot be used: its printer model (ZX999) is not in the list "
              "of printer models.");
    in = parseSettingsExport("*QuasiSet0: \"Model=zx420;\"\r\r\r4x6!-!4!-!6\r");
    // A lower-case model still matches the catalogue's ZX420.
    EXPECT_EQ(importModelProblem(in), "");
    UtilityMod::printerModels.clear();
    // With an empty catalogue, no model can match, so a problem is always reported.
    EXPECT_FALSE(importModelProblem(in).isEmpty());
}

TEST(SettingsImport, KeysLeftOutAreNamed) {
    // An empty list gives no notice at all, so the caller can skip showing it.
    EXPECT_EQ(refusedSettingsNotice({}), "");
    EXPECT_EQ(refusedSettingsNotice({"Evil", "Ribbon"}),
              "These settings in the file were left out, because this program does not use "
              "them or their values are not ones it writes: Evil, Ribbon.");
    QStringList many;
    for (int i = 0; i < 15; ++i) many << QStringLiteral("k%1").arg(i);
    // The first name is 63 characters with a tab. It is shown as its first 37 characters, with the
    // tab as a space, followed by "...". Only twelve names are listed, k0 through k11, and the
    // other 3 are counted.
    many[0] = "a\tb" + QString(60, 'x');
    const QString notice = refusedSettingsNotice(many);
    EXPECT_TRUE(notice.endsWith(": a b" + QString(34, 'x') +
                                "..., k1, k2, k3, k4, k5, k6, k7, k8, "
                                "k9, k10, k11 and 3 more."))
        << notice.toStdString();
}

namespace {

// The lines of a PPD that give the queue's resolutions and label sizes.
QStringList resolutionAndSizeLines(const QString& ppd) {
    QStringList out;
    // Only '\n' splits the PPD text, so each line must start exactly with one of the prefixes to
    // be kept.
    for (const QString& line : ppd.split('\n'))
        if (line.startsWith("*Resolution") || line.startsWith("*DefaultResolution") ||
            line.startsWith("*PageSize") || line.startsWith("*DefaultPageSize") ||
            line.startsWith("*PageSet"))
            out << line;
    return out;
}

// The device URI and the PPD lines of the queue an install of the current
// settings and sizes makes.
std::pair<QString, QStringList> queueOfTheSettings() {
    // The PPD is built from the globals printerVars and UtilityMod::sizes, so it reflects whatever
    // the caller set.
    const UtilityMod::PpdText ppd = UtilityMod::BuildPPDText();
    EXPECT_TRUE(ppd.ok) << ppd.error.toStdString();
    // PPDLoc is set before the install command is built. The round-trip test skips PPDLoc when
    // comparing because this helper rewrites it.
    printerVars.setValue("PPDLoc", "/ppds/" + ppd.fileName);
    const auto command = buildInstallCommand(1);
    // If no command can be built, the URI comes back empty and the test's URI check fails.
    return {command ? command->deviceUri : QString(), resolutionAndSizeLines(ppd.text)};
}

}  // namespace

// Every key the export writes comes back, and the queue installed from the
// import on the same printer is the exported one: device URI (the printer
// group's USB scheme, the expert options), resolutions and sizes.
TEST(SettingsImport, ExportThenImportGivesTheSameQueuePerPrinterGroup) {
    ov::test::ScopedUi ui;
    const struct {
        const char* group;  // nullptr: the model has none
        const char* resolutions;
        const char* uri;
    } groups[] = {
        {nullptr, "203,300", "vusb://Zevoviv/ZX420?serial=7&Opt=BXVG&Buf=25&Chu=4096"},
        {"BMP", "203,300 300", "vusbu://Zevoviv/ZX420?serial=7&Opt=BXVG&Buf=25&Chu=4096"},
        {"BMP", "", "vusbu://Zevoviv/ZX420?serial=7&Opt=BXVG&Buf=25&Chu=4096"},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(std::string(g.group ? g.group : "no group") + " " + g.resolutions);
        // Each row starts from a fresh app and the Linux OS value, so the rows do not leak state
        // into each other. The PPD template is read from the source tree.
        App::resetForTests();
        App::osver = App::kLinuxOsver;
        UtilityMod::SetDriverTypeFor("Zevoviv");
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::setDefaultPageSetup(QSize(612, 792));
        _x_zpl::setTemplatePath(ov::test::sourceDir() + "/driver/resources/zpl.ppd");
        // What the model page, the windows and the install keep beside the defaults.
        printerVars.setValue("Name", "Dispatch Labels");
        printerVars.setValue("Make", "Zevoviv");
        printerVars.setValue("Model", "ZX420");
        printerVars.setValue("Language", "Z");
        if (g.group) printerVars.setValue("prinGroup", g.group);
        printerVars.setValue("DPIOpts", g.resolutions);
        printerVars.setValue("headwidth", "4");
        printerVars.setValue("slowdown", "25");
        printerVars.setValue("bufsize", "4096");
        printerVars.setValue("slowPage", "300");
        printerVars.setValue("extracRot", "270");
        printerVars.setValue("origRot", "90");
        printerVars.setValue("extracWidth", "10160|5080");
        printerVars.setValue("extracHeight", "15240|2540");
        printerVars.setValue("Connection", "USB");
        printerVars.setValue("Backend", "vusb://Zevoviv/ZX420?serial=7");
        printerVars.setValue("Address", "ZX420");
        UtilityMod::sizes = twoSizes();
        UtilityMod::defaultSizeIndex = 1;
        // The queue from the hand-set values is the reference, and its URI must match the row.
        const auto original = queueOfTheSettings();
        EXPECT_EQ(original.first.toStdString(), g.uri);
        const UtilityMod::PrinterVarsDict exported = printerVars;

        // The export marks index 1, which matches defaultSizeIndex above.
        const SettingsImport in =
            parseSettingsExport(settingsExportText(printerVars, UtilityMod::sizes, 1));
        ASSERT_TRUE(in.ok) << in.error.toStdString();
        EXPECT_TRUE(in.refused.isEmpty()) << in.refused.join(' ').toStdString();
        // The defaults and the cleared sizes make sure every value compared afterward came from
        // the import.
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::sizes.clear();
        applySettingsImport(in);
        const QStringList chosenPrinter = {"Connection", "DefaultQueue", "Address", "QueueName",
                                           "Backend",    "isShared",     "PPDLoc"};
        for (const QString& key : exported.keys()) {
            if (chosenPrinter.contains(key)) continue;
            // A key missing after the import reads "(none)", so the loss shows up as a mismatch.
            EXPECT_EQ(printerVars.textOr(key, "(none)").toStdString(),
                      exported.Value(key)->toText().toStdString())
                << key.toStdString();
        }
        // The selection window chooses the same printer.
        for (const char* key : {"Connection", "Backend", "Address"})
            printerVars.setValue(key, *exported.Value(key));
        const auto imported = queueOfTheSettings();
        EXPECT_EQ(imported.first.toStdString(), original.first.toStdString());
        EXPECT_EQ(imported.second.join('\n').toStdString(),
                  original.second.join('\n').toStdString());
    }
    // Clearing the sizes and the app state here keeps them from leaking into later tests.
    UtilityMod::sizes.clear();
    App::resetForTests();
}

TEST(SettingsImport, TheValuesTheProgramWritesAndNoOthers) {
    const struct {
        const char* key;
        std::vector<const char*> good, bad;
    } rows[] = {
        {"DPIOpts",
         {"203", "203,300", "300 600", "203,300 300,600", ""},
         {"203,", "x", "203|300", "2033333"}},
        {"prinGroup", {"BMP", "bmp", "vusbu"}, {"", "BMP2", "vusb"}},
        {"headwidth", {"4", "", "2.9"}, {"-4", "4in", "12345", "2.9.1"}},
        {"origRot", {"0", "90", "-90", "270"}, {"", "90.5", "x"}},
        {"extracWidth",
         {"0", "10160", "10160|5080"},
         {"-10160", "0|5080", "10160|", "nan", "inf", "1e3", "", "101.5"}},
        {"extracHeight", {"0", "15240"}, {"-1", "00", "0.0"}},
        {"slowPage", {"", "0", "300"}, {"-1", "1.5"}},
    };
    for (const auto& r : rows) {
        for (const char* v : r.good) {
            const SettingsImport in = parseSettingsExport(
                QStringLiteral("*QuasiSet0: \"Model=ZX420;%1=%2;\"\r\r4x6!-!4!-!6\r")
                    .arg(r.key, v));
            // A bad value refuses only its own key, never the file. Here the size block follows a
            // single empty line.
            ASSERT_TRUE(in.ok);
            EXPECT_TRUE(in.refused.isEmpty()) << r.key << "=" << v;
            // Two settings means Model plus the key under test.
            EXPECT_EQ(in.settings.size(), 2) << r.key << "=" << v;
        }
        for (const char* v : r.bad) {
            const SettingsImport in = parseSettingsExport(
                QStringLiteral("*QuasiSet0: \"Model=ZX420;%1=%2;\"\r\r4x6!-!4!-!6\r")
                    .arg(r.key, v));
            ASSERT_TRUE(in.ok);
            EXPECT_EQ(in.refused.join(' ').toStdString(), r.key) << r.key << "=" << v;
        }
    }
}

// Every extraction key takes only what the editor that writes it can write
// (or its default, a queue without an extraction), and a refused key is named
// in the notice: a value no window writes would reach the driver unchecked.
TEST(SettingsImport, ExtractionValuesNoEditorWritesAreRefusedByName) {
    const struct {
        const char* key;
        std::vector<const char*> good, bad;
    } rows[] = {
        {"extracRot", {"0", "90", "180", "270"}, {"45", "-90", "360", "90.0", ""}},
        {"extracScale", {"0", "100", "49.5", "100|62.5"}, {"-30", "NaN", "nan", "150", "inf"}},
        {"repeatAcross", {"1", "100"}, {"0", "-1", "101", "2.5"}},
        {"repeatDown", {"1", "12"}, {"0", "999999999"}},
        {"over", {"0", "3", "100"}, {"999999999", "-1", "101"}},
        {"extracLeft", {"0", "13441", "10877|-59", "-2000"}, {"9999999", "100|30000", "1.5"}},
        {"extracTop", {"0", "-59", "29700"}, {"-99999", "30000", "x"}},
        {"extracPageWidth", {"595", "841"}, {"0", "-595"}},
        {"extracPageHeight", {"842"}, {"0", "842.5"}},
        {"cropLeft", {"0", "353"}, {"1.5", "x"}},
        {"repeatHOff", {"0", "-247"}, {"1e3"}},
        {"overTop", {"", "353|", "1|-2|"}, {"1||", "x|"}},
        {"2+VAdjust", {"0", "-255.5"}, {"1,5", "abc"}},
    };
    const auto parsed = [](const char* key, const char* value) {
        return parseSettingsExport(
            QStringLiteral("*QuasiSet0: \"Model=ZX420;%1=%2;\"\r\r4x6!-!4!-!6\r").arg(key, value));
    };
    for (const auto& r : rows) {
        for (const char* v : r.good) {
            const SettingsImport in = parsed(r.key, v);
            ASSERT_TRUE(in.ok) << in.error.toStdString();
            EXPECT_TRUE(in.refused.isEmpty()) << r.key << "=" << v;
            EXPECT_EQ(in.settings.size(), 2) << r.key << "=" << v;
        }
        for (const char* v : r.bad) {
            const SettingsImport in = parsed(r.key, v);
            ASSERT_TRUE(in.ok) << in.error.toStdString();
            EXPECT_EQ(in.refused, QStringList{r.key}) << r.key << "=" << v;
            // With the key refused, only Model is left among the settings. The notice then ends
            // with that key's name alone.
            EXPECT_EQ(in.settings.size(), 1) << r.key << "=" << v;
            EXPECT_TRUE(
                refusedSettingsNotice(in.refused).endsWith(QStringLiteral(": %1.").arg(r.key)))
                << r.key << "=" << v;
        }
    }
    // A place is judged against the page the file gives.
    const SettingsImport wide = parseSettingsExport(
        "*QuasiSet0: \"Model=ZX420;extracPageWidth=1684;extracLeft=40000;\"\r\r4x6!-!4!-!6\r");
    EXPECT_TRUE(wide.refused.isEmpty());
}
