// File operations as root: argv only, never through a planted link.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "core/SecureShell.h"
#include "support/TestEnv.h"

namespace {

// Each test gets a fresh temporary root with an empty Backend folder, a small script at src/vusb
// to copy, and an outside folder holding a victim file that planted links point at. With
// passThrough set, the fake runner records every argv and also really runs it, so tests can check
// both the recorded calls and the files on disk.
class FileOps : public ::testing::Test {
protected:
    void SetUp() override {
        App::resetForTests();
        fake.runner.passThrough = true;
        root = env.root();
        ASSERT_TRUE(QDir().mkpath(root + "/opt/ostrevane/Backend"));
        ASSERT_TRUE(ov::test::writeFile(env.path("src/vusb"), "#!/bin/sh\n"));
        outside = env.path("outside");
        ASSERT_TRUE(QDir().mkpath(outside));
        // The victim's content and mode are checked later; if they are unchanged, no operation
        // wrote through a link.
        ASSERT_TRUE(ov::test::writeFile(outside + "/victim", "keep\n"));
    }
    ov::test::TempRoot env;
    ov::test::ScopedUi ui;
    ov::test::ScopedFakeRunner fake;
    QString root, outside;
};

}  // namespace

TEST_F(FileOps, SafeTargets) {
    // Two links are planted: opt/linked points at the outside folder, and Backend/vusb points at
    // the victim file.
    ASSERT_TRUE(QFile::link(outside, root + "/opt/linked"));
    ASSERT_TRUE(QFile::link(outside + "/victim", root + "/opt/ostrevane/Backend/vusb"));
    struct Case {
        QString path;
        bool safe;
    };
    // Only absolute paths with no link at any level count as safe, even if they do not exist yet.
    // Relative, empty and newline-holding paths fail, and so does a ".." path that passes through
    // a link. Blanks and quotes are allowed.
    const Case cases[] = {
        {root + "/opt/ostrevane/Backend", true},
        {root + "/opt/ostrevane/Backend/new-file", true},
        {root + "/opt/ostrevane/missing/deeper", true},
        {root + "/opt/ostrevane/Backend/vusb", false},  // the target is a link
        {root + "/opt/linked", false},
        {root + "/opt/linked/victim", false},  // a folder above is a link
        {root + "/opt/ostrevane/../linked/victim", false},
        {"opt/ostrevane", false},
        {"", false},
        {root + "/opt/a\nb", false},
        {root + "/opt/with blank and 'quote'", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainMod::isSafeTarget(c.path), c.safe) << c.path.toStdString();
}

TEST_F(FileOps, CommandsAreArgvWithTheirRenderedText) {
    OV_REQUIRE_ROOT("it gives files to root");
    const QString dest = root + "/opt/ostrevane/Backend";
    // The quote, semicolon and $(x) must reach the command as one argv entry. If a shell ever
    // parsed the path, this would break it or run code.
    const QString odd = root + "/opt/ostrevane/it's here; $(x)";
    EXPECT_TRUE(MainMod::ShellMakeFolder(odd));
    EXPECT_TRUE(QFileInfo(odd).isDir());
    EXPECT_TRUE(MainMod::ShellCopy(env.path("src/vusb"), dest));
    EXPECT_TRUE(MainMod::ShellSetMode(dest + "/vusb", "700"));
    EXPECT_TRUE(MainMod::ShellSetOwner(dest + "/vusb", "root:lpadmin"));
    EXPECT_TRUE(MainMod::ShellRemove(odd));
    EXPECT_FALSE(QFileInfo::exists(odd));
    // The copy is made under a temporary name and renamed into place.
    ASSERT_EQ(fake.runner.calls.size(), 6);
    // The temporary name is random, so it is read from the last argument of the cp call at index 1
    // and only its prefix is checked.
    const QString tmp = fake.runner.calls[1].last();
    EXPECT_TRUE(tmp.startsWith(dest + "/.vusb.ovtmp-")) << tmp.toStdString();
    EXPECT_EQ(fake.runner.calls,
              QList<QStringList>({{"/bin/mkdir", "-m", "755", odd},
                                  {"/bin/cp", "-R", "-P", "--preserve=mode,timestamps", "-T",
                                   env.path("src/vusb"), tmp},
                                  {"/bin/mv", "-f", "-T", tmp, dest + "/vusb"},
                                  {"/bin/chmod", "-R", "700", dest + "/vusb"},
                                  {"/bin/chown", "-R", "-h", "root:lpadmin", dest + "/vusb"},
                                  {"/bin/rm", "-rf", "--", odd}}));
    // In the rendered text each argument is single-quoted, and an embedded quote is written as
    // '\''. For example, "it's" renders as 'it'\''s'. The recorded argv itself has no quoting.
    EXPECT_EQ(fake.runner.renderedCalls().first(),
              "/bin/mkdir -m 755 '" + odd.left(odd.indexOf('\'')) + "'\\''s here; $(x)'");
    EXPECT_EQ(MainMod::modeText(dest + "/vusb"), "700");
    EXPECT_EQ(MainMod::ownerOf(dest + "/vusb"), "root:lpadmin");
    // Owner already right: nothing runs.
    fake.runner.calls.clear();
    // The owner comparison ignores case. "ROOT:LPADMIN" matches the current root:lpadmin, so chown
    // is skipped.
    EXPECT_TRUE(MainMod::ShellSetOwner(dest + "/vusb", "ROOT:LPADMIN"));
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    // A failed command is a failure.
    EXPECT_FALSE(MainMod::ShellMakeFolder(root + "/no/parent/here"));
    EXPECT_FALSE(MainMod::ShellCopy(env.path("src/missing"), dest));
}

// Every entry in the tree is checked, not just the top folder. One entry with a different owner is
// enough to trigger the chown.
TEST_F(FileOps, OwnerIsSetWhenAnyEntryDiffers) {
    OV_REQUIRE_ROOT("it gives files to root");
    // A folder already root's, and a newer icon deployed into it by someone else.
    const QString icons = root + "/opt/ostrevane/Icons";
    ASSERT_TRUE(QDir().mkpath(icons + "/sub"));
    ASSERT_TRUE(ov::test::writeFile(icons + "/old.png", "o"));
    ASSERT_TRUE(ov::test::writeFile(icons + "/sub/new.png", "n"));
    for (const QString& p : {icons, icons + "/sub", icons + "/old.png"})
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 0, 0), 0);
    // Only this nested file gets a different owner, so a check of the top folder alone would miss
    // it.
    ASSERT_EQ(::chown(QFile::encodeName(icons + "/sub/new.png").constData(), 65534, 65534), 0);
    EXPECT_TRUE(MainMod::ShellSetOwner(icons, "root:root"));
    // The result is a single recursive chown on the folder, with -h so links themselves are
    // changed and not their targets.
    EXPECT_EQ(fake.runner.calls,
              QList<QStringList>({{"/bin/chown", "-R", "-h", "root:root", icons}}));
    EXPECT_EQ(MainMod::ownerOf(icons + "/sub/new.png"), "root:root");
    // All of it right now: nothing runs.
    fake.runner.calls.clear();
    EXPECT_TRUE(MainMod::ShellSetOwner(icons, "root:root"));
    EXPECT_TRUE(fake.runner.calls.isEmpty());
}

// This test does not need root, because every call must be refused before any command runs.
TEST_F(FileOps, PlantedLinksAreNeverFollowed) {
    const QString backend = root + "/opt/ostrevane/Backend";
    ASSERT_TRUE(QFile::link(outside + "/victim", backend + "/vusb"));
    ASSERT_TRUE(QFile::link(outside, root + "/opt/ostrevane/Filters"));
    QFile::setPermissions(outside + "/victim", QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    EXPECT_FALSE(MainMod::ShellSetMode(backend + "/vusb", "755"));
    EXPECT_FALSE(MainMod::ShellSetOwner(backend + "/vusb", "root:lpadmin"));
    EXPECT_FALSE(MainMod::ShellRemove(backend + "/vusb"));
    // Copying into Backend would land on Backend/vusb, which is a link to the victim.
    EXPECT_FALSE(
        MainMod::ShellCopy(env.path("src/vusb"), backend));  // would write through the link
    EXPECT_FALSE(MainMod::ShellCopy(env.path("src/vusb"), root + "/opt/ostrevane/Filters"));
    EXPECT_FALSE(MainMod::ShellMakeFolder(root + "/opt/ostrevane/Filters/new"));
    EXPECT_FALSE(MainMod::ShellWriteFile(root + "/opt/ostrevane/Filters/x", "data", "644"));
    // A link is refused as a copy source as well as a target.
    EXPECT_FALSE(MainMod::ShellCopy(backend + "/vusb", root + "/opt"));  // a link as the source
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList({"victim"}));
    EXPECT_EQ(MainMod::modeText(outside + "/victim"), "600");
    EXPECT_EQ(ov::test::readFile(outside + "/victim"), QByteArray("keep\n"));
    // Links inside a copied folder are copied as links, not as what they point at.
    ASSERT_TRUE(QDir().mkpath(env.path("src/app")));
    ASSERT_TRUE(QFile::link(outside + "/victim", env.path("src/app/link")));
    // The copy uses cp -P, so links inside a copied folder stay links.
    EXPECT_TRUE(MainMod::ShellCopy(env.path("src/app"), root + "/opt/ostrevane"));
    EXPECT_TRUE(QFileInfo(root + "/opt/ostrevane/app/link").isSymLink());
}

TEST_F(FileOps, WriteFileIsAtomicAndRootOwned) {
    OV_REQUIRE_ROOT("it gives files to root");
    const QString dir = root + "/etc/xdg/autostart";
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + "/entry.desktop";
    ASSERT_TRUE(ov::test::writeFile(file, "old\n"));
    // The existing file is made writable by everyone first. Afterwards it must be 644 and owned by
    // root.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::WriteGroup | QFileDevice::ReadGroup |
                                    QFileDevice::WriteOther | QFileDevice::ReadOther);
    EXPECT_TRUE(MainMod::ShellWriteFile(file, "new\n", "644"));
    EXPECT_EQ(ov::test::readFile(file), QByteArray("new\n"));
    EXPECT_EQ(MainMod::modeText(file), "644");
    EXPECT_EQ(MainMod::ownerOf(file), "root:root");
    // Hidden files are included in the listing to show that no temporary file is left next to the
    // result.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"entry.desktop"}));
    // Not into a folder that others may change.
    chmod(QFile::encodeName(dir).constData(), 0777);
    EXPECT_FALSE(MainMod::ShellWriteFile(file, "evil\n", "644"));
    EXPECT_EQ(ov::test::readFile(file), QByteArray("new\n"));
}
