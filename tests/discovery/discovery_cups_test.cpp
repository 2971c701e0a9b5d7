// Discovery against the private cupsd and the stand-in backends: USB from both
// backends, Bonjour through the real lpinfo, ZSB queues through the real lpstat,
// and the network backend's own listing.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DiscoveryTestPrint.h"

#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/BackendProbe.h"
#include "discovery/BonjourDiscovery.h"
#include "discovery/UsbDiscovery.h"
#include "discovery/ZsbDiscovery.h"
#include "support/TestEnv.h"

using ov::test::CupsServer;
using UtilityMod::AvailablePrinters;

namespace {

// The program's CUPS backend folder is the private server's, and the backends run
// directly by the program list the devices of this test's own fixture folder.
class DiscoveryCups : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("OV_CUPS_ENV")) GTEST_SKIP() << "no cupsd";
        ASSERT_TRUE(CupsServer::available());
        CupsServer::applyToProcess();
        App::resetForTests();
        App::osver = 1100;
        ASSERT_TRUE(CupsServer::useStandInBackends(fixtures.path()));
    }
    void TearDown() override {
        CupsServer::stopUsingStandInBackends();
        App::resetForTests();
    }
    // Each line follows the CUPS backend listing form: device class, URI, then quoted
    // make-and-model, info, device ID and location.
    void devices(const QString& scheme, const QByteArray& lines) {
        ASSERT_TRUE(CupsServer::writeDevices(fixtures.path(), scheme, lines));
    }
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
    QTemporaryDir fixtures;
};

}  // namespace

// USB records are keyed by the serial in the URI. A serial seen by both backends gives one record
// that carries both URIs.
TEST_F(DiscoveryCups, UsbFromBothBackendsMergedBySerial) {
    OV_REQUIRE_ROOT("a backend runs as root only when root owns it");
    ASSERT_TRUE(QFileInfo(CupsServer::backendDir() + "/usb").isExecutable())
        << "usb stand-in missing";
    devices("vusb",
            "direct vusb://Zevoviv/ZX420?serial=OVD1 \"Zevoviv ZX420 ZPL\" \"ZX420\" "
            "\"MFG:Zevoviv;MDL:ZX420;\" \"\"\n"
            "direct vusb://Zevoviv/ZX230?serial=OVD2 \"Zevoviv ZX230 EPL @Dock\" \"ZX230\" "
            "\"MFG:Zevoviv;MDL:ZX230 (EPL);\" \"\"\n");
    devices("usb",
            "direct usb://Zevoviv/ZX420?serial=OVD1 \"Zevoviv ZX420 (203dpi)\" \"ZX420\" "
            "\"MFG:Zevoviv Inc.;\" \"\"\n"
            "direct usb://Other/P?serial=OVD3 \"Other P\" \"P\" \"\" \"\"\n");
    ASSERT_TRUE(UtilityMod::GetAvailableUSBPrinters());
    // Three records come from four lines: OVD1 merges, OVD2 comes only from vusb, and OVD3 only
    // from usb.
    ASSERT_EQ(AvailablePrinters.Count(), 3) << AvailablePrinters.keys().join(",").toStdString();

    const auto merged = AvailablePrinters.Value("OVD1");
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->OstrevaneBackend, "vusb://Zevoviv/ZX420?serial=OVD1");
    EXPECT_EQ(merged->AppleBackend, "usb://Zevoviv/ZX420?serial=OVD1");
    EXPECT_EQ(merged->Name, "Zevoviv ZX420");
    // The usb backend's device-ID MFG value appears in Make with its trailing period dropped.
    EXPECT_EQ(merged->Make, "Zevoviv Inc");
    EXPECT_EQ(merged->Model, "ZX420");
    EXPECT_EQ(merged->language, "zpl");

    const auto own = AvailablePrinters.Value("OVD2");
    ASSERT_TRUE(own);
    // The text after "@" becomes Location. Removing the language word from the part before it
    // keeps the blank before that word and the blank before "@".
    EXPECT_EQ(own->Name, "Zevoviv ZX230  ");  // the blanks around the removed "EPL" stay
    EXPECT_EQ(own->Location, "Dock");
    EXPECT_EQ(own->Model, "ZX230");
    EXPECT_EQ(own->language, "epl");
    // OVD2 was not listed by the usb backend, so its usb URI stays empty. OVD3 below is the
    // reverse case.
    EXPECT_EQ(own->AppleBackend, "");

    const auto sys = AvailablePrinters.Value("OVD3");
    ASSERT_TRUE(sys);
    EXPECT_EQ(sys->OstrevaneBackend, "");
    EXPECT_EQ(sys->AppleBackend, "usb://Other/P?serial=OVD3");

    // Nothing attached: no records, nothing left from before.
    devices("vusb", "");
    devices("usb", "");
    // With no devices the call returns false and also clears the records from the previous run.
    EXPECT_FALSE(UtilityMod::GetAvailableUSBPrinters());
    EXPECT_EQ(AvailablePrinters.Count(), 0);
}

// cupsd runs the backend with its own environment, so the fixture goes in the server's folder. The
// file is removed before the assertions so a failure cannot leave it for later tests.
TEST_F(DiscoveryCups, BonjourBlocksFromTheRealLpinfo) {
    // cupsd runs the network backend with its own clean environment: it lists the
    // server's fixture folder.
    const QString file = CupsServer::fixturesDir() + "/ddri.devices";
    ASSERT_TRUE(ov::test::writeFile(
        file,
        "network ddri://10.9.0.7:9100/?name=front \"Rudev ZD420\" \"Front Printer @ mac-mini\" "
        "\"MFG:Rudev;MDL:ZD420;CMD:ZPL;\" \"Hall\"\n"
        "network ddri://10.9.0.8:9100/ \"Rudev GK\" \"Back Printer\" \"MFG:Rudev;\" \"\"\n"));
    const bool found = UtilityMod::GetAvailableBonjourPrinters();
    QFile::remove(file);
    ASSERT_TRUE(found);
    ASSERT_EQ(AvailablePrinters.Count(), 2) << AvailablePrinters.keys().join(",").toStdString();
    // Records are keyed by device URI. ListName keeps the whole info text, while Name is the part
    // before " @ ". The location field "Hall" is not used.
    const auto front = AvailablePrinters.Value("ddri://10.9.0.7:9100/?name=front");
    ASSERT_TRUE(front);
    EXPECT_EQ(front->ListName, "Front Printer @ mac-mini");
    EXPECT_EQ(front->Name, "Front Printer");
    EXPECT_EQ(front->Model, "ZD420");
    EXPECT_EQ(front->Location, "");
    EXPECT_TRUE(front->isShared());
    const auto back = AvailablePrinters.Value("ddri://10.9.0.8:9100/");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, "Back Printer");
    // Model comes from the device ID's MDL. This device has none, so Model is empty even though
    // its make-and-model text is set.
    EXPECT_EQ(back->Model, "");
    EXPECT_FALSE(back->isShared());

    // With the fixture file gone a second probe finds nothing, returns false and empties the
    // records.
    EXPECT_FALSE(UtilityMod::GetAvailableBonjourPrinters());
    EXPECT_EQ(AvailablePrinters.Count(), 0);
}

TEST_F(DiscoveryCups, ZsbQueuesFromTheRealLpstat) {
    ASSERT_TRUE(QFileInfo(CupsServer::backendDir() + "/zcp").isExecutable())
        << "zcp stand-in missing";
    struct Queue {
        const char* name;
        const char* uri;
    };
    const Queue queues[] = {{"ovdisc_zsb_front", "zcp://OVZSBFRONT00001/x"},
                            {"ovdisc_zsb_back", "zcp://OVZSBBACK0002"},
                            {"ovdisc_plain", "vusb://Zevoviv/ZX420?serial=OVZ"}};
    for (const Queue& q : queues) {
        // Raw queues are added through lpadmin. Two use the zcp scheme and one a vusb URI that the
        // ZSB listing must skip.
        const auto r = CupsServer::tool({"lpadmin", "-p", q.name, "-v", q.uri, "-m", "raw"});
        ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    }
    const bool found = UtilityMod::GetAvailableZSBPrinters();
    // The queues are removed before any assertion so a failure cannot leave them on the server.
    for (const Queue& q : queues) CupsServer::tool({"lpadmin", "-x", q.name});
    ASSERT_TRUE(found);

    // The key is the first 13 characters of the zcp host: "OVZSBFRONT00001" gives "OVZSBFRONT000",
    // and "OVZSBBACK0002" is already 13 long.
    const auto front = AvailablePrinters.Value("OVZSBFRONT000");
    ASSERT_TRUE(front);
    EXPECT_EQ(front->Model, "ovdisc_zsb_front");
    // Name prefixes "A-" to the queue name, and the backend string embeds the queue name as Loc.
    EXPECT_EQ(front->Name, "A-ovdisc_zsb_front");
    EXPECT_EQ(front->zsbbackend, "vdri://ZZZ?Loc=ovdisc_zsb_front&Opt=BYVG");
    EXPECT_EQ(front->Make, "Rudev");
    const auto back = AvailablePrinters.Value("OVZSBBACK0002");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Model, "ovdisc_zsb_back");
    for (const auto& p : AvailablePrinters.values()) EXPECT_NE(p->Model, "ovdisc_plain");
}

TEST_F(DiscoveryCups, NetworkBackendProbe) {
    OV_REQUIRE_ROOT("a backend runs as root only when root owns it");
    devices("ddri",
            "network ddri://10.9.0.7:9100/ \"Rudev ZD420\" \"Front Printer\" \"MFG:Rudev;\" \"\"\n"
            "network ddri://10.9.0.8:9100/ \"Rudev GK\" \"Back Printer\" \"\" \"\"\n");
    QComboBox menu;
    ASSERT_TRUE(ov::getbackendsbonjour(&menu));
    ASSERT_EQ(menu.count(), 2);
    // Each menu entry is the device's info text with a fixed " - Using" suffix added, and the
    // first entry is selected.
    EXPECT_EQ(menu.itemText(0), "Front Printer - Using Bonjour");
    EXPECT_EQ(menu.itemText(1), "Back Printer - Using Bonjour");
    EXPECT_EQ(menu.currentIndex(), 0);
}
