#pragma once
// Shared by the deployment tests: a temporary installed tree laid out like a fresh
// Debian system (the folders the driver's own folders go into), the staged
// resources, a small stand-in for the running program, and clean-up of the helper
// the deployment starts.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "core/AppState.h"
#include "core/Driver.h"
#include "core/InstallPaths.h"
#include "core/LaunchAgent.h"
#include "core/SecureShell.h"
#include "support/TestEnv.h"

namespace deploytest {

inline QString modeOf(const QString& path) {
    return MainMod::modeText(path);
}
inline QString ownerOf(const QString& path) {
    return MainMod::ownerOf(path);
}

// Everything below dir: relative path -> "mode owner size mtime" (links as links).
inline QStringList snapshot(const QString& dir) {
    QStringList out;
    QStringList todo{dir};
    while (!todo.isEmpty()) {
        const QString d = todo.takeFirst();
        const QFileInfoList items = QDir(d).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& fi : items) {
            struct stat st {};
            lstat(QFile::encodeName(fi.absoluteFilePath()).constData(), &st);
            out << QStringLiteral("%1 %2 %3 %4 %5.%6")
                       .arg(fi.absoluteFilePath().mid(dir.size()))
                       .arg(st.st_mode, 0, 8)
                       .arg(st.st_uid)
                       .arg(st.st_size)
                       .arg(st.st_mtim.tv_sec)
                       .arg(st.st_mtim.tv_nsec);
            if (fi.isDir() && !fi.isSymLink()) todo << fi.absoluteFilePath();
        }
    }
    return out;
}

class DeployTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "the deployment needs root (it installs root-owned parts with chown)";
        App::resetForTests();
        UtilityMod::rasterName = QStringLiteral("rastertoostrevaneMoP");
        ov::paths().setResourcesDir(QString());
        ov::paths().setResourcesDir(ov::paths().resourcesDir());  // the staged stand-ins
        env = std::make_unique<ov::test::TempRoot>();
        ui = std::make_unique<ov::test::ScopedUi>();
        for (const QString& d :
             {ov::paths().cupsBackendDir(), ov::paths().underRoot(QStringLiteral("/opt")),
              ov::paths().underRoot(QStringLiteral("/var/opt")),
              ov::paths().systemAutostartDir()}) {
            ASSERT_TRUE(QDir().mkpath(d));
        }
        // A small program stands in for the running utility.
        utility = env->path(QStringLiteral("bin/ostrevane-utility"));
        ASSERT_TRUE(ov::test::writeFile(utility, "#!/bin/sh\nexit 0\n"));
        QFile::setPermissions(utility, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup);
        DriverMod::utilitySource = utility;
        DriverMod::agentClock = [] { return QTime(9, 5); };
    }

    void TearDown() override {
        if (!env) return;  // skipped
        DriverMod::stopHelper();
        DriverMod::utilitySource.clear();
        DriverMod::agentClock = nullptr;
        ui.reset();
        env.reset();
        App::resetForTests();
    }

    // The start-up deployment: folders, then parts.
    void deploy() {
        DriverMod::makeFolders();
        DriverMod::installDriverParts();
    }

    ov::RecordingUi& rec() { return ui->ui; }

    std::unique_ptr<ov::test::TempRoot> env;
    std::unique_ptr<ov::test::ScopedUi> ui;
    QString utility;
};

}  // namespace deploytest
