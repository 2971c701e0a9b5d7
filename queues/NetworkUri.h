#pragma once
// The device URI of a printer reached by its network address (LPR, IPP, raw
// socket, SMB), the queue name an install stores with it, and the TCP port that
// URI names. The install writes the URI by these rules, and the address checks
// of the wizard and of the printer-selection window probe the port they name.
#include <QString>

#include <optional>

namespace ov {

// The install kinds of printers reached by their address
// (UtilityMod::installKindFor).
inline constexpr int kLprKind = 2;
inline constexpr int kIppKind = 3;
inline constexpr int kRawKind = 4;
inline constexpr int kSmbKind = 7;

// QueueName as an install of kind stores it: LPR "Printer_0" when blank and
// every blank as "_"; IPP "631" when blank; raw "9100" when blank, and empty
// when it does not start with a port number; any other kind as it is.
QString networkQueueName(int kind, const QString& queue);

// The device URI of kind for the address as stored and the stored queue name
// (networkQueueName): "lpd://" address "/" queue; "ipp://" address "/" path;
// "socket://" host ":" port, or "socket://" address "/" without a port;
// "smb://" address. An IPP path is written without the slashes typed before
// it ("/ipp/print" as "ipp/print"). Characters beyond ASCII in a queue, path or share are
// written as percent escapes of their UTF-8 bytes, the form CUPS takes in a
// device URI; ASCII text stays as it is. Empty for any other kind.
QString networkDeviceUri(int kind, const QString& address, const QString& queue);

// The TCP port the device URI of kind names, from the port typed after the
// address and the queue field: LPR the typed port, else 515; IPP the typed port,
// else 631; raw the port the stored queue field starts with (the typed port, else
// 9100, when it holds none). Nothing for SMB and every other kind.
std::optional<QString> networkPort(int kind, const QString& typedPort, const QString& queue);

// For a raw printer whose address names a port other than the port field's:
// the message that says which port counts. Empty when they agree, when the
// address names no port, and for every other kind.
QString networkPortClash(int kind, const QString& address, const QString& queue);

}  // namespace ov
