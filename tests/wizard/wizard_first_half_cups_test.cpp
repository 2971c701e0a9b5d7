// The printer page and the queue-name page against the private cupsd: USB
// printers from the stand-in backends, Bonjour printers through the real
// lpinfo, shared printers from a responder on 127.0.0.1, and a real queue
// that a new one of its name is to replace, left to the install.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include "WizardFixture.h"

#include "discovery/BonjourDiscovery.h"
#include "discovery/SatelitePrinters.h"
#include "discovery/UsbDiscovery.h"
#include "tests/app/AppTestSupport.h"

using ov::test::CupsServer;
using UtilityMod::printerVars;

namespace {

// Runs the wizard's printer page and queue-name page against a private CUPS scheduler. USB rows
// come from vusb and usb device listings written per test, Bonjour rows from a devices file read
// through lpinfo, shared printers from a UDP responder on loopback, and a real queue is created
// whose name the wizard is asked to overwrite. SetUp skips the test when OV_CUPS_ENV is unset,
// points the process at the scheduler, and puts the real discovery functions into the wizard. It
// also has the scheduler list the device lines that devices() writes into the temporary fixtures
// directory. rowsOf collects combo captions, and the tests then compare page, printerVars and
// messages after each Next.
QStringList rowsOf(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

class WizardCups : public wiztest::Wizard {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body. Without OV_CUPS_ENV no scheduler was started
        // for this run.
        if (qEnvironmentVariableIsEmpty("OV_CUPS_ENV")) GTEST_SKIP() << "no cupsd";
        ASSERT_TRUE(CupsServer::available());
        CupsServer::applyToProcess();
        // Wizard::SetUp must come first, because it creates the wizard whose discovery hooks are
        // replaced on the following lines.
        Wizard::SetUp();
        // The real searches and the administrator runner of a root process.
        ov::setPrivilegedRunner(nullptr);
        wizard->discovery.usb = UtilityMod::GetAvailableUSBPrinters;
        wizard->discovery.bonjour = UtilityMod::GetAvailableBonjourPrinters;
        wizard->discovery.satelite = UtilityMod::GetAvailableSatelitePrinters;
        App::osver = 1100;
        ASSERT_TRUE(CupsServer::useStandInBackends(fixtures.path()));
    }
    void TearDown() override {
        // The backend setting is undone before the wizard is torn down, so the scheduler is back
        // to its own backends for the next test in the process.
        CupsServer::stopUsingStandInBackends();
        Wizard::TearDown();
    }
    // Writes the device lines listed for one scheme. An empty body leaves that scheme with no
    // devices, which the "nothing attached" part of the USB test relies on.
    void devices(const QString& scheme, const QByteArray& lines) {
        ASSERT_TRUE(CupsServer::writeDevices(fixtures.path(), scheme, lines));
    }
    // Chooses a connection row and presses Next.
    void connect(int row) {
        show(3);
        wizard->connectionPop->setCurrentIndex(row);
        wizard->nextBtn3->click();
    }
    // Despite its name, this matches captions by their start. When several rows match, the last
    // one stays selected; when none matches, the current row is left as it was.
    void chooseRowEndingWith(const QString& start) {
        for (int i = 0; i < wizard->printerPop->count(); ++i)
            if (wizard->printerPop->itemText(i).startsWith(start))
                wizard->printerPop->setCurrentIndex(i);
    }

    QTemporaryDir fixtures;
};

TEST_F(WizardCups, UsbPrintersFromBothBackends) {
    OV_REQUIRE_ROOT(
        "the USB printers are listed by a backend run as root, and it runs only when root owns it");
    // The second device's display name ends like a Bonjour row; the test checks that it is still
    // handled as a USB printer of the vusb backend.
    devices("vusb",
            "direct vusb://Zevoviv/ZX420?serial=WZ1 \"Zevoviv ZX420\" \"ZX420\" "
            "\"MFG:Zevoviv;MDL:ZX420;\" \"\"\n"
            "direct vusb://Zevoviv/ZX230?serial=WZ2 \"x - Using Bonjour\" \"ZX230\" "
            "\"MFG:Zevoviv;MDL:ZX230;\" \"\"\n");
    devices("usb",
            "direct usb://Zevoviv/ZX420?serial=WZ1 \"Zevoviv ZX420\" \"ZX420\" "
            "\"MFG:Zevoviv;\" \"\"\n");
    connect(0);
    ASSERT_EQ(page(), 4) << ui.ui.messages.join('|').toStdString();
    // The usb listing of the same serial adds no row of its own when Control is not held; both
    // rows are labelled with the vusb backend.
    EXPECT_EQ(rowsOf(wizard->printerPop),
              (QStringList{"Zevoviv ZX420 - Using Ostrevane Backend",
                           "x - Using Bonjour - Using Ostrevane Backend"}));
    // A name that ends like a Bonjour row is still the driver's USB printer.
    chooseRowEndingWith("x - Using Bonjour");
    wizard->nextBtn4->click();
    EXPECT_EQ(page(), 5);
    // Backend takes the device URI of the chosen vusb line, and Address takes its display name
    // unchanged.
    EXPECT_EQ(printerVars.textOr("Backend"), "vusb://Zevoviv/ZX230?serial=WZ2");
    EXPECT_EQ(printerVars.textOr("Address"), "x - Using Bonjour");

    // Control held: the system's backend and its URI.
    ui.ui.held = Qt::ControlModifier;
    connect(0);
    ui.ui.held = Qt::NoModifier;
    chooseRowEndingWith("Zevoviv ZX420");
    EXPECT_EQ(wizard->printerPop->currentText(), "Zevoviv ZX420 - Using Apple Backend");
    wizard->nextBtn4->click();
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(printerVars.textOr("Backend"), "usb://Zevoviv/ZX420?serial=WZ1");

    // Nothing attached: the message and the connection page.
    devices("vusb", "");
    devices("usb", "");
    ui.ui.messages.clear();
    connect(0);
    // With both listings empty, the search finds nothing: the wizard returns to the connection
    // page and shows one message.
    EXPECT_EQ(page(), 3);
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(
        ui.ui.messages.first().startsWith("There appear to be no printers responding on USB"));
}

TEST_F(WizardCups, BonjourPrintersThroughLpinfo) {
    const QString file = CupsServer::fixturesDir() + "/ddri.devices";
    ASSERT_TRUE(ov::test::writeFile(
        file,
        "network ddri://10.9.0.7:9100/?name=front \"Rudev ZD420\" \"Front Printer @ mac-mini\" "
        "\"MFG:Rudev;MDL:ZD420;\" \"Hall\"\n"
        "network ddri://10.9.0.8:9100/ \"Rudev GK\" \"Back Printer\" \"MFG:Rudev;\" \"\"\n"));
    connect(2);
    // The file is removed right after Next, because the search has already run. This keeps the
    // entries out of later tests that use the same fixtures directory.
    QFile::remove(file);
    ASSERT_EQ(page(), 4) << ui.ui.messages.join('|').toStdString();
    QStringList rows = rowsOf(wizard->printerPop);
    // Sorted, because the order in which lpinfo reports devices is not fixed.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Back Printer - Using Bonjour",
                                 "Front Printer @ mac-mini - Using Bonjour"}));
    chooseRowEndingWith("Front Printer");
    // Choosing the row alone sets QueueName, before Next is pressed.
    EXPECT_EQ(printerVars.textOr("QueueName"), "FrontPrinter");
    wizard->nextBtn4->click();
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(printerVars.textOr("Backend"), "ddri://10.9.0.7:9100/?name=front");
    EXPECT_EQ(printerVars.Flag("isShared"), true);
}

TEST_F(WizardCups, SharedPrintersFromALoopbackResponder) {
    // The computer that shares its printers: answers "satprnt:list" on 127.0.0.1.
    QUdpSocket responder;
    ASSERT_TRUE(responder.bind(QHostAddress::LocalHost, 0));
    int requests = 0;
    // Replies only to "satprnt:list" datagrams and counts them. The reply goes back to the
    // sender's own address and port, so the exchange's socket receives it.
    QObject::connect(&responder, &QUdpSocket::readyRead, [&] {
        while (responder.hasPendingDatagrams()) {
            const QNetworkDatagram d = responder.receiveDatagram();
            if (d.data() != "satprnt:list") continue;
            ++requests;
            responder.writeDatagram("satprnt:Hall Printer@Hall|hallq;", d.senderAddress(),
                                    d.senderPort());
        }
    });
    QUdpSocket socket;
    ov::SateliteOptions opt;
    opt.localPort = 0;
    opt.servicePort = responder.localPort();
    opt.broadcast = QHostAddress::LocalHost;
    ov::SateliteExchange exchange(&socket, wizard->printerPop, opt);
    ASSERT_TRUE(exchange.bindSocket());

    connect(3);
    EXPECT_EQ(page(), 4);
    // The reply arrives asynchronously, so the row count is polled for up to 5 s instead of being
    // read at once.
    QTRY_COMPARE_WITH_TIMEOUT(wizard->printerPop->count(), 1, 5000);
    // Exactly one request means that entering the page sends one query and does not repeat it
    // while waiting.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(wizard->printerPop->currentText(), "Hall Printer @ Hall - Using Ostrevane Satelite");
    wizard->nextBtn4->click();
    EXPECT_EQ(page(), 5);
    // The shared printer's queue ("hallq", after the "|" of the reply) ends the socket URI.
    EXPECT_EQ(printerVars.textOr("Backend"), "socket://127.0.0.1:6632/hallq");
    EXPECT_EQ(wizard->EditField4->text(), "Hall");
    EXPECT_TRUE(ui.ui.messages.isEmpty());

    // Once the page is left, a late answer changes nothing.
    responder.writeDatagram("satprnt:Late@Here|lateq;", QHostAddress::LocalHost,
                            socket.localPort());
    QTest::qWait(200);
    EXPECT_EQ(wizard->printerPop->count(), 1);
}

TEST_F(WizardCups, OverwriteLeavesTheRealQueueToTheInstall) {
    const QString queue = "ovwizShop";
    // A raw queue pointing at a socket URI on loopback gives the scheduler a real queue with the
    // name the wizard will match.
    auto r = CupsServer::tool({"lpadmin", "-p", queue, "-v", "socket://127.0.0.1:9/", "-m", "raw"});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    ASSERT_TRUE(apptest::writeQueuePpd(queue, "ovwiz Shop"));
    // Reloads InstalledPrinters, so the wizard knows the queue by its display name "ovwiz Shop".
    UtilityMod::GetInstalledPrinters();
    const QString ppd = ov::paths().ppdDir() + "/" + queue + ".PPD";

    show(7);
    wizard->EditField3->setText("OVWIZ-shop");  // the same CUPS name, spelt otherwise
    wizard->nextBtn7->click();
    // Checked before the queue is deleted on the next line. The deletion comes before any ASSERT,
    // so a failing check cannot leave the queue on the scheduler.
    const bool kept = CupsServer::tool({"lpstat", "-p", queue}).exitCode == 0;
    CupsServer::tool({"lpadmin", "-x", queue});
    ASSERT_EQ(ui.ui.cautions.size(), 1);
    EXPECT_TRUE(
        ui.ui.cautions.first().startsWith("A printer named \"ovwiz Shop\" is already "
                                          "installed"))
        << ui.ui.cautions.first().toStdString();
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();
    EXPECT_TRUE(kept);
    EXPECT_TRUE(QFileInfo::exists(ppd));
    EXPECT_TRUE(UtilityMod::InstalledPrinters.HasKey("ovwiz Shop"));
    // Page 8 and the typed name mean that "Overwrite" went on. kept and the PPD check show that
    // the queue and its file were left for the install to replace.
    EXPECT_EQ(page(), 8);
    EXPECT_EQ(printerVars.textOr("Name"), "OVWIZ-shop");
}

TEST_F(WizardCups, NoSchedulerNeededToChooseOverwrite) {
    // The name page asks nothing of the scheduler: with none answering,
    // "Overwrite" goes on and nothing is lost.
    const QString queue = "ovwizGone";
    ASSERT_TRUE(apptest::writeQueuePpd(queue, "ovwiz Gone"));
    UtilityMod::GetInstalledPrinters();
    show(7);
    wizard->EditField3->setText("ovwiz Gone");
    // CUPS_SERVER is pointed at port 1 on loopback, where nothing answers, for the click only. It
    // is restored at once, so the fixture's teardown reaches the real scheduler.
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "127.0.0.1:1");
    wizard->nextBtn7->click();
    qputenv("CUPS_SERVER", server);
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();
    EXPECT_EQ(page(), 8);
    EXPECT_TRUE(QFileInfo::exists(ov::paths().ppdDir() + "/" + queue + ".PPD"));
    EXPECT_EQ(printerVars.textOr("Name"), "ovwiz Gone");
}
