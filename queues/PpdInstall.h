#pragma once
// Writing a queue's PPD and installing the queue as one step: the PPD goes into
// the PPD folder before lpadmin runs, so an install that fails puts the folder
// back as it was. The installed-queue listing reads that folder; a PPD left there
// by a failed install would list a queue CUPS does not have, or, for a reinstall,
// settings CUPS does not use.
#include <QByteArray>
#include <QString>

#include <optional>

#include "ppd/PrinterVars.h"

namespace ov {

// The queue's PPD as the PPD folder holds it before a write: every file whose
// name is the queue's PPD file name, letter case ignored (CUPS queue names ignore
// case), with its bytes; and PPDLoc.
class PpdFolderSnapshot {
public:
    // Of the PPD that MakePPD would write for the current UtilityMod::printerVars.
    static PpdFolderSnapshot take();

    // Puts the folder back: the file that was there gets its bytes back (and the
    // written one, when spelled otherwise, goes); when there was none, the written
    // PPD is removed. PPDLoc gets its value back. False, with the reason in *why,
    // when the folder could not be put back; a file that could not be read at the
    // snapshot is left as it is now.
    bool restore(QString* why) const;
    // There was a PPD of the queue before the write (a reinstall).
    bool hadPpd() const { return !m_oldName.isEmpty(); }
    // The PPD folder, and the name the write gives the queue's PPD.
    const QString& folder() const { return m_dir; }
    const QString& fileName() const { return m_fileName; }

private:
    QString m_dir;
    QString m_fileName;  // empty: there is no PPD name for these settings
    QString m_oldName;   // the file that was there (empty: none)
    QByteArray m_oldBytes;
    bool m_unreadable = false;
    std::optional<UtilityMod::SettingValue> m_ppdLoc;
};

// UtilityMod::MakePPD, then the install (installQueue). When the install fails
// (lpadmin refused the queue, or did not run, or CUPS says it has no such queue
// after lpadmin did not answer), the PPD folder is put back as it was before the
// write: the queue's earlier PPD for a reinstall, no PPD for a new queue. When
// lpadmin did not answer and CUPS has the queue, the PPD stays; when CUPS could
// not be asked, a new queue's PPD stays and a reinstall's earlier PPD comes
// back. True when the queue is installed.
//
// A reinstall is marked in the PPD folder (ov::markUnderWay, WorkMark::Save) from before
// the write until CUPS has the settings the folder holds: installed, or
// refused with the earlier PPD back. A run that ends in between, or an
// outcome CUPS could not confirm, leaves the mark for the next listing, which
// gives CUPS the folder's PPD again (reapplyQueuePpd).
bool writePpdAndInstall(int installKind, bool wizard);

// Gives CUPS the settings of the PPD at ppdPath for queue, as a save does: the
// install's command built from the PPD's settings (without "-E": the queue keeps
// its state), through the administrator runner, within the install's time
// limit. The settings, model and sizes in memory are left as they were. False
// when the PPD cannot be read, names another queue, or lpadmin did not take it.
bool reapplyQueuePpd(const QString& queue, const QString& ppdPath);
// Makes reapplyQueuePpd and finishCutOffDeletion the repairs of the
// installed-queue listing (of cut-off saves and deletions).
void repairCutOffSaves();

}  // namespace ov
