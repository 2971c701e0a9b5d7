// Every golden PPD installs into the private cupsd, and CUPS lists its page sizes,
// resolutions and options with the defaults the settings asked for.
#include <gtest/gtest.h>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "support/TestEnv.h"

using ov::test::CupsServer;

namespace {

// One golden file and only the options this test checks for it; lpoptions may list more, and those
// are not compared.
struct Expect {
    const char* golden;
    // option -> expected choices line ("*" marks the default), as lpoptions prints it
    QMap<QString, QString> options;
};

// Builds the same path as goldenPath() in the golden-file test, so this test installs the files
// that test compares or rewrites; "media" gives <sourceDir>/tests/ppd/golden/media.ppd.
QString golden(const char* name) {
    return ov::test::sourceDir() + QStringLiteral("/tests/ppd/golden/") + QLatin1String(name) +
           QStringLiteral(".ppd");
}

// lpoptions -l: "Option/Text: a *b c" -> {"Option": "a *b c"}
QMap<QString, QString> listOptions(const QString& queue) {
    // Only stdout is read and the exit code is not checked, so a failing lpoptions gives an empty
    // map and each expected option then compares against an empty string.
    QMap<QString, QString> out;
    const auto r = CupsServer::tool({"lpoptions", "-p", queue, "-l"});
    for (const QString& line : r.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The first ": " separates the option from its choices; lines without one are skipped.
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon < 0) continue;
        // Keeps the text before the first '/' so the translated label drops out: "PageSize/Media
        // Size: *w288h432 w288h216" gives the key "PageSize".
        const QString key = line.left(colon).section(QLatin1Char('/'), 0, 0);
        // QMap::insert replaces, so if an option were printed twice the last line would win.
        out.insert(key, line.mid(colon + 2).trimmed());
    }
    return out;
}

TEST(PpdGoldenCups, EveryGoldenInstallsWithItsDefaults) {
    OV_REQUIRE_CUPS();
    // The page-size keywords are in points at 72 per inch: the 4 x 6 in label of reset() is
    // w288h432 and the 4 x 3 in label is w288h216.
    const QList<Expect> cases{
        {"defaults",
         {{"PageSize", "*w288h432 w288h216 osvcExtrac"},
          {"Resolution", "*203dpi"},
          {"ppTemp", "0 *7 15"},
          {"ppSpeed", "1 *5"},
          {"ppRev", "0 *1 Custom.WIDTHxHEIGHT"},
          {"ppOrient", "*0 1"},
          {"ppBlackMark", "*0 Custom.WIDTHxHEIGHT"},
          {"ppThresh", "*130"},
          {"ppExtrac", "On *Off"}}},
        {"shared", {{"PageSize", "*w288h432 w288h216 osvcExtrac"}, {"Resolution", "*203dpi"}}},
        {"media",
         {{"PageSize", "w288h432 *w288h216 osvcExtrac"},
          {"Resolution", "203dpi *300dpi"},
          {"ppCutEvery", "0 *5 999 Custom.WIDTHxHEIGHT"},
          {"ppPeelRew", "0 1 *2"},
          {"ppBarOffset", "0 *4 10 Custom.WIDTHxHEIGHT"},
          {"ppOrient", "0 *1"},
          {"ppTemp", "0 *9 15"},
          {"ppPrinterSpec", "*S1"}}},
        {"reverse_z",
         {{"PageSize", "*w288h432 w288h216 w288h432osvCont osvcExtrac"},
          {"ppRev", "1 2 10 20 30 40 50 60 70 80 90 100 *1000 2000 Custom.WIDTHxHEIGHT"}}},
        {"reverse_e", {{"ppRev", "*0 1 Custom.WIDTHxHEIGHT"}}},
        {"extraction", {{"PageSize", "*osvExtrac"}, {"ppExtrac", "*On Off"}}},
        {"dymo", {{"PageSize", "*w149h271 w64h235 osvcExtrac"}}},
        {"sixty_sizes", {{"Resolution", "*203dpi"}}},
    };
    for (const Expect& c : cases) {
        // Each golden gets its own queue, e.g. "ov7golden_media", and it is deleted again at the
        // end of the iteration.
        const QString queue = QStringLiteral("ov7golden_") + QLatin1String(c.golden);
        // The device URI points at port 9 on the loopback with SNMP off; only the queue is created
        // and its options are listed, and no job is sent.
        const auto add =
            CupsServer::tool({"lpadmin", "-p", queue, "-E", "-v",
                              "socket://127.0.0.1:9/?snmp=false", "-P", golden(c.golden)});
        // ASSERT stops the whole test at the first golden that fails to install, so later cases
        // are not tried and that queue is not removed.
        ASSERT_EQ(add.exitCode, 0) << c.golden << ": " << add.errText().toStdString();
        const QMap<QString, QString> listed = listOptions(queue);
        for (auto it = c.options.cbegin(); it != c.options.cend(); ++it) {
            // value() gives an empty string for an option CUPS did not list, so a missing option
            // fails with "" as the actual value.
            QString got = listed.value(it.key());
            // CUPS words the custom choice its own way; only its presence matters here.
            got.replace(QRegularExpression(QStringLiteral("Custom\\.\\S+")),
                        QStringLiteral("Custom.WIDTHxHEIGHT"));
            EXPECT_EQ(got.toStdString(), it.value().toStdString())
                << c.golden << " " << it.key().toStdString();
        }
        // sixty_sizes also counts its page sizes, because the table above checks only its
        // resolution.
        if (QLatin1String(c.golden) == QLatin1String("sixty_sizes")) {
            // Splitting on spaces works because the keywords hold no spaces; the default keeps its
            // leading "*".
            const QStringList sizes =
                listed.value(QStringLiteral("PageSize")).split(QLatin1Char(' '));
            EXPECT_EQ(sizes.size(), 61);  // 60 labels and the size chooser
            // Default index 37 in the matrix: w = 1.0 + (37 % 6) * 0.5 = 1.5 in and h = 1.0 + (37
            // / 6) * 0.5 = 4.0 in, which is 108 x 288 points.
            EXPECT_TRUE(
                sizes.contains(QStringLiteral("*w108h288")));  // the 38th size is the default
        }
        EXPECT_EQ(CupsServer::tool({"lpadmin", "-x", queue}).exitCode, 0);
    }
}

// The template is installed unchanged, and the PageSize line must match exactly, without the
// custom-choice rewrite used above.
TEST(PpdGoldenCups, CommandQueueTemplateInstalls) {
    OV_REQUIRE_CUPS();
    const QString queue = QStringLiteral("ov7golden_pdf");
    const auto add = CupsServer::tool(
        {"lpadmin", "-p", queue, "-E", "-v", "socket://127.0.0.1:9/?snmp=false", "-P",
         ov::test::sourceDir() + QStringLiteral("/driver/resources/pdf.ppd")});
    ASSERT_EQ(add.exitCode, 0) << add.errText().toStdString();
    EXPECT_EQ(listOptions(queue).value(QStringLiteral("PageSize")),
              QStringLiteral("*w288h432 Letter A4"));
    EXPECT_EQ(CupsServer::tool({"lpadmin", "-x", queue}).exitCode, 0);
}

}  // namespace
