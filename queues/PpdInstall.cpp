#include "queues/PpdInstall.h"

#include <QFileInfo>

#include "catalogue/LabelSize.h"
#include "catalogue/PrinterModel.h"
#include "core/InstallPaths.h"
#include "core/SafeFiles.h"
#include "core/UiHost.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PpdWriter.h"
#include "ppd/QueueName.h"
#include "ppd/QueueOptionsReader.h"
#include "queues/DeletePrinter.h"
#include "queues/Installer.h"

namespace ov {

PpdFolderSnapshot PpdFolderSnapshot::take() {
    PpdFolderSnapshot s;
    s.m_dir = paths().ppdDir();
    s.m_ppdLoc = UtilityMod::printerVars.Value(QStringLiteral("PPDLoc"));
    const QString queue = UtilityMod::installedQueueName(UtilityMod::printerVars);
    if (queue.isEmpty()) return s;
    s.m_fileName = queue + QStringLiteral(".PPD");
    const QStringList there = entriesNamedIgnoringCase(s.m_dir, s.m_fileName);
    if (there.isEmpty()) return s;
    // The writer keeps one spelling; should there be several, the exact one counts.
    s.m_oldName = there.contains(s.m_fileName) ? s.m_fileName : there.first();
    if (readRegularFile(s.m_dir + QLatin1Char('/') + s.m_oldName, UtilityMod::kMaxQueueFileBytes,
                        &s.m_oldBytes) != ReadResult::Ok)
        s.m_unreadable = true;
    return s;
}

bool PpdFolderSnapshot::restore(QString* why) const {
    if (m_ppdLoc)
        UtilityMod::printerVars.setValue(QStringLiteral("PPDLoc"), *m_ppdLoc);
    else
        UtilityMod::printerVars.Remove(QStringLiteral("PPDLoc"));
    if (m_fileName.isEmpty() || m_unreadable) return true;
    const bool asAdministrator = !QFileInfo(m_dir).isWritable();
    if (!m_oldName.isEmpty())
        return UtilityMod::WritePPDFile(m_dir, m_oldName, m_oldBytes, asAdministrator, why);
    if (!removeQueuePpd(m_fileName.chopped(4))) {
        *why = QStringLiteral("%1/%2 could not be removed.").arg(m_dir, m_fileName);
        return false;
    }
    return true;
}

bool writePpdAndInstall(int installKind, bool wizard) {
    // Whether CUPS has the queue is asked while the PPD is written.
    QueueLookAhead look(UtilityMod::installedQueueName(UtilityMod::printerVars, installKind),
                        kLookLimitMs);
    const PpdFolderSnapshot before = PpdFolderSnapshot::take();
    // A save to a queue that has a PPD is marked until CUPS has the settings
    // the folder holds: a run that ends in between leaves the mark, and the
    // next listing gives CUPS the folder's PPD again. (A new queue needs none:
    // its PPD without a queue is listed as not installed in CUPS.)
    const bool marked =
        before.hadPpd() && markUnderWay(WorkMark::Save, before.folder(), before.fileName());
    const auto settled = [&] {
        if (marked) clearMark(WorkMark::Save, before.folder(), before.fileName());
    };
    if (!UtilityMod::MakePPD()) {
        settled();  // the PPD is as it was
        return false;
    }
    const InstallOutcome outcome = installQueue(installKind, wizard, &look);
    if (outcome == InstallOutcome::Installed) {
        settled();
        return true;
    }
    // CUPS has the queue though lpadmin's answer was lost: its PPD stays. When
    // CUPS could not be asked, a new queue's PPD stays too (the listing shows
    // what CUPS has once it answers); a reinstall gets the earlier PPD back.
    // Either way CUPS may hold other settings than the folder: a reinstall's
    // mark stays for the next listing.
    if (outcome == InstallOutcome::Unconfirmed ||
        (outcome == InstallOutcome::Unknown && !before.hadPpd()))
        return false;
    QString why;
    if (!before.restore(&why)) {
        ui().message(QStringLiteral("The printer was not installed, and its PPD file could not be "
                                    "put back as it was: ") +
                     why);
        return false;
    }
    // CUPS refused the settings, or may have taken them (no answer): only in
    // the first case does the PPD put back match what CUPS has.
    if (outcome == InstallOutcome::NotInstalled) settled();
    return false;
}

bool reapplyQueuePpd(const QString& queue, const QString& ppdPath) {
    QByteArray bytes;
    if (readRegularFile(ppdPath, UtilityMod::kMaxQueueFileBytes, &bytes) != ReadResult::Ok)
        return false;
    // The settings are read as a save has them, and everything they replace is
    // given back afterwards.
    const UtilityMod::PrinterVarsDict vars = UtilityMod::printerVars;
    const UtilityMod::PrinterModelRef model = UtilityMod::model;
    const UtilityMod::LabelSizeList sizes = UtilityMod::sizes;
    const int defaultSize = UtilityMod::defaultSizeIndex;
    bool taken = false;
    if (UtilityMod::readPrinterOptionsText(QString::fromUtf8(bytes), false) == 0) {
        UtilityMod::printerVars.setValue(QStringLiteral("PPDLoc"), ppdPath);
        const int kind = UtilityMod::installKindFor(
            UtilityMod::printerVars.textOr(QStringLiteral("Connection")));
        const std::optional<InstallCommand> cmd = buildInstallCommand(kind);
        if (cmd && cmd->queueName.compare(queue, Qt::CaseInsensitive) == 0) {
            // The queue is there: it keeps whether it accepts jobs and is enabled.
            QStringList argv = cmd->argv;
            if (argv.value(3) == QStringLiteral("-E")) argv.removeAt(3);
            const CommandResult r = runInstallCommand(argv);
            taken = r.ok() && lpadminAnswer(r).isEmpty();
        }
    }
    UtilityMod::printerVars = vars;
    UtilityMod::model = model;
    UtilityMod::sizes = sizes;
    UtilityMod::defaultSizeIndex = defaultSize;
    return taken;
}

void repairCutOffSaves() {
    UtilityMod::setCutOffSaveRepair(reapplyQueuePpd);
    UtilityMod::setCutOffDeletionRepair(finishCutOffDeletion);
}

}  // namespace ov
