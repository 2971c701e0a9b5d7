#pragma once
// Removing the driver's installed files: the backends of its USB and serial
// printers, the Debug and Helpers folders and the driver's folder with the PPD
// folder. The queues, the other backends and the autostart entry stay.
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
