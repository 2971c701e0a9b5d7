#pragma once
// The extraction editor's tests: a fixture with the queue's label sizes, the
// screens the height fit sees, a scripted person and a recording frame; sample
// PDFs, key and focus events, and waiting for the canvas.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "../app/AppTestSupport.h"
#include "../controls/ExtractionFixtures.h"
#include "controls/AreasPallette.h"
#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "controls/PreviewControl.h"
#include "controls/SelectControl.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "core/WindowState.h"
#include "dialogs/InstructionsWindow.h"
#include "extraction/ExtracWindow.h"
#include "ppd/PrinterVars.h"
#include "support/TestEnv.h"

namespace edtest {

// The screens the height fit sees, for the life of the object.
inline void screens(const QList<QRect>& rects) {
    ExtracWindow::setScreenSource([rects] { return rects; });
}

// Return, a line feed (Ctrl+J) and leaving the field: the three ways a field's
// value is applied.
enum class Commit { None, Return, LineFeed, FocusOut };

inline void commit(QLineEdit* f, Commit how) {
    switch (how) {
        case Commit::None:
            break;
        case Commit::Return:
            QTest::keyClick(f, Qt::Key_Return);
            break;
        case Commit::LineFeed: {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, QStringLiteral("\n"));
            QApplication::sendEvent(f, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_J, Qt::ControlModifier,
                              QStringLiteral("\n"));
            QApplication::sendEvent(f, &release);
            break;
        }
        case Commit::FocusOut: {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(f, &out);
            break;
        }
    }
}

// Empties the field, then types text key by key.
inline void type(QLineEdit* f, const QString& text) {
    f->clear();
    QTest::keyClicks(f, text);
}

// Runs `step` on the modal window that `opens` shows, once it is up.
inline void whenOpen(std::function<void()> step) {
    QTimer::singleShot(0, qApp, std::move(step));
}

inline QString screenshotPath(const QString& name) {
    return apptest::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png");
}

}  // namespace edtest

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ov::resetWindowState();
        ov::setFrame(&frame);
        UtilityMod::sizes = {
            UtilityMod::makeLabelSize(QStringLiteral("Label 4 x 6"), 4, 6, 0, false),
            UtilityMod::makeLabelSize(QStringLiteral("Label 100 x 50 mm"), 100, 50, 0, true)};
        UtilityMod::extractionImage.clear();
        UtilityMod::SetPrintSetDefaults();
        edtest::screens({QRect(0, 0, 1920, 600)});
        ExtracWindow::guideChoice() = {};
        instrWin::setUrlOpener([](const QUrl&) { return true; });
        locale = QLocale();
    }
    void TearDown() override {
        editor.reset();
        instrWin::closeShared();
        QApplication::processEvents();
        ExtracWindow::setScreenSource({});
        instrWin::setUrlOpener({});
        if (QWidget* note = App::instructionsWindow) note->close();
        UtilityMod::sizes.clear();
        UtilityMod::extractionImage.clear();
        UtilityMod::SetPrintSetDefaults();
        QLocale::setDefault(locale);
        ov::setFrame(nullptr);
        ov::resetWindowState();
    }

    ExtracWindow* open() {
        editor = std::make_unique<ExtracWindow>();
        return editor.get();
    }
    ExtracWindow* openShown() {
        open()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor.get();
    }
    SelectCanvas* canvas() const { return editor->SelectControl1->editCanvas(); }
    // A plain page picture on the canvas (no file).
    void pagePicture() {
        QImage page(1000, 1000, QImage::Format_RGB32);
        page.fill(Qt::white);
        canvas()->setImage(page);
    }
    // A PDF of the given number of A4 pages in the test's folder.
    QString pdf(const QString& name, int pages = 1) {
        QList<extest::Page> list;
        for (int i = 0; i < pages; ++i)
            list.append({QSizeF(595, 842), {{QRect(40 + 10 * i, 40, 100, 100), Qt::black}}});
        const QString path = dir.filePath(name);
        EXPECT_TRUE(extest::writePdf(path, list));
        return path;
    }

    ov::test::ScopedUi ui;
    ov::RecordingFrame frame;
    QTemporaryDir dir;
    QLocale locale;
    std::unique_ptr<ExtracWindow> editor;
};
