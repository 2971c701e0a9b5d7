#pragma once
// Removing the driver's installed files: the backends of its USB and serial
// printers (vusb, vusbu, vserial), the Debug and Helpers folders and the driver's
// folder with the PPD folder. The queues, the driver's other CUPS backends (vusbl,
// vusbo, vdri, ddri), the rest of the support folder, the autostart entry, the
// user's own files and the program itself stay.
#include <QString>
#include <QStringList>

namespace ov {

// The items removed, in order, on this machine (under the installed tree's root).
QStringList uninstallTargets();

// Removes each target that exists (a link counts as existing) as root, never
// through a symbolic link: a target that is a link, or lies below one, is not
// removed and counts as failed. Returns the targets that failed.
QStringList removeDriverFiles();

// The text of the progress screen during and after the uninstall.
QString uninstallingText();
QString completingText();
QString uninstallCompleteText();

}  // namespace ov
