#include "maintenance/Uninstall.h"

#include <sys/stat.h>

#include <QFile>

#include "core/InstallPaths.h"
#include "core/SecureShell.h"
#include "core/UiHost.h"

namespace ov {

QStringList uninstallTargets() {
    // The driver's own list; an entry with no place on this machine (the
    // browser plug-in) comes back from the map unchanged and is left out.
    static const char* const original[] = {
        "/usr/libexec/cups/backend/vusb",
        "/usr/libexec/cups/backend/vusbu",
        "/Library/Internet Plug-Ins/OstrevaneUPSPlugIn.plugin",
        "/usr/libexec/cups/backend/vserial",
        "/Library/Application Support/Ostrevane/Debug",
        "/Library/Application Support/Ostrevane/Helpers",
        "/Library/Printers/Ostrevane",
    };
    QStringList targets;
    for (const char* p : original) {
        const QString mac = QString::fromUtf8(p);
        const QString here = paths().map(mac);
        if (here != mac && !targets.contains(here)) targets << here;
    }
    // The PPD files of the queues live apart from the driver's folder here.
    const QString ppd = paths().ppdDir();
    if (!targets.contains(ppd)) targets << ppd;
    return targets;
}

QStringList removeDriverFiles() {
    QStringList failed;
    for (const QString& target : uninstallTargets()) {
        struct stat st {};
        if (lstat(QFile::encodeName(target).constData(), &st) != 0) continue;
        if (!MainMod::ShellRemove(target)) {
            failed << target;
            ui().message(QStringLiteral("Failed to uninstall correctly"));
        }
        ui().pump(1);
    }
    return failed;
}

QString uninstallingText() {
    return QStringLiteral("Uninstalling Components\r\rPlease Wait");
}

QString completingText() {
    return QStringLiteral("Completing Uninstallation\r\rPlease Wait");
}

QString uninstallCompleteText() {
    // The program is not in an applications folder here: scripts/run.sh put it
    // under /usr/local, and the README's removal section takes it away.
    return QStringLiteral(
        "Uninstallation Complete\r\rPlease delete the Ostrevane Thermal Printer Utility\r"
        "from /usr/local (scripts/run.sh installed it there),\ras \"Removing all of it\" in the "
        "README shows");
}

}  // namespace ov
