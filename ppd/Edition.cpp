/*
 * Maps the build's edition name to the printer make it serves, its raster filter base and, for
 * some editions, a network backend. The table is plain C strings so two static_asserts can check
 * it at compile time: the build's OV_EDITION must name a row, and every backend named must be one
 * the root helper may run. editionTable turns it once into QString rows, editionRow looks names up
 * in it, and SetDriverTypeFor copies a row into the shared App and UtilityMod settings.
 */
#include "ppd/Edition.h"

#include <QDebug>

#include "core/AppState.h"
#include "core/ProgramList.h"

namespace UtilityMod {

namespace {

// Plain pointers rather than QString, so the table and the checks over it can be constexpr.
struct EditionSpec {
    const char* make;
    const char* filterBase;
    const char* ddriver;  // empty: unchanged
};

constexpr EditionSpec kEditions[] = {
    {"Rudev", "rastertoostrevaneZ", "ddri"},
    {"TSC", "rastertoostrevaneTs", "ddri97"},
    {"Citizen", "rastertoostrevaneC", ""},
    {"Datamax", "rastertoostrevaneD", ""},
    {"TEC", "rastertoostrevaneTe", ""},
    {"Ostrevane", "rastertoostrevane", ""},
    {"Honeywell - Intermec", "rastertoostrevaneI", ""},
    {"Brady", "rastertoostrevaneB", ""},
    {"Argox", "rastertoostrevaneAr", ""},
    {"Dymo", "rastertoostrevaneDy", ""},
    {"Zevoviv", "rastertoostrevaneMo", ""},
    {"SATO", "rastertoostrevaneSA", ""},
    {"Godex", "rastertoostrevaneCI", ""},
    {"Tarnpost Online", "rastertoostrevaneSt", ""},
    {"CAB", "rastertoostrevaneCa", ""},
    {"Brindlex 5", "rastertoostrevaneZ", ""},
    {"POS Printer", "rastertoostrevaneEs", ""},
    {"Brother", "rastertoostrevaneBr", ""},
    {"Epson Colorworks", "rastertoostrevaneEpCo", "ddri80"},
    {"Bixolon/Metapace", "rastertoostrevaneBi", ""},
    {"Wasp", "rastertoostrevaneWa", ""},
    {"Rollo", "rastertoostrevaneRo", ""},
    {"Seiko", "rastertoostrevaneSei", ""},
    {"Munbyn", "rastertoostrevaneMun", ""},
};

// Folds only ASCII letters, which keeps it usable at compile time.
constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

constexpr bool sameNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (lowerAscii(*a) != lowerAscii(*b)) return false;
    // Both strings must end together: "TSC" against "TSCX" stops with '\0' against 'X' and fails.
    return *a == *b;
}

constexpr bool knownEdition(const char* edition) {
    for (const EditionSpec& e : kEditions)
        if (sameNoCase(e.make, edition)) return true;
    return false;
}

// A build names exactly one edition of the table.
static_assert(knownEdition(OV_EDITION), "the EDITION build option names no known edition");

constexpr bool networkBackendsListed() {
    for (const EditionSpec& e : kEditions)
        if (*e.ddriver && !ov::programs::isBackendRunAsRoot(e.ddriver)) return false;
    return true;
}

// Every edition's network backend is run as root to list printers: the root
// helper runs only those on the program list.
static_assert(networkBackendsListed(), "a network backend is missing from core/ProgramList.h");

}  // namespace

const QList<EditionRow>& editionTable() {
    // Built once on first call; later calls return the same list.
    static const QList<EditionRow> table = [] {
        QList<EditionRow> rows;
        for (const EditionSpec& e : kEditions)
            rows.append({QString::fromUtf8(e.make), QString::fromUtf8(e.filterBase),
                         QString::fromUtf8(e.ddriver)});
        return rows;
    }();
    return table;
}

std::optional<EditionRow> editionRow(const QString& edition) {
    for (const EditionRow& row : editionTable())
        if (row.make.compare(edition, Qt::CaseInsensitive) == 0) return row;
    return std::nullopt;
}

bool SetDriverTypeFor(const QString& edition) {
    const std::optional<EditionRow> row = editionRow(edition);
    if (!row) {
        qWarning("Unknown edition \"%s\": the edition settings stay as they are",
                 qPrintable(edition));
        return false;
    }
    // For "TSC": driverType "TSC", rasterName "rastertoostrevaneTsP", ddriver "ddri97"; for
    // "Citizen" ddriver keeps its earlier value. rasterName is assigned afresh before the "P" is
    // added, so a second call gives the same result.
    App::driverType = row->make;
    rasterName = row->filterBase;
    if (!row->ddriver.isEmpty()) App::ddriver = row->ddriver;
    rasterName += QLatin1Char('P');
    return true;
}

bool SetDriverType() {
    return SetDriverTypeFor(App::edition());
}

}  // namespace UtilityMod
