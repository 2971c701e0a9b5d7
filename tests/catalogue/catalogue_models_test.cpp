// The printer-model catalogue on fixture databases made here: order, languages,
// notes, options, generic models, "Other POS Printer", two-make editions, and
// the failures (missing file, table, column).
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "catalogue/Catalogue.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/support/TestEnv.h"

using namespace UtilityMod;
using ov::test::catalogueColumns;
using ov::test::makeCatalogue;
using ov::test::row;

namespace {

// Collects the Model text of every entry in the global printerModels list, in list order, so that
// one expectation covers the whole result, generic models included.
QStringList names() {
    QStringList out;
    for (const PrinterModelRef& m : printerModels) out << m->Model;
    return out;
}

// Gives each test an empty temporary folder and a printersDB path inside it, which the test fills
// with makeCatalogue or writeFile, or leaves absent; ui records the messages the code under test
// shows.
class Catalogue : public ::testing::Test {
protected:
    // printerModels is one global list shared by all tests, so it is emptied here and again in
    // TearDown; otherwise a test expecting an empty result could see the previous test's models.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("printersDB"));
        printerModels.clear();
    }
    void TearDown() override { printerModels.clear(); }
    QTemporaryDir dir;
    QString file;
    ov::test::ScopedUi ui;
};

}  // namespace

TEST_F(Catalogue, ReadsTheMakeInBinaryOrderWithGenericAndPosModelsLast) {
    // The rows mix letter case and include a null-model row, two POS rows that differ only in
    // case, a row of another make, and a row whose make is the lower-case spelling.
    ASSERT_EQ(makeCatalogue(file, catalogueColumns(),
                            {
                                row("Zevoviv", "Other POS Printer", "ESCP", "second"),
                                row("Zevoviv", "ZT410 - ZPL - 300dpi", "EPL"),
                                row("Zevoviv", "alpha", "TSPL", "", "", "ZPL/EPL"),
                                row("Zevoviv", "Beta", "ZPL", "two", "pick me", "EPL"),
                                row("Rudev", "LP2844", "EPL"),
                                row("zevoviv", "wrong case make", "EPL"),
                                row("Zevoviv", "9416 203 dpi", "Fin", "", "", "ZPL"),
                                row("Zevoviv", "OTHER POS PRINTER", "ESCP", "first"),
                                row("Zevoviv", "Ends - ", "EPL"),
                                {QString("Zevoviv"), QVariant(), QVariant(), QVariant(), QVariant(),
                                 QVariant(), QVariant(), QVariant()},
                            }),
              QString());
    const CatalogueResult r = GetPrinterModelsFrom(file, QStringLiteral("Zevoviv"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Byte order puts the null model first, then digits, then capitals, then lower case ("Beta" <
    // "Ends - " < "ZT410 ..." < "alpha"). The generic model follows the rows, and the POS entry
    // comes last. Neither the other make nor the lower-case make row is read.
    EXPECT_EQ(names(), (QStringList{"", "9416 203 dpi", "Beta", "Ends - ", "ZT410 - ZPL - 300dpi",
                                    "alpha", "Other Zevoviv Printer", "Other POS Printer"}));
    EXPECT_TRUE(ui.ui.messages.isEmpty());

    const PrinterModelRef ref = printerModels[1];
    // language is the defLanguage column in lower case ("Fin" gives "fin"), and TryLanguages is
    // the trylang text split at "/".
    EXPECT_EQ(ref->language, QStringLiteral("fin"));
    EXPECT_EQ(ref->TryLanguages, QStringList{QStringLiteral("ZPL")});
    const PrinterModelRef beta = printerModels[2];
    EXPECT_EQ(beta->language, QStringLiteral("zpl"));
    EXPECT_EQ(beta->Notes, QStringLiteral("two"));
    EXPECT_EQ(beta->SelectNotes, QStringLiteral("pick me"));
    // The column says EPL in both cases, yet "Ends - " gets an empty language and "ZT410 - ZPL -
    // 300dpi" gets "zpl". A model name containing " - " therefore takes its language from the part
    // after the first " - ", which is empty here.
    EXPECT_EQ(printerModels[3]->language, QString());  // a name ending in " - "
    EXPECT_EQ(printerModels[4]->language, QStringLiteral("zpl"));
    // "ZPL/EPL" splits into two entries kept in their written order, and an empty notes column
    // gives empty Notes.
    EXPECT_EQ(printerModels[5]->TryLanguages, (QStringList{"ZPL", "EPL"}));
    EXPECT_TRUE(printerModels[5]->Notes.isEmpty());

    // Every column reaches options unchanged, by name without regard to case.
    EXPECT_EQ(printerModels[5]->options.keys(), catalogueColumns());
    // The column is listed as "trylang", as its removal further down shows, so finding it as
    // "TRYLANG" proves the lookup ignores case; options hold the raw column text, not the parsed
    // list.
    EXPECT_EQ(printerModels[5]->options.value("TRYLANG"), QStringLiteral("ZPL/EPL"));
    EXPECT_EQ(printerModels[5]->options.value("defLanguage"), QStringLiteral("TSPL"));
    EXPECT_EQ(printerModels[5]->options.value("resolution"), QStringLiteral("203"));

    // The generic model is a separate copy of its reference row.
    const PrinterModelRef generic = printerModels[6];
    // The generic entry is a separate object from the reference row, with an empty language but
    // the reference row's options and TryLanguages.
    EXPECT_NE(generic.get(), ref.get());
    EXPECT_TRUE(generic->language.isEmpty());
    EXPECT_EQ(generic->options.value("model"), QStringLiteral("9416 203 dpi"));
    EXPECT_EQ(generic->TryLanguages, QStringList{QStringLiteral("ZPL")});
    // Changing the copy's options and list leaves the reference row's "4" and its single language
    // untouched, so the two share no containers.
    generic->options.insert("cupsModel", "99");
    generic->TryLanguages << "X";
    EXPECT_EQ(ref->options.value("cupsModel"), QStringLiteral("4"));
    EXPECT_EQ(ref->TryLanguages.size(), 1);

    // The later of two "Other POS Printer" rows (query order) is kept, last.
    EXPECT_EQ(printerModels.last()->Notes, QStringLiteral("second"));

    // A second run gives the same list, not a doubled one.
    ASSERT_TRUE(GetPrinterModelsFrom(file, QStringLiteral("Zevoviv")).ok());
    // Eight entries again: each read replaces the list instead of appending to it.
    EXPECT_EQ(printerModels.size(), 8);
}

TEST_F(Catalogue, DatamaxGenericNamesFollowRowOrder) {
    ASSERT_EQ(makeCatalogue(file, catalogueColumns(),
                            {
                                row("Datamax", "w1110"),
                                row("Datamax", "MP Compact 4 203 dpi"),
                                row("Datamax", "MP Compact 4  203 dpi"),
                                row("Datamax", "I-4206"),
                                row("Datamax", "E-4204B"),
                                row("Datamax", "W-6308"),
                                row("Datamax", "e-4204b"),
                            }),
              QString());
    ASSERT_TRUE(GetPrinterModelsFrom(file, QStringLiteral("Datamax")).ok());
    // In byte order, the double-space model precedes the single-space one. Generic names are
    // appended in row order, a name produced twice is kept twice, and rows without a generic name
    // add nothing, so seven rows give five generic entries.
    EXPECT_EQ(names(),
              (QStringList{"E-4204B", "I-4206", "MP Compact 4  203 dpi", "MP Compact 4 203 dpi",
                           "W-6308", "e-4204b", "w1110", "Other New DPL Datamax Printer",
                           "Other Old DPL Datamax Printer", "Other LabelPoint Printer",
                           "Other New DPL Datamax Printer", "Other Workstation Datamax Printer"}));
}

TEST_F(Catalogue, TwoMakeEditionsAndEditionsWithoutGenericModels) {
    ASSERT_EQ(makeCatalogue(file, catalogueColumns(),
                            {
                                row("Metapace", "T-1"),
                                row("Bixolon", "SLP-TX400X"),
                                row("Bixolon/Metapace", "Combined"),
                                row("Bixolon", "SLP-T400"),
                                row("Intermec", "PX4i-IPL"),
                                row("Honeywell", "PC42t"),
                                row("Intermec", "PX4i-DP"),
                                row("Dymo", "LabelWriter 450"),
                                row("Dymo", "Other POS Printer"),
                            }),
              QString());
    ASSERT_TRUE(GetPrinterModelsFrom(file, QStringLiteral("Bixolon/Metapace")).ok());
    // A slash-joined edition reads the rows of each make named in it, in byte order, but not the
    // row stored under the joined text itself. Its generic names carry the edition text.
    EXPECT_EQ(names(),
              (QStringList{"SLP-T400", "SLP-TX400X", "T-1", "Other Bixolon/Metapace Printer",
                           "Other Bixolon/Metapace Type 2 Printer"}));
    // A " - "-joined edition passed in lower case still finds rows stored under each capitalised
    // make, and its generic names keep the edition text exactly as passed.
    ASSERT_TRUE(GetPrinterModelsFrom(file, QStringLiteral("honeywell - intermec")).ok());
    EXPECT_EQ(names(),
              (QStringList{"PC42t", "PX4i-DP", "PX4i-IPL",
                           "Other Direct Protocol/Fingerprint honeywell - intermec Printer",
                           "Other IPL honeywell - intermec Printer"}));
    // This make has rows but no generic models, and its POS row still comes last.
    ASSERT_TRUE(GetPrinterModelsFrom(file, QStringLiteral("Dymo")).ok());
    EXPECT_EQ(names(), (QStringList{"LabelWriter 450", "Other POS Printer"}));
    // A make with no rows counts as success, with an empty list and no message, unlike the
    // failures below.
    ASSERT_TRUE(GetPrinterModelsFrom(file, QStringLiteral("Brother")).ok());
    EXPECT_TRUE(printerModels.isEmpty());
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

// Each case gives a make, a model and the expected generic name, where an empty name means no
// generic entry. A trailing space, a single space in place of two, or the same model under a
// different make all give none.
TEST_F(Catalogue, GenericNameTable) {
    const struct {
        const char* make;
        const char* model;
        const char* name;
    } cases[] = {
        {"Rudev", "LP2844", "Other EPL Rudev Printer"},
        {"Rudev", "lp2844-z", "Other ZPL Rudev Printer"},
        {"Rudev", "LP2844 ", ""},
        {"Argox", "A-3140Z", "Other PPLZ Argox Printer"},
        {"SATO", "CL408E", "Other SATO Printer"},
        {"Citizen", "CL-8301", "Other Citizen Printer"},
        {"Citizen", "CL-S521Z", "Other Citizen ZPL Printer"},
        {"Ostrevane", "Brindlex 4", "Other Ostrevane Printer"},
        {"TEC", "B-SX4", "Other TEC Printer"},
        {"TSC", "TTP-245C", "Other TSC Printer"},
        {"Godex", "EZ-1200", "Other Godex Printer"},
        {"Honeywell - Intermec", "PX4i-ESIM", "Other ESIM Honeywell - Intermec Printer"},
        {"Datamax", "MP Compact 4  203 dpi", "Other LabelPoint Printer"},
        {"Datamax", "MP Compact 4 203 dpi", ""},
        {"Zevoviv", "LP2844", ""},
        {"Dymo", "LP2844", ""},
        {"CAB", "CL408e", ""},
    };
    // The make and model are streamed on failure so that the failing case can be found in the
    // table.
    for (const auto& c : cases)
        EXPECT_EQ(genericModelName(QString::fromUtf8(c.make), QString::fromUtf8(c.model)),
                  QString::fromUtf8(c.name))
            << c.make << " / " << c.model;
}

TEST_F(Catalogue, MissingFileShowsTheMessageAndCreatesNothing) {
    const CatalogueResult r = GetPrinterModelsFrom(file, QStringLiteral("Zevoviv"));
    EXPECT_EQ(r.status, CatalogueResult::Status::NotOpened);
    EXPECT_EQ(ui.ui.messages, QStringList{QStringLiteral("Could Not Open Database")});
    EXPECT_TRUE(printerModels.isEmpty());
    // The folder must still be empty afterwards: a failed open of a missing catalogue must not
    // create the file.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(Catalogue, FileThatIsNoDatabaseShowsTheMessage) {
    // CSV text, an empty file and a block of zero bytes each fail at open, and each is reported as
    // NotOpened with the same single message.
    for (const QByteArray& bytes :
         {QByteArray("make,model\nZevoviv,ZX420\n"), QByteArray(), QByteArray(4096, '\0')}) {
        // Messages accumulate across calls, so they are cleared before each try.
        ui.ui.messages.clear();
        ASSERT_TRUE(ov::test::writeFile(file, bytes));
        const CatalogueResult r = GetPrinterModelsFrom(file, QStringLiteral("Zevoviv"));
        EXPECT_EQ(r.status, CatalogueResult::Status::NotOpened);
        EXPECT_EQ(ui.ui.messages, QStringList{QStringLiteral("Could Not Open Database")});
        EXPECT_TRUE(printerModels.isEmpty());
        EXPECT_EQ(ov::test::readFile(file), bytes);  // never changed
    }
}

TEST_F(Catalogue, BrokenCataloguesAreErrorsNotCrashes) {
    // No table printers.
    ASSERT_EQ(makeCatalogue(file, {}, {}), QString());
    CatalogueResult r = GetPrinterModelsFrom(file, QStringLiteral("Zevoviv"));
    EXPECT_EQ(r.status, CatalogueResult::Status::ReadFailed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(printerModels.isEmpty());

    // A column read by name is missing: no model, no generic model.
    const QString noTry = dir.filePath("noTry");
    QStringList cols = catalogueColumns();
    cols.removeAll("trylang");
    QVariantList one = row("Zevoviv", "9416 203 dpi");
    // Index 5 is removed from the row to keep it in step with the column list once "trylang" is
    // dropped.
    one.removeAt(5);
    ASSERT_EQ(makeCatalogue(noTry, cols, {one}), QString());
    r = GetPrinterModelsFrom(noTry, QStringLiteral("Zevoviv"));
    EXPECT_EQ(r.status, CatalogueResult::Status::ReadFailed);
    // The error names the missing column, and the list stays empty, so a failed read leaves no
    // partial list behind.
    EXPECT_TRUE(r.error.contains("trylang"));
    EXPECT_TRUE(printerModels.isEmpty());

    // No make column: the query itself fails.
    const QString noMake = dir.filePath("noMake");
    ASSERT_EQ(makeCatalogue(noMake, {"model"}, {{QString("x")}}), QString());
    EXPECT_EQ(GetPrinterModelsFrom(noMake, QStringLiteral("Zevoviv")).status,
              CatalogueResult::Status::ReadFailed);

    // A file that is not a catalogue at all.
    const QString junk = dir.filePath("junk");
    ASSERT_TRUE(ov::test::writeFile(junk, QByteArray("this is not a database\n").repeated(100)));
    r = GetPrinterModelsFrom(junk, QStringLiteral("Zevoviv"));
    // Only failure is required here, not which of the two statuses.
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(printerModels.isEmpty());

    // A folder in the file's place.
    EXPECT_EQ(GetPrinterModelsFrom(dir.path(), QStringLiteral("Zevoviv")).status,
              CatalogueResult::Status::NotOpened);
}

TEST_F(Catalogue, MakeIsABoundValueAndTheFileIsOnlyRead) {
    ASSERT_EQ(makeCatalogue(file, catalogueColumns(),
                            {row("Zevoviv", "A"), row("O'Brien", "B"), row("Rudev", "C")}),
              QString());
    const QByteArray before = ov::test::readFile(file);
    // These quotes would widen the match if they were pasted into the query text. Because the read
    // returns no models, the make is passed as a bound value, and a make containing an apostrophe
    // still finds its one row.
    ASSERT_TRUE(GetPrinterModelsFrom(file, QStringLiteral("Zevoviv' OR '1'='1")).ok());
    EXPECT_TRUE(printerModels.isEmpty());
    ASSERT_TRUE(GetPrinterModelsFrom(file, QStringLiteral("O'Brien")).ok());
    EXPECT_EQ(names(), QStringList{"B"});
    // The bytes are unchanged, and no other file appears in the folder beside the catalogue.
    EXPECT_EQ(ov::test::readFile(file), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"printersDB"});
}

TEST_F(Catalogue, DefaultReaderUsesTheResourcesFolderAndTheEdition) {
    ASSERT_EQ(
        makeCatalogue(file, catalogueColumns(), {row("Rudev", "LP2844"), row("Zevoviv", "Z")}),
        QString());
    // The old resources folder is kept so it can be restored, since paths() and App state are
    // process-wide.
    const QString old = ov::paths().resourcesDir();
    ov::paths().setResourcesDir(dir.path());
    App::resetForTests();  // driverType "Rudev" until the edition is set
    // catalogueFile() is printersDB inside the resources folder, which is the same path the
    // fixture built.
    EXPECT_EQ(catalogueFile(), file);
    ASSERT_TRUE(GetPrinterModels().ok());
    // The reset edition reads only its own make's row plus that row's generic model.
    EXPECT_EQ(names(), (QStringList{"LP2844", "Other EPL Rudev Printer"}));
    // Changing driverType alone switches the make read by the next GetPrinterModels call.
    App::driverType = QStringLiteral("Zevoviv");
    ASSERT_TRUE(GetPrinterModels().ok());
    EXPECT_EQ(names(), QStringList{"Z"});
    // Restores the process-wide folder and state for the tests that follow.
    ov::paths().setResourcesDir(old);
    App::resetForTests();
}
