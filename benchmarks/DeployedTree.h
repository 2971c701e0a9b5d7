#pragma once
// A temporary installed tree, deployed once by the real deployment run, for the
// benchmarks that measure work over an up-to-date tree. Its clock can be moved on
// by a minute between starts, as between two starts of the program by a person.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include "core/AppState.h"
#include "core/Driver.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "core/Preferences.h"
#include "core/UiHost.h"

class DeployedTree {
public:
    // prepare runs after the tree is set up and the UI installed, before deploying.
    template <typename Prepare>
    explicit DeployedTree(Prepare prepare) {
        ov::paths().setRoot(root());
        ov::paths().setHome(home());
        for (const QString& d : {ov::paths().cupsBackendDir(), ov::paths().underRoot("/opt"),
                                 ov::paths().underRoot("/var/opt"),
                                 ov::paths().systemAutostartDir(), ov::paths().home()})
            QDir().mkpath(d);
        const QString utility = m_dir.path() + "/bin/ostrevane-utility";
        QDir().mkpath(m_dir.path() + "/bin");
        QFile f(utility);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        DriverMod::utilitySource = utility;
        DriverMod::agentClock = [this] { return m_time; };
        ov::setUi(&m_ui);
        prepare();
        DriverMod::makeFolders();
        DriverMod::installDriverParts();
        ok = DriverMod::fileErrors.isEmpty();
        // Preferences that hide the first-run notice.
        App::varpref = QStringLiteral("true|");
        UtilityMod::SavePreferences();
        App::varpref.clear();
    }
    DeployedTree() : DeployedTree([] {}) {}
    ~DeployedTree() {
        DriverMod::stopHelper();
        DriverMod::agentClock = nullptr;
        DriverMod::utilitySource.clear();
        ov::setUi(nullptr);
        ov::paths().setRoot("/");
        ov::paths().setHome(QString());
    }
    DeployedTree(const DeployedTree&) = delete;
    DeployedTree& operator=(const DeployedTree&) = delete;

    QString root() const { return m_dir.path() + "/root"; }
    QString home() const { return m_dir.path() + "/home"; }
    QString path(const QString& rel) const { return m_dir.path() + "/" + rel; }
    // The next start happens a minute later.
    void nextMinute() { m_time = m_time.addSecs(60); }

    bool ok = false;
    ov::RecordingUi m_ui;  // pump() returns at once

private:
    QTemporaryDir m_dir;
    QTime m_time{9, 5};
};
