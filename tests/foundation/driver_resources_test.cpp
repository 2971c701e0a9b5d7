// The staged driver stand-ins and data files in the resources folder: pictures,
// icons, libraries, backends and filters, and the PDF page splitter.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/AppState.h"
#include "core/CommandRunner.h"
#include "support/TestEnv.h"

namespace {

// Joins the resources folder and a relative path with a single slash.
QString res(const QString& rel) {
    return UtilityMod::reasourcesLoc() + QLatin1Char('/') + rel;
}

// These backends are staged in the resources folder. The ones in kTestBackends are built with the
// tests under the build folder instead.
const QStringList kDriverBackends = {"vusb", "vusbu", "vusbl",  "vusbo",
                                     "vdri", "ddri",  "ddri97", "ddri80"};
const QStringList kTestBackends = {"usb", "smb", "zcp", "capture"};

QString testBackend(const QString& name) {
    return ov::test::buildDir() + QStringLiteral("/test-backends/") + name;
}

// The file must be a regular, executable file that neither the group nor others may write. The
// owner may still write it.
bool isExecutableFile(const QString& path) {
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable() &&
           !(fi.permissions() & (QFile::WriteGroup | QFile::WriteOther));
}

}  // namespace

TEST(DriverResources, PicturesLoadUnderTheirNames) {
    // name, width, height as the windows draw them
    const struct {
        const char* file;
        int w, h;
    } pictures[] = {
        {"exclaim.png", 25, 25},         {"tick.png", 25, 25},        {"cross.png", 26, 26},
        {"paused.png", 30, 30},          {"resume.png", 30, 30},      {"Add.png", 60, 60},
        {"AddOn.png", 60, 60},           {"Maintenance.png", 60, 60}, {"MaintenanceOn.png", 60, 60},
        {"authTick.png", 65, 65},        {"custStep1.jpg", 742, 495}, {"custStep2.jpg", 742, 495},
        {"custStep3.jpg", 742, 495},     {"custStep4.jpg", 742, 495}, {"custStepPre.jpg", 742, 495},
        {"extracPrinSet.jpg", 560, 495}, {"printerbox", 96, 96},  // no extension: found by its
                                                                  // content
    };
    for (const auto& p : pictures) {
        // QImage picks the format from the content when there is no extension, as with printerbox.
        const QImage img(res(QString::fromLatin1(p.file)));
        ASSERT_FALSE(img.isNull()) << p.file;
        // Sizes must match exactly, since the windows lay the pictures out at these pixel sizes.
        EXPECT_EQ(img.size(), QSize(p.w, p.h)) << p.file;
    }
}

TEST(DriverResources, IconsAndLibrariesAreStaged) {
    const QStringList icons =
        QDir(res("Ostrevane/Icons")).entryList(QDir::Files | QDir::NoDotAndDotDot);
    ASSERT_FALSE(icons.isEmpty());
    // Every file in the Icons folder must load as an image, so a stray non-image file there fails
    // the test.
    for (const QString& icon : icons)
        EXPECT_FALSE(QImage(res("Ostrevane/Icons/" + icon)).isNull()) << icon.toStdString();
    for (const char* lib : {"libhelp.dylib", "libhelp2.dylib"}) {
        const QFileInfo fi(res(QStringLiteral("Ostrevane/Frameworks/") + QLatin1String(lib)));
        // The libraries are only checked to exist and be non-empty. They are never loaded.
        EXPECT_TRUE(fi.isFile() && fi.size() > 0) << lib;
    }
}

TEST(DriverResources, BackendsAndFiltersAreStagedExecutable) {
    for (const QString& b : kDriverBackends)
        EXPECT_TRUE(isExecutableFile(res("Ostrevane/Backend/" + b))) << b.toStdString();
    for (const QString& b : kTestBackends)
        EXPECT_TRUE(isExecutableFile(testBackend(b))) << b.toStdString();
    // One filter per edition suffix, plus the fixed second filter.
    const QStringList suffixes = {"Z",  "Ts",   "C",  "D",  "Te", "",    "I",  "B",
                                  "Ar", "Dy",   "Mo", "SA", "CI", "St",  "Ca", "Es",
                                  "Br", "EpCo", "Bi", "Wa", "Ro", "Sei", "Mun"};
    for (const QString& s : suffixes) {
        // Each suffix builds a name such as rastertoostrevaneZP. The empty suffix gives
        // rastertoostrevaneP.
        const QString f = res("Ostrevane/Filters/rastertoostrevane" + s + "P");
        EXPECT_TRUE(isExecutableFile(f)) << f.toStdString();
    }
    EXPECT_TRUE(isExecutableFile(res("Ostrevane/Filters/rastertoostrevaneBJ")));
    EXPECT_TRUE(isExecutableFile(res("pdfsplit")));
}

TEST(DriverResources, FilterPassesTheJobThrough) {
    QTemporaryDir tmp;
    // The job mixes a PDF-like header with non-printable bytes, so any text conversion inside the
    // filter would change the output.
    const QByteArray job("%PDF-1.4 not really\n\x01\x02\xff", 23);
    ASSERT_TRUE(ov::test::writeFile(tmp.filePath("job"), job));
    const QString filter = res("Ostrevane/Filters/rastertoostrevaneMoP");
    // The arguments follow the CUPS filter order: job id, user, title, copies, options, then an
    // optional file. Without the file, the job is read from standard input.
    auto fromFile = ov::runCommand({filter, "1", "user", "title", "1", "", tmp.filePath("job")});
    ASSERT_TRUE(fromFile.ok()) << fromFile.errText().toStdString();
    EXPECT_EQ(fromFile.out, job);
    ov::RunOptions o;
    o.input = job;
    auto fromStdin = ov::runCommand({filter, "1", "user", "title", "1", ""}, o);
    ASSERT_TRUE(fromStdin.ok());
    EXPECT_EQ(fromStdin.out, job);
}

// Every backend, run directly as CUPS runs it, lists the devices of its own
// fixture file and writes each job, from a file or standard input, unchanged.
TEST(DriverResources, BackendsListFixtureDevicesAndCaptureJobs) {
    QTemporaryDir fixtures;
    ASSERT_TRUE(fixtures.isValid());
    ASSERT_TRUE(QDir(fixtures.path()).mkpath("capture"));
    QByteArray payload;
    // The payload holds every byte value from 0 to 255 once, so any byte the backend alters shows
    // up in the comparison.
    for (int i = 0; i < 256; ++i) payload.append(char(i));
    ASSERT_TRUE(ov::test::writeFile(fixtures.filePath("job.bin"), payload));

    QStringList programs;
    for (const QString& b : kDriverBackends) programs << res("Ostrevane/Backend/" + b);
    for (const QString& b : kTestBackends) programs << testBackend(b);
    for (const QString& prog : programs) {
        const QString scheme = QFileInfo(prog).fileName();
        SCOPED_TRACE(scheme.toStdString());
        ov::RunOptions o;
        // The serial in DEVICE_URI (S-scheme) differs from the listed one (S1), so the .uri
        // capture proves the backend stored the job's DEVICE_URI.
        o.extraEnv = {"OSTREVANE_FIXTURES=" + fixtures.path(), "PRINTER=q" + scheme,
                      "DEVICE_URI=" + scheme + "://Zevoviv/9416?serial=S-" + scheme};

        // Nothing listed without a fixture file.
        auto none = ov::runCommand({prog}, o);
        ASSERT_TRUE(none.ok());
        EXPECT_TRUE(none.out.isEmpty());

        // This is a CUPS device line: class, URI, make and model, info, device id and location,
        // with the last one empty.
        const QByteArray line = "direct " + scheme.toUtf8() + "://Zevoviv/9416?serial=S1 " +
                                "\"Zevoviv 9416\" \"Zevoviv 9416 (" + scheme.toUtf8() +
                                ")\" \"MFG:Zevoviv;MDL:9416;\" \"\"\n";
        ASSERT_TRUE(ov::test::writeFile(fixtures.filePath(scheme + ".devices"), line));
        auto list = ov::runCommand({prog}, o);
        ASSERT_TRUE(list.ok());
        EXPECT_EQ(list.out, line);

        auto viaFile =
            ov::runCommand({prog, "7", "user", "title", "1", "", fixtures.filePath("job.bin")}, o);
        ASSERT_TRUE(viaFile.ok()) << viaFile.errText().toStdString();
        EXPECT_EQ(
            ov::test::readFile(fixtures.filePath("capture/" + scheme + "-q" + scheme + "-7.bin")),
            payload);
        EXPECT_EQ(
            ov::test::readFile(fixtures.filePath("capture/" + scheme + "-q" + scheme + "-7.uri")),
            (scheme + "://Zevoviv/9416?serial=S-" + scheme + "\n").toUtf8());

        o.input = payload;
        auto viaStdin = ov::runCommand({prog, "8", "user", "title", "1", ""}, o);
        ASSERT_TRUE(viaStdin.ok()) << viaStdin.errText().toStdString();
        EXPECT_EQ(
            ov::test::readFile(fixtures.filePath("capture/" + scheme + "-q" + scheme + "-8.bin")),
            payload);

        // Wrong argument counts are refused.
        auto bad = ov::runCommand({prog, "1", "user"}, o);
        EXPECT_NE(bad.exitCode, 0);
    }
}

TEST(DriverResources, PdfSplitWritesOneFilePerPage) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pdf = tmp.filePath("three pages.pdf");  // a blank in the name on purpose
    {
        QPdfWriter w(pdf);
        w.setPageSize(QPageSize(QPageSize::A6));
        QPainter p(&w);
        for (int page = 1; page <= 3; ++page) {
            // A new page starts before every page but the first, which gives exactly three pages.
            if (page > 1) w.newPage();
            p.drawText(QPointF(100, 200), QStringLiteral("Page %1").arg(page));
        }
    }
    const QString out = tmp.filePath("pages");
    ASSERT_TRUE(QDir().mkpath(out));
    // The output folder is passed with a trailing slash. The pages come out named by their number,
    // from 1.pdf upward.
    auto r = ov::runCommand({res("pdfsplit"), pdf, out + "/"});
    ASSERT_TRUE(r.ok()) << r.errText().toStdString();
    const QStringList files =
        QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(files, QStringList({"1.pdf", "2.pdf", "3.pdf"}));
    for (const QString& f : files) {
        // This relies on a pdfinfo program on PATH to count the pages of each output.
        auto info = ov::runCommand({"pdfinfo", out + "/" + f});
        ASSERT_TRUE(info.ok());
        EXPECT_TRUE(info.outText().contains(QRegularExpression("Pages:\\s+1\\n")))
            << f.toStdString();
    }
    // Wrong use is refused and writes nothing.
    EXPECT_NE(ov::runCommand({res("pdfsplit"), pdf}).exitCode, 0);
}

// Outside the tests (no capture folder) jobs go on to CUPS's own backend of the
// same kind, with the URI rewritten to its scheme.
TEST(DriverResources, WithoutCaptureJobsGoToCupsOwnBackends) {
    QTemporaryDir serverBin, fixtures;
    ASSERT_TRUE(serverBin.isValid() && fixtures.isValid());
    // The stub prints its own file name and the DEVICE_URI it was given, which shows which backend
    // was reached and with what URI.
    const QByteArray echo = "#!/bin/sh\nprintf '%s %s\\n' \"$(basename \"$0\")\" \"$DEVICE_URI\"\n";
    for (const char* b : {"usb", "socket"}) {
        const QString path = serverBin.filePath(QStringLiteral("backend/") + QLatin1String(b));
        ASSERT_TRUE(ov::test::writeFile(path, echo));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const struct {
        const char* scheme;
        const char* uri;
        const char* expected;
    } cases[] = {
        {"vusb", "vusb://Zevoviv/9416?serial=A1&Buf=10&Chu=4096",
         "usb usb://Zevoviv/9416?serial=A1\n"},
        {"vusbo", "vusbo://Zevoviv/9416?serial=A2", "usb usb://Zevoviv/9416?serial=A2\n"},
        {"ddri", "ddri://192.168.7.20:9100", "socket socket://192.168.7.20:9100\n"},
    };
    for (const auto& c : cases) {
        ov::RunOptions o;
        o.input = "job";
        // The fixtures folder has no capture subfolder, so the job is not captured. CUPS_SERVERBIN
        // points the handoff at the stub backends.
        o.extraEnv = {"OSTREVANE_FIXTURES=" + fixtures.path(), "CUPS_SERVERBIN=" + serverBin.path(),
                      QStringLiteral("DEVICE_URI=") + QLatin1String(c.uri)};
        auto r =
            ov::runCommand({res(QStringLiteral("Ostrevane/Backend/") + QLatin1String(c.scheme)),
                            "1", "user", "title", "1", ""},
                           o);
        EXPECT_TRUE(r.ok()) << c.scheme;
        EXPECT_EQ(r.out, QByteArray(c.expected)) << c.scheme;
    }
    // A test-only scheme with nowhere to go reports the failure.
    ov::RunOptions o;
    o.input = "job";
    // No CUPS_SERVERBIN is set here, so smb has no backend to hand the job to and must exit
    // non-zero.
    o.extraEnv = {"OSTREVANE_FIXTURES=" + fixtures.path(), "DEVICE_URI=smb://host/q"};
    EXPECT_NE(ov::runCommand({testBackend("smb"), "1", "user", "title", "1", ""}, o).exitCode, 0);
}
