// Golden PPDs: each case of the settings matrix gives exactly the checked-in file,
// and every one of them passes cupstestppd. OV_UPDATE_GOLDEN=1 rewrites the files.
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "core/CommandRunner.h"
#include "ppd/ppd_matrix.h"

namespace {

// Must give the same path as golden() in the CUPS test, which installs these files.
QString goldenPath(const char* name) {
    return ov::test::sourceDir() + QStringLiteral("/tests/ppd/golden/") + QLatin1String(name) +
           QStringLiteral(".ppd");
}

// The parameter is an index into ppdtest::matrix(), and it stays valid only while the matrix order
// is fixed.
class PpdGolden : public ::testing::TestWithParam<int> {};

TEST_P(PpdGolden, MatchesFileAndPassesCupstestppd) {
    const ppdtest::Case& c = ppdtest::matrix().at(GetParam());
    // The settings and sizes live in UtilityMod globals that every case shares, so without reset()
    // one case's settings would leak into the next case.
    ppdtest::reset();
    c.configure();
    // The build returns ok, error, text and fileName together; the text is used only when ok is
    // true.
    const UtilityMod::PpdText built = UtilityMod::BuildPPDText();
    ASSERT_TRUE(built.ok) << built.error.toStdString();
    // The golden files are compared as UTF-8 bytes, so a change in line endings or encoding counts
    // as a difference.
    const QByteArray bytes = built.text.toUtf8();

    const QString path = goldenPath(c.name);
    // With OV_UPDATE_GOLDEN=1 the file is written first, so the comparison below passes against
    // the new bytes while cupstestppd still runs on them.
    if (qEnvironmentVariableIntValue("OV_UPDATE_GOLDEN") == 1) {
        // Creates the golden directory if it is missing, so a new case can be written out the
        // first time.
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(ov::test::writeFile(path, bytes));
    }
    const QByteArray expected = ov::test::readFile(path);
    if (bytes != expected) {
        // Finds the first line where the two texts differ, so the failure shows one line pair and
        // not the whole file.
        const QList<QByteArray> a = bytes.split('\n'), b = expected.split('\n');
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        ADD_FAILURE() << c.name << ": differs from " << path.toStdString() << " at line " << i + 1
                      << "\n  built:  " << a.value(i).toStdString()
                      << "\n  golden: " << b.value(i).toStdString();
    }

    // The file is written under the builder's own file name, in a directory removed when the test
    // ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(built.fileName);
    ASSERT_TRUE(ov::test::writeFile(file, bytes));
    // -I filters makes cupstestppd ignore filter errors and -W sizes turns page-size problems into
    // warnings, so only the other checks can make the exit code non-zero.
    const ov::CommandResult r =
        ov::runCommand({"cupstestppd", "-I", "filters", "-W", "sizes", file});
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.outText().toStdString();
}

// One instance per matrix case, named after the case, so a failure reads as e.g.
// MatchesFileAndPassesCupstestppd/media; case names must therefore stay letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Matrix, PpdGolden, ::testing::Range(0, int(ppdtest::matrix().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(ppdtest::matrix().at(i.param).name);
                         });

// The template of the colour printers' command queue is used as it stands.
TEST(PpdGolden, CommandQueueTemplatePassesCupstestppd) {
    // This file is checked as it is stored, and the builder does not take part.
    const QString file = ov::test::sourceDir() + QStringLiteral("/driver/resources/pdf.ppd");
    const ov::CommandResult r =
        ov::runCommand({"cupstestppd", "-I", "filters", "-W", "sizes", file});
    EXPECT_EQ(r.exitCode, 0) << r.outText().toStdString();
}

// Both builds run without a reset() between them, so anything the first build writes into the
// settings is seen by the second one.
TEST(PpdGolden, BuildingTwiceGivesTheSameText) {
    for (const ppdtest::Case& c : ppdtest::matrix()) {
        ppdtest::reset();
        c.configure();
        const auto first = UtilityMod::BuildPPDText();
        const auto second = UtilityMod::BuildPPDText();
        ASSERT_TRUE(first.ok && second.ok) << c.name;
        // The second build also lists DPIOpts, which the first one added.
        const QString a =
            QString(first.text).remove(QRegularExpression(QStringLiteral("\\*QuasiSet[^\n]*\n")));
        const QString b =
            QString(second.text).remove(QRegularExpression(QStringLiteral("\\*QuasiSet[^\n]*\n")));
        EXPECT_EQ(a.toStdString(), b.toStdString()) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The builder over a table of settings that reaches every branch it has: every
// edition, every printer language's CUPS model number, the options on and off,
// custom, odd, continuous and refused label sizes, extraction, values holding
// "@!", and the settings it refuses. Each case's outcome (text, file name,
// error, what it records in the settings, each page-size section alone) must
// give exactly the digest in golden/builder_table.sha256, written by the builder
// these digests were first taken from: a faster builder writes the same bytes.
namespace table {

using ppdtest::inches;
using ppdtest::set;

// Removes the key altogether, unlike set() with an empty value, so rows can tell a missing setting
// from an empty one.
void remove(const char* key) {
    UtilityMod::printerVars.Remove(QLatin1String(key));
}

// Replaces the size list and its default index together, so a row never keeps reset()'s index
// against a list of another length.
void sizes(UtilityMod::LabelSizeList list, int defaultIndex = 0) {
    UtilityMod::sizes = std::move(list);
    UtilityMod::defaultSizeIndex = defaultIndex;
}

// name must be unique across the table (the test asserts this) and ends that row's line in the
// digest file.
struct Row {
    QString name;
    std::function<void()> configure;
    QString templateText;  // empty: the template of the source tree
};

// The rows are appended in a fixed order and the digest file is compared line by line, so adding a
// row anywhere but the end shifts every later line.
QList<Row> rows() {
    QList<Row> out;
    auto add = [&out](const QString& name, std::function<void()> f, QString templ = QString()) {
        out.append({name, std::move(f), std::move(templ)});
    };
    // The matrix cases come first, prefixed with "matrix-" so they cannot collide with the named
    // rows below.
    for (const ppdtest::Case& c : ppdtest::matrix())
        add(QStringLiteral("matrix-") + QLatin1String(c.name), c.configure);
    // One row per edition; cupsModel is emptied as in the language rows, and Model is set to
    // "Model 4".
    for (const UtilityMod::EditionRow& e : UtilityMod::editionTable()) {
        add(QStringLiteral("edition-") + e.make, [e] {
            UtilityMod::SetDriverTypeFor(e.make);
            set("Make", e.make);
            set("Model", QStringLiteral("Model 4"));
            set("cupsModel", QString());
        });
    }
    // Every printer language, its model number worked out from it.
    for (const char* lang :
         {"z", "E", "tpcl", "d", "st", "br", "bl", "cab", "dpc", "tspl", "ipl", "ez", "tha", "mp",
          "epscol", "scls", "slcs", "sei", "escp", "escp1", "escp2", "escp2c", "star", "zm", "bmp",
          "lp", "fin", "fpl|12.6", "fpl", "spl", "dy", "xyz", "Z|2"}) {
        // 33 languages times three head widths give 99 rows; "|12.6" and "|2" extend two language
        // values, and "xyz" is a value outside the list.
        for (const char* head : {"", "4", "2.5"}) {
            add(QStringLiteral("language-%1-head-%2").arg(QLatin1String(lang), QLatin1String(head)),
                [lang, head] {
                    set("cupsModel", QString());
                    set("Language", QString::fromLatin1(lang));
                    // The empty head width leaves headwidth as reset() left it instead of setting
                    // it to an empty string.
                    if (*head) set("headwidth", QString::fromLatin1(head));
                });
        }
    }
    for (const char* model : {"LabelWriter 450", "LabelWriter 4XL", "Twin Turbo", "twin 400"}) {
        add(QStringLiteral("dymo-model-") + QLatin1String(model), [model] {
            set("cupsModel", QString());
            set("Language", QStringLiteral("DY"));
            set("headwidth", QStringLiteral("3"));
            set("Model", QString::fromLatin1(model));
        });
    }
    // The three rows give cupsModel as a number, as text that is not a number ("7x"), and not at
    // all.
    add("cupsModel-given", [] { set("cupsModel", QStringLiteral("1234")); });
    add("cupsModel-not-a-number", [] { set("cupsModel", QStringLiteral("7x")); });
    add("cupsModel-removed", [] { remove("cupsModel"); });
    // The two rows give the same make and model in different letter cases.
    add("brindlex", [] {
        set("Make", QStringLiteral("Ostrevane"));
        set("Model", QStringLiteral("Brindlex 5"));
    });
    add("brindlex-other-case", [] {
        set("Make", QStringLiteral("OSTREVANE"));
        set("Model", QStringLiteral("brindlex 5"));
    });
    add("shared", [] {
        set("isShared", true);
        set("QueueName", QStringLiteral("Front Desk"));
    });
    add("shared-queue-name-quoted", [] {
        set("isShared", true);
        set("QueueName", QStringLiteral("Front \"Desk\""));
    });
    add("shared-queue-name-missing", [] { set("isShared", true); });
    // Resolutions.
    add("dpi-300", [] { set("DPI", QStringLiteral("300")); });
    add("dpi-pair", [] { set("DPI", QStringLiteral("203 406")); });
    add("dpi-opts", [] {
        set("DPIOpts", QStringLiteral("203,300,600"));
        set("DPI", QStringLiteral("300"));
    });
    // A list with 203 twice, so the builder sees a repeated resolution.
    add("dpi-opts-repeated", [] { set("DPIOpts", QStringLiteral("203,203,300")); });
    // The chosen resolution 600 is not among the offered ones (only 203).
    add("dpi-not-among-opts", [] {
        set("DPIOpts", QStringLiteral("203"));
        set("DPI", QStringLiteral("600"));
    });
    add("dpi-bad", [] { set("DPI", QStringLiteral("fine")); });
    add("dpi-opts-bad", [] { set("DPIOpts", QStringLiteral("203,x1")); });
    add("dpi-missing", [] { remove("DPI"); });
    add("ribbon", [] { set("Ribbon", true); });
    // Ranges, orientation, groups.
    add("heat-at-min", [] { set("defHeat", QStringLiteral("0")); });
    add("heat-at-max", [] { set("defHeat", QStringLiteral("15")); });
    add("speed-inside", [] { set("defSpeed", QStringLiteral("3")); });
    add("gap-inside", [] { set("defGap", QStringLiteral("4")); });
    add("speed-bad", [] { set("defSpeed", QStringLiteral("5 5")); });
    add("edge-1", [] { set("defEdge", QStringLiteral("1")); });
    add("edge-bad", [] { set("defEdge", QStringLiteral("a/b")); });
    add("extrac-on", [] { set("extrac", true); });
    // Besides the usual values, the orientation is given as a lone double quote and as empty text.
    for (const char* o : {"0", "180", "1", "\"", ""})
        add(QStringLiteral("orient-[%1]").arg(QLatin1String(o)),
            [o] { set("orient", QString::fromLatin1(o)); });
    add("orient-missing", [] { remove("orient"); });
    // Two groups times six defaults give 12 rows, each with a range of 0 to 10: "-1" below it, "0"
    // and "10" at its ends, "4" inside, "" empty and "x y" unparsable.
    for (const char* g : {"BarOff", "BlackMark"}) {
        const QString G = QLatin1String(g);
        for (const char* def : {"-1", "", "0", "10", "4", "x y"}) {
            add(QStringLiteral("group-%1-[%2]").arg(G, QLatin1String(def)), [G, def] {
                // setValue is called directly because the key is built at run time, e.g.
                // "defBarOff", and set() takes a C string.
                UtilityMod::printerVars.setValue(QStringLiteral("def") + G, QString::fromLatin1(def));
                UtilityMod::printerVars.setValue(QStringLiteral("min") + G, QStringLiteral("0"));
                UtilityMod::printerVars.setValue(QStringLiteral("max") + G, QStringLiteral("10"));
            });
        }
    }
    // The cutter is switched on with the defaults 0, 999, 5 and the unparsable "b d".
    for (const char* cut : {"0", "999", "5", "b d"})
        add(QStringLiteral("cutter-[%1]").arg(QLatin1String(cut)), [cut] {
            set("cutter", QStringLiteral("1"));
            set("defCutter", QString::fromLatin1(cut));
        });
    // Peeler only, rewinder only, and both, each with the default 1.
    for (const auto& [peel, rew] : {std::pair{"1", "0"}, {"0", "1"}, {"1", "1"}})
        add(QStringLiteral("media-%1-%2").arg(QLatin1String(peel), QLatin1String(rew)),
            [peel, rew] {
                set("peeler", QString::fromLatin1(peel));
                set("rewinder", QString::fromLatin1(rew));
                set("defPeelRew", QStringLiteral("1"));
            });
    add("media-default-bad", [] {
        set("peeler", QStringLiteral("1"));
        set("defPeelRew", QStringLiteral("a b"));
    });
    add("reverse-z", [] {
        set("Language", QStringLiteral("Z"));
        set("defReverse", QStringLiteral("2000"));
    });
    add("reverse-bad", [] { set("defReverse", QStringLiteral("x:")); });
    add("slowpage-given", [] { set("slowPage", QStringLiteral("2")); });
    add("slowpage-removed", [] { remove("slowPage"); });
    add("rawout", [] { set("RawOut", true); });
    add("rawout-removed", [] { remove("RawOut"); });
    add("over-3", [] { set("over", qint64(3)); });
    add("over-removed", [] { remove("over"); });
    add("spec", [] { set("ppPrinterSpec", QStringLiteral("S2")); });
    add("spec-bad", [] { set("ppPrinterSpec", QStringLiteral("S 2")); });
    add("threshold-bad", [] { set("darkThreshold", QStringLiteral("1 3")); });
    // Turns on all the special settings at once, with a start-stop list of "1|2|".
    add("special-all", [] {
        set("amazSpecial", true);
        set("forceExtrac", true);
        set("usePrinterSettings", true);
        set("startStop", QStringLiteral("1|2|"));
    });
    // A print offset holding a double quote and a comma.
    add("printoff-quoted", [] { set("printOff", QStringLiteral("1\",2")); });
    add("language-missing", [] { remove("Language"); });
    add("name-missing", [] { remove("Name"); });
    add("name-unusable", [] { set("Name", QStringLiteral("///")); });
    add("name-utf8", [] { set("Name", QStringLiteral("Étiquettes Café")); });
    // Values that hold a placeholder, or a control character.
    add("placeholder-in-values", [] {
        set("Model", QStringLiteral("ZX@!MAKE"));
        set("Make", QStringLiteral("@!!PAGESECT"));
        set("startStop", QStringLiteral("@!DEFCUT@!"));
        set("Location", QStringLiteral("@!SIZES1"));
    });
    add("control-in-value", [] { set("Model", QStringLiteral("ZX\t420")); });
    add("control-in-setting", [] { set("Location", QStringLiteral("a\nb;c\"d")); });
    // A 700-character value, to see how the builder handles a long setting.
    add("long-setting", [] { set("Location", QString(700, QLatin1Char('L'))); });
    // Label sizes.
    add("sizes-sixty-mm", [] {
        // Example: i = 0 gives "20 mm x 15 mm" with 20 x 15 and third argument 0. i = 59 gives "79
        // mm x 192 mm" with 100.83 x 192.59 and third argument 2, so names and sizes differ.
        UtilityMod::LabelSizeList l;
        for (int i = 0; i < 60; ++i)
            l.append(UtilityMod::makeLabelSize(QStringLiteral("%1 mm x %2 mm").arg(20 + i).arg(15 + i * 3),
                                               20 + i * 1.37, 15 + i * 3.01, i % 3, true));
        // The default is the last of the 60 sizes, index 59.
        sizes(l, 59);
    });
    // Leaves no sizes at all while the default index stays 0.
    add("sizes-none", [] { sizes({}); });
    // Starting from reset()'s two sizes, these rows put the default index one before the first
    // size and one past the last.
    add("sizes-default-before", [] { UtilityMod::defaultSizeIndex = -1; });
    add("sizes-default-past", [] { UtilityMod::defaultSizeIndex = 2; });
    // A null entry after the two real sizes; outcome() skips it when listing keywords.
    add("sizes-null", [] { UtilityMod::sizes.append(nullptr); });
    for (const char* n : {"A \"4\" label", "Colon: 4", "Eq=4", "Bar|4", "", "Tab\tlabel"})
        add(QStringLiteral("sizes-name-[%1]").arg(QLatin1String(n)),
            [n] { UtilityMod::sizes.append(inches(QString::fromLatin1(n), 2, 1)); });
    // 41 two-byte characters, 82 bytes in UTF-8.
    add("sizes-name-long", [] { UtilityMod::sizes.append(inches(QString(41, QChar(0xE9)), 2, 1)); });
    add("sizes-name-utf8", [] {
        UtilityMod::sizes.append(inches(QStringLiteral("Étiquette 4×2 ✓"), 4, 2));
    });
    add("sizes-repeated-keyword", [] {
        // C is 0.001 in (0.072 pt) wider than A, and D and E repeat B's 4 x 3 in with third
        // arguments 1 and 2; the default is C.
        sizes({inches(QStringLiteral("A"), 4, 6), inches(QStringLiteral("B"), 4, 3),
               inches(QStringLiteral("C"), 4.001, 6), inches(QStringLiteral("D"), 4, 3, 1),
               inches(QStringLiteral("E"), 4, 3, 2)},
              2);
    });
    add("sizes-odd", [] {
        // 2.3125 in is 166.5 pt, not a whole number; 152.39999 is just under 6 x 25.4; Half's
        // sizes sit 0.005 from a round value; the default is Half.
        sizes({inches(QStringLiteral("Odd"), 2.3125, 4), inches(QStringLiteral("Tiny"), 0.75, 0.5),
               inches(QStringLiteral("Wide"), 8.5, 0.25, 1),
               UtilityMod::makeLabelSize(QStringLiteral("6 in"), 152.39999, 101.6, 0, true),
               UtilityMod::makeLabelSize(QStringLiteral("Half"), 57.005, 32.495, 2, true)},
              4);
    });
    // The Dymo edition: sizes 6 mm smaller each way while installing.
    for (const bool installing : {true, false})
        for (const bool force : {false, true})
            add(QStringLiteral("dymo-installing-%1-force-%2").arg(installing).arg(force),
                [installing, force] {
                    UtilityMod::SetDriverTypeFor(QStringLiteral("Dymo"));
                    set("isInstalling", installing);
                    set("forceExtrac", force);
                    // The third width is the first one less 6 mm (6 / 25.4 ≈ 0.236 in), while its
                    // height stays 4 in; the default is the second size.
                    sizes({inches(QStringLiteral("30256 Shipping"), 2.3125, 4),
                           inches(QStringLiteral("30252 Address"), 1.125, 3.5),
                           inches(QStringLiteral("Same once reduced"), 2.3125 - 6 / 25.4, 4)},
                          1);
                });
    // The Dymo edition with no isInstalling setting at all.
    add("dymo-installing-missing", [] {
        UtilityMod::SetDriverTypeFor(QStringLiteral("Dymo"));
        remove("isInstalling");
    });
    // Extraction: the page to extract from, or the chooser's page.
    for (const char* width : {"10160", "0"})
        for (const bool force : {false, true})
            for (const bool a4 : {false, true})
                add(QStringLiteral("extraction-width-%1-force-%2-a4-%3")
                        .arg(QLatin1String(width))
                        .arg(force)
                        .arg(a4),
                    [width, force, a4] {
                        set("extrac", true);
                        set("forceExtrac", force);
                        set("extracWidth", QString::fromLatin1(width));
                        if (a4) UtilityMod::setDefaultPageSetup(QSize(595, 842));
                    });
    // The extraction page width is unparsable ("6x5").
    add("extraction-page-bad", [] {
        set("extrac", true);
        set("extracWidth", QStringLiteral("10160"));
        set("extracPageWidth", QStringLiteral("6x5"));
    });
    add("extraction-page-keys-removed", [] {
        set("extrac", true);
        remove("extracPageWidth");
        remove("extracPageHeight");
    });
    add("extraction-frame-keys-removed", [] {
        set("extrac", true);
        set("extracWidth", QStringLiteral("10160"));
        remove("extracHeight");
    });
    add("extraction-removed", [] { remove("extrac"); });
    // A template with placeholders spelled in other letter cases, repeated, and
    // next to each other.
    const QString own = ov::test::readFile(ov::test::sourceDir() +
                                           QStringLiteral("/driver/resources/zpl.ppd"));
    // Appends a "*%%" comment line holding placeholders in other letter cases, one repeated, and
    // two placed next to each other.
    add("template-other-cases", [] {},
        own + QStringLiteral("*%% @!make @!Model @!VERSION@!version @!@!MODEL @!DEFCUT\n"));
    // The same template with every line ending turned into CRLF.
    add("template-crlf", [] {}, QString(own).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    return out;
}

// What one build gives, every part of it, as bytes.
QByteArray outcome(const Row& row) {
    // Each part is written after a fixed label, so a change to any label, or to the order of the
    // parts, changes every digest.
    QByteArray out;
    const UtilityMod::PpdText t = UtilityMod::BuildPPDText(row.templateText);
    out += "ok=" + QByteArray::number(t.ok) + "\nfile=" + t.fileName.toUtf8() +
           "\nerror=" + t.error.toUtf8() + "\ntext=" + t.text.toUtf8();
    for (const char* key : {"DPIOpts", "Language"})
        out += QByteArray("\n") + key + "=" +
               UtilityMod::printerVars.textOr(QLatin1String(key), QStringLiteral("<none>")).toUtf8();
    // The sections are built in this order, 7 before 5, and that order is part of the bytes; each
    // one also records the text MakeSizes puts in why.
    for (const int section : {1, 2, 3, 4, 7, 5}) {
        QString why;
        out += "\nsection " + QByteArray::number(section) + "=" +
               UtilityMod::MakeSizes(section, &why).toUtf8() + "\nwhy=" + why.toUtf8();
    }
    for (const UtilityMod::LabelSizeRef& s : UtilityMod::sizes) {
        // Null entries are skipped, so the sizes-null row still gives keywords for its real sizes.
        if (s) out += "\nkeyword=" + UtilityMod::PpdPageKeyword(*s).toUtf8();
    }
    return out;
}

}  // namespace table

TEST(PpdGolden, TheBuilderGivesTheTableOfSettingsTheSameBytes) {
    const QString path = ov::test::sourceDir() + QStringLiteral("/tests/ppd/golden/builder_table.sha256");
    QByteArray digests;
    QSet<QString> names;
    for (const table::Row& row : table::rows()) {
        // A repeated name is rejected before any build, since two equal names would make the
        // digest file ambiguous.
        ASSERT_FALSE(names.contains(row.name)) << row.name.toStdString();
        names.insert(row.name);
        ppdtest::reset();
        row.configure();
        const QByteArray bytes = table::outcome(row);
        // Each line reads "<64 hex digits> <byte count> <row name>", e.g. a 5000-byte outcome
        // gives "... 5000 defaults-name", so a length change shows even without comparing hashes.
        digests += QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + ' ' +
                   QByteArray::number(bytes.size()) + ' ' + row.name.toUtf8() + '\n';
    }
    // Like the golden files, the digests are written first and then read back, so an update run
    // passes.
    if (qEnvironmentVariableIntValue("OV_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(ov::test::writeFile(path, digests));
    }
    // Both texts end with a newline, so each split ends with an empty element and the counts still
    // match.
    const QList<QByteArray> want = ov::test::readFile(path).split('\n');
    const QList<QByteArray> got = digests.split('\n');
    // A count mismatch stops the test before any line is compared, because once rows are added or
    // removed the lines no longer pair up.
    ASSERT_EQ(got.size(), want.size()) << "the table has other rows than " << path.toStdString();
    // Comparing line by line makes each failure name its row, since the name ends the line.
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString());
}

}  // namespace
