// The "*QuasiSet" settings lines (golden text, the chunk boundary, escaping of
// values that would break a line) and the "*Resolution" lines.
#include <gtest/gtest.h>

#include "core/AppState.h"
#include "ppd/PrinterVars.h"
#include "ppd/SettingsLines.h"

using namespace UtilityMod;

namespace {

// An explicit quote and "\n" are passed, so the expected text does not depend on the quote and
// line end held in App state.
QString quasi(const PrinterVarsDict& d) {
    return MakeQuasiSets(d, "\"", "\n");
}

// Entries are added in the order given, and the tests rely on MakeQuasiSets and readSettingsLines
// keeping that order.
PrinterVarsDict dictOf(const QList<QPair<QString, QString>>& entries) {
    PrinterVarsDict d;
    for (const auto& e : entries) d.setValue(e.first, e.second);
    return d;
}

}  // namespace

// Every default key is written in dictionary order as key=value; and packed into numbered lines. A
// new line starts where the next entry would no longer fit.
TEST(SettingsLines, DefaultsGolden) {
    SetPrintSetDefaults();
    const QString want = QStringLiteral(
        "*QuasiSet0: \"Connection=;DefaultQueue=True;Address=;QueueName=;Backend=vusb;Name=;"
        "Location=;Make=;Model=;Language=E;DPI=203;Type=TT;Ribbon=False;defHeat=7;minHeat=0;"
        "maxHeat=15;defSpeed=5;minSpeed=1;maxSpeed=5;cutter=0;rewinder=0;peeler=0;orient=-1;\"\n"
        "*QuasiSet1: \"defGap=0;minGap=0;maxGap=10;defBarOff=;minBarOff=0;maxBarOff=0;cupsModel=4;"
        "extrac=False;extracRot=0;extracTop=0;extracLeft=0;extracScale=0;extracWidth=0;"
        "extracHeight=0;extracPageWidth=655;extracPageHeight=842;cropLeft=0;cropTop=0;\"\n"
        "*QuasiSet2: \"cropWidth=0;cropHeight=0;repeatAcross=1;repeatDown=1;repeatHOff=0;"
        "repeatVOff=0;over=0;overTop=;overLeft=;overWidth=;overHeight=;overToTop=;overToLeft=;"
        "RawOut=False;2+VAdjust=0;defReverse=1;defBlackMark=0;minBlackMark=0;maxBlackMark=0;\"\n"
        "*QuasiSet3: \"defPeelRew=0;defCutter=0;defEdge=0;rfid=;UPS=False;SalesForce=False;"
        "isShared=False;printOff=0,0;dithermode=0;darkThreshold=130;ppPrinterSpec=;"
        "amazSpecial=False;forceExtrac=False;usePrinterSettings=False;checkOutOfPaper=False;"
        "startStop=;\"\n"
        "*QuasiSet4: \"isInstalling=True;\"\n");
    // The whole text is compared byte for byte, so a change in key order, in value formatting or
    // in where a line breaks fails here.
    EXPECT_EQ(quasi(printerVars), want);

    // The module form uses the shared quote and line end (a carriage return outside
    // a PPD build).
    App::resetForTests();
    // After a reset, the overload without arguments uses the quote and line end held in App. Only
    // the line ends differ from the golden text.
    QString cr = want;
    cr.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    EXPECT_EQ(MakeQuasiSets(), cr);
}

TEST(SettingsLines, ExampleEmptyAndSkippedKeys) {
    PrinterVarsDict d;
    // An empty dictionary still gives one line with an empty quoted value, not an empty string.
    EXPECT_EQ(quasi(d), QStringLiteral("*QuasiSet0: \"\"\n"));
    d.setValue("Name", QStringLiteral("Shop"));
    d.setValue("Ribbon", false);
    // An entry with an empty key is left out of the output.
    d.setValue("", QStringLiteral("ignored"));
    d.setValue("over", qint64(0));
    // Booleans are written as False or True, and integers in decimal.
    EXPECT_EQ(quasi(d), QStringLiteral("*QuasiSet0: \"Name=Shop;Ribbon=False;over=0;\"\n"));
}

TEST(SettingsLines, ChunkBoundary) {
    const QString a197 = QString(197, QLatin1Char('a'));  // "k=" + 197 + ";" = 200
    // 200 + 39 + 16 = 255: the entry of 39 characters still fits.
    const QString b36 = QString(36, QLatin1Char('b'));
    // "x=" plus 36 b's plus ";" is 39 characters. Added to the 200 of the first entry, the chunk
    // reaches exactly 239, the most one line may carry.
    EXPECT_EQ(quasi(dictOf({{"k", a197}, {"x", b36}})),
              "*QuasiSet0: \"k=" + a197 + ";x=" + b36 + ";\"\n");
    // One character more starts a new line.
    const QString b37 = QString(37, QLatin1Char('b'));
    // With 37 b's the chunk would be 240, one past the limit, so x moves to QuasiSet1 and k stays
    // alone on the first line.
    EXPECT_EQ(quasi(dictOf({{"k", a197}, {"x", b37}})),
              "*QuasiSet0: \"k=" + a197 + ";\"\n*QuasiSet1: \"x=" + b37 + ";\"\n");
    // An entry of 239 characters fits an empty line (a line of 253 characters).
    const QString c236 = QString(236, QLatin1Char('c'));
    // "k=" plus 236 c's plus ";" is 239 characters, the longest single entry that is written
    // without being split.
    const QString fits = quasi(dictOf({{"k", c236}}));
    EXPECT_EQ(fits, "*QuasiSet0: \"k=" + c236 + ";\"\n");
    // 13 characters of "*QuasiSet0: \"", then 239 of entry and the closing quote, give 253. The
    // newline is the extra character.
    EXPECT_EQ(fits.size(), 253 + 1);
    // A longer entry would make a line past the 255 bytes a PPD line may have: its
    // value goes in marked pieces, the last one sharing its line as usual.
    const QString c237 = QString(237, QLatin1Char('c'));
    const QString c233 = QString(233, QLatin1Char('c'));
    // 240 characters cannot fit, so the value is cut. The first piece, "k=%%^" plus 233 c's plus
    // ";", is again 239 characters, and the remaining 4 c's follow under "%%$" with Name=Shop on
    // the same line.
    EXPECT_EQ(quasi(dictOf({{"k", c237}, {"Name", "Shop"}})),
              "*QuasiSet0: \"k=%%^" + c233 + ";\"\n*QuasiSet1: \"k=%%$cccc;Name=Shop;\"\n");
    // A split entry always starts its own line: Name=Shop is flushed alone, the pieces follow, and
    // DPI joins the line of the last piece.
    EXPECT_EQ(quasi(dictOf({{"Name", "Shop"}, {"k", c237}, {"DPI", "203"}})),
              "*QuasiSet0: \"Name=Shop;\"\n*QuasiSet1: \"k=%%^" + c233 +
                  ";\"\n*QuasiSet2: \"k=%%$cccc;DPI=203;\"\n");
    const auto back =
        readSettingsLines(quasi(dictOf({{"Name", "Shop"}, {"k", c237}, {"DPI", "203"}})));
    const QList<QPair<QString, QString>> want = {{"Name", "Shop"}, {"k", c237}, {"DPI", "203"}};
    // readSettingsLines joins the pieces back into one entry of 237 c's, between its neighbours,
    // in the original order.
    EXPECT_EQ(back, want);

    // Many short entries: no chunk passes 239 characters and lines are numbered
    // without gaps.
    PrinterVarsDict many;
    // 300 short entries force enough lines that the set numbers reach two digits.
    for (int i = 0; i < 300; ++i) many.setValue(QStringLiteral("key%1").arg(i), QString::number(i));
    const QStringList lines = quasi(many).split('\n', Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        // Lines are numbered from 0 with no gap, whatever the number of lines.
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("*QuasiSet%1: \"").arg(i)));
        // Two-digit set numbers still leave each line within 255 characters.
        EXPECT_LE(lines[i].size(), 255);
    }
    // All 300 entries read back, so none is lost or duplicated at a line break.
    EXPECT_EQ(readSettingsLines(quasi(many)).size(), 300);
}

TEST(SettingsLines, LongValuesOfAnyKindStayWithinTheLineLimit) {
    QString odd;
    for (int i = 0; i < 120; ++i)
        odd += QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\";;\n%^$=x");
    const QString plain = QString(1000, QLatin1Char('p'));
    // A plain value that begins like a piece marker must be escaped, or the reader would take it
    // for a piece and strip the marker.
    const QString marked = QStringLiteral("%%^looks like a piece");
    PrinterVarsDict d;
    d.setValue("Name", QStringLiteral("Shop"));
    d.setValue("Location", odd);
    d.setValue("Address", plain);
    d.setValue("over", marked);
    d.setValue("DPI", QStringLiteral("203"));
    const QString text = quasi(d);
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        // The limit is checked on the UTF-8 form, so escaping and splitting must count encoded
        // bytes rather than QChars.
        EXPECT_LE(line.toUtf8().size(), 255) << line.toStdString();
        // Exactly two quotes per line, the line's own pair, which shows every quote inside a value
        // was escaped.
        EXPECT_EQ(line.count('"'), 2);
    }
    const auto back = readSettingsLines(text);
    const QList<QPair<QString, QString>> want = {
        {"Name", "Shop"}, {"Location", odd}, {"Address", plain}, {"over", marked}, {"DPI", "203"}};
    // Every value comes back unchanged and in order, the one that looks like a marker included.
    EXPECT_EQ(back, want);

    // Pieces whose last piece is missing still give what arrived; other keys are
    // not swallowed.
    const QList<QPair<QString, QString>> raw = {
        {"a", "%%^one"}, {"b", "plain"}, {"a", "%%^two"}, {"a", "%%$three"}, {"c", "%%$x"}};
    // Trace: a's "%%^one" has no last piece before b interrupts, so it is emitted as "one" in
    // place. The next run "%%^two" + "%%$three" joins to "twothree". c's lone "%%$x" has no opener
    // and gives "x".
    const QList<QPair<QString, QString>> joined = {
        {"a", "one"}, {"b", "plain"}, {"a", "twothree"}, {"c", "x"}};
    EXPECT_EQ(decodeSettingEntries(raw), joined);
}

// A value stays as it is unless it holds a character that would break a line or starts with "%%".
// In that case the whole value gets a "%%" prefix, and those characters, every "%" included, are
// written as percent-encoded UTF-8 bytes, as in "50% off; now".
TEST(SettingsLines, ValuesThatWouldBreakALineAreEscapedAndReadBack) {
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"Shop", "Shop"},
        {"", ""},
        {"a=b", "a=b"},
        {"ipp://host/printers/q?x=1&y=2", "ipp://host/printers/q?x=1&y=2"},
        {"dnssd://Rudev%20ZD420._pdl-datastream._tcp.local/",
         "dnssd://Rudev%20ZD420._pdl-datastream._tcp.local/"},
        {"100%", "100%"},
        {"B\xC3\xBCro \xE2\x82\xAC", "B\xC3\xBCro \xE2\x82\xAC"},
        {"say \"hi\"", "%%say %22hi%22"},
        {"a;b", "%%a%3Bb"},
        {"50% off; now", "%%50%25 off%3B now"},
        {"line1\r\nline2", "%%line1%0D%0Aline2"},
        {"tab\there", "%%tab%09here"},
        {"%%already", "%%%25%25already"},
        {"\x7F", "%%%7F"},
        {"\xC2\x85", "%%%C2%85"},
        {"\xE2\x80\xA8", "%%%E2%80%A8"},
        {"@!!isShared\"", "%%@!!isShared%22"},
    };
    for (const auto& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        const QString written = encodeSettingValue(value);
        EXPECT_EQ(written, QString::fromUtf8(c.written)) << c.value;
        // decodeSettingText must undo the encoding exactly, for every case, the untouched ones
        // included.
        EXPECT_EQ(decodeSettingText(written), value) << c.value;
        for (const QChar ch : written) {
            EXPECT_NE(ch, QLatin1Char('"'));
            EXPECT_NE(ch, QLatin1Char(';'));
            // Encoded text holds no quote, no semicolon and no control character below a space,
            // which are the characters a settings line cannot carry.
            EXPECT_GE(ch.unicode(), 0x20);
        }
        // Through a whole settings line and back.
        const auto back = readSettingsLines(quasi(dictOf({{"Name", value}, {"DPI", "203"}})));
        ASSERT_EQ(back.size(), 2);
        EXPECT_EQ(back[0].second, value);
        EXPECT_EQ(back[1], (QPair<QString, QString>{"DPI", "203"}));
    }
    // Keys: '=' is escaped too.
    EXPECT_EQ(encodeSettingKey("Name"), QStringLiteral("Name"));
    EXPECT_EQ(encodeSettingKey("2+VAdjust"), QStringLiteral("2+VAdjust"));
    // The reader splits an entry at its first "=", so a key must escape "=" as well, or the rest
    // of it would be read as the value.
    EXPECT_EQ(encodeSettingKey("a=b;c"), QStringLiteral("%%a%3Db%3Bc"));
    const auto back = readSettingsLines(quasi(dictOf({{"a=b;c", "x=y"}})));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0], (QPair<QString, QString>{"a=b;c", "x=y"}));

    // Text that was never escaped comes back as it is, odd '%' included.
    EXPECT_EQ(decodeSettingText("100%"), QStringLiteral("100%"));
    // Only a leading "%%" marks escaped text. Malformed sequences such as "%zz" or a trailing "%4"
    // are kept as literal characters.
    EXPECT_EQ(decodeSettingText("%%bad%zz%4"), QStringLiteral("bad%zz%4"));
    // A bare "%%" decodes to an empty string.
    EXPECT_EQ(decodeSettingText("%%"), QString());
}

// CRLF, CR and LF all end a line, and lines other than *QuasiSet ones are ignored. The empty entry
// between ";;" is skipped, and the final "Model=" is read without a closing ";".
TEST(SettingsLines, ReaderFindsLinesWhateverTheLineEnd) {
    const QString text = QStringLiteral(
        "*PPD-Adobe: \"4.3\"\r\n*QuasiSet0: \"Name=Shop;Address=ipp://h/q?a=b;\"\r\n"
        "*QuasiSet1: \"DPI=203;;junk;Model=\"\r*Other: \"x=y\"\n");
    const auto entries = readSettingsLines(text);
    // An entry without "=" is a key with an empty value.
    const QList<QPair<QString, QString>> want = {{"Name", "Shop"},
                                                 {"Address", "ipp://h/q?a=b"},
                                                 {"DPI", "203"},
                                                 {"junk", ""},
                                                 {"Model", ""}};
    EXPECT_EQ(entries, want);
}

// The list is split at commas and each item at spaces. All parts, joined by "x", make the option
// name, while only the first two go into HWResolution, and a single part is used twice.
TEST(SettingsLines, ResolutionLines) {
    const struct {
        const char* list;
        const char* lines;
    } cases[] = {
        {"203", "*Resolution 203dpi/203 DPI: \"<</HWResolution[203 203]>>setpagedevice\"\n"},
        {"203,300",
         "*Resolution 203dpi/203 DPI: \"<</HWResolution[203 203]>>setpagedevice\"\n"
         "*Resolution 300dpi/300 DPI: \"<</HWResolution[300 300]>>setpagedevice\"\n"},
        {"300 600",
         "*Resolution 300x600dpi/300 600 DPI: \"<</HWResolution[300 600]>>setpagedevice\"\n"},
        {"203, 300",
         "*Resolution 203dpi/203 DPI: \"<</HWResolution[203 203]>>setpagedevice\"\n"
         "*Resolution x300dpi/ 300 DPI: \"<</HWResolution[ 300]>>setpagedevice\"\n"},
        {"300  600",
         "*Resolution 300xx600dpi/300  600 DPI: \"<</HWResolution[300 ]>>setpagedevice\"\n"},
        {"300 600 900",
         "*Resolution 300x600x900dpi/300 600 900 DPI: \"<</HWResolution[300 "
         "600]>>setpagedevice\"\n"},
        {"203,,",
         "*Resolution 203dpi/203 DPI: \"<</HWResolution[203 203]>>setpagedevice\"\n"
         "*Resolution dpi/ DPI: \"<</HWResolution[ ]>>setpagedevice\"\n"
         "*Resolution dpi/ DPI: \"<</HWResolution[ ]>>setpagedevice\"\n"},
        {"", "*Resolution dpi/ DPI: \"<</HWResolution[ ]>>setpagedevice\"\n"},
        // Items that would break the PPD are left out.
        {"203,300\"\n*cupsFilter: \"x,600",
         "*Resolution 203dpi/203 DPI: \"<</HWResolution[203 203]>>setpagedevice\"\n"
         "*Resolution 600dpi/600 DPI: \"<</HWResolution[600 600]>>setpagedevice\"\n"},
        {"2:3/4", ""},
    };
    // Items holding a quote or newline are dropped whole; "2:3/4", with no comma, is one such
    // dropped item and yields no line at all.
    for (const auto& c : cases)
        EXPECT_EQ(MakeDPIs(QString::fromUtf8(c.list), "\"", "\n"), QString::fromUtf8(c.lines))
            << c.list;
    // After a reset, the short overload uses App's quote and a carriage return as the line end.
    App::resetForTests();
    EXPECT_EQ(MakeDPIs("203"),
              QStringLiteral(
                  "*Resolution 203dpi/203 DPI: \"<</HWResolution[203 203]>>setpagedevice\"\r"));
}
