// The one write every file of the program goes through: each failed step keeps
// the old file and leaves no copy, a full disk is told, and the leftovers of a
// killed write are swept by the next write of the name.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <sys/types.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/SafeFiles.h"
#include "support/FullDisk.h"
#include "support/TestEnv.h"

namespace {

// The names the files had when this program synced them, while a test listens.
QStringList* g_synced = nullptr;

}  // namespace

// Every fsync of this program comes here first (the program's own definition
// goes before the C library's), then goes on to the real one.
extern "C" int fsync(int fd) {
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
    if (g_synced) {
        const QString path = QFile::symLinkTarget(QString("/proc/self/fd/%1").arg(fd));
        *g_synced << QFileInfo(path).fileName();
    }
    return real(fd);
}

namespace {

// Records the names synced while it lives.
class SyncWatch {
public:
    SyncWatch() { g_synced = &names; }
    ~SyncWatch() { g_synced = nullptr; }
    QStringList names;
};

int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                   QDir::NoDotAndDotDot,
                               QDir::Name);
}

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir = root.path("files");
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(ov::test::writeFile(dir + "/keep.txt", "old contents\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(dir + "/keep.txt").constData(), 0640), 0);
    }
    ov::test::TempRoot root;
    QString dir;
};

}  // namespace

TEST_F(AtomicWrite, AFailedStepKeepsTheOldFileAndLeavesNoCopy) {
    struct Case {
        ov::WriteStep step;
        int err;
        const char* text;
    } cases[] = {
        {ov::WriteStep::Create, ENOSPC, "No space left on device"},
        {ov::WriteStep::Write, ENOSPC, "No space left on device"},
        {ov::WriteStep::Write, EDQUOT, "Disk quota exceeded"},
        {ov::WriteStep::Sync, EIO, "Input/output error"},
        {ov::WriteStep::Rename, EROFS, "Read-only file system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step));
        ov::test::ScopedWriteFault fault(c.step, c.err);
        QString why;
        EXPECT_FALSE(ov::saveFile(dir + "/keep.txt", QByteArray(10000, 'n'), -1, &why));
        EXPECT_EQ(why, c.text);
        EXPECT_FALSE(ov::replaceFile(dir, "keep.txt", "new", 0644, &why));
        EXPECT_EQ(why, QString("Could not write %1/keep.txt: %2").arg(dir, c.text));
        bool existed = true;
        EXPECT_FALSE(ov::createFile(dir, "fresh.txt", "new", 0644, &existed));
        EXPECT_FALSE(existed);
        EXPECT_EQ(ov::test::readFile(dir + "/keep.txt"), "old contents\n");
        EXPECT_EQ(modeOf(dir + "/keep.txt"), 0640);
        EXPECT_EQ(entries(dir), QStringList{"keep.txt"});
    }
    // The folder's sync fails after the rename: the new file is in place, but the
    // write is not called done.
    {
        ov::test::ScopedWriteFault fault(ov::WriteStep::FolderSync, EIO);
        QString why;
        EXPECT_FALSE(ov::saveFile(dir + "/keep.txt", "newer", -1, &why));
        EXPECT_EQ(why, "Input/output error");
        EXPECT_EQ(entries(dir), QStringList{"keep.txt"});
    }
    // Without a fault: the new contents, the old file's mode kept (-1) or the one given.
    EXPECT_TRUE(ov::saveFile(dir + "/keep.txt", "newest", -1));
    EXPECT_EQ(ov::test::readFile(dir + "/keep.txt"), "newest");
    EXPECT_EQ(modeOf(dir + "/keep.txt"), 0640);
    EXPECT_TRUE(ov::replaceFile(dir, "keep.txt", "x", 0600));
    EXPECT_EQ(modeOf(dir + "/keep.txt"), 0600);
    EXPECT_EQ(entries(dir), QStringList{"keep.txt"});
}

TEST_F(AtomicWrite, AFullFileSystemIsToldAndTheOldFileKept) {
    const QString small = root.path("small");
    OV_FULL_TMPFS(tmpfs, small);
    ASSERT_TRUE(ov::test::writeFile(small + "/keep.txt", "old contents\n"));
    ASSERT_TRUE(tmpfs.fill());
    QString why;
    // Larger than a page, and a single byte: no room for either.
    EXPECT_FALSE(ov::saveFile(small + "/keep.txt", QByteArray(20000, 'n'), -1, &why));
    EXPECT_EQ(why, "No space left on device");
    EXPECT_FALSE(ov::saveFile(small + "/keep.txt", "n", -1, &why));
    EXPECT_EQ(why, "No space left on device");
    bool existed = true;
    EXPECT_FALSE(ov::createFile(small, "fresh.txt", "n", 0644, &existed));
    EXPECT_FALSE(existed);
    EXPECT_EQ(ov::test::readFile(small + "/keep.txt"), "old contents\n");
    EXPECT_EQ(entries(small), QStringList({"filler", "keep.txt"}));
}

TEST_F(AtomicWrite, LeftoversOfAKilledWriteAreSweptByTheNextWriteOfTheName) {
    // What killed writes of keep.txt left (the program's own temporary names),
    // beside names that only look alike: other programs' files (an editor's swap
    // file, a backup) are never taken.
    const QStringList leftovers = {ov::temporaryName("keep.txt"), ov::temporaryName("keep.txt"),
                                   ".keep.txt.ovtmp-0000000000000"};
    const QStringList others = {
        ".keep.txt.swp", ".keep.txt.bak", ".keep.txt.new", ".keep.txt.a", ".keep.txt.3w5e11264sgsg",
        ".keep.txt.ovtmp-000000000000", ".keep.txt.ovtmp-00000000000000",
        ".keep.txt.ovtmp-000000000000A", ".keep.txt.ovtmp-0000000000000.swp",
        ".other.txt.ovtmp-0000000000000", "keep.txt.ovtmp-0000000000000", ".keep.txt."};
    for (const QString& n : leftovers + others) ASSERT_TRUE(ov::test::writeFile(dir + "/" + n, "x"));
    // A folder is never removed by a write.
    ASSERT_TRUE(QDir().mkpath(dir + "/.keep.txt.ovtmp-000000000000z"));

    EXPECT_EQ(ov::writeLeftovers(dir, "keep.txt").size(), 4);  // with the folder
    EXPECT_EQ(ov::writeLeftovers(dir, "Keep.TXT", Qt::CaseInsensitive).size(), 4);
    EXPECT_TRUE(ov::writeLeftovers(dir, "Keep.TXT").isEmpty());

    ASSERT_TRUE(ov::saveFile(dir + "/keep.txt", "new", -1));
    QStringList expected = others + QStringList{"keep.txt", ".keep.txt.ovtmp-000000000000z"};
    expected.sort();
    QStringList now = entries(dir);
    now.sort();
    EXPECT_EQ(now, expected);

    // Of every name, only the plain files left long enough ago.
    const QString fresh = ov::temporaryName("fresh.PPD"), old = ov::temporaryName("old.PPD");
    ASSERT_TRUE(ov::test::writeFile(dir + "/" + fresh, "x"));
    ASSERT_TRUE(ov::test::writeFile(dir + "/" + old, "x"));
    const struct timeval longAgo[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(dir + "/" + old).constData(), longAgo), 0);
    ASSERT_EQ(::utimes(QFile::encodeName(dir + "/.keep.txt.swp").constData(), longAgo), 0);
    EXPECT_EQ(ov::staleWriteLeftovers(dir, 600), QStringList{old});
    QStringList any = {fresh, old, ".other.txt.ovtmp-0000000000000"};
    any.sort();
    EXPECT_EQ(ov::staleWriteLeftovers(dir, 0), any);

    // createFile makes a name only once, whole; a taken name is told and kept.
    bool existed = false;
    ASSERT_TRUE(ov::test::writeFile(dir + "/.made.txt.new", "partial"));
    EXPECT_TRUE(ov::createFile(dir, "made.txt", "first", 0644, &existed));
    EXPECT_FALSE(existed);
    EXPECT_TRUE(QFile::exists(dir + "/.made.txt.new"));  // not the program's name
    EXPECT_FALSE(ov::createFile(dir, "made.txt", "second", 0644, &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(ov::test::readFile(dir + "/made.txt"), "first");
    EXPECT_EQ(modeOf(dir + "/made.txt"), 0644);
}

// The new file is on the disk before its name replaces the old one: it is synced
// under its temporary name, then the folder is. Without that, a power loss could
// leave the name on an empty file.
TEST_F(AtomicWrite, TheNewFileIsSyncedUnderItsTemporaryNameBeforeTheRename) {
    {
        SyncWatch synced;
        ASSERT_TRUE(ov::saveFile(dir + "/keep.txt", "new contents\n", -1));
        ASSERT_EQ(synced.names.size(), 2) << synced.names.join(' ').toStdString();
        const QRegularExpression temporary("^\\.keep\\.txt\\..+$");  // not the name itself
        EXPECT_TRUE(temporary.match(synced.names[0]).hasMatch()) << synced.names[0].toStdString();
        EXPECT_EQ(synced.names[1], "files");
    }
    // A file whose loss costs nothing is not waited for.
    SyncWatch synced;
    ASSERT_TRUE(ov::replaceFile(dir, "cache.txt", "x", 0644, nullptr, ov::FileSync::None));
    EXPECT_TRUE(synced.names.isEmpty()) << synced.names.join(' ').toStdString();
    EXPECT_EQ(ov::test::readFile(dir + "/keep.txt"), "new contents\n");
}

// A link the user keeps at a file's name (to a synced folder, a dotfiles
// repository) stays a link, and the file it leads to gets the new bytes, written
// as atomically in its own folder. A link someone else could have planted or
// swapped is replaced, never followed.
TEST_F(AtomicWrite, AUsersOwnLinkIsWrittenThroughAndOthersAreReplaced) {
    const QString synced = root.path("synced");
    ASSERT_TRUE(QDir().mkpath(synced + "/deeper"));
    ASSERT_TRUE(ov::test::writeFile(synced + "/main.prx", "old settings"));
    ASSERT_EQ(::chmod(QFile::encodeName(synced + "/main.prx").constData(), 0600), 0);
    struct Case {
        const char* name;
        QString linkTo;   // what the link at dir/name holds
        QString landsIn;  // the file that must get the bytes
    } cases[] = {
        {"absolute.prx", synced + "/main.prx", synced + "/main.prx"},
        {"relative.prx", "../synced/main.prx", synced + "/main.prx"},
        {"dangling.prx", synced + "/deeper/new.prx", synced + "/deeper/new.prx"},
        {"chain.prx", "absolute.prx", synced + "/main.prx"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(QFile::link(c.linkTo, dir + "/" + c.name)) << c.name;
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = "settings " + QByteArray::number(++round);
        QString why;
        ASSERT_TRUE(ov::saveFile(dir + "/" + c.name, bytes, -1, &why)) << why.toStdString();
        EXPECT_TRUE(QFileInfo(dir + "/" + c.name).isSymLink());
        EXPECT_EQ(ov::test::readFile(c.landsIn), bytes);
        EXPECT_TRUE(ov::writeLeftovers(QFileInfo(c.landsIn).absolutePath(),
                                       QFileInfo(c.landsIn).fileName())
                        .isEmpty());
    }
    EXPECT_EQ(modeOf(synced + "/main.prx"), 0600);  // -1 keeps the linked file's mode
    EXPECT_TRUE(ov::saveFile(dir + "/absolute.prx", "given", 0640));
    EXPECT_EQ(modeOf(synced + "/main.prx"), 0640);
    // The program's own files in its folders (a queue's PPD, the helper's record)
    // never write through a link.
    ASSERT_TRUE(QFile::link(synced + "/main.prx", dir + "/own.pid"));
    EXPECT_TRUE(ov::replaceFile(dir, "own.pid", "1", 0644));
    EXPECT_FALSE(QFileInfo(dir + "/own.pid").isSymLink());
    EXPECT_EQ(ov::test::readFile(synced + "/main.prx"), "given");

    // Links that lead round in a circle are told, and nothing is written.
    ASSERT_TRUE(QFile::link("round2", dir + "/round1"));
    ASSERT_TRUE(QFile::link("round1", dir + "/round2"));
    QString why;
    EXPECT_FALSE(ov::saveFile(dir + "/round1", "x", -1, &why));
    EXPECT_EQ(why, "its links lead round in a circle");

    // In a folder that others may change, the link is replaced by a plain file.
    const QString shared = root.path("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(synced + "/main.prx", shared + "/planted"));
    ASSERT_TRUE(ov::saveFile(shared + "/planted", "not through", 0600));
    EXPECT_FALSE(QFileInfo(shared + "/planted").isSymLink());
    EXPECT_EQ(ov::test::readFile(synced + "/main.prx"), "given");
    // As root, a link of another user's in that user's folder is never followed.
    if (::geteuid() == 0) {
        const QString theirs = root.path("theirs");
        ASSERT_TRUE(QDir().mkpath(theirs));
        ASSERT_TRUE(QFile::link(synced + "/main.prx", theirs + "/planted"));
        ASSERT_EQ(::lchown(QFile::encodeName(theirs + "/planted").constData(), 65534, 65534), 0);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        ASSERT_TRUE(ov::saveFile(theirs + "/planted", "not through", 0600));
        EXPECT_FALSE(QFileInfo(theirs + "/planted").isSymLink());
        EXPECT_EQ(ov::test::readFile(synced + "/main.prx"), "given");
    }
}

// Folders are made through descriptors: whatever the umask, with the mode given;
// a link on the way that someone else could have put there is refused, and
// nothing is made where it leads.
TEST_F(AtomicWrite, MakeFoldersRefusesLinksOthersCouldPlant) {
    const mode_t old = ::umask(0077);
    EXPECT_TRUE(ov::makeFolders(dir + "/a/b/c", 0755));
    ::umask(old);
    for (const char* d : {"/a", "/a/b", "/a/b/c"}) EXPECT_EQ(modeOf(dir + d), 0755) << d;
    EXPECT_TRUE(ov::makeFolders(dir + "/a/b/c", 0700));  // there already: left as it is
    EXPECT_EQ(modeOf(dir + "/a/b/c"), 0755);

    const QString outside = root.path("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    // The user's own link in the user's own folder is taken.
    ASSERT_TRUE(QFile::link(outside, dir + "/mine"));
    EXPECT_TRUE(ov::makeFolders(dir + "/mine/made", 0700));
    EXPECT_TRUE(QFileInfo(outside + "/made").isDir());

    // In a folder others may change, a link is refused.
    const QString shared = root.path("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(outside, shared + "/planted"));
    EXPECT_FALSE(ov::makeFolders(shared + "/planted/evil", 0755));
    EXPECT_FALSE(QFileInfo::exists(outside + "/evil"));
    // As root in a user's folder, the user's link is refused.
    if (::geteuid() == 0) {
        const QString home = root.path("userhome");
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QFile::link(outside, home + "/.config"));
        ASSERT_EQ(::lchown(QFile::encodeName(home + "/.config").constData(), 65534, 65534), 0);
        ASSERT_EQ(::chown(QFile::encodeName(home).constData(), 65534, 65534), 0);
        EXPECT_FALSE(ov::makeFolders(home + "/.config/ostrevane", 0700));
        EXPECT_FALSE(QFileInfo::exists(outside + "/ostrevane"));
    }
}
