#include "discovery/InstalledPrinters.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryFile>

#include "core/BackgroundWork.h"
#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/SafeFiles.h"
#include "core/UiHost.h"
#include "discovery/DiscoveryText.h"
#include "ppd/QueueName.h"
#include "ppd/SettingsLines.h"

namespace UtilityMod {

InstalledPrintersDict InstalledPrinters;

void AppendArray(QStringList& target, const QStringList& source) {
    for (const QString& s : source) target.append(s);
}

}  // namespace UtilityMod

namespace ov {

namespace {

// The entries of a settings line, keyword and quotes removed, cut at ";" and each
// at its first "=" (an entry without "=" is a key with an empty value); appended
// to raw with the line's number beside each.
void addSettingsEntries(const QString& line, const QString& keyword, int number,
                        QList<QPair<QString, QString>>* raw, QList<int>* numbers) {
    QString s = line;
    s.remove(keyword, Qt::CaseInsensitive);
    s.remove(QLatin1Char('"'));
    for (const QString& piece : s.trimmed().split(QLatin1Char(';'))) {
        if (piece.isEmpty()) continue;
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        raw->append({eq < 0 ? piece : piece.left(eq), eq < 0 ? QString() : piece.mid(eq + 1)});
        numbers->append(number);
    }
}

// "Name" and "DPI" entries (keys beginning so, any case; "DPIOpts" counts as DPI):
// the last one wins. The entries are decoded, long values joined.
void readNameAndDpi(const QList<QPair<QString, QString>>& entries, QString* name, QString* dpi) {
    for (const auto& [key, value] : entries) {
        if (key.left(4).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            *name = value.trimmed();
        else if (key.left(3).compare(QLatin1String("DPI"), Qt::CaseInsensitive) == 0)
            *dpi = value.trimmed();
    }
}

// What a listing learnt from each file, by path, with the file's identity and
// times as they were when it was read. A later listing takes it again, without
// reading the file, while the file still has them: a file written or replaced
// since has another inode, size, modification or change time. A file changed
// less than g_settleNs before it was read might change again within the same
// tick of the file system's clock, unseen: it is read again until it has
// settled.
struct ListedFile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool settled = false;
    PpdQueueInfo info;
};
std::atomic<qint64> g_settleNs{2'000'000'000};

QHash<QString, ListedFile>& listedFiles() {
    static QHash<QString, ListedFile> files;
    return files;
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// What the last listing learnt from path, when the file (st, as lstat gives it
// now) is still as it was then.
const PpdQueueInfo* unchangedFile(const QHash<QString, ListedFile>& before, const QString& path,
                                  const struct stat& st) {
    const auto it = before.constFind(path);
    if (it == before.cend() || !it->settled || !S_ISREG(st.st_mode)) return nullptr;
    if (st.st_dev != it->device || st.st_ino != it->inode || st.st_size != it->size ||
        !sameTime(st.st_mtim, it->modified) || !sameTime(st.st_ctim, it->changed))
        return nullptr;
    return &it->info;
}

// Keeps what was read from path (before reading it: the times a change after the
// read would move), for the next listing.
void rememberFile(const QString& path, const struct stat& st, const timespec& readAt,
                  const PpdQueueInfo& info) {
    ListedFile f;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    f.size = st.st_size;
    f.modified = st.st_mtim;
    f.changed = st.st_ctim;
    f.settled = nanoseconds(readAt) - std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)) >=
                g_settleNs;
    f.info = info;
    listedFiles().insert(path, f);
}

// The folder's entries, in name order.
QStringList folderEntries(const QString& dir) {
    // As QDir sorts by name: by the names' characters, letter case counting.
    QStringList names = namesIn(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Whether bytes at p (n left) begin with the lower-case ASCII word w, in any case.
bool startsWithNoCase(const char* p, size_t n, const char* w, size_t len) {
    if (n < len) return false;
    for (size_t i = 0; i < len; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != w[i]) return false;
    }
    return true;
}

// One character per byte, or UTF-8 when valid.
QString decodePpd(const QByteArray& bytes, bool* valid) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    *valid = !utf8.hasError();
    return *valid ? text : QString::fromLatin1(bytes);
}

}  // namespace

QString ppdSettingsPart(const QByteArray& bytes) {
    // The end of the last line with "*PCFileName" or "*QuasiSet": every line the
    // reader takes has one of them after a '*'.
    const char* data = bytes.constData();
    const size_t size = size_t(bytes.size());
    qsizetype end = -1;
    for (const char* p = data; p < data + size;) {
        const void* star = std::memchr(p, '*', size_t(data + size - p));
        if (!star) break;
        const char* s = static_cast<const char*>(star) + 1;
        const size_t left = size_t(data + size - s);
        if (startsWithNoCase(s, left, "quasiset", 8) || startsWithNoCase(s, left, "pcfilename", 10)) {
            qsizetype e = s - data;
            while (e < qsizetype(size) && data[e] != '\n' && data[e] != '\r') ++e;
            end = e;
            p = data + e;
        } else {
            p = s;
        }
    }
    if (end < 0) return QString();
    QByteArray head = bytes.left(end);
    head.replace('\n', '\r');
    // Past the cut only ASCII: the head alone says whether the file is UTF-8.
    bool ascii = true;
    for (qsizetype i = end; i < qsizetype(size) && ascii; ++i) ascii = uchar(data[i]) < 0x80;
    bool valid = true;
    if (!ascii) {
        decodePpd(bytes, &valid);
        if (!valid) return QString::fromLatin1(head);
    }
    return decodePpd(head, &valid);
}

qint64 setListingSettleNs(qint64 ns) {
    return g_settleNs.exchange(ns);
}

void forgetListedFiles() {
    listedFiles().clear();
}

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
    // Only lines naming the file or holding settings matter: they are found by
    // searching the text (most of a PPD is page sizes), then taken in their order.
    QList<qsizetype> starts;
    for (const QString& needle : {QStringLiteral("PCFileName:"), QStringLiteral("QuasiSet")}) {
        for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;) {
            const qsizetype start = text.lastIndexOf(QChar(13), at) + 1;
            starts << start;
            qsizetype end = text.indexOf(QChar(13), at);
            if (end < 0) break;
            at = text.indexOf(needle, end, Qt::CaseInsensitive);
        }
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    QStringList lines;
    for (const qsizetype start : std::as_const(starts)) {
        const qsizetype end = text.indexOf(QChar(13), start);
        lines << text.mid(start, end < 0 ? -1 : end - start);
    }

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
    // Every settings line in order, so that a long value cut into pieces (which may
    // run on into the next line) is read whole.
    QList<QPair<QString, QString>> raw;
    QList<int> numbers;
    addSettingsEntries(lines.at(s0), QStringLiteral("*QuasiSet0:"), 0, &raw, &numbers);
    if (s1 >= 0) addSettingsEntries(lines.at(s1), QStringLiteral("*QuasiSet1:"), 1, &raw, &numbers);
    if (s2 >= 0) addSettingsEntries(lines.at(s2), QStringLiteral("*QuasiSet2:"), 2, &raw, &numbers);
    for (auto it = laterLines.cbegin(); it != laterLines.cend(); ++it)
        addSettingsEntries(lines.at(it.value()), QStringLiteral("*QuasiSet%1:").arg(it.key()),
                           it.key(), &raw, &numbers);
    QList<int> firstPiece;
    const QList<QPair<QString, QString>> entries =
        UtilityMod::decodeSettingEntries(raw, &firstPiece);
    // The first three lines count; an entry belongs to the line its first piece is on.
    QList<QPair<QString, QString>> first, rest;
    for (qsizetype i = 0; i < entries.size(); ++i)
        (numbers.at(firstPiece.at(i)) <= 2 ? first : rest).append(entries.at(i));
    readNameAndDpi(first, &info.name, &info.resolution);
    // Lines 3 and up only stand in for what the first three lines lack, so a
    // queue whose long settings pushed "Name" or "DPI" there is still listed.
    if (info.name.isEmpty() || info.resolution.isEmpty()) {
        QString name, dpi;
        readNameAndDpi(rest, &name, &dpi);
        // There the queue's own "DPI" entry comes before a "DPIOpts" list after it.
        for (const auto& [key, value] : rest) {
            if (key.trimmed().compare(QLatin1String("DPI"), Qt::CaseInsensitive) == 0)
                dpi = value.trimmed();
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
        // Whole or not at all; something there already is left alone.
        bool existed = false;
        return createFile(folder, name, data, 0644, &existed) || existed;
    }
    // A folder only root may change: the copy is made by the administrator runner
    // from a private file, and never replaces what is there.
    QTemporaryFile tmp;
    if (!tmp.open() || tmp.write(data) != data.size() || !tmp.flush()) return false;
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
    const CommandResult r = privilegedRunner().run(
        {ov::cupstool::cp, QStringLiteral("--no-clobber"),
         QStringLiteral("--no-dereference"), QStringLiteral("--"), tmp.fileName(), dest});
    return r.ok();
}

QList<QPair<QString, QString>> devicesInDeviceListing(const QString& output) {
    QList<QPair<QString, QString>> devices;
    const QLatin1String head("device for ");
    for (const QString& line : text::outputLines(output)) {
        if (!line.startsWith(head)) continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'), head.size());
        if (colon <= head.size()) continue;
        devices.append({line.mid(head.size(), colon - head.size()), line.mid(colon + 1).trimmed()});
    }
    return devices;
}

QSet<QString> queuesInDeviceListing(const QString& output) {
    QSet<QString> names;
    for (const auto& device : devicesInDeviceListing(output)) names.insert(device.first.toLower());
    return names;
}

bool driverDeviceUri(const QString& uri) {
    static const char* const schemes[] = {"vusb", "vusbu", "vusbl", "vdri",
                                          "vusbo", "ddri", "ddri97", "ddri80"};
    const qsizetype colon = uri.indexOf(QLatin1Char(':'));
    if (colon <= 0) return false;
    const QString scheme = uri.left(colon);
    for (const char* s : schemes)
        if (scheme.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
    // The local ports of the program's own print server and shared printers.
    for (const char* local : {"socket://localhost:6631", "socket://localhost:6632"}) {
        const QLatin1String l(local);
        if (uri.startsWith(l, Qt::CaseInsensitive) &&
            (uri.size() == l.size() || uri.at(l.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

namespace {

QLatin1String markEnd(WorkMark kind) {
    return kind == WorkMark::Save ? QLatin1String(".ovsaving") : QLatin1String(".ovdeleting");
}

// The marks (their names in lower case) of this run's work not yet known to
// have ended: a run that ended does not leave them behind.
QSet<QString>& marksOfThisRun() {
    static QSet<QString> marks;
    return marks;
}

}  // namespace

QString markName(WorkMark kind, const QString& ppdFileName) {
    return QLatin1Char('.') + ppdFileName + markEnd(kind);
}

QString ppdOfMark(WorkMark kind, const QString& name) {
    const QLatin1String end = markEnd(kind);
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(end)) return QString();
    const QString ppd = name.mid(1, name.size() - 1 - end.size());
    return plainPpdFileName(ppd) ? ppd : QString();
}

bool markOfThisRun(const QString& name) {
    return marksOfThisRun().contains(name.toLower());
}

bool markUnderWay(WorkMark kind, const QString& folder, const QString& ppdFileName) {
    if (!plainPpdFileName(ppdFileName)) return false;
    const QString name = markName(kind, ppdFileName);
    marksOfThisRun().insert(name.toLower());
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
        bool existed = false;
        return createFile(folder, name, QByteArray(), 0644, &existed) || existed;
    }
    // An empty file: that it is there is all it says.
    return privilegedRunner()
        .run({cupstool::install, QStringLiteral("-m"), QStringLiteral("0644"),
              QStringLiteral("-T"), QStringLiteral("/dev/null"),
              folder + QLatin1Char('/') + name})
        .ok();
}

bool clearMark(WorkMark kind, const QString& folder, const QString& ppdFileName) {
    if (!plainPpdFileName(ppdFileName)) return false;
    const QString name = markName(kind, ppdFileName);
    marksOfThisRun().remove(name.toLower());
    return removeFromPpdFolder(folder + QLatin1Char('/') + name);
}

bool removeFromPpdFolder(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return true;
    if (QFile::remove(path)) return true;
    return privilegedRunner()
               .run({cupstool::rm, QStringLiteral("-f"), QStringLiteral("--"), path})
               .ok() &&
           ::lstat(QFile::encodeName(path).constData(), &st) != 0;
}

void forgetSavesUnderWay() {
    marksOfThisRun().clear();
}

namespace {

// The queues CUPS has, by name in lower case (as CUPS compares them): each
// with its name as CUPS spells it and its device URI.
using CupsQueues = QHash<QString, QPair<QString, QString>>;

// The queues CUPS has, from one "lpstat -v"; nullopt when it did not answer. On
// any thread (responsive: on the interface thread, which paints meanwhile).
std::optional<CupsQueues> queuesCupsHas(bool responsive) {
    RunOptions opt;
    opt.timeoutMs = 10000;
    opt.keepUiResponsive = responsive;
    const CommandResult r = runCommand({cupstool::lpstat, QStringLiteral("-v")}, opt);
    if (r.ok()) {
        CupsQueues queues;
        for (const auto& device : devicesInDeviceListing(r.outText()))
            queues.insert(device.first.toLower(), device);
        return queues;
    }
    // A scheduler without queues says so and fails.
    if (r.started && !r.timedOut && r.exitCode == 1 &&
        r.errText().contains(QLatin1String("No destinations added")))
        return CupsQueues();
    return std::nullopt;
}

}  // namespace

}  // namespace ov

namespace UtilityMod {

namespace {

// What the reading of one entry of the PPD folder found.
struct EntryRead {
    bool skipped = false;  // no queue's PPD, or not a regular file
    bool failed = false;   // could not be read
    bool stated = false;
    struct stat st {};
    bool known = false;  // unchanged since the listing before: info is what it gave then
    timespec readAt{};
    ov::PpdQueueInfo info;
    QByteArray bytes;  // kept only when the file's copy under its own name is missing
};

EntryRead readEntry(const QString& dir, const QString& entry,
                    const QHash<QString, ov::ListedFile>& before) {
    EntryRead r;
    if (entry.contains(QLatin1String(".ppd.O"), Qt::CaseInsensitive) ||
        // Hidden entries are no queue's PPD: the new copy of a write in progress, or
        // one a killed write left behind.
        entry.startsWith(QLatin1Char('.'))) {
        r.skipped = true;
        return r;
    }
    const QString path = dir + QLatin1Char('/') + entry;
    // A file unchanged since the last listing gives what it gave then; any other
    // is read (regular files only, no link followed: readRegularFile refuses the
    // rest).
    r.stated = ::lstat(QFile::encodeName(path).constData(), &r.st) == 0;
    if (const ov::PpdQueueInfo* known =
            r.stated ? ov::unchangedFile(before, path, r.st) : nullptr) {
        r.known = true;
        r.info = *known;
        return r;
    }
    // Taken after the lstat: a change in between leaves a stat that differs from
    // the file's at the next listing, which then reads it again.
    ::clock_gettime(CLOCK_REALTIME, &r.readAt);
    const ov::ReadResult rr = ov::readRegularFile(path, ov::kMaxPpdBytes, &r.bytes);
    r.skipped = rr == ov::ReadResult::Skip;
    r.failed = rr == ov::ReadResult::Error;
    if (r.skipped || r.failed) return r;
    // Only the head with the settings lines is decoded (most of a PPD is page
    // sizes after it).
    r.info = ov::readPpdQueueInfo(ov::ppdSettingsPart(r.bytes));
    struct stat cst {};
    if (!r.info.ours || !ov::plainPpdFileName(r.info.fileName) ||
        ::lstat(QFile::encodeName(dir + QLatin1Char('/') + r.info.fileName).constData(), &cst) == 0)
        r.bytes.clear();
    return r;
}

// The fewest entries worth a thread of their own.
constexpr qsizetype kEntriesPerThread = 100;

// The PPD folder as read, entry by entry, in name order: on any thread.
struct FolderRead {
    QString dir;
    bool isDir = false;
    QStringList entries;
    QList<EntryRead> reads;
    QStringList marks;  // the marks of work (ov::markName) among the entries
};

FolderRead readFolder(const QString& dir, const QHash<QString, ov::ListedFile>& before) {
    FolderRead f;
    f.dir = dir;
    f.isDir = QFileInfo(dir).isDir();
    if (!f.isDir) return f;
    f.entries = ov::folderEntries(dir);
    for (const QString& entry : std::as_const(f.entries))
        if (!ov::ppdOfMark(ov::WorkMark::Save, entry).isEmpty() ||
            !ov::ppdOfMark(ov::WorkMark::Deletion, entry).isEmpty())
            f.marks << entry;
    const qsizetype n = f.entries.size();
    f.reads.resize(n);
    // Many files are read by several threads at once, each a run of entries of
    // its own (the reading waits mostly for the disk and the page cache).
    const qsizetype threads = std::clamp<qsizetype>(
        n / kEntriesPerThread, 1, std::max(1u, std::min(std::thread::hardware_concurrency(), 8u)));
    EntryRead* reads = f.reads.data();  // one slot each, written by one thread
    const auto readRun = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) reads[i] = readEntry(dir, f.entries.at(i), before);
    };
    std::vector<std::thread> helpers;
    for (qsizetype t = 1; t < threads; ++t)
        helpers.emplace_back(readRun, n * t / threads, n * (t + 1) / threads);
    readRun(0, n / threads);
    for (std::thread& h : helpers) h.join();
    return f;
}

// Rebuilds InstalledPrinters from a reading of the folder (on the interface
// thread: it may ask the person and write copies), with before the files known
// when the reading began.
void takeFolder(FolderRead f, const QHash<QString, ov::ListedFile>& before) {
    InstalledPrinters.clear();
    ov::listedFiles().clear();
    if (!f.isDir) return;
    const QString& dir = f.dir;
    // A copy the listing writes is read after the entries that were there, where
    // it gives the same display name and takes the record of the file it was
    // copied from.
    QStringList& entries = f.entries;
    QSet<QString> listed(entries.cbegin(), entries.cend());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EntryRead r =
            i < f.reads.size() ? std::move(f.reads[i]) : readEntry(dir, entries.at(i), before);
        if (r.skipped) continue;
        if (r.failed) {
            ov::ui().message(QString::fromLatin1(ov::kNoAdminPasswordMessage));
            return;
        }
        const QString path = dir + QLatin1Char('/') + entries.at(i);
        if (r.known)
            ov::listedFiles().insert(path, before.value(path));
        else if (r.stated)
            ov::rememberFile(path, r.st, r.readAt, r.info);
        const ov::PpdQueueInfo& info = r.info;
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
        // The copy holds the file's text as read (a file known from the last
        // listing, or one whose copy was there when it was read, is read now).
        QByteArray bytes = std::move(r.bytes);
        if (bytes.isEmpty()) {
            if (ov::readRegularFile(path, ov::kMaxPpdBytes, &bytes) != ov::ReadResult::Ok) {
                ov::ui().message(QString::fromLatin1(ov::kNoAdminPasswordMessage));
                return;
            }
        }
        bytes.replace('\n', '\r');
        if (!ov::writeNewPpdCopy(dir, info.fileName, bytes)) {
            ov::ui().message(QString::fromLatin1(ov::kNoAdminPasswordMessage));
            return;
        }
        if (!listed.contains(info.fileName)) {
            listed.insert(info.fileName);
            entries.append(info.fileName);
        }
    }
}

// The queues CUPS had at its last answer to a listing (nullopt: none yet, or it
// did not answer), with the queues installed since.
std::optional<ov::CupsQueues> g_cupsQueues;

CutOffSaveRepair g_saveRepair;
CutOffDeletionRepair g_deletionRepair;
bool g_repairing = false;  // a repair of a save or a deletion is under way

// Marks the listed queues that CUPS does not have (by its last answer).
void markQueuesCupsLacks() {
    for (int i = 0; i < InstalledPrinters.Count(); ++i) {
        InstalledPrinter rec = InstalledPrinters.ValueAt(i);
        if (g_cupsQueues->contains(rec.InternalName.toLower())) continue;
        rec.problem = QString::fromLatin1(ov::kCupsLacksQueue);
        InstalledPrinters.setValue(rec.ExternalName, rec);
    }
}

// Takes the queue (its CUPS name in lower case) out of the list.
void dropListedQueue(const QString& key) {
    InstalledPrintersDict kept;
    for (int i = 0; i < InstalledPrinters.Count(); ++i)
        if (InstalledPrinters.ValueAt(i).InternalName.toLower() != key)
            kept.setValue(InstalledPrinters.Key(i), InstalledPrinters.ValueAt(i));
    InstalledPrinters = kept;
}

// Finishes the deletions a run ended during (their marks among the folder's
// entries' names marks) when repair is set; returns the queues (lower case)
// CUPS still has whose deletion is left.
QSet<QString> finishCutOffDeletions(const QStringList& marks, bool repair) {
    QSet<QString> left;
    for (const QString& mark : marks) {
        const QString ppd = ov::ppdOfMark(ov::WorkMark::Deletion, mark);
        // A listing the events of a repair's wait ran may have left no answer.
        if (ppd.isEmpty() || !g_cupsQueues) continue;
        const QString key = ppd.chopped(4).toLower();
        const bool cupsHasIt = g_cupsQueues->contains(key);
        const QString queue = cupsHasIt ? g_cupsQueues->value(key).first : ppd.chopped(4);
        // A deletion of this run is not run again (its outcome was told, or it
        // is under way); once CUPS no longer has the queue, its PPD goes. One
        // repair at a time: its wait lets events run.
        if (repair && !g_repairing && g_deletionRepair && !(cupsHasIt && ov::markOfThisRun(mark))) {
            g_repairing = true;
            const bool finished = g_deletionRepair(queue, cupsHasIt);
            g_repairing = false;
            if (finished) {
                dropListedQueue(key);
                if (g_cupsQueues) g_cupsQueues->remove(key);
                continue;
            }
        }
        if (cupsHasIt) left.insert(key);
    }
    return left;
}

// The listed queues against what CUPS has (by its last answer), with the marks
// of saves and deletions the folder holds (its entries' names): see
// GetInstalledPrinters. Saves and deletions are put right only when repair is
// set.
void settleWithCups(const QStringList& marks, bool repair) {
    if (!g_cupsQueues) return;
    const QSet<QString> deletionsLeft = finishCutOffDeletions(marks, repair);
    if (!g_cupsQueues) return;
    markQueuesCupsLacks();
    const QString dir = ov::paths().ppdDir();
    // The listed queues by CUPS name (lower case), each with its display name.
    QHash<QString, QString> listed;
    for (int i = 0; i < InstalledPrinters.Count(); ++i) {
        listed.insert(InstalledPrinters.ValueAt(i).InternalName.toLower(),
                      InstalledPrinters.Key(i));
    }
    // Queues of a save cut off whose PPD the folder lacks: this program's, too.
    QSet<QString> cutOffWithoutPpd;
    for (const QString& mark : marks) {
        const QString ppd = ov::ppdOfMark(ov::WorkMark::Save, mark);
        if (ppd.isEmpty()) continue;
        const QString key = ppd.chopped(4).toLower();
        // A queue whose deletion is left gets no settings.
        if (ov::markOfThisRun(mark) || deletionsLeft.contains(key)) continue;
        // Nothing to give settings to: the queue is not made here (the PPD of
        // an install cut off stays marked as not installed in CUPS).
        if (!g_cupsQueues->contains(key)) {
            ov::clearMark(ov::WorkMark::Save, dir, ppd);
            continue;
        }
        const auto at = listed.constFind(key);
        if (at == listed.cend()) {
            cutOffWithoutPpd.insert(key);
            continue;
        }
        // One repair at a time: its wait lets events run, and a listing they
        // start leaves the save as it is.
        if (!repair || g_repairing) continue;
        InstalledPrinter rec = InstalledPrinters.Value(*at);
        const QString queue = g_cupsQueues->value(key).first;
        // The PPD as the folder spells it (the mark names it as the save did).
        const QString file = ov::entriesNamedIgnoringCase(dir, ppd).value(0, ppd);
        g_repairing = true;
        const bool repaired = g_saveRepair && g_saveRepair(queue, dir + QLatin1Char('/') + file);
        g_repairing = false;
        if (repaired && ov::clearMark(ov::WorkMark::Save, dir, ppd)) continue;
        rec.problem = QString::fromLatin1(ov::kSaveCutOff);
        InstalledPrinters.setValue(rec.ExternalName, rec);
    }
    // The program's queues CUPS has whose PPD the folder lacks, after the others
    // in name order.
    QStringList missing;
    for (auto it = g_cupsQueues->cbegin(); it != g_cupsQueues->cend(); ++it) {
        if (listed.contains(it.key())) continue;
        if (cutOffWithoutPpd.contains(it.key()) || deletionsLeft.contains(it.key()) ||
            ov::driverDeviceUri(it->second))
            missing << it->first;
    }
    std::sort(missing.begin(), missing.end());
    for (const QString& queue : std::as_const(missing)) {
        if (InstalledPrinters.HasKey(queue) || !isValidCupsQueueName(queue)) continue;
        InstalledPrinter rec;
        rec.ExternalName = queue;
        rec.InternalName = queue;
        rec.OstrevaneDriver = true;
        rec.problem = QString::fromLatin1(ov::kPpdMissing);
        rec.ppdMissing = true;
        InstalledPrinters.setValue(queue, rec);
    }
    // A deletion left undone says so before anything else wrong with the queue.
    for (int i = 0; i < InstalledPrinters.Count(); ++i) {
        InstalledPrinter rec = InstalledPrinters.ValueAt(i);
        if (!deletionsLeft.contains(rec.InternalName.toLower())) continue;
        rec.problem = QString::fromLatin1(ov::kDeletionCutOff);
        InstalledPrinters.setValue(InstalledPrinters.Key(i), rec);
    }
}

bool g_listingDue = false;
// The reading of the folder under way on a thread of its own, if any.
QPointer<ov::BackgroundWork> g_listing;

// Lets a reading under way end, its result dropped.
void dropBackgroundListing() {
    delete g_listing.data();
    g_listing.clear();
}

}  // namespace

void PutOffInstalledPrinters() {
    dropBackgroundListing();
    InstalledPrinters.clear();
    g_listingDue = true;
}

void ListInstalledPrintersWhenDue() {
    if (ov::BackgroundWork* reading = g_listing.data()) {
        reading->wait();  // lists, unless a listing came first
        dropBackgroundListing();
    }
    if (g_listingDue) GetInstalledPrinters();
}

void ListInstalledPrintersInBackground() {
    if (!g_listingDue || g_listing) return;
    auto read = std::make_shared<FolderRead>();
    // CUPS is asked on the same thread, when there is a PPD folder.
    auto cups = std::make_shared<std::optional<ov::CupsQueues>>();
    const QString dir = ov::paths().ppdDir();
    const QHash<QString, ov::ListedFile> before = ov::listedFiles();
    g_listing = new ov::BackgroundWork(
        [read, cups, dir, before] {
            *read = readFolder(dir, before);
            if (read->isDir) *cups = ov::queuesCupsHas(false);
        },
        [read, cups, before] {
            if (!g_listingDue) return;
            g_listingDue = false;
            const QStringList marks = read->marks;
            takeFolder(std::move(*read), before);
            g_cupsQueues = *cups;
            // Taken: a repair's wait below lets events run, and nothing may end
            // this work from them.
            g_listing->deleteLater();
            g_listing.clear();
            settleWithCups(marks, true);
        });
}

bool InstalledPrintersDue() {
    return g_listingDue;
}

namespace {

// The listing on the interface thread; asks CUPS which queues it has when ask
// is set and a queue is listed.
void listNow(bool ask) {
    dropBackgroundListing();
    g_listingDue = false;
    // What the listing before learnt; this one keeps what it meets again.
    const QHash<QString, ov::ListedFile> before = ov::listedFiles();
    const QString dir = ov::paths().ppdDir();
    FolderRead read = readFolder(dir, before);
    const bool isDir = read.isDir;
    const QStringList marks = read.marks;
    takeFolder(std::move(read), before);
    // Also with no PPD left: CUPS may still have queues of the program.
    if (ask) g_cupsQueues = isDir ? ov::queuesCupsHas(true) : std::nullopt;
    settleWithCups(marks, ask);
}

}  // namespace

void GetInstalledPrinters() {
    listNow(true);
}

void ListInstalledPrintersAfterInstall(const QString& queue) {
    if (g_cupsQueues && !g_cupsQueues->contains(queue.toLower()))
        g_cupsQueues->insert(queue.toLower(), {queue, QString()});
    listNow(false);
}

CutOffSaveRepair setCutOffSaveRepair(CutOffSaveRepair repair) {
    std::swap(g_saveRepair, repair);
    return repair;
}

CutOffDeletionRepair setCutOffDeletionRepair(CutOffDeletionRepair repair) {
    std::swap(g_deletionRepair, repair);
    return repair;
}

bool listedWithoutPpd(const QString& internalName) {
    for (int i = 0; i < InstalledPrinters.Count(); ++i) {
        const InstalledPrinter& rec = InstalledPrinters.ValueAt(i);
        if (rec.ppdMissing && rec.InternalName.compare(internalName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace UtilityMod
