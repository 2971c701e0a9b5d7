#pragma once
// The queues installed with this driver, read from the PPD folder.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "discovery/NoCaseDict.h"
#include "ppd/QueueOptionsReader.h"

namespace UtilityMod {

struct InstalledPrinter {
    QString ExternalName;          // the queue's display name (its "Name" setting)
    QString InternalName;          // the PPD's "*PCFileName:" value less ".PPD"
    bool OstrevaneDriver = false;  // written by this program (true for every listed queue)
    QString Resolution;            // its "DPI" setting
    // What is wrong with it, shown beside its name (empty: nothing): CUPS
    // answered and has no queue of this name (kCupsLacksQueue); CUPS has the
    // queue but its PPD is not in the PPD folder (kPpdMissing); a save of new
    // settings was cut off and they could not be given to CUPS since
    // (kSaveCutOff).
    QString problem;
    // CUPS has the queue, and the PPD folder has no PPD of it: there are no
    // settings to read (ExternalName and InternalName are the CUPS queue's name).
    bool ppdMissing = false;
};

using InstalledPrintersDict = ov::NoCaseDict<InstalledPrinter>;

// The installed queues by ExternalName (keys compare without regard to case).
extern InstalledPrintersDict InstalledPrinters;

// Rebuilds InstalledPrinters from the PPD folder (ov::paths().ppdDir()) and makes
// sure each listed PPD is also present under its own "*PCFileName:" name. The
// folder is listed once and every file read once, so the cost grows in step with
// the number of queues; a copy written by the listing is read after the files
// that were there. A file unchanged since the listing before (same inode, size,
// modification and change times, and settled: see ov::setListingSettleNs) is
// not read again: what it gave then is taken, so the records are the same as a
// reading of every file gives, and a listing after an install reads the new
// PPD alone. When the PPD folder is there, one "lpstat -v" (10 s at most) asks
// CUPS which queues it has and their device URIs: a listed PPD whose queue CUPS
// does not have (an install or a deletion cut short) stays listed, marked with
// what is wrong, so that it can be deleted or set up again. A queue CUPS has on one of the
// driver's own backends (ov::driverDeviceUri), or one whose save was cut off,
// but whose PPD the folder lacks, is listed after the others, marked
// kPpdMissing (ppdMissing), so that it can be deleted or installed again. A
// save that was cut off (its mark left in the folder by a run that ended
// during it) is put right: the folder's PPD is given to CUPS again through
// the repair set with setCutOffSaveRepair, and the mark removed; when that
// fails, or no repair is set, the queue is marked kSaveCutOff. A save's mark
// whose queue CUPS does not have is removed and nothing is installed. A
// deletion that was cut off (its mark left) is finished through the repair set
// with setCutOffDeletionRepair: the queue, when CUPS still has it, its PPD and
// the mark go, and nothing of it is listed; when that fails, or no repair is
// set, or the deletion is this run's and its outcome was not known, the queue
// is marked kDeletionCutOff while CUPS has it. When CUPS does not answer,
// nothing is marked or repaired.
void GetInstalledPrinters();
// The listing after CUPS has confirmed the install of queue: CUPS is not asked
// again; the queues are marked by its last answer, with queue added. No save
// is repaired.
void ListInstalledPrintersAfterInstall(const QString& queue);

// Gives CUPS the settings of the PPD at ppdPath for its queue queue, as a save
// of them does; true when CUPS took them.
using CutOffSaveRepair = std::function<bool(const QString& queue, const QString& ppdPath)>;
// The repair a listing runs for each save that was cut off (none: such queues
// are only marked). Returns the one set before.
CutOffSaveRepair setCutOffSaveRepair(CutOffSaveRepair repair);

// Finishes the deletion of queue, whose mark a run that ended during the
// deletion left (ov::WorkMark::Deletion): when cupsHasIt, the deletion's
// commands; then the queue's PPD and the mark go. True when all of that is gone.
using CutOffDeletionRepair = std::function<bool(const QString& queue, bool cupsHasIt)>;
// The repair a listing runs for each deletion that was cut off (none: such
// queues are only marked). Returns the one set before.
CutOffDeletionRepair setCutOffDeletionRepair(CutOffDeletionRepair repair);

// Whether the listed queue internalName (its CUPS name) has no PPD in the folder.
bool listedWithoutPpd(const QString& internalName);

// The start lists the queues just after its first page is painted: until then
// the list is empty and due. PutOffInstalledPrinters empties it and makes it due;
// ListInstalledPrintersWhenDue lists when it is due (GetInstalledPrinters makes
// it no longer due). Every reader of InstalledPrinters asks for it first.
// ListInstalledPrintersInBackground reads the folder, and asks CUPS, on a thread
// of its own and takes the reading on the event loop (the window goes on
// painting and taking input meanwhile); a reader that asks before then waits for
// the reading.
void PutOffInstalledPrinters();
void ListInstalledPrintersWhenDue();
void ListInstalledPrintersInBackground();
bool InstalledPrintersDue();

// Appends every element of source to target.
void AppendArray(QStringList& target, const QStringList& source);

}  // namespace UtilityMod

namespace ov {

// What a listed PPD whose queue CUPS does not have is marked with.
inline constexpr const char* kCupsLacksQueue = "not installed in CUPS";
// What a queue CUPS has but whose PPD the folder lacks is marked with.
inline constexpr const char* kPpdMissing = "its PPD file is missing: delete it or install it again";
// What a queue whose save was cut off, and could not be put right, is marked with.
inline constexpr const char* kSaveCutOff = "settings not saved to CUPS: save them again";
// What a queue whose deletion was cut off or failed after taking it out of
// service, and could not be finished, is marked with.
inline constexpr const char* kDeletionCutOff = "its deletion was not finished: delete it again";

// The queue names in "lpstat -v" output ("device for NAME: URI"), in lower case.
QSet<QString> queuesInDeviceListing(const QString& output);
// Each queue of "lpstat -v" output with its device URI, names as CUPS spells them.
QList<QPair<QString, QString>> devicesInDeviceListing(const QString& output);
// Whether a device URI is one the installer gives a queue on the driver's own
// backends (vusb, vusbu, vusbl, vdri, vusbo, ddri, ddri97, ddri80) or on the
// program's local ports (socket://localhost:6631 and 6632): such a queue is
// this program's.
bool driverDeviceUri(const QString& uri);

// A mark of work on a queue under way: a hidden empty file beside the queue's
// PPD, made before the work changes anything and removed once its outcome is
// known. One left behind tells the next listing that a run ended during the
// work. A save's mark (".NAME.PPD.ovsaving") is made before the PPD is written
// and removed once CUPS has taken the settings (or refused them and the PPD is
// back as it was); a deletion's (".NAME.PPD.ovdeleting") before the deletion's
// first command, and removed once CUPS no longer has the queue, or the deletion
// failed without changing the queue.
enum class WorkMark { Save, Deletion };
// The mark's name for the queue whose PPD file is ppdFileName.
QString markName(WorkMark kind, const QString& ppdFileName);
// The PPD file name a mark of that kind is of (empty: name is no such mark).
QString ppdOfMark(WorkMark kind, const QString& name);
// Makes the mark in folder (as the user when the folder is writable, else
// through the administrator runner); false when it could not be made. Until it
// is cleared the work counts as this run's (see forgetSavesUnderWay).
bool markUnderWay(WorkMark kind, const QString& folder, const QString& ppdFileName);
// Removes the mark; false when it is still there.
bool clearMark(WorkMark kind, const QString& folder, const QString& ppdFileName);

// Removes a file of the PPD folder (or the link at its name): as the user, or as
// root when the folder is root's. True when nothing is left under the name.
bool removeFromPpdFolder(const QString& path);
// Whether the mark (a folder entry's name) is of work this run has under way,
// or ended without its outcome known: the listing leaves that work alone.
bool markOfThisRun(const QString& name);

// The saves and deletions this run has under way are taken as ended with it:
// their marks, if left, are put right by the next listing as after a new start
// (tests).
void forgetSavesUnderWay();

// The message shown when the PPD folder cannot be used.
inline constexpr const char* kNoAdminPasswordMessage =
    "You have not put in an administrator password";

// Files larger than this are not PPDs of this program and are not read (the
// limit of the queue-options reader).
inline constexpr qint64 kMaxPpdBytes = UtilityMod::kMaxQueueFileBytes;

// True when a "*PCFileName:" value may name a file in the PPD folder: a plain file
// name (no folder part, no "." or "..", no control character) ending in ".PPD".
bool plainPpdFileName(const QString& name);

// What one PPD tells about its queue.
struct PpdQueueInfo {
    bool ours = false;   // holds this program's settings lines
    QString fileName;    // the "*PCFileName:" value (quotes removed)
    QString name;        // the "Name" setting
    QString resolution;  // the "DPI" setting
};
// Reads a PPD's text (line ends already turned into carriage returns).
PpdQueueInfo readPpdQueueInfo(const QString& text);
// The part of a PPD's bytes that readPpdQueueInfo needs, decoded as the whole
// file would be (UTF-8 when the whole file is valid UTF-8, else one character
// per byte) with its line ends turned into carriage returns: the text up to the
// end of the last line naming the file or holding settings ("*PCFileName",
// "*QuasiSet", any case); empty when there is none. readPpdQueueInfo reads the
// same from it as from the whole file, without decoding the page sizes after it.
QString ppdSettingsPart(const QByteArray& bytes);

// How long before its reading a file must have been last changed for the next
// listing to trust what was read (a change within one tick of the file
// system's clock leaves its times as they were): 2 s. Returns the value before;
// tests set 0.
qint64 setListingSettleNs(qint64 ns);
// The next listing reads every file again.
void forgetListedFiles();

// Writes a new file name in folder with data, never replacing or following
// anything that is already there. As the user when the folder is writable, else
// through the administrator runner. False when it could not be written.
bool writeNewPpdCopy(const QString& folder, const QString& name, const QByteArray& data);

}  // namespace ov
