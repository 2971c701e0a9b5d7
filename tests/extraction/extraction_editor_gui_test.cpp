// The extraction editor as built and as it opens, lays out and closes: every
// control against the form's table, texts, anchors, the height fit, the single
// and multiple-labels layouts, the border between canvas and preview, the
// modifier keys, and the ways in and out with their results.
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTranslator>
#include <QValidator>
#include <QWindow>

#include "EditorFixture.h"
#include "controls/AppTexts.h"
#include "controls/FormControls.h"
#include "core/UiHost.h"
#include "support/FormTable.h"

namespace {

QList<formtest::Row> table() {
    return formtest::readTable(ov::test::sourceDir() +
                               "/tests/extraction/extraction_editor_controls.tsv");
}

// A translation table holding one text per key, as a language pack would.
class KeyTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* key,
                      int) const override {
        if (QByteArray(context) == "ExtracWindow" && QByteArray(key) == "ExtracWindow.acrossText")
            return QStringLiteral("Quer:");
        if (QByteArray(context) == "App" && QByteArray(key) == "App.doneText")
            return QStringLiteral("Fertig");
        Q_UNUSED(source);
        return QString();
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

// Each table row is checked against the control of that name, and every mismatch is gathered
// before failing, so one run reports every wrong row. Then each parent's children are compared, in
// order, with the names the table lists under that parent.
TEST_F(EditorTest, EveryControlAsTheTableGivesItInItsStackingOrder) {
    ExtracWindow* e = open();
    const QList<formtest::Row> rows = table();
    ASSERT_EQ(rows.size(), 74);  // 73 controls and the two unit buttons; the timer has no line
    QStringList bad;
    QMap<QString, QStringList> stacks;
    QStringList parents;
    for (const formtest::Row& r : rows) {
        // The row is checked even when findChild finds nothing; whatever formtest::check returns
        // for it joins the list of failures.
        bad << formtest::check(e, e->findChild<QWidget*>(r.name), r);
        // The parents list records each parent once, in the order it first appears, so the
        // stacking checks follow the table's own order.
        if (!stacks.contains(r.parent)) parents << r.parent;
        stacks[r.parent] << r.name;
    }
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
    for (const QString& parent : parents) {
        // The window itself is listed under its class name and is not one of its own children, so
        // that name maps straight to e rather than going through findChild.
        QWidget* p = parent == "ExtracWindow" ? e : e->findChild<QWidget*>(parent);
        ASSERT_TRUE(p) << parent.toStdString();
        // stackOf gives the children of p in stacking order, and the test expects exactly the
        // names the table lists under p, in the table's order.
        EXPECT_EQ(formtest::stackOf(p), stacks.value(parent)) << parent.toStdString();
    }
    // Members reach the same controls.
    EXPECT_EQ(e->inmm[0]->objectName(), "inmm0");
    EXPECT_EQ(e->findChild<QWidget*>("SelectControl1"), e->SelectControl1);
    EXPECT_EQ(e->Timer1->objectName(), "Timer1");
}

// Covers the frame, each text getter in English and under a translator, the state of a newly built
// window, and the digits the two count fields accept.
TEST_F(EditorTest, WindowFrameTextsAndFirstState) {
    ExtracWindow* e = open();
    // The minimum size equals the starting size, so the window can grow but never shrinks below
    // the form, as the anchors test shows when it resizes to 500 x 400.
    EXPECT_EQ(e->size(), QSize(894, 600));
    EXPECT_EQ(e->minimumSize(), QSize(894, 600));
    EXPECT_EQ(e->maximumSize(), QSize(32000, 32000));
    EXPECT_TRUE(e->windowTitle().isEmpty());
    // The frame offers no close button, though w->close() still ends the editor in the ways-out
    // test.
    EXPECT_FALSE(e->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(e->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(e->windowFlags() & Qt::WindowMaximizeButtonHint);

    // Each pair holds a getter's result, read with no translator installed, and the English text
    // it must give.
    const QList<QPair<QString, QString>> texts = {
        {ExtracWindow::labelSize(), "Label Size:"},
        {ExtracWindow::rotationText(), "Rotation:"},
        {ExtracWindow::scale(), "Scale:"},
        {ExtracWindow::PDFPage(), "PDF Page:"},
        {ExtracWindow::CropText(), "Crop:"},
        {ExtracWindow::CropHelpTag(), "For removing unwanted parts of a label"},
        {ExtracWindow::repeatsButtonText(), "Multiple Labels"},
        {ExtracWindow::repeatsButtonHelpTag(), "For extracting multiple labels from one sheet."},
        {ExtracWindow::move(), "Edit Move Sections"},
        {ExtracWindow::moveHelpTag(), "Move part of the label to another location."},
        {ExtracWindow::ship(), "Add Shipment Extraction"},
        {ExtracWindow::shipHelpTag(), "Use part of the sheet as shipping instructions"},
        {ExtracWindow::PDFPageAdjust(), "Page 2+ Vertical Adjust:"},
        {ExtracWindow::acrossText(), "Across:"},
        {ExtracWindow::downText(), "Down:"},
        {App::backText(), "Back"},
        {App::saveText(), "Save"},
        {App::closeText(), "Close"},
        {App::doneText(), "Done"},
    };
    for (const auto& [got, english] : texts) EXPECT_EQ(got, english);
    EXPECT_EQ(e->cropCheck->toolTip(), ExtracWindow::CropHelpTag());
    EXPECT_EQ(e->cropLbl->toolTip(), ExtracWindow::CropHelpTag());
    EXPECT_EQ(e->repeatBtn->toolTip(), ExtracWindow::repeatsButtonHelpTag());
    EXPECT_EQ(e->moveBtn->toolTip(), ExtracWindow::moveHelpTag());
    EXPECT_EQ(e->addShipp->toolTip(), ExtracWindow::shipHelpTag());

    // A language pack's texts are found by their keys, the others stay English.
    KeyTranslator german;
    // The getters below give the translated text only after this call, so they look up the
    // installed translators each time they are called rather than keeping the first answer.
    QCoreApplication::installTranslator(&german);
    EXPECT_EQ(ExtracWindow::acrossText(), "Quer:");
    // The "de" argument gives the same result as the plain call; the test shows only that the
    // argument does not bypass the installed translator.
    EXPECT_EQ(ExtracWindow::acrossText("de"), "Quer:");
    EXPECT_EQ(App::doneText(), "Fertig");
    // KeyTranslator has no entry for this key and answers with an empty string, so Qt falls back
    // to the source text and the result stays English.
    EXPECT_EQ(ExtracWindow::downText(), "Down:");
    {
        // A window built while the translator is installed puts the translated texts into its
        // label and button, so the texts are read when the window is constructed. The scope
        // destroys the window before the translator is removed.
        ExtracWindow translated;
        EXPECT_EQ(translated.acrLbl->text(), "Quer:");
        EXPECT_EQ(translated.repeatsPopDoneBtn->text(), "Fertig");
    }
    // The translator is removed before the local german object goes out of scope, so later tests
    // read English and QCoreApplication holds no pointer to a destroyed object.
    QCoreApplication::removeTranslator(&german);

    // Properties and controls as a new window has them.
    EXPECT_EQ(e->pre, 1);
    EXPECT_EQ(e->rotation, 0);
    EXPECT_TRUE(e->saveValues);
    EXPECT_FALSE(e->showingAdv);
    EXPECT_FALSE(e->resizingPreview);
    EXPECT_FALSE(e->multipleLabels());
    EXPECT_EQ(e->shippingArea.shipping, 0);
    EXPECT_EQ(e->shippingArea.shippingscale, 0.0);
    EXPECT_EQ(e->cancelBtn->text(), "Back");
    // Of the two unit buttons, the second starts selected and the first does not.
    EXPECT_FALSE(e->inmm[0]->isChecked());
    EXPECT_TRUE(e->inmm[1]->isChecked());
    // The slider spans 50 to 100, the range the scale rules keep a typed value within unless
    // Option is held.
    EXPECT_EQ(e->scaleSlider->minimum(), 50);
    EXPECT_EQ(e->scaleSlider->maximum(), 100);
    EXPECT_EQ(e->scaleSlider->value(), 100);
    EXPECT_EQ(e->scaleSlider->singleStep(), 1);
    EXPECT_EQ(e->scaleSlider->pageStep(), 20);
    EXPECT_TRUE(e->scaleSlider->hasTracking());
    EXPECT_EQ(e->scaleSlider->tickPosition(), QSlider::NoTicks);
    // The timer runs from construction and repeats every 1000 ms; the modifier-key test relies on
    // it to read the held keys.
    EXPECT_TRUE(e->Timer1->isActive());
    EXPECT_EQ(e->Timer1->interval(), 1000);
    EXPECT_FALSE(e->Timer1->isSingleShot());
    EXPECT_EQ(e->repeatsPopPage->count(), 2);
    EXPECT_EQ(e->repeatsPopPage->currentIndex(), 0);
    // The canvas is given the window's page pop-up, and the palette and the preview both point at
    // that same canvas, so all three work on one selection canvas.
    EXPECT_EQ(canvas()->pdfPagesPopup, e->pdfPagePopup);
    EXPECT_EQ(e->AreasPallette1->selCanvas, canvas());
    EXPECT_EQ(e->PreviewControl1->previewCanvas()->selectionCanvas, canvas());
    EXPECT_FALSE(canvas()->adjusting);
    // An open editor sets the application-wide flag and is what openEditor returns; the ways-out
    // test checks that both are cleared again.
    EXPECT_TRUE(ov::win().extracWinOpen);
    EXPECT_EQ(ExtracWindow::openEditor(), e);

    // The count fields take digits only: ten places across, eight down.
    int pos = 0;
    QString t;
    // The across field accepts up to ten digits, so "1234567890" passes and an eleventh digit
    // fails; a letter, a minus sign or a decimal point also fails. The down field stops at eight
    // digits.
    for (const auto& [field, text, ok] :
         QList<std::tuple<QLineEdit*, QString, bool>>{{e->accrFld, "1234567890", true},
                                                      {e->accrFld, "12345678901", false},
                                                      {e->accrFld, "2a", false},
                                                      {e->accrFld, "-2", false},
                                                      {e->accrFld, "2.5", false},
                                                      {e->downFld, "12345678", true},
                                                      {e->downFld, "123456789", false}}) {
        t = text;
        // Only Acceptable counts as taken, so an Intermediate result from the validator counts as
        // refused here.
        EXPECT_EQ(field->validator()->validate(t, pos) == QValidator::Acceptable, ok)
            << text.toStdString();
    }
}

// Every push button counts its clicks. Return and Enter typed in four fields must press none of
// them, and the window must stay open with saveValues still true.
TEST_F(EditorTest, NoButtonIsPressedByReturnInAField) {
    ExtracWindow* e = openShown();
    int pressed = 0;
    for (QPushButton* b : e->findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
        QObject::connect(b, &QPushButton::clicked, [&pressed] { ++pressed; });
    }
    for (QLineEdit* f : {e->scaleFld, e->PDFVAdjustFld, e->accrFld, e->HorizGapFld}) {
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Return);
        // Enter is sent as well as Return because the keypad's Enter is a separate key in Qt.
        QTest::keyClick(f, Qt::Key_Enter);
    }
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->saveValues);
}

TEST_F(EditorTest, AnchorsKeepEachControlToItsEdgesAsTheWindowGrows) {
    ExtracWindow* e = openShown();
    e->resize(1100, 700);  // 206 wider, 100 taller
    QApplication::processEvents();
    // Maps a control's origin into window coordinates, so controls nested in boxes are compared on
    // the same axes as the window.
    auto at = [e](QWidget* w) { return QRect(w->mapTo(e, QPoint(0, 0)), w->size()); };
    // At form size the canvas is 894 x 527, as the height-fit test shows; after growing 206 wider
    // and 100 taller it is 1100 x 627.
    EXPECT_EQ(at(e->SelectControl1), QRect(0, 0, 1100, 627));
    // The bar grows by the full 206 in width, from 777 to 983, and moves down by 100, from 526 to
    // 626.
    EXPECT_EQ(at(e->bgRect), QRect(-1, 626, 983, 38));
    EXPECT_EQ(at(e->repeatBox), QRect(-1, 663, 982, 38));
    // The Back and Save box moves from (774, 526) by (206, 100) and keeps its size.
    EXPECT_EQ(at(e->saveCanBox), QRect(980, 626, 121, 75));
    // The first bar's controls and the left of the second keep their places.
    EXPECT_EQ(at(e->sizesPop), QRect(74, 635, 188, 20));
    EXPECT_EQ(at(e->pdfPagePopup), QRect(675, 634, 83, 20));
    EXPECT_EQ(at(e->repeatBtn), QRect(80, 672, 100, 20));
    EXPECT_EQ(at(e->addShipp), QRect(334, 671, 147, 20));
    // The page 2+ group follows the bar's right end; Back and Save the corner.
    EXPECT_EQ(at(e->Oval1), QRect(703, 670, 26, 25));
    EXPECT_EQ(at(e->Label13), QRect(712, 672, 9, 20));
    EXPECT_EQ(at(e->pdfVAdjustLbl), QRect(727, 671, 133, 20));
    EXPECT_EQ(at(e->PDFVAdjustFld), QRect(865, 671, 80, 22));
    EXPECT_EQ(at(e->pdfVAdjustLbl1), QRect(945, 670, 25, 20));
    EXPECT_EQ(at(e->cancelBtn), QRect(1001, 635, 80, 20));
    EXPECT_EQ(at(e->saveBtn), QRect(1001, 671, 80, 20));
    // Parked controls stay out of sight where their anchors keep them.
    EXPECT_EQ(at(e->barcodeChk), QRect(-191, 67, 184, 20));
    EXPECT_EQ(at(e->topLbl1), QRect(-41, 240, 14, 16));
    EXPECT_EQ(at(e->repeatsPopup), QRect(0, -249, 192, 179));
    EXPECT_EQ(at(e->moveBox), QRect(204, -189, 167, 101));
    EXPECT_EQ(at(e->AreasPallette1), QRect(1113, 0, 211, 627));
    // The preview moves from 613 to 713 and widens from 796 to 1002, while the gap canvas beside
    // it keeps its width of 99.
    EXPECT_EQ(at(e->PreviewControl1), QRect(98, 713, 1002, 126));
    EXPECT_EQ(at(e->gapCanv), QRect(0, 713, 99, 126));
    // Never smaller than the form.
    e->resize(500, 400);
    QApplication::processEvents();
    // The minimum size holds the window at 894 x 600, and every anchored control returns to its
    // form position.
    EXPECT_EQ(e->size(), QSize(894, 600));
    EXPECT_EQ(at(e->SelectControl1), QRect(0, 0, 894, 527));
    EXPECT_EQ(at(e->Oval1), QRect(497, 570, 26, 25));
}

// ScreenFromXY gives the index of the first screen whose rectangle holds the point, or -1 when
// none does. Right and bottom edges lie outside a screen, so (100, 0) falls on screen 1 and (50,
// 100) on no screen.
TEST_F(EditorTest, ScreenLookupAndHeightFit) {
    edtest::screens({QRect(0, 0, 100, 100), QRect(100, 0, 100, 100)});
    EXPECT_EQ(ExtracWindow::ScreenFromXY(50, 50), 0);
    EXPECT_EQ(ExtracWindow::ScreenFromXY(99, 99), 0);
    EXPECT_EQ(ExtracWindow::ScreenFromXY(100, 0), 1);
    EXPECT_EQ(ExtracWindow::ScreenFromXY(150, 99), 1);
    EXPECT_EQ(ExtracWindow::ScreenFromXY(200, 50), -1);
    EXPECT_EQ(ExtracWindow::ScreenFromXY(50, 100), -1);

    // Each case sets the screens and gives the height the new window must take.
    struct Case {
        const char* name;
        QList<QRect> screens;
        int height;
    } cases[] = {
        {"600 points", {QRect(0, 0, 1024, 600)}, 600},
        {"650 points", {QRect(0, 0, 1024, 650)}, 600},
        {"651 points", {QRect(0, 0, 1024, 651)}, 650},
        {"1080 points", {QRect(0, 0, 1920, 1080)}, 650},
        {"first screen holding the corner", {QRect(0, 0, 800, 600), QRect(0, 0, 1920, 1080)}, 600},
        {"no screen holds the corner", {QRect(1920, 0, 1920, 1080)}, 600},
        {"no screens", {}, 600},
    };
    for (const Case& c : cases) {
        edtest::screens(c.screens);
        ExtracWindow e;
        EXPECT_EQ(e.height(), c.height) << c.name;
        EXPECT_EQ(e.width(), 894) << c.name;
        // grown is 0 or 50, and every vertically anchored control moves down by that amount.
        const int grown = c.height - 600;
        EXPECT_EQ(e.SelectControl1->geometry(), QRect(0, 0, 894, 527 + grown)) << c.name;
        EXPECT_EQ(e.bgRect->geometry(), QRect(-1, 526 + grown, 777, 38)) << c.name;
        EXPECT_EQ(e.saveCanBox->geometry(), QRect(774, 526 + grown, 121, 75)) << c.name;
        EXPECT_EQ(e.PreviewControl1->y(), 613 + grown) << c.name;
        // The multiple-labels layout under the grown canvas.
        e.setMultipleLabels(true);
        EXPECT_EQ(e.SelectControl1->height(), 401 + grown) << c.name;
        EXPECT_EQ(e.PreviewControl1->y(), 401 + grown) << c.name;
    }
}

TEST_F(EditorTest, MultipleLabelsLayoutSwitch) {
    ExtracWindow* e = open();
    e->setMultipleLabels(true);
    // Checks the canvas height, the top shared by the preview and the gap canvas, and whether both
    // panels are shown. The preview is also enabled only while it is shown.
    auto check = [e](int canvasHeight, int panelsTop, bool shown) {
        EXPECT_EQ(e->SelectControl1->geometry(), QRect(0, 0, 894, canvasHeight));
        EXPECT_EQ(e->PreviewControl1->geometry(), QRect(98, panelsTop, 796, 126));
        EXPECT_EQ(e->gapCanv->geometry(), QRect(0, panelsTop, 99, 126));
        EXPECT_EQ(e->PreviewControl1->isHidden(), !shown);
        EXPECT_EQ(e->PreviewControl1->isEnabled(), shown);
        EXPECT_EQ(e->gapCanv->isHidden(), !shown);
    };
    // With the mode on, the canvas shrinks from 527 to 401, and the 126-high panels fill the gap:
    // 401 + 126 = 527.
    check(401, 401, true);
    EXPECT_TRUE(e->multipleLabels());
    // Setting the mode it already has changes nothing, in either direction.
    e->setMultipleLabels(true);
    check(401, 401, true);
    e->setMultipleLabels(false);
    // With the mode off, the panels are parked at y 600, the window's bottom, and are hidden and
    // disabled.
    check(527, 600, false);
    e->setMultipleLabels(false);
    check(527, 600, false);
    // The layout survives a resize: the preview stays on the bars.
    e->setMultipleLabels(true);
    e->show();
    e->resize(894, 700);
    QApplication::processEvents();
    // A resize 100 taller moves the canvas and the panels together: 401 + 100 = 501.
    check(501, 501, true);
}

TEST_F(EditorTest, BorderBetweenCanvasAndPreview) {
    ExtracWindow* e = open();
    e->setMultipleLabels(true);  // preview from 401, bars from 526
    // Only a press 1 or 2 px below the preview's top edge starts a drag.
    for (const auto& [y, starts] : QList<QPair<int, bool>>{
             {400, false}, {401, false}, {402, true}, {403, true}, {404, false}, {100, false}}) {
        // Event_MouseDown returns true for every press here, whether or not a drag starts.
        EXPECT_TRUE(e->Event_MouseDown(10, y));
        EXPECT_EQ(e->resizingPreview, starts) << y;
        // The release always ends the drag, whichever press came before it.
        e->Event_MouseUp(10, y);
        EXPECT_FALSE(e->resizingPreview);
    }
    // A drag with no press before it leaves the layout as it is.
    e->Event_MouseDrag(10, 300);  // no press, no drag
    EXPECT_EQ(e->SelectControl1->height(), 401);

    e->Event_MouseDown(10, 402);
    e->Event_MouseDrag(10, 200);
    // The canvas becomes 300 high and the preview 225 high from 301. Either way the preview's
    // bottom stays at the bars' top of 526: 301 + 225 here, and 350 + 176 after the next drag.
    EXPECT_EQ(e->SelectControl1->geometry(), QRect(0, 0, 894, 300));
    EXPECT_EQ(e->PreviewControl1->geometry(), QRect(98, 301, 796, 225));
    EXPECT_EQ(e->gapCanv->geometry(), QRect(0, 401, 99, 126));  // stays where the switch put it
    e->Event_MouseDrag(10, 350);
    EXPECT_EQ(e->SelectControl1->height(), 350);
    EXPECT_EQ(e->PreviewControl1->geometry(), QRect(98, 350, 796, 176));
    for (int y : {400, 450, 599}) {  // at or below the top of the bars less 126: nothing
        e->Event_MouseDrag(10, y);
        EXPECT_EQ(e->SelectControl1->height(), 350) << y;
        EXPECT_EQ(e->PreviewControl1->geometry(), QRect(98, 350, 796, 176)) << y;
    }
    // Once released, a later drag moves nothing.
    e->Event_MouseUp(10, 350);
    e->Event_MouseDrag(10, 320);
    EXPECT_EQ(e->SelectControl1->height(), 350);
    // The switch gives back exactly the preview's height.
    e->setMultipleLabels(false);
    // 350 + 176 = 526: the canvas takes back exactly the preview's height, and switching on again
    // restores 350.
    EXPECT_EQ(e->SelectControl1->height(), 526);
    e->setMultipleLabels(true);
    EXPECT_EQ(e->SelectControl1->height(), 350);
    EXPECT_EQ(e->PreviewControl1->geometry(), QRect(98, 350, 796, 176));

    // With the mouse: a press on the preview's top rows reaches the window, the
    // drag and the release follow it.
    e->show();
    // The window must be exposed before the synthesized mouse events can reach the preview strip.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    QWidget* strip = e->PreviewControl1->previewCanvas();
    // A press at y 1 in the strip's coordinates starts the drag in the window. A move to y -30
    // then leaves the canvas 30 shorter: 350 - 30 = 320.
    extest::mouse(strip, QEvent::MouseButtonPress, QPoint(40, 1), Qt::LeftButton);
    EXPECT_TRUE(e->resizingPreview);
    extest::mouse(strip, QEvent::MouseMove, QPoint(40, -30), Qt::LeftButton);
    EXPECT_EQ(e->SelectControl1->height(), 320);
    EXPECT_EQ(e->PreviewControl1->y(), 320);
    extest::mouse(strip, QEvent::MouseButtonRelease, QPoint(40, -30), Qt::NoButton);
    EXPECT_FALSE(e->resizingPreview);
    // A press at y 10 is below the border rows, so no drag starts.
    extest::mouse(strip, QEvent::MouseButtonPress, QPoint(40, 10), Qt::LeftButton);
    EXPECT_FALSE(e->resizingPreview);
    extest::mouse(strip, QEvent::MouseButtonRelease, QPoint(40, 10), Qt::NoButton);

    // The border's cursor.
    e->PreviewControl1_MouseMove(5, 2);
    EXPECT_EQ(e->PreviewControl1->cursor().shape(), Qt::SplitVCursor);
    e->PreviewControl1_MouseMove(5, 3);
    EXPECT_EQ(e->PreviewControl1->cursor().shape(), Qt::ArrowCursor);
    e->PreviewControl1_MouseMove(5, 0);
    e->PreviewControl1_MouseExit();
    EXPECT_EQ(e->PreviewControl1->cursor().shape(), Qt::ArrowCursor);
}

// Control held while the window is built reveals two fields and a button at their parked,
// off-window positions. The margin label stays hidden, because the margin group answers Alt on the
// timer, not Control at construction.
TEST_F(EditorTest, ModifierKeysShowTheHiddenControlsInPlace) {
    // Sets the modifier state that the window reads through the UI host.
    ui.ui.held = Qt::ControlModifier;
    {
        ExtracWindow e;
        for (QWidget* w : {static_cast<QWidget*>(e.TextField2), static_cast<QWidget*>(e.TextField1),
                           static_cast<QWidget*>(e.saveBtn1)})
            EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_EQ(e.TextField2->pos(), QPoint(-167, 212));
        EXPECT_EQ(e.saveBtn1->pos(), QPoint(-108, 274));
        EXPECT_TRUE(e.remMargLbl->isHidden());
    }
    ui.ui.held = Qt::NoModifier;
    ExtracWindow* e = open();
    EXPECT_TRUE(e->TextField2->isHidden());
    EXPECT_TRUE(e->saveBtn1->isHidden());

    const QList<QWidget*> margins = {e->remMargLbl, e->tMargFld, e->lMargFld, e->topLbl,
                                     e->leftLbl,    e->topLbl1,  e->leftLbl1};
    auto shown = [&margins] {
        int n = 0;
        for (QWidget* w : margins) n += w->isHidden() ? 0 : 1;
        return n;
    };
    // With no modifier, a tick shows none of the seven margin controls.
    e->Timer1_Action();
    EXPECT_EQ(shown(), 0);
    ui.ui.held = Qt::AltModifier;
    // With Alt held, each tick flips showingAdv: the first shows all seven controls and the next
    // hides them again.
    e->Timer1_Action();
    EXPECT_TRUE(e->showingAdv);
    EXPECT_EQ(shown(), 7);
    EXPECT_EQ(e->tMargFld->pos(), QPoint(-142, 139));
    e->Timer1_Action();
    EXPECT_FALSE(e->showingAdv);
    EXPECT_EQ(shown(), 0);
    // The running timer reads the key once a second.
    QTest::qWait(1150);
    EXPECT_TRUE(e->showingAdv);
    ui.ui.held = Qt::NoModifier;
}

// The size pop-up lists both sizes with the first chosen. A 4 x 6 inch frame is 288 x 432 points
// at 72 points per inch.
TEST_F(EditorTest, OpeningFillsSizesAndLoadsTheSamplePage) {
    UtilityMod::extractionImage = pdf("sample.pdf");
    ExtracWindow* e = open();
    ASSERT_EQ(e->sizesPop->count(), 2);
    EXPECT_EQ(e->sizesPop->itemText(0), "Label 4 x 6");
    EXPECT_EQ(e->sizesPop->itemText(1), "Label 100 x 50 mm");
    EXPECT_EQ(e->sizesPop->currentIndex(), 0);
    EXPECT_EQ(e->sizesPop->itemData(1).value<UtilityMod::LabelSizeRef>(), UtilityMod::sizes.at(1));
    EXPECT_EQ(canvas()->labelWid, 288);
    EXPECT_EQ(canvas()->labelHei, 432);
    EXPECT_EQ(canvas()->labelWidIn, 4.0);
    // The sample PDF loads with the wheel turning, then asks the question.
    EXPECT_TRUE(canvas()->loading());
    EXPECT_FALSE(canvas()->loadingWheel()->isHidden());
    ASSERT_TRUE(extest::waitLoaded(canvas()));
    EXPECT_TRUE(canvas()->loadingWheel()->isHidden());
    EXPECT_FALSE(canvas()->image.isNull());
    EXPECT_FALSE(e->repeatsBack->isHidden());
    EXPECT_FALSE(e->repeatsPopup->isHidden());
    EXPECT_EQ(e->repeatsPopPage->currentIndex(), 0);

    // A size defined in millimetres sets the frame from its inches.
    e->sizesPop->setCurrentIndex(1);
    // 100 mm is 100 / 25.4 = 3.937 in, and 3.937 x 72 = 283.46 rounds to 283. 50 mm gives 141.7,
    // which rounds to 142.
    EXPECT_DOUBLE_EQ(canvas()->labelWidIn, 100 / 25.4);
    EXPECT_EQ(canvas()->labelWid, 283);
    EXPECT_EQ(canvas()->labelHei, 142);

    // A missing sample leaves the canvas empty and asks nothing.
    UtilityMod::extractionImage = dir.filePath("gone.pdf");
    ExtracWindow other;
    EXPECT_FALSE(other.SelectControl1->editCanvas()->loading());
    QTest::qWait(20);
    EXPECT_TRUE(other.SelectControl1->editCanvas()->image.isNull());
    EXPECT_TRUE(other.repeatsBack->isHidden());
}

TEST_F(EditorTest, EveryOpeningShowsTheSetUpGuide) {
    // The first field chooses between the preview guide and the browser. The browser case below
    // also sets the other two fields.
    ExtracWindow::guideChoice() = {"Preview", "", ""};
    {
        ExtracWindow e;
        ASSERT_TRUE(instrWin::shared());
        EXPECT_EQ(instrWin::shared()->images,
                  instrWin::guidePages(instrWin::Content::PreviewGuide));
    }
    // The guide is closed and the event loop runs once before the next case, so the next
    // construction does not find it.
    instrWin::closeShared();
    QApplication::processEvents();
    // A courier's own help page opens in the browser instead.
    QList<QUrl> opened;
    // The opener records each URL and reports success, so no real browser starts.
    instrWin::setUrlOpener([&opened](const QUrl& u) {
        opened << u;
        return true;
    });
    ExtracWindow::guideChoice() = {"Web Browser", "Parcel Co", "parcelco|x"};
    ExtracWindow e;
    // Choosing the browser makes no guide window; exactly one URL opens, built from the third
    // field of the choice.
    EXPECT_EQ(instrWin::shared(), nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), instrWin::helpPageUrl("parcelco|x"));
}

TEST_F(EditorTest, TheGuideShowsInFrontOfTheEditorAndStaysUsable) {
    // The guide is a transient of the editor's window, shown once the editor
    // is up: the window manager keeps it in front, and the modal editor leaves
    // it usable. Adjusting from the maintenance page, the guide goes with Back
    // (it used to stay on screen, tied to the closed editor).
    ExtracWindow::guideChoice() = {"Preview", "", ""};
    QPointer<instrWin> guide;
    bool inFront = false, tied = false, usable = false;
    // whenOpen runs the lambda once the modal editor is up. ModifyExtraction below blocks until
    // the lambda's Back click ends the modal loop.
    edtest::whenOpen([&] {
        ExtracWindow* w = ExtracWindow::openEditor();
        ASSERT_TRUE(w);
        guide = instrWin::shared();
        // Polls every 5 ms, for at most 200 rounds, until the guide is visible.
        for (int i = 0; i < 200 && guide && !guide->isVisible(); ++i) QTest::qWait(5);
        if (guide && guide->isVisible()) {
            for (int i = 0; i < 200 && QApplication::activeWindow() != guide; ++i) QTest::qWait(5);
            inFront = QApplication::activeWindow() == guide;
            // A dialog transient for the editor: what window managers keep above it.
            tied = guide->windowType() == Qt::Dialog && guide->windowHandle() &&
                   w->windowHandle() &&
                   guide->windowHandle()->transientParent() == w->windowHandle();
            // A click as the person makes it: refused by a window the modal
            // editor blocks.
            const QPoint at = guide->nextBtn->mapTo(guide, guide->nextBtn->rect().center());
            // The click goes through the guide's window handle, so window modality can refuse it.
            // pageOn becoming 1 shows the Next button got through.
            QTest::mouseClick(guide->windowHandle(), Qt::LeftButton, {}, at);
            usable = guide->pageOn == 1;
        }
        w->cancelBtn->click();
    });
    EXPECT_FALSE(ExtracWindow::ModifyExtraction());
    EXPECT_TRUE(tied);
    EXPECT_TRUE(inFront);
    EXPECT_TRUE(usable);
    // The guide is deleted later, so pending deferred deletes are flushed before the shared
    // pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(instrWin::shared(), nullptr);
    EXPECT_TRUE(!guide || !guide->isVisible());

    // An editor that goes without having been shown takes its waiting guide
    // along.
    { ExtracWindow never; }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(instrWin::shared(), nullptr);
}

// Left and Backspace reach the canvas without closing the editor; Escape then closes it and sets
// the cancel flag to 1.
TEST_F(EditorTest, EscapeWithThePageFocusedIsBack) {
    ov::win().retval = 0;
    bool left = false;
    edtest::whenOpen([&] {
        ExtracWindow* w = ExtracWindow::openEditor();
        ASSERT_TRUE(w);
        SelectCanvas* canvas = w->SelectControl1->editCanvas();
        canvas->setFocus();
        // The canvas's own keys stay with it.
        QTest::keyClick(canvas, Qt::Key_Left);
        QTest::keyClick(canvas, Qt::Key_Backspace);
        const bool stayed = w->isVisible();
        QTest::keyClick(canvas, Qt::Key_Escape);
        left = stayed && !w->isVisible();
        // If Escape failed, Back is clicked so that ModifyExtraction returns and the test does not
        // hang.
        if (w->isVisible()) w->cancelBtn->click();
    });
    EXPECT_FALSE(ExtracWindow::ModifyExtraction());
    EXPECT_TRUE(left);
    EXPECT_EQ(ov::win().retval, 1);
}

TEST_F(EditorTest, WaysInAndOutWithTheirResults) {
    // Maintenance: Back, the window manager's close and Escape all leave
    // without saving and set the cancel flag.
    struct Way {
        const char* name;
        std::function<void(ExtracWindow*)> leave;
    } ways[] = {
        {"Back", [](ExtracWindow* w) { w->cancelBtn->click(); }},
        {"close", [](ExtracWindow* w) { w->close(); }},
        {"Escape", [](ExtracWindow* w) { QTest::keyClick(w, Qt::Key_Escape); }},
    };
    for (const Way& way : ways) {
        // retval is reset for each way, so each way's 1 comes from that way alone.
        ov::win().retval = 0;
        bool wasOpen = false;
        edtest::whenOpen([&] {
            ExtracWindow* w = ExtracWindow::openEditor();
            ASSERT_TRUE(w);
            // The editor counts as open only with the global flag set, the maintenance mode on and
            // the window visible.
            wasOpen = ov::win().extracWinOpen && w->maintenance && w->isVisible();
            way.leave(w);
        });
        EXPECT_FALSE(ExtracWindow::ModifyExtraction()) << way.name;
        EXPECT_TRUE(wasOpen) << way.name;
        EXPECT_EQ(ov::win().retval, 1) << way.name;
        EXPECT_FALSE(ov::win().extracWinOpen) << way.name;
        // After leaving, no editor is reported open.
        EXPECT_EQ(ExtracWindow::openEditor(), nullptr) << way.name;
    }

    // The wizard's shared editor: Back closes the guide and leaves the cancel
    // flag alone; the window is gone afterwards and the next use is new.
    ov::win().retval = 0;
    QPointer<ExtracWindow> first;
    edtest::whenOpen([&] {
        first = ExtracWindow::openEditor();
        ASSERT_TRUE(first);
        EXPECT_EQ(ExtracWindow::shared(), first.data());
        EXPECT_TRUE(instrWin::shared());
        first->cancelBtn->click();
    });
    // The shared editor's end reports closing without saving and page 18 of the wizard. It leaves
    // retval at 0, unlike the maintenance ways.
    const ov::extraction::EditorEnd end = ExtracWindow::showSharedModal();
    EXPECT_TRUE(end.close);
    EXPECT_FALSE(end.saveValues);
    EXPECT_EQ(end.wizardPage, 18);
    EXPECT_EQ(ov::win().retval, 0);
    EXPECT_EQ(instrWin::shared(), nullptr);
    // The editor is deleted later, so the QPointer turns null only after the deferred deletes are
    // flushed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(ov::win().extracWinOpen);

    // No label size: nothing opens.
    UtilityMod::sizes.clear();
    EXPECT_FALSE(ExtracWindow::ModifyExtraction());
    EXPECT_EQ(ExtracWindow::shared(), nullptr);
    EXPECT_FALSE(ExtracWindow::showSharedModal().close);
    ASSERT_EQ(ui.ui.messages.size(), 3);
    EXPECT_EQ(ui.ui.messages.at(0), ExtracWindow::noSizesText());
    EXPECT_FALSE(ov::win().extracWinOpen);
}

TEST_F(EditorTest, APdfOpenedOnTheProgramGoesToTheOpenEditor) {
    const QString path = pdf("opened.pdf", 2);
    // With no editor open, an opened document is ignored.
    ExtracWindow::documentOpened(path);  // no editor: nothing
    ExtracWindow* e = open();
    ExtracWindow::documentOpened(path);
    ASSERT_TRUE(extest::waitLoaded(canvas()));
    EXPECT_EQ(canvas()->pictureLoc, path);
    EXPECT_EQ(e->pdfPagePopup->count(), 2);
    EXPECT_FALSE(e->repeatsBack->isHidden());  // the question over the veil
    // The question is centred in the 894 x 600 window: (894 - 192) / 2 = 351, and (600 - 179) / 2
    // = 210.5, which integer division makes 210.
    EXPECT_EQ(e->repeatsPopup->pos(), QPoint(351, 210));
    // Destroying the fixture's editor alone clears the open flag and what openEditor returns.
    editor.reset();
    EXPECT_FALSE(ov::win().extracWinOpen);
    EXPECT_EQ(ExtracWindow::openEditor(), nullptr);
}
