// The deployed backends are accepted by CUPS: the private cupsd runs the copies
// that the deployment installed (with their owners and modes) and lists their
// devices.
#include <QFile>
#include <QProcess>

#include "deploy_test_support.h"

using deploytest::DeployTest;
using ov::test::CupsServer;

TEST_F(DeployTest, CupsListsTheDeployedStandInBackends) {
    OV_REQUIRE_CUPS();
    deploy();
    ASSERT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join(" | ").toStdString();

    // cupsd only runs backends from its own folder: the deployed files go there as
    // they are (owner, mode and bytes kept), under schemes of this test's own.
    struct Backend {
        QString deployed;
        QString scheme;
        QString mode;
    };
    const QList<Backend> backends = {
        {ov::paths().cupsBackendDir() + "/vusb", "ovdeployvusb", "755"},
        {ov::paths().cupsBackendDir() + "/ddri", "ovdeployddri", "700"},
    };
    QStringList expected;
    for (const Backend& b : backends) {
        ASSERT_EQ(deploytest::modeOf(b.deployed), b.mode);
        ASSERT_EQ(deploytest::ownerOf(b.deployed), "root:root");
        const QString dest = CupsServer::backendDir() + "/" + b.scheme;
        ASSERT_EQ(QProcess::execute("/bin/cp", {"-p", b.deployed, dest}), 0);
        ASSERT_EQ(deploytest::modeOf(dest), b.mode);
        const QString line =
            QString("direct %1://deployed?serial=7 \"Zevoviv ZX420\" \"%1 fixture\" \"\" \"\"")
                .arg(b.scheme);
        ASSERT_TRUE(ov::test::writeFile(CupsServer::fixturesDir() + "/" + b.scheme + ".devices",
                                        line.toUtf8() + "\n"));
        expected << QString("direct %1://deployed?serial=7").arg(b.scheme);
    }

    // cups-deviced gives each backend a few seconds; on a loaded machine a
    // listing can come back short, so look again before judging.
    ov::CommandResult r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        r = CupsServer::tool({"lpinfo", "--include-schemes", "ovdeployvusb,ovdeployddri", "-v"});
        bool all = r.exitCode == 0;
        for (const QString& e : expected) all = all && r.outText().contains(e);
        if (all) break;
    }
    EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
    for (const QString& e : expected)
        EXPECT_TRUE(r.outText().contains(e)) << r.outText().toStdString();

    for (const Backend& b : backends) {
        QFile::remove(CupsServer::backendDir() + "/" + b.scheme);
        QFile::remove(CupsServer::fixturesDir() + "/" + b.scheme + ".devices");
    }
}
