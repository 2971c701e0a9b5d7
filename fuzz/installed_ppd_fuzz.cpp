// The PPD files of the PPD folder as the installed-queue listing reads them: whose
// queue it is, its name and resolution, and the file name it asks to be kept under.
#include "FuzzSupport.h"
#include "discovery/InstalledPrinters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    // The listing reads the file with every line end turned into a carriage return.
    QString text = ovfuzz::text(data, size);
    text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const ov::PpdQueueInfo info = ov::readPpdQueueInfo(text);
    // A file name that passes the check names a plain file in the PPD folder.
    if (ov::plainPpdFileName(info.fileName))
        ovfuzz::require(!info.fileName.contains(QLatin1Char('/')) &&
                            !info.fileName.startsWith(QLatin1Char('.')),
                        "a PPD name that passes the check names no other folder");
    return 0;
}
