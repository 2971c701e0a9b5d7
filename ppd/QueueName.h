#pragma once
// The one rule that turns the queue name a person typed into the CUPS queue
// name; the queue's PPD file is named after it, so the installer, the PPD
// writer and the maintenance page always name the same queue.
#include <QString>

namespace UtilityMod {

// CUPS queue name of a typed name: surrounding white space trimmed, then every
// one of these characters removed: blank - & . ( ) ' ? * [ ] / \ = + < > : ; , | !
// and also those CUPS refuses in a queue name: control characters (tab
// included), DEL, '"' and '#'. Cut to at most 127 bytes of UTF-8 (whole
// characters only). May be empty (nothing usable was typed).
QString cupsQueueName(const QString& typedName);

// True when CUPS takes name as a queue name: not empty, at most 127 bytes of
// UTF-8, no control character, blank, DEL, / \ ? ' " or #.
bool isValidCupsQueueName(const QString& name);

// File name of the queue's PPD: cupsQueueName(typedName) + ".PPD"; empty when
// the queue name is empty. Never holds a "/" and is never "." or "..".
QString ppdFileName(const QString& typedName);

}  // namespace UtilityMod
