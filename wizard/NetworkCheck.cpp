#include "wizard/NetworkCheck.h"

#include <QRegularExpression>

#include "dialogs/ReachabilityCheck.h"

namespace ov::wizard {

std::optional<QString> printerPortFor(const QString& protocol, const QString& typedPort,
                                      const QString& portField) {
    auto is = [&](const char* row) {
        return protocol.compare(QLatin1String(row), Qt::CaseInsensitive) == 0;
    };
    if (is("HP Jet Direct - RAW")) return portField;
    if (is("IPP-Internet Printing Protocol")) return QStringLiteral("631");
    if (is("TCP-IP LPR/LPD") || is("Rudev Print Server"))
        return typedPort.isEmpty() ? QStringLiteral("515") : typedPort;
    return std::nullopt;
}

QString checkprinterip(QLineEdit* EditField5, QLineEdit* EditField6, QComboBox* PopupMenu5,
                       ReachabilityMark* valIPCanv, QWidget* nextBtn4) {
    ov::net::CheckFields fields;
    fields.address = EditField5;
    fields.port = EditField6;
    fields.protocol = PopupMenu5;
    fields.mark = valIPCanv;
    fields.next = nextBtn4;
    return ov::net::checkReachability(fields, printerPortFor, QString::fromLatin1(kCannotCheck));
}

namespace {

bool ipv4(const QStringList& parts) {
    if (parts.size() != 4) return false;
    for (const QString& p : parts) {
        bool ok = false;
        if (p.isEmpty() || p.size() > 3 || p.toInt(&ok) > 255 || !ok) return false;
    }
    return true;
}

// A host name (letters, digits and inner hyphens in dot-separated labels) or an
// IPv4 address; a name made of digits alone must be a whole IPv4 address.
bool hostAllowed(const QString& host) {
    if (host.isEmpty() || host.size() > 253) return false;
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QStringList parts = host.split(QLatin1Char('.'));
    bool allDigits = true;
    for (const QString& p : parts) {
        if (!label.match(p).hasMatch()) return false;
        allDigits = allDigits && digits.match(p).hasMatch();
    }
    return allDigits ? ipv4(parts) : true;
}

bool hostAndPortAllowed(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) return hostAllowed(text);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const QString port = text.mid(colon + 1);
    if (!digits.match(port).hasMatch()) return false;
    const int n = port.toInt();
    return n >= 1 && n <= 65535 && hostAllowed(text.left(colon));
}

}  // namespace

bool networkAddressAllowed(const QString& address, bool smb) {
    if (!smb) return hostAndPortAllowed(address);
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    if (slash < 0) return false;
    const QString share = address.mid(slash + 1);
    if (share.isEmpty() || share.startsWith(QLatin1Char('/'))) return false;
    for (const QChar c : share)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QChar(0x7F)) return false;
    return hostAndPortAllowed(address.left(slash));
}

}  // namespace ov::wizard
