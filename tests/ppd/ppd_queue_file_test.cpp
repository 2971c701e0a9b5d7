// One queue, one PPD, one name: the name the installer gives the queue is the
// name of its PPD, letter case never makes a second PPD, and a link planted at
// the PPD's name is never written through.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/InstallPaths.h"
#include "ppd/QueueName.h"
#include "ppd/ppd_matrix.h"

using namespace UtilityMod;
using ppdtest::set;

namespace {

TEST(QueueNameRule, LineAndC1ControlsAreRemoved) {
    const QString typed = QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") +
                          QChar(0x2029) + QStringLiteral("c") + QChar(0x85) + QStringLiteral("d") +
                          QChar(0x9f) + QStringLiteral("e") + QChar(0x80) +
                          QStringLiteral("\u00e9");
    // The typed name mixes the U+2028 and U+2029 separators and the C1 controls 0x80, 0x85 and
    // 0x9f with letters. Cleaning drops every one of them and keeps the accented é, so only
    // "abcde" plus é remains.
    EXPECT_EQ(cupsQueueName(typed), QStringLiteral("abcde\u00e9"));
    // Each of the four characters, put between two letters, is enough on its own to make a name
    // invalid.
    for (const QChar c : {QChar(0x80), QChar(0x9f), QChar(0x2028), QChar(0x2029)})
        EXPECT_FALSE(isValidCupsQueueName(QStringLiteral("a") + c + QStringLiteral("b")));
    // Letters beyond ASCII are not refused by themselves.
    EXPECT_TRUE(isValidCupsQueueName(QStringLiteral("\u00e9t\u00e9")));
}

// Every row uses the same Name, " Ship-Labels: 2 ", which cleans to ShipLabels2. Per the rows, UPS
// on USB or RAW gives UPSThermalPrinter. SalesForce on Bonjour with ddri, satPrnt, LPR/LPD or IPP
// gives RUDEV, even with UPS also set. SMB, vdri, the "port" backend and SalesForce alone on USB
// keep the cleaned name.
TEST(QueueNameRule, NameOfTheQueueAnInstallCreates) {
    struct Row {
        const char* connection;
        const char* backend;
        bool ups, salesForce;
        const char* expected;
    } rows[] = {
        {"USB", "vusb://x", false, false, "ShipLabels2"},
        {"USB", "vusb://x", true, false, "UPSThermalPrinter"},
        {"USB", "vusb://x", false, true, "ShipLabels2"},  // kind 1 keeps its name
        {"Bonjour", "ddri://x", false, true, "RUDEV"},
        {"Bonjour", "ddri://x", true, true, "RUDEV"},
        {"TCP-IP LPR/LPD", "", false, true, "RUDEV"},
        {"TCP-IP IPP", "", false, true, "RUDEV"},
        {"TCP-IP RAW (Jet Direct)", "", true, false, "UPSThermalPrinter"},
        {"SMB", "", false, true, "ShipLabels2"},
        {"Rudev ZSB Series", "vdri://x", false, true, "ShipLabels2"},
        {"Bonjour", "port", false, true, "ShipLabels2"},  // the local port has no fixed queue
        {"Bonjour", "satPrnt", false, true, "RUDEV"},
    };
    for (const Row& r : rows) {
        PrinterVarsDict v;
        v.setValue(QStringLiteral("Name"), QStringLiteral(" Ship-Labels: 2 "));
        v.setValue(QStringLiteral("Connection"), QString::fromLatin1(r.connection));
        v.setValue(QStringLiteral("Backend"), QString::fromLatin1(r.backend));
        v.setValue(QStringLiteral("UPS"), r.ups);
        v.setValue(QStringLiteral("SalesForce"), r.salesForce);
        // The streamed fields say which row failed, because the loop itself gives no row index.
        EXPECT_EQ(installedQueueName(v), QString::fromLatin1(r.expected))
            << r.connection << " " << r.backend << " " << r.ups << r.salesForce;
    }
}

// Each test gets fresh settings, a temporary root and an existing PPD folder. Members initialise
// in declaration order, so dir is read from ov::paths() only after root and ui are built.
class PpdQueueFile : public ::testing::Test {
protected:
    void SetUp() override {
        ppdtest::reset();
        // The folder is created here because MakePPD fails when it is absent (see
        // MakePpdWritesTheFileAndRecordsItsPlace).
        ASSERT_TRUE(QDir().mkpath(dir));
    }
    // Hidden and system entries are included, so dot-file leftovers and dangling links also show
    // in the list; only . and .. are left out.
    QStringList files() const {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                   QDir::NoDotAndDotDot);
    }
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
    QString dir = ov::paths().ppdDir();
};

TEST_F(PpdQueueFile, TheUpsAndSalesForceQueuesGetTheirPpdName) {
    set("Name", QStringLiteral("My Printer"));
    set("UPS", true);
    QString why;
    ASSERT_TRUE(MakePPD(&why)) << why.toStdString();
    // The file takes the fixed UPS queue name instead of "My Printer", and it is the only entry in
    // the folder.
    EXPECT_EQ(files(), QStringList({"UPSThermalPrinter.PPD"}));
    EXPECT_TRUE(ov::test::readFile(dir + "/UPSThermalPrinter.PPD")
                    .contains("*PCFileName: \"UPSThermalPrinter.PPD\""));
    set("UPS", false);
    set("Connection", QStringLiteral("Bonjour"));
    set("SalesForce", true);
    ASSERT_TRUE(MakePPD(&why)) << why.toStdString();
    // After the switch to SalesForce over Bonjour, the recorded location follows the RUDEV queue
    // name.
    EXPECT_EQ(printerVars.textOr(QStringLiteral("PPDLoc")), dir + "/RUDEV.PPD");
}

TEST_F(PpdQueueFile, NamesDifferingOnlyInCaseLeaveOnePpd) {
    QString why;
    set("Name", QStringLiteral("ShipCase"));
    ASSERT_TRUE(MakePPD(&why)) << why.toStdString();
    // The first write makes ShipCase.PPD. A stale SHIPCASE.ppd, differing only in case, is then
    // planted beside it.
    ASSERT_TRUE(ov::test::writeFile(dir + "/SHIPCASE.ppd", "stale\n"));
    set("Name", QStringLiteral("shipcase"));
    set("Location", QStringLiteral("Second"));
    ASSERT_TRUE(MakePPD(&why)) << why.toStdString();
    // Both earlier spellings are gone, and only the latest name's file remains.
    EXPECT_EQ(files(), QStringList({"shipcase.PPD"}));
    // The remaining file holds the second write's settings, not the stale text.
    EXPECT_TRUE(ov::test::readFile(dir + "/shipcase.PPD").contains("Location=Second;"));
}

TEST_F(PpdQueueFile, LinkPlantedAtThePpdNameIsNotFollowed) {
    // As root (the tests run as root), the writer must not write through a link.
    const QString victim = root.path("victim.conf");
    ASSERT_TRUE(ov::test::writeFile(victim, "keep me\n"));
    // The victim is set to mode 0600 so that any chmod made through the link would show.
    ASSERT_TRUE(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::link(victim, dir + "/ShopLabels.PPD"));
    // And one planted at a differently-cased name is taken away, not followed.
    ASSERT_TRUE(QFile::link(victim, dir + "/SHOPLABELS.PPD"));
    QString why;
    ASSERT_TRUE(MakePPD(&why)) << why.toStdString();
    EXPECT_EQ(ov::test::readFile(victim), QByteArray("keep me\n"));
    // ReadUser and WriteUser mirror the owner bits for the user running the test, so this still
    // means 0600 unchanged.
    EXPECT_EQ(QFile::permissions(victim), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser);
    // lstat does not follow links, so S_ISREG proves the link itself was replaced by a regular
    // file.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(dir + "/ShopLabels.PPD").constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Only the permission bits are kept; the file must be exactly 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // The differently cased link is gone, and only the written file is left.
    EXPECT_EQ(files(), QStringList({"ShopLabels.PPD"}));
}

TEST_F(PpdQueueFile, WrittenModeIgnoresThePermissiveUmask) {
    // A umask of 0 would let any mode requested at creation through unchanged. The old umask is
    // restored before the assertions so that a failing ASSERT cannot leave it at 0.
    const mode_t old = ::umask(0);
    QString why;
    const bool ok = MakePPD(&why);
    ::umask(old);
    ASSERT_TRUE(ok) << why.toStdString();
    // The reset settings' name gives ShopLabels.PPD, which must still have no group or other write
    // bit.
    EXPECT_EQ(QFileInfo(dir + "/ShopLabels.PPD").permissions() &
                  (QFileDevice::WriteGroup | QFileDevice::WriteOther),
              0);
}

}  // namespace
