// "lpstat -v" output as the installed-queue listing reads it: the names of the
// queues CUPS has, with their device URIs, and which URIs are the program's own.
#include "FuzzSupport.h"
#include "discovery/InstalledPrinters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    const QString listing = ovfuzz::text(data, size);
    const QSet<QString> names = ov::queuesInDeviceListing(listing);
    for (const QString& name : names) {
        ovfuzz::require(!name.isEmpty() && name == name.toLower(),
                        "a queue name is not empty and in lower case");
        ovfuzz::require(!name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')) &&
                            !name.contains(QLatin1Char(':')),
                        "a queue name is one line up to its colon");
    }
    for (const auto& [name, uri] : ov::devicesInDeviceListing(listing)) {
        ovfuzz::require(names.contains(name.toLower()), "every device's queue is a queue name");
        ovfuzz::require(!uri.contains(QLatin1Char('\r')) && !uri.contains(QLatin1Char('\n')),
                        "a device URI is one line");
        ov::driverDeviceUri(uri);
    }
    return 0;
}
