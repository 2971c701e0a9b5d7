#pragma once
// The printers of the latest discovery: UtilityMod::AvailablePrinters, and the
// edition's replacement of printer names.
#include <QtGlobal>

#include "catalogue/AvailablePrinter.h"
#include "discovery/NoCaseDict.h"

namespace UtilityMod {

using AvailablePrintersDict = ov::NoCaseDict<AvailablePrinterRef>;

// The printers found by the latest discovery. Every discovery empties it first
// (ov::startDiscovery); keys compare without regard to case.
extern AvailablePrintersDict AvailablePrinters;

// The name with the edition's replacements applied (App::driverType).
QString ReplaceOstrevaneNames(const QString& name);

}  // namespace UtilityMod

namespace ov {

enum class DiscoveryKind { None, Usb, Bonjour, Satelite, Zsb };

// Where the printer of a printer-menu row was found, kept with the row (item
// data under kPrinterSourceRole, as an int) so that the row's device URI is
// chosen by it and never by the row's text.
enum class PrinterSource { OwnUsb, SystemUsb, Bonjour, Satelite };
inline constexpr int kPrinterSourceRole = Qt::UserRole + 1;

// Starts a discovery of the given kind: empties UtilityMod::AvailablePrinters and
// makes this discovery the current one (replies of an earlier shared-printer
// request are no longer taken in).
void startDiscovery(DiscoveryKind kind);
// The kind of the current discovery (None before the first one, or once the
// shared-printer request was ended).
DiscoveryKind currentDiscovery();
// Counts the discoveries started so far.
quint64 discoveryGeneration();
// Ends the shared-printer request (the printer page was left, or the user chose a
// printer): later replies are ignored. The list stays as it is.
void endSateliteDiscovery();

// A new empty record.
inline UtilityMod::AvailablePrinterRef newAvailablePrinter() {
    return std::make_shared<UtilityMod::AvailablePrinter>();
}

}  // namespace ov
