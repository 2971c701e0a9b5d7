/*
 * Finds printers that other computers share over UDP. SateliteExchange binds the main window's
 * socket and broadcasts a list request, then turns each accepted reply into AvailablePrinters
 * records and printer menu rows. The first exchange constructed is kept in g_exchange until it is
 * destroyed. The UtilityMod functions at the end forward to it, so a call made before one exists
 * only starts the discovery. Replies count only while the shared-printer discovery is current, and
 * GetAvailableSatelitePrinters sets it before sending the request. Socket errors go through
 * SatPrinterSocket_Error, where a local port already in use either ends the program or is only
 * reported, depending on which user holds it.
 */
#include "discovery/SatelitePrinters.h"

#include <QNetworkProxy>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QUdpSocket>

#include "core/AppState.h"
#include "core/UiHost.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/DiscoveryText.h"

namespace ov {

namespace {

// The exchange the free functions use. It is set by the first constructor while null and cleared
// only by that same object's destructor, so a second exchange never takes over.
SateliteExchange* g_exchange = nullptr;

// The users whose UDP sockets are bound to the local port (from the kernel's
// table of them): tells this user's other copy from another user's.
QList<uint> udpPortHolders(quint16 port) {
    QList<uint> uids;
    // Both the IPv4 and the IPv6 tables are read, and an unreadable one is skipped. With neither
    // readable the result is empty, and the caller then treats the port as this user's.
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly)) continue;
        f.readLine();  // the heading
        for (QByteArray line = f.readLine(); !line.isEmpty(); line = f.readLine()) {
            // sl local_address rem_address st tx_queue:rx_queue tr:when retrnsmt uid ...
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 8) continue;
            const QByteArray local = fields.at(1);
            bool portOk = false, uidOk = false;
            // The local address ends in the port, written in hex after the last colon: ":19E9"
            // gives 0x19E9 = 6633. The uid column is decimal.
            const uint p = local.mid(local.lastIndexOf(':') + 1).toUInt(&portOk, 16);
            const uint uid = fields.at(7).toUInt(&uidOk);
            // Each uid is listed once, however many sockets it holds on the port.
            if (portOk && uidOk && p == port && !uids.contains(uid)) uids << uid;
        }
    }
    return uids;
}

const char* const kRowSuffix = " - Using Ostrevane Satelite";

QHostAddress asIPv4(const QHostAddress& a) {
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : QHostAddress();
}

// Uses the broadcast address of the first interface, in enumeration order, that is up, is not
// loopback and has an IPv4 entry with a broadcast address. With none, it uses the limited
// broadcast 255.255.255.255.
QHostAddress defaultBroadcast() {
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
        const auto flags = nif.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
        for (const QNetworkAddressEntry& e : nif.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.broadcast().isNull())
                return e.broadcast();
        }
    }
    return QHostAddress(QHostAddress::Broadcast);
}

}  // namespace

bool senderOnLocalSubnet(const QHostAddress& address) {
    const QHostAddress a = asIPv4(address);
    if (a.isNull()) return false;
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
        if (!(nif.flags() & QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry& e : nif.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            if (a.isInSubnet(e.ip(), e.prefixLength())) return true;
        }
    }
    return false;
}

bool plainQueueName(const QString& queue) {
    // The pattern is compiled once. It is anchored, so the whole name must match: a name with "/",
    // ":" or a space, or one of 128 characters, is refused before it can shape the device URI.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._~-]{1,127}$"));
    return re.match(queue).hasMatch();
}

SateliteExchange* sateliteExchange() {
    return g_exchange;
}

SateliteExchange::SateliteExchange(QUdpSocket* SatPrinterSocket, QComboBox* printerPop,
                                   SateliteOptions opt, QObject* parent)
    : QObject(parent), m_socket(SatPrinterSocket), m_pop(printerPop), m_opt(std::move(opt)) {
    if (!g_exchange) g_exchange = this;
    if (m_socket) {
        connect(m_socket, &QUdpSocket::readyRead, this,
                &SateliteExchange::SatPrinterSocket_DataAvailable);
        // Qt's error enum goes through errorCode, so an address in use arrives as 105, the code
        // SatPrinterSocket_Error looks for.
        connect(
            m_socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { SatPrinterSocket_Error(errorCode(int(e))); });
    }
}

SateliteExchange::~SateliteExchange() {
    if (g_exchange == this) g_exchange = nullptr;
}

int SateliteExchange::errorCode(int qtSocketError) {
    return qtSocketError == int(QAbstractSocket::AddressInUseError) ? 105 : qtSocketError;
}

bool SateliteExchange::bindSocket() {
    if (!m_socket) return false;
    // Reset so that this bind's failure is reported once: either by the error signal during bind()
    // or by the fallback below.
    m_errorReported = false;
    // Datagrams on the local network never go through a proxy; asking the
    // system's proxy settings first (libproxy) would cost every start its time.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    if (!m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), m_opt.localPort,
                        QAbstractSocket::DontShareAddress)) {
        // The error signal may already have reported it.
        if (!m_errorReported) SatPrinterSocket_Error(errorCode(int(m_socket->error())));
        return false;
    }
    const int fd = int(m_socket->socketDescriptor());
    // Outgoing datagrams get an IP TTL of 32. The setsockopt result is not checked, so a refusal
    // keeps the system default and the bind still counts as done.
    const int hops = 32;
    if (fd >= 0) ::setsockopt(fd, IPPROTO_IP, IP_TTL, &hops, sizeof hops);
    return true;
}

QString SateliteExchange::broadcastAddress() const {
    // A broadcast address set in the options wins. Otherwise the address is looked up again on
    // each call, so a network change between requests is followed.
    return (m_opt.broadcast.isNull() ? defaultBroadcast() : m_opt.broadcast).toString();
}

void SateliteExchange::GetAvailableSatelitePrinters() {
    // The discovery kind is set before the request goes out, so replies that arrive at once
    // already pass ParseSatelitePrinters' check. Because the list is emptied here, the
    // loadSatelitePrinterList call below finds nothing and clears the menu.
    startDiscovery(DiscoveryKind::Satelite);
    if (m_socket) {
        const QHostAddress to(broadcastAddress());
        // The send result is not checked. Without a socket no request goes out, but the menu is
        // still rebuilt.
        m_socket->writeDatagram(QByteArrayLiteral("satprnt:list"), to, m_opt.servicePort);
    }
    loadSatelitePrinterList();
}

int SateliteExchange::ParseSatelitePrinters(const QByteArray& data, const QString& senderAddress,
                                            int) {
    // Replies count only while the shared-printer request is the current discovery.
    if (currentDiscovery() != DiscoveryKind::Satelite || data.isEmpty()) return 0;
    const QHostAddress sender = asIPv4(QHostAddress(senderAddress));
    // The sender string is parsed back into an address, and one that is not IPv4 is dropped before
    // the acceptance test.
    if (sender.isNull()) return 0;
    const bool accepted =
        m_opt.acceptSender ? m_opt.acceptSender(sender) : senderOnLocalSubnet(sender);
    if (!accepted) return 0;

    // Entries follow "satprnt:", separated by ";", each as NAME@LOCATION|QUEUE. "Desk
    // ZPL@Office|lbl1" gives name "Desk", location "Office" and queue "lbl1".
    const QString body = text::field(QString::fromUtf8(data), QStringLiteral("satprnt:"), 1);
    const QStringList entries = body.split(QLatin1Char(';'));
    int added = 0, taken = 0;
    for (const QString& entry : entries) {
        if (entry.isEmpty()) continue;
        // Empty entries are not counted, but every other entry counts toward
        // kSateliteEntriesPerReply (64), whether it is kept or dropped. The 65th ends the reading
        // of the reply.
        if (++taken > kSateliteEntriesPerReply) break;
        if (!entry.contains(QLatin1Char('|'))) continue;  // no queue: nothing to reach
        const QString head = text::field(entry, QStringLiteral("|"), 0);
        const QString queue = text::field(entry, QStringLiteral("|"), 1);
        if (!plainQueueName(queue)) continue;
        const QString rawName = text::field(head, QStringLiteral("@"), 0);
        const QString rawLocation = text::field(head, QStringLiteral("@"), 1);
        if (rawName.size() > kSateliteFieldMax || rawLocation.size() > kSateliteFieldMax) continue;

        auto rec = newAvailablePrinter();
        rec->Name =
            text::plainText(text::removeAll(rawName, {"ZPL", "EPL", "203dpi", "300dpi", "(", ")"}))
                .trimmed();
        rec->SateliteBackend =
            QStringLiteral("socket://") + sender.toString() + QStringLiteral(":6632/") + queue;
        rec->Location = text::plainText(rawLocation).trimmed();
        if (UtilityMod::AvailablePrinters.HasKey(rec->SateliteBackend)) continue;
        // Checked after the duplicate test, so a printer already listed never stops the loop. Once
        // the list holds kSateliteMaxPrinters (256) entries, from whatever discovery, the rest of
        // the reply is dropped.
        if (UtilityMod::AvailablePrinters.Count() >= kSateliteMaxPrinters) break;
        UtilityMod::AvailablePrinters.setValue(rec->SateliteBackend, rec);
        ++added;
    }
    // The menu is rebuilt only when something new came in.
    if (added > 0) loadSatelitePrinterList();
    return added;
}

void SateliteExchange::loadSatelitePrinterList() {
    if (!m_pop) return;
    const auto& all = UtilityMod::AvailablePrinters;
    bool anyPrinter = false;
    // Entries may hold null references, so the menu is cleared only when none of them is non-null.
    for (int i = 0; i < all.Count() && !anyPrinter; ++i) anyPrinter = bool(all.ValueAt(i));
    if (!anyPrinter) {
        // No printer: the menu empties, and a printer chosen before is no longer chosen
        // (the listeners hear of it).
        m_pop->clear();
        return;
    }
    UtilityMod::AvailablePrinterRef chosen;
    // The current choice is kept as a reference, because the clear() below discards the row that
    // holds it.
    if (m_pop->currentIndex() >= 0)
        chosen = m_pop->currentData().value<UtilityMod::AvailablePrinterRef>();
    int target = -1;
    {
        // Signals are blocked during the rebuild, so listeners do not see each transient change of
        // choice while rows are cleared and added.
        const QSignalBlocker block(m_pop);
        m_pop->clear();
        const auto& list = UtilityMod::AvailablePrinters;
        for (int i = 0; i < list.Count(); ++i) {
            const UtilityMod::AvailablePrinterRef p = list.ValueAt(i);
            if (!p) continue;
            m_pop->addItem(
                p->Name + QStringLiteral(" @ ") + p->Location + QLatin1String(kRowSuffix),
                QVariant::fromValue(p));
            m_pop->setItemData(m_pop->count() - 1, int(PrinterSource::Satelite),
                               kPrinterSourceRole);
            // The first row whose backend URI equals the old choice's, ignoring case, becomes the
            // target.
            if (chosen && target < 0 &&
                p->SateliteBackend.compare(chosen->SateliteBackend, Qt::CaseInsensitive) == 0)
                target = m_pop->count() - 1;
        }
        if (m_pop->count() == 0) return;
        if (target < 0) {
            target = 0;
            // The index goes to -1 while signals are still blocked. The call after the blocker
            // then moves it from -1 to 0 and emits a change, even when the old choice was also at
            // row 0.
            m_pop->setCurrentIndex(-1);  // a different printer is chosen: tell the listeners below
        } else {
            m_pop->setCurrentIndex(target);  // the same printer as before: nothing to tell
            return;
        }
    }
    m_pop->setCurrentIndex(target);
}

void SateliteExchange::SatPrinterSocket_DataAvailable() {
    if (!m_socket) return;
    while (m_socket->hasPendingDatagrams()) {
        // Every datagram waiting when the signal came is read, up to 65536 bytes each, and parsed
        // at once.
        const QNetworkDatagram d = m_socket->receiveDatagram(65536);
        ParseSatelitePrinters(d.data(), d.senderAddress().toString(), d.senderPort());
    }
}

void SateliteExchange::SatPrinterSocket_Error(int code) {
    // Set first, so that bindSocket does not report the same failure again.
    m_errorReported = true;
    if (code == 105) {
        // Held by another user's copy (or program): that person's to end, not this
        // one's. This copy goes on without the printers other computers share.
        const QList<uint> holders = udpPortHolders(m_opt.localPort);
        // The port counts as another user's only when holders were found and this effective user
        // is not among them. With no holder found, or this user among them, it counts as this
        // user's other copy.
        if (!holders.isEmpty() && !holders.contains(uint(::geteuid()))) {
            ui().message(kPortHeldByAnotherUserText);
            return;
        }
        ui().message(
            QStringLiteral("You have another copy of the Utility running please quit it and try "
                           "running this Utility again"));
        // App::quiter marks the program as ending before the quit is asked for.
        App::quiter = true;
        ui().quit(0);
        return;
    }
    // Any other error is only shown, by its number, and the program goes on.
    ui().message(QStringLiteral("Error: ") + QString::number(code));
}

}  // namespace ov

namespace UtilityMod {

void GetAvailableSatelitePrinters() {
    if (ov::SateliteExchange* x = ov::sateliteExchange()) {
        x->GetAvailableSatelitePrinters();
        return;
    }
    // With no exchange yet, only the discovery kind is set; no request is sent.
    ov::startDiscovery(ov::DiscoveryKind::Satelite);
}

void ParseSatelitePrinters(const QString& data, const QString& address, int port) {
    // The text is turned back into UTF-8 bytes. With no exchange the reply is dropped.
    if (ov::SateliteExchange* x = ov::sateliteExchange())
        x->ParseSatelitePrinters(data.toUtf8(), address, port);
}

}  // namespace UtilityMod
