// A PDF opened on the program while an extraction editor is open is shown in
// the editor's canvas; with no editor open it only becomes the sample page.
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "../controls/ExtractionFixtures.h"
#include "app/OstrevaneApp.h"
#include "controls/SelectControl.h"
#include "core/WindowState.h"
#include "dialogs/InstructionsWindow.h"
#include "extraction/ExtracWindow.h"
#include "ppd/PrinterVars.h"
#include "support/TestEnv.h"

TEST(AppDocuments, APdfOpenedWhileAnEditorIsOpenGoesToItsCanvas) {
    ov::test::ScopedUi ui;
    ov::resetWindowState();
    instrWin::setUrlOpener([](const QUrl&) { return true; });
    UtilityMod::sizes = {UtilityMod::makeLabelSize(QStringLiteral("4 x 6"), 4, 6, 0, false)};
    UtilityMod::extractionImage.clear();
    QTemporaryDir dir;
    const QString first = dir.filePath("first.pdf"), second = dir.filePath("second.pdf");
    for (const QString& p : {first, second})
        ASSERT_TRUE(extest::writePdf(p, {{QSizeF(300, 400), {{QRect(10, 10, 50, 50), Qt::red}}}}));

    EXPECT_TRUE(OstrevaneApp::Event_OpenDocument(first));
    EXPECT_EQ(UtilityMod::extractionImage, QFileInfo(first).absoluteFilePath());
    {
        ExtracWindow editor;  // opens on the sample page
        SelectCanvas* canvas = editor.SelectControl1->editCanvas();
        ASSERT_TRUE(extest::waitLoaded(canvas));
        EXPECT_EQ(canvas->pictureLoc, QFileInfo(first).absoluteFilePath());
        EXPECT_TRUE(OstrevaneApp::Event_OpenDocument(second));
        ASSERT_TRUE(extest::waitLoaded(canvas));
        EXPECT_EQ(canvas->pictureLoc, QFileInfo(second).absoluteFilePath());
    }
    EXPECT_FALSE(ov::win().extracWinOpen);
    instrWin::closeShared();
    instrWin::setUrlOpener({});
    UtilityMod::sizes.clear();
    UtilityMod::extractionImage.clear();
}
