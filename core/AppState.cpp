#include "core/AppState.h"
#include "core/WindowState.h"

#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>

#include "core/InstallPaths.h"
#include "core/SecureShell.h"

namespace App {

bool quiter = false;
QString currentUser = realUserName();
QString driverType = QStringLiteral("Rudev");
QString ddriver = QStringLiteral("ddri");
int osver = 0;
int isComma = 0;
QString retstr;
QString varpref;
bool isActive = true;
int pagesextract = 0;
int setupLayer = 0;
QPointer<QWidget> instructionsWindow;

QString edition() {
    return QStringLiteral(OV_EDITION);
}

QString realUserName() {
    // pkexec and sudo start us as root on behalf of someone: that someone is the user.
    for (const char* var : {"PKEXEC_UID", "SUDO_UID"}) {
        const QByteArray v = qgetenv(var);
        bool ok = false;
        const uint uid = v.toUInt(&ok);
        if (ok) {
            if (const passwd* pw = getpwuid(uid)) return QString::fromLocal8Bit(pw->pw_name);
        }
    }
    if (const passwd* pw = getpwuid(getuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QString();
}

QString supportLoc() {
    const QString dir = ov::paths().supportDir();
    if (dir.isEmpty()) return QString();
    if (!QFileInfo(dir).isDir()) {
        // The folder above is there on any usual system (made here when it is not).
        const QString parent = QFileInfo(dir).absolutePath();
        if (!QFileInfo(parent).isDir()) MainMod::ShellMakePath(parent);
        MainMod::ShellMakeFolder(dir);
        MainMod::ShellSetMode(dir, QStringLiteral("755"));
    }
    return dir;
}

void DoEvents(int ms) {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

void initSystemFacts(const QString& localeName) {
    // The version thresholds the program knows are those of the original desktop
    // system; this one behaves like the newest of them.
    osver = kLinuxOsver;
    const QLocale loc = localeName.isEmpty() ? QLocale::system() : QLocale(localeName);
    isComma = loc.toString(0.01, 'f', 2).contains(QLatin1Char(',')) ? 1 : 0;
    UtilityMod::eol = QString(QChar(13));
    UtilityMod::spe = QString(QChar(34));
}

void resetForTests() {
    quiter = false;
    currentUser = realUserName();
    driverType = QStringLiteral("Rudev");
    ddriver = QStringLiteral("ddri");
    osver = 0;
    isComma = 0;
    retstr.clear();
    varpref.clear();
    isActive = true;
    pagesextract = 0;
    setupLayer = 0;
    instructionsWindow.clear();
    UtilityMod::eol = QString(QChar(13));
    UtilityMod::spe = QString(QChar(34));
    UtilityMod::rasterName = QStringLiteral("rastertoostrevane");
    ov::resetWindowState();
}

}  // namespace App

namespace UtilityMod {

QString eol = QString(QChar(13));
QString spe = QString(QChar(34));
QWidget* MainWindow = nullptr;
QString rasterName = QStringLiteral("rastertoostrevane");

QString reasourcesLoc() {
    return ov::paths().resourcesDir();
}

QString pdfTmp() {
    // A private folder for this run instead of a shared one in the support folder.
    static std::unique_ptr<QTemporaryDir> base;
    if (!base) {
        base =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ostrevane-XXXXXX"));
    }
    return base->path() + QStringLiteral("/pdfTmp");
}

}  // namespace UtilityMod
