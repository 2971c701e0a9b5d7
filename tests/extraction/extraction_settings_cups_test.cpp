// An extraction saved into a queue's settings goes through the PPD writer into
// the private cupsd; the settings read back from the installed PPD load into a
// new editor, and saving that again gives the same keys.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "../ppd/ppd_matrix.h"
#include "SettingsFixtures.h"
#include "core/InstallPaths.h"
#include "dialogs/InstructionsWindow.h"
#include "ppd/QueueName.h"
#include "ppd/QueueOptionsReader.h"
#include "support/TestEnv.h"

namespace {

using namespace settest;
using ov::extraction::Ending;
using ov::extraction::LoadStatus;
using ov::test::CupsServer;

TEST(ExtractionSettingsCups, KeysSurviveThePpdTheQueueAndTheReader) {
    OV_REQUIRE_CUPS();
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
    ppdtest::reset();
    ASSERT_TRUE(QDir().mkpath(ov::paths().ppdDir()));
    instrWin::setUrlOpener([](const QUrl&) { return true; });

    // Turned, scaled, cropped, repeated, two sections and a shipping area.
    auto c = canvas(page(612, 792));
    EditorFields f;
    f.rotation = 90;
    c->setRotation(90);
    c->xPos = 4;
    c->yPos = 6;
    ASSERT_TRUE(ov::extraction::addShippingArea(*c, f));
    c->setScale(80);
    f.scaleSlider = 80;
    f.scaleFld = QStringLiteral("80");
    c->xPos = 40;
    c->yPos = 12;
    f.cropCheck = true;
    c->setCrops(true);
    c->cropRect = newRect(12, 10, 200, 250);
    f.multipleLabels = true;
    c->setAcross(2);
    c->setDown(3);
    c->setHSpace(10);
    c->MoveFromRects = {newRect(36, 20, 100, 50), newRect(101, 5, 61, 39)};
    c->MoveToPoints = {newPoint(0, 36), newPoint(200, 11)};
    f.PDFVAdjustFld = QStringLiteral("2.5");
    ASSERT_EQ(ov::extraction::saveExtraction(*c, f), Ending::Saved);
    const auto saved = keys(UtilityMod::printerVars);

    QString error;
    ASSERT_TRUE(UtilityMod::MakePPD(&error)) << error.toStdString();
    const QString written = UtilityMod::printerVars.textOr(QStringLiteral("PPDLoc"));
    const QString queue = QStringLiteral("ov19extraction");
    const auto add = CupsServer::tool(
        {"lpadmin", "-p", queue, "-E", "-v", "socket://127.0.0.1:9/?snmp=false", "-P", written});
    ASSERT_EQ(add.exitCode, 0) << add.errText().toStdString();

    // CUPS's own copy of the PPD, as the maintenance page finds the queue's file.
    const QByteArray installed =
        ov::test::readFile(CupsServer::serverRoot() + "/ppd/" + queue + ".ppd");
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_TRUE(installed.contains("*DefaultppExtrac: On"));
    EXPECT_TRUE(installed.contains("*osvOver: \"2\""));
    EXPECT_TRUE(
        installed.contains(("*osvExtracLeft: \"" + saved.value("extracLeft") + "\"").toUtf8()));
    const QString name = UtilityMod::printerVars.textOr(QStringLiteral("Name"));
    const QString readPath = ov::paths().ppdDir() + "/" + UtilityMod::ppdFileName(name);
    QFile::remove(readPath);
    ASSERT_TRUE(ov::test::writeFile(readPath, installed));

    UtilityMod::SetPrintSetDefaults();
    ASSERT_EQ(UtilityMod::getprinteroptions(name, QString(), false), 0);
    const auto& v = UtilityMod::printerVars;
    // Every value is text now, and reads right.
    EXPECT_EQ(v.Value(QStringLiteral("extrac")), UtilityMod::SettingValue("True"));
    EXPECT_EQ(v.Value(QStringLiteral("over")), UtilityMod::SettingValue("2"));
    EXPECT_EQ(keys(v), saved);

    auto next = canvas(page(612, 792));
    EditorFields g;
    ASSERT_EQ(ov::extraction::loadExtraction(*next, g, v).status, LoadStatus::Loaded);
    EXPECT_EQ(next->xPos, 40);
    EXPECT_EQ(next->yPos, 12);
    EXPECT_EQ(next->MoveFromRects.size(), 2);
    PrinterVarsDict again = defaults();
    ASSERT_EQ(ov::extraction::saveExtraction(*next, g, again), Ending::Saved);
    EXPECT_EQ(keys(again), saved);
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();

    EXPECT_EQ(CupsServer::tool({"lpadmin", "-x", queue}).exitCode, 0);
    instrWin::setUrlOpener({});
}

}  // namespace
