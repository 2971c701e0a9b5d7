// Reading a queue's settings back from its PPD file or from a settings text.
#include <gtest/gtest.h>
#include <QDir>

#include "catalogue/PrinterModel.h"
#include "core/InstallPaths.h"
#include "ppd/QueueOptionsReader.h"
#include "ppd/ppd_matrix.h"

using namespace UtilityMod;

namespace {

// Fixture with no temporary root of its own: tests that touch the PPD folder make one. The
// catalogue and the current model are cleared around each test.
class QueueOptionsReader : public ::testing::Test {
protected:
    void SetUp() override {
        ppdtest::reset();
        printerModels.clear();
        model.reset();
    }
    void TearDown() override {
        printerModels.clear();
        model.reset();
    }
    ov::test::ScopedUi ui;
};

// Collects the size names in list order, so a whole read can be checked with one comparison.
QStringList names() {
    QStringList out;
    for (const auto& s : sizes) out << s->Name;
    return out;
}

// A queue with no PPD and an empty text both return 1 and change nothing. A text of blanks
// differs: it returns 0 and empties the sizes.
TEST_F(QueueOptionsReader, NothingToReadChangesNothing) {
    ov::test::TempRoot root;
    const auto before = sizes;
    EXPECT_EQ(getprinteroptions(QStringLiteral("Missing"), QString(), false), 1);
    EXPECT_EQ(ui.ui.messages, QStringList{QString::fromLatin1(kNotCompatibleText)});
    EXPECT_EQ(sizes, before);
    EXPECT_EQ(defaultSizeIndex, 0);
    EXPECT_EQ(readPrinterOptionsText(QString(), false), 1);

    // A settings text of blanks is read: the sizes go, the settings stay.
    printerVars.setValue(QStringLiteral("defHeat"), QStringLiteral("12"));
    // With no settings line in the text, the settings are not reset to the defaults, so defHeat
    // keeps 12. The sizes are still cleared, and the default index becomes -1.
    EXPECT_EQ(getprinteroptions(QString(), QStringLiteral(" \n "), true), 0);
    EXPECT_TRUE(sizes.isEmpty());
    EXPECT_EQ(defaultSizeIndex, -1);
    EXPECT_EQ(printerVars.textOr(QStringLiteral("defHeat")), QStringLiteral("12"));
}

// MakePPD writes the PPD for the Name "Ship-Label: 2". The test expects the queue name shiplabel2,
// lower case and without the hyphen, colon and space, to find it.
TEST_F(QueueOptionsReader, ReadsTheQueuesPpdFile) {
    ov::test::TempRoot root;
    ASSERT_TRUE(QDir().mkpath(ov::paths().ppdDir()));
    printerVars.setValue(QStringLiteral("Name"), QStringLiteral("Ship-Label: 2"));
    QString why;
    ASSERT_TRUE(MakePPD(&why)) << why.toStdString();
    // Resetting and clearing the sizes after writing makes every value checked below come from the
    // file.
    ppdtest::reset();
    sizes.clear();
    // CUPS ignores the letter case of queue names; so does finding the file.
    EXPECT_EQ(getprinteroptions(QStringLiteral("shiplabel2"), QString(), false), 0);
    EXPECT_EQ(printerVars.textOr(QStringLiteral("Name")), QStringLiteral("Ship-Label: 2"));
    EXPECT_EQ(names(), QStringList({"Label 4 x 6", "Label 4 x 3"}));
    EXPECT_TRUE(ui.ui.messages.isEmpty());

    // A PPD that is there but cannot be read: a message, nothing changed.
    ASSERT_TRUE(QDir().mkpath(ov::paths().ppdDir() + QStringLiteral("/Broken.PPD")));
    EXPECT_EQ(getprinteroptions(QStringLiteral("Broken"), QString(), false), 1);
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_EQ(sizes.size(), 2);
}

// Once the text has a settings line, the settings start again from the defaults: the unknown key
// slowPage goes and defHeat returns to 7. Entries are read in text order, not set-number order, so
// the later Name=Third wins. A value is split at its first equals sign, and a marker inside
// another line's quotes is not read. The count is the defaults plus the new key a.
TEST_F(QueueOptionsReader, SettingsStartFromTheDefaults) {
    printerVars.setValue(QStringLiteral("slowPage"), QStringLiteral("9"));
    printerVars.setValue(QStringLiteral("defHeat"), QStringLiteral("12"));
    const QString text = QStringLiteral(
        "*QuasiSet1: \"Name=Second;a=b=c;Name=Third;\"\n"
        "*QuasiSet0: \"defSpeed=3;Ribbon=True;over=2;\"\n"
        "*OtherLine: \"*QuasiSet9: x=y;\"\n");
    EXPECT_EQ(readPrinterOptionsText(text, false), 0);
    EXPECT_EQ(printerVars.textOr(QStringLiteral("Name")), QStringLiteral("Third"));  // later wins
    EXPECT_EQ(printerVars.textOr(QStringLiteral("a")), QStringLiteral("b=c"));
    EXPECT_EQ(printerVars.textOr(QStringLiteral("defSpeed")), QStringLiteral("3"));
    // Ribbon comes back as the text True, which still converts to a true flag.
    EXPECT_EQ(printerVars.Value(QStringLiteral("Ribbon"))->toText(), QStringLiteral("True"));
    EXPECT_TRUE(printerVars.Value(QStringLiteral("Ribbon"))->toBool());
    EXPECT_EQ(printerVars.textOr(QStringLiteral("defHeat")),
              QStringLiteral("7"));  // not the old 12
    EXPECT_FALSE(printerVars.HasKey(QStringLiteral("slowPage")));
    EXPECT_FALSE(printerVars.HasKey(QStringLiteral("x")));
    EXPECT_EQ(printerVars.Count(), printSetDefaults().size() + 1);
}

// The model is the last catalogue entry whose name matches without regard to case, so b beats a. A
// name with no match sets the model to null instead of keeping the earlier one.
TEST_F(QueueOptionsReader, ModelIsTheLastCatalogueModelOfThatName) {
    auto a = std::make_shared<PrinterModel>(QStringLiteral("ZX420"));
    auto b = std::make_shared<PrinterModel>(QStringLiteral("zx420"));
    printerModels = {a, b, std::make_shared<PrinterModel>(QStringLiteral("Other"))};
    readPrinterOptionsText(QStringLiteral("*QuasiSet0: \"Model=ZX420;\""), false);
    EXPECT_EQ(model, b);
    readPrinterOptionsText(QStringLiteral("*QuasiSet0: \"Model=Unknown;\""), false);
    EXPECT_EQ(model, nullptr);
}

// Both the *%*PageSet and *PageSet prefixes are read, and one line may hold several sizes split by
// |. An entry with an empty name is dropped, and a name with no numbers is kept with zero width.
// The def mark outranks a size merely called Default.
TEST_F(QueueOptionsReader, PageSetLinesAndTheirDefaultMark) {
    const QString text = QStringLiteral(
        "*%*PageSet=Default Size=10160,15240,0\n"
        "*%*PageSet=Undefined=5000,2500,2,def\n"
        "*PageSet=Old style=2540,2540,1|Second=100,100,0|\n"
        "*%*PageSet==1,1,0\n"
        "*PageSet=No numbers\n"
        "*DefaultPageSize: w288h432\n");
    EXPECT_EQ(readPrinterOptionsText(text, false), 0);
    EXPECT_EQ(names(),
              QStringList({"Default Size", "Undefined", "Old style", "Second", "No numbers"}));
    EXPECT_EQ(defaultSizeIndex, 1);  // the marked one, not the one called "Default"
    // 5000 hundredths of a millimetre is 50.0 mm.
    EXPECT_DOUBLE_EQ(sizes[1]->WidthMM(), 50.0);
    EXPECT_EQ(sizes[1]->continuous, 2);
    EXPECT_EQ(sizes[2]->continuous, 1);
    EXPECT_EQ(sizes[4]->WidthMM(), 0.0);

    // Without a mark, the default is the size the PPD's default page size names.
    readPrinterOptionsText(QString(text).replace(QLatin1String(",def"), QString()), false);
    // Without def, the first size matches w288h432: 101.6 x 152.4 mm is 4 x 6 inches, or 288 x 432
    // points. With neither a DefaultPageSize line nor a mark, the index is -1.
    EXPECT_EQ(defaultSizeIndex, 0);
    readPrinterOptionsText(QStringLiteral("*PageSet=A=100,100,0\n"), false);
    EXPECT_EQ(defaultSizeIndex, -1);
}

// Without PageSet lines, the sizes come from the *PageSize lines inside the PageSize block, and
// the name is the text after the slash. Both extraction choices are left out, a keyword ending in
// osvCont gives a continuous size, and a line after *CloseUI is ignored.
TEST_F(QueueOptionsReader, PageSizeLinesOfAPpdWithoutPageSets) {
    const QString text = QStringLiteral(
        "*OpenUI *PageSize/Label Size: PickOne\r\n"
        "*DefaultPageSize: w162h90\r\n"
        "*PageSize w288h432/Label 4 x 6:  \"<</PageSize[288.9 432]/ImagingBBox "
        "null>>setpagedevice\"\r\n"
        "*PageSize w162h90/2 1/4 x 1 1/4:  \"<</PageSize[162 90]/ImagingBBox "
        "null>>setpagedevice\"\r\n"
        "*PageSize w288h432osvCont/Roll:  \"<</PageSize[288 432]/ImagingBBox "
        "null>>setpagedevice\"\r\n"
        "*PageSize osvcExtrac/Choose Label Size Here:  \"<</PageSize[612 792]/ImagingBBox "
        "null>>setpagedevice\"\r\n"
        "*PageSize osvExtrac/Extract From Page:  \"<</PageSize[595 842]/ImagingBBox "
        "null>>setpagedevice\"\r\n"
        "*CloseUI: *PageSize\r\n"
        "*PageSize w1h1/After the block:  \"<</PageSize[1 1]/ImagingBBox "
        "null>>setpagedevice\"\r\n");
    EXPECT_EQ(readPrinterOptionsText(text, false), 0);
    EXPECT_EQ(names(), QStringList({"Label 4 x 6", "2 1/4 x 1 1/4", "Roll"}));
    EXPECT_EQ(sizes[0]->InternalName(), QStringLiteral("w288h432"));  // 288.9 reads as 288
    EXPECT_EQ(sizes[2]->continuous, 1);
    EXPECT_EQ(defaultSizeIndex, 1);
}

// A settings export is the settings line, blank lines, then one size per line in inches. A comma
// works as the decimal point (4,5 is 4.5), a blank line is skipped, and a bare name gives a size
// of zero width. With no def the index is -1, and all three line endings must give the same
// result.
TEST_F(QueueOptionsReader, CustomSizesOfASettingsExport) {
    const QString exportText = QStringLiteral(
        "*QuasiSet0: \"Name=Imported;\"\r\r\r"
        "Label 4 x 6!-!4!-!6\r"
        "Roll!-!4,5!-!2!-!1\r"
        "  \r"
        "Just a name\r");
    for (const QString& ending :
         {QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        // Each ending starts again from the reset state, so no result carries over to the next.
        ppdtest::reset();
        EXPECT_EQ(getprinteroptions(QStringLiteral("q"),
                                    QString(exportText).replace(QLatin1String("\r"), ending), true),
                  0);
        EXPECT_EQ(printerVars.textOr(QStringLiteral("Name")), QStringLiteral("Imported"));
        EXPECT_EQ(names(), QStringList({"Label 4 x 6", "Roll", "Just a name"}));
        ASSERT_EQ(sizes.size(), 3);
        EXPECT_DOUBLE_EQ(sizes[1]->WidthInches(), 4.5);
        EXPECT_EQ(sizes[1]->continuous, 1);
        EXPECT_EQ(sizes[2]->WidthInches(), 0.0);
        EXPECT_EQ(defaultSizeIndex, -1);
    }
}

// Again, at 101.63 mm, is 288.08 points, which truncates to the same w288h432 as First, and Roll,
// a continuous size, is kept. In the export, 4.001 inches is 288.07 points, the same keyword
// again.
TEST_F(QueueOptionsReader, SizesWithOneKeywordComeBackOnce) {
    // Size lines, page-size lines and export lines: a repeated keyword adds no
    // second size, and a default marked on the repeat names the size kept.
    readPrinterOptionsText(QStringLiteral("*%*PageSet=First=10160,15240,0\n"
                                          "*%*PageSet=Again=10163,15240,0,def\n"
                                          "*%*PageSet=Roll=10160,15240,1\n"),
                           false);
    EXPECT_EQ(names(), QStringList({"First", "Roll"}));
    EXPECT_EQ(defaultSizeIndex, 0);

    readPrinterOptionsText(
        QStringLiteral("*DefaultPageSize: w288h432\n"
                       "*PageSize w288h432/First:  \"<</PageSize[288 432]/ImagingBBox null>>\"\n"
                       "*PageSize w288h216/Other:  \"<</PageSize[288 216]/ImagingBBox null>>\"\n"
                       "*PageSize w288h432/Again:  \"<</PageSize[288 432]/ImagingBBox null>>\"\n"
                       "*CloseUI: *PageSize\n"),
        false);
    EXPECT_EQ(names(), QStringList({"First", "Other"}));
    EXPECT_EQ(defaultSizeIndex, 0);

    readPrinterOptionsText(QStringLiteral("*QuasiSet0: \"Name=Q;\"\n\n"
                                          "First!-!4!-!6\nOther!-!2!-!1\nAgain!-!4.001!-!6\n"),
                           true);
    EXPECT_EQ(names(), QStringList({"First", "Other"}));
    EXPECT_TRUE(duplicateKeywords(sizes).isEmpty());
}

// Malformed input of every kind returns 0 in both modes. Whatever is read, the default index is -1
// or a valid index into sizes.
TEST_F(QueueOptionsReader, MalformedTextNeverFails) {
    const QStringList texts{
        QStringLiteral("*QuasiSet0: \"unterminated"),
        QStringLiteral("*QuasiSet"),
        QStringLiteral("*PageSet="),
        QStringLiteral("*PageSet=x=,,,,,,def\n*PageSet=|||="),
        QStringLiteral("DefaultPageSize"),
        QStringLiteral("*DefaultPageSize: \n*PageSize /: \"<</PageSize[]/ImagingBBox\""),
        QStringLiteral(
            "*DefaultPageSize: k\nk\n*PageSize k/x: <</PageSize[ 1e400 -5 ]/ImagingBBox"),
        QString(QChar(0)) + QStringLiteral("\r\r\n\n%%%"),
        // Kinds of label beyond any whole number (found by the fuzzer).
        QStringLiteral("*%*PageSet=Big=10160,15240,1922340000000000000000\n"),
        QStringLiteral("*QuasiSet0: \"Name=Q;\"\n\nRoll!-!4!-!6!-!-1e300\n"),
    };
    for (const QString& t : texts) {
        EXPECT_EQ(readPrinterOptionsText(t, false), 0) << t.toStdString();
        EXPECT_EQ(readPrinterOptionsText(t, true), 0) << t.toStdString();
        EXPECT_TRUE(defaultSizeIndex == -1 || defaultSizeIndex < sizes.size());
    }
    // Such a kind reads as a plain label.
    readPrinterOptionsText(QStringLiteral("*%*PageSet=Big=10160,15240,1922340000000000000000\n"),
                           false);
    // A kind far beyond 64 bits reads as 0, the plain label kind, not as continuous.
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes[0]->continuous, 0);
}

}  // namespace
