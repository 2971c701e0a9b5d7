// Files the maintenance page changes as root: the uninstall's removal list on a
// temporary installed tree (links refused, what must stay stays) and the debug
// marker.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/InstallPaths.h"
#include "maintenance/ExpertOptions.h"
#include "maintenance/Uninstall.h"
#include "support/TestEnv.h"

using namespace ov;
using ov::test::writeFile;

namespace {

// Counts a path as present even when it is a link whose target is gone: QFileInfo::exists follows
// links, so a dangling link alone would read as absent.
bool existsNotFollowed(const QString& path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

}  // namespace

class DriverFiles : public ::testing::Test {
protected:
    // The test checks afterwards that the removed paths are really gone, so the recorded commands
    // must also take effect on the temporary tree.
    void SetUp() override { fake.runner.passThrough = true; }
    test::TempRoot root;
    test::ScopedUi ui;
    test::ScopedFakeRunner fake;
};

TEST_F(DriverFiles, UninstallListOnThisMachine) {
    const InstallPaths& p = paths();
    // The expected order is the three backends, then Debug, helpers, driver and PPD folders; vusbl
    // and vdri are absent, which is why the next test expects them to survive.
    EXPECT_EQ(uninstallTargets(),
              QStringList({p.cupsBackendDir() + "/vusb", p.cupsBackendDir() + "/vusbu",
                           p.cupsBackendDir() + "/vserial", p.debugDir(), p.helpersDir(),
                           p.driverDir(), p.ppdDir()}));
    for (const QString& t : uninstallTargets()) {
        // Each target must lie inside the temporary root, and none may end in '/', which would
        // make a path naming a link resolve to the link's target.
        EXPECT_TRUE(t.startsWith(root.root() + "/")) << t.toStdString();
        EXPECT_FALSE(t.endsWith('/')) << t.toStdString();
    }
}

TEST_F(DriverFiles, UninstallRemovesItsItemsAndSparesLinkTargets) {
    const InstallPaths& p = paths();
    const QString backends = p.cupsBackendDir();
    QDir().mkpath(backends);
    // Only vusbu and vserial are on the removal list; vusbl and vdri stand for other backends that
    // must remain.
    for (const char* b : {"vusbu", "vserial", "vusbl", "vdri"})
        ASSERT_TRUE(writeFile(backends + "/" + b, "#!/bin/sh\n"));
    QDir().mkpath(p.helpersDir());
    ASSERT_TRUE(writeFile(p.helpersDir() + "/OLibHelper", "x"));
    QDir().mkpath(p.driverBackendDir());
    ASSERT_TRUE(writeFile(p.driverBackendDir() + "/vusb", "x"));
    QDir().mkpath(p.ppdDir());
    ASSERT_TRUE(writeFile(p.ppdDir() + "/Shop.PPD", "x"));
    QDir().mkpath(p.systemAutostartDir());
    ASSERT_TRUE(writeFile(p.systemAutostartDir() + "/ostrevane-helper.desktop", "x"));
    ASSERT_TRUE(writeFile(p.supportDir() + "/keep.txt", "x"));
    // Planted links: the USB backend to a file and the Debug folder to a folder,
    // both outside the tree; a link inside the driver's folder as well.
    ASSERT_TRUE(writeFile(root.path("outside/precious/data"), "keep me"));
    ASSERT_TRUE(writeFile(root.path("outside/backend"), "keep me too"));
    // vusb becomes a link to a file outside the tree, and Debug a link to an outside folder; both
    // are top-level removal targets.
    ASSERT_TRUE(QFile::link(root.path("outside/backend"), backends + "/vusb"));
    ASSERT_TRUE(QFile::link(root.path("outside/precious"), p.debugDir()));
    // This link sits inside a folder that is removed whole, so removing that folder must take the
    // link and not the folder it points to.
    ASSERT_TRUE(QFile::link(root.path("outside/precious"), p.driverDir() + "/Frameworks"));

    const QStringList failed = removeDriverFiles();

    // Only the two top-level links are refused, in list order, each with its own message; the link
    // inside the driver folder is not a failure.
    EXPECT_EQ(failed, QStringList({backends + "/vusb", p.debugDir()}));
    EXPECT_EQ(ui.ui.messages,
              QStringList({"Failed to uninstall correctly", "Failed to uninstall correctly"}));
    EXPECT_EQ(test::readFile(root.path("outside/precious/data")), "keep me");
    EXPECT_EQ(test::readFile(root.path("outside/backend")), "keep me too");
    for (const QString& gone :
         {backends + "/vusbu", backends + "/vserial", p.helpersDir(), p.driverDir(), p.ppdDir()})
        EXPECT_FALSE(existsNotFollowed(gone)) << gone.toStdString();
    for (const QString& kept :
         {backends + "/vusbl", backends + "/vdri",
          p.systemAutostartDir() + "/ostrevane-helper.desktop", p.supportDir() + "/keep.txt"})
        EXPECT_TRUE(existsNotFollowed(kept)) << kept.toStdString();
    // Every removal is one argv whose options end before the path.
    ASSERT_EQ(fake.runner.calls.size(), 5);
    for (const QStringList& argv : fake.runner.calls) {
        // Each argv is exactly rm -rf, the "--" that ends option parsing, and the one path.
        EXPECT_EQ(argv.mid(0, 3), QStringList({"/bin/rm", "-rf", "--"}));
        EXPECT_EQ(argv.size(), 4);
    }
}

// In a fresh temporary tree no target exists, so absent items are neither removed nor reported.
TEST_F(DriverFiles, UninstallOfNothingRunsNothing) {
    EXPECT_TRUE(removeDriverFiles().isEmpty());
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

TEST_F(DriverFiles, DebugMarkerOnAndOff) {
    const QString debug = paths().debugDir();
    // No Debug folder: nothing happens either way.
    EXPECT_TRUE(setDebugMode(true));
    EXPECT_TRUE(setDebugMode(false));
    EXPECT_FALSE(QFileInfo::exists(debug));
    EXPECT_TRUE(fake.runner.calls.isEmpty());

    QDir().mkpath(debug);
    ASSERT_TRUE(setDebugMode(true));
    EXPECT_TRUE(debugModeOn());
    // Turning debug on writes an empty marker file named On.
    EXPECT_EQ(QFileInfo(debug + "/On").size(), 0);
    // An existing marker is left alone.
    ASSERT_TRUE(writeFile(debug + "/On", "kept"));
    // The command count is taken so that a second switch-on can be shown to run nothing.
    const qsizetype commands = fake.runner.calls.size();
    ASSERT_TRUE(setDebugMode(true));
    EXPECT_EQ(fake.runner.calls.size(), commands);
    EXPECT_EQ(test::readFile(debug + "/On"), "kept");

    // Off empties the folder: the marker and everything else in it.
    ASSERT_TRUE(writeFile(debug + "/trace.log", "x"));
    QDir().mkpath(debug + "/dumps/1");
    // Switching off removes the marker together with the other files and subfolders, but leaves
    // the Debug folder itself in place.
    ASSERT_TRUE(setDebugMode(false));
    EXPECT_FALSE(debugModeOn());
    EXPECT_TRUE(QDir(debug).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFileInfo(debug).isDir());
}

TEST_F(DriverFiles, DebugMarkerNeverThroughALink) {
    const QString debug = paths().debugDir();
    ASSERT_TRUE(writeFile(root.path("elsewhere/file"), "keep"));
    QDir().mkpath(paths().supportDir());
    // Debug is a link to a folder outside the tree, so neither setting may write to or delete from
    // the target.
    ASSERT_TRUE(QFile::link(root.path("elsewhere"), debug));
    EXPECT_TRUE(setDebugMode(true));
    EXPECT_FALSE(QFileInfo::exists(root.path("elsewhere/On")));
    EXPECT_FALSE(debugModeOn());
    EXPECT_TRUE(setDebugMode(false));
    EXPECT_EQ(test::readFile(root.path("elsewhere/file")), "keep");
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    // A link inside a real Debug folder is neither followed nor removed.
    QFile::remove(debug);
    QDir().mkpath(debug);
    ASSERT_TRUE(QFile::link(root.path("elsewhere"), debug + "/link"));
    // A link inside Debug must be removed without its target's contents being deleted.
    EXPECT_TRUE(setDebugMode(false));
    EXPECT_EQ(test::readFile(root.path("elsewhere/file")), "keep");
}
