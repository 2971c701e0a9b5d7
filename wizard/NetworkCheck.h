#pragma once
// The reachability check of the printer page's network address: the wizard's
// port for each protocol row, and the check itself on the page's controls.
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;
class ReachabilityMark;

namespace ov::wizard {

// What the check returns for a protocol that is not probed (SMB).
inline constexpr const char* kCannotCheck = "Cannot check availibility of printer";

// What a protocol row of a network page sets: Connection, the queue field's
// text, and which of the queue field, its caption, "Use Default" and "Find
// Network Printers" show.
struct ProtocolRow {
    const char* row;
    const char* connection;
    const char* queueText;
    bool queueField, queueLabel, useDefault, scan;
};
// The line of a protocol row (letter case ignored); nullptr for any other text.
const ProtocolRow* protocolRow(const QString& row);
// The protocol rows of the edition (App::driverType), in their order.
QStringList protocolRows();

// The port probed for a protocol row (letter case ignored): "HP Jet Direct - RAW"
// the port field's text; "IPP-Internet Printing Protocol" 631; "TCP-IP LPR/LPD"
// and "Rudev Print Server" the port typed after the colon, else 515; any other
// row nothing.
std::optional<QString> printerPortFor(const QString& protocol, const QString& typedPort,
                                      const QString& portField);

// The check of the printer page: address EditField5, port EditField6, protocol
// PopupMenu5, mark valIPCanv, Next nextBtn4. Returns the mark's tooltip, or
// kCannotCheck (the mark untouched) for a protocol that is not probed.
QString checkprinterip(QLineEdit* EditField5, QLineEdit* EditField6, QComboBox* PopupMenu5,
                       ReachabilityMark* valIPCanv, QWidget* nextBtn4);

// Whether a typed printer address may go into a device URI. LPR, IPP and raw
// printing: a host name or a dotted IPv4 address, optionally followed by ":" and a
// port from 1 to 65535. SMB (smb true): such a host, "/" and the share (more
// path parts allowed), without blanks or control characters.
bool networkAddressAllowed(const QString& address, bool smb);
// The message that refuses an address networkAddressAllowed does not allow.
QString addressRefusal(bool smb);
// Whether a printer's own queue name may go into a device URI: not empty, no
// blanks and no control characters.
bool remoteQueueAllowed(const QString& queue);

}  // namespace ov::wizard
