// The listings of the driver's and the system's USB backends ("class uri
// "make-and-model" "info" "device-id" "location"" lines), as discovery reads them.
#include "FuzzSupport.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/DiscoveryText.h"
#include "discovery/UsbDiscovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    const QString listing = ovfuzz::text(data, size);
    ov::startDiscovery(ov::DiscoveryKind::Usb);
    ov::readOwnUsbListing(listing);
    ov::readSystemUsbListing(listing);
    for (int i = 0; i < UtilityMod::AvailablePrinters.Count(); ++i) {
        const UtilityMod::AvailablePrinterRef p = UtilityMod::AvailablePrinters.ValueAt(i);
        ovfuzz::require(bool(p), "a listed printer has a record");
        // What a device reports is shown as plain text only.
        for (const QString* shown : {&p->Name, &p->Location, &p->Make, &p->Model})
            ovfuzz::require(!ov::text::hasControl(*shown) && shown->size() <= 255,
                            "device texts are plain and short");
    }
    return 0;
}
