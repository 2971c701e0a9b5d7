/*
 * Decides whether a program may be run as root. safeToRunAsRoot requires an absolute path,
 * resolves it through symbolic links, and checks the resolved file, its folder and the folder of
 * the given path. Each object must be root-owned and not writable by group or others. The checks
 * stop at the first failure, whose message is left in why.
 */
#include "discovery/BackendGuard.h"

#include <sys/stat.h>

#include <QFileInfo>

namespace ov {

namespace {

bool rootOwnedNotWritable(const QString& path, bool wantDir, QString* why) {
    struct stat st {};
    // stat follows symbolic links. Callers pass the canonical path for the file, and the folders
    // are checked by their own paths.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (why) *why = path + QStringLiteral(" does not exist");
        return false;
    }
    if (wantDir ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) {
        if (why)
            *why = path + (wantDir ? QStringLiteral(" is not a folder")
                                   : QStringLiteral(" is not a file"));
        return false;
    }
    // The object is refused when its owner is not uid 0 or when either the group or the others
    // write bit is set.
    if (st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        if (why) *why = path + QStringLiteral(" is not owned by root or may be changed by others");
        return false;
    }
    return true;
}

}  // namespace

bool safeToRunAsRoot(const QString& path, QString* why) {
    const QFileInfo link(path);
    if (!link.isAbsolute()) {
        if (why) *why = path + QStringLiteral(" is not an absolute path");
        return false;
    }
    // canonicalFilePath resolves every link and is empty when the target does not exist.
    const QString real = link.canonicalFilePath();
    if (real.isEmpty()) {
        if (why) *why = path + QStringLiteral(" does not exist");
        return false;
    }
    // The && chain stops at the first failing check, so why describes that check only.
    return rootOwnedNotWritable(real, false, why) &&
           rootOwnedNotWritable(QFileInfo(real).absolutePath(), true, why) &&
           rootOwnedNotWritable(link.absolutePath(), true, why);
}

}  // namespace ov
