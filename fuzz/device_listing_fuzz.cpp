// "lpstat -v" output as the installed-queue listing reads it: the names of the
// queues CUPS has.
#include "FuzzSupport.h"
#include "discovery/InstalledPrinters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    const QString listing = ovfuzz::text(data, size);
    for (const QString& name : ov::queuesInDeviceListing(listing)) {
        ovfuzz::require(!name.isEmpty() && name == name.toLower(),
                        "a queue name is not empty and in lower case");
        ovfuzz::require(!name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')) &&
                            !name.contains(QLatin1Char(':')),
                        "a queue name is one line up to its colon");
    }
    return 0;
}
