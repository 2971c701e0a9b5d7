// USB listing lines of the driver's own and the system's backend: parsing,
// cleaning and merging by serial, and how the two backends are run.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "DiscoveryTestPrint.h"

#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/UsbDiscovery.h"
#include "support/TestEnv.h"

using UtilityMod::AvailablePrinters;

namespace {

// Expects exactly one listed record and returns it. When the list is empty it returns a fresh
// record instead, so the caller's field checks fail rather than reading an entry that isn't there.
UtilityMod::AvailablePrinterRef only() {
    EXPECT_EQ(AvailablePrinters.Count(), 1);
    return AvailablePrinters.Count() ? AvailablePrinters.ValueAt(0) : ov::newAvailablePrinter();
}

}  // namespace

// The expectations pin the serial to everything after the first "=" of the query, to the end of
// the URI, whatever the key and its case. So "location=1420&serial=X1" yields "1420&serial=X1". A
// URI with no query, or with nothing after the "=", yields an empty serial.
TEST(DiscoveryUsb, SerialFromTheUri) {
    using ov::usbSerialFromUri;
    EXPECT_EQ(usbSerialFromUri("vusb://Rudev/ZD420?serial=X1"), "X1");
    EXPECT_EQ(usbSerialFromUri("usb://Rudev/ZD420?location=1420&serial=X1"), "1420&serial=X1");
    EXPECT_EQ(usbSerialFromUri("usb://Rudev/ZD420?location=&serial=X1"), "&serial=X1");
    EXPECT_EQ(usbSerialFromUri("usb://Rudev/ZD420?LOCATION=14"), "14");
    EXPECT_EQ(usbSerialFromUri("usb://Rudev/ZD420?location="), "");
    EXPECT_EQ(usbSerialFromUri("usb://Rudev/ZD420"), "");
}

TEST(DiscoveryUsb, OwnLineOfTheReferencePrinter) {
    // Each read is preceded by a new USB round, so the list count that only() checks covers just
    // this read.
    ov::startDiscovery(ov::DiscoveryKind::Usb);
    ov::readOwnUsbListing(
        "direct vusb://Rudev/ZD420?serial=X1 \"Rudev ZTC ZD420-203dpi ZPL\" \"ZD420\" "
        "\"MFG:Rudev Technologies;MDL:ZTC ZD420-203dpi ZPL;CMD:ZPL;\" \"\"\n");
    const auto p = only();
    EXPECT_EQ(p->Serial, "X1");
    // AppleBackend stays empty here because only a system line with a matching serial fills it.
    EXPECT_EQ(p->OstrevaneBackend, "vusb://Rudev/ZD420?serial=X1");
    EXPECT_EQ(p->language, "zpl");
    EXPECT_EQ(p->Name, "Rudev ZTC ZD420-");
    EXPECT_EQ(p->Make, "Rudev Technologies");
    EXPECT_EQ(p->Model, "ZD420-203dpi");
    EXPECT_EQ(p->Location, "");
    EXPECT_EQ(p->AppleBackend, "");
}

// Each row is one own-listing line and the fields it must yield. "language" comes from a trailing
// ZPL or EPL token and is lower-cased, or is empty when there is none.
TEST(DiscoveryUsb, OwnLineCases) {
    struct Case {
        const char* line;
        const char* name;
        const char* location;
        const char* make;
        const char* model;
        const char* language;
    };
    const Case cases[] = {
        // 44-z: the dpi suffix leaves the model of an own line.
        {"direct vusb://a?serial=1 \"GK 44-z (EPL)\" \"\" \"MFG:R.u'dev;MDL:GK420-44-z-300dpi;\"",
         "GK 44-z", "", "Rudev", "GK420-44-z", "epl"},
        // Long keys when the short ones are missing; short ones win when both are there.
        {"direct vusb://a?serial=1 \"P1\" \"\" \"MANUFACTURER:Acme;MODEL:Label 1;\"", "P1", "",
         "Acme", "Label1", ""},
        {"direct vusb://a?serial=1 \"P1\" \"\" \"MANUFACTURER:Long;MFG:Short;MODEL:L;MDL:S;\"",
         "P1", "", "Short", "S", ""},
        // "Unknown" takes the device id's make and model; without a device id all is empty.
        {"direct vusb://a?serial=1 \"Unknown\" \"\" \"MFG:Acme;MDL:Z 9;\"", "Acme Z9", "", "Acme",
         "Z9", ""},
        {"direct vusb://a?serial=1 \"Unknown\" \"\"", "", "", "", "", ""},
        // Two "@": the text between them is the location, the rest is dropped.
        {"direct vusb://a?serial=1 \"Desk Printer @Front@Rest\" \"\"", "Desk Printer ", "Front", "",
         "DeskPrinter", ""},
        // "vusb" only in the text still counts; the URI is the second field.
        {"direct usb://b?serial=1 \"vusb thing\" \"\"", "vusb thing", "", "", "vusbthing", ""},
    };
    for (const Case& c : cases) {
        // Every line in the table carries serial 1. Starting a fresh round per case keeps one
        // row's fields from merging into the next.
        ov::startDiscovery(ov::DiscoveryKind::Usb);
        ov::readOwnUsbListing(QString::fromUtf8(c.line));
        const auto p = only();
        // Streaming the line names the failing row in the test output.
        EXPECT_EQ(p->Name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(p->Location, QString::fromUtf8(c.location)) << c.line;
        EXPECT_EQ(p->Make, QString::fromUtf8(c.make)) << c.line;
        EXPECT_EQ(p->Model, QString::fromUtf8(c.model)) << c.line;
        EXPECT_EQ(p->language, QString::fromUtf8(c.language)) << c.line;
    }
}

TEST(DiscoveryUsb, DroppedLines) {
    ov::startDiscovery(ov::DiscoveryKind::Usb);
    ov::readOwnUsbListing(
        "direct DEBUG:vusb starting\r\n"
        " DEBUG: vusb scanning\n"
        "direct unknown \"vusb\"\n"
        "direct usb://x?serial=2 \"no own scheme\"\n"
        "\r\n");
    EXPECT_EQ(AvailablePrinters.Count(), 0);
    // The system listing likewise drops debug lines, an upper-case UNKNOWN and any class other
    // than direct.
    ov::readSystemUsbListing(
        "direct debug:usb:x \"x\"\ndirect UNKNOWN \"usb:\"\nnetwork socket \"x\"\n");
    EXPECT_EQ(AvailablePrinters.Count(), 0);
}

TEST(DiscoveryUsb, SystemLinesMergeIntoOwnRecordsBySerial) {
    ov::startDiscovery(ov::DiscoveryKind::Usb);
    ov::readOwnUsbListing(
        "direct vusb://Rudev/ZD420?serial=X1 \"Rudev ZD420 ZPL @Shop\" \"\" "
        "\"MFG:Rudev;MDL:ZD420-44-z-200dpi;\"\n"
        "direct vusb://Rudev/GK?serial=G7 \"Rudev GK420 EPL\" \"\" \"MFG:Rudev;MDL:GK420;\"\n");
    // Serial "x1" lands on the own record "X1", so serial matching ignores case. The record keeps
    // its own serial and key. "location=5" on the second line gives that record the serial "5".
    ov::readSystemUsbListing(
        "direct usb://Rudev/ZD420?serial=x1 \"Rudev ZD420 (ZPL)\" \"\" \"MFG:Rudev Inc.;\"\n"
        "direct usb://Rudev/Other?location=5 \"Other 'Printer'\" \"\" \"MDL:O-44-z-200dpi;\"\n");
    // Three records: X1 merged, G7 from the own listing only, and 5 from the system listing only.
    ASSERT_EQ(AvailablePrinters.Count(), 3);
    const auto zd = AvailablePrinters.Value("X1");
    ASSERT_TRUE(zd);
    EXPECT_EQ(zd->OstrevaneBackend, "vusb://Rudev/ZD420?serial=X1");
    EXPECT_EQ(zd->AppleBackend, "usb://Rudev/ZD420?serial=x1");
    EXPECT_EQ(zd->Serial, "X1");
    EXPECT_EQ(zd->language, "zpl");
    EXPECT_EQ(zd->Name, "Rudev ZD420");  // from the system line
    EXPECT_EQ(zd->Location, "");         // the system name has no "@"
    EXPECT_EQ(zd->Make, "Rudev Inc");    // the system line has MFG
    EXPECT_EQ(zd->Model, "ZD420-44-z");  // kept: the system line has no MDL
    const auto other = AvailablePrinters.Value("5");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->OstrevaneBackend, "");
    // The single quotes around Printer are stripped from the name.
    EXPECT_EQ(other->Name, "Other Printer");
    EXPECT_EQ(other->Model, "O-44-z-200dpi");  // no 44-z step for system lines
    EXPECT_EQ(other->language, "");
}

TEST(DiscoveryUsb, EmptySerialsCollapseIntoOneRecord) {
    ov::startDiscovery(ov::DiscoveryKind::Usb);
    ov::readOwnUsbListing("direct vusb://a \"A\"\ndirect vusb://b \"B\"\n");
    ov::readSystemUsbListing("direct usb://c \"C\"\n");
    ASSERT_EQ(AvailablePrinters.Count(), 1);
    EXPECT_EQ(AvailablePrinters.Value("")->OstrevaneBackend, "vusb://b");
    EXPECT_EQ(AvailablePrinters.Value("")->AppleBackend, "usb://c");
}

class DiscoveryUsbRun : public ::testing::Test {
protected:
    void SetUp() override {
        OV_REQUIRE_ROOT("a backend runs as root only when root owns it");
        App::resetForTests();
        dir = ov::paths().cupsBackendDir();
        ASSERT_TRUE(QDir().mkpath(dir));
        // Both "vusb" and "vusbo" are written because osver selects which own backend is run. At
        // 1014 it is "vusbo".
        for (const char* n : {"vusb", "vusbo", "usb"}) {
            ASSERT_TRUE(ov::test::writeFile(dir + "/" + n, "#!/bin/sh\nexit 0\n"));
            QFile::setPermissions(dir + "/" + n, QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ReadGroup |
                                                     QFile::ExeGroup | QFile::ReadOther);
        }
        fake.runner.handler = [this](const QStringList& argv) {
            ov::CommandResult r;
            r.started = true;
            r.exitCode = 0;
            // The runner tells the backends apart by the program path alone; no arguments are
            // passed.
            if (argv.first().endsWith("/usb"))
                r.out = "direct usb://R/Z?serial=S1 \"Rudev Z\" \"\" \"MFG:Rudev;MDL:Z;\"\n";
            else
                r.out = "direct vusb://R/Z?serial=S1 \"Rudev Z ZPL\" \"\" \"MFG:Rudev;MDL:Z;\"\n";
            return r;
        };
    }
    void TearDown() override { App::resetForTests(); }
    ov::test::TempRoot root;
    ov::test::ScopedFakeRunner fake;
    QString dir;
};

TEST_F(DiscoveryUsbRun, RunsBothDeployedBackendsAsAdministrator) {
    App::osver = 1100;
    ASSERT_TRUE(UtilityMod::GetAvailableUSBPrinters());
    // At osver 1100 the own backend runs before the system one, each exactly once with no
    // arguments.
    EXPECT_EQ(fake.runner.calls, QList<QStringList>({{dir + "/vusb"}, {dir + "/usb"}}));
    const auto p = only();
    EXPECT_EQ(p->OstrevaneBackend, "vusb://R/Z?serial=S1");
    EXPECT_EQ(p->AppleBackend, "usb://R/Z?serial=S1");

    // Only the first call is checked: on the older system it must be the "vusbo" backend.
    App::osver = 1014;
    fake.runner.calls.clear();
    UtilityMod::GetAvailableUSBPrinters();
    ASSERT_FALSE(fake.runner.calls.isEmpty());
    EXPECT_EQ(fake.runner.calls.first(), QStringList({dir + "/vusbo"}));
}

TEST_F(DiscoveryUsbRun, ABackendOthersCanChangeIsNeverRunAsRoot) {
    App::osver = 1100;
    // Adding write-for-others to vusb makes the run skip it. The usb backend still lists, so the
    // call succeeds and the merged record has no own backend.
    QFile::setPermissions(dir + "/vusb", QFile::permissions(dir + "/vusb") | QFile::WriteOther);
    ASSERT_TRUE(UtilityMod::GetAvailableUSBPrinters());  // the system backend still lists
    EXPECT_EQ(fake.runner.calls, QList<QStringList>({{dir + "/usb"}}));
    EXPECT_EQ(only()->OstrevaneBackend, "");

    // With usb removed and vusb still skipped, no backend runs. The call then reports failure and
    // leaves the list empty.
    QFile::remove(dir + "/usb");
    fake.runner.calls.clear();
    EXPECT_FALSE(UtilityMod::GetAvailableUSBPrinters());
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_EQ(AvailablePrinters.Count(), 0);
}
