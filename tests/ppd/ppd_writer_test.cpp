// The PPD writer's rules one by one: CUPS model numbers, option groups, refused
// values, page-size errors, the Dymo reduction, the queue name and the file.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "core/CommandRunner.h"
#include "core/InstallPaths.h"
#include "core/SafeFiles.h"
#include "ppd/QueueName.h"
#include "ppd/ppd_matrix.h"

using namespace UtilityMod;
using ppdtest::set;

namespace {

// Builds from the current settings. A failure is recorded as a non-fatal expectation carrying the
// writer's error, and the text is returned regardless.
QString build() {
    const PpdText t = BuildPPDText();
    EXPECT_TRUE(t.ok) << t.error.toStdString();
    return t.text;
}

// Returns the first line beginning with head, or an empty string, so a missing line fails the
// comparison visibly instead of matching.
QString lineOf(const QString& text, const QString& head) {
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (l.startsWith(head)) return l;
    return QString();
}

// Collects, in order, the choice keywords of one option from lines such as "*ppTemp 7/Text: ...";
// the keyword stops at the first '/' or ':'. Lines like "*DefaultppTemp: 7" or "*OpenUI *ppTemp"
// capture a different keyword and are skipped.
QStringList choices(const QString& text, const QString& option) {
    QStringList out;
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression re(QStringLiteral("^\\*(\\w+) ([^/:]+)"));
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        const auto m = re.match(l);
        if (m.hasMatch() && m.captured(1) == option) out << m.captured(2);
    }
    return out;
}

class PpdWriter : public ::testing::Test {
protected:
    // Every test starts from the shared settings, sizes and default index as ppdtest::reset leaves
    // them.
    void SetUp() override { ppdtest::reset(); }
};

// An explicit cupsModel, even "0", is used as given. An empty one is derived from Language,
// Headwidth and Model. For example, Z in either case or with "|300" gives 76, an empty language
// gives the headwidth 4, and ESCP1 gives 1056 while ESCP9 falls back to 4. LP gives 17 unless the
// headwidth is nonzero (3 gives 1703), FIN|x with 4 gives 204, FPL|24 gives 124, and SCLS and SLCS
// both give 1060.
TEST_F(PpdWriter, CupsModelNumber) {
    struct Row {
        const char* cupsModel;  // nullptr: no such key
        const char* language;
        const char* headwidth;  // nullptr: no such key
        const char* model;
        const char* expected;
    } rows[] = {
        {"0", "Z", "4", "", "0"},
        {"", "z", "4", "", "76"},
        {nullptr, "Z|300", "4", "", "76"},
        {"", "", "4", "", "4"},
        {"", "ESCP1", "4", "", "1056"},
        {"", "ESCP9", "4", "", "4"},
        {"", "LP", "0", "", "17"},
        {"", "LP", "3", "", "1703"},
        {"", "LP", nullptr, "", "17"},
        {"", "DY", "2", "LabelWriter 450", "60025"},
        {"", "DY", "2", "Twin Turbo", "60021"},
        {"", "DY", "2", "Plain", "60020"},
        {"", "FIN|x", "4", "", "204"},
        {"", "FIN", "2.9", "", "202"},
        {"", "FPL", "4", "", "100"},
        {"", "FPL|24", "4", "", "124"},
        {"", "SPL", "4", "", "3004"},
        {"", "SCLS", "4", "", "1060"},
        {"", "SLCS", "4", "", "1060"},
        {"", "TSPL", "4", "", "400"},
    };
    for (const Row& r : rows) {
        // The reset runs per row so that no key set by an earlier row leaks into the next one.
        ppdtest::reset();
        // A null cupsModel removes the key, which differs from setting it to an empty string.
        if (r.cupsModel)
            set("cupsModel", QString::fromLatin1(r.cupsModel));
        else
            printerVars.Remove(QStringLiteral("cupsModel"));
        set("Language", QString::fromLatin1(r.language));
        // A null headwidth sets nothing, so whatever ppdtest::reset put there stays.
        if (r.headwidth) set("headwidth", QString::fromLatin1(r.headwidth));
        set("Model", QString::fromLatin1(r.model));
        const QString text = build();
        // The comparison is on std::string so that gtest prints both whole lines when they differ.
        EXPECT_EQ(lineOf(text, "*cupsModelNumber:").toStdString(),
                  (QStringLiteral("*cupsModelNumber: ") + QLatin1String(r.expected)).toStdString())
            << r.language;
    }
    // FIN keeps only "FIN" as the language, in the settings and in the PPD.
    ppdtest::reset();
    set("cupsModel", QString());
    set("Language", QStringLiteral("FIN|x"));
    // After "FIN|x", only "FIN" is written to the PPD.
    EXPECT_EQ(lineOf(build(), "*osvLanguage:"), QStringLiteral("*osvLanguage: \"FIN\""));
    // Building also rewrites the stored Language, so BuildPPDText changes printerVars as a side
    // effect.
    EXPECT_EQ(printerVars.textOr(QStringLiteral("Language")), QStringLiteral("FIN"));
}

TEST_F(PpdWriter, OptionGroupsFollowTheSettings) {
    QString t = build();
    // With the reset defaults, the temperature lists its lowest, default and highest choice.
    EXPECT_EQ(choices(t, "ppTemp"), QStringList({"0", "7", "15"}));
    EXPECT_EQ(choices(t, "ppSpeed"), QStringList({"1", "5"}));  // default is the highest
    EXPECT_EQ(choices(t, "ppGap"), QStringList({"0", "10"}));   // default is the lowest
    EXPECT_EQ(lineOf(t, "*DefaultppOrient:"), QStringLiteral("*DefaultppOrient: 0"));
    EXPECT_TRUE(choices(t, "ppBarOffset").isEmpty());          // no bar-offset default: no option
    EXPECT_EQ(choices(t, "ppBlackMark"), QStringList({"0"}));  // 0, 0, 0: one choice
    EXPECT_TRUE(choices(t, "ppCutEvery").isEmpty());
    EXPECT_TRUE(choices(t, "ppPeelRew").isEmpty());
    // The reverse group lists 0 and 1 with the reset defaults.
    EXPECT_EQ(choices(t, "ppRev"), QStringList({"0", "1"}));
    EXPECT_EQ(lineOf(t, "*DefaultppExtrac:"), QStringLiteral("*DefaultppExtrac: Off"));

    set("orient", QStringLiteral("0"));
    set("defBarOff", QStringLiteral("-1"));
    set("cutter", QStringLiteral("1"));
    set("defCutter", QStringLiteral("999"));
    set("peeler", QStringLiteral("1"));
    set("defPeelRew", QStringLiteral("1"));
    set("extrac", true);
    // Orientation 0 keeps default 0, and a bar-offset default of -1 still makes no option. Cutter
    // 1 with a default of 999 lists 0 and 999, peeler with default 1 lists 0 and 1, and extraction
    // turns the Extrac default On.
    t = build();
    EXPECT_EQ(lineOf(t, "*DefaultppOrient:"), QStringLiteral("*DefaultppOrient: 0"));
    EXPECT_TRUE(choices(t, "ppBarOffset").isEmpty());
    EXPECT_EQ(choices(t, "ppCutEvery"), QStringList({"0", "999"}));
    EXPECT_EQ(lineOf(t, "*DefaultppCutEvery:"), QStringLiteral("*DefaultppCutEvery: 999"));
    EXPECT_EQ(choices(t, "ppPeelRew"), QStringList({"0", "1"}));
    EXPECT_EQ(lineOf(t, "*DefaultppExtrac:"), QStringLiteral("*DefaultppExtrac: On"));

    set("defCutter", QStringLiteral("0"));
    set("peeler", QStringLiteral("0"));
    set("rewinder", QStringLiteral("1"));
    set("defPeelRew", QStringLiteral("2"));
    // A cutter default of 0 still lists both 0 and 999. With the peeler off and the rewinder on, a
    // default of 2 makes the choices 0 and 2.
    t = build();
    EXPECT_EQ(choices(t, "ppCutEvery"), QStringList({"0", "999"}));
    EXPECT_EQ(choices(t, "ppPeelRew"), QStringList({"0", "2"}));

    set("cutter", QStringLiteral("2"));
    set("amazSpecial", false);
    set("forceExtrac", true);
    set("usePrinterSettings", true);
    set("RawOut", true);
    // Cutter 2 removes the cut-every option altogether. The flags set here together give the
    // special-options string "2|3|", and RawOut becomes "1".
    t = build();
    EXPECT_TRUE(choices(t, "ppCutEvery").isEmpty());
    EXPECT_EQ(lineOf(t, "*osvSpecialOptions:"), QStringLiteral("*osvSpecialOptions: \"2|3|\""));
    EXPECT_EQ(lineOf(t, "*osvRawOut:"), QStringLiteral("*osvRawOut: \"1\""));

    // Defaults at their maximum: the highest choice once, the default line
    // pointing at it.
    set("defHeat", QStringLiteral("15"));
    set("defSpeed", QStringLiteral("5"));
    set("defGap", QStringLiteral("10"));
    t = build();
    EXPECT_EQ(choices(t, "ppTemp"), QStringList({"0", "15"}));
    EXPECT_EQ(choices(t, "ppSpeed"), QStringList({"1", "5"}));
    EXPECT_EQ(choices(t, "ppGap"), QStringList({"0", "10"}));
    EXPECT_EQ(lineOf(t, "*DefaultppTemp:"), QStringLiteral("*DefaultppTemp: 15"));
}

// Whole choice lines (keyword and text, in order) of the cutter and reverse groups:
// a wrong text or an extra line must show even where the writer drops a repeated
// choice keyword.
namespace {
// Keeps whole lines starting with "*option ", text included. The trailing blank keeps
// "*DefaultppCutEvery:" and longer option names out.
QStringList choiceLines(const QString& text, const QString& option) {
    QStringList out;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1Char('*') + option + QLatin1Char(' '))) out << l;
    return out;
}
}  // namespace

// Off (0) and End of Job (999) are always listed. A default between them, such as 5, adds one
// "Default" line in the middle. A default equal to 0 or 999 is not repeated, yet the default line
// always names it.
TEST_F(PpdWriter, CutterChoicesWithTheirTexts) {
    const QString off = QStringLiteral("*ppCutEvery 0/Off: \"\""),
                  end = QStringLiteral("*ppCutEvery 999/End of Job: \"\"");
    const struct {
        const char* defCutter;
        QStringList lines;
    } rows[] = {
        {"0", {off, end}},
        {"5", {off, QStringLiteral("*ppCutEvery 5/Default: \"\""), end}},
        {"999", {off, end}},
    };
    for (const auto& r : rows) {
        ppdtest::reset();
        set("cutter", QStringLiteral("1"));
        set("defCutter", QString::fromLatin1(r.defCutter));
        const QString t = build();
        EXPECT_EQ(choiceLines(t, "ppCutEvery"), r.lines) << r.defCutter;
        EXPECT_EQ(lineOf(t, "*DefaultppCutEvery:"),
                  QStringLiteral("*DefaultppCutEvery: ") + QLatin1String(r.defCutter));
    }
}

TEST_F(PpdWriter, ReverseChoicesFollowTheWholeLanguage) {
    // For the Z language, the "Default" entry comes first with keyword 1. It is followed by eleven
    // percentage steps, whose 0 percent line uses keyword 2, and then by the 1000 and 2000
    // entries.
    QStringList z = {QStringLiteral("*ppRev 1/Default: \"\"")};
    for (int p : {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100})
        z << QStringLiteral("*ppRev %1/%2 percent after print: \"\"").arg(p == 0 ? 2 : p).arg(p);
    z << QStringLiteral("*ppRev 1000/Ignore Reverse: \"\"")
      << QStringLiteral("*ppRev 2000/Turn Off Reverse: \"\"");
    const QStringList other = {QStringLiteral("*ppRev 0/No Reverse: \"\""),
                               QStringLiteral("*ppRev 1/Reverse at end of label: \"\"")};
    const struct {
        const char* language;
        // The rows hold references to z and other, which outlive the loop.
        const QStringList& lines;
    } rows[] = {{"Z", z}, {"z", z}, {"ZPL", other}, {"E", other}};
    for (const auto& r : rows) {
        ppdtest::reset();
        set("Language", QString::fromLatin1(r.language));
        set("defReverse", QStringLiteral("1"));
        const QString t = build();
        EXPECT_EQ(choiceLines(t, "ppRev"), r.lines) << r.language;
        EXPECT_EQ(lineOf(t, "*DefaultppRev:"), QStringLiteral("*DefaultppRev: 1"));
    }
}

TEST_F(PpdWriter, ResolutionsFallBackToTheResolution) {
    printerVars.Remove(QStringLiteral("DPIOpts"));
    // Without DPIOpts, the first build writes the settings as they stood (no DPIOpts=) and offers
    // only the DPI value, 203. It then records DPIOpts as 203, so the next build carries
    // "DPIOpts=203;".
    const QString t = build();
    EXPECT_FALSE(t.contains(QLatin1String("DPIOpts=")));  // the settings as they were
    EXPECT_EQ(choices(t, "Resolution"), QStringList({"203dpi"}));
    EXPECT_EQ(printerVars.textOr(QStringLiteral("DPIOpts")), QStringLiteral("203"));
    EXPECT_TRUE(build().contains(QLatin1String("DPIOpts=203;")));

    set("DPIOpts", QStringLiteral("300 600,203"));
    set("DPI", QStringLiteral("300 600"));
    // Resolutions in DPIOpts are separated by commas, and "300 600" is one horizontal by vertical
    // pair. It becomes keyword 300x600dpi, display text "300 600 DPI" and HWResolution [300 600].
    const QString two = build();
    EXPECT_EQ(lineOf(two, "*DefaultResolution:"), QStringLiteral("*DefaultResolution: 300x600dpi"));
    EXPECT_TRUE(two.contains(QLatin1String(
        "*Resolution 300x600dpi/300 600 DPI: \"<</HWResolution[300 600]>>setpagedevice\"\n")));
}

// Values that would change the shape of the PPD are refused with a reason.
TEST_F(PpdWriter, RefusesValuesThatWouldBreakThePpd) {
    // In each row, apply breaks exactly one setting on top of fresh defaults, and mentions is the
    // part of the reason to look for, case ignored.
    struct Row {
        const char* what;
        std::function<void()> apply;
        const char* mentions;
    } rows[] = {
        {"quote in the make", [] { set("Make", QStringLiteral("Ze\"vo")); }, "Make"},
        {"line end in the model", [] { set("Model", QStringLiteral("X\n*cupsFilter: \"a 0 b\"")); },
         "Model"},
        {"line end in a value", [] { set("extracTop", QStringLiteral("1\r\n*X: y")); },
         "extracTop"},
        {"quote in the remote queue",
         [] {
             set("isShared", true);
             set("QueueName", QStringLiteral("Q\"1"));
         },
         "QueueName"},
        {"choice with a blank", [] { set("defHeat", QStringLiteral("7 8")); }, "defHeat"},
        {"empty choice", [] { set("darkThreshold", QString()); }, "darkThreshold"},
        {"model number not a number", [] { set("cupsModel", QStringLiteral("4\n*x")); },
         "model number"},
        {"odd resolution", [] { set("DPIOpts", QStringLiteral("203,abc")); }, "resolution"},
        {"odd default resolution", [] { set("DPI", QStringLiteral("203dpi")); }, "resolution"},
        {"orientation 90", [] { set("orient", QStringLiteral("90")); }, "ppOrient"},
        {"reverse default not offered", [] { set("defReverse", QStringLiteral("2000")); }, "ppRev"},
        {"colon in a size name", [] { sizes[0]->Name = QStringLiteral("A: B"); },
         "label size name"},
        {"line end in a size name", [] { sizes[0]->Name = QStringLiteral("A\n*B"); },
         "label size name"},
        {"bar in a size name", [] { sizes[0]->Name = QStringLiteral("A|B"); }, "label size name"},
        {"empty size name", [] { sizes[0]->Name.clear(); }, "no name"},
        {"queue name of removed characters only", [] { set("Name", QStringLiteral(" -:.")); },
         "queue name"},
        {"default size past the end", [] { defaultSizeIndex = 2; }, "default label size"},
        {"no sizes", [] { sizes.clear(); }, "no label sizes"},
        {"extraction without its page",
         [] {
             // With no label sizes and extraction on, removing both extraction page dimensions
             // leaves the writer no page at all.
             sizes.clear();
             set("extrac", true);
             printerVars.Remove(QStringLiteral("extracPageWidth"));
             printerVars.Remove(QStringLiteral("extracPageHeight"));
         },
         "no page sizes"},
        {"missing setting", [] { printerVars.Remove(QStringLiteral("maxGap")); }, "maxGap"},
        {"template missing",
         [] { _x_zpl::setTemplatePath(QStringLiteral("/nonexistent/zpl.ppd")); }, "template"},
        {"size name too long for a PPD", [] { sizes[0]->Name = QString(81, QLatin1Char('x')); },
         "80 bytes"},
        {"setting line too long for a PPD", [] { set("Make", QString(250, QLatin1Char('x'))); },
         "255"},
    };
    // Each refusal must fail as a whole: ok false, no partial text, and an error naming the
    // offending setting or rule.
    for (const Row& r : rows) {
        ppdtest::reset();
        r.apply();
        const PpdText t = BuildPPDText();
        EXPECT_FALSE(t.ok) << r.what;
        EXPECT_TRUE(t.text.isEmpty()) << r.what;
        EXPECT_TRUE(t.error.contains(QLatin1String(r.mentions), Qt::CaseInsensitive))
            << r.what << ": " << t.error.toStdString();
    }
}

TEST_F(PpdWriter, PageSizeSections) {
    // Two sizes with one keyword: the first one only, in every section and in the
    // size lines the queue is read back from; the default mark follows the keyword.
    sizes.append(ppdtest::inches(QStringLiteral("Also 4 x 6"), 4.001, 6));
    // The appended size is 4.001 by 6 inches. 4.001 × 72 = 288.07, which gives the same keyword
    // w288h432 as the first 4 x 6 size. Index 2 points the default at this duplicate.
    defaultSizeIndex = 2;
    const QString t = build();
    // Only the first size with a given keyword is kept, and the osvcExtrac entry always closes the
    // list.
    EXPECT_EQ(choices(t, "PageSize"), QStringList({"w288h432", "w288h216", "osvcExtrac"}));
    EXPECT_EQ(choices(t, "PaperDimension"), QStringList({"w288h432", "w288h216", "osvcExtrac"}));
    EXPECT_FALSE(t.contains(QLatin1String("Also 4 x 6")));
    // The dropped duplicate also has no PageSet line. Its values are in hundredths of a
    // millimetre, so 4 inches is 10160.
    EXPECT_EQ(t.count(QLatin1String("*%*PageSet=")), 2);
    // The default mark "def" follows the shared keyword to the first 4 x 6 size.
    EXPECT_TRUE(t.contains(QLatin1String("\n*%*PageSet=Label 4 x 6=10160,15240,0,def\n")));
    EXPECT_TRUE(t.contains(QLatin1String("\n*%*PageSet=Label 4 x 3=10160,7620,0\n")));
    EXPECT_EQ(lineOf(t, "*DefaultPageSize:"), QStringLiteral("*DefaultPageSize: w288h432"));
    EXPECT_EQ(sizes.size(), 3);  // the writer leaves the list itself alone
    EXPECT_TRUE(
        t.contains(QLatin1String("*PageSize osvcExtrac/Choose Label Size Here:               "
                                 "\"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n")));

    // Extraction set: its page is the default; with extraction forced only it is listed.
    set("extrac", true);
    set("extracWidth", QStringLiteral("5080"));
    set("extracPageWidth", QStringLiteral("595"));
    set("forceExtrac", true);
    // With extraction forced, osvExtrac is the only page size offered. Its imageable area takes
    // the width 595 set above.
    const QString ex = build();
    EXPECT_EQ(choices(ex, "PageSize"), QStringList({"osvExtrac"}));
    EXPECT_TRUE(ex.contains(QLatin1String(
        "*ImageableArea osvExtrac/Extract From Page:               \"0.0 0.0 595 842\"\n")));
    // The PageSet lines, which the queue is read back from, still list both label sizes.
    EXPECT_EQ(ex.count(QLatin1String("*%*PageSet=")), 2);

    // MakeSizes gives an empty string for both 0 and 6.
    EXPECT_EQ(MakeSizes(0), QString());
    EXPECT_EQ(MakeSizes(6), QString());
}

TEST_F(PpdWriter, DymoReductionLeavesTheSizesAlone) {
    ppdtest::matrix()[6].configure();  // Dymo, installing
    // The width is taken before any build, so the check below shows that building never shrinks
    // the stored size.
    const double w = sizes[0]->WidthMM();
    build();  // records DPIOpts
    // The first build above has already recorded DPIOpts. The two builds compared here therefore
    // start from the same settings, and any repeated reduction would make them differ.
    const QString first = build();
    const QString second = build();
    EXPECT_EQ(first.toStdString(), second.toStdString());
    EXPECT_DOUBLE_EQ(sizes[0]->WidthMM(), w);
    // The PageSet line keeps the unreduced size, 58.74 by 101.6 mm.
    EXPECT_TRUE(first.contains(QLatin1String("*%*PageSet=30256 Shipping=5874,10160,0,def\n")));
    EXPECT_EQ(PpdPageKeyword(*sizes[0]), QStringLiteral("w149h271"));

    LabelSize fourBySix(QStringLiteral("4 x 6"), 4, 6, 0, false);
    EXPECT_EQ(PpdPageKeyword(fourBySix), QStringLiteral("w271h415"));
    set("isInstalling", false);
    // Once isInstalling is false, the same 4 x 6 label gives its plain keyword, 4 × 72 by 6 × 72
    // points.
    EXPECT_EQ(PpdPageKeyword(fourBySix), QStringLiteral("w288h432"));
    // Unreduced, 5874 hundredths of a millimetre is about 166.5 points, which rounds to w167, and
    // 10160 is 288 points.
    EXPECT_EQ(lineOf(build(), "*DefaultPageSize:"), QStringLiteral("*DefaultPageSize: w167h288"));
}

TEST_F(PpdWriter, PlaceholdersMatchWithoutRegardToCaseAndValuesAreNeverExpanded) {
    // The shipped template gets one extra line whose placeholders are written in odd letter case.
    const QString templ =
        QString::fromUtf8(ov::test::readFile(ov::test::sourceDir() +
                                             QStringLiteral("/driver/resources/zpl.ppd"))) +
        QStringLiteral("*% @!version @!mAkE\n");
    set("Make", QStringLiteral("@!VERSION"));
    // Make holds a placeholder-looking value. It must appear literally, which shows that inserted
    // values are not scanned again for placeholders.
    const PpdText t = BuildPPDText(templ);
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    EXPECT_TRUE(t.text.endsWith(QLatin1String("*% 4.0.5 @!VERSION\n")));
}

TEST(QueueName, CleaningFollowsTheInstallerAndCups) {
    // Blanks, '#' and parentheses are dropped.
    EXPECT_EQ(cupsQueueName(QStringLiteral("  Shipping Labels #2 (Desk) ")),
              QStringLiteral("ShippingLabels2Desk"));
    // The characters '-', '.', '/' and ':' are dropped.
    EXPECT_EQ(cupsQueueName(QStringLiteral("a-b.c/d:e")), QStringLiteral("abcde"));
    // A tab, double quote, DEL, apostrophe, '?' and backslash are all dropped.
    EXPECT_EQ(cupsQueueName(QStringLiteral("a\tb\"c\x7f"
                                           "d'e?f\\g")),
              QStringLiteral("abcdefg"));
    // Accented letters, '_', '$', '~' and '%' are kept.
    EXPECT_EQ(cupsQueueName(QStringLiteral("Étiquettes_1$~%")), QStringLiteral("Étiquettes_1$~%"));
    const QString longName = QString(64, QChar(0x00e9));  // 2 bytes each: whole characters only
    // 64 é characters take 128 bytes. The result is cut to 126 bytes because reaching 127 would
    // split a character.
    EXPECT_EQ(cupsQueueName(longName).toUtf8().size(), 126);
    // ASCII names are cut at 127 characters.
    EXPECT_EQ(cupsQueueName(QString(200, QLatin1Char('q'))).size(), 127);
    // A name of removed characters only cleans to an empty string.
    EXPECT_EQ(cupsQueueName(QStringLiteral(" - ")), QString());
    for (const char* n : {"ShopLabels", "ShippingLabels2Desk", "a@b"})
        EXPECT_TRUE(isValidCupsQueueName(QString::fromUtf8(n))) << n;
    for (const char* n : {"", "a b", "a#b", "a\"b", "a/b", "a?b"})
        EXPECT_FALSE(isValidCupsQueueName(QString::fromUtf8(n))) << n;
    // 128 characters is one more than a valid name may have.
    EXPECT_FALSE(isValidCupsQueueName(QString(128, QLatin1Char('q'))));
    // The PPD file name is the cleaned queue name followed by ".PPD".
    EXPECT_EQ(ppdFileName(QStringLiteral("Ship-Label: 2")), QStringLiteral("ShipLabel2.PPD"));
    // "../.." cleans to nothing, so no file name is given.
    EXPECT_EQ(ppdFileName(QStringLiteral("../..")), QString());
    // Every cleaned name is one CUPS takes.
    EXPECT_TRUE(isValidCupsQueueName(cupsQueueName(QStringLiteral("\x01 x\n\"#y"))));
}

TEST_F(PpdWriter, MakePpdWritesTheFileAndRecordsItsPlace) {
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
    const QString dir = ov::paths().ppdDir();
    set("Name", QStringLiteral("Ship-Label: 2"));

    // No PPD folder: an error, nothing recorded.
    QString why;
    // With the folder absent, the call fails with a reason and records no PPDLoc.
    EXPECT_FALSE(MakePPD(&why));
    EXPECT_TRUE(why.contains(QLatin1String("does not exist"))) << why.toStdString();
    EXPECT_FALSE(printerVars.HasKey(QStringLiteral("PPDLoc")));
    // Of the two failed calls, one is given a reason string and one is not, and one UI message is
    // left after both.
    EXPECT_FALSE(MakePPD());
    EXPECT_EQ(ui.ui.messages.size(), 1);

    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(MakePPD(&why)) << why.toStdString();
    const QString path = dir + QStringLiteral("/ShipLabel2.PPD");
    EXPECT_EQ(printerVars.textOr(QStringLiteral("PPDLoc")), path);
    const QByteArray written = ov::test::readFile(path);
    EXPECT_TRUE(written.contains("*PCFileName: \"ShipLabel2.PPD\"\n"));
    // The written file must have no group or other write bit.
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther), 0);

    // A refused setting leaves the old file and PPDLoc as they were.
    set("Make", QStringLiteral("bad\"make"));
    EXPECT_FALSE(MakePPD(&why));
    EXPECT_EQ(ov::test::readFile(path), written);
    // The refused write leaves no staging file, hidden or not, beside the old PPD.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

}  // namespace

namespace {

TEST_F(PpdWriter, WritesThroughTheAdministratorWhenTheFolderIsNotOurs) {
    // The test is skipped unless it runs as root, because install sets root ownership.
    OV_REQUIRE_ROOT("the PPD is installed owned by root");
    ov::test::TempRoot root;
    ov::test::ScopedFakeRunner admin;
    // With passThrough on, the fake runner records each command and really runs it.
    admin.runner.passThrough = true;  // the tests run as root: the commands really run
    const QString dir = ov::paths().ppdDir();
    ASSERT_TRUE(QDir().mkpath(dir));
    QString why;
    // Passing true sends the write through the administrator commands instead of writing the file
    // directly.
    ASSERT_TRUE(WritePPDFile(dir, QStringLiteral("Q1.PPD"), "*PPD-Adobe: \"4.3\"\n", true, &why))
        << why.toStdString();
    // Two commands are expected: install copies the text to a hidden staging name in the folder
    // with mode 0644 and root:root, then mv -f -T renames it onto the final name.
    ASSERT_EQ(admin.runner.calls.size(), 2);
    EXPECT_EQ(admin.runner.calls[0].mid(0, 7),
              QStringList({"/usr/bin/install", "-m", "0644", "-o", "root", "-g", "root"}));
    const QString staging = admin.runner.calls[0].last();
    // After the rename, no staging file of Q1.PPD remains.
    EXPECT_EQ(ov::writeLeftovers(dir, "Q1.PPD").size(), 0);  // gone once renamed
    EXPECT_TRUE(staging.startsWith(dir + QStringLiteral("/.Q1.PPD.ovtmp-")));
    EXPECT_EQ(admin.runner.calls[1],
              QStringList({"/bin/mv", "-f", "-T", staging, dir + QStringLiteral("/Q1.PPD")}));
    EXPECT_EQ(ov::test::readFile(dir + QStringLiteral("/Q1.PPD")),
              QByteArray("*PPD-Adobe: \"4.3\"\n"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"Q1.PPD"});

    // A refused install leaves no file and says why.
    admin.runner.passThrough = false;
    // The handler fakes a command that started but exited 1 with an error on stderr, standing in
    // for a refused install.
    admin.runner.handler = [](const QStringList&) {
        ov::CommandResult r;
        r.started = true;
        r.exitCode = 1;
        r.err = "install: cannot create regular file";
        return r;
    };
    EXPECT_FALSE(WritePPDFile(dir, QStringLiteral("Q2.PPD"), "x", true, &why));
    // The reason passed back carries the command's stderr.
    EXPECT_TRUE(why.contains(QLatin1String("cannot create"))) << why.toStdString();
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/Q2.PPD")));
}

// The copy that root's install reads is sealed before it is handed over: nothing
// can change it any more, not through /proc/<pid>/fd, not through its own
// descriptor, so root installs the text that was written. (The commands are the
// runner's; no root needed.)
TEST_F(PpdWriter, TheAdministratorsCopyCannotBeChangedOnceHandedOver) {
    ov::test::TempRoot root;
    ov::test::ScopedFakeRunner admin;
    const QString dir = ov::paths().ppdDir();
    ASSERT_TRUE(QDir().mkpath(dir));
    const QByteArray text = "*PPD-Adobe: \"4.3\"\n*QuasiSet0: \"Name=Q1;\"\n";
    QByteArray read;
    QStringList changes;  // the ways of changing it that worked
    // At install time, the handler reads the copy named by argument 7. It then tries to overwrite,
    // empty and grow it through a new read-write descriptor, and records each attempt that
    // succeeds. Every command reports success.
    admin.runner.handler = [&](const QStringList& argv) {
        if (argv.first() == QLatin1String("/usr/bin/install")) {
            const QByteArray copy = QFile::encodeName(argv.at(7));
            read = ov::test::readFile(argv.at(7));
            // If the copy cannot be opened for writing at all, no attempt is made, which also
            // counts as no change.
            const int fd = ::open(copy.constData(), O_RDWR | O_CLOEXEC);
            if (fd >= 0) {
                if (::pwrite(fd, "X", 1, 0) == 1) changes << "written";
                if (::ftruncate(fd, 0) == 0) changes << "emptied";
                // 1 << 20 grows it to 1 MiB.
                if (::ftruncate(fd, 1 << 20) == 0) changes << "grown";
                ::close(fd);
            }
        }
        ov::CommandResult r;
        r.started = true;
        r.exitCode = 0;
        return r;
    };
    QString why;
    ASSERT_TRUE(WritePPDFile(dir, QStringLiteral("Q1.PPD"), text, true, &why)) << why.toStdString();
    // Install read exactly the text that was passed in.
    EXPECT_EQ(read, text);
    EXPECT_TRUE(changes.isEmpty()) << changes.join(", ").toStdString();
}

// What killed writes of a queue's PPD left in the folder (under any spelling of
// the name) goes when the queue is written again; other queues' leftovers stay
// until they are ten minutes old, and then go with any write; so do the copies
// earlier versions staged as ".NAME.new".
}  // namespace

namespace {
// The folder whose readings are counted while a test listens, and their count.
const QString* g_countedFolder = nullptr;
// Incremented by the opendir wrapper whenever g_countedFolder is set and the name matches it.
int g_folderReads = 0;
}  // namespace

// Every opendir of this program comes here first (the program's own definition
// goes before the C library's), then goes on to the real one.
extern "C" DIR* opendir(const char* name) {
    using Real = DIR* (*)(const char*);
    // RTLD_NEXT finds the next opendir after this one in lookup order. It is looked up once, on
    // the first call, through the static initialiser.
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "opendir"));
    // The byte name is decoded before comparing, so paths beyond ASCII still compare equal.
    if (g_countedFolder && QFile::decodeName(name) == *g_countedFolder) ++g_folderReads;
    return real(name);
}

namespace {

// A write reads the PPD folder once, however many queues it holds, and sweeps
// from that one reading all it sweeps.
TEST_F(PpdWriter, AWriteReadsTheFolderOnce) {
    // Fifty other PPDs fill the folder, so a sweep that reopened it once per file would show in
    // the count.
    ov::test::TempRoot root;
    const QString dir = ov::paths().ppdDir();
    ASSERT_TRUE(QDir().mkpath(dir));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(ov::test::writeFile(dir + QStringLiteral("/Q%1.PPD").arg(i), "*PPD-Adobe\n"));
    g_countedFolder = &dir;
    g_folderReads = 0;
    QString why;
    const bool written =
        WritePPDFile(dir, QStringLiteral("Q1.PPD"), "*PPD-Adobe: \"4.3\"\n", false, &why);
    // Counting stops before the assertions, so the global never points at dir after an early
    // return from the test.
    g_countedFolder = nullptr;
    ASSERT_TRUE(written) << why.toStdString();
    EXPECT_EQ(g_folderReads, 1);
    // Still fifty files: Q1.PPD was replaced in place, and nothing was added or swept.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 50);
}

// Any other spelling of the written name goes (CUPS queue names ignore letter
// case), beyond ASCII too; names that only look alike stay.
TEST_F(PpdWriter, OtherSpellingsOfTheNameGo) {
    struct Case {
        QString name;
        QStringList there, left;
    };
    // For Q1.PPD, the spellings q1.ppd and Q1.ppd go, while Q10.PPD and Q1.PPDx stay. For
    // étiq.PPD, the non-ASCII case matches ÉTIQ.PPD and Étiq.ppd go, but unaccented etiq.PPD
    // stays. For Etiq.PPD, ETIQ.PPD goes and Étiq.PPD stays.
    const QList<Case> cases = {
        {"Q1.PPD",
         {"q1.ppd", "Q1.ppd", "Q10.PPD", "Q1.PPDx", "Q1.PPD"},
         {"Q10.PPD", "Q1.PPD", "Q1.PPDx"}},
        {"étiq.PPD", {"ÉTIQ.PPD", "Étiq.ppd", "etiq.PPD"}, {"etiq.PPD", "étiq.PPD"}},
        {"Etiq.PPD", {"ETIQ.PPD", "Étiq.PPD"}, {"Etiq.PPD", "Étiq.PPD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each case gets its own temporary root, so no file from one case is seen by the next.
        ov::test::TempRoot root;
        const QString dir = ov::paths().ppdDir();
        ASSERT_TRUE(QDir().mkpath(dir));
        for (const QString& n : c.there) ASSERT_TRUE(ov::test::writeFile(dir + "/" + n, "old\n"));
        QString why;
        ASSERT_TRUE(WritePPDFile(dir, c.name, "*PPD-Adobe: \"4.3\"\n", false, &why))
            << why.toStdString();
        QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        // Both lists are sorted because the order entryList returns is not what is being tested.
        left.sort();
        QStringList expected = c.left;
        expected.sort();
        EXPECT_EQ(left, expected);
    }
}

TEST_F(PpdWriter, WritingAQueueSweepsTheLeftoversOfItsKilledWrites) {
    ov::test::TempRoot root;
    const QString dir = ov::paths().ppdDir();
    ASSERT_TRUE(QDir().mkpath(dir));
    const QByteArray part = "*PPD-Adobe: \"4.3\"\n*QuasiSet0: \"Name=Q1;DPI=203;\"\n";
    // The planted files include Q1's staging copies in two spellings, recent leftovers of Q2 and
    // Q4, old ones of Q3, and an old-style .q1.ppd.new.
    for (const char* n : {".Q1.PPD.ovtmp-3w5e11264sgsg", ".q1.ppd.ovtmp-0000000000000",
                          ".Q2.PPD.ovtmp-00000000000k2", ".Q3.PPD.ovtmp-00000000000k3",
                          ".Q3.PPD.new", ".q1.ppd.new", ".Q4.PPD.new", "Q2.PPD"})
        ASSERT_TRUE(ov::test::writeFile(dir + "/" + n, part));
    // Q3's write was killed long ago.
    for (const char* n : {".Q3.PPD.ovtmp-00000000000k3", ".Q3.PPD.new"})
        ASSERT_EQ(QProcess::execute("/usr/bin/touch", {"-d", "-11 minutes", dir + "/" + n}), 0);
    QString why;
    ASSERT_TRUE(WritePPDFile(dir, QStringLiteral("Q1.PPD"), "*PPD-Adobe: \"4.3\"\n", false, &why))
        << why.toStdString();
    // Q1's leftovers in any case and Q3's old ones are gone. Q2's recent staging copy, Q4's recent
    // .new and Q2.PPD stay.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({".Q2.PPD.ovtmp-00000000000k2", ".Q4.PPD.new", "Q1.PPD", "Q2.PPD"}));
    EXPECT_EQ(ov::test::readFile(dir + "/Q1.PPD"), "*PPD-Adobe: \"4.3\"\n");
}

// Through the administrator: the leftovers go by root's rm, and the copy that
// install reads is no file in the temporary folder, which a killed program would
// leave there.
TEST_F(PpdWriter, TheAdministratorsCopyLeavesNothingBehind) {
    OV_REQUIRE_ROOT("the PPD is installed owned by root");
    ov::test::TempRoot root;
    // TMPDIR points at an empty folder here, so any temporary file made for install would show
    // there.
    const QString tmp = root.path("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp));
    const QString dir = ov::paths().ppdDir();
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const char* n : {".Q1.PPD.ovtmp-0000000000abc", ".Q1.PPD.ovtmp-0000000000new"})
        ASSERT_TRUE(ov::test::writeFile(dir + "/" + n, "partial"));
    ov::test::ScopedFakeRunner admin;
    // The sentinel value makes the check fail if install is never run.
    QStringList inTmpAtInstall = {"(not run)"};
    admin.runner.handler = [&](const QStringList& argv) {
        if (argv.value(0) == "/usr/bin/install")
            inTmpAtInstall = QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden |
                                                 QDir::NoDotAndDotDot);
        // After the snapshot, the real command runs.
        return ov::runCommand(argv);
    };
    QString why;
    const bool written =
        WritePPDFile(dir, QStringLiteral("Q1.PPD"), "*PPD-Adobe: \"4.3\"\n", true, &why);
    // isNull tells an unset TMPDIR from an empty one, so the environment is put back as it was
    // before the assertions.
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    ASSERT_TRUE(written) << why.toStdString();
    EXPECT_EQ(inTmpAtInstall, QStringList());
    ASSERT_EQ(admin.runner.calls.size(), 4);
    // The two removals may come in either order, so they are sorted before comparing.
    QStringList removed = {admin.runner.calls[0].last(), admin.runner.calls[1].last()};
    removed.sort();
    EXPECT_EQ(removed, QStringList({dir + "/.Q1.PPD.ovtmp-0000000000abc",
                                    dir + "/.Q1.PPD.ovtmp-0000000000new"}));
    EXPECT_EQ(admin.runner.calls[0].mid(0, 3), QStringList({"/bin/rm", "-f", "--"}));
    EXPECT_EQ(admin.runner.calls[2].value(0), "/usr/bin/install");
    // The install source is a /proc path, not a file in the temporary folder.
    EXPECT_TRUE(admin.runner.calls[2].value(7).startsWith("/proc/"));
    EXPECT_EQ(ov::test::readFile(dir + "/Q1.PPD"), "*PPD-Adobe: \"4.3\"\n");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"Q1.PPD"});
}

TEST_F(PpdWriter, FilterOfTheQueue) {
    // With the reset settings, the filter line names the MoP filter.
    EXPECT_TRUE(
        build().contains(QLatin1String("\n*cupsFilter:    \"application/vnd.cups-pdf 0 "
                                       "/opt/ostrevane/Filters/rastertoostrevaneMoP\"\n")));
    set("Make", QStringLiteral("ostrevane"));
    set("Model", QStringLiteral("brindlex 5"));
    // Model "brindlex 5" under make ostrevane selects the Z filter.
    EXPECT_TRUE(build().contains(QLatin1String("/opt/ostrevane/Filters/rastertoostrevaneZ\"\n")));
    set("Model", QStringLiteral("Brindlex 6"));
    // Model "Brindlex 6" goes back to MoP.
    EXPECT_TRUE(build().contains(QLatin1String("/opt/ostrevane/Filters/rastertoostrevaneMoP\"\n")));
}

}  // namespace
