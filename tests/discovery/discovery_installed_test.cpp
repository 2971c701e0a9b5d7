// Installed queues from the PPD folder: which files count, what is read from
// them, the copy under the file-name value, and files planted in the folder.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QtTest/QTest>

#include "DiscoveryTestPrint.h"

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/Template.h"
#include "support/TestEnv.h"

using UtilityMod::InstalledPrinters;

namespace {

// A PPD as the PPD writer makes it: the file-name line, then the settings lines.
QByteArray ppd(const QString& pcFileName, const QStringList& quasiSets, const char* eol = "\n") {
    QByteArray out = "*PPD-Adobe: \"4.3\"";
    out += eol;
    out += "*FormatVersion: \"4.3\"";
    out += eol;
    if (!pcFileName.isNull()) {
        out += "*PCFileName: \"" + pcFileName.toUtf8() + "\"";
        out += eol;
    }
    out += "*Manufacturer: \"Ostrevane\"";
    out += eol;
    for (int i = 0; i < quasiSets.size(); ++i) {
        out += "*QuasiSet" + QByteArray::number(i) + ": \"" + quasiSets.at(i).toUtf8() + "\"";
        out += eol;
    }
    out += "*DefaultResolution: 203dpi";
    out += eol;
    return out;
}

class DiscoveryInstalled : public ::testing::Test {
protected:
    void SetUp() override { dir = ov::paths().ppdDir(); }
    void put(const QString& name, const QByteArray& data) {
        ASSERT_TRUE(ov::test::writeFile(dir + "/" + name, data));
    }
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < InstalledPrinters.Count(); ++i) {
            const auto& r = InstalledPrinters.ValueAt(i);
            out << r.ExternalName + "|" + r.InternalName + "|" + r.Resolution;
        }
        out.sort();
        return out;
    }
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
    QString dir;
};

}  // namespace

TEST_F(DiscoveryInstalled, MissingOrEmptyFolder) {
    UtilityMod::InstalledPrinters.setValue("stale", {});
    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(InstalledPrinters.Count(), 0);
    ASSERT_TRUE(QDir().mkpath(dir));
    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(InstalledPrinters.Count(), 0);
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

TEST_F(DiscoveryInstalled, WhatCountsAsAnInstalledQueue) {
    put("SHOP.PPD",
        ppd("SHOP.PPD", {"Name=Shop;Backend=vusb://x;", "Location=Front;DPI=203;", "Other=1;"}));
    put("CRLF.PPD", ppd("CRLF.PPD", {"DPI=300;Name=Crlf Desk;"}, "\r\n"));
    put("notes.txt", ppd("NOTES.PPD", {"Name=Notes;DPI=203;"}));        // any extension
    put("OLD.ppd.O", ppd("OLD.PPD", {"Name=Old;DPI=203;"}));            // never read
    put("SAVED.PPD.O.bak", ppd("SAVED.PPD", {"Name=Saved;DPI=203;"}));  // never read
    put("OTHER.PPD", ppd("OTHER.PPD", {}) + "*OtherDriver: \"x\"\n");   // another driver's
    put("NODPI.PPD", ppd("NODPI.PPD", {"Name=NoDpi;", "A=1;", "B=2;"}));
    put("OPTS.PPD",
        ppd("OPTS.PPD", {"Name=Opts;DPI=203;DPIOpts=300;"}));  // DPIOpts counts, later wins
    put("NONAME.PPD", ppd("NONAME.PPD", {"Backend=x;DPI=203;"}));
    put("SHORT.PPD", ppd(".PPD", {"Name=Short;DPI=203;"}));  // refused: no plain name
    // A long setting pushed DPI into settings line 3: the queue is listed all the same.
    put("LONG.PPD", ppd("LONG.PPD", {"Name=Long;", "Address=" + QString(230, 'a') + ";",
                                     "Backend=b;", "DPI=600;"}));
    // The only settings line 0 comes after the first settings line 2.
    put("LATE.PPD",
        "*PCFileName: \"LATE.PPD\"\n*QuasiSet2: \"x=1;\"\n*QuasiSet0: \"Name=Late;DPI=203;\"\n");

    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(listed(), QStringList({"Crlf Desk|CRLF|300", "Long|LONG|600", "Notes|NOTES|203",
                                     "Opts|OPTS|300", "Shop|SHOP|203", "|NONAME|203"}));
    for (int i = 0; i < InstalledPrinters.Count(); ++i)
        EXPECT_TRUE(InstalledPrinters.ValueAt(i).OstrevaneDriver);
    EXPECT_TRUE(InstalledPrinters.HasKey("SHOP"));
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    // notes.txt was copied under its file-name value, with carriage returns.
    const QByteArray copy = ov::test::readFile(dir + "/NOTES.PPD");
    EXPECT_EQ(copy, ppd("NOTES.PPD", {"Name=Notes;DPI=203;"}).replace('\n', '\r'));
    EXPECT_EQ(ov::test::readFile(dir + "/notes.txt"), ppd("NOTES.PPD", {"Name=Notes;DPI=203;"}));
    EXPECT_FALSE(QFile::exists(dir + "/OLD.PPD"));
    EXPECT_FALSE(QFile::exists(dir + "/.PPD"));
}

// A queue deleted after killed writes of its PPD: the copies those writes left
// (hidden, under temporary names; one cut off where the kill came) bring back
// nothing, and no PPD is made again from them. A live queue's leftover does not
// stand in for its own PPD either.
TEST_F(DiscoveryInstalled, LeftoversOfKilledWritesAreNeitherListedNorCopied) {
    const QByteArray gone = ppd("GONE.PPD", {"Name=Gone;DPI=203;", "A=1;", "B=2;"});
    put(".GONE.PPD.3w5e11264sgsg", gone);
    put(".GONE.PPD.new", gone.left(gone.indexOf("A=1")));  // cut off by the kill
    put(".gone.ppd.k2", gone);
    put("SHOP.PPD", ppd("SHOP.PPD", {"Name=Shop;DPI=203;"}));
    put(".SHOP.PPD.abc", ppd("SHOP.PPD", {"Name=Shop before;DPI=300;"}));
    const QStringList before = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(listed(), QStringList({"Shop|SHOP|203"}));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
    EXPECT_FALSE(QFile::exists(dir + "/GONE.PPD"));
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

TEST_F(DiscoveryInstalled, NamesDifferingOnlyInCaseGiveOneQueue) {
    put("A1.PPD", ppd("A1.PPD", {"Name=Warehouse;DPI=203;"}));
    put("B1.PPD", ppd("B1.PPD", {"Name=WAREHOUSE;DPI=300;"}));
    UtilityMod::GetInstalledPrinters();
    ASSERT_EQ(InstalledPrinters.Count(), 1);
    EXPECT_EQ(InstalledPrinters.Value("warehouse").Resolution, "300");
    EXPECT_EQ(InstalledPrinters.Value("warehouse").InternalName, "B1");
}

TEST_F(DiscoveryInstalled, PlantedFilesAreIgnoredAndNothingIsWrittenOutsideTheFolder) {
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString outside = root.path("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    // Copies that would leave the folder.
    put("EVIL1.PPD", ppd("../../outside/EVIL.PPD", {"Name=Evil1;DPI=203;"}));
    put("EVIL2.PPD", ppd(outside + "/EVIL.PPD", {"Name=Evil2;DPI=203;"}));
    put("EVIL3.PPD", ppd("..\\EVIL.PPD", {"Name=Evil3;DPI=203;"}));
    put("EVIL4.PPD", ppd("..", {"Name=Evil4;DPI=203;"}));
    // A link to a PPD elsewhere, a pipe and a folder are not read.
    ASSERT_TRUE(
        ov::test::writeFile(outside + "/REAL.PPD", ppd("LINKED.PPD", {"Name=Linked;DPI=203;"})));
    ASSERT_EQ(::symlink(QFile::encodeName(outside + "/REAL.PPD").constData(),
                        QFile::encodeName(dir + "/LINK.PPD").constData()),
              0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/PIPE.PPD").constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkpath(dir + "/SUB.PPD"));
    // The copy's name is taken by a link: it is neither followed nor replaced.
    put("REAL2.PPD", ppd("TAKEN.PPD", {"Name=Taken;DPI=203;"}));
    ASSERT_EQ(::symlink(QFile::encodeName(outside + "/target").constData(),
                        QFile::encodeName(dir + "/TAKEN.PPD").constData()),
              0);

    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(listed(), QStringList({"Taken|TAKEN|203"}));
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList({"REAL.PPD"}));
    EXPECT_FALSE(QFileInfo::exists(outside + "/target"));
    EXPECT_FALSE(QFileInfo::exists(root.path("EVIL.PPD")));
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

// PPDs made by the PPD writer, as the installer leaves them in the folder.
TEST_F(DiscoveryInstalled, QueuesWrittenByThePpdWriter) {
    const auto write = [this](const QString& name, const QString& dpi,
                              const QString& longText) -> QString {
        App::resetForTests();
        UtilityMod::SetDriverTypeFor("Zevoviv");
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::setDefaultPageSetup(QSize(612, 792));
        _x_zpl::setTemplatePath(ov::test::sourceDir() + "/driver/resources/zpl.ppd");
        auto& v = UtilityMod::printerVars;
        v.setValue("Name", name);
        v.setValue("DPI", dpi);
        v.setValue("DPIOpts", dpi + ",600");
        v.setValue("Model", "ZX420");
        if (!longText.isEmpty()) {
            v.setValue("Address", longText);
            v.setValue("QueueName", longText);
            v.setValue("Backend", longText);
        }
        UtilityMod::sizes = {UtilityMod::makeLabelSize("Label 4 x 6", 4, 6, 0, false)};
        UtilityMod::defaultSizeIndex = 0;
        const UtilityMod::PpdText t = UtilityMod::BuildPPDText();
        EXPECT_TRUE(t.ok) << t.error.toStdString();
        EXPECT_TRUE(ov::test::writeFile(dir + "/" + t.fileName, t.text.toUtf8()));
        return t.fileName;
    };
    write("Shop Labels", "203", {});
    write("SHOP labels", "300", {});    // same display name, other case
    write("Caf\u00e9 A;B", "203", {});  // a value the writer escapes
    const QString lng = write("Long Settings", "600", QString(220, 'x'));
    ASSERT_TRUE(ov::test::readFile(dir + "/" + lng).contains("*QuasiSet4:"));
    UtilityMod::GetInstalledPrinters();
    // Of the two names that differ only in case, the one read later stays.
    EXPECT_EQ(listed(),
              QStringList({"Caf\u00e9 A;B|Caf\u00e9AB|203", "Long Settings|LongSettings|600",
                           "Shop Labels|ShopLabels|203"}));
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    // Each PPD already has its own file name: nothing was copied.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 4);
    App::resetForTests();
}

TEST_F(DiscoveryInstalled, LongValuesAreListedWhole) {
    // As the PPD writer cuts a value too long for one line: pieces of one key.
    const QString name = QString(120, 'N') + QString(120, 'm');  // 240 characters
    const QString piece1 = "Name=%%^" + name.left(200) + ";";
    const QString piece2 = "Name=%%$" + name.mid(200) + ";";
    put("LONGNAME.PPD", ppd("LONGNAME.PPD", {piece1, piece2 + "DPI=203;", "A=1;"}));
    // A long value that runs on from line 2 into line 3 is joined across them.
    put("RUNON.PPD", ppd("RUNON.PPD", {"DPI=300;", "A=1;", "Name=%%^Run ;", "Name=%%$On;"}));
    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(listed(), QStringList({name + "|LONGNAME|203", "Run On|RUNON|300"}));

    // And one written by the PPD writer itself.
    App::resetForTests();
    UtilityMod::SetDriverTypeFor("Zevoviv");
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::setDefaultPageSetup(QSize(612, 792));
    _x_zpl::setTemplatePath(ov::test::sourceDir() + "/driver/resources/zpl.ppd");
    const QString typed = "Queue " + QString(234, 'q');
    UtilityMod::printerVars.setValue("Name", typed);
    UtilityMod::sizes = {UtilityMod::makeLabelSize("Label 4 x 6", 4, 6, 0, false)};
    UtilityMod::defaultSizeIndex = 0;
    const UtilityMod::PpdText t = UtilityMod::BuildPPDText();
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    ASSERT_TRUE(t.text.contains("Name=%%^"));
    put(t.fileName, t.text.toUtf8());
    UtilityMod::GetInstalledPrinters();
    EXPECT_TRUE(InstalledPrinters.HasKey(typed));
    EXPECT_EQ(InstalledPrinters.Value(typed).ExternalName, typed);
    App::resetForTests();
}

TEST_F(DiscoveryInstalled, EachFileIsReadOnceAndTheOwnCopyAfterThem) {
    ASSERT_TRUE(QDir().mkpath(dir));
    for (int i = 0; i < 40; ++i)
        put(QString("Q%1.PPD").arg(i, 2, 10, QChar('0')),
            ppd(QString("Q%1.PPD").arg(i, 2, 10, QChar('0')),
                {QString("Name=Queue %1;DPI=203;").arg(i)}));
    // A file whose copy the listing writes (under a name that sorts first).
    put("zz-source.txt", ppd("A-COPY.PPD", {"Name=Copied;DPI=300;"}));
    // Every read of a file in the folder, as the kernel sees it.
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_GE(::inotify_add_watch(fd, QFile::encodeName(dir).constData(),
                                  IN_CLOSE_NOWRITE | IN_CLOSE_WRITE | IN_MOVED_TO),
              0);
    UtilityMod::GetInstalledPrinters();
    QStringList reads, writes;
    alignas(inotify_event) char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            const QString name = QString::fromUtf8(e->name);
            // A copy is written under a hidden name and renamed: the rename counts.
            const bool counted = e->len > 0 && !(e->mask & IN_ISDIR) &&
                                 !((e->mask & IN_CLOSE_WRITE) && name.startsWith('.'));
            if (counted) (e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO) ? writes : reads) << name;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    ::close(fd);
    EXPECT_EQ(InstalledPrinters.Count(), 41);
    EXPECT_EQ(writes, QStringList({"A-COPY.PPD"}));
    // 42 files, each read once; the copy last, after the files that were there.
    ASSERT_EQ(reads.size(), 42) << reads.join(" ").toStdString();
    EXPECT_EQ(QSet<QString>(reads.cbegin(), reads.cend()).size(), 42);
    EXPECT_EQ(reads.last(), "A-COPY.PPD");
    EXPECT_EQ(InstalledPrinters.Value("Copied").InternalName, "A-COPY");
}

TEST(DiscoveryInstalledNames, PlainPpdFileNames) {
    for (const char* ok : {"SHOP.PPD", "shop.ppd", "Caf\xc3\xa9.PPD", "A-B_C.PPD"})
        EXPECT_TRUE(ov::plainPpdFileName(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"", ".PPD", "..", "a/b.PPD", "/x.PPD", "..\\x.PPD", ".hidden.PPD",
                            "x.txt", "a\tb.PPD", "a\nb.PPD"})
        EXPECT_FALSE(ov::plainPpdFileName(QString::fromUtf8(bad))) << bad;
}

// "lpstat -v" as the listing reads it: the names of the queues CUPS has, in
// lower case (CUPS names ignore case); other lines name nothing.
TEST(DiscoveryInstalledNames, QueuesOfTheDeviceListing) {
    const struct {
        const char* output;
        QSet<QString> names;
    } cases[] = {
        {"", {}},
        {"device for ovq1: socket://127.0.0.1:9\n", {"ovq1"}},
        {"device for Shop-Label_2: vusb://ZX420?serial=7&Opt=BXVG\r\n"
         "device for b: ipp://h:631/printers/x\n",
         {"shop-label_2", "b"}},
        {"lpstat: No destinations added.\n", {}},
        {"device for : socket://x\ndevice for\nDevice for x: y\n  device for y: z\n", {}},
        {"device for caf\xc3\xa9: file:/dev/null\n", {QString::fromUtf8("caf\xc3\xa9")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ov::queuesInDeviceListing(QString::fromUtf8(c.output)), c.names) << c.output;
}

// Each queue with its device URI, and which URIs are the program's own: its
// backends and its local ports, never a printer's own address.
TEST(DiscoveryInstalledNames, DevicesOfTheListingAndTheProgramsOwn) {
    const QList<QPair<QString, QString>> devices = ov::devicesInDeviceListing(QString::fromUtf8(
        "device for Shop-Label_2: vusb://ZX420?serial=7&Opt=BXVG\r\n"
        "device for b: ipp://h:631/printers/x\n"
        "device for : socket://x\n"));
    EXPECT_EQ(devices, (QList<QPair<QString, QString>>{
                           {"Shop-Label_2", "vusb://ZX420?serial=7&Opt=BXVG"},
                           {"b", "ipp://h:631/printers/x"}}));
    const struct {
        const char* uri;
        bool ours;
    } cases[] = {
        {"vusb://ZX420?serial=7&Opt=BXVG", true},
        {"VUSBU://x", true},
        {"vusbl:/x", true},
        {"vdri://x", true},
        {"vusbo://x", true},
        {"ddri://10.0.0.5", true},
        {"ddri97://10.0.0.5", true},
        {"ddri80://10.0.0.5", true},
        {"socket://localhost:6631", true},
        {"socket://localhost:6632/", true},
        {"socket://localhost:66310", false},
        {"socket://127.0.0.1:9/?snmp=false", false},
        {"socket://10.0.0.5:9100", false},
        {"ipp://h:631/printers/x", false},
        {"usb://Rudev/ZD420", false},
        {"vusbx://x", false},
        {"", false},
        {"vusb", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ov::driverDeviceUri(c.uri), c.ours) << c.uri;
}

// The mark of a save names the PPD it is of; nothing else reads as a mark.
TEST(DiscoveryInstalledNames, SaveMarks) {
    EXPECT_EQ(ov::markName(ov::WorkMark::Save, "Shop.PPD"), ".Shop.PPD.ovsaving");
    EXPECT_EQ(ov::ppdOfMark(ov::WorkMark::Save, ".Shop.PPD.ovsaving"), "Shop.PPD");
    for (const char* other : {"Shop.PPD", ".Shop.PPD", ".Shop.PPD.ovtmp-abcdefghijklm",
                              "Shop.PPD.ovsaving", "..ovsaving", "..PPD.ovsaving"})
        EXPECT_TRUE(ov::ppdOfMark(ov::WorkMark::Save, other).isEmpty()) << other;
}

TEST(DiscoveryInstalledNames, AppendArrayKeepsOrder) {
    QStringList t{"a"};
    const QStringList s{"b", "", "c"};
    UtilityMod::AppendArray(t, s);
    EXPECT_EQ(t, QStringList({"a", "b", "", "c"}));
    EXPECT_EQ(s.size(), 3);
}

// The listing decodes only the head of each PPD, up to its last settings line:
// every file reads as when the whole file is decoded (carriage returns for line
// ends; UTF-8 when the whole file is valid UTF-8, else one character per byte).
TEST(DiscoveryInstalledHead, TheSettingsPartReadsAsTheWholeFile) {
    const auto whole = [](QByteArray b) {
        b.replace('\n', '\r');
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(b);
        return utf8.hasError() ? QString::fromLatin1(b) : text;
    };
    QByteArray sizes;
    for (int i = 0; i < 200; ++i)
        sizes += "*PageSize w" + QByteArray::number(i) + "h288/Label " + QByteArray::number(i) +
                 ": \"<</PageSize[144 288]>>setpagedevice\"\n";
    const QByteArray shop = ppd("SHOP.PPD", {"Name=Shop;DPI=203;", "A=1;", "B=2;"});
    const QByteArray umlaut = ppd("U.PPD", {"Name=Büro Süd;DPI=300;"});
    const struct {
        const char* what;
        QByteArray bytes;
        bool cut;  // page sizes after the last settings line are not decoded
    } cases[] = {
        {"written by the writer, sizes after", shop + sizes, true},
        {"CRLF", ppd("C.PPD", {"DPI=300;Name=Crlf;"}, "\r\n") + sizes, true},
        {"CR only", ppd("R.PPD", {"DPI=300;Name=Cr;"}, "\r") + sizes, true},
        {"lower case keywords",
         "*pcfilename: \"L.PPD\"\n*quasiset0: \"name=Low;dpi=203;\"\n" + sizes, true},
        {"a later settings line after the sizes",
         ppd("LATE.PPD", {"Name=Late;", "A=1;", "B=2;"}) + sizes + "*QuasiSet3: \"DPI=600;\"\n",
         false},
        {"UTF-8 name, sizes after", umlaut + sizes, true},
        {"UTF-8 name, a stray byte in the sizes", umlaut + sizes + "*Note: \"\xff\"\n", true},
        {"UTF-8 name, valid UTF-8 in the sizes", umlaut + sizes + "*Note: \"\xc3\xa9\"\n", true},
        {"Latin-1 name", ppd("L1.PPD", {"Name=B\xfcro;DPI=203;"}) + sizes, true},
        {"settings line without line end", QByteArray("*PCFileName: \"E.PPD\"\n*QuasiSet0: \"Name=E;DPI=203;\""), false},
        {"another driver's", ppd("O.PPD", {}) + sizes, true},
        {"no settings at all", sizes, true},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString part = ov::ppdSettingsPart(c.bytes);
        const ov::PpdQueueInfo a = ov::readPpdQueueInfo(part);
        const ov::PpdQueueInfo b = ov::readPpdQueueInfo(whole(c.bytes));
        EXPECT_EQ(a.ours, b.ours);
        EXPECT_EQ(a.fileName, b.fileName);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.resolution, b.resolution);
        if (c.cut)
            EXPECT_LT(part.size() * 2, whole(c.bytes).size());
        else
            EXPECT_GE(part.size() + 1, whole(c.bytes).size());
    }
    // What the cases stand for.
    EXPECT_EQ(ov::readPpdQueueInfo(ov::ppdSettingsPart(umlaut + sizes)).name, "Büro Süd");
    EXPECT_EQ(ov::readPpdQueueInfo(ov::ppdSettingsPart(umlaut + sizes + "\xff")).name,
              QString::fromLatin1(QByteArray("B\xc3\xbcro S\xc3\xbc" "d")));
    EXPECT_EQ(ov::readPpdQueueInfo(
                  ov::ppdSettingsPart(ppd("LATE.PPD", {"Name=Late;", "A=1;", "B=2;"}) + sizes +
                                      "*QuasiSet3: \"DPI=600;\"\n"))
                  .resolution,
              "600");
}

namespace {

// The listing's records in its order: key, display name, file, resolution.
QStringList inOrder() {
    QStringList out;
    for (int i = 0; i < InstalledPrinters.Count(); ++i) {
        const auto& r = InstalledPrinters.ValueAt(i);
        out << InstalledPrinters.Key(i) + "|" + r.ExternalName + "|" + r.InternalName + "|" +
                   r.Resolution;
    }
    return out;
}

// The files of the folder opened for reading while f runs, as the kernel sees it.
template <class F>
QStringList filesReadBy(const QString& dir, F f) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 ||
        ::inotify_add_watch(fd, QFile::encodeName(dir).constData(), IN_CLOSE_NOWRITE) < 0) {
        ADD_FAILURE() << "inotify";
        return {};
    }
    f();
    QStringList reads;
    alignas(inotify_event) char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->len > 0 && !(e->mask & IN_ISDIR)) reads << QString::fromUtf8(e->name);
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    ::close(fd);
    reads.sort();
    return reads;
}

// Files count as settled at once (the listing trusts what it read from a file
// unchanged since), for the time of a test.
struct SettledAtOnce {
    qint64 before = ov::setListingSettleNs(0);
    ~SettledAtOnce() { ov::setListingSettleNs(before); }
};

}  // namespace

// A listing reads again only the files changed since the listing before, and
// gives exactly what a listing reading every file gives: the same records in
// the same order, whatever changed in between.
TEST_F(DiscoveryInstalled, ListingAgainReadsOnlyChangedFilesAndGivesTheSameRecords) {
    SettledAtOnce settled;
    ASSERT_TRUE(QDir().mkpath(dir));
    const auto reset = [&] {
        for (const QString& f : QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QFile::remove(dir + "/" + f);
        for (const char* q : {"B", "D", "F", "H"})
            put(QString("%1.PPD").arg(q),
                ppd(QString("%1.PPD").arg(q), {QString("Name=Queue %1;DPI=203;").arg(q)}));
        UtilityMod::GetInstalledPrinters();
    };
    struct Change {
        const char* what;
        std::function<void()> make;
        QStringList read;  // the files the second listing opens
    };
    const auto sameSizeSameTime = [&](const QString& name, const QByteArray& data) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(dir + "/" + name).constData(), &st), 0);
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.size(), data.size());
        ASSERT_EQ(f.write(data), data.size());
        f.close();
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir + "/" + name).constData(), times,
                              0),
                  0);
    };
    const std::vector<Change> changes = {
        {"nothing", [] {}, {}},
        // An install: a new queue's PPD among the others.
        {"new queue",
         [&] { put("E.PPD", ppd("E.PPD", {"Name=Queue E;DPI=300;"})); },
         {"E.PPD"}},
        // A reinstall under another display name, the file replaced.
        {"reinstall",
         [&] { put("D.PPD", ppd("D.PPD", {"Name=Queue D2;DPI=600;"})); },
         {"D.PPD"}},
        // Rewritten in place, same size, its modification time put back.
        {"same size and time",
         [&] { sameSizeSameTime("F.PPD", ppd("F.PPD", {"Name=Queue Z;DPI=300;"})); },
         {"F.PPD"}},
        // The same display name as an earlier file: one record, the later file's.
        {"name taken",
         [&] { put("G.PPD", ppd("G.PPD", {"Name=queue b;DPI=300;"})); },
         {"G.PPD"}},
        {"removed", [&] { QFile::remove(dir + "/D.PPD"); }, {}},
        {"made a link",
         [&] {
             QFile::remove(dir + "/H.PPD");
             ASSERT_EQ(::symlink("B.PPD", QFile::encodeName(dir + "/H.PPD").constData()), 0);
         },
         {}},
        // Its own file gone: the copy is written again from the file that names it.
        {"copy gone",
         [&] {
             put("A.txt", ppd("F.PPD", {"Name=Queue A;DPI=203;"}));
             UtilityMod::GetInstalledPrinters();
             QFile::remove(dir + "/F.PPD");
         },
         {"A.txt", "F.PPD"}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        reset();
        c.make();
        const QStringList read = filesReadBy(dir, [] { UtilityMod::GetInstalledPrinters(); });
        EXPECT_EQ(read, c.read);
        const QStringList again = inOrder();
        const QStringList folder = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        ov::forgetListedFiles();
        const QStringList readAll = filesReadBy(dir, [] { UtilityMod::GetInstalledPrinters(); });
        EXPECT_EQ(again, inOrder());
        EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), folder);
        EXPECT_FALSE(readAll.isEmpty());
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

// A file read within the settling time of its last change is read again at the
// next listing, changed or not.
TEST_F(DiscoveryInstalled, AFileJustChangedIsReadAgain) {
    ASSERT_TRUE(QDir().mkpath(dir));
    put("A.PPD", ppd("A.PPD", {"Name=Queue A;DPI=203;"}));
    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(filesReadBy(dir, [] { UtilityMod::GetInstalledPrinters(); }),
              QStringList({"A.PPD"}));
}

// Read on a thread of its own, the folder gives what a listing at once gives
// (the copy under the file-name value written too); a reader that asks before
// the reading is taken waits for it, and a listing put off again drops it.
TEST_F(DiscoveryInstalled, ReadInTheBackgroundAsWhenReadAtOnce) {
    put("SHOP.PPD", ppd("SHOP.PPD", {"Name=Shop;DPI=203;"}));
    put("notes.txt", ppd("NOTES.PPD", {"Name=Notes;DPI=300;"}));  // its copy is missing
    put("OLD.ppd.O", ppd("OLD.PPD", {"Name=Old;DPI=203;"}));
    const QStringList expected = {"Notes|NOTES|300", "Shop|SHOP|203"};
    UtilityMod::PutOffInstalledPrinters();
    UtilityMod::ListInstalledPrintersInBackground();
    EXPECT_TRUE(QTest::qWaitFor([] { return !UtilityMod::InstalledPrintersDue(); }, 5000));
    EXPECT_FALSE(UtilityMod::InstalledPrintersDue());
    EXPECT_EQ(listed(), expected);
    EXPECT_TRUE(QFileInfo::exists(dir + "/NOTES.PPD"));
    ov::forgetListedFiles();
    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(listed(), expected);

    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked for at once" : "put off again");
        UtilityMod::PutOffInstalledPrinters();
        UtilityMod::ListInstalledPrintersInBackground();
        if (asked) {
            UtilityMod::ListInstalledPrintersWhenDue();
            EXPECT_FALSE(UtilityMod::InstalledPrintersDue());
            EXPECT_EQ(listed(), expected);
        } else {
            UtilityMod::PutOffInstalledPrinters();
            QTest::qWait(100);  // a reading dropped is never taken
            EXPECT_TRUE(UtilityMod::InstalledPrintersDue());
            EXPECT_EQ(InstalledPrinters.Count(), 0);
        }
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}
