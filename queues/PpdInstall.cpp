#include "queues/PpdInstall.h"

#include <QFileInfo>

#include "core/InstallPaths.h"
#include "core/SafeFiles.h"
#include "core/UiHost.h"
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
    const PpdFolderSnapshot before = PpdFolderSnapshot::take();
    if (!UtilityMod::MakePPD()) return false;
    const InstallOutcome outcome = installQueue(installKind, wizard);
    if (outcome == InstallOutcome::Installed) return true;
    // CUPS has the queue though lpadmin's answer was lost: its PPD stays. When
    // CUPS could not be asked, a new queue's PPD stays too (the listing shows
    // what CUPS has once it answers); a reinstall gets the earlier PPD back.
    if (outcome == InstallOutcome::Unconfirmed ||
        (outcome == InstallOutcome::Unknown && !before.hadPpd()))
        return false;
    QString why;
    if (!before.restore(&why))
        ui().message(QStringLiteral("The printer was not installed, and its PPD file could not be "
                                    "put back as it was: ") +
                     why);
    return false;
}

}  // namespace ov
