/*
 * Decides what the wizard's network pages accept for an address and a queue, and which port they
 * probe. protocolRow maps a menu row's text to a fixed table entry. printerPortFor turns that
 * entry's connection into an install kind and asks ov::networkPort for the port, and
 * checkprinterip hands the page's controls and printerPortFor to the shared reachability check.
 * The address checks nest: networkAddressAllowed splits off an SMB share, hostAndPortAllowed
 * splits a bracketed IPv6 literal or host:port, and hostAllowed checks labels and falls back to
 * ipv4 for names made only of digits. queueFieldProblem picks its rule by the install kind of the
 * connection.
 */
#include "wizard/NetworkCheck.h"

#include <QHostAddress>
#include <QRegularExpression>

#include "core/AppState.h"
#include "dialogs/ReachabilityCheck.h"
#include "ppd/QueueName.h"
#include "queues/NetworkUri.h"

namespace ov::wizard {

const ProtocolRow* protocolRow(const QString& row) {
    // The table is static, so the pointer returned stays valid for the whole run. "Rudev Print
    // Server" shares the LPR connection and queue text, so it installs as an LPR queue.
    static const ProtocolRow kProtocols[] = {
        {"TCP-IP LPR/LPD", "TCP-IP LPR/LPD", "printer_0", true, true, true, true},
        {"Rudev Print Server", "TCP-IP LPR/LPD", "printer_0", true, true, true, true},
        {"IPP-Internet Printing Protocol", "TCP-IP IPP", "631", true, true, true, false},
        {"HP Jet Direct - RAW", "TCP-IP RAW (Jet Direct)", "9100", true, false, false, true},
        {"SMB", "SMB", "", false, false, false, true},
    };
    for (const ProtocolRow& p : kProtocols)
        if (row.compare(QLatin1String(p.row), Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

QStringList protocolRows() {
    // When App::driverType is "Rudev", the "Rudev Print Server" row is offered and listed first;
    // otherwise that row is left out and raw printing comes first.
    if (App::driverType.compare(QLatin1String("Rudev"), Qt::CaseInsensitive) == 0)
        return {"Rudev Print Server", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD", "SMB",
                "HP Jet Direct - RAW"};
    return {"HP Jet Direct - RAW", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD", "SMB"};
}

std::optional<QString> printerPortFor(const QString& protocol, const QString& typedPort,
                                      const QString& portField) {
    const ProtocolRow* row = protocolRow(protocol);
    // A row text that is not in the table gives nullopt without calling ov::networkPort.
    if (!row) return std::nullopt;
    return ov::networkPort(UtilityMod::installKindFor(QString::fromLatin1(row->connection)),
                           typedPort, portField);
}

QString checkprinterip(QLineEdit* EditField5, QLineEdit* EditField6, QComboBox* PopupMenu5,
                       ReachabilityMark* valIPCanv, QWidget* nextBtn4) {
    ov::net::CheckFields fields;
    fields.address = EditField5;
    fields.port = EditField6;
    fields.protocol = PopupMenu5;
    fields.mark = valIPCanv;
    fields.next = nextBtn4;
    // The check is given printerPortFor as its port rule and kCannotCheck as its text for a
    // protocol with no port to probe.
    return ov::net::checkReachability(fields, printerPortFor, QString::fromLatin1(kCannotCheck));
}

namespace {

bool ipv4(const QStringList& parts) {
    // Exactly four dotted parts: "10.0.0" and "1.2.3.4.5" are refused.
    if (parts.size() != 4) return false;
    for (const QString& p : parts) {
        bool ok = false;
        // Each part is one to three decimal digits worth at most 255: "256" is refused, while
        // "010" passes as 10.
        if (p.isEmpty() || p.size() > 3 || p.toInt(&ok) > 255 || !ok) return false;
    }
    return true;
}

// The inside of "[...]": an IPv6 address, then optionally "%25" and a zone
// name (RFC 6874, the form CUPS reads in a device URI).
bool ipv6Literal(const QString& inside) {
    QString address = inside;
    // Only the first "%25" counts; everything after it must form the zone name.
    const qsizetype zone = inside.indexOf(QLatin1String("%25"));
    if (zone >= 0) {
        static const QRegularExpression zoneName(QStringLiteral("^[A-Za-z0-9._~-]{1,64}$"));
        // The zone is 1 to 64 unreserved URI characters: in "fe80::1%25eth0" the zone is "eth0"
        // and the address is "fe80::1".
        if (!zoneName.match(inside.mid(zone + 3)).hasMatch()) return false;
        address = inside.left(zone);
    }
    static const QRegularExpression chars(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    if (!address.contains(QLatin1Char(':')) || !chars.match(address).hasMatch()) return false;
    QHostAddress parsed;
    return parsed.setAddress(address) && parsed.protocol() == QAbstractSocket::IPv6Protocol;
}

// A host name (letters, digits, "_" and inner hyphens in dot-separated labels)
// or an IPv4 address; a name made of digits alone must be a whole IPv4 address.
bool hostAllowed(const QString& host) {
    // At most 253 characters in all, before any label is checked.
    if (host.isEmpty() || host.size() > 253) return false;
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9_](?:[A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QStringList parts = host.split(QLatin1Char('.'));
    bool allDigits = true;
    for (const QString& p : parts) {
        if (!label.match(p).hasMatch()) return false;
        allDigits = allDigits && digits.match(p).hasMatch();
    }
    return allDigits ? ipv4(parts) : true;
}

// A port as typed: decimal digits only, 1 to 65535.
bool portAllowed(const QString& port) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    // Up to five digits are allowed before the range test, so "00080" passes as 80 while "0" and
    // "70000" are refused.
    if (!digits.match(port).hasMatch()) return false;
    const int n = port.toInt();
    return n >= 1 && n <= 65535;
}

bool hostAndPortAllowed(const QString& text) {
    if (text.startsWith(QLatin1Char('['))) {
        // The first "]" closes the literal: "[::1]:631" gives the address "::1" and the port
        // "631", and "[::1]x" is refused.
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0 || !ipv6Literal(text.mid(1, close - 1))) return false;
        const QString rest = text.mid(close + 1);
        return rest.isEmpty() || (rest.startsWith(QLatin1Char(':')) && portAllowed(rest.mid(1)));
    }
    // Without brackets, the first colon splits host from port, so an unbracketed "fe80::1" leaves
    // ":1" as its port and is refused.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) return hostAllowed(text);
    return portAllowed(text.mid(colon + 1)) && hostAllowed(text.left(colon));
}

}  // namespace

bool remoteQueueAllowed(const QString& queue) {
    // An empty queue is never allowed here; callers that allow an empty field decide that before
    // calling.
    if (queue.isEmpty()) return false;
    for (const QChar c : queue)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QChar(0x7F) ||
            c == QLatin1Char('#') || c == QLatin1Char('?') || c == QLatin1Char('%'))
            return false;
    return true;
}

QString queueFieldProblem(const QString& connection, const QString& address,
                          const QString& queue, bool useDefault) {
    const int kind = UtilityMod::installKindFor(connection);
    // SMB has no queue field, so no message is ever returned for it.
    if (kind == ov::kSmbKind) return QString();
    // An empty field with "Use Default" ticked goes on to the per-kind checks below.
    if (queue.isEmpty() && !useDefault) return QStringLiteral("You must enter a printer queue name");
    if (kind == ov::kRawKind) {
        // An empty raw field, which is possible only with "Use Default" ticked, skips the port
        // test but still goes through networkPortClash.
        if (!queue.isEmpty() && !portAllowed(queue))
            return QStringLiteral("The port must be a number from 1 to 65535");
        return ov::networkPortClash(kind, address, queue);
    }
    // For IPP and LPR, an empty field (with "Use Default" ticked) asks nothing more.
    if (queue.isEmpty()) return QString();
    if (kind == ov::kIppKind) {
        // Slashes alone name no path: the URI leaves out those before the path.
        static const QRegularExpression slashes(QStringLiteral("^/+$"));
        // For example, "///" is refused as if the field were empty.
        if (slashes.match(queue).hasMatch())
            return QStringLiteral("You must enter a printer queue name");
        return remoteQueueAllowed(queue)
                   ? QString()
                   : QStringLiteral(
                         "The printer's path must not contain blanks, control characters, "
                         "\"#\", \"?\" or \"%\"");
    }
    if (!remoteQueueAllowed(queue))
        return QStringLiteral(
            "The queue name must not contain blanks, control characters, \"#\", \"?\" or \"%\"");
    // LPD printers and servers name their queues in ASCII.
    static const QRegularExpression ascii(QStringLiteral("^[\\x21-\\x7e]*$"));
    // Only printable ASCII other than the space is allowed: "Étiquette" passes remoteQueueAllowed
    // but is refused here.
    return ascii.match(queue).hasMatch()
               ? QString()
               : QStringLiteral(
                     "The queue name of an LPR printer must be written in plain ASCII letters, "
                     "digits and signs");
}

bool networkAddressAllowed(const QString& address, bool smb) {
    if (!smb) return hostAndPortAllowed(address);
    // The host is everything before the first "/" and the share everything after it: "srv/a/b"
    // gives the share "a/b", "srv//a" is refused because the share starts with "/", and "srv" has
    // no share and is refused.
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    if (slash < 0) return false;
    const QString share = address.mid(slash + 1);
    if (share.startsWith(QLatin1Char('/')) || !remoteQueueAllowed(share)) return false;
    return hostAndPortAllowed(address.left(slash));
}

QString addressRefusal(bool smb) {
    return smb ? QStringLiteral(
                     "The printer address must be the printer's host name or "
                     "IPv4 address, a \"/\" and the share name, without blanks")
               : QStringLiteral(
                     "The printer address must be the printer's host name or "
                     "IPv4 address, optionally followed by \":\" and a port "
                     "from 1 to 65535");
}

}  // namespace ov::wizard
