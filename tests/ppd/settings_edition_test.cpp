// The edition table, the template cache, the extraction made from the first
// label size, and the size lists chosen by the settings.
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "ppd/Edition.h"
#include "ppd/PrinterVars.h"
#include "ppd/Template.h"
#include "tests/support/TestEnv.h"

using namespace UtilityMod;

// Each row names an edition and the make, raster filter and ddriver that SetDriverTypeFor must
// leave in the globals. The last row is an earlier edition spelt in lower case, and it must
// resolve to that edition's values.
TEST(SettingsEdition, EveryRowOfTheTable) {
    const struct {
        const char* edition;
        const char* make;
        const char* raster;
        const char* ddriver;
    } cases[] = {
        {"Rudev", "Rudev", "rastertoostrevaneZP", "ddri"},
        {"TSC", "TSC", "rastertoostrevaneTsP", "ddri97"},
        {"Citizen", "Citizen", "rastertoostrevaneCP", "ddri"},
        {"Datamax", "Datamax", "rastertoostrevaneDP", "ddri"},
        {"TEC", "TEC", "rastertoostrevaneTeP", "ddri"},
        {"Ostrevane", "Ostrevane", "rastertoostrevaneP", "ddri"},
        {"Honeywell - Intermec", "Honeywell - Intermec", "rastertoostrevaneIP", "ddri"},
        {"Brady", "Brady", "rastertoostrevaneBP", "ddri"},
        {"Argox", "Argox", "rastertoostrevaneArP", "ddri"},
        {"Dymo", "Dymo", "rastertoostrevaneDyP", "ddri"},
        {"Zevoviv", "Zevoviv", "rastertoostrevaneMoP", "ddri"},
        {"SATO", "SATO", "rastertoostrevaneSAP", "ddri"},
        {"Godex", "Godex", "rastertoostrevaneCIP", "ddri"},
        {"Tarnpost Online", "Tarnpost Online", "rastertoostrevaneStP", "ddri"},
        {"CAB", "CAB", "rastertoostrevaneCaP", "ddri"},
        {"Brindlex 5", "Brindlex 5", "rastertoostrevaneZP", "ddri"},
        {"POS Printer", "POS Printer", "rastertoostrevaneEsP", "ddri"},
        {"Brother", "Brother", "rastertoostrevaneBrP", "ddri"},
        {"Epson Colorworks", "Epson Colorworks", "rastertoostrevaneEpCoP", "ddri80"},
        {"Bixolon/Metapace", "Bixolon/Metapace", "rastertoostrevaneBiP", "ddri"},
        {"Wasp", "Wasp", "rastertoostrevaneWaP", "ddri"},
        {"Rollo", "Rollo", "rastertoostrevaneRoP", "ddri"},
        {"Seiko", "Seiko", "rastertoostrevaneSeiP", "ddri"},
        {"Munbyn", "Munbyn", "rastertoostrevaneMunP", "ddri"},
        {"epson colorworks", "Epson Colorworks", "rastertoostrevaneEpCoP", "ddri80"},
    };
    // The table holds 24 editions while the cases list has 25 rows, because the final row repeats
    // an edition in other letter case rather than adding one.
    EXPECT_EQ(editionTable().size(), 24);
    for (const auto& c : cases) {
        // Reset before every row, so values left by the previous row cannot make this row's checks
        // pass by accident.
        App::resetForTests();
        ASSERT_TRUE(SetDriverTypeFor(QString::fromUtf8(c.edition))) << c.edition;
        // The second call must give the same result as the first. Since rasterName is filterBase
        // plus "P", a repeated call must not append the suffix again and give "…PP".
        ASSERT_TRUE(SetDriverTypeFor(QString::fromUtf8(c.edition))) << c.edition;
        EXPECT_EQ(App::driverType, QString::fromUtf8(c.make));
        EXPECT_EQ(rasterName, QString::fromUtf8(c.raster));
        EXPECT_EQ(App::ddriver, QString::fromUtf8(c.ddriver));
    }

    // An edition outside the table changes nothing.
    App::resetForTests();
    // An unknown edition returns false and leaves the three reset values below untouched, so a
    // failed lookup never half-applies a row.
    EXPECT_FALSE(SetDriverTypeFor(QStringLiteral("Nobody")));
    EXPECT_EQ(App::driverType, QStringLiteral("Rudev"));
    EXPECT_EQ(rasterName, QStringLiteral("rastertoostrevane"));
    EXPECT_EQ(App::ddriver, QStringLiteral("ddri"));

    // The build's own edition.
    ASSERT_TRUE(SetDriverType());
    // SetDriverType looks up App::edition() in the same table. It is called twice here for the
    // same reason as above: the "P" suffix must be applied once.
    ASSERT_TRUE(SetDriverType());
    EXPECT_EQ(App::driverType, editionRow(App::edition())->make);
    EXPECT_EQ(rasterName, editionRow(App::edition())->filterBase + "P");
    // Restore the defaults so later tests do not start from this build's edition.
    App::resetForTests();
}

// The template is read once per path. Whatever the first zplBytes or zpl call finds (content,
// absence or an empty file) is what the run sees, until setTemplatePath names another file.
TEST(SettingsEdition, TemplateIsReadOnceByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath("zpl.ppd");
    // CRLF, lone LF, lone CR, a tab and a two-byte UTF-8 letter are mixed, so any line-end
    // normalising or re-encoding on the way in would show as a mismatch.
    const QByteArray bytes("*PPD-Adobe: \"4.3\"\r\n*% caf\xC3\xA9 @!PRNAME \t\n\n*End\r");
    ASSERT_TRUE(ov::test::writeFile(path, bytes));
    _x_zpl::setTemplatePath(path);
    EXPECT_EQ(_x_zpl::templatePath(), path);
    EXPECT_EQ(_x_zpl::zplBytes(), bytes);
    // zpl() is the text form of the same cache. Encoding it back to UTF-8 gives the identical
    // bytes, so decoding drops no line end or byte.
    EXPECT_EQ(_x_zpl::zpl().toUtf8(), bytes);
    // Changed on disk: the run keeps what it read.
    ASSERT_TRUE(ov::test::writeFile(path, "changed"));
    // The file now holds "changed", yet the bytes cached by the first read are still returned.
    EXPECT_EQ(_x_zpl::zplBytes(), bytes);

    // Missing at the first call: empty for the rest of the run, even once it exists.
    const QString missing = dir.filePath("later.ppd");
    // A new path starts a fresh read, and this file does not exist at that moment.
    _x_zpl::setTemplatePath(missing);
    EXPECT_TRUE(_x_zpl::zpl().isEmpty());
    ASSERT_TRUE(ov::test::writeFile(missing, "*PPD-Adobe: \"4.3\"\n"));
    // Creating the file afterwards has no effect, because the failed first read stays cached as
    // empty.
    EXPECT_TRUE(_x_zpl::zpl().isEmpty());

    const QString empty = dir.filePath("empty.ppd");
    ASSERT_TRUE(ov::test::writeFile(empty, QByteArray()));
    _x_zpl::setTemplatePath(empty);
    // An existing but empty file also gives empty text, so through zpl() it cannot be told apart
    // from a missing one.
    EXPECT_TRUE(_x_zpl::zpl().isEmpty());

    // The default place is the resources folder.
    _x_zpl::setTemplatePath(QString());
    // An empty path restores the default, the zpl.ppd file under reasourcesLoc().
    EXPECT_EQ(_x_zpl::templatePath(), reasourcesLoc() + "/zpl.ppd");
}

TEST(SettingsEdition, ExtractionFromTheFirstSize) {
    SetPrintSetDefaults();
    sizes.clear();
    // With no sizes there is nothing to extract from: the call returns false, and extracWidth
    // keeps the "0" set by SetPrintSetDefaults.
    EXPECT_FALSE(createextractwithlabelsize());
    EXPECT_EQ(printerVars.Text("extracWidth"), QStringLiteral("0"));

    // over and overTop are set beforehand to show that extraction keeps them rather than writing
    // its own defaults.
    printerVars.setValue("over", qint64(2));
    printerVars.setValue("overTop", QStringLiteral("1|2"));
    sizes.append(makeLabelSize("4x6", 4, 6, 0, false));
    sizes.append(makeLabelSize("big", 200, 300, 0, true));
    // The default index points at the second size, yet the expected values come from the first: 4
    // × 2540 = 10160 and 6 × 2540 = 15240. Extraction therefore takes sizes.first(), not the
    // default size.
    defaultSizeIndex = 1;
    ASSERT_TRUE(createextractwithlabelsize());
    const struct {
        const char* key;
        const char* text;
    } want[] = {{"forceExtrac", "True"},    {"extrac", "True"},
                {"extracPageWidth", "595"}, {"extracPageHeight", "842"},
                {"extracLeft", "0"},        {"extracTop", "0"},
                {"extracScale", "100"},     {"extracRot", "0"},
                {"extracWidth", "10160"},   {"extracHeight", "15240"},
                {"2+VAdjust", "0"},         {"cropLeft", "0"},
                {"cropTop", "0"},           {"cropWidth", "10160"},
                {"cropHeight", "15240"},    {"repeatAcross", "1"},
                {"repeatDown", "1"},        {"repeatHOff", "0"},
                {"repeatVOff", "0"},        {"over", "2"},
                {"overTop", "1|2"}};
    // Every key listed must read back as exactly this text, crop and repeat values included. The
    // crop box equals the extraction box, and there is one repeat across and down.
    for (const auto& w : want) EXPECT_EQ(printerVars.Text(w.key), QLatin1String(w.text)) << w.key;
    // Although Text renders it as "True", extrac must be stored as a boolean value, not as a
    // string.
    EXPECT_TRUE(printerVars.Value("extrac")->isBoolean());
    // The dictionary must hold exactly 77 entries afterwards, so any key added or dropped by the
    // extraction fails here.
    EXPECT_EQ(printerVars.Count(), 77);

    // Only the first size is swapped. With its last argument true, 100 and 150 become 10000 and
    // 15000, one hundred per unit, where the 4 by 6 size gave 2540 per unit.
    sizes.first() = makeLabelSize("100x150", 100, 150, 0, true);
    ASSERT_TRUE(createextractwithlabelsize());
    EXPECT_EQ(printerVars.Text("extracWidth"), QStringLiteral("10000"));
    EXPECT_EQ(printerVars.Text("cropHeight"), QStringLiteral("15000"));
    // Put the shared globals back for the tests that follow.
    sizes.clear();
    defaultSizeIndex = -1;
}

// SetDefaultLabelSizes chooses the list from App::driverType together with the language and
// defEdge settings, so each step changes one input and checks the list length.
TEST(SettingsEdition, SizeListsFollowTheSettings) {
    App::resetForTests();
    App::driverType = QStringLiteral("Brother");
    printerVars.clear();
    SetDefaultLabelSizes();  // no settings at all: the millimetre list
    EXPECT_EQ(defaultSizes.size(), 17);
    SetPrintSetDefaults();
    // Setting "language" to "z" switches this driver type to the 41-entry list.
    printerVars.setValue("language", QStringLiteral("z"));
    SetDefaultLabelSizes();
    EXPECT_EQ(defaultSizes.size(), 41);
    // A value holding Z plus a second part after a bar does not count. The list falls back to the
    // 17-entry one.
    printerVars.setValue("Language", QStringLiteral("Z|x"));
    SetDefaultLabelSizes();
    EXPECT_EQ(defaultSizes.size(), 17);

    // For this driver type the language no longer matters: 19 sizes by default, and only 6 when
    // defEdge is "1".
    App::driverType = QStringLiteral("Epson Colorworks");
    SetDefaultLabelSizes();
    EXPECT_EQ(defaultSizes.size(), 19);
    printerVars.setValue("defEdge", QStringLiteral("1"));
    SetDefaultLabelSizes();
    EXPECT_EQ(defaultSizes.size(), 6);
    // Removing defEdge restores 19, so a missing key counts the same as an unset edge.
    printerVars.Remove("defEdge");
    SetDefaultLabelSizes();
    EXPECT_EQ(defaultSizes.size(), 19);
    // Clear the list and reset App so the chosen driver type does not leak into other tests.
    defaultSizes.clear();
    App::resetForTests();
}
