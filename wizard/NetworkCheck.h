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

// The port probed for a protocol row (letter case ignored): the port that the
// device URI of the row's connection names (ov::networkPort), from the port
// typed after the address and the queue field: raw printing the port field's
// port (9100 when it is empty), IPP the typed port or 631, LPR and "Rudev Print
// Server" the typed port or 515; any other row (SMB) nothing. Both network
// pages probe by it.
std::optional<QString> printerPortFor(const QString& protocol, const QString& typedPort,
                                      const QString& portField);

// The check of the printer page: address EditField5, port EditField6, protocol
// PopupMenu5, mark valIPCanv, Next nextBtn4. Returns the mark's tooltip, or
// kCannotCheck (the mark untouched) for a protocol that is not probed.
QString checkprinterip(QLineEdit* EditField5, QLineEdit* EditField6, QComboBox* PopupMenu5,
                       ReachabilityMark* valIPCanv, QWidget* nextBtn4);

// Whether a typed printer address may go into a device URI, as CUPS takes a
// device URI's host. LPR, IPP and raw printing: a host name (dot-separated
// labels of letters, digits, "_" and inner hyphens; digits alone only as a whole
// IPv4 address), a dotted IPv4 address, or an IPv6 literal in brackets (its zone,
// if any, written "%25" and the zone's name, as in a URI), optionally followed by
// ":" and a port from 1 to 65535. SMB (smb true): such a host, "/" and the share
// (more path parts allowed; remoteQueueAllowed).
bool networkAddressAllowed(const QString& address, bool smb);
// The message that refuses an address networkAddressAllowed does not allow.
QString addressRefusal(bool smb);
// Whether a printer's own queue name, an IPP path or an SMB share may go into a
// device URI: not empty, no blanks, no control characters, and none of "#", "?"
// and "%", which would end the URI's path, hand the backend options or be
// decoded as an escape. Characters beyond ASCII are allowed: the device URI
// carries them as UTF-8 escapes.
bool remoteQueueAllowed(const QString& queue);
// The one check of a network page's queue field, run once "Use Default" has
// been stored; address and queue are the fields' trimmed texts. SMB has no
// queue field: nothing is asked. Every other connection asks for a queue when
// "Use Default" is unticked and the field is empty. A raw socket field must then
// hold a port from 1 to 65535, and an address naming another port is refused
// (ov::networkPortClash); an IPP field is the path after the host, which
// remoteQueueAllowed allows; an LPR queue name must also be plain ASCII, as LPD
// servers take it. Returns the message that refuses the fields, or an empty text.
QString queueFieldProblem(const QString& connection, const QString& address,
                          const QString& queue, bool useDefault);

}  // namespace ov::wizard
