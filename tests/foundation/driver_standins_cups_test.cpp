// The stand-in backends inside the private cupsd: each scheme takes a queue and
// delivers a job byte for byte; cupsd lists the devices of their fixture files.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "support/TestEnv.h"

using ov::test::CupsServer;

namespace {

// The driver's backends (staged into the resources folder) and the test-only
// ones (CUPS's usb and smb, the ZSB scheme zcp, capture).
const QStringList kSchemes = {"vusb",   "vusbu",  "vusbl", "vusbo", "vdri", "ddri",
                              "ddri97", "ddri80", "usb",   "smb",   "zcp",  "capture"};

// Schemes whose fixture file no discovery test shares, so this test may write them.
const QStringList kListedHere = {"vusbu", "vusbl", "ddri97", "ddri80", "smb", "zcp", "capture"};

}  // namespace

TEST(DriverStandInsCups, EveryBackendDeliversAJobUnchanged) {
    OV_REQUIRE_CUPS();
    QByteArray payload;
    for (int i = 0; i < 256; ++i) payload.append(char(i));
    payload += "^XA^FO50,50^FDstand-in^FS^XZ\r\n";
    const QString job = CupsServer::dir() + QStringLiteral("/driver-standins.bin");
    ASSERT_TRUE(ov::test::writeFile(job, payload));

    for (const QString& scheme : kSchemes) {
        SCOPED_TRACE(scheme.toStdString());
        const QString queue = QStringLiteral("ovstandin_") + scheme;
        const QString uri = scheme + QStringLiteral("://Zevoviv/9416?serial=SI-") + scheme;
        auto add = CupsServer::tool({"lpadmin", "-p", queue, "-E", "-v", uri, "-m", "raw"});
        ASSERT_EQ(add.exitCode, 0) << add.errText().toStdString();
        auto lpr = CupsServer::tool({"lpr", "-P", queue, "-o", "raw", job});
        ASSERT_EQ(lpr.exitCode, 0) << lpr.errText().toStdString();
        EXPECT_EQ(CupsServer::waitForCapture(scheme + "-" + queue + "-"), payload);
        const QStringList uris =
            QDir(CupsServer::captureDir()).entryList({scheme + "-" + queue + "-*.uri"});
        ASSERT_EQ(uris.size(), 1);
        EXPECT_EQ(ov::test::readFile(CupsServer::captureDir() + "/" + uris.first()).trimmed(),
                  uri.toUtf8());
        EXPECT_EQ(CupsServer::tool({"lpadmin", "-x", queue}).exitCode, 0);
    }
}

TEST(DriverStandInsCups, CupsListsTheFixtureDevices) {
    OV_REQUIRE_CUPS();
    for (const QString& scheme : kListedHere) {
        SCOPED_TRACE(scheme.toStdString());
        const QString file = CupsServer::fixturesDir() + "/" + scheme + ".devices";
        const QByteArray line = "network " + scheme.toUtf8() +
                                "://standin-fixture \"Zevoviv 9416\" \"Stand-in " +
                                scheme.toUtf8() + "\" \"MFG:Zevoviv;MDL:9416;\" \"\"\n";
        ASSERT_TRUE(ov::test::writeFile(file, line));
        auto r = CupsServer::tool({"lpinfo", "-l", "--include-schemes", scheme, "-v"});
        QFile::remove(file);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.outText().contains("uri = " + scheme + "://standin-fixture"))
            << r.outText().toStdString();
        EXPECT_TRUE(r.outText().contains("info = Stand-in " + scheme)) << r.outText().toStdString();
        EXPECT_TRUE(r.outText().contains("device-id = MFG:Zevoviv;MDL:9416;"))
            << r.outText().toStdString();
    }
}
