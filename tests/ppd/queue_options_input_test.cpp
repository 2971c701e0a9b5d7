// What the queue-options reader does with files and numbers it cannot trust, and
// the reading rules of settings entries, defaults and the model.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "catalogue/PrinterModel.h"
#include "core/InstallPaths.h"
#include "ppd/QueueOptionsReader.h"
#include "ppd/ppd_matrix.h"

using namespace UtilityMod;

namespace {

// Fixture for reading untrusted PPD files. Each test starts from the reset PPD test state with no
// catalogue models and no current model. It runs inside its own temporary root whose PPD folder
// exists, and ui collects every message shown. The catalogue and the model are globals, so they
// are cleared again in TearDown to keep one test's model pointer out of the next test's checks.
class QueueOptionsInput : public ::testing::Test {
protected:
    void SetUp() override {
        ppdtest::reset();
        printerModels.clear();
        model.reset();
        // A fatal failure in SetUp keeps the test body from running, and every test here writes
        // its PPD files into this folder.
        ASSERT_TRUE(QDir().mkpath(ov::paths().ppdDir()));
    }
    void TearDown() override {
        printerModels.clear();
        model.reset();
    }
    QString ppd(const QString& name) const { return ov::paths().ppdDir() + "/" + name; }
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
};

// The reader must refuse three files: a symbolic link to a readable PPD, a FIFO, and a file of
// more than 8 MB. Each refusal returns 1 and shows exactly one message. It also keeps the Name set
// before the call and leaves the size list at its two entries.
TEST_F(QueueOptionsInput, OnlyARegularFileOfAtMost8MbIsRead) {
    // A readable PPD elsewhere that a link in the folder points to.
    const QString elsewhere = root.path("elsewhere.PPD");
    ASSERT_TRUE(ov::test::writeFile(elsewhere, "*QuasiSet0: \"Name=Linked;\"\n"));
    // The target is a valid, readable PPD, so a refusal of Linked can only come from the folder
    // entry being a link.
    ASSERT_TRUE(QFile::link(elsewhere, ppd("Linked.PPD")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(ppd("Fifo.PPD")).constData(), 0644), 0);
    QByteArray big = "*QuasiSet0: \"Name=Big;\"\n";
    // 10 * 1024 * 1024 = 10485760 bytes of '#' after the first line put the file well past 8 *
    // 1024 * 1024 = 8388608 bytes.
    big.append(QByteArray(10 * 1024 * 1024, '#'));
    ASSERT_TRUE(ov::test::writeFile(ppd("Big.PPD"), big));

    for (const char* queue : {"Linked", "Fifo", "Big"}) {
        SCOPED_TRACE(queue);
        ui.ui.messages.clear();
        // Name is set each round so that a settings line taken from a refused file would show up
        // as a changed Name.
        printerVars.setValue(QStringLiteral("Name"), QStringLiteral("Before"));
        // The FIFO has no writer: a blocking open would never return.
        EXPECT_EQ(getprinteroptions(QString::fromLatin1(queue), QString(), false), 1);
        ASSERT_EQ(ui.ui.messages.size(), 1);
        EXPECT_TRUE(ui.ui.messages[0].startsWith("The settings of this printer could not be read"))
            << ui.ui.messages[0].toStdString();
        EXPECT_EQ(printerVars.textOr(QStringLiteral("Name")), QStringLiteral("Before"));
        EXPECT_EQ(sizes.size(), 2);
    }
    // Just under the limit is read.
    big.truncate(8 * 1024 * 1024);
    // After truncating, the file holds exactly 8388608 bytes, first line included, and the test
    // expects it to be read.
    ASSERT_TRUE(ov::test::writeFile(ppd("Big.PPD"), big));
    EXPECT_EQ(getprinteroptions(QStringLiteral("Big"), QString(), false), 0);
    EXPECT_EQ(printerVars.textOr(QStringLiteral("Name")), QStringLiteral("Big"));
}

// Numbers too long for a 64-bit integer read as 0 in both size formats, while the rest of that
// line and the other lines are still read.
TEST_F(QueueOptionsInput, NumbersBeyond64BitsReadAsZero) {
    const QString huge = QStringLiteral("12345678901234567890123");  // 23 digits
    // The PageSet form is name=width,height,kind with an optional def, and widths are in
    // hundredths of a millimetre, so 10160 is 101.6 mm.
    readPrinterOptionsText(QStringLiteral("*PageSet=Huge=%1,%1,%1,def\n"
                                          "*PageSet=Fine=10160,15240,1\n")
                               .arg(huge),
                           false);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0]->WidthMM(), 0.0);
    EXPECT_EQ(sizes[0]->continuous, 0);
    EXPECT_EQ(sizes[1]->continuous, 1);
    EXPECT_EQ(defaultSizeIndex, 0);

    // After the settings line and a blank line, the export form is name!-!width!-!height!-!kind
    // with widths in inches. A huge positive or negative number in any field reads as 0, so Roll's
    // kind is 0 while Fine keeps its kind of 2.
    readPrinterOptionsText(QStringLiteral("*QuasiSet0: \"Name=Q;\"\n\n"
                                          "Huge!-!%1!-!-%1!-!%1!-!def\n"
                                          "Roll!-!4!-!6!-!-%1\n"
                                          "Fine!-!2!-!1!-!2\n")
                               .arg(huge),
                           true);
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_EQ(sizes[0]->WidthInches(), 0.0);
    EXPECT_EQ(sizes[0]->HeightInches(), 0.0);
    EXPECT_EQ(sizes[0]->continuous, 0);
    EXPECT_EQ(sizes[1]->continuous, 0);
    EXPECT_EQ(sizes[2]->continuous, 2);
    // The def mark on Huge still counts, although all its numbers were read as 0.
    EXPECT_EQ(defaultSizeIndex, 0);
    // Numbers up to 2^53 still read as they are.
    readPrinterOptionsText(QStringLiteral("*PageSet=Big=9007199254740992,100,0\n"), false);
    ASSERT_EQ(sizes.size(), 1);
    // 9007199254740992 hundredths of a millimetre divide to 90071992547409.92 mm, so this 16-digit
    // value is kept and not zeroed.
    EXPECT_DOUBLE_EQ(sizes[0]->WidthMM(), 90071992547409.92);
}

// An entry with no equals sign becomes a key with empty text. The fallback "absent" is not
// returned, which proves the key is present, and the next entry is still read.
TEST_F(QueueOptionsInput, EntryWithoutEqualsSignIsKeptEmpty) {
    readPrinterOptionsText(QStringLiteral("*QuasiSet0: \"Name=Q;Flag;defSpeed=3;\"\n"), false);
    ASSERT_TRUE(printerVars.HasKey(QStringLiteral("Flag")));
    EXPECT_EQ(printerVars.textOr(QStringLiteral("Flag"), QStringLiteral("absent")), QString());
    EXPECT_EQ(printerVars.textOr(QStringLiteral("defSpeed")), QStringLiteral("3"));
}

// The extraction choice is not added as a size, so a default page size naming it points to the
// size listed just before it. That gives index 1 when the two labels come first and -1 when
// nothing comes before it. A plain label keyword still gives its own index.
TEST_F(QueueOptionsInput, DefaultOnTheExtractionPageMarksTheSizeBeforeIt) {
    auto text = [](const char* defaultKeyword, bool sizesFirst) {
        QString t = QStringLiteral("*DefaultPageSize: %1\n").arg(QLatin1String(defaultKeyword));
        const QString extraction = QStringLiteral(
            "*PageSize osvExtrac/Extract From Page:  \"<</PageSize[595 842]/ImagingBBox "
            "null>>setpagedevice\"\n");
        const QString labels = QStringLiteral(
            "*PageSize w288h432/Label 4 x 6:  \"<</PageSize[288 432]/ImagingBBox null>>\"\n"
            "*PageSize w288h216/Label 4 x 3:  \"<</PageSize[288 216]/ImagingBBox null>>\"\n");
        t += sizesFirst ? labels + extraction : extraction + labels;
        return t + QStringLiteral("*CloseUI: *PageSize\n");
    };
    readPrinterOptionsText(text("osvExtrac", true), false);
    EXPECT_EQ(sizes.size(), 2);
    EXPECT_EQ(defaultSizeIndex, 1);
    readPrinterOptionsText(text("osvExtrac", false), false);
    EXPECT_EQ(defaultSizeIndex, -1);
    readPrinterOptionsText(text("w288h432", false), false);
    EXPECT_EQ(defaultSizeIndex, 0);
}

TEST_F(QueueOptionsInput, ModelIsLookedUpAlsoWithoutSettingsLines) {
    auto zx = std::make_shared<PrinterModel>(QStringLiteral("ZX420"));
    auto other = std::make_shared<PrinterModel>(QStringLiteral("Other"));
    printerModels = {zx, other};
    // The lookup is expected even for text with no settings lines, so this leftover model must be
    // replaced by the catalogue model ZX420.
    model = other;  // left by an earlier queue
    // A PPD of another driver: no settings lines; "Model" is still "ZX420".
    readPrinterOptionsText(QStringLiteral("*DefaultPageSize: w1h1\n"), false);
    EXPECT_EQ(model, zx);
}

}  // namespace
