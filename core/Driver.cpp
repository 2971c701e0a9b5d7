#include "core/Driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "core/AppState.h"
#include "core/CupsTools.h"
#include "core/Helpers.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "core/Preferences.h"
#include "core/PrivilegedRunner.h"
#include "core/SafeFiles.h"
#include "core/SecureShell.h"
#include "core/UiHost.h"

namespace DriverMod {

QStringList fileErrors;
QString utilitySource;

namespace {

// Set by makeFolders so that installDriverParts, which follows it, keeps the
// folder failures for the list it shows.
bool g_foldersJustMade = false;

// One step of the progress bar; inside a part's check the window is then let
// paint.
void progress(bool paint = true) {
    ov::ui().progressValue(ov::ui().progress() + 1);
    if (paint) ov::ui().pump(10);
}

// Administrator rights could not be had for this run: the run ends here and the
// program with it (see installDriverParts). True from then on.
bool endedWithoutRights() {
    if (!ov::privilegedRunner().refused()) return false;
    if (!App::quiter) {
        fileErrors.clear();
        App::quiter = true;
        ov::ui().quit(kNoRightsExitCode);
    }
    return true;
}

// A failed mode change is shown at once, unless it failed because the rights were
// refused (said once already).
void modeFailure(const QString& text) {
    if (!endedWithoutRights()) ov::ui().message(text);
}

struct Part {
    QString installed;  // the part in the installed tree
    QString bundle;     // its copy among the resources this program carries
    QString into;       // the folder it is copied into
    QString owner;      // empty: no owner step
    QString mode;       // octal text
    QString removeMsg, copyMsg, ownerMsg, modeMsg;
    bool lastProgress = true;  // a progress step after the (empty) quarantine step
};

QString res(const QString& rel) {
    return UtilityMod::reasourcesLoc() + rel;
}

Part cupsBackend(const QString& name, const QString& mode) {
    const QString dir = ov::paths().cupsBackendDir();
    Part p;
    p.installed = dir + QLatin1Char('/') + name;
    p.bundle = res(QStringLiteral("/Ostrevane/Backend/") + name);
    p.into = dir + QLatin1Char('/');
    p.owner = QString::fromLatin1(kRootOwner);
    p.mode = mode;
    p.removeMsg = QStringLiteral("Could not remove old cups ") + name;
    p.copyMsg = QStringLiteral("Could not copy updated cups ") + name;
    p.ownerMsg = QStringLiteral("Could not set owner on cups ") + name;
    p.modeMsg = QStringLiteral("Could not set perms on ") + p.installed;
    return p;
}

Part driverBackend(const QString& name, const QString& mode) {
    const QString dir = ov::paths().driverBackendDir();
    Part p;
    p.installed = dir + QLatin1Char('/') + name;
    p.bundle = res(QStringLiteral("/Ostrevane/Backend/") + name);
    p.into = dir + QLatin1Char('/');
    p.mode = mode;
    p.removeMsg = QStringLiteral("Could not remove old ") + name;
    p.copyMsg = QStringLiteral("Could not copy updated ") + name;
    p.modeMsg = QStringLiteral("Could not set perms on ") + p.installed;
    return p;
}

Part filter(const QString& name) {
    const QString dir = ov::paths().driverFiltersDir();
    Part p;
    p.installed = dir + QLatin1Char('/') + name;
    p.bundle = res(QStringLiteral("/Ostrevane/Filters/") + name);
    p.into = dir + QLatin1Char('/');
    p.owner = QString::fromLatin1(kRootOwner);
    p.mode = QStringLiteral("755");
    p.removeMsg = QStringLiteral("Could not remove old filter");
    p.copyMsg = QStringLiteral("Could not copy updated filter");
    p.ownerMsg = QStringLiteral("Could not set owner on filter");
    p.modeMsg = QStringLiteral("Could not set perms on ") + p.installed;
    return p;
}

Part library(const QString& name) {
    const QString dir = ov::paths().frameworksDir();
    Part p;
    p.installed = dir + QLatin1Char('/') + name;
    p.bundle = res(QStringLiteral("/Ostrevane/Frameworks/") + name);
    p.into = dir + QLatin1Char('/');
    p.owner = QString::fromLatin1(kAdminOwner);
    p.mode = QStringLiteral("755");
    p.removeMsg = QStringLiteral("Could not remove old framework");
    p.copyMsg = QStringLiteral("Could not copy updated framework");
    p.ownerMsg = QStringLiteral("Could not set owner on framework");
    p.modeMsg = QStringLiteral("Could not set perms on Frameworks");
    return p;
}

Part helperApp() {
    const QString dir = ov::paths().helpersDir();
    Part p;
    p.installed = dir + QStringLiteral("/OLibHelper.app");
    p.bundle = res(QStringLiteral("/Ostrevane/Helpers/OLibHelper.app"));
    p.into = dir + QLatin1Char('/');
    p.owner = QString::fromLatin1(kAdminOwner);
    p.mode = QStringLiteral("755");
    p.removeMsg = QStringLiteral("Could not remove old helper");
    p.copyMsg = QStringLiteral("Could not copy updated helper");
    p.ownerMsg = QStringLiteral("Could not set owner on Helper");
    p.modeMsg = QStringLiteral("Could not set perms on Helper");
    return p;
}

// The common sequence: refresh, copy when missing, owner, mode, quarantine (which
// has nothing to do here), a progress step after each. Returns false when the
// check ended early.
bool runCommon(const Part& p) {
    if (!checkNewer(p.installed, p.bundle)) {
        fileErrors << p.removeMsg;
        return false;
    }
    progress();
    if (MainMod::NotNilAndDoesntExist(p.installed)) {
        if (!MainMod::ShellCopy(p.bundle, p.into)) {
            fileErrors << p.copyMsg;
            return false;
        }
    }
    progress();
    if (!p.owner.isEmpty()) {
        if (!MainMod::ShellSetOwner(p.installed, p.owner)) {
            fileErrors << p.ownerMsg;
            return false;
        }
        progress();
    }
    if (MainMod::modeText(p.installed) != p.mode) {
        if (!MainMod::ShellSetMode(p.installed, p.mode)) {
            modeFailure(p.modeMsg);
            return false;
        }
    }
    // The quarantine attribute has no counterpart here: its step runs nothing.
    if (p.lastProgress) progress();
    return true;
}

// Every entry of a folder (and the folder) already has the mode.
bool treeHasMode(const QString& dir, const QString& mode) {
    if (MainMod::modeText(dir) != mode) return false;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).isSymLink()) continue;  // chmod leaves links alone
        if (MainMod::modeText(path) != mode) return false;
    }
    return true;
}

void checkIcons() {
    const QString installedDir = ov::paths().iconsDir();
    const QString bundleDir = res(QStringLiteral("/Ostrevane/Icons"));
    const QDir::Filters f = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (int i = 0; i < QDir(bundleDir).entryList(f, QDir::Name).size(); ++i) {
        const QString name = QDir(bundleDir).entryList(f, QDir::Name).value(i);
        if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) continue;
        const QString item = bundleDir + QLatin1Char('/') + name;
        const QString installed = installedDir + QLatin1Char('/') + name;
        if (!checkNewer(installed, item))
            fileErrors << QStringLiteral("Could not remove ") + installed;
        if (MainMod::NotNilAndDoesntExist(installed)) {
            if (!MainMod::ShellCopy(item, installedDir)) {
                fileErrors << QStringLiteral("Could not copy ") + name;
                return;
            }
        }
    }
    progress();
    if (!MainMod::ShellSetOwner(installedDir, QString::fromLatin1(kAdminOwner))) {
        fileErrors << QStringLiteral("Could not set owner on Icons");
        return;
    }
    progress();
    // Skipped when every icon already has the mode.
    if (!treeHasMode(installedDir, QStringLiteral("755"))) {
        if (!MainMod::ShellSetMode(installedDir, QStringLiteral("755"))) {
            modeFailure(QStringLiteral("Could not set perms on ") + installedDir);
            return;
        }
    }
    progress();
}

QString utilityProgram() {
    if (!utilitySource.isEmpty()) return utilitySource;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

QString installedUtility() {
    return ov::paths().utilityDir() + QLatin1Char('/') + QFileInfo(utilityProgram()).fileName();
}

void checkUtility() {
    const QString program = utilityProgram();
    const QString installed = installedUtility();
    if (!runningFromInstalledCopy()) {
        if (!checkNewer(installed, program)) {
            fileErrors << QStringLiteral("Could not remove old Utility");
            return;
        }
        progress();
        if (MainMod::NotNilAndDoesntExist(installed)) {
            if (!MainMod::ShellCopy(program, ov::paths().utilityDir())) {
                fileErrors << QStringLiteral("Could not copy updated Utility");
                return;
            }
        }
        progress();
        if (MainMod::modeText(installed) != QLatin1String("755")) {
            if (!MainMod::ShellSetMode(installed, QStringLiteral("755"))) {
                modeFailure(QStringLiteral("Could not set perms on Utility"));
                return;
            }
        }
    }
    progress();
}

// The bytes of two open files of one size are the same.
bool sameBytes(int a, int b) {
    char x[65536], y[sizeof x];
    for (;;) {
        const ssize_t n = ::read(a, x, sizeof x);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        ssize_t got = 0;
        while (got < n) {
            const ssize_t m = ::read(b, y + got, size_t(n - got));
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) return false;
            got += m;
        }
        if (std::memcmp(x, y, size_t(n)) != 0) return false;
    }
}

// Whether the installed item is whole and the bundle's own: the same kind of item;
// a file of the same size and bytes; a link to the same place; a folder with the
// same names, each the same. A file of the bundle's size and exact modification
// time is the bundle's copy without reading it (copies keep the bundle's time and
// are renamed into place once whole; a copy cut short never gets that time), so
// the start reads no part while the tree is up to date; the bytes are compared
// only when the times differ. That also judges a file this user may not read
// (root's backend of mode 0700).
bool sameItem(const QString& installed, const QString& bundle, int depth = 0) {
    struct stat a {}, b{};
    if (depth > 32 || ::lstat(QFile::encodeName(installed).constData(), &a) != 0 ||
        ::lstat(QFile::encodeName(bundle).constData(), &b) != 0 ||
        (a.st_mode & S_IFMT) != (b.st_mode & S_IFMT))
        return false;
    if (S_ISLNK(a.st_mode)) {
        auto target = [](const QString& link) {
            char buf[4096];
            const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buf, sizeof buf);
            return n < 0 ? QByteArray() : QByteArray(buf, int(n));
        };
        const QByteArray t = target(installed);
        return !t.isEmpty() && t == target(bundle);
    }
    if (S_ISDIR(a.st_mode)) {
        QStringList names = ov::namesIn(installed), bundleNames = ov::namesIn(bundle);
        names.sort();
        bundleNames.sort();
        if (names != bundleNames) return false;
        for (const QString& n : names) {
            if (!sameItem(installed + QLatin1Char('/') + n, bundle + QLatin1Char('/') + n,
                          depth + 1))
                return false;
        }
        return true;
    }
    if (!S_ISREG(a.st_mode) || a.st_size != b.st_size) return false;
    if (a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec)
        return true;
    const int fa = ::open(QFile::encodeName(installed).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fa < 0) return false;
    const int fb =
        ::open(QFile::encodeName(bundle).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool same = fb >= 0 && sameBytes(fa, fb);
    ::close(fa);
    if (fb >= 0) ::close(fb);
    return same;
}

}  // namespace

const QStringList& partKeys() {
    static const QStringList keys = {
        QStringLiteral("Backend Cups"),  QStringLiteral("Backend2 Cups"),
        QStringLiteral("Backend3 Cups"), QStringLiteral("Backend4 Cups"),
        QStringLiteral("Backend5 Cups"), QStringLiteral("Backend6 Cups"),
        QStringLiteral("Backend"),       QStringLiteral("Backend2"),
        QStringLiteral("Backend3"),      QStringLiteral("Backend4"),
        QStringLiteral("Backend5"),      QStringLiteral("Backend6"),
        QStringLiteral("Filter"),        QStringLiteral("FilterB"),
        QStringLiteral("Framework"),     QStringLiteral("Icons"),
        QStringLiteral("Utility"),       QStringLiteral("Helper"),
        QStringLiteral("LaunchD")};
    return keys;
}

QString updatingText() {
    return QStringLiteral("Installing Updated Driver") + UtilityMod::eol + UtilityMod::eol +
           QStringLiteral("Please Wait");
}

bool runningFromInstalledCopy() {
    const QString program = utilityProgram();
    if (program.isEmpty()) return false;
    const QString a = QFileInfo(installedUtility()).absoluteFilePath();
    const QString b = QFileInfo(program).absoluteFilePath();
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int progressSteps() {
    const int folders = 12;
    const int cupsBackends = 6 * 4;
    const int driverBackends = 5 * 3 + 2;
    const int filters = 2 * 4;
    const int framework = 8;
    const int icons = 3;
    const int utility = runningFromInstalledCopy() ? 1 : 3;
    const int helper = 4;
    const int agent = MainMod::NotNilAndExists(launchAgentFile()) ? 6 : 5;
    return folders + cupsBackends + driverBackends + filters + framework + icons + utility +
           helper + agent;
}

void makeFolders() {
    fileErrors.clear();
    g_foldersJustMade = true;
    const ov::InstallPaths& p = ov::paths();
    auto folder = [](const QString& path, const char* failure) {
        if (MainMod::NotNilAndDoesntExist(path) && !MainMod::ShellMakeFolder(path))
            fileErrors << QString::fromLatin1(failure);
        progress(false);
    };

    folder(p.supportDir(), "Could not create Application Support/Ostrevane Folder");
    if (App::quiter || endedWithoutRights()) return;
    folder(p.debugDir(), "Could not create Application Support/Ostrevane/Debug Folder");
    // The support folder is root's and nobody else may change it (never opened to
    // everyone): only the folder's own mode is put right.
    if (MainMod::modeText(p.supportDir()) != QLatin1String("755")) {
        if (!MainMod::isSafeTarget(p.supportDir()) ||
            !MainMod::doSecureShell(
                {ov::cupstool::chmod, QStringLiteral("755"), p.supportDir()})) {
            if (!endedWithoutRights())
                ov::ui().message(QStringLiteral("Could not set perms on App Support"));
            return;
        }
    }
    progress(false);
    folder(p.driverDir(), "Could not create Printers/Ostrevane Folder");
    folder(p.driverBackendDir(), "Could not create Printers/Ostrevane/Backend/ Folder");
    folder(p.driverFiltersDir(), "Could not create Printers/Ostrevane/Filters/ Folder");
    folder(p.frameworksDir(), "Could not create Printers/Ostrevane/Frameworks/ Folder");
    folder(p.iconsDir(), "Could not create Printers/Ostrevane/Icons/ Folder");
    folder(p.ppdDir(), "Could not create Printers/Ostrevane/PPDS/ Folder");
    folder(p.utilityDir(), "Could not create Printers/Ostrevane/Utility/ Folder");
    folder(p.helpersDir(), "Could not create Ostrevane/Helpers Folder");
    // The user's own autostart folder is the user's: made with the user's rights.
    const QString own = p.userAutostartDir();
    if (MainMod::NotNilAndDoesntExist(own) && !ov::makeFolders(own, 0755))
        fileErrors << QStringLiteral("Could not create LaunchAgents Folder");
    progress(false);
    endedWithoutRights();
}

void installDriverParts() {
    if (!g_foldersJustMade) fileErrors.clear();
    g_foldersJustMade = false;
    for (const QString& key : partKeys()) checkDriverInstallation(key);
    endedWithoutRights();
    if (!UtilityMod::SavePreferences()) {
        // Nothing to add: the preferences are written again at the next start.
    }
    if (!fileErrors.isEmpty()) {
        ov::ui().showErrors(fileErrors);
        App::quiter = true;
        ov::ui().quit(0);
    }
}

void checkDriverInstallation(const QString& key) {
    if (App::quiter || endedWithoutRights()) return;
    auto is = [&key](const char* k) {
        return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    };
    const QString ddri = App::ddriver;
    if (is("Backend Cups")) {
        runCommon(cupsBackend(QStringLiteral("vusb"), QStringLiteral("755")));
    } else if (is("Backend2 Cups")) {
        runCommon(cupsBackend(QStringLiteral("vusbu"), QStringLiteral("755")));
    } else if (is("Backend3 Cups")) {
        runCommon(cupsBackend(QStringLiteral("vusbl"), QStringLiteral("755")));
    } else if (is("Backend4 Cups")) {
        runCommon(cupsBackend(QStringLiteral("vdri"), QStringLiteral("755")));
    } else if (is("Backend5 Cups")) {
        runCommon(cupsBackend(QStringLiteral("vusbo"), QStringLiteral("755")));
    } else if (is("Backend6 Cups")) {
        runCommon(cupsBackend(ddri, QStringLiteral("700")));
    } else if (is("Backend")) {
        runCommon(driverBackend(QStringLiteral("vusb"), QStringLiteral("755")));
    } else if (is("Backend2")) {
        runCommon(driverBackend(QStringLiteral("vusbu"), QStringLiteral("755")));
    } else if (is("Backend3")) {
        runCommon(driverBackend(QStringLiteral("vusbl"), QStringLiteral("755")));
    } else if (is("Backend4")) {
        Part p = driverBackend(QStringLiteral("vdri"), QStringLiteral("755"));
        p.lastProgress = false;
        runCommon(p);
    } else if (is("Backend5")) {
        runCommon(driverBackend(QStringLiteral("vusbo"), QStringLiteral("755")));
    } else if (is("Backend6")) {
        runCommon(driverBackend(ddri, QStringLiteral("700")));
    } else if (is("Filter")) {
        runCommon(filter(UtilityMod::rasterName));
    } else if (is("FilterB")) {
        runCommon(filter(QStringLiteral("rastertoostrevaneBJ")));
    } else if (is("Framework")) {
        if (runCommon(library(QStringLiteral("libhelp.dylib"))))
            runCommon(library(QStringLiteral("libhelp2.dylib")));
    } else if (is("Icons")) {
        checkIcons();
    } else if (is("Utility")) {
        checkUtility();
    } else if (is("Helper")) {
        runCommon(helperApp());
    } else if (is("LaunchD")) {
        checkLaunchAgent();
    }
}

bool checkNewer(const QString& installedItem, const QString& bundleCopy) {
    if (!MainMod::NotNilAndExists(installedItem)) return true;
    // Never act on a part reached through a symbolic link planted in the tree.
    if (!MainMod::isSafeTarget(installedItem)) return false;
    struct stat bundle {};
    if (lstat(QFile::encodeName(bundleCopy).constData(), &bundle) != 0)
        return true;  // no copy to judge by: the item stays
    // Up to date only when whole and the bundle's: a copy cut short by a full disk
    // or a kill carries a later time than the bundle's, but not its bytes.
    if (sameItem(installedItem, bundleCopy)) return true;
    ov::ui().progressText(updatingText());
    return MainMod::ShellRemove(installedItem);
}

void enableWriting(const QString& path) {
    if (!MainMod::NotNilAndExists(path)) return;
    const QString group = QString::fromLatin1(kAdminGroup);
    const QString wanted = App::currentUser.isEmpty() ? QString() : App::currentUser;
    const QStringList now = MainMod::ownerOf(path).split(QLatin1Char(':'));
    const bool ownerDiffers =
        !wanted.isEmpty() && now.value(0).compare(wanted, Qt::CaseInsensitive) != 0;
    if (ownerDiffers || now.value(1).compare(group, Qt::CaseInsensitive) != 0) {
        const QString owner = (wanted.isEmpty() ? now.value(0) : wanted) + QLatin1Char(':') + group;
        if (!MainMod::ShellSetOwner(path, owner))
            ov::ui().message(QStringLiteral("Could not set owner on ") + path);
    }
    // Readable and writable by the user and the group, never by everyone.
    if (MainMod::modeText(path) != QLatin1String("775")) {
        if (!MainMod::ShellSetMode(path, QStringLiteral("775")))
            ov::ui().message(QStringLiteral("Could not set perms on ") + path);
    }
}

}  // namespace DriverMod
