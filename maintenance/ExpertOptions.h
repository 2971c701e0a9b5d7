#pragma once
// The expert options of the maintenance page's strip: the pause between labels
// (slowPage), the USB backend's delay (slowdown) and chunk size (bufsize), and
// the driver's debug mode (the marker file "On" in the Debug folder).
#include <QString>

#include "ppd/PrinterVars.h"

namespace ov {

// An expert value: a whole number of 0 or more, at most nine digits (every driver
// part reads it as a 32-bit number); with emptyAllowed the empty text too.
bool isExpertNumber(const QString& text, bool emptyAllowed);

// The message for a refused value of the named field ("Pause Between Labels").
QString expertNumberMessage(const QString& field);

// Stores the pause as slowPage, exactly as typed (the empty text included).
// False, with nothing stored and *error set, when it is not an expert number.
bool storePause(UtilityMod::PrinterVarsDict& vars, const QString& pause, QString* error);

// Stores delay and chunk size: "0" or the empty text removes slowdown / bufsize,
// anything else is stored as typed. Both are checked before either is stored.
bool storeDelayAndChunk(UtilityMod::PrinterVarsDict& vars, const QString& delay,
                        const QString& chunk, QString* error);

// Whether the marker of debug mode exists.
bool debugModeOn();

// Switches debug mode. On: writes the empty marker as root when it is missing
// (an existing one is left alone). Off: removes every item of the Debug folder,
// last first, as root. Nothing happens when the Debug folder is missing or is a
// symbolic link; an item that is a link is left alone. False when a write or a
// removal failed.
bool setDebugMode(bool on);

}  // namespace ov
