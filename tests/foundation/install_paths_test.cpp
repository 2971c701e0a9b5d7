/*
 * Checks where install paths land. Under a temporary root, each path in a row's mac column maps to
 * the row's linux path beneath that root, and per-user files go under the temporary home. Without
 * a root, the real system folders and the build tree's resources are used. It also checks the
 * global defaults and the locale-driven decimal comma, that the support folder is made through the
 * administrator runner only when it is missing, and that commands run from argument lists,
 * reporting start failure, exit code, stderr and timeout.
 */
#include <gtest/gtest.h>
#include <QDir>

#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "support/TestEnv.h"

using ov::paths;

TEST(InstallPaths, MapsTheDriverTreeUnderTheRoot) {
    ov::test::TempRoot tr;
    const QString r = tr.root();
    struct Row {
        const char* mac;
        QString linux;
    } rows[] = {
        {"/Library/Printers/Ostrevane/Backend/vusb", r + "/opt/ostrevane/Backend/vusb"},
        {"/Library/Printers/Ostrevane/PPDS/q1.ppd", r + "/var/opt/ostrevane/PPDS/q1.ppd"},
        {"/Library/Printers/Ostrevane/PPDS", r + "/var/opt/ostrevane/PPDS"},
        {"/Library/Application Support/Ostrevane/Debug/On", r + "/var/opt/ostrevane/Debug/On"},
        {"/Library/Application Support/Ostrevane/Helpers/OLibHelper.app",
         r + "/opt/ostrevane/Helpers/OLibHelper.app"},
        {"/Library/LaunchAgents/x.desktop", r + "/etc/xdg/autostart/x.desktop"},
        {"/usr/libexec/cups/backend/vdri", r + OV_CUPS_SERVERBIN "/backend/vdri"},
        {"/Library/Printers/OstrevaneX", "/Library/Printers/OstrevaneX"},
    };
    // The last row expects a folder whose name only starts like a known one to come back
    // unchanged.
    for (const auto& row : rows)
        EXPECT_EQ(paths().map(QString::fromUtf8(row.mac)), row.linux) << row.mac;
    EXPECT_EQ(paths().preferencesFile(), tr.home() + "/.config/ostrevane/main.prx");
    EXPECT_EQ(paths().userAutostartDir(), tr.home() + "/.config/autostart");
}

TEST(InstallPaths, RealRootAndResources) {
    EXPECT_EQ(paths().ppdDir(), "/var/opt/ostrevane/PPDS");
    EXPECT_EQ(paths().cupsBackendDir(), OV_CUPS_SERVERBIN "/backend");
    // The test programs live in bin/ of the build tree, next to share/ostrevane.
    EXPECT_EQ(UtilityMod::reasourcesLoc(),
              QDir::cleanPath(ov::test::buildDir() + "/share/ostrevane"));
    EXPECT_TRUE(QFileInfo::exists(UtilityMod::reasourcesLoc() + "/Ostrevane/Backend/vusb"));
    EXPECT_TRUE(QFileInfo::exists(UtilityMod::reasourcesLoc() + "/printersDB"));
}

TEST(AppState, SystemFactsAndDefaults) {
    App::resetForTests();
    EXPECT_EQ(App::driverType, "Rudev");
    EXPECT_EQ(App::ddriver, "ddri");
    EXPECT_FALSE(App::quiter);
    EXPECT_FALSE(App::currentUser.isEmpty());
    // The locale picks the decimal comma: "de_DE" sets isComma to 1 and "en_US" sets it to 0.
    App::initSystemFacts("de_DE");
    EXPECT_EQ(App::isComma, 1);
    App::initSystemFacts("en_US");
    EXPECT_EQ(App::isComma, 0);
    EXPECT_EQ(App::osver, App::kLinuxOsver);
    EXPECT_GE(App::osver, 1015);
    EXPECT_EQ(UtilityMod::eol, QString(QChar(13)));
    EXPECT_EQ(UtilityMod::spe, QString(QChar(34)));
}

TEST(AppState, SupportFolderIsMadeThroughTheAdministratorRunner) {
    ov::test::TempRoot tr;
    ov::test::ScopedFakeRunner fr;
    // passThrough lets the fake runner also carry out the calls, so the folder really exists
    // afterwards while the calls are still recorded.
    fr.runner.passThrough = true;
    ASSERT_TRUE(QDir().mkpath(tr.root() + "/var/opt"));  // as on any Debian system
    const QString dir = App::supportLoc();
    EXPECT_EQ(dir, tr.root() + "/var/opt/ostrevane");
    ASSERT_EQ(fr.runner.calls.size(), 2);
    EXPECT_EQ(fr.runner.calls[0], QStringList({"/bin/mkdir", "-m", "755", dir}));
    EXPECT_EQ(fr.runner.calls[1].first(), "/bin/chmod");
    EXPECT_TRUE(QFileInfo(dir).isDir());
    // The folder now exists, so this second call must add no runner calls.
    App::supportLoc();
    EXPECT_EQ(fr.runner.calls.size(), 2) << "an existing folder runs nothing";
}

TEST(CommandRunner, ArgvIsNeverAShellText) {
    const auto r = ov::runCommand({"/bin/echo", "a$(touch /tmp/ov-never)b", "x y"});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.out, "a$(touch /tmp/ov-never)b x y\n");
    EXPECT_FALSE(QFileInfo::exists("/tmp/ov-never"));
    // For display, each argument that needs it is wrapped in single quotes, and an embedded quote
    // becomes '\''.
    EXPECT_EQ(ov::renderCommand({"/bin/echo", "it's", "plain"}), "/bin/echo 'it'\\''s' plain");
    const auto bad = ov::runCommand({"/nonexistent/tool"});
    EXPECT_FALSE(bad.started);
    EXPECT_FALSE(bad.ok());
    const auto fail = ov::runCommand({"/bin/sh", "-c", "echo oops >&2; exit 3"});
    EXPECT_EQ(fail.exitCode, 3);
    EXPECT_EQ(fail.err, "oops\n");
    ov::RunOptions o;
    o.timeoutMs = 200;
    // The 200 ms limit stops sleep 5 early and marks the result timed out and not ok.
    const auto slow = ov::runCommand({"/bin/sleep", "5"}, o);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.ok());
}
