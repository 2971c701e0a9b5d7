// How the extraction editor ends: the cancel flag, the wizard page, the shared
// guide and the print-settings note for each ending; the shipping button's
// address through an injected opener; a screenshot of the note.
#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>

#include "../app/AppTestSupport.h"
#include "SettingsFixtures.h"
#include "controls/Pictures.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "core/WindowState.h"
#include "dialogs/InstructionsWindow.h"

namespace {

using namespace settest;
using ov::extraction::EditorEnd;
using ov::extraction::endEditor;
using ov::extraction::Ending;

// Each test starts with the app and window state reset, this fixture's RecordingFrame installed
// and the browser opener replaced by one that only records addresses. TearDown undoes these steps
// in reverse.
class ExtractionEndings : public ::testing::Test {
protected:
    // The resets run before the frame and opener are installed, so nothing set by an earlier test
    // is still in place when this test's frame is handed over.
    void SetUp() override {
        App::resetForTests();
        ov::resetWindowState();
        ov::setFrame(&frame);
        // The opener returns true, so the code under test treats every open as a success. The
        // addresses collect in urls in call order, and no browser is started.
        instrWin::setUrlOpener([this](const QUrl& u) {
            urls.append(u);
            return true;
        });
    }
    // TearDown closes the note and the shared guide, then lets the closes be delivered. Only after
    // that are the opener and the frame removed. The opener captures this fixture, so it must be
    // cleared before the fixture goes away.
    void TearDown() override {
        if (QWidget* w = App::instructionsWindow) w->close();
        instrWin::closeShared();
        QApplication::processEvents();
        instrWin::setUrlOpener({});
        ov::setFrame(nullptr);
        App::resetForTests();
    }
    // Lets windows closed with WA_DeleteOnClose go.
    static void settle() {
        // Three rounds of deferred deletes and event processing, so a delete posted while an
        // earlier round was being handled is also carried out. QPointer and null checks made after
        // settle() then see the window gone.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    // The frame whose address SetUp hands to ov::setFrame. It lives as long as the test, and
    // TearDown unsets it before it is destroyed.
    ov::RecordingFrame frame;
    // Every URL passed to the injected opener, in order. A test that expects no browser page
    // checks that this list is empty.
    QList<QUrl> urls;
    ov::test::ScopedUi ui;
};

// maintenance and adjusting are passed to endEditor. page is the wizard page expected back, with
// -1 when the wizard is not moved. retval is what ov::win().retval holds afterwards. guideClosed
// and note say whether the shared guide is gone and whether the print-settings note is open.
TEST_F(ExtractionEndings, EachEndingSetsFlagPageAndWindows) {
    struct Case {
        const char* name;
        Ending ending;
        bool maintenance, adjusting;
        bool close, saveValues;
        int page, retval;
        bool guideClosed, note;
    };
    // Worked cases: retval starts at 7 each time. "cancel from the wizard" leaves it at 7 and
    // sends the wizard to page 18, while "cancel from maintenance" sets it to 1. "refused" does
    // not close the editor, leaves the guide open and shows no note.
    const QList<Case> cases{
        {"save from the wizard", Ending::Saved, false, false, true, true, 13, 0, true, true},
        {"save from maintenance", Ending::Saved, true, true, true, true, -1, 0, true, false},
        {"save of a loaded extraction elsewhere", Ending::Saved, false, true, true, true, 13, 0,
         true, false},
        {"not required from the wizard", Ending::NotRequired, false, false, true, false, 14, 0,
         true, false},
        {"not required from maintenance", Ending::NotRequired, true, true, true, false, -1, 0, true,
         false},
        {"cancel from the wizard", Ending::Cancelled, false, false, true, false, 18, 7, true,
         false},
        // The guide opened for the editor goes with it (it used to stay on
        // screen, tied to the closed editor).
        {"cancel from maintenance", Ending::Cancelled, true, true, true, false, -1, 1, true, false},
        {"refused", Ending::Refused, false, false, false, true, -1, 7, false, false},
    };
    // Each case first opens the shared guide, so guideClosed tells whether that ending closes it.
    // Each case also sets retval to 7, so an ending that leaves retval alone reads back 7.
    for (const Case& k : cases) {
        ov::win().retval = 7;
        ASSERT_TRUE(instrWin::showShared(QStringLiteral("Preview"), QString(), QString()));
        const EditorEnd end = endEditor(k.ending, k.maintenance, k.adjusting);
        settle();
        EXPECT_EQ(end.close, k.close) << k.name;
        // saveValues is only checked when the editor closes. For a refusal it carries no meaning.
        if (k.close) {
            EXPECT_EQ(end.saveValues, k.saveValues) << k.name;
        }
        EXPECT_EQ(end.wizardPage, k.page) << k.name;
        EXPECT_EQ(ov::win().retval, k.retval) << k.name;
        EXPECT_EQ(instrWin::shared() == nullptr, k.guideClosed) << k.name;
        EXPECT_EQ(!App::instructionsWindow.isNull(), k.note) << k.name;
        // Both windows are closed and settled before the next case, so a note or guide left by one
        // ending is not counted for the next.
        if (QWidget* w = App::instructionsWindow) w->close();
        instrWin::closeShared();
        settle();
    }
    // No ending opens a browser address.
    EXPECT_TRUE(urls.isEmpty());
}

TEST_F(ExtractionEndings, WizardSaveShowsThePrintSettingsNote) {
    // A Save from the wizard after the editor's own save of the keys.
    auto c = canvas(page(612, 792));
    EditorFields f;
    PrinterVarsDict v = defaults();
    // The editor's own save has to report Saved before endEditor runs, in the same order the
    // wizard uses.
    ASSERT_EQ(ov::extraction::saveExtraction(*c, f, v), Ending::Saved);
    // Tab 0 makes openedFromMaintenance() false, so the wizard path is taken and page 13 comes
    // back.
    frame.selectTab(0);
    const EditorEnd end =
        endEditor(Ending::Saved, ov::extraction::openedFromMaintenance(), c->adjusting);
    EXPECT_EQ(end.wizardPage, 13);

    auto* note = qobject_cast<instrWin*>(App::instructionsWindow.data());
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    const QPixmap* picture = Pictures::extracPrinSet();
    ASSERT_TRUE(picture && !picture->isNull());
    EXPECT_EQ(note->width(), picture->width());
    // The pointers are compared, so the note must use the very pixmap object Pictures hands out,
    // not a copy of it.
    EXPECT_EQ(note->backdrop(), picture);
    EXPECT_EQ(note->closeBtn->text(), "Close Window");
    EXPECT_TRUE(note->closeBtn->isDefault());
    EXPECT_TRUE(note->closeBtn->isVisible());
    // The Close button is centred with integer halving. For example, a 400 px note with a 100 px
    // button puts the button at x 150.
    EXPECT_EQ(note->closeBtn->x(), (note->width() - note->closeBtn->width()) / 2);
    // The guide's step navigation (next, previous, step label and step frame) is hidden for this
    // one-page note.
    EXPECT_FALSE(note->nextBtn->isVisible());
    EXPECT_FALSE(note->prevBtn->isVisible());
    EXPECT_FALSE(note->stepLbl->isVisible());
    EXPECT_FALSE(note->stepRect->isVisible());
    EXPECT_TRUE(
        note->grab().save(apptest::screenshotDir() + "/extraction_print_settings_note.png"));

    // The next Save closes it before showing its own.
    QPointer<QWidget> first = note;
    // A second wizard Save must delete the first note once events settle, and must leave a new one
    // open.
    endEditor(Ending::Saved, false, false);
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(App::instructionsWindow.isNull());

    // From the maintenance tab nothing is shown and the wizard is left alone.
    frame.selectTab(1);
    // Tab 1 turns openedFromMaintenance() true. With that, a Save shows no note and returns wizard
    // page -1.
    EXPECT_TRUE(ov::extraction::openedFromMaintenance());
    const EditorEnd maint = endEditor(Ending::Saved, ov::extraction::openedFromMaintenance(), true);
    EXPECT_EQ(maint.wizardPage, -1);
}

TEST_F(ExtractionEndings, ShippingButtonOpensTheNoteInTheBrowser) {
    // A wizard Save opens the print-settings note, so the test can check below that the shipping
    // button closes it.
    endEditor(Ending::Saved, false, false);
    QPointer<QWidget> note = App::instructionsWindow.data();
    ASSERT_FALSE(note.isNull());

    auto c = canvas(page(612, 792));
    EditorFields f;
    // The shipping button sends the shipping note to the injected opener. Exactly one address must
    // arrive, with an https scheme and the path shown.
    ASSERT_TRUE(ov::extraction::addShippingArea(*c, f));
    settle();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.first().scheme(), "https");
    EXPECT_EQ(urls.first().path(), "/dad-arodoza-zozuruv-ivevav/help/shippingnotei.html");
    EXPECT_TRUE(instrWin::isMakerUrl(urls.first()));
    // No web view: the earlier note is closed and nothing is held.
    EXPECT_TRUE(note.isNull());
    EXPECT_TRUE(App::instructionsWindow.isNull());
}

}  // namespace
