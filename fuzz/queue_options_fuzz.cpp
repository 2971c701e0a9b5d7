// A queue's PPD or a settings export read back into the queue's settings and label
// sizes (the first byte chooses whether the export's size lines are used).
#include "FuzzSupport.h"
#include "catalogue/LabelSize.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueOptionsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    if (size == 0) return 0;
    const bool customSizes = data[0] & 1;
    const QString text = ovfuzz::text(data + 1, size - 1);
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::readPrinterOptionsText(text, customSizes);
    const qsizetype n = UtilityMod::sizes.size();
    ovfuzz::require(UtilityMod::defaultSizeIndex >= -1 && UtilityMod::defaultSizeIndex < n,
                    "the default size is one of the sizes read");
    QStringList keywords;
    for (const UtilityMod::LabelSizeRef& s : UtilityMod::sizes) {
        ovfuzz::require(bool(s), "every size read has a record");
        const QString kw = s->InternalName();
        ovfuzz::require(!keywords.contains(kw), "no two sizes share a page-size keyword");
        keywords << kw;
    }
    return 0;
}
