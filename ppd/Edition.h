#pragma once
// The edition of the build: the printer make it serves, its raster filter and its
// network backend. The build's edition is App::edition() (CMake option EDITION).
#include <QList>
#include <QString>

#include <optional>

// UtilityMod::rasterName, App::driverType and App::ddriver live there.
#include "core/AppState.h"

namespace UtilityMod {

// One row of the edition table.
struct EditionRow {
    QString make;        // stored in App::driverType, exactly as written here
    QString filterBase;  // raster filter name without the final "P"
    QString ddriver;     // network backend name; empty leaves App::ddriver as it is
};

// Every edition, in the order in which an edition name is looked up.
const QList<EditionRow>& editionTable();
// The row of an edition name (compared without regard to case); none when unknown.
std::optional<EditionRow> editionRow(const QString& edition);

// Sets App::driverType, rasterName (filter base + "P") and, where the row names
// one, App::ddriver from the build's edition. Calling it again changes nothing.
// Returns false (and changes nothing) when the edition is not in the table.
bool SetDriverType();
// The same for a named edition (tests go through every row with it).
bool SetDriverTypeFor(const QString& edition);

}  // namespace UtilityMod
