// The start-up deployment into a temporary installed tree, with the real
// administrator runner (the tests run as root) and the staged driver stand-ins.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "core/Preferences.h"
#include "core/SafeFiles.h"
#include "deploy_test_support.h"

using deploytest::DeployTest;
using deploytest::modeOf;
using deploytest::ownerOf;

namespace {

// One installed item as the deployment should leave it: its path, its octal mode as text ("755")
// and its "user:group" owner; the loop in the first-run test compares all three.
struct Expect {
    QString path;
    QString mode;
    QString owner;  // empty: not checked
};

// Lists 20 items: the six backends in both the CUPS and the driver backend folders, the two
// filters, two libraries, the icons folder, the utility, the helper bundle and the autostart
// entry. ddri is 700 in both places while the other backends are 755; the libraries, icons and
// helper bundle belong to group lpadmin, the rest to root.
QList<Expect> deployedParts() {
    const ov::InstallPaths& p = ov::paths();
    QList<Expect> e;
    for (const char* n : {"vusb", "vusbu", "vusbl", "vdri", "vusbo"})
        e << Expect{p.cupsBackendDir() + "/" + n, "755", "root:root"};
    e << Expect{p.cupsBackendDir() + "/ddri", "700", "root:root"};
    for (const char* n : {"vusb", "vusbu", "vusbl", "vdri", "vusbo"})
        e << Expect{p.driverBackendDir() + "/" + n, "755", "root:root"};
    e << Expect{p.driverBackendDir() + "/ddri", "700", "root:root"};
    e << Expect{p.driverFiltersDir() + "/rastertoostrevaneMoP", "755", "root:root"};
    e << Expect{p.driverFiltersDir() + "/rastertoostrevaneBJ", "755", "root:root"};
    e << Expect{p.frameworksDir() + "/libhelp.dylib", "755", "root:lpadmin"};
    e << Expect{p.frameworksDir() + "/libhelp2.dylib", "755", "root:lpadmin"};
    e << Expect{p.iconsDir(), "755", "root:lpadmin"};
    e << Expect{p.utilityDir() + "/ostrevane-utility", "755", "root:root"};
    e << Expect{p.helpersDir() + "/OLibHelper.app", "755", "root:lpadmin"};
    e << Expect{DriverMod::launchAgentFile(), "644", "root:root"};
    return e;
}

// A copy of the staged resources that a test may change.
QString copyResources(const QString& to) {
    // cp -a keeps modes, owners and modification times, so the copy is judged by the deployment
    // exactly like the staged resources. The target must not exist yet, or cp would put the folder
    // inside it; callers pass a fresh path and use the returned one.
    const QString from = ov::paths().resourcesDir();
    QProcess::execute("/bin/cp", {"-a", from, to});
    return to;
}

// Counts the privileged commands while passing them through.
struct CountingRunner {
    // passThrough makes each privileged command really run while it is also recorded, so the
    // deployment's results and the list of what it ran can both be checked.
    CountingRunner() {
        fake.passThrough = true;
        ov::setPrivilegedRunner(&fake);
    }
    // The runner is handed back with nullptr when the object leaves scope, so a count covers only
    // the commands issued while it lives; tests open a new one per deployment they want to count.
    ~CountingRunner() { ov::setPrivilegedRunner(nullptr); }
    // Rendered calls whose text begins with the given program path; the path is escaped so its
    // characters match literally.
    QStringList matching(const QString& start) const {
        return fake.renderedCalls().filter(
            QRegularExpression("^" + QRegularExpression::escape(start)));
    }
    // Tests read calls and renderedCalls directly, and may swap passThrough and handler to make
    // chosen commands fail.
    ov::FakeRunner fake;
};

}  // namespace

// The first start on an empty tree: every part is put in place with its mode and owner, no error
// is shown, the program is not asked to quit and the bar reaches its end.
TEST_F(DeployTest, FirstRunDeploysEveryPartWithItsModeAndOwner) {
    ASSERT_EQ(geteuid(), 0u) << "the deployment tests run as root";
    const int total = DriverMod::progressSteps();
    // 84 = 12 folder steps + 72 part steps, the sum of the rows in
    // EachPartAdvancesTheBarByItsOwnSteps with LaunchD at 5 because no entry exists yet.
    EXPECT_EQ(total, 84);  // 12 folders + parts, agent not yet installed
    deploy();
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();
    EXPECT_TRUE(rec().errorsShown.isEmpty());
    EXPECT_TRUE(rec().messages.isEmpty()) << rec().messages.join(" | ").toStdString();
    // -1 is the recorder's value when no quit was asked for.
    EXPECT_EQ(rec().quitCode, -1);
    EXPECT_FALSE(App::quiter);
    EXPECT_EQ(rec().progress(), total);

    for (const Expect& e : deployedParts()) {
        ASSERT_TRUE(QFileInfo::exists(e.path)) << e.path.toStdString();
        EXPECT_EQ(modeOf(e.path), e.mode) << e.path.toStdString();
        EXPECT_EQ(ownerOf(e.path), e.owner) << e.path.toStdString();
    }
    // The copies are byte for byte the stand-ins, with their modification times.
    const QString bundleVusb = ov::paths().resourcesDir() + "/Ostrevane/Backend/vusb";
    // Same bytes and same modification time: the copy keeps the bundle file's time, which the
    // later newer-than checks depend on.
    EXPECT_EQ(ov::test::readFile(ov::paths().cupsBackendDir() + "/vusb"),
              ov::test::readFile(bundleVusb));
    EXPECT_EQ(QFileInfo(ov::paths().cupsBackendDir() + "/vusb").lastModified(),
              QFileInfo(bundleVusb).lastModified());
    EXPECT_TRUE(QFileInfo(DriverMod::helperProgram()).isExecutable());
    // Folders: root's, never writable by others; the user's autostart folder made.
    for (const QString& d :
         {ov::paths().supportDir(), ov::paths().debugDir(), ov::paths().driverDir(),
          ov::paths().ppdDir(), ov::paths().helpersDir()}) {
        EXPECT_EQ(modeOf(d), "755") << d.toStdString();
        EXPECT_EQ(ownerOf(d), "root:root") << d.toStdString();
    }
    // The user's autostart folder is checked only for existing; its mode is checked under a zero
    // umask below.
    EXPECT_TRUE(QFileInfo(ov::paths().userAutostartDir()).isDir());
    // The preferences were written; the helper runs.
    EXPECT_TRUE(QFileInfo::exists(ov::paths().preferencesFile()));
    EXPECT_GT(DriverMod::runningHelperPid(), 0);
}

// Everything deployed, the preferences and the timer files, made while the umask grants
// everything, still leaves no path writable by others.
TEST_F(DeployTest, PermissiveUmaskLeavesNothingWritableByOthers) {
    ASSERT_EQ(geteuid(), 0u) << "the deployment tests run as root";
    // With umask 0, any mode left to the umask would come out 0666 or 0777, so a missing explicit
    // mode shows up as a writable path.
    const mode_t old = ::umask(0);
    deploy();
    UtilityMod::SavePreferences();
    ::umask(old);
    ASSERT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();
    ASSERT_TRUE(QFileInfo(DriverMod::dailyStartTimerFile()).isFile());
    QStringList writable;
    // Both the installed tree and the home are walked, hidden and system entries included.
    for (const QString& top : {env->root(), env->home()}) {
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            // lstat judges a link itself rather than its target; links are skipped because their
            // own mode bits are always all set on Linux and mean nothing.
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
            if (S_ISLNK(st.st_mode)) continue;
            if (st.st_mode & S_IWOTH) writable << path;
        }
    }
    EXPECT_TRUE(writable.isEmpty()) << writable.join(" ").toStdString();
    EXPECT_EQ(modeOf(ov::paths().ppdDir()), "755");
    EXPECT_EQ(modeOf(ov::paths().debugDir()), "755");
    EXPECT_EQ(modeOf(ov::paths().userAutostartDir()), "755");
    // The user's config folder is kept to its owner alone, unlike the 755 folders above.
    EXPECT_EQ(modeOf(ov::paths().userConfigDir()), "700");

    // The helper records itself under a temporary name first: that is never
    // writable by others either, whatever umask it was started with.
    const QString record = env->path("record/OLibHelper.pid");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(record).absolutePath()));
    QProcess helper;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("OSTREVANE_HELPER_PIDFILE", record);
    helper.setProcessEnvironment(e);
    ::umask(0);
    helper.start(DriverMod::helperProgram(), QStringList());
    ::umask(old);
    ASSERT_TRUE(helper.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(record) && waited.elapsed() < 20000) QThread::msleep(5);
    helper.terminate();
    helper.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(record));
    EXPECT_EQ(QFileInfo(record).permissions() & QFileDevice::WriteOther, 0);
    EXPECT_EQ(QFileInfo(record).permissions() & QFileDevice::WriteGroup, 0);
}

// A second start finds everything in place and runs no privileged command at all, whatever the
// time of day.
TEST_F(DeployTest, SecondStartRunsNothingAsRootAtAnyMinute) {
    deploy();
    ASSERT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();
    const QStringList before = deploytest::snapshot(ov::paths().cupsBackendDir()) +
                               deploytest::snapshot(ov::paths().driverDir());
    // The bar is reset so the second run's steps can be counted from zero.
    rec().progressValue(0, -1);
    rec().progressTexts.clear();
    // 85, one more than the first start, because LaunchD takes six steps once an entry is
    // installed.
    EXPECT_EQ(DriverMod::progressSteps(), 85);

    CountingRunner count;
    deploy();
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty());
    EXPECT_EQ(rec().progress(), 85);
    EXPECT_TRUE(count.matching("/bin/cp").isEmpty());
    EXPECT_TRUE(count.matching("/bin/rm").isEmpty());
    EXPECT_TRUE(count.matching("/bin/chown").isEmpty());
    EXPECT_TRUE(count.matching("/bin/chmod").isEmpty());
    // Started in the same minute: the autostart entry already holds its text, so
    // nothing at all runs as root.
    EXPECT_TRUE(count.fake.calls.isEmpty()) << count.fake.renderedCalls().join(" | ").toStdString();
    // Snapshots of both backend trees are compared so that no file changed, even by a path that
    // does not use the runner.
    EXPECT_EQ(deploytest::snapshot(ov::paths().cupsBackendDir()) +
                  deploytest::snapshot(ov::paths().driverDir()),
              before);

    // Started at another time of day: still nothing runs as root (the entry holds no
    // time); the user's own timer of the daily start takes the new time.
    count.fake.calls.clear();
    const QByteArray entry = ov::test::readFile(DriverMod::launchAgentFile());
    // The clock the daily start reads is replaced; 17:30 differs from the 09:05 used by the first
    // run.
    DriverMod::agentClock = [] { return QTime(17, 30); };
    deploy();
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty());
    // The timer files sit under the user's home and are written without the runner, so a new time
    // still runs nothing as root.
    EXPECT_TRUE(count.fake.calls.isEmpty()) << count.fake.renderedCalls().join(" | ").toStdString();
    EXPECT_EQ(ov::test::readFile(DriverMod::launchAgentFile()), entry);
    const QByteArray timer = ov::test::readFile(DriverMod::dailyStartTimerFile());
    EXPECT_TRUE(timer.contains("\nOnCalendar=*-*-* 17:30:00\n")) << timer.toStdString();
    EXPECT_EQ(timer, DriverMod::dailyStartTimerText(QTime(17, 30)));
}

// A bundle part that is newer than its installed copy is removed and copied again in both places
// it is installed; an older bundle part is left alone.
TEST_F(DeployTest, NewerPartInTheBundleIsReplaced) {
    // A private copy of the resources, so changing a part does not touch the staged files other
    // tests use.
    const QString res = copyResources(env->path("res"));
    ov::paths().setResourcesDir(res);
    deploy();
    ASSERT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();

    const QString bundleVusb = res + "/Ostrevane/Backend/vusb";
    QByteArray newer = ov::test::readFile(bundleVusb) + "# newer\n";
    ASSERT_TRUE(ov::test::writeFile(bundleVusb, newer));
    // The bundle copy is given a time an hour ahead, so it is newer than the installed one.
    QProcess::execute("/usr/bin/touch", {"-d", "+1 hour", bundleVusb});
    rec().progressTexts.clear();

    CountingRunner count;
    deploy();
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty());
    EXPECT_TRUE(rec().progressTexts.contains(DriverMod::updatingText()));
    for (const QString& installed :
         {ov::paths().cupsBackendDir() + "/vusb", ov::paths().driverBackendDir() + "/vusb"}) {
        EXPECT_EQ(ov::test::readFile(installed), newer) << installed.toStdString();
        EXPECT_EQ(modeOf(installed), "755");
        // Each refresh removes the installed copy with rm -rf -- before copying.
        EXPECT_TRUE(count.fake.renderedCalls().contains(
            ov::renderCommand({"/bin/rm", "-rf", "--", installed})));
    }
    EXPECT_EQ(ownerOf(ov::paths().cupsBackendDir() + "/vusb"), "root:root");
    // Only vusb was refreshed (twice) and nothing else copied.
    EXPECT_EQ(count.matching("/bin/cp").size(), 2);
    // An older copy in the bundle leaves the installed part alone (older than the
    // installed copy, however long ago the build tree was staged).
    ASSERT_TRUE(
        QProcess::execute("/usr/bin/touch", {"-r", ov::paths().cupsBackendDir() + "/vusbu", "-d",
                                             "-2 hours", res + "/Ostrevane/Backend/vusbu"}) == 0);
    CountingRunner again;
    deploy();
    EXPECT_TRUE(again.matching("/bin/cp").isEmpty());
}

// A part cut short (a full disk, a kill during the copy) carries the time of the
// failed copy, later than the bundle's: it is still replaced, as is a part whose
// bytes differ at the same size. A copy that fails leaves nothing under the
// part's name, and nothing beside it.
TEST_F(DeployTest, ACutOffPartIsNeverKept) {
    deploy();
    ASSERT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();
    const QString bundle = ov::paths().resourcesDir() + "/Ostrevane/Backend/vusb";
    const QByteArray whole = ov::test::readFile(bundle);
    const QString cups = ov::paths().cupsBackendDir() + "/vusb";
    const QString driver = ov::paths().driverBackendDir() + "/vusb";
    const QString utility = ov::paths().utilityDir() + "/ostrevane-utility";
    const QString helper = DriverMod::helperProgram();
    QByteArray sameSize = whole;
    // A copy with its second-to-last byte changed, the same size as the whole file but with
    // different bytes.
    sameSize[sameSize.size() - 2] = '#';
    ASSERT_TRUE(ov::test::writeFile(cups, whole.left(whole.size() / 2)));
    ASSERT_TRUE(ov::test::writeFile(driver, QByteArray()));
    ASSERT_TRUE(ov::test::writeFile(utility, sameSize.left(10)));
    ASSERT_TRUE(ov::test::writeFile(helper, QByteArray()));  // inside the helper's folder
    // Every damaged copy is made an hour newer than the bundle, so only a check of size or bytes,
    // not of time, can find it damaged.
    for (const QString& p : {cups, driver, utility, helper})
        ASSERT_EQ(QProcess::execute("/usr/bin/touch", {"-d", "+1 hour", p}), 0);
    deploy();
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();
    EXPECT_EQ(ov::test::readFile(cups), whole);
    EXPECT_EQ(ov::test::readFile(driver), whole);
    // The utility is compared with DriverMod::utilitySource, the file it is installed from.
    EXPECT_EQ(ov::test::readFile(utility), ov::test::readFile(DriverMod::utilitySource));
    EXPECT_EQ(ov::test::readFile(helper),
              ov::test::readFile(ov::paths().resourcesDir() +
                                 "/Ostrevane/Helpers/OLibHelper.app/Contents/MacOS/OLibHelper"));
    EXPECT_EQ(modeOf(cups), "755");

    // The disk fills up half way through copying vusb: the copy fails, nothing
    // stands under the name, and the next start puts the whole part in place.
    ASSERT_TRUE(QFile::remove(cups));
    {
        CountingRunner count;
        count.fake.passThrough = false;
        // Only the cp of the bundle's vusb into the CUPS backend folder is intercepted: it leaves
        // half the bytes behind and reports a full disk; every other command really runs.
        count.fake.handler = [&](const QStringList& argv) {
            // The copy of the bundle's vusb into the CUPS backend folder.
            const QString to = argv.last();
            if (argv.value(0) == "/bin/cp" && argv.value(argv.size() - 2) == bundle &&
                to.startsWith(ov::paths().cupsBackendDir())) {
                // If cp is given a folder as target it writes inside it under the file's name, so
                // the half file goes where a real cp would leave it.
                ov::test::writeFile(QFileInfo(to).isDir() ? to + "/vusb" : to,
                                    whole.left(whole.size() / 2));
                ov::CommandResult r;
                r.started = true;
                r.exitCode = 1;
                r.err = "cp: error writing: No space left on device";
                return r;
            }
            return ov::runCommand(argv);
        };
        deploy();
    }
    // Only the one intercepted copy failed, so exactly one error is listed.
    EXPECT_EQ(DriverMod::fileErrors, QStringList{"Could not copy updated cups vusb"});
    EXPECT_FALSE(QFileInfo::exists(cups));
    // Neither the part's name nor any temporary write beside it remains after the failed copy.
    EXPECT_TRUE(ov::writeLeftovers(ov::paths().cupsBackendDir(), "vusb").isEmpty());
    // A copy killed before it could clean up: its leftover goes with the next copy.
    const QString left = ov::paths().cupsBackendDir() + "/" + ov::temporaryName("vusb");
    ASSERT_TRUE(ov::test::writeFile(left, whole.left(3)));
    DriverMod::fileErrors.clear();
    // The failed run's error list asked the program to quit (see
    // MissingBundlePartIsListedAndEndsTheProgram); a set quiter would stop the next deployment
    // after the support folder.
    App::quiter = false;
    rec().quitCode = -1;
    deploy();
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();
    EXPECT_EQ(ov::test::readFile(cups), whole);
    EXPECT_FALSE(QFileInfo::exists(left));
}

TEST_F(DeployTest, MissingBundlePartIsListedAndEndsTheProgram) {
    const QString res = copyResources(env->path("res"));
    ov::paths().setResourcesDir(res);
    ASSERT_TRUE(QFile::remove(res + "/Ostrevane/Backend/vusbl"));
    deploy();
    // One error for each place vusbl is installed: the CUPS folder and the driver folder.
    EXPECT_EQ(DriverMod::fileErrors,
              QStringList({"Could not copy updated cups vusbl", "Could not copy updated vusbl"}));
    EXPECT_EQ(rec().errorsShown, DriverMod::fileErrors);
    // After the errors are shown the program is asked to quit with code 0 and quiter is set.
    EXPECT_EQ(rec().quitCode, 0);
    EXPECT_TRUE(App::quiter);
    // The preferences were written before the list was shown.
    EXPECT_TRUE(QFileInfo::exists(ov::paths().preferencesFile()));
    // The other parts are in place.
    EXPECT_TRUE(QFileInfo::exists(ov::paths().cupsBackendDir() + "/vusbo"));
}

TEST_F(DeployTest, ReadOnlyTargetIsListed) {
    const QString backend = ov::paths().cupsBackendDir();
    // chattr +i makes the folder immutable even for root; on a file system without that attribute
    // the test is skipped.
    if (QProcess::execute("/usr/bin/chattr", {"+i", backend}) != 0)
        GTEST_SKIP() << "chattr +i not available here";
    deploy();
    // Removed right after the deployment, so the temporary tree can be cleaned even if an
    // expectation below fails.
    QProcess::execute("/usr/bin/chattr", {"-i", backend});
    // Each of the six CUPS backends fails, in the order the parts are deployed; the driver folder
    // copies are unaffected.
    EXPECT_EQ(
        DriverMod::fileErrors,
        QStringList({"Could not copy updated cups vusb", "Could not copy updated cups vusbu",
                     "Could not copy updated cups vusbl", "Could not copy updated cups vdri",
                     "Could not copy updated cups vusbo", "Could not copy updated cups ddri"}));
    EXPECT_EQ(rec().errorsShown, DriverMod::fileErrors);
    EXPECT_EQ(rec().quitCode, 0);
    // Nothing at all was written into the immutable folder.
    EXPECT_TRUE(QDir(backend).isEmpty());
}

TEST_F(DeployTest, PlantedSymlinksAreRefusedAndNothingOutsideIsTouched) {
    // Outside the root: a file and a folder that links planted in the tree point at.
    const QString outside = env->path("outside");
    ASSERT_TRUE(ov::test::writeFile(outside + "/victim", "keep me\n"));
    ASSERT_TRUE(QDir().mkpath(outside + "/dir"));
    // 0600, so a mode change made through the link would show on the outside file.
    QFile::setPermissions(outside + "/victim", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QStringList before = deploytest::snapshot(outside);

    // The cups backend vusb is a link to the outside file; the driver's Backend
    // folder a link to the outside folder.
    ASSERT_TRUE(QFile::link(outside + "/victim", ov::paths().cupsBackendDir() + "/vusb"));
    ASSERT_TRUE(QDir().mkpath(ov::paths().driverDir()));
    // The driver's Backend folder itself becomes a link to a folder outside the tree.
    ASSERT_TRUE(QFile::link(outside + "/dir", ov::paths().driverBackendDir()));
    deploy();

    // The linked CUPS vusb is refused at removal, while the other CUPS backends go in normally;
    // all six driver backends fail their copy because their folder is a link.
    EXPECT_EQ(DriverMod::fileErrors,
              QStringList({"Could not remove old cups vusb", "Could not copy updated vusb",
                           "Could not copy updated vusbu", "Could not copy updated vusbl",
                           "Could not copy updated vdri", "Could not copy updated vusbo",
                           "Could not copy updated ddri"}));
    EXPECT_EQ(rec().errorsShown, DriverMod::fileErrors);
    // The outside tree is unchanged: no file added, removed or given another mode.
    EXPECT_EQ(deploytest::snapshot(outside), before);
    EXPECT_EQ(ov::test::readFile(outside + "/victim"), QByteArray("keep me\n"));
    EXPECT_EQ(modeOf(outside + "/victim"), "600");
}

TEST_F(DeployTest, FolderFailuresReachTheErrorsList) {
    // Something that is not a folder where the driver folder belongs.
    ASSERT_TRUE(ov::test::writeFile(ov::paths().underRoot("/opt/ostrevane"), "not a folder"));
    DriverMod::makeFolders();
    const QStringList folderErrors = DriverMod::fileErrors;
    // Six folder errors, one for each folder that would lie beneath the plain file.
    EXPECT_EQ(folderErrors, QStringList({"Could not create Printers/Ostrevane/Backend/ Folder",
                                         "Could not create Printers/Ostrevane/Filters/ Folder",
                                         "Could not create Printers/Ostrevane/Frameworks/ Folder",
                                         "Could not create Printers/Ostrevane/Icons/ Folder",
                                         "Could not create Printers/Ostrevane/Utility/ Folder",
                                         "Could not create Ostrevane/Helpers Folder"}));
    // All 12 folder steps still advance the bar even when a folder fails.
    EXPECT_EQ(rec().progress(), 12);
    // The folder errors come first in the list shown, ahead of the part errors that follow from
    // them.
    DriverMod::installDriverParts();
    ASSERT_FALSE(rec().errorsShown.isEmpty());
    EXPECT_EQ(rec().errorsShown.mid(0, folderErrors.size()), folderErrors);
    EXPECT_EQ(rec().quitCode, 0);
}

TEST_F(DeployTest, QuitFlagStopsAfterTheSupportFolder) {
    // With the quit flag already set, only the first folder step runs.
    App::quiter = true;
    deploy();
    EXPECT_TRUE(QFileInfo(ov::paths().supportDir()).isDir());
    EXPECT_FALSE(QFileInfo::exists(ov::paths().debugDir()));
    // One step: the support folder alone.
    EXPECT_EQ(rec().progress(), 1);
    EXPECT_FALSE(QFileInfo::exists(ov::paths().cupsBackendDir() + "/vusb"));
    EXPECT_FALSE(QFileInfo::exists(ov::paths().preferencesFile()));  // not written while quitting
}

TEST_F(DeployTest, FailedModeChangeIsShownAtOnceAndEndsOnlyThatPart) {
    ov::test::ScopedFakeRunner fake;
    fake.runner.handler = [](const QStringList& argv) {
        ov::CommandResult r;
        r.started = true;
        // Every chmod fails; every other command runs for real.
        r.exitCode = argv.value(0) == "/bin/chmod" ? 1 : 0;
        if (r.exitCode == 0) r = ov::runCommand(argv);
        return r;
    };
    DriverMod::makeFolders();
    rec().progressValue(0);
    // The stand-in's mode (0755) is lost on the way when copied with a 0644 mode.
    const QString res = copyResources(env->path("res"));
    ov::paths().setResourcesDir(res);
    // Mode 0644 on the bundle's vusb, so its copy needs the mode step to become 755.
    QFile::setPermissions(res + "/Ostrevane/Backend/vusb",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Lowercase "backend cups" selects the same part as "Backend Cups".
    DriverMod::checkDriverInstallation("backend cups");  // letter case does not matter
    // The mode failure goes straight to the messages, not into fileErrors.
    EXPECT_EQ(rec().messages,
              QStringList({"Could not set perms on " + ov::paths().cupsBackendDir() + "/vusb"}));
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty());
    // Three of the part's four steps; its last step is not counted once the mode change fails.
    EXPECT_EQ(rec().progress(), 3);  // refresh, copy, owner; the part ended at its mode step
    DriverMod::checkDriverInstallation("Backend2 Cups");
    // 3 + 4: the next part runs all four of its steps, so the failure ended only vusb.
    EXPECT_EQ(rec().progress(), 7);
    // Unknown keys do nothing.
    DriverMod::checkDriverInstallation("");
    // An empty key and an unknown one advance nothing and raise no error.
    DriverMod::checkDriverInstallation("Backend7");
    EXPECT_EQ(rec().progress(), 7);
}

TEST_F(DeployTest, EnableWritingHandsTheItemToTheUserAndGroupNeverToEveryone) {
    const QString dir = env->path("root/var/opt/ostrevane/PPDS");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(ov::test::writeFile(dir + "/a.ppd", "x"));
    // The user named here becomes the owner, and lpadmin the group.
    App::currentUser = "root";
    CountingRunner count;
    DriverMod::enableWriting(dir);
    EXPECT_EQ(ownerOf(dir), "root:lpadmin");
    EXPECT_EQ(modeOf(dir), "775");
    EXPECT_EQ(modeOf(dir + "/a.ppd"), "775");
    // Exactly two commands: chown with -h, which changes links themselves and not what they point
    // to, then a recursive chmod 775.
    EXPECT_EQ(count.fake.renderedCalls(),
              QStringList({ov::renderCommand({"/bin/chown", "-R", "-h", "root:lpadmin", dir}),
                           ov::renderCommand({"/bin/chmod", "-R", "775", dir})}));
    // Already in place: nothing runs. A missing item: nothing runs.
    DriverMod::enableWriting(dir);
    DriverMod::enableWriting(dir + "/missing");
    // Still the two commands from the first call: an item already in place and a missing item each
    // run nothing.
    EXPECT_EQ(count.fake.calls.size(), 2);
    EXPECT_TRUE(rec().messages.isEmpty());
}

TEST_F(DeployTest, EachPartAdvancesTheBarByItsOwnSteps) {
    DriverMod::makeFolders();
    struct Row {
        const char* key;
        int steps;
    } rows[] = {
        {"Backend Cups", 4},  {"Backend2 Cups", 4}, {"Backend3 Cups", 4}, {"Backend4 Cups", 4},
        {"Backend5 Cups", 4}, {"Backend6 Cups", 4}, {"Backend", 3},       {"Backend2", 3},
        {"Backend3", 3},      {"Backend4", 2},      {"Backend5", 3},      {"Backend6", 3},
        {"Filter", 4},        {"FilterB", 4},       {"Framework", 8},     {"Icons", 3},
        {"Utility", 3},       {"Helper", 4},        {"LaunchD", 5},
    };
    // Starts at 12 for the folder steps that makeFolders has already counted.
    int total = 12;
    for (const Row& r : rows) {
        const int before = rec().progress();
        DriverMod::checkDriverInstallation(r.key);
        EXPECT_EQ(rec().progress() - before, r.steps) << r.key;
        total += r.steps;
    }
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();
    // The same 84 that progressSteps reports before the first start.
    EXPECT_EQ(total, 84);
}

TEST_F(DeployTest, AnIconThatCannotBeRemovedIsListedAndTheOthersStillCome) {
    const QString bundle = ov::paths().resourcesDir() + "/Ostrevane/Icons";
    // Sorted by name, so the first icon and the planted link are known.
    const QStringList icons = QDir(bundle).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(icons.size(), 3);
    DriverMod::makeFolders();
    // The first icon's installed place holds a link to a file outside the tree.
    const QString outside = env->path("outside/icon.png");
    ASSERT_TRUE(ov::test::writeFile(outside, "not ours\n"));
    const QString planted = ov::paths().iconsDir() + "/" + icons.first();
    ASSERT_TRUE(QFile::link(outside, planted));
    const int before = rec().progress();
    DriverMod::checkDriverInstallation("Icons");
    // The one error names the link's full path; the other icons are still copied.
    EXPECT_EQ(DriverMod::fileErrors, QStringList({"Could not remove " + planted}));
    // The part still advances its full three steps.
    EXPECT_EQ(rec().progress() - before, 3);
    for (const QString& icon : icons.mid(1)) {
        const QString installed = ov::paths().iconsDir() + "/" + icon;
        EXPECT_EQ(ov::test::readFile(installed), ov::test::readFile(bundle + "/" + icon))
            << installed.toStdString();
    }
    // The link is left as it is and its target keeps its content.
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    EXPECT_EQ(ov::test::readFile(outside), QByteArray("not ours\n"));
}

TEST_F(DeployTest, AFailingFirstLibraryLeavesTheSecondAlone) {
    const QString res = copyResources(env->path("res"));
    ov::paths().setResourcesDir(res);
    // Only the first library is missing; the second is still in the bundle.
    ASSERT_TRUE(QFile::remove(res + "/Ostrevane/Frameworks/libhelp.dylib"));
    DriverMod::makeFolders();
    const int before = rec().progress();
    DriverMod::checkDriverInstallation("Framework");
    EXPECT_EQ(DriverMod::fileErrors, QStringList({"Could not copy updated framework"}));
    // After the first library fails, the part stops: the refresh check is its only step and the
    // second library is not copied.
    EXPECT_EQ(rec().progress() - before, 1);  // the refresh check only
    EXPECT_FALSE(QFileInfo::exists(ov::paths().frameworksDir() + "/libhelp2.dylib"));
}

TEST_F(DeployTest, RunningFromTheInstalledCopyLeavesItAlone) {
    DriverMod::makeFolders();
    // The program runs from its installed place, with a mode the part would change.
    const QString installed = ov::paths().utilityDir() + "/ostrevane-utility";
    ASSERT_TRUE(ov::test::writeFile(installed, "#!/bin/sh\nexit 0\n"));
    ASSERT_TRUE(QFile::setPermissions(
        installed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The utility is installed from the very file it would replace.
    DriverMod::utilitySource = installed;
    ASSERT_TRUE(DriverMod::runningFromInstalledCopy());
    // 82 = 84 − 2, because Utility takes one step instead of three.
    EXPECT_EQ(DriverMod::progressSteps(), 82);
    const QStringList before = deploytest::snapshot(ov::paths().utilityDir());
    CountingRunner count;
    const int steps = rec().progress();
    DriverMod::checkDriverInstallation("Utility");
    EXPECT_EQ(rec().progress() - steps, 1);
    EXPECT_TRUE(count.fake.calls.isEmpty()) << count.fake.renderedCalls().join(" | ").toStdString();
    EXPECT_EQ(deploytest::snapshot(ov::paths().utilityDir()), before);
    // 0700 stays, although the part would otherwise set 755.
    EXPECT_EQ(modeOf(installed), "700");
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty());
}
