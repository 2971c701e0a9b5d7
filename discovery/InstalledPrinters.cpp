#include "discovery/InstalledPrinters.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryFile>

#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"
#include "discovery/DiscoveryText.h"
#include "ppd/SettingsLines.h"

namespace UtilityMod {

InstalledPrintersDict InstalledPrinters;

void AppendArray(QStringList& target, const QStringList& source) {
    for (const QString& s : source) target.append(s);
}

}  // namespace UtilityMod

namespace ov {

namespace {

enum class ReadResult { Ok, Skip, Error };

// Reads a regular file without following a link; anything else is skipped.
ReadResult readRegularFile(const QString& path, QByteArray* out) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ReadResult::Skip;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPpdBytes) {
        ::close(fd);
        return ReadResult::Skip;
    }
    QByteArray data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            ::close(fd);
            return ReadResult::Error;
        }
        data.append(buf, n);
        if (data.size() > kMaxPpdBytes) {
            ::close(fd);
            return ReadResult::Skip;
        }
    }
    ::close(fd);
    *out = data;
    return ReadResult::Ok;
}

// The entries of a settings line: keyword and quotes removed, split at ";".
QStringList settingsEntries(const QString& line, const QString& keyword) {
    QString s = line;
    s.remove(keyword, Qt::CaseInsensitive);
    s.remove(QLatin1Char('"'));
    return s.trimmed().split(QLatin1Char(';'));
}

// "Name" and "DPI" entries (any case; "DPIOpts" counts as DPI): the last one wins.
// Values are stored in the settings lines' escaped form when they need it.
void readNameAndDpi(const QStringList& entries, QString* name, QString* dpi) {
    for (const QString& e : entries) {
        if (e.left(4).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            *name = UtilityMod::decodeSettingText(text::field(e, QStringLiteral("="), 1).trimmed());
        else if (e.left(3).compare(QLatin1String("DPI"), Qt::CaseInsensitive) == 0)
            *dpi = UtilityMod::decodeSettingText(text::field(e, QStringLiteral("="), 1).trimmed());
    }
}

// The folder's entries, counted again at every step.
QStringList folderEntries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

bool plainPpdFileName(const QString& name) {
    if (name.size() <= 4 || !name.endsWith(QLatin1String(".PPD"), Qt::CaseInsensitive))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    if (name == QLatin1String(".") || name == QLatin1String("..") ||
        name.startsWith(QLatin1Char('.')))
        return false;
    if (text::hasControl(name)) return false;
    return QFile::encodeName(name).size() <= 255;
}

PpdQueueInfo readPpdQueueInfo(const QString& text) {
    PpdQueueInfo info;
    if (!text::contains(text, QStringLiteral("*QuasiSet0:"))) return info;
    const QStringList lines = text.split(QChar(13));
    int fileLine = -1, s0 = -1, s1 = -1, s2 = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines.at(i);
        if (text::contains(l, QStringLiteral("*PCFileName:"))) {
            fileLine = i;
        } else if (text::contains(l, QStringLiteral("*QuasiSet0:"))) {
            s0 = i;
        } else if (text::contains(l, QStringLiteral("*QuasiSet1:"))) {
            s1 = i;
        } else if (text::contains(l, QStringLiteral("*QuasiSet2:"))) {
            s2 = i;
            break;
        }
    }
    if (s0 < 0) return info;
    info.ours = true;
    // Settings lines numbered 3 and up: a long setting may push "Name" or "DPI" there.
    static const QRegularExpression later(QStringLiteral("\\*QuasiSet([0-9]{1,4}):"),
                                          QRegularExpression::CaseInsensitiveOption);
    QMap<int, int> laterLines;
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = later.match(lines.at(i));
        if (m.hasMatch() && m.captured(1).toInt() >= 3) laterLines[m.captured(1).toInt()] = i;
    }

    if (fileLine >= 0) {
        info.fileName = text::field(lines.at(fileLine), QStringLiteral(":"), 1).trimmed();
        info.fileName.remove(QLatin1Char('"'));
    }
    QStringList entries = settingsEntries(lines.at(s0), QStringLiteral("*QuasiSet0:"));
    UtilityMod::AppendArray(entries, settingsEntries(s1 >= 0 ? lines.at(s1) : QString(),
                                                     QStringLiteral("*QuasiSet1:")));
    UtilityMod::AppendArray(entries, settingsEntries(s2 >= 0 ? lines.at(s2) : QString(),
                                                     QStringLiteral("*QuasiSet2:")));
    readNameAndDpi(entries, &info.name, &info.resolution);
    // Lines 3 and up only stand in for what the first three lines lack, so a
    // queue whose long settings pushed "Name" or "DPI" there is still listed.
    if (info.name.isEmpty() || info.resolution.isEmpty()) {
        QStringList rest;
        for (auto it = laterLines.cbegin(); it != laterLines.cend(); ++it)
            UtilityMod::AppendArray(rest,
                                    settingsEntries(lines.at(it.value()),
                                                    QStringLiteral("*QuasiSet%1:").arg(it.key())));
        QString name, dpi;
        readNameAndDpi(rest, &name, &dpi);
        // There the queue's own "DPI" entry comes before a "DPIOpts" list after it.
        for (const QString& e : rest) {
            if (text::field(e, QStringLiteral("="), 0)
                    .trimmed()
                    .compare(QLatin1String("DPI"), Qt::CaseInsensitive) == 0)
                dpi =
                    UtilityMod::decodeSettingText(text::field(e, QStringLiteral("="), 1).trimmed());
        }
        if (info.name.isEmpty()) info.name = name;
        if (info.resolution.isEmpty()) info.resolution = dpi;
    }
    return info;
}

bool writeNewPpdCopy(const QString& folder, const QString& name, const QByteArray& data) {
    if (!plainPpdFileName(name)) return false;
    const QString dest = folder + QLatin1Char('/') + name;
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
        const int fd = ::open(QFile::encodeName(dest).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return errno == EEXIST;  // something is there already: left alone
        qint64 done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
            if (n <= 0) {
                ::close(fd);
                return false;
            }
            done += n;
        }
        return ::close(fd) == 0;
    }
    // A folder only root may change: the copy is made by the administrator runner
    // from a private file, and never replaces what is there.
    QTemporaryFile tmp;
    if (!tmp.open() || tmp.write(data) != data.size() || !tmp.flush()) return false;
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
    const CommandResult r = privilegedRunner().run(
        {QStringLiteral("/bin/cp"), QStringLiteral("--no-clobber"),
         QStringLiteral("--no-dereference"), QStringLiteral("--"), tmp.fileName(), dest});
    return r.ok();
}

}  // namespace ov

namespace UtilityMod {

void GetInstalledPrinters() {
    InstalledPrinters.clear();
    const QString dir = ov::paths().ppdDir();
    if (!QFileInfo(dir).isDir()) return;

    for (int i = 0;; ++i) {
        const QStringList entries = ov::folderEntries(dir);
        if (i >= entries.size()) break;
        const QString entry = entries.at(i);
        if (entry.contains(QLatin1String(".ppd.O"), Qt::CaseInsensitive)) continue;
        const QString path = dir + QLatin1Char('/') + entry;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;

        QByteArray bytes;
        const ov::ReadResult rr = ov::readRegularFile(path, &bytes);
        if (rr == ov::ReadResult::Skip) continue;
        if (rr == ov::ReadResult::Error) {
            ov::ui().message(QString::fromLatin1(ov::kNoAdminPasswordMessage));
            return;
        }
        bytes.replace('\n', '\r');
        // UTF-8 when the file is valid UTF-8, else one character per byte.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (utf8.hasError()) text = QString::fromLatin1(bytes);
        const ov::PpdQueueInfo info = ov::readPpdQueueInfo(text);
        if (!info.ours) continue;
        // The file-name value names a file in this folder: a path is refused.
        if (!ov::plainPpdFileName(info.fileName)) continue;
        if (info.resolution.isEmpty()) continue;

        InstalledPrinter rec;
        rec.ExternalName = info.name;
        rec.InternalName = info.fileName.left(info.fileName.size() - 4);
        rec.OstrevaneDriver = true;
        rec.Resolution = info.resolution;
        InstalledPrinters.setValue(rec.ExternalName, rec);

        // The PPD must also be present under its own file-name value.
        if (!QFileInfo(dir).isDir()) {
            ov::ui().message(QString::fromLatin1(ov::kNoAdminPasswordMessage));
            continue;
        }
        const QString copy = dir + QLatin1Char('/') + info.fileName;
        struct stat cst {};
        if (::lstat(QFile::encodeName(copy).constData(), &cst) == 0) continue;
        if (!ov::writeNewPpdCopy(dir, info.fileName, bytes)) {
            ov::ui().message(QString::fromLatin1(ov::kNoAdminPasswordMessage));
            return;
        }
    }
}

}  // namespace UtilityMod
