#pragma once
// The two roads on which the maintenance page changes an installed queue: the
// rewrite every adjustment ends on (its PPD written again from
// UtilityMod::printerVars and the sizes, its CUPS queue created again under the
// same name and connection, behind the main window's busy sheet), and deletion.
#include <QString>

#include "ppd/PrinterVars.h"

namespace ov {

// Shows (and spins) or hides the busy sheet of the main window (ov::win().loader);
// nothing when there is none.
void showBusySheet(bool shown);

// MakePPD, then Installprinter with the install kind of the Connection setting
// and no calibration or test label (writePpdAndInstall). When the PPD cannot be
// written the writer says why and the queue is left as it was; when the
// reinstall fails the installer says why and the queue's earlier PPD is put back.
// True only when the queue was installed again.
bool rewriteQueue();

// What the queue's PPD and its install are made of: the settings lines of
// UtilityMod::printerVars and the sizes block of UtilityMod::sizes with its
// default. Taken before an adjustment window opens.
QString queueSettingsState();

// After a window's Save: rewriteQueue when the settings or sizes differ from
// `before` (a queueSettingsState); when they are as they were nothing is
// written and no command runs, so the queue and its jobs are left alone.
// True when the queue is as the settings say.
bool rewriteQueueIfChanged(const QString& before);

// Deletes queue after the question (UtilityMod::DeletePrinter, which says how it
// went), then reads the installed queues again whatever the answer was.
void deleteQueueAndRescan(const QString& queue);

// The CUPS queue a test print from the maintenance page goes to: the one the
// installer made for these settings (UtilityMod::installedQueueName). As the
// installer does, settings with an address get Name "UPSThermalPrinter" when UPS
// is on and Location "Location" when theirs is blank (in memory only).
QString testPrintQueue(UtilityMod::PrinterVarsDict& vars);

}  // namespace ov
