// A reply to the shared-printer request ("satprnt:" then "name@location|queue;"
// entries) from an accepted sender.
#include "FuzzSupport.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/DiscoveryText.h"
#include "discovery/SatelitePrinters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    ov::SateliteOptions opt;
    opt.acceptSender = [](const QHostAddress&) { return true; };
    ov::SateliteExchange exchange(nullptr, nullptr, opt);
    exchange.GetAvailableSatelitePrinters();  // the request is the current discovery
    const QByteArray reply = ovfuzz::bytes(data, size);
    exchange.ParseSatelitePrinters(reply, QStringLiteral("127.0.0.1"), 6632);
    // A second reply from another sender, as when two computers answer.
    exchange.ParseSatelitePrinters(reply, QStringLiteral("127.0.0.2"), 6632);
    ovfuzz::require(UtilityMod::AvailablePrinters.Count() <= ov::kSateliteMaxPrinters,
                    "at most the printer limit");
    for (int i = 0; i < UtilityMod::AvailablePrinters.Count(); ++i) {
        const UtilityMod::AvailablePrinterRef p = UtilityMod::AvailablePrinters.ValueAt(i);
        ovfuzz::require(bool(p), "a listed printer has a record");
        ovfuzz::require(!ov::text::hasControl(p->Name) && !ov::text::hasControl(p->Location),
                        "names and locations are plain text");
        const QString queue = p->SateliteBackend.section(QLatin1Char('/'), 3);
        ovfuzz::require(ov::plainQueueName(queue), "the remote queue is a plain name");
    }
    return 0;
}
