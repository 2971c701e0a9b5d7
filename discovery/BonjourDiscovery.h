#pragma once
// Bonjour printers: the devices of the driver's network backend that CUPS lists.
#include <QString>
#include <QStringList>

namespace UtilityMod {

// Shows the "Collecting" sheet, empties AvailablePrinters and fills it from
// "/usr/sbin/lpinfo -l --include-schemes <App::ddriver> -v" (run as administrator).
// True when at least one printer was found.
bool GetAvailableBonjourPrinters();

}  // namespace UtilityMod

namespace ov {

// The lpinfo command of the Bonjour listing (filter options before -v).
QStringList bonjourListingArgv();
// Adds the devices of an lpinfo long listing to UtilityMod::AvailablePrinters.
void readBonjourListing(const QString& output);

}  // namespace ov
