#pragma once
// File operations that never act through a symbolic link and never block on
// something that is not a plain file: reading a file that another user may have
// replaced, writing a file in a folder others may have planted names in, and
// making folders with an explicit mode whatever the process's umask.
#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Replaces dir/name with data, mode `mode`: written to a new file in dir
// (O_CREAT|O_EXCL|O_NOFOLLOW) and renamed over the name, so readers see the old
// file or the new one, and a link planted at the name is replaced, never
// followed. The data is not forced to the disk (an fsync, or ext4's flush of a
// file renamed over another, would cost a start or an install milliseconds): an
// existing file is swapped with the new one (renameat2 RENAME_EXCHANGE) and then
// removed.
bool replaceFile(const QString& dir, const QString& name, const QByteArray& data, int mode,
                 QString* why = nullptr);

// The entries of dir whose names equal name when letter case is ignored (the
// exact name included when it is there).
QStringList entriesNamedIgnoringCase(const QString& dir, const QString& name);

// Makes path and every missing folder above it with the given mode (umask
// ignored). True when path is a folder afterwards.
bool makeFolders(const QString& path, int mode);

}  // namespace ov
