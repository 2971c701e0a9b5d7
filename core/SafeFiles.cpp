#include "core/SafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace ov {

namespace {

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, const QByteArray& data) {
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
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
                 QString* why) {
    auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return fail(QStringLiteral("\"%1\" is not a file name").arg(name));
    const QString target = dir + QLatin1Char('/') + name;
    QString tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = dir + QStringLiteral("/.") + name + QLatin1Char('.') +
              QString::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::open(QFile::encodeName(tmp).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(QStringLiteral("Could not write %1: %2").arg(target, errnoText()));
    const QByteArray tmpName = QFile::encodeName(tmp);
    const bool written = writeAll(fd, data) && ::fchmod(fd, mode_t(mode)) == 0;
    const QString writeError = errnoText();
    if (::close(fd) != 0 || !written) {
        ::unlink(tmpName.constData());
        return fail(QStringLiteral("Could not write %1: %2").arg(target, writeError));
    }
    // Renaming acts on the names: a link at the target is replaced itself, never
    // what it points to. An existing target is swapped with the new file and then
    // removed under the temporary name: as atomic as renaming over it, without
    // the disk flush ext4 starts for a file renamed over another.
    const QByteArray targetName = QFile::encodeName(target);
    struct stat st {};
    if (::lstat(targetName.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        ::unlink(tmpName.constData());
        return fail(QStringLiteral("Could not write %1: it is a folder").arg(target));
    }
    if (::renameat2(AT_FDCWD, tmpName.constData(), AT_FDCWD, targetName.constData(),
                    RENAME_EXCHANGE) == 0) {
        ::unlink(tmpName.constData());
        return true;
    }
    if (::rename(tmpName.constData(), targetName.constData()) != 0) {
        const QString e = errnoText();
        ::unlink(tmpName.constData());
        return fail(QStringLiteral("Could not write %1: %2").arg(target, e));
    }
    return true;
}

QStringList entriesNamedIgnoringCase(const QString& dir, const QString& name) {
    QStringList out;
    const QStringList all =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : all)
        if (e.compare(name, Qt::CaseInsensitive) == 0) out << e;
    return out;
}

bool makeFolders(const QString& path, int mode) {
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty()) return false;
    QString at = clean.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral(".");
    for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        const QByteArray p = QFile::encodeName(at);
        if (::mkdir(p.constData(), mode_t(mode)) == 0) {
            // mkdir applies the umask: the mode is set again in full.
            ::chmod(p.constData(), mode_t(mode));
        } else if (errno != EEXIST) {
            return false;
        }
    }
    struct stat st {};
    return ::stat(QFile::encodeName(clean).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace ov
