#pragma once
// The queues installed with this driver, read from the PPD folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "discovery/NoCaseDict.h"
#include "ppd/QueueOptionsReader.h"

namespace UtilityMod {

struct InstalledPrinter {
    QString ExternalName;          // the queue's display name (its "Name" setting)
    QString InternalName;          // the PPD's "*PCFileName:" value less ".PPD"
    bool OstrevaneDriver = false;  // written by this program (true for every listed queue)
    QString Resolution;            // its "DPI" setting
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
// PPD alone.
void GetInstalledPrinters();

// The start lists the queues just after its first page is painted: until then
// the list is empty and due. PutOffInstalledPrinters empties it and makes it due;
// ListInstalledPrintersWhenDue lists when it is due (GetInstalledPrinters makes
// it no longer due). Every reader of InstalledPrinters asks for it first.
// ListInstalledPrintersInBackground reads the folder on a thread of its own and
// takes the reading on the event loop (the window goes on painting and taking
// input meanwhile); a reader that asks before then waits for the reading.
void PutOffInstalledPrinters();
void ListInstalledPrintersWhenDue();
void ListInstalledPrintersInBackground();
bool InstalledPrintersDue();

// Appends every element of source to target.
void AppendArray(QStringList& target, const QStringList& source);

}  // namespace UtilityMod

namespace ov {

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
