// The subnet scan: the interface it scans, the titles of printer web pages, the
// rows of a scan of a simulated loopback /24 (127.a.b.0/24 only), and the scan run
// for a page behind its waiting window up to the scanned-printer list.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/AppTestSupport.h"
#include "dialogs/ChooseNetworkPrinter.h"
#include "dialogs/NetworkScan.h"
#include "dialogs/WaitingWindow.h"
#include "support/LoopbackPrinters.h"
#include "support/ProxyWatch.h"
#include "support/TestEnv.h"

namespace {

using ov::net::NetInterface;
using ov::net::pageTitle;
using ov::net::ScanKind;

NetInterface iface(const QString& name, bool up, bool running, bool loopback,
                   const QStringList& addresses) {
    NetInterface i;
    i.name = name;
    i.up = up;
    i.running = running;
    i.loopback = loopback;
    for (const QString& a : addresses) i.addresses << QHostAddress(a);
    return i;
}

TEST(NetworkScan, InterfaceChoice) {
    const NetInterface lo = iface("lo", true, true, true, {"127.0.0.1", "::1"});
    const NetInterface down = iface("eth1", false, false, false, {"10.1.2.3"});
    const NetInterface noCarrier = iface("eth2", true, false, false, {"10.4.5.6"});
    const NetInterface v6only = iface("wg0", true, true, false, {"fd00::7"});
    const NetInterface eth = iface("eth0", true, true, false, {"fe80::1", "192.168.1.34"});
    const NetInterface wlan = iface("wlan0", true, true, false, {"172.16.9.9"});
    EXPECT_EQ(ov::net::subnetPrefix({lo, down, noCarrier, v6only, eth, wlan}), "192.168.1.");
    EXPECT_EQ(ov::net::subnetPrefix({lo, wlan, eth}), "172.16.9.");
    EXPECT_EQ(ov::net::subnetPrefix({lo, down, v6only}), "");
    EXPECT_EQ(ov::net::subnetPrefix({}), "");
}

TEST(NetworkScan, TitleRules) {
    const struct {
        QByteArray page;
        QString lpr, raw;
    } cases[] = {
        {"", "Unknown LPR Print Server", "Unknown Socket Direct Print Server"},
        {"<html><body>Rudev</body></html>", "Unknown LPR Print Server",
         "Unknown Socket Direct Print Server"},
        {"<title></title>", "Unknown LPR Print Server", "Unknown Socket Direct Print Server"},
        {"<title>Rudev", "Unknown LPR Print Server", "Unknown Socket Direct Print Server"},
        {"</title><title>Rudev</title>", "Unknown LPR Print Server",
         "Unknown Socket Direct Print Server"},  // the first "</title>" comes first
        {"<TITLE>Rudev ZT410</TITLE>", "rudev zt410", "rudev zt410"},
        {"<head><Title>  Rudev  ZT410 \t</title>", "rudev  zt410", "rudev  zt410"},
        {"<title>   </title>", "", ""},
        {"<title>Rudev&nbsp;ZT410</title>", "rudev ", "rudev "},
        {"<title>Rudev&nbspZT410</title>", "rudev zt410", "rudev zt410"},
        {"<title>&nbsp;Rudev</title>", "", ""},
        {"<title>Rudev; Home</title>", "rudev", "rudev"},
        {"<title>;Rudev</title>", "", ""},
        // Outside text: no field separator, no line break, no control character.
        {"<title>Shop | Printer\r\nTwo</title>", "shop  printertwo", "shop  printertwo"},
        {"<title>a\x01"
         "b\x7f"
         "c</title>",
         "abc", "abc"},
        {"<title>" + QByteArray(300, 'x') + "</title>", QString(100, 'x'), QString(100, 'x')},
        {"<title>\xc3\x89tiquettes</title>", "\u00e9tiquettes", "\u00e9tiquettes"},
        // The print server's own page.
        {"<title>NETWORK usb Print Server</title>", "Network LPR USB Print Server",
         "Network Socket USB Print Server"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pageTitle(c.page, ScanKind::Lpr), c.lpr) << c.page.constData();
        EXPECT_EQ(pageTitle(c.page, ScanKind::JetDirect), c.raw) << c.page.constData();
    }
}

// Points the scan at a simulated subnet for one test: the interface list has
// loopback first, then a made-up interface whose address lies in the subnet.
// The probe and page limits are bounds on a connection to loopback that is
// accepted at once and a page served at once (by this process): generous, so
// that a busy machine, which may not run the scan's events for a while, still
// sees every host that answers and reads every page (only the silent hosts wait
// the probe limit out, all at the same time).
class ScopedScan {
public:
    explicit ScopedScan(const ovtest::SimulatedSubnet& net, int probeMs = 5000)
        : m_saved(ov::net::scanOptions()) {
        ov::net::ScanOptions& o = ov::net::scanOptions();
        const QString own = net.address(250);
        o.interfaces = [own] {
            return QList<NetInterface>{iface("lo", true, true, true, {"127.0.0.1"}),
                                       iface("sim0", true, true, false, {own})};
        };
        o.lprPort = net.lprPort;
        o.rawPort = net.rawPort;
        o.httpPort = net.httpPort;
        o.probeLimitMs = probeMs;
        o.pageLimitMs = 60000;  // pages are served at once: a bound, never reached
    }
    ~ScopedScan() { ov::net::scanOptions() = m_saved; }

private:
    ov::net::ScanOptions m_saved;
};

// A subnet with printers of every kind.
class Subnet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(net.ok());
        ASSERT_TRUE(net.printer(0, true, false));
        ASSERT_TRUE(net.page(0, "<html>no title here</html>"));
        ASSERT_TRUE(net.printer(3, true, false));
        ASSERT_TRUE(net.page(3, "<html><head><TITLE>Rudev ZT410</TITLE></head></html>"));
        ASSERT_TRUE(net.printer(7, true, true));
        ASSERT_TRUE(net.page(7, "<title>Network USB Print Server</title>"));
        ASSERT_TRUE(net.printer(9, false, true));  // no web server
        ASSERT_TRUE(net.silent(12, net.lprPort));
        ASSERT_TRUE(net.silent(13, net.rawPort));
        ASSERT_TRUE(net.printer(20, true, false));
        ASSERT_TRUE(net.page(20, "<title>Shop | Printer\r\nTwo</title>"));
        // A page larger than what is read, its title beyond that.
        ASSERT_TRUE(net.printer(30, true, false));
        ASSERT_TRUE(net.page(30, QByteArray(70 * 1024, ' ') + "<title>Big</title>"));
        ASSERT_TRUE(net.printer(255, false, true));
        ASSERT_TRUE(net.page(255, "<title>   </title>"));
    }
    QString row(int host, const QString& title, const QString& kind) const {
        return net.address(host) + " | " + title + " | " + kind + "\r\n";
    }
    ovtest::SimulatedSubnet net{42};
};

TEST_F(Subnet, RowsInOrder) {
    ScopedScan scan(net);
    const QList<ov::net::ScannedPrinter> found = DriverMod::getnetworkprinters(0);
    EXPECT_EQ(ov::net::rowsText(found),
              row(0, "Unknown LPR Print Server", "LPR") + row(3, "rudev zt410", "LPR") +
                  row(7, "Network LPR USB Print Server", "LPR") +
                  row(20, "shop  printertwo", "LPR") + row(30, "Unknown LPR Print Server", "LPR") +
                  row(7, "Network Socket USB Print Server", "JET DIRECT") +
                  row(9, "Unknown Socket Direct Print Server", "JET DIRECT") +
                  row(255, "", "JET DIRECT"));
    ASSERT_EQ(found.size(), 8);
    EXPECT_EQ(found[0].address, net.address(0));
    EXPECT_EQ(found[5].kind, ScanKind::JetDirect);

    // Port 515 alone.
    EXPECT_EQ(ov::net::rowsText(DriverMod::getnetworkprinters(1)),
              row(0, "Unknown LPR Print Server", "LPR") + row(3, "rudev zt410", "LPR") +
                  row(7, "Network LPR USB Print Server", "LPR") +
                  row(20, "shop  printertwo", "LPR") + row(30, "Unknown LPR Print Server", "LPR"));
}

// The hosts of the local network are probed directly, whatever web proxy the
// desktop has: every probe socket is set to use no proxy and nothing reaches
// the proxy, and the scan finds what it finds without one.
TEST_F(Subnet, ProbesNeverGoThroughTheDesktopProxy) {
    ScopedScan scan(net);
    ovtest::RecordingProxy proxy;
    ASSERT_TRUE(proxy.isListening());
    ovtest::SocketWatch watch;
    EXPECT_EQ(DriverMod::getnetworkprinters(0).size(), 8);
    EXPECT_GE(watch.seen.size(), 512);  // every host on both ports
    const QList<ovtest::SocketWatch::Seen> proxied = watch.proxied();
    EXPECT_TRUE(proxied.isEmpty()) << proxied.size() << " probes may use a proxy, the first of "
                                   << proxied.value(0).host.toStdString();
    EXPECT_EQ(proxy.connections, 0);
}

// A host that accepts connections and whose web server never answers, or
// answers the start of a page and then stalls, holds the scan no longer than
// the page-read limit: the scan ends and lists the host with the no-title text.
TEST(NetworkScan, StalledWebPagesEndAtThePageLimit) {
    ovtest::SimulatedSubnet net(44);
    ASSERT_TRUE(net.ok());
    ASSERT_TRUE(net.printer(5, true, true));
    ovtest::StallingServer* mute = net.stallingPage(5, "");
    ASSERT_TRUE(mute);
    ASSERT_TRUE(net.printer(6, true, false));
    ovtest::StallingServer* half = net.stallingPage(
        6, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5000\r\n\r\n"
           "<html><title>Half");
    ASSERT_TRUE(half);
    ScopedScan scan(net);
    ov::net::scanOptions().pageLimitMs = 300;
    const QList<ov::net::ScannedPrinter> found = DriverMod::getnetworkprinters(0);
    const auto row = [&](int host, const QString& title, const QString& kind) {
        return net.address(host) + " | " + title + " | " + kind + "\r\n";
    };
    EXPECT_EQ(ov::net::rowsText(found),
              row(5, "Unknown LPR Print Server", "LPR") + row(6, "Unknown LPR Print Server", "LPR") +
                  row(5, "Unknown Socket Direct Print Server", "JET DIRECT"));
    EXPECT_EQ(mute->connections, 2);
    EXPECT_EQ(half->connections, 1);
}

TEST(NetworkScan, NothingToScanOrNothingAnswers) {
    ov::net::ScanOptions saved = ov::net::scanOptions();
    ov::net::scanOptions().interfaces = [] {
        return QList<NetInterface>{iface("lo", true, true, true, {"127.0.0.1"})};
    };
    EXPECT_TRUE(DriverMod::getnetworkprinters(0).isEmpty());
    ov::net::scanOptions() = saved;

    ovtest::SimulatedSubnet empty(43);
    ASSERT_TRUE(empty.ok());
    ScopedScan scan(empty);
    EXPECT_TRUE(DriverMod::getnetworkprinters(0).isEmpty());
    EXPECT_EQ(ov::net::rowsText({}), "");
}

// The wizard's network sub-page in bare widgets, with a stand-in of its protocol
// pop-up's change handler that records each row it sees.
struct Target {
    QWidget page;
    QLineEdit* EditField5 = new QLineEdit(&page);
    QComboBox* PopupMenu5 = new QComboBox(&page);
    QStringList changes;
    explicit Target(const QStringList& rows = {"HP Jet Direct - RAW",
                                               "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD",
                                               "SMB"}) {
        PopupMenu5->addItems(rows);
        QObject::connect(PopupMenu5, &QComboBox::currentIndexChanged, &page,
                         [this] { changes << PopupMenu5->currentText(); });
        EditField5->setText("old address");
        page.show();
    }
};

// Runs act on the list window once it is shown (modal), failing when none comes.
class OnListWindow {
public:
    explicit OnListWindow(std::function<void(choosenetworkprinter*)> act) : m_act(std::move(act)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* w = qobject_cast<choosenetworkprinter*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                seen = true;
                m_act(w);
                // A window the action left open fails the test instead of hanging it.
                QTimer::singleShot(3000, w, [w] {
                    ADD_FAILURE() << "the list window stayed open";
                    w->reject();
                });
            }
        });
        m_timer.start();
    }
    bool seen = false;

private:
    std::function<void(choosenetworkprinter*)> m_act;
    QTimer m_timer;
};

TEST_F(Subnet, ListWindowWritesTheChoiceIntoThePage) {
    ScopedScan scan(net);
    ov::test::ScopedUi ui;
    Target target;
    QStringList rows;
    qint64 wind = -1;
    OnListWindow onList([&](choosenetworkprinter* w) {
        for (int i = 0; i < w->listprinters->count(); ++i) rows << w->listprinters->item(i)->text();
        wind = w->wind;
        w->grab().save(apptest::screenshotDir() + "/choosenetworkprinter.png");
        w->listprinters->setCurrentRow(5);  // host 7, JET DIRECT
        w->PushButton1->click();
    });
    DriverMod::loadnetworkprinters(target.PopupMenu5, 0, target.EditField5);
    ASSERT_TRUE(onList.seen);
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    EXPECT_EQ(wind, 0);
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[1], net.address(3) + " | rudev zt410 | LPR");
    EXPECT_EQ(rows[7], net.address(255) + " |  | JET DIRECT");
    EXPECT_EQ(target.EditField5->text(), net.address(7));
    EXPECT_EQ(target.PopupMenu5->currentText(), "HP Jet Direct - RAW");

    // LPR from the RAW row: the pop-up steps from the first row, and its change
    // handler sees each row passed.
    target.changes.clear();
    OnListWindow again([&](choosenetworkprinter* w) {
        QListWidget* list = w->listprinters;
        list->doItemsLayout();
        const QPoint at = list->visualItemRect(list->item(2)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    DriverMod::loadnetworkprinters(target.PopupMenu5, 1, target.EditField5);
    ASSERT_TRUE(again.seen);
    EXPECT_EQ(target.EditField5->text(), net.address(7));
    EXPECT_EQ(target.PopupMenu5->currentText(), "TCP-IP LPR/LPD");
    EXPECT_EQ(target.changes, QStringList({"IPP-Internet Printing Protocol", "TCP-IP LPR/LPD"}));
}

TEST_F(Subnet, RudevRowScansTheLpdPortAloneAndCancelChangesNothing) {
    ScopedScan scan(net);
    ov::test::ScopedUi ui;
    Target target({"Rudev Print Server", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD", "SMB",
                   "HP Jet Direct - RAW"});
    target.changes.clear();
    QStringList rows;
    OnListWindow onList([&](choosenetworkprinter* w) {
        for (int i = 0; i < w->listprinters->count(); ++i) rows << w->listprinters->item(i)->text();
        w->listprinters->setCurrentRow(0);
        w->PushButton2->click();
    });
    DriverMod::loadnetworkprinters(target.PopupMenu5, 0, target.EditField5);
    ASSERT_TRUE(onList.seen);
    EXPECT_EQ(rows.size(), 5);
    for (const QString& r : rows) EXPECT_TRUE(r.endsWith(" | LPR")) << qPrintable(r);
    EXPECT_EQ(target.EditField5->text(), "old address");
    EXPECT_EQ(target.PopupMenu5->currentText(), "Rudev Print Server");
    EXPECT_TRUE(target.changes.isEmpty());
}

TEST(NetworkScan, NothingFoundSaysSoAndOpensNoList) {
    ovtest::SimulatedSubnet empty(44);
    ASSERT_TRUE(empty.ok());
    ScopedScan scan(empty);
    ov::test::ScopedUi ui;
    Target target;
    OnListWindow onList([](choosenetworkprinter* w) { w->reject(); });
    DriverMod::loadnetworkprinters(target.PopupMenu5, 0, target.EditField5);
    EXPECT_EQ(ui.ui.messages, QStringList({"No printers are responding on the network"}));
    EXPECT_FALSE(onList.seen);
    EXPECT_EQ(target.EditField5->text(), "old address");
}

TEST_F(Subnet, ScanRunsBehindAModalWaitingWindowAndDropsAGoneTarget) {
    // Long enough that the scan surely still runs when the timer below fires.
    ScopedScan scan(net, 15000);
    ov::test::ScopedUi ui;
    auto* target = new Target;
    QPointer<QWidget> page = &target->page;
    QString waitText;
    bool waitModal = false;
    bool runningDuring = false;
    QTimer::singleShot(100, [&] {
        if (auto* w = qobject_cast<waitWin*>(QApplication::activeModalWidget())) {
            waitModal = true;
            waitText = w->mainLbl->text();
        }
        runningDuring = DriverMod::networkScanRunning();
        // A second press while the scan runs returns without scanning (well
        // before the silent hosts' probes could end).
        QElapsedTimer t;
        t.start();
        DriverMod::loadnetworkprinters(target->PopupMenu5, 0, target->EditField5);
        EXPECT_LT(t.elapsed(), 10000);
        // The page goes away under the scan.
        delete target;
    });
    OnListWindow onList([](choosenetworkprinter* w) { w->reject(); });
    DriverMod::loadnetworkprinters(target->PopupMenu5, 0, target->EditField5);
    EXPECT_TRUE(waitModal);
    EXPECT_EQ(waitText, "Searching the network for printers\n\nPlease Wait");
    EXPECT_TRUE(runningDuring);
    EXPECT_FALSE(DriverMod::networkScanRunning());
    EXPECT_TRUE(page.isNull());
    EXPECT_FALSE(onList.seen);
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

}  // namespace
