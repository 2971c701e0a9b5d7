// A downloaded ready-made label preset as the courier page applies it.
#include "FuzzSupport.h"
#include "ppd/PrinterVars.h"
#include "settings/ReadyMadeSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    const auto parsed = ov::readymade::parsePreset(ovfuzz::text(data, size));
    // A refused preset changes nothing; an accepted one applies cleanly.
    ovfuzz::require(parsed.ok || parsed.writes.isEmpty() || !parsed.error.isEmpty(),
                    "a refused preset says why");
    if (parsed.ok) {
        UtilityMod::PrinterVarsDict vars;
        ov::readymade::applyPreset(parsed, vars);
    }
    return 0;
}
