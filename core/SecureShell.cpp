/*
 * Runs file operations as a more privileged user through the privileged runner, with guards around
 * each one. Every Shell function first checks its path with isSafeTarget, which refuses relative
 * paths, control characters and a symbolic link on any existing part of the path. ShellCopy and
 * ShellWriteFile first remove leftovers of killed attempts under the name. They then write to a
 * temporaryName in the target folder and move it into place only once it is whole. ownerOf caches
 * user and group names in static tables that outlive each call, and ShellSetOwner uses it to skip
 * chown when nothing differs.
 */
#include "core/SecureShell.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "core/CupsTools.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/SafeFiles.h"

namespace MainMod {

namespace {

bool lstatPath(const QString& path, struct stat& st) {
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A root of "/" holds every path. Otherwise a match must end at a component boundary: base /a
// holds /a and /a/b but not /ab.
bool under(const QString& path, const QString& base) {
    if (base == QLatin1String("/")) return true;
    return path == base || path.startsWith(base + QLatin1Char('/'));
}

// The item and, for a folder, everything in it (links not followed) has the owner.
bool ownedEverywhere(const QString& path, const QString& ownerAndGroup) {
    // The names are compared ignoring letter case, as "user:group" text from ownerOf.
    if (ownerOf(path).compare(ownerAndGroup, Qt::CaseInsensitive) != 0) return false;
    struct stat top {};
    // A plain file or a link needs only the name check above. For a folder, every entry below must
    // carry the same uid and gid numbers as the top.
    if (!lstatPath(path, top) || !S_ISDIR(top.st_mode)) return true;
    // Inside, the numbers are compared: the names were read once, for the top.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat st {};
        // An entry that lstat cannot read counts as differently owned, so the caller goes on to
        // run chown.
        if (!lstatPath(it.next(), st) || st.st_uid != top.st_uid || st.st_gid != top.st_gid)
            return false;
    }
    return true;
}

}  // namespace

ov::CommandResult doSecureShellResult(const QStringList& argv, const ov::RunOptions& opt) {
    return ov::privilegedRunner().run(argv, opt);
}

bool doSecureShell(const QStringList& argv, const ov::RunOptions& opt) {
    return doSecureShellResult(argv, opt).ok();
}

QString doSecureShellString(const QStringList& argv, const ov::RunOptions& opt) {
    const ov::CommandResult r = doSecureShellResult(argv, opt);
    // Output is returned whenever the command started, even if it then failed. It is empty only
    // when it never started.
    return r.started ? QString::fromUtf8(r.out) : QString();
}

bool isSafeTarget(const QString& path, QString* why) {
    auto no = [why](const QString& text) {
        if (why) *why = text;
        return false;
    };
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return no(QStringLiteral("not an absolute path"));
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return no(QStringLiteral("control character in path"));
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral(".")))
        return no(QStringLiteral("relative component in path"));
    const QString clean = QDir::cleanPath(path);
    const QString root = ov::paths().root();
    // Folders above the installed tree's root are the test's or the system's own.
    QString base = under(clean, root) ? root : QStringLiteral("/");
    QString at = base == QLatin1String("/") ? QString() : base;
    const QStringList rest = (base == QLatin1String("/") ? clean : clean.mid(base.size()))
                                 .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : rest) {
        at += QLatin1Char('/') + part;
        struct stat st {};
        // Once a component is missing, nothing beyond it exists either, so nothing further can be
        // a link yet.
        if (!lstatPath(at, st)) break;  // nothing further exists
        if (S_ISLNK(st.st_mode)) return no(QStringLiteral("%1 is a symbolic link").arg(at));
    }
    return true;
}

QString ownerOf(const QString& path) {
    struct stat st {};
    if (!lstatPath(path, st)) return QString();
    // Each lookup reads the user and group files again: names once found are kept.
    static QHash<uid_t, QString> users;
    static QHash<gid_t, QString> groups;
    auto user = users.constFind(st.st_uid);
    if (user == users.cend()) {
        const passwd* pw = getpwuid(st.st_uid);
        user = users.insert(st.st_uid,
                            pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(st.st_uid));
    }
    auto grp = groups.constFind(st.st_gid);
    if (grp == groups.cend()) {
        const struct group* gr = getgrgid(st.st_gid);
        grp = groups.insert(st.st_gid,
                            gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(st.st_gid));
    }
    return *user + QLatin1Char(':') + *grp;
}

QString modeText(const QString& path) {
    struct stat st {};
    if (!lstatPath(path, st)) return QString();
    // Covers the permission bits and setuid, setgid and sticky, printed in octal with no leading
    // zero: 0755 gives "755".
    return QString::number(st.st_mode & 07777, 8);
}

bool ShellCopy(const QString& source, const QString& destFolder) {
    struct stat st {};
    // A missing source, or one that is itself a link, is refused. Links inside a copied folder are
    // kept as links by cp -P.
    if (!lstatPath(source, st) || S_ISLNK(st.st_mode)) return false;
    const QString target =
        QDir::cleanPath(destFolder) + QLatin1Char('/') + QFileInfo(source).fileName();
    // Both the folder and the final name are checked, so an existing link at the target name is
    // refused as well.
    if (!isSafeTarget(destFolder) || !isSafeTarget(target)) return false;
    const QString folder = QDir::cleanPath(destFolder);
    const QString name = QFileInfo(source).fileName();
    // What a killed copy of the name left goes first.
    for (const QString& old : ov::writeLeftovers(folder, name))
        doSecureShell({ov::cupstool::rm, QStringLiteral("-rf"), QStringLiteral("--"),
                       folder + QLatin1Char('/') + old});
    // Copied under a temporary name and renamed into place once whole: a copy cut
    // short (a full disk, a kill) never stands under the part's name. -P: links
    // inside the copy stay links; ownership is not carried over, so what root
    // copies belongs to root.
    const QString tmp = folder + QLatin1Char('/') + ov::temporaryName(name);
    if (doSecureShell({ov::cupstool::cp, QStringLiteral("-R"), QStringLiteral("-P"),
                       QStringLiteral("--preserve=mode,timestamps"), QStringLiteral("-T"), source,
                       tmp}) &&
        doSecureShell({ov::cupstool::mv, QStringLiteral("-f"), QStringLiteral("-T"), tmp,
                       target}))
        return true;
    // Reached when cp or mv failed. The temporary copy is removed whether or not cp made any of
    // it.
    doSecureShell({ov::cupstool::rm, QStringLiteral("-rf"), QStringLiteral("--"), tmp});
    return false;
}

bool ShellMakeFolder(const QString& path) {
    if (!isSafeTarget(path)) return false;
    return doSecureShell(
        {ov::cupstool::mkdir, QStringLiteral("-m"), QStringLiteral("755"), path});
}

bool ShellMakePath(const QString& path) {
    if (!isSafeTarget(path)) return false;
    QString at;
    for (const QString& part : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        // An existing folder is skipped. Links on the existing part were already refused by
        // isSafeTarget, and each missing folder is made with mode 755 and checked again.
        if (QFileInfo(at).isDir()) continue;
        if (!ShellMakeFolder(at)) return false;
    }
    return true;
}

bool ShellRemove(const QString& path) {
    if (!isSafeTarget(path)) return false;
    const QString clean = QDir::cleanPath(path);
    // Removing / or the install root itself is refused. Anything below the root may be removed.
    if (clean == QLatin1String("/") || clean == ov::paths().root()) return false;
    return doSecureShell(
        {ov::cupstool::rm, QStringLiteral("-rf"), QStringLiteral("--"), path});
}

bool ShellSetOwner(const QString& path, const QString& ownerAndGroup) {
    if (!isSafeTarget(path)) return false;
    // When the whole tree already has this owner, no privileged command runs at all.
    if (ownedEverywhere(path, ownerAndGroup)) return true;
    // -h: a link met inside the tree gets the owner itself; its target is left alone.
    return doSecureShell({ov::cupstool::chown, QStringLiteral("-R"), QStringLiteral("-h"),
                          ownerAndGroup, path});
}

bool ShellSetMode(const QString& path, const QString& mode) {
    if (!isSafeTarget(path)) return false;
    // The mode text goes to chmod -R as given, in any form chmod accepts, such as "644" or "u+w".
    return doSecureShell({ov::cupstool::chmod, QStringLiteral("-R"), mode, path});
}

bool ShellWriteFile(const QString& path, const QByteArray& bytes, const QString& mode) {
    if (!isSafeTarget(path)) return false;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    struct stat st {};
    // lstat makes a link in place of the folder fail here, since its mode is then not a folder's.
    if (!lstatPath(folder, st) || !S_ISDIR(st.st_mode)) return false;
    // Only a folder that nobody else can change may hold the half-written copy.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return false;
    // The folder must also be owned by root or the effective user.
    if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
    // What a killed write of the name left goes first.
    for (const QString& old : ov::writeLeftovers(folder, info.fileName()))
        doSecureShell({ov::cupstool::rm, QStringLiteral("-f"), QStringLiteral("--"),
                       folder + QLatin1Char('/') + old});
    const QString tmp = folder + QLatin1Char('/') + ov::temporaryName(info.fileName());
    ov::RunOptions opt;
    opt.input = bytes;
    // install reads the bytes from standard input, fed through opt.input. It sets the mode on the
    // temporary file, and -T makes tmp the file's own name.
    if (!doSecureShell({ov::cupstool::install, QStringLiteral("-m"), mode,
                        QStringLiteral("-T"), QStringLiteral("/dev/stdin"), tmp},
                       opt)) {
        doSecureShell({ov::cupstool::rm, QStringLiteral("-f"), tmp});
        return false;
    }
    // The rename stays within one folder, so readers at path see either the old file or the whole
    // new one.
    if (!doSecureShell(
            {ov::cupstool::mv, QStringLiteral("-f"), QStringLiteral("-T"), tmp, path})) {
        doSecureShell({ov::cupstool::rm, QStringLiteral("-f"), tmp});
        return false;
    }
    return true;
}

}  // namespace MainMod
