#pragma once
// A temporary installed tree, deployed once by the real deployment run, for the
// benchmarks that measure work over an up-to-date tree.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include "core/AppState.h"
#include "core/Driver.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "core/UiHost.h"

class DeployedTree {
public:
    // prepare runs after the tree is set up and the UI installed, before deploying.
    template <typename Prepare>
    explicit DeployedTree(Prepare prepare) {
        ov::paths().setRoot(m_dir.path() + "/root");
        ov::paths().setHome(m_dir.path() + "/home");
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
        // Started in the same minute as the deployment that brought the tree up to
        // date, so the autostart entry is up to date as well.
        DriverMod::agentClock = [] { return QTime(9, 5); };
        ov::setUi(&m_ui);
        prepare();
        DriverMod::makeFolders();
        DriverMod::installDriverParts();
        ok = DriverMod::fileErrors.isEmpty();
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

    bool ok = false;
    ov::RecordingUi m_ui;  // pump() returns at once

private:
    QTemporaryDir m_dir;
};
