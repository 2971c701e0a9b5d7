// Printers shared by other computers: the reply grammar, the checks on what the
// network sends, and the exchange itself over real UDP on the loopback interface.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QComboBox>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include "DiscoveryTestPrint.h"

#include "core/AppState.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/SatelitePrinters.h"
#include "support/TestEnv.h"

using UtilityMod::AvailablePrinterRef;
using UtilityMod::AvailablePrinters;

namespace {

// Accepts every sender, so the grammar tests can use addresses that the default local-subnet check
// would refuse.
ov::SateliteOptions anySender() {
    ov::SateliteOptions o;
    o.acceptSender = [](const QHostAddress&) { return true; };
    return o;
}

QStringList rows(const QComboBox& pop) {
    QStringList out;
    for (int i = 0; i < pop.count(); ++i) out << pop.itemText(i);
    return out;
}

// Each menu row stores its record as item data; this reads it back.
AvailablePrinterRef tagOf(const QComboBox& pop, int row) {
    return pop.itemData(row).value<AvailablePrinterRef>();
}

}  // namespace

TEST(DiscoverySatelite, ReplyGrammar) {
    ov::test::ScopedUi ui;
    QComboBox pop;
    // No socket is given, because parsing a reply as if it came from an address needs none.
    ov::SateliteExchange x(nullptr, &pop, anySender());
    struct Case {
        const char* reply;
        QStringList names, locations, backends;
    };
    const QString q200(200, QLatin1Char('n'));
    // The prefix is matched ignoring case, and anything before it is skipped. Entries split at ";"
    // take the form name@location|queue. From a second prefix onward the text is dropped. A
    // location ends at a second "@". A "zpl" marker and any parenthesised text after the name are
    // removed, and control characters disappear. The queue may hold only letters, digits and
    // "_.~-".
    const Case cases[] = {
        {"satprnt:Rudev GK420d (ZPL) 203dpi@Front Desk|GK420;",
         {"Rudev GK420d"},
         {"Front Desk"},
         {"socket://192.168.1.20:6632/GK420"}},
        {"junkSATPRNT:P zplII @ Back |q1;;P2|q2|extra;P3@a@b|q3satprnt:Ignored|q9;",
         {"P II", "P2", "P3"},
         {"Back", "", "a"},
         {"socket://192.168.1.20:6632/q1", "socket://192.168.1.20:6632/q2",
          "socket://192.168.1.20:6632/q3"}},
        {"satprnt:Tab\tName\x1b@Loc\r\nX|q_1.a~b-c",
         {"TabName"},
         {"LocX"},
         {"socket://192.168.1.20:6632/q_1.a~b-c"}},
        // Refused: no "|", a queue that is not a plain name, an over-long field.
        {"satprnt:NoQueue@x;Bad|a/b;Bad2|a b;Bad3|q?x=1;Bad4|", {}, {}, {}},
        {"satprnt:ok", {}, {}, {}},
        {"no prefix|q;", {}, {}, {}},
        {"", {}, {}, {}},
    };
    for (const Case& c : cases) {
        // A new request empties the dictionary, so each case is read on its own.
        x.GetAvailableSatelitePrinters();
        x.ParseSatelitePrinters(QByteArray(c.reply), "192.168.1.20", 49152);
        QStringList names, locations, backends;
        for (const auto& p : AvailablePrinters.values()) {
            names << p->Name;
            locations << p->Location;
            backends << p->SateliteBackend;
            EXPECT_FALSE(p->isShared());
        }
        EXPECT_EQ(names, c.names) << c.reply;
        EXPECT_EQ(locations, c.locations) << c.reply;
        EXPECT_EQ(backends, c.backends) << c.reply;
    }
    // Worked limits: a 127-character name or queue is accepted, while 128 characters in a name,
    // location or queue makes the entry refused.
    x.GetAvailableSatelitePrinters();
    const QByteArray longName =
        "satprnt:" + QByteArray(128, 'n') + "@x|q1;" + "a@" + QByteArray(128, 'l') + "|q2;";
    EXPECT_EQ(x.ParseSatelitePrinters(longName, "192.168.1.20", 1), 0);
    EXPECT_EQ(
        x.ParseSatelitePrinters("satprnt:" + QByteArray(127, 'n') + "@x|" + QByteArray(128, 'q'),
                                "192.168.1.20", 1),
        0);
    EXPECT_EQ(
        x.ParseSatelitePrinters("satprnt:" + QByteArray(127, 'n') + "@x|" + QByteArray(127, 'q'),
                                "192.168.1.20", 1),
        1);
    // Only IPv4 senders make a URI.
    EXPECT_EQ(x.ParseSatelitePrinters("satprnt:a|q", "not an address", 1), 0);
    // Refused replies are dropped silently, with no message to the user.
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

TEST(DiscoverySatelite, SameReplyTwiceAndLimits) {
    QComboBox pop;
    ov::SateliteExchange x(nullptr, &pop, anySender());
    x.GetAvailableSatelitePrinters();
    EXPECT_EQ(x.ParseSatelitePrinters("satprnt:A@1|q;", "10.0.0.5", 1), 1);
    // Entries from the same address with the same queue, compared ignoring case, count once, and
    // the first one is kept.
    EXPECT_EQ(x.ParseSatelitePrinters("satprnt:B@2|Q;", "10.0.0.5", 2),
              0);  // same computer and queue
    EXPECT_EQ(AvailablePrinters.Count(), 1);
    EXPECT_EQ(AvailablePrinters.ValueAt(0)->Name, "A");  // the first one stays
    QByteArray many = "satprnt:";
    for (int i = 0; i < 100; ++i) many += "P@L|q" + QByteArray::number(i) + ";";
    // Of the 100 entries, only as many as the per-reply limit are added.
    EXPECT_EQ(x.ParseSatelitePrinters(many, "10.0.0.6", 1), ov::kSateliteEntriesPerReply);
}

TEST(DiscoverySatelite, ANewRequestClearsTheChoiceAndTellsTheListeners) {
    ov::test::ScopedUi ui;
    QComboBox pop;
    ov::SateliteExchange x(nullptr, &pop, anySender());
    x.GetAvailableSatelitePrinters();
    ASSERT_EQ(x.ParseSatelitePrinters("satprnt:A@1|q;", "10.0.0.5", 1), 1);
    ASSERT_EQ(pop.currentIndex(), 0);
    QSignalSpy changed(&pop, &QComboBox::currentIndexChanged);
    // A new request empties the menu. Because a row had been chosen, listeners get exactly one
    // change to -1.
    x.GetAvailableSatelitePrinters();
    EXPECT_EQ(pop.count(), 0);
    ASSERT_EQ(changed.count(), 1);  // the chosen printer is gone
    EXPECT_EQ(changed.at(0).at(0).toInt(), -1);
    changed.clear();
    x.loadSatelitePrinterList();  // nothing was chosen: nothing to tell
    EXPECT_EQ(changed.count(), 0);
}

TEST(DiscoverySatelite, SendersOutsideTheLocalNetworksAreIgnored) {
    // The default check takes loopback IPv4 as local and refuses public IPv4 and any IPv6 sender.
    EXPECT_TRUE(ov::senderOnLocalSubnet(QHostAddress("127.0.0.1")));
    EXPECT_FALSE(ov::senderOnLocalSubnet(QHostAddress("203.0.113.9")));
    EXPECT_FALSE(ov::senderOnLocalSubnet(QHostAddress("::1")));
    QComboBox pop;
    ov::SateliteExchange x(nullptr, &pop);  // the default check
    x.GetAvailableSatelitePrinters();
    EXPECT_EQ(x.ParseSatelitePrinters("satprnt:A@1|q;", "203.0.113.9", 6632), 0);
    EXPECT_EQ(x.ParseSatelitePrinters("satprnt:A@1|q;", "127.0.0.1", 6632), 1);
}

// A sharing computer's service on 127.0.0.1 (and a second one on 127.0.0.2).
class DiscoverySateliteUdp : public ::testing::Test {
protected:
    // The service listens on a free loopback port. It records each request and its sender port,
    // and answers with answer when that is set.
    void SetUp() override {
        ASSERT_TRUE(service.bind(QHostAddress("127.0.0.1"), 0));
        QObject::connect(&service, &QUdpSocket::readyRead, [this] {
            while (service.hasPendingDatagrams()) {
                const QNetworkDatagram d = service.receiveDatagram();
                requests << d.data();
                requestPorts << d.senderPort();
                if (!answer.isEmpty())
                    service.writeDatagram(answer, d.senderAddress(), d.senderPort());
            }
        });
        ov::SateliteOptions o;
        o.localPort = 0;
        o.servicePort = service.localPort();
        o.broadcast = QHostAddress("127.0.0.1");
        x = std::make_unique<ov::SateliteExchange>(&sock, &pop, o);
        ASSERT_TRUE(x->bindSocket());
    }
    // Sends a reply as the service would and waits until the exchange has read it.
    void reply(const QByteArray& data, QUdpSocket* from = nullptr) {
        // The spy exists before the datagram is sent, so its readyRead cannot be missed.
        QSignalSpy spy(&sock, &QUdpSocket::readyRead);
        (from ? from : &service)->writeDatagram(data, QHostAddress("127.0.0.1"), sock.localPort());
        ASSERT_TRUE(spy.wait(3000));
    }
    ov::test::ScopedUi ui;
    QUdpSocket service, sock;
    QComboBox pop;
    std::unique_ptr<ov::SateliteExchange> x;
    QList<QByteArray> requests;
    QList<quint16> requestPorts;
    QByteArray answer;
};

TEST_F(DiscoverySateliteUdp, RepliesBecomeMenuRowsAndRecords) {
    // The URI built from the reply uses the sender's address and port 6632, not the service's own
    // port.
    answer = "satprnt:Rudev GK420d (ZPL) 203dpi@Front Desk|GK420;";
    pop.addItem("left over");
    UtilityMod::GetAvailableSatelitePrinters();
    EXPECT_EQ(pop.count(), 0);  // the menu is cleared at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return pop.count() == 1; }, 5000));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first(), QByteArray("satprnt:list"));
    EXPECT_EQ(requestPorts.first(), sock.localPort());
    EXPECT_EQ(rows(pop), QStringList({"Rudev GK420d @ Front Desk - Using Ostrevane Satelite"}));
    EXPECT_EQ(pop.currentIndex(), 0);
    const AvailablePrinterRef p = tagOf(pop, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->SateliteBackend, "socket://127.0.0.1:6632/GK420");
    // The record is keyed by its socket URI and looked up ignoring case; the menu row and the
    // dictionary hold the same record.
    EXPECT_EQ(p, AvailablePrinters.Value("SOCKET://127.0.0.1:6632/gk420"));

    // A second computer: both are listed; the user's choice stays chosen.
    QUdpSocket second;
    ASSERT_TRUE(second.bind(QHostAddress("127.0.0.2"), 0));
    pop.setCurrentIndex(0);
    QSignalSpy changed(&pop, &QComboBox::currentIndexChanged);
    reply("satprnt:Desk@Back Office|ZD;", &second);
    ASSERT_EQ(pop.count(), 2);
    EXPECT_EQ(pop.itemText(1), "Desk @ Back Office - Using Ostrevane Satelite");
    EXPECT_EQ(tagOf(pop, 1)->SateliteBackend, "socket://127.0.0.2:6632/ZD");
    pop.setCurrentIndex(1);
    changed.clear();
    // A reply with an empty location is appended without moving the current row or signalling a
    // change.
    reply("satprnt:Third@|T3;");
    ASSERT_EQ(pop.count(), 3);
    EXPECT_EQ(tagOf(pop, pop.currentIndex())->SateliteBackend, "socket://127.0.0.2:6632/ZD");
    EXPECT_EQ(changed.count(), 0);

    // The same reply again, and replies that must change nothing.
    const QStringList before = rows(pop);
    const int chosen = pop.currentIndex();
    // A repeated reply, a queue with a path, an over-long name, an entry without "|" and a reply
    // without the prefix must each leave the rows, the choice and the dictionary as they were.
    for (const QByteArray& bad :
         {QByteArray("satprnt:Third@|T3;"), QByteArray("satprnt:Evil|a/../b;"),
          QByteArray("satprnt:" + QByteArray(300, 'x') + "@l|q;"),
          QByteArray("satprnt:NoBar@here;"), QByteArray("hello")}) {
        reply(bad);
        EXPECT_EQ(rows(pop), before) << bad.constData();
        EXPECT_EQ(pop.currentIndex(), chosen);
        EXPECT_EQ(AvailablePrinters.Count(), 3);
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

TEST_F(DiscoverySateliteUdp, LateRepliesChangeNothing) {
    UtilityMod::GetAvailableSatelitePrinters();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 1; }, 5000));
    reply("satprnt:Early@A|q1;");
    ASSERT_EQ(pop.count(), 1);

    // Another discovery took over the list and the menu.
    ov::startDiscovery(ov::DiscoveryKind::Bonjour);
    auto bonjour = ov::newAvailablePrinter();
    bonjour->BonjourBackend = "ddri://b";
    bonjour->Name = "Bonjour One";
    AvailablePrinters.setValue(bonjour->BonjourBackend, bonjour);
    pop.clear();
    pop.addItem("Bonjour One - Using Bonjour", QVariant::fromValue(bonjour));
    reply("satprnt:Late@B|q2;");
    EXPECT_EQ(rows(pop), QStringList({"Bonjour One - Using Bonjour"}));
    EXPECT_EQ(AvailablePrinters.Count(), 1);

    // The shared-printer request was ended (the page was left).
    UtilityMod::GetAvailableSatelitePrinters();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 2; }, 5000));
    reply("satprnt:Current@A|q1;");
    ASSERT_EQ(pop.count(), 1);
    // After the request has ended, a reply that comes in is ignored.
    ov::endSateliteDiscovery();
    reply("satprnt:Late@B|q2;");
    EXPECT_EQ(pop.count(), 1);
    EXPECT_EQ(AvailablePrinters.Count(), 1);
}

// Another user's copy holds the port: this person cannot quit it, so the program
// says why shared printers are missing and goes on.
TEST(DiscoverySateliteSocket, AnotherUsersCopyLetsThisOneWork) {
    OV_REQUIRE_ROOT("the port is held by a process of another user");
    // A free port, then held by a child process that runs as nobody.
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    const quint16 port = probe.localPort();
    probe.close();
    // Two pipes: ready reports whether the child bound the port, and done keeps the child alive
    // until the test closes its end.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        char c = 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        // The group is dropped before the user, because once the user is no longer root setgid
        // would fail.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) c = 1;
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);  // the socket is nobody's
        if (c != 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) c = 1;
        if (::write(ready[1], &c, 1) != 1) _exit(2);
        (void)::read(done[0], &c, 1);  // until the test closes its end
        _exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char bound = 1;
    ASSERT_EQ(::read(ready[0], &bound, 1), 1);
    ::close(ready[0]);
    // Closing done makes the child's read return so it exits, and the wait then reaps it.
    auto release = [&] {
        ::close(done[1]);
        int status = 0;
        ::waitpid(child, &status, 0);
    };
    if (bound != 0) {
        release();
        FAIL() << "the child could not hold the port";
    }

    ov::test::ScopedUi ui;
    // -1 marks that nothing asked to quit; the expectations below check that it stays that way.
    ui.ui.quitCode = -1;
    QUdpSocket socket;
    QComboBox pop;
    ov::SateliteOptions opt;
    opt.localPort = port;
    ov::SateliteExchange x(&socket, &pop, opt);
    // The bind fails because another user holds the port. The user sees one explanatory message,
    // the program does not quit and App::quiter stays unset.
    EXPECT_FALSE(x.bindSocket());
    release();
    EXPECT_EQ(ui.ui.messages, QStringList{ov::kPortHeldByAnotherUserText});
    EXPECT_EQ(ui.ui.quitCode, -1);
    EXPECT_FALSE(App::quiter);
    App::resetForTests();
}

TEST(DiscoverySateliteSocket, SecondCopyGetsTheAddressInUsePath) {
    ov::test::ScopedUi ui;
    QUdpSocket first, second;
    QComboBox pop;
    ov::SateliteExchange a(&first, &pop);
    a.bindSocket();  // 6633; held by this test (or by someone else: the second bind fails either
                     // way)
    ui.ui.messages.clear();
    ui.ui.quitCode = -1;
    ov::SateliteExchange b(&second, &pop);
    // When the port is already in use, the second copy tells the user to quit the other copy,
    // quits with code 0 and sets App::quiter.
    EXPECT_FALSE(b.bindSocket());
    EXPECT_EQ(ui.ui.messages,
              QStringList({"You have another copy of the Utility running please quit it and try "
                           "running this Utility again"}));
    EXPECT_EQ(ui.ui.quitCode, 0);
    EXPECT_TRUE(App::quiter);
    App::resetForTests();

    // Any other socket error is shown with its code and the program goes on.
    ui.ui.messages.clear();
    ui.ui.quitCode = -1;
    // Any other socket error is shown as "Error: " followed by its number, without quitting.
    b.SatPrinterSocket_Error(ov::SateliteExchange::errorCode(int(QAbstractSocket::NetworkError)));
    EXPECT_EQ(ui.ui.messages,
              QStringList({QString("Error: %1").arg(int(QAbstractSocket::NetworkError))}));
    EXPECT_EQ(ui.ui.quitCode, -1);
}
