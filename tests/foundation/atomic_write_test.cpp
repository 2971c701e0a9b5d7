// The one write every file of the program goes through: each failed step keeps
// the old file and leaves no copy, a full disk is told, and the leftovers of a
// killed write are swept by the next write of the name.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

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
    // What killed writes of keep.txt left, beside names that only look alike.
    const QStringList leftovers = {".keep.txt.3w5e11264sgsg", ".keep.txt.new", ".keep.txt.a"};
    const QStringList others = {".KEEP.TXT.abc", ".keep.txt.ABC", ".keep.txt.a.b", ".keep.txt.",
                                ".keep.txt.new.old", ".other.txt.abc", "keep.txt.abc",
                                ".keep.txt.12345678901234"};
    for (const QString& n : leftovers + others) ASSERT_TRUE(ov::test::writeFile(dir + "/" + n, "x"));
    ASSERT_TRUE(QDir().mkpath(dir + "/.keep.txt.dir"));  // a folder is never removed

    EXPECT_EQ(ov::writeLeftovers(dir, "keep.txt").size(), 4);  // with the folder
    QStringList anyCase = ov::writeLeftovers(dir, "Keep.TXT", Qt::CaseInsensitive);
    anyCase.sort();
    EXPECT_EQ(anyCase, QStringList({".KEEP.TXT.abc", ".keep.txt.3w5e11264sgsg", ".keep.txt.a",
                                    ".keep.txt.dir", ".keep.txt.new"}));

    ASSERT_TRUE(ov::saveFile(dir + "/keep.txt", "new", -1));
    QStringList expected = others + QStringList{"keep.txt", ".keep.txt.dir"};
    expected.sort();
    QStringList now = entries(dir);
    now.sort();
    EXPECT_EQ(now, expected);

    // createFile makes a name only once, whole; a taken name is told and kept.
    bool existed = false;
    ASSERT_TRUE(ov::test::writeFile(dir + "/.made.txt.new", "partial"));
    EXPECT_TRUE(ov::createFile(dir, "made.txt", "first", 0644, &existed));
    EXPECT_FALSE(existed);
    EXPECT_FALSE(QFile::exists(dir + "/.made.txt.new"));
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
        const QRegularExpression temporary("^\\.keep\\.txt\\.[0-9a-z]+$");
        EXPECT_TRUE(temporary.match(synced.names[0]).hasMatch()) << synced.names[0].toStdString();
        EXPECT_EQ(synced.names[1], "files");
    }
    // A file whose loss costs nothing is not waited for.
    SyncWatch synced;
    ASSERT_TRUE(ov::replaceFile(dir, "cache.txt", "x", 0644, nullptr, ov::FileSync::None));
    EXPECT_TRUE(synced.names.isEmpty()) << synced.names.join(' ').toStdString();
    EXPECT_EQ(ov::test::readFile(dir + "/keep.txt"), "new contents\n");
}
