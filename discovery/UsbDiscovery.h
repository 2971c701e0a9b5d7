#pragma once
// USB printers: the driver's own USB backend and the system's USB backend, run in
// their listing mode; one record per serial, carrying both device URIs.
#include <QString>
#include <QStringList>

namespace UtilityMod {

// Empties AvailablePrinters and fills it with the USB printers both backends list.
// True when at least one printer was found.
bool GetAvailableUSBPrinters();

}  // namespace UtilityMod

namespace ov {

// Time limit of the system's USB backend listing, in milliseconds.
inline constexpr int kSystemUsbTimeoutMs = 1000;

// The driver's own USB backend (its deployed copy in the CUPS backend folder):
// "vusbo" on systems before 10.15 (App::osver below 1015), else "vusb".
QStringList ownUsbBackendArgv();
// CUPS's own USB backend.
QStringList systemUsbBackendArgv();

// The serial a USB device URI carries: the text after "location=", or when that
// is empty the text after "serial="; empty when the URI holds neither.
QString usbSerialFromUri(const QString& uri);

// Adds the devices of a listing to UtilityMod::AvailablePrinters: the own
// backend's lines replace records of the same serial, the system backend's lines
// complete them.
void readOwnUsbListing(const QString& output);
void readSystemUsbListing(const QString& output);

}  // namespace ov
