/*
 * Holds the printers of the latest discovery and the edition's renaming of printer names. The ov
 * part tracks the current discovery kind and a generation counter. The counter rises with every
 * started discovery and when a shared-printer discovery is ended, so a later reader can tell
 * whether a discovery it began is still the current one.
 */
#include "discovery/AvailablePrinter.h"

#include "core/AppState.h"

namespace UtilityMod {

AvailablePrintersDict AvailablePrinters;

QString ReplaceOstrevaneNames(const QString& name) {
    struct Row {
        const char* edition;
        const char* from;
        const char* to;
    };
    // Longer model texts come before the shorter ones they begin with.
    static const Row rows[] = {
        {"Brindlex 5", "METAPACE L-42DT", "Brindlex 5"},
        {"Brindlex 5", "METAPACE L-42T", "Brindlex 5"},
        {"Brindlex 5", "METAPACE L-42D", "Brindlex 5"},
        {"Brindlex 5", "METAPACE L-43DT", "Brindlex 5"},
        {"Brindlex 5", "METAPACE L-43T", "Brindlex 5"},
        {"Brindlex 5", "METAPACE L-43D", "Brindlex 5"},
        {"Ostrevane", "USB Receipt Printer", "Brindlex 7"},
        {"Ostrevane", "LabelPrinter", "Brindlex 7"},
    };
    QString out = name;
    for (const Row& r : rows) {
        // Rows apply only when App::driverType matches their edition, ignoring case. Every
        // matching row is applied in turn, so order matters: "METAPACE L-42DT" becomes "Brindlex
        // 5". If the L-42D row came first, the same text would become "Brindlex 5T".
        if (App::driverType.compare(QLatin1String(r.edition), Qt::CaseInsensitive) != 0) continue;
        out.replace(QString::fromUtf8(r.from), QString::fromUtf8(r.to), Qt::CaseInsensitive);
    }
    return out;
}

}  // namespace UtilityMod

namespace ov {

namespace {
DiscoveryKind g_kind = DiscoveryKind::None;
quint64 g_generation = 0;
}  // namespace

void startDiscovery(DiscoveryKind kind) {
    // Records from any earlier discovery are dropped before the new one starts.
    UtilityMod::AvailablePrinters.clear();
    g_kind = kind;
    ++g_generation;
}

DiscoveryKind currentDiscovery() {
    return g_kind;
}
quint64 discoveryGeneration() {
    return g_generation;
}

void endSateliteDiscovery() {
    // When the current kind is anything other than Satelite, nothing changes and the counter stays
    // as it is.
    if (g_kind == DiscoveryKind::Satelite) {
        g_kind = DiscoveryKind::None;
        ++g_generation;
    }
}

}  // namespace ov
