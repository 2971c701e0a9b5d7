#pragma once
// ZSB printers: CUPS queues whose device URI holds "zcp://".
#include <QString>
#include <QStringList>

namespace UtilityMod {

// Empties AvailablePrinters and fills it from "lpstat -v" (run as the user).
// True when at least one printer was found.
bool GetAvailableZSBPrinters();

}  // namespace UtilityMod

namespace ov {

QStringList zsbListingArgv();  // lpstat -v
// Adds the ZSB queues of an "lpstat -v" output to UtilityMod::AvailablePrinters.
void readZsbListing(const QString& output);

}  // namespace ov
