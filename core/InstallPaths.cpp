/*
 * Resolves every installed location of the driver from three settable bases, held by one shared
 * instance: a system root for the driver, CUPS and autostart folders, a home for the per-user
 * folders, and a resources folder found from the running program's place. Subfolders are built by
 * appending to driverDir() or supportDir(), so moving the root moves them as well. map()
 * translates paths of the macOS tree into these locations by prefix. resourcesDir() keeps its
 * first computed result for the rest of the run unless setResourcesDir() replaces it.
 */
#include "core/InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ov {

namespace {
QString clean(const QString& p) {
    return QDir::cleanPath(p);
}
}  // namespace

InstallPaths& InstallPaths::instance() {
    static InstallPaths p;
    return p;
}

InstallPaths::InstallPaths() = default;

void InstallPaths::setRoot(const QString& root) {
    // An empty root means "/", and underRoot then only cleans the paths it is given.
    m_root = root.isEmpty() ? QStringLiteral("/") : clean(root);
}

QString InstallPaths::home() const {
    // An empty override counts as unset, so setHome("") falls back to QDir::homePath().
    if (!m_home.isEmpty()) return m_home;
    return QDir::homePath();
}

void InstallPaths::setHome(const QString& home) {
    m_home = home;
}

QString InstallPaths::resourcesDir() const {
    if (!m_resources.isEmpty()) return m_resources;
    // Worked out once per run from the running program's place.
    QString exeDir = QCoreApplication::instance()
                         ? QCoreApplication::applicationDirPath()
                         : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Without an application object the /proc/self/exe link target is the program file itself, so
    // its folder is taken here. For example, "/usr/bin/ov" becomes "/usr/bin", which gives
    // "/usr/share/ostrevane".
    if (!QCoreApplication::instance()) exeDir = QFileInfo(exeDir).absolutePath();
    m_resources = clean(exeDir + QStringLiteral("/../share/ostrevane"));
    return m_resources;
}

void InstallPaths::setResourcesDir(const QString& dir) {
    m_resources = dir;
}

QString InstallPaths::underRoot(const QString& absPath) const {
    if (m_root == QLatin1String("/")) return clean(absPath);
    // With root "/tmp/t", "/opt/ostrevane" becomes "/tmp/t/opt/ostrevane".
    return clean(m_root + QLatin1Char('/') + absPath);
}

QString InstallPaths::cupsBackendDir() const {
    // OV_CUPS_SERVERBIN is joined to "/backend" by adjacent string-literal concatenation, so it
    // must expand to a string literal.
    return underRoot(QStringLiteral(OV_CUPS_SERVERBIN "/backend"));
}
QString InstallPaths::cupsFilterDir() const {
    return underRoot(QStringLiteral(OV_CUPS_SERVERBIN "/filter"));
}
QString InstallPaths::driverDir() const {
    return underRoot(QStringLiteral("/opt/ostrevane"));
}
QString InstallPaths::driverBackendDir() const {
    return driverDir() + QStringLiteral("/Backend");
}
QString InstallPaths::driverFiltersDir() const {
    return driverDir() + QStringLiteral("/Filters");
}
QString InstallPaths::frameworksDir() const {
    return driverDir() + QStringLiteral("/Frameworks");
}
QString InstallPaths::iconsDir() const {
    return driverDir() + QStringLiteral("/Icons");
}
QString InstallPaths::utilityDir() const {
    return driverDir() + QStringLiteral("/Utility");
}
QString InstallPaths::helpersDir() const {
    return driverDir() + QStringLiteral("/Helpers");
}
QString InstallPaths::supportDir() const {
    return underRoot(QStringLiteral("/var/opt/ostrevane"));
}
QString InstallPaths::ppdDir() const {
    return supportDir() + QStringLiteral("/PPDS");
}
QString InstallPaths::debugDir() const {
    return supportDir() + QStringLiteral("/Debug");
}
QString InstallPaths::systemAutostartDir() const {
    return underRoot(QStringLiteral("/etc/xdg/autostart"));
}
QString InstallPaths::userAutostartDir() const {
    // The per-user folders come from home() alone; the root never moves them.
    return clean(home() + QStringLiteral("/.config/autostart"));
}
QString InstallPaths::userSystemdDir() const {
    return clean(home() + QStringLiteral("/.config/systemd/user"));
}
QString InstallPaths::userConfigDir() const {
    return clean(home() + QStringLiteral("/.config/ostrevane"));
}
QString InstallPaths::userDataDir() const {
    return clean(home() + QStringLiteral("/.local/share/ostrevane"));
}
QString InstallPaths::preferencesFile() const {
    return userConfigDir() + QStringLiteral("/main.prx");
}

QString InstallPaths::map(const QString& macPath) const {
    struct Prefix {
        const char* mac;
        QString linux;
    };
    // Longest prefixes first.
    const Prefix table[] = {
        {"/Library/Printers/Ostrevane/PPDS", ppdDir()},
        {"/Library/Printers/Ostrevane", driverDir()},
        {"/Library/Application Support/Ostrevane/Debug", debugDir()},
        {"/Library/Application Support/Ostrevane/Helpers", helpersDir()},
        {"/Library/Application Support/Ostrevane", supportDir()},
        {"/Library/LaunchAgents", systemAutostartDir()},
        {"/usr/libexec/cups/backend", cupsBackendDir()},
        {"/usr/libexec/cups/filter", cupsFilterDir()},
        {"~/Library/LaunchAgents", userAutostartDir()},
    };
    for (const auto& p : table) {
        const QString mac = QString::fromUtf8(p.mac);
        // The exact prefix, with or without a trailing slash, maps to the folder itself.
        if (macPath == mac || macPath == mac + QLatin1Char('/')) return p.linux;
        // Requiring the "/" keeps "/Library/Printers/OstrevaneX" from matching
        // "/Library/Printers/Ostrevane". "/Library/Printers/Ostrevane/Backend/vusb" keeps its tail
        // and becomes driverDir() + "/Backend/vusb".
        if (macPath.startsWith(mac + QLatin1Char('/')))
            return clean(p.linux + macPath.mid(mac.size()));
    }
    // Unmatched paths, relative ones included, come back as given and are not cleaned.
    return macPath;
}

}  // namespace ov
