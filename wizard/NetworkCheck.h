#pragma once
// The reachability check of the printer page's network address: the wizard's
// port for each protocol row, and the check itself on the page's controls.
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;
class ReachabilityMark;

namespace ov::wizard {

// What the check returns for a protocol that is not probed (SMB).
inline constexpr const char* kCannotCheck = "Cannot check availibility of printer";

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

}  // namespace ov::wizard
