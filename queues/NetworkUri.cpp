#include "queues/NetworkUri.h"

#include "dialogs/ReachabilityCheck.h"

namespace ov {

namespace {

// The number at the start of a text (0 when it does not start with one).
qint64 leadingInteger(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    const int start = i;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) ++i;
    if (i == start) return 0;
    return text.left(i).toLongLong();
}

// The address without a port typed after it ("host:9101", "[::1]:9101"): a raw
// queue's port is the port field's. An address with more than one colon outside
// brackets is left as it is.
QString withoutTypedPort(const QString& address) {
    if (address.startsWith(QLatin1Char('['))) {
        const qsizetype close = address.indexOf(QLatin1Char(']'));
        return close > 0 ? address.left(close + 1) : address;
    }
    return address.count(QLatin1Char(':')) == 1 ? address.section(QLatin1Char(':'), 0, 0)
                                                : address;
}

// The port typed after the address, as the address check reads it.
QString typedPortOf(const QString& address) {
    QString host, port;
    net::splitAddress(address, host, port);
    return port.trimmed();
}

// Every character beyond ASCII as the percent escapes of its UTF-8 bytes; CUPS
// refuses a device URI with raw UTF-8 ("Bad device-uri").
QString escapedBeyondAscii(const QString& text) {
    QString out;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// An IPP path as the part after the address's "/": the slashes a person types
// before it ("/ipp/print", as printers print their URI) name the same path, and
// a URI with two slashes after the address reaches no queue.
QString ippPath(const QString& path) {
    qsizetype start = 0;
    while (start < path.size() && path[start] == QLatin1Char('/')) ++start;
    return path.mid(start);
}

}  // namespace

QString networkQueueName(int kind, const QString& queue) {
    const bool blank = queue.trimmed().isEmpty();
    switch (kind) {
        case kLprKind:
            return QString(blank ? QStringLiteral("Printer_0") : queue)
                .replace(QLatin1Char(' '), QLatin1Char('_'));
        case kIppKind:
            return blank ? QStringLiteral("631") : queue;
        case kRawKind:
            if (blank) return QStringLiteral("9100");
            return leadingInteger(queue.trimmed()) == 0 ? QString() : queue;
        default:
            return queue;
    }
}

QString networkDeviceUri(int kind, const QString& address, const QString& queue) {
    const QString slash = QStringLiteral("/");
    switch (kind) {
        case kLprKind:
            return QStringLiteral("lpd://") + address + slash + escapedBeyondAscii(queue);
        case kIppKind:
            return QStringLiteral("ipp://") + address + slash + escapedBeyondAscii(ippPath(queue));
        case kRawKind:
            if (queue.isEmpty()) return QStringLiteral("socket://") + address + slash;
            return QStringLiteral("socket://") + withoutTypedPort(address) + QLatin1Char(':') +
                   escapedBeyondAscii(queue);
        case kSmbKind:
            return QStringLiteral("smb://") + escapedBeyondAscii(address);
        default:
            return QString();
    }
}

std::optional<QString> networkPort(int kind, const QString& typedPort, const QString& queue) {
    const QString typed = typedPort.trimmed();
    auto typedOr = [&](const char* fallback) {
        return typed.isEmpty() ? QString::fromLatin1(fallback) : typed;
    };
    switch (kind) {
        case kLprKind:
            return typedOr("515");
        case kIppKind:
            return typedOr("631");
        case kRawKind: {
            const QString stored = networkQueueName(kind, queue);
            if (stored.isEmpty()) return typedOr("9100");
            return QString::number(leadingInteger(stored.trimmed()));
        }
        default:
            return std::nullopt;
    }
}

QString networkPortClash(int kind, const QString& address, const QString& queue) {
    if (kind != kRawKind) return QString();
    const QString typed = typedPortOf(address);
    const std::optional<QString> port = networkPort(kind, typed, queue);
    if (typed.isEmpty() || !port || leadingInteger(typed) == port->toLongLong()) return QString();
    return QStringLiteral(
               "The address names port %1, but a raw printer prints to the port in the port "
               "field (%2). Remove the port from the address, or type the same port in both.")
        .arg(typed, *port);
}

}  // namespace ov
