#pragma once
// The one rule that turns the queue name a person typed into the CUPS queue
// name; the queue's PPD file is named after it, so the installer, the PPD
// writer and the maintenance page always name the same queue.
#include <QString>

#include "ppd/PrinterVars.h"

namespace UtilityMod {

// CUPS queue name of a typed name: surrounding white space trimmed, then every
// one of these characters removed: blank - & . ( ) ' ? * [ ] / \ = + < > : ; , | !
// and also those CUPS refuses in a queue name: control characters (tab
// included, and the C1 controls U+0080 to U+009F), the line and paragraph
// separators U+2028 and U+2029, DEL, '"' and '#'. Cut to at most 127 bytes of
// UTF-8 (whole characters only). May be empty (nothing usable was typed).
QString cupsQueueName(const QString& typedName);

// True when CUPS takes name as a queue name: not empty, at most 127 bytes of
// UTF-8, none of the characters cupsQueueName removes for CUPS's sake, no blank,
// / \ ? or '.
bool isValidCupsQueueName(const QString& name);

// File name of the queue's PPD: cupsQueueName(typedName) + ".PPD"; empty when
// the queue name is empty. Never holds a "/" and is never "." or "..".
QString ppdFileName(const QString& typedName);

// The install kind for a Connection setting: 1 USB and shared printers (and
// every other connection), 2 LPR/LPD, 3 IPP, 4 raw socket, 5 Bonjour, 7 SMB,
// 8 ZSB.
int installKindFor(const QString& connection);

// The CUPS queue that an install of these settings creates: "RUDEV" for a
// sales-force install of kind 2, 3, 4 or 5 (not through the local port),
// "UPSThermalPrinter" when UPS is on, else cupsQueueName(Name). The second form
// takes the install kind from the Connection setting, as every caller of the
// installer does. The PPD writer names the queue's PPD after it.
QString installedQueueName(const PrinterVarsDict& vars, int installKind);
QString installedQueueName(const PrinterVarsDict& vars);

}  // namespace UtilityMod
