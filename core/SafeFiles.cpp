#include "core/SafeFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace ov {

namespace {

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

WriteFault g_fault = nullptr;

// The errno a test's fault gives the step (0: none).
int faultAt(WriteStep step) {
    return g_fault ? g_fault(step) : 0;
}

bool writeAll(int fd, const QByteArray& data) {
    qint64 end = data.size();
    const int fault = faultAt(WriteStep::Write);
    if (fault != 0) end /= 2;  // a disk that filled up half way
    qint64 done = 0;
    while (done < end) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(end - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += n;
    }
    if (fault != 0) {
        errno = fault;
        return false;
    }
    return true;
}

// Between a file's name and the random part of the temporary names this program
// writes: what marks a name as the program's own, so that a sweep never takes a
// file of anyone else (an editor's ".NAME.swp", a ".NAME.bak").
constexpr char kTempMark[] = ".ovtmp-";
// The random part: a 64-bit number in base 36, always 13 characters.
constexpr int kTempRandomLength = 13;

bool validName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

// Syncs the folder, so that a rename in it is on the disk. A file system that
// cannot sync a folder (EINVAL) has nothing more to do.
bool syncFolder(const QString& dir, QString* error) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errnoText();
        return false;
    }
    int rc = ::fsync(fd);
    const int fault = faultAt(WriteStep::FolderSync);
    if (fault != 0) rc = -1, errno = fault;
    const int e = errno;
    ::close(fd);
    if (rc != 0 && e != EINVAL) {
        errno = e;
        *error = errnoText();
        return false;
    }
    return true;
}

enum class Existing { Replace, Keep };

// Whether a link found in the folder open as dirFd (or a link at `name` in it)
// may be followed: it is the effective user's or root's, in a folder only they
// can change (owned by one of them, not writable by group or others). A link
// another user could have planted or swapped, as root in a user's folder, is
// never followed.
bool mayFollowLink(int dirFd, const char* name) {
    struct stat link {}, folder {};
    if (::fstatat(dirFd, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode))
        return false;
    if (::fstat(dirFd, &folder) != 0) return false;
    const uid_t me = ::geteuid();
    auto trusted = [me](uid_t u) { return u == me || u == 0; };
    return trusted(link.st_uid) && trusted(folder.st_uid) &&
           (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Where a write of dir/name lands: the name itself, or, when a link of the user's
// own is there (a file kept in a synced folder or a dotfiles repository), the file
// it leads to, in that file's own folder. False (with *reason) when the links go
// round or lead to no folder.
bool writeTarget(QString* dir, QString* name, QString* reason) {
    for (int hop = 0; hop < 16; ++hop) {
        const int dirFd = ::open(QFile::encodeName(*dir).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) return true;  // the write itself says why
        const QByteArray n = QFile::encodeName(*name);
        const bool follow = mayFollowLink(dirFd, n.constData());
        char buf[PATH_MAX];
        const ssize_t len = follow ? ::readlinkat(dirFd, n.constData(), buf, sizeof buf - 1) : -1;
        ::close(dirFd);
        if (!follow) return true;  // a plain name, or a link replaced as a file
        if (len <= 0) {
            *reason = errnoText();
            return false;
        }
        QString to = QFile::decodeName(QByteArray(buf, int(len)));
        if (!to.startsWith(QLatin1Char('/'))) to = *dir + QLatin1Char('/') + to;
        const QFileInfo next(QDir::cleanPath(to));
        *dir = next.absolutePath();
        *name = next.fileName();
        if (!validName(*name)) {
            *reason = QStringLiteral("its link leads to no file");
            return false;
        }
    }
    *reason = QStringLiteral("its links lead round in a circle");
    return false;
}

// The write of dir/name itself, a link there replaced, never followed.
bool writeName(const QString& dir, const QString& name, const QByteArray& data, int mode,
               FileSync sync, Existing existing, bool* existed, QString* reason,
               Leftovers leftovers) {
    auto failWith = [reason](const QString& e) {
        *reason = e;
        return false;
    };
    if (existed) *existed = false;
    if (!validName(name)) return failWith(QStringLiteral("it is not a file name"));
    const QString target = dir + QLatin1Char('/') + name;
    const QByteArray targetName = QFile::encodeName(target);

    // What a killed write of this name left behind goes first.
    if (leftovers == Leftovers::Sweep)
        for (const QString& old : writeLeftovers(dir, name))
            ::unlink(QFile::encodeName(dir + QLatin1Char('/') + old).constData());

    struct stat st {};
    const bool there = ::lstat(targetName.constData(), &st) == 0;
    if (there && S_ISDIR(st.st_mode)) return failWith(QStringLiteral("it is a folder"));
    if (there && existing == Existing::Keep) {
        if (existed) *existed = true;
        return failWith(QStringLiteral("it exists already"));
    }
    if (mode < 0 && there && S_ISREG(st.st_mode)) mode = int(st.st_mode & 0777);

    QString tmp;
    int fd = -1;
    int fault = faultAt(WriteStep::Create);
    for (int attempt = 0; attempt < 16 && fd < 0 && fault == 0; ++attempt) {
        tmp = dir + QLatin1Char('/') + temporaryName(name);
        fd = ::open(QFile::encodeName(tmp).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode < 0 ? 0666 : 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fault != 0) errno = fault;
    if (fd < 0) return failWith(errnoText());
    const QByteArray tmpName = QFile::encodeName(tmp);
    auto dropTemp = [&](const QString& e) {
        ::unlink(tmpName.constData());
        return failWith(e);
    };

    bool ok = writeAll(fd, data) && (mode < 0 || ::fchmod(fd, mode_t(mode)) == 0);
    if (ok && sync == FileSync::ToDisk) {
        ok = ::fsync(fd) == 0;
        fault = faultAt(WriteStep::Sync);
        if (fault != 0) ok = false, errno = fault;
    }
    QString error = errnoText();
    if (::close(fd) != 0 && ok) ok = false, error = errnoText();
    if (!ok) return dropTemp(error);

    fault = faultAt(WriteStep::Rename);
    if (fault != 0) {
        errno = fault;
        return dropTemp(errnoText());
    }
    if (existing == Existing::Keep) {
        // Made under the name only when nothing is there (a link fails on a taken
        // name as well, where the file system cannot rename so).
        int rc = ::renameat2(AT_FDCWD, tmpName.constData(), AT_FDCWD, targetName.constData(),
                             RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            rc = ::link(tmpName.constData(), targetName.constData());
            if (rc == 0) ::unlink(tmpName.constData());
        }
        if (rc != 0) {
            if (errno == EEXIST && existed) *existed = true;
            return dropTemp(errnoText());
        }
    } else if (::renameat2(AT_FDCWD, tmpName.constData(), AT_FDCWD, targetName.constData(),
                           RENAME_EXCHANGE) == 0) {
        // Renaming acts on the names: a link at the target is replaced itself, never
        // what it points to. The old file, now under the temporary name, goes; as
        // atomic as renaming over it.
        ::unlink(tmpName.constData());
    } else if (::rename(tmpName.constData(), targetName.constData()) != 0) {
        return dropTemp(errnoText());
    }
    if (sync == FileSync::ToDisk && !syncFolder(dir, &error)) return failWith(error);
    return true;
}

enum class AtLink { Replace, FollowOwn };

// The write behind replaceFile, saveFile and createFile; *reason says why it
// failed, without the file's name. With FollowOwn, a link of the user's own at
// the name stays, and the file it leads to is replaced (createFile takes any link
// for a taken name).
bool writeFile(const QString& dir, const QString& name, const QByteArray& data, int mode,
               FileSync sync, Existing existing, bool* existed, QString* reason,
               AtLink atLink = AtLink::Replace, Leftovers leftovers = Leftovers::Sweep) {
    QString toDir = dir, toName = name;
    if (atLink == AtLink::FollowOwn && existing == Existing::Replace && validName(name) &&
        !writeTarget(&toDir, &toName, reason))
        return false;
    return writeName(toDir, toName, data, mode, sync, existing, existed, reason, leftovers);
}

}  // namespace

ReadResult readRegularFile(const QString& path, qint64 maxBytes, QByteArray* out, QString* why) {
    auto skip = [why](const QString& reason) {
        if (why) *why = reason;
        return ReadResult::Skip;
    };
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return skip(errno == ELOOP ? QStringLiteral("it is a symbolic link") : errnoText());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return skip(QStringLiteral("it is not a regular file"));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return skip(QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
    }
    QByteArray data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            if (why) *why = errnoText();
            ::close(fd);
            return ReadResult::Error;
        }
        data.append(buf, n);
        if (data.size() > maxBytes) {
            ::close(fd);
            return skip(QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
        }
    }
    ::close(fd);
    *out = data;
    return ReadResult::Ok;
}

bool replaceFile(const QString& dir, const QString& name, const QByteArray& data, int mode,
                 QString* why, FileSync sync, Leftovers leftovers) {
    QString reason;
    if (writeFile(dir, name, data, mode, sync, Existing::Replace, nullptr, &reason, AtLink::Replace,
                  leftovers))
        return true;
    if (why) *why = QStringLiteral("Could not write %1/%2: %3").arg(dir, name, reason);
    return false;
}

bool saveFile(const QString& path, const QByteArray& data, int mode, QString* why) {
    const QFileInfo info(path);
    QString reason;
    if (writeFile(info.absolutePath(), info.fileName(), data, mode, FileSync::ToDisk,
                  Existing::Replace, nullptr, &reason, AtLink::FollowOwn))
        return true;
    if (why) *why = reason;
    return false;
}

bool createFile(const QString& dir, const QString& name, const QByteArray& data, int mode,
                bool* existed, QString* why) {
    QString reason;
    if (writeFile(dir, name, data, mode, FileSync::ToDisk, Existing::Keep, existed, &reason))
        return true;
    if (why) *why = QStringLiteral("Could not write %1/%2: %3").arg(dir, name, reason);
    return false;
}

QStringList namesIn(const QString& dir, const std::function<bool(const char*)>& keep) {
    QStringList out;
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d) return out;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        if (!keep || keep(n)) out << QFile::decodeName(n);
    }
    ::closedir(d);
    return out;
}

QString temporaryName(const QString& name) {
    return QLatin1Char('.') + name + QLatin1String(kTempMark) +
           QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), kTempRandomLength,
                                    36, QLatin1Char('0'));
}

namespace {

// Whether entry is ".NAME" + the mark + the random part, for the name given
// (compared with cs; the mark and the random part always exactly).
bool isTemporaryName(const QString& entry, const QString& name, Qt::CaseSensitivity cs) {
    const qsizetype tail = qsizetype(sizeof kTempMark - 1) + kTempRandomLength;
    if (entry.size() != 1 + name.size() + tail || !entry.startsWith(QLatin1Char('.'))) return false;
    if (QStringView(entry).mid(1, name.size()).compare(name, cs) != 0) return false;
    const QStringView rest = QStringView(entry).mid(1 + name.size());
    if (!rest.startsWith(QLatin1String(kTempMark))) return false;
    for (const QChar c : rest.mid(qsizetype(sizeof kTempMark - 1)))
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))) return false;
    return true;
}

}  // namespace

QStringList leftoversAmong(const QStringList& names, const QString& name, Qt::CaseSensitivity cs) {
    QStringList out;
    if (!validName(name)) return out;
    for (const QString& e : names)
        if (isTemporaryName(e, name, cs)) out << e;
    out.sort();
    return out;
}

QStringList writeLeftovers(const QString& dir, const QString& name, Qt::CaseSensitivity cs) {
    return validName(name) ? leftoversAmong(namesIn(dir), name, cs) : QStringList();
}

QStringList staleLeftoversAmong(const QString& dir, const QStringList& names,
                                int olderThanSeconds) {
    QStringList out;
    const qsizetype tail = qsizetype(sizeof kTempMark - 1) + kTempRandomLength;
    const time_t now = ::time(nullptr);
    for (const QString& e : names) {
        if (e.size() <= 1 + tail) continue;
        if (!isTemporaryName(e, e.mid(1, e.size() - 1 - tail), Qt::CaseSensitive)) continue;
        struct stat st {};
        if (::lstat(QFile::encodeName(dir + QLatin1Char('/') + e).constData(), &st) != 0 ||
            !S_ISREG(st.st_mode) || now - st.st_mtime < olderThanSeconds)
            continue;
        out << e;
    }
    out.sort();
    return out;
}

QStringList staleWriteLeftovers(const QString& dir, int olderThanSeconds) {
    return staleLeftoversAmong(dir, namesIn(dir), olderThanSeconds);
}

void setWriteFault(WriteFault fault) {
    g_fault = fault;
}

QStringList namedIgnoringCaseAmong(const QStringList& names, const QString& name) {
    QStringList out;
    for (const QString& e : names)
        if (e.compare(name, Qt::CaseInsensitive) == 0) out << e;
    out.sort();
    return out;
}

QStringList entriesNamedIgnoringCase(const QString& dir, const QString& name) {
    return namedIgnoringCaseAmong(namesIn(dir), name);
}

bool makeFolders(const QString& path, int mode) {
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty()) return false;
    // Each step is made and opened through the folder above it, never by its path:
    // nothing can swap a made folder for a link between the making and the mode.
    int at = ::open(clean.startsWith(QLatin1Char('/')) ? "/" : ".",
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return false;
    for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray p = QFile::encodeName(part);
        const bool made = ::mkdirat(at, p.constData(), mode_t(mode)) == 0;
        if (!made && errno != EEXIST) {
            ::close(at);
            return false;
        }
        int next = ::openat(at, p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A link is taken only where no one else could have put it (mayFollowLink);
        // a folder just made is never a link.
        // (A link opened so fails with ELOOP, or ENOTDIR as O_DIRECTORY is checked first.)
        if (next < 0 && (errno == ELOOP || errno == ENOTDIR) && !made &&
            mayFollowLink(at, p.constData()))
            next = ::openat(at, p.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(at);
        if (next < 0) return false;
        at = next;
        struct stat st {};
        // mkdir applies the umask: the mode is set again in full, on the folder made
        // (a folder of someone else's put in its place is left alone).
        if (made && (::fstat(at, &st) != 0 || st.st_uid != ::geteuid() ||
                     ::fchmod(at, mode_t(mode)) != 0)) {
            ::close(at);
            return false;
        }
    }
    ::close(at);
    return true;
}

}  // namespace ov
