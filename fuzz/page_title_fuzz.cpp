// The title of a printer's web page as the network scan reads it.
#include "FuzzSupport.h"
#include "dialogs/NetworkScan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    const QByteArray page = ovfuzz::bytes(data, size);
    for (const auto kind : {ov::net::ScanKind::Lpr, ov::net::ScanKind::JetDirect}) {
        const QString title = ov::net::pageTitle(page, kind);
        // A title is one plain cell of a row: no separator, no line end, capped.
        ovfuzz::require(!title.contains(QLatin1Char('|')), "no row separator in a title");
        bool control = false;
        for (const QChar c : title)
            if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
                control = true;
        ovfuzz::require(!control, "no control characters in a title");
        ovfuzz::require(title.size() <= ov::net::kMaxTitleLength, "titles are capped");
    }
    return 0;
}
