// A maintenance round trip through the editor against the private cupsd: a
// queue installed with an extraction is read back from its PPD, opened in the
// editor and saved unchanged (the keys stay), then changed, saved, written and
// reinstalled; the server's copy carries the new extraction and the old default.
#include <QDir>

#include "EditorFixture.h"
#include "SettingsFixtures.h"
#include "core/InstallPaths.h"
#include "ppd/PpdWriter.h"
#include "ppd/QueueName.h"
#include "ppd/QueueOptionsReader.h"
#include "queues/Installer.h"
#include "queues/TestLabel.h"

namespace {

using ov::test::CupsServer;
using UtilityMod::printerVars;

// The editor of the installed queue, with a page shown, ended by `step`.
bool modify(const std::function<void(ExtracWindow*)>& step) {
    edtest::whenOpen([step] {
        ExtracWindow* w = ExtracWindow::openEditor();
        ASSERT_TRUE(w);
        w->SelectControl1->editCanvas()->setImage(settest::page(612, 792));
        step(w);
    });
    return ExtracWindow::ModifyExtraction();
}

// Writes the PPD and (re)installs the queue as the maintenance page does.
void writeAndInstall() {
    QString why;
    ASSERT_TRUE(UtilityMod::MakePPD(&why)) << why.toStdString();
    UtilityMod::Installprinter(4, false);
}

QByteArray serverCopy(const QString& queue) {
    return ov::test::readFile(CupsServer::serverRoot() + "/ppd/" + queue + ".ppd");
}

class EditorCups : public EditorTest {
protected:
    void SetUp() override {
        OV_REQUIRE_CUPS();
        EditorTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(ov::paths().ppdDir()));
        UtilityMod::MainWindow = &main;
        ov::setTestSizeChooser([](const QStringList&) { return QStringLiteral("0"); });
    }
    void TearDown() override {
        UtilityMod::MainWindow = nullptr;
        ov::setTestSizeChooser({});
        UtilityMod::defaultSizeIndex = -1;
        EditorTest::TearDown();
    }
    QWidget main;
    ov::test::TempRoot root;
};

TEST_F(EditorCups, AdjustingAnInstalledQueuesExtraction) {
    // A raw-socket queue with two sizes, the second the default, extracting a
    // turned, scaled frame.
    printerVars.setValue("Name", "ovedit Shop");
    printerVars.setValue("Address", "127.0.0.1");
    printerVars.setValue("QueueName", "9101");
    printerVars.setValue("DPI", "203");
    UtilityMod::defaultSizeIndex = 1;
    const QString queue = UtilityMod::cupsQueueName("ovedit Shop");
    {
        auto c = settest::canvas(settest::page(612, 792));
        c->setRotation(90);
        c->setScale(80);
        c->xPos = 30;
        c->yPos = 14;
        settest::EditorFields f;
        f.rotation = 90;
        f.scaleSlider = 80;
        f.scaleFld = QStringLiteral("80");
        ASSERT_EQ(ov::extraction::saveExtraction(*c, f), ov::extraction::Ending::Saved);
    }
    writeAndInstall();
    const QByteArray first = serverCopy(queue);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.contains("*%*PageSet=Label 100 x 50 mm=10000,5000,0,def"));

    // Read back from the PPD as the maintenance page does, saved unchanged.
    ASSERT_EQ(UtilityMod::getprinteroptions("ovedit Shop", QString(), false), 0);
    ASSERT_EQ(UtilityMod::sizes.size(), 2);
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 1);
    const auto loaded = settest::keys(printerVars);
    EXPECT_EQ(loaded.value("extracRot"), "90");
    EXPECT_TRUE(modify([](ExtracWindow* w) { w->saveBtn->click(); }));
    EXPECT_EQ(settest::keys(printerVars), loaded);

    // Changed: turned back, full scale, two labels across; then written and
    // reinstalled.
    EXPECT_TRUE(modify([](ExtracWindow* w) {
        w->rotBtn->click();
        w->rotBtn->click();
        w->rotBtn->click();
        w->scaleSlider->setValue(100);
        w->repeatBtn->click();
        w->repeatsYBtn->click();
        w->accrFld->setText("2");
        w->repeatsPopDoneBtn->click();
        w->saveBtn->click();
    }));
    EXPECT_EQ(settest::text(printerVars, "extracRot"), "0");
    EXPECT_EQ(settest::text(printerVars, "repeatAcross"), "2");
    writeAndInstall();
    const QByteArray second = serverCopy(queue);
    EXPECT_TRUE(first.contains("*osvExtracRot: \"90\"\n"));
    EXPECT_TRUE(second.contains("*osvExtracRot: \"0\"\n")) << second.toStdString();
    EXPECT_TRUE(second.contains("repeatAcross=2;")) << second.toStdString();
    EXPECT_TRUE(second.contains("*%*PageSet=Label 100 x 50 mm=10000,5000,0,def"));
    EXPECT_TRUE(second.contains("*DefaultPageSize: osvExtrac\n"));
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();

    // Back changes nothing and says so to the caller.
    const auto saved = settest::keys(printerVars);
    EXPECT_FALSE(modify([](ExtracWindow* w) {
        w->rotBtn->click();
        w->cancelBtn->click();
    }));
    EXPECT_EQ(ov::win().retval, 1);
    EXPECT_EQ(settest::keys(printerVars), saved);
    EXPECT_EQ(CupsServer::tool({"lpadmin", "-x", queue}).exitCode, 0);
}

}  // namespace
