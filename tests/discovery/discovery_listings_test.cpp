// Bonjour listings from lpinfo, ZSB queues from lpstat and the network backend's
// own listing for the printer pop-up.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <functional>

#include "DiscoveryTestPrint.h"

#include "core/AppState.h"
#include "core/Frame.h"
#include "core/InstallPaths.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/BackendProbe.h"
#include "discovery/BonjourDiscovery.h"
#include "discovery/CollectWindow.h"
#include "discovery/UsbDiscovery.h"
#include "discovery/ZsbDiscovery.h"
#include "support/TestEnv.h"

using UtilityMod::AvailablePrinters;

namespace {

// One long-listing block as lpinfo -l prints it: a "Device: uri =" line, then indented "key =
// value" lines for that device. Its location value is empty, and the first test expects an empty
// Location from it.
const char* kBlock =
    "Device: uri = dnssd://A\n"
    "        class = network\n"
    "        info = Label Printer @ Office\n"
    "        make-and-model = Rudev ZD420\n"
    "        device-id = MFG:Rudev;MDL:ZD420;\n"
    "        location = \n";

// Builds the result of a command that started and exited with 0, carrying the given standard
// output. The fake runner's handlers return it so the code under test treats the run as
// successful.
ov::CommandResult ok(const QByteArray& out) {
    ov::CommandResult r;
    r.started = true;
    r.exitCode = 0;
    r.out = out;
    return r;
}

}  // namespace

TEST(DiscoveryBonjour, LongListingBlocks) {
    App::resetForTests();
    // Discovery is started first because starting it empties the dictionary, so the count below
    // holds only what this listing adds.
    ov::startDiscovery(ov::DiscoveryKind::Bonjour);
    ov::readBonjourListing(kBlock);
    // ListName keeps the whole info value, while Name keeps only the part before " @ ". Model
    // drops the leading maker word of make-and-model. The record counts as shared because it has a
    // Bonjour backend and an "@" in ListName.
    ASSERT_EQ(AvailablePrinters.Count(), 1);
    const auto p = AvailablePrinters.ValueAt(0);
    EXPECT_EQ(p->BonjourBackend, "dnssd://A");
    EXPECT_EQ(p->ListName, "Label Printer @ Office");
    EXPECT_EQ(p->Name, "Label Printer");
    EXPECT_EQ(p->Location, "");
    EXPECT_EQ(p->Model, "ZD420");
    EXPECT_TRUE(p->isShared());

    // Every newline of the first block becomes a carriage return, so both separators must split
    // the listing alike.
    QByteArray more = QByteArray(kBlock).replace('\n', '\r');  // carriage returns read the same
    more +=
        "Device: uri = ddri://B\n        class = network\n        info = Plain = Name\n"
        "        device-id = MFG:X;\n";
    // The same URI appears a second time, so its record replaces the first one rather than adding
    // to it. The test expects an empty Model afterwards because this block gives no
    // make-and-model.
    more +=
        "Device: uri = dnssd://A\n        class = network\n        info = Again\n";  // replaces A
    more += "Device: uri =    \n";                                                   // blank
    more += "Device: uri = ddri://cut\n        class = network";                     // cut short
    ov::startDiscovery(ov::DiscoveryKind::Bonjour);
    ov::readBonjourListing(QString::fromUtf8(more));
    // Only A and B survive. The blank URI adds no record, and neither does the final block, which
    // ends without a newline.
    ASSERT_EQ(AvailablePrinters.Count(), 2);
    EXPECT_EQ(AvailablePrinters.Value("dnssd://a")->Name, "Again");
    EXPECT_EQ(AvailablePrinters.Value("dnssd://A")->Model, "");
    EXPECT_EQ(AvailablePrinters.Value("ddri://B")->ListName, "Plain");  // cut at the next "= "
    EXPECT_EQ(AvailablePrinters.Value("ddri://B")->Model, "");
}

TEST(DiscoveryBonjour, ListsThroughTheAdministratorWithTheCollectingSheet) {
    App::resetForTests();
    ov::test::ScopedFakeRunner fake;
    bool sheetShown = false, busy = false;
    QString text;
    // The handler runs while the command is running, so scanning the top-level widgets here sees
    // the collecting sheet at the moment lpinfo is called, not after it closes.
    fake.runner.handler = [&](const QStringList&) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* sheet = qobject_cast<ov::collectWindow*>(w);
            if (!sheet || !sheet->isVisible()) continue;
            sheetShown = sheet->windowTitle() == "Collecting" && sheet->size() == QSize(438, 132);
            busy = sheet->animating() && sheet->loader->maximum() == 0;
            text = sheet->StaticText1->text();
        }
        return ok(kBlock);
    };
    // The previous discovery was USB and holds an "old" record. The count of 1 below shows that
    // the Bonjour listing starts its own discovery and drops that record.
    ov::startDiscovery(ov::DiscoveryKind::Usb);
    AvailablePrinters.setValue("old", ov::newAvailablePrinter());
    EXPECT_TRUE(UtilityMod::GetAvailableBonjourPrinters());
    EXPECT_EQ(fake.runner.renderedCalls(),
              QStringList({"/usr/sbin/lpinfo -l --include-schemes ddri -v"}));
    EXPECT_TRUE(sheetShown);
    EXPECT_TRUE(busy);
    EXPECT_EQ(text, "Searching For Printers On Bonjour\n\nPlease Wait");
    EXPECT_EQ(AvailablePrinters.Count(), 1);
    // Processing events lets the sheet's hiding take effect before the check that no collecting
    // sheet is still visible.
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ov::collectWindow*>(w) && w->isVisible());

    // An empty listing makes the call return false and leaves the dictionary empty.
    fake.runner.handler = [](const QStringList&) { return ok(""); };
    EXPECT_FALSE(UtilityMod::GetAvailableBonjourPrinters());
    EXPECT_EQ(AvailablePrinters.Count(), 0);
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ov::collectWindow*>(w) && w->isVisible());
}

TEST(DiscoveryZsb, LpstatLines) {
    App::resetForTests();
    ov::startDiscovery(ov::DiscoveryKind::Zsb);
    ov::readZsbListing(
        "device for ZSB_Front: zcp://ABCDEFGHIJKLMNOPQ\n"
        "device for Other: usb://Rudev/ZD420?serial=1\n"
        "device for vdriq: vdri://ZZZ?Loc=x\n"
        "device for Empty: zcp://\r\n"
        "device for Twin: ZCP://ABCDEFGHIJKLMxyz\n"
        "   \n");
    // Only zcp lines become records, whatever the case of the scheme. Each is keyed by the first
    // 13 characters after the scheme, so Twin replaces ZSB_Front and the empty zcp URI gives the
    // empty key. The usb, vdri and blank lines add nothing.
    ASSERT_EQ(AvailablePrinters.Count(), 2);
    const auto twin = AvailablePrinters.Value("ABCDEFGHIJKLM");
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->Model, "Twin");  // the later queue with the same 13 characters
    EXPECT_EQ(twin->Name, "A-Twin");
    EXPECT_EQ(twin->zsbbackend, "vdri://ZZZ?Loc=Twin&Opt=BYVG");
    EXPECT_EQ(twin->Make, "Rudev");
    EXPECT_EQ(twin->language, "zpl");
    EXPECT_EQ(twin->Serial, "ABCDEFGHIJKLM");
    EXPECT_TRUE(AvailablePrinters.HasKey(""));
    EXPECT_EQ(ov::zsbListingArgv(), QStringList({"/usr/bin/lpstat", "-v"}));
}

// The edition's own printer names replace the maker's wherever a listing gives a
// printer name: both USB backends, the Bonjour rows and the ZSB queues; another
// edition keeps the name as the device gave it.
TEST(DiscoveryNames, EditionNamesInEveryListing) {
    // Each row pairs a listing reader with the dictionary key its one record is stored under.
    struct Row {
        const char* what;
        std::function<void()> read;
        QString key;
    };
    const QList<Row> rows = {
        {"own USB line",
         [] {
             ov::readOwnUsbListing(
                 "direct vusb://O/LP?serial=S1 \"Ostrevane LabelPrinter\" \"\" \"MFG:O;MDL:M;\"\n");
         },
         "S1"},
        {"system USB line",
         [] {
             ov::readSystemUsbListing(
                 "direct usb://O/LP?serial=S2 \"Ostrevane LabelPrinter\" \"\" \"MFG:O;MDL:M;\"\n");
         },
         "S2"},
        {"Bonjour row",
         [] {
             ov::readBonjourListing(
                 "Device: uri = ddri://lp\n        class = network\n"
                 "        info = Ostrevane LabelPrinter @ Hall\n");
         },
         "ddri://lp"},
    };
    // Every row runs under two editions. The reset and driverType come before startDiscovery so
    // that each pass starts from an empty dictionary with the edition in force.
    for (const char* edition : {"Ostrevane", "Rudev"}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + " " + edition);
            App::resetForTests();
            App::driverType = QString::fromLatin1(edition);
            ov::startDiscovery(ov::DiscoveryKind::Usb);
            r.read();
            const auto p = AvailablePrinters.Value(r.key);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->Name, App::driverType == "Ostrevane" ? "Ostrevane Brindlex 7"
                                                              : "Ostrevane LabelPrinter");
        }
    }
    App::resetForTests();
    App::driverType = "Ostrevane";
    ov::startDiscovery(ov::DiscoveryKind::Zsb);
    // ZSB queue names go through the same replacement. The stored Name keeps its "A-" prefix in
    // front of the replaced name.
    ov::readZsbListing("device for LabelPrinter: zcp://ABCDEFGHIJKLMNOPQ\n");
    ASSERT_EQ(AvailablePrinters.Count(), 1);
    EXPECT_EQ(AvailablePrinters.ValueAt(0)->Name, "A-Brindlex 7");
    // Resetting again keeps this driverType out of the tests that follow.
    App::resetForTests();
}

TEST(DiscoveryProbe, NetworkBackendRows) {
    App::resetForTests();
    const QString out =
        "network ddri://10.0.0.7/ \"Rudev ZD420\" \"Front Printer\" \"MFG:Rudev;\" \"\"\r\n"
        "DEBUG: starting\n"
        "network socket://x \"a\" \"Socket one\" \"\" \"\"\n"
        "network other \"a\" \"Mentions DDRI: here\" \"\"\n"
        "network ddri://short \"only\n";
    QStringList uris;
    // A line is kept when it starts with "network" and mentions ddri in any case, even only in its
    // description; the socket line and the DEBUG line are dropped. The row text is the third
    // quoted field plus the suffix, so a line cut inside its quotes leaves that text empty. The
    // URI comes from the second word.
    EXPECT_EQ(ov::bonjourProbeRows(out, &uris),
              QStringList({"Front Printer - Using Bonjour", "Mentions DDRI: here - Using Bonjour",
                           " - Using Bonjour"}));
    EXPECT_EQ(uris, QStringList({"ddri://10.0.0.7/", "other", "ddri://short"}));
    // The URI list argument is optional, and empty output yields no rows.
    EXPECT_TRUE(ov::bonjourProbeRows("").isEmpty());
}

TEST(DiscoveryProbe, FillsTheMenuFromTheDeployedBackend) {
    OV_REQUIRE_ROOT("a backend runs as root only when root owns it");
    App::resetForTests();
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
    ov::test::ScopedFakeRunner fake;
    const QString dir = ov::paths().cupsBackendDir();
    ASSERT_TRUE(QDir().mkpath(dir));
    // The stub backend is owned by root and executable only by its owner, which is the condition
    // under which it is run.
    ASSERT_TRUE(ov::test::writeFile(dir + "/ddri", "#!/bin/sh\n"));
    QFile::setPermissions(dir + "/ddri", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QByteArray listing =
        "network ddri://a \"m\" \"One\" \"\" \"\"\nnetwork ddri://b \"m\" \"Two\" \"\" \"\"\n";
    fake.runner.handler = [&](const QStringList&) { return ok(listing); };

    ov::RecordingFrame frame;
    ov::setFrame(&frame);
    QComboBox menu;
    menu.addItem("stale");
    EXPECT_TRUE(ov::getbackendsbonjour(&menu));
    // The backend is run by its full path with no arguments, once per call.
    EXPECT_EQ(fake.runner.calls, QList<QStringList>({{dir + "/ddri"}}));
    // Each printer's device URI goes to the main window's hidden list, which is
    // never emptied here.
    EXPECT_EQ(frame.calls, QStringList({"device ddri://a", "device ddri://b"}));
    ASSERT_EQ(menu.count(), 2);
    EXPECT_EQ(menu.itemText(0), "One - Using Bonjour");
    EXPECT_EQ(menu.currentIndex(), 0);
    // Each row carries its own device URI and name.
    EXPECT_EQ(menu.itemData(1, ov::kBonjourUriRole).toString(), "ddri://b");
    EXPECT_EQ(menu.itemData(1, ov::kBonjourNameRole).toString(), "Two");

    // With an empty listing the call returns false and clears the menu.
    listing.clear();
    EXPECT_FALSE(ov::getbackendsbonjour(&menu));
    EXPECT_EQ(menu.count(), 0);

    // A null menu returns false and shows the generic error message. The frame still holds two
    // calls, so no device was sent to the hidden list.
    EXPECT_FALSE(ov::getbackendsbonjour(nullptr));
    EXPECT_EQ(ui.ui.messages, QStringList({"An error has occured"}));
    EXPECT_EQ(frame.calls.size(), 2);
    ov::setFrame(nullptr);
}
