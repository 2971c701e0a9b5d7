#pragma once
// File operations that never act through a symbolic link and never block on
// something that is not a plain file: reading a file that another user may have
// replaced, writing a file in a folder others may have planted names in, and
// making folders with an explicit mode whatever the process's umask.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace ov {

enum class ReadResult {
    Ok,
    Skip,   // not a regular file, a link, larger than the limit, or it cannot be opened
    Error,  // a regular file whose reading failed
};

// Reads path when it is a regular file of at most maxBytes, opened without
// following a link and without blocking (a FIFO or device is never waited for).
// *why (when given) says why a file was skipped or could not be read.
ReadResult readRegularFile(const QString& path, qint64 maxBytes, QByteArray* out,
                           QString* why = nullptr);

// Whether a write waits until its bytes are on the disk.
enum class FileSync {
    ToDisk,  // the file and then its folder are synced: after a power loss the
             // name holds the old file or the new one, whole
    None,    // not waited for: a file made again at every run, whose loss costs
             // nothing, or one another copy stands beside (a queue's PPD, which
             // the scheduler keeps as well); still whole or not there after a
             // kill, and a full disk is still told
};

// Replaces dir/name with data, mode `mode`: written to a new file in dir under
// temporaryName(name) (O_CREAT|O_EXCL|O_NOFOLLOW), synced, and renamed over the
// name, so readers see the old file or the new one. Every step is checked: a
// failed write, sync or rename removes the new file, leaves the old one as it
// was and says why. An existing file is swapped with the new one (renameat2
// RENAME_EXCHANGE) and then removed. A mode of -1 keeps the mode of the file
// there (a new file gets 0666 less the umask). Leftovers of earlier writes of the
// name (writeLeftovers, from a write that was killed) are removed first. A
// symbolic link at the name is replaced itself, never followed. SweptByCaller:
// the caller has just removed those leftovers itself (from one listing of the
// folder it reads anyway), so the folder is not listed again.
enum class Leftovers { Sweep, SweptByCaller };
bool replaceFile(const QString& dir, const QString& name, const QByteArray& data, int mode,
                 QString* why = nullptr, FileSync sync = FileSync::ToDisk,
                 Leftovers leftovers = Leftovers::Sweep);

// replaceFile for a file the user keeps (the preferences, an export, a download)
// at path; *why is the reason alone (the caller names the file). A symbolic link
// at the name that the user keeps there (the effective user's or root's, in a
// folder nobody else can change: a file kept in a synced folder or a dotfiles
// repository) stays, and the file it leads to is replaced in the same way, in
// that file's own folder. Any other link (one that another user could have
// planted or swapped, as for root in a user's folder) is replaced itself, never
// followed.
bool saveFile(const QString& path, const QByteArray& data, int mode, QString* why = nullptr);

// Makes dir/name with data when nothing is there under that name, as replaceFile
// writes (never a partly written file under the name). *existed tells a name
// already taken (false is then returned, and nothing is changed).
bool createFile(const QString& dir, const QString& name, const QByteArray& data, int mode,
                bool* existed, QString* why = nullptr);

// The names in dir, "." and ".." left out, in the folder's own order: read
// straight from the folder, nothing looked up about each entry, so that a
// folder of a thousand queues' PPDs is cheap to go through at every write. With
// keep, only the names it keeps (it sees each name's bytes as the folder holds
// them, before anything is made of them).
QStringList namesIn(const QString& dir, const std::function<bool(const char*)>& keep = {});

// The name under which a new copy of `name` is written before it is renamed into
// place (by replaceFile, and by the administrator's writes and copies): ".NAME",
// the program's mark ".ovtmp-" and 13 random letters or digits. Nothing but this
// program makes such names, so a sweep of them takes nobody else's file.
QString temporaryName(const QString& name);

// The entries of dir that a killed write of dir/name left: temporaryName(name)
// in any of its random forms, name compared with the given case sensitivity.
// leftoversAmong picks them from names already read from the folder (namesIn).
QStringList writeLeftovers(const QString& dir, const QString& name,
                           Qt::CaseSensitivity cs = Qt::CaseSensitive);
QStringList leftoversAmong(const QStringList& names, const QString& name,
                           Qt::CaseSensitivity cs = Qt::CaseSensitive);
// The plain files of dir under a temporary name of any file that were last
// changed at least olderThanSeconds ago: what writes killed long ago left, and no
// write under way. staleLeftoversAmong looks only at the given names of dir
// (namesIn(dir) read before).
QStringList staleWriteLeftovers(const QString& dir, int olderThanSeconds);
QStringList staleLeftoversAmong(const QString& dir, const QStringList& names,
                                int olderThanSeconds);

// The steps of a write, and for tests a fault at one of them: the function is
// asked before each step and returns the errno the step fails with (0: it goes
// on as usual). A failed write of data is a short write, as on a full disk.
enum class WriteStep { Create, Write, Sync, Rename, FolderSync };
using WriteFault = int (*)(WriteStep);
void setWriteFault(WriteFault fault);

// The entries of dir whose names equal name when letter case is ignored (the
// exact name included when it is there); namedIgnoringCaseAmong picks them from
// names already read from the folder.
QStringList entriesNamedIgnoringCase(const QString& dir, const QString& name);
QStringList namedIgnoringCaseAmong(const QStringList& names, const QString& name);

// Makes path and every missing folder above it with the given mode (umask
// ignored), each made and opened through the one above it (mkdirat, openat with
// O_NOFOLLOW, fchmod): a folder swapped for a link while it is made is refused,
// and so is any link on the way that someone other than the effective user or
// root could have put there. True when path is a folder afterwards.
bool makeFolders(const QString& path, int mode);

}  // namespace ov
