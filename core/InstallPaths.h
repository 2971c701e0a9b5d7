#pragma once
// The one map from the driver's installed file tree to this machine's folders.
// Everything below a settable root ("/" in use, a temporary folder in tests);
// nothing else in the program spells these paths.
#include <QString>

namespace ov {

class InstallPaths {
public:
    static InstallPaths& instance();

    // Root of the system tree. "/" unless a test moved it.
    QString root() const { return m_root; }
    void setRoot(const QString& root);

    // The user's own home (for ~/.config, ~/.local/share). $HOME unless set.
    QString home() const;
    void setHome(const QString& home);

    // The folder with the driver parts this program carries (backends, filters,
    // templates, printersDB, pictures): ../share/ostrevane next to the running
    // program unless set.
    QString resourcesDir() const;
    void setResourcesDir(const QString& dir);

    QString cupsBackendDir() const;      // CUPS's own backend folder
    QString cupsFilterDir() const;       // CUPS's filter folder
    QString driverDir() const;           // /opt/ostrevane
    QString driverBackendDir() const;    // /opt/ostrevane/Backend
    QString driverFiltersDir() const;    // /opt/ostrevane/Filters
    QString frameworksDir() const;       // /opt/ostrevane/Frameworks
    QString iconsDir() const;            // /opt/ostrevane/Icons
    QString utilityDir() const;          // /opt/ostrevane/Utility
    QString helpersDir() const;          // /opt/ostrevane/Helpers
    QString ppdDir() const;              // /var/opt/ostrevane/PPDS
    QString supportDir() const;          // /var/opt/ostrevane
    QString debugDir() const;            // /var/opt/ostrevane/Debug
    QString systemAutostartDir() const;  // /etc/xdg/autostart
    QString userAutostartDir() const;    // ~/.config/autostart
    QString userSystemdDir() const;      // ~/.config/systemd/user
    QString userConfigDir() const;       // ~/.config/ostrevane
    QString userDataDir() const;         // ~/.local/share/ostrevane
    QString preferencesFile() const;     // ~/.config/ostrevane/main.prx

    // Maps a path of the original (macOS) tree to this machine, e.g.
    // "/Library/Printers/Ostrevane/Backend/vusb" -> "<root>/opt/ostrevane/Backend/vusb".
    // Paths it does not know come back unchanged.
    QString map(const QString& macPath) const;

    // Joins the root with an absolute system path.
    QString underRoot(const QString& absPath) const;

private:
    InstallPaths();
    QString m_root = QStringLiteral("/");
    QString m_home;
    mutable QString m_resources;
};

inline InstallPaths& paths() {
    return InstallPaths::instance();
}

}  // namespace ov
