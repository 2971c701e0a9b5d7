/*
 * Carries out changes to an installed queue from the maintenance page. A rewrite calls
 * writePpdAndInstall between showing and hiding the busy sheet. A text snapshot of the settings
 * lets a rewrite be skipped when nothing changed. Deletion is followed by a rescan, and the queue
 * a test print targets is worked out from the settings. A caller takes queueSettingsState before
 * an edit and hands it to rewriteQueueIfChanged after it.
 */
#include "maintenance/QueueRoads.h"

#include "controls/ProgressWheel.h"
#include "core/Frame.h"
#include "core/WindowState.h"
#include "dialogs/BusyWindow.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "ppd/SettingsLines.h"
#include "queues/DeletePrinter.h"
#include "queues/Installer.h"
#include "queues/PpdInstall.h"

namespace ov {

void showBusySheet(bool shown) {
    loadingWin* sheet = win().loader;
    // With no loader window nothing is shown or hidden, and callers still go on with their work.
    if (!sheet) return;
    if (shown) {
        sheet->showWithin(frame().mainWindow());
        ProgressWheelExtension::StartAnimation(sheet->loader);
    } else {
        ProgressWheelExtension::StopAnimation(sheet->loader);
        sheet->hide();
    }
}

bool rewriteQueue() {
    showBusySheet(true);
    const bool installed = writePpdAndInstall(
        UtilityMod::installKindFor(UtilityMod::printerVars.textOr(QStringLiteral("Connection"))),
        false);
    // The sheet is hidden whatever writePpdAndInstall returned, so a failed install does not leave
    // it up.
    showBusySheet(false);
    return installed;
}

QString queueSettingsState() {
    QString sizesError;
    const QString sizes = UtilityMod::MakeSizes(7, &sizesError);
    // The sizes error is part of the snapshot, so a change in that error alone also counts as a
    // change.
    return UtilityMod::MakeQuasiSets() + QLatin1Char('\n') + sizes + QLatin1Char('\n') + sizesError;
}

bool rewriteQueueIfChanged(const QString& before) {
    // Identical snapshot text returns true at once, with no PPD written and no command run.
    if (queueSettingsState() == before) return true;
    return rewriteQueue();
}

void deleteQueueAndRescan(const QString& queue) {
    UtilityMod::DeletePrinter(queue, false);
    // The rescan runs whether or not the delete succeeded.
    UtilityMod::GetInstalledPrinters();
}

QString testPrintQueue(UtilityMod::PrinterVarsDict& vars) {
    auto on = [&vars](const char* key) {
        const auto v = vars.Value(QLatin1String(key));
        // A missing key counts as off, and so does any value other than 1.
        return v && v->toInteger() == 1;
    };
    // vars is changed in place, so the caller's dictionary keeps the Name and Location set here.
    if (!vars.textOr(QStringLiteral("Address")).isEmpty()) {
        if (on("UPS")) vars.setValue(QStringLiteral("Name"), QStringLiteral("UPSThermalPrinter"));
        if (vars.textOr(QStringLiteral("Location")).trimmed().isEmpty())
            vars.setValue(QStringLiteral("Location"), QStringLiteral("Location"));
    }
    return UtilityMod::installedQueueName(vars);
}

}  // namespace ov
