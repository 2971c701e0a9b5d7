#pragma once
// The preferences file: the four proxy settings and App::varpref, kept between
// runs in the user's own main.prx as one "|"-joined record, scrambled byte by byte.
//   address|port|user|password|varpref      (each byte b stored as 255 - b)
#include <QByteArray>
#include <QString>

namespace UtilityMod {

// Replaces the five values by what the file holds, as far as it has fields
// (fields beyond the fifth are ignored). A missing, unreadable, empty or blank
// file changes nothing. Reports nothing.
void LoadPreferences();

// Writes the five current values to the file, replacing it whole (atomically,
// mode 0600); a file that already holds them (mode 0600) is left untouched. Does
// nothing (and returns true) while App::quiter is set. Returns
// false when the file could not be written, or when the address, port, user name
// or password holds a "|" (which would shift the fields when read back): then the
// file stays as it was.
bool SavePreferences();

// The plain record of the current values (before scrambling).
QByteArray preferencesRecord();
// Whether a text may go into one of the first four fields of the record.
bool fitsPreferencesField(const QString& text);
// Applies a plain record as LoadPreferences does.
void applyPreferencesRecord(const QByteArray& plain);

}  // namespace UtilityMod
