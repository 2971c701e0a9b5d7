// The advanced-settings window: its form, the handlers, the filling through
// the handlers, Save and every way of closing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/AppTestSupport.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "core/WindowState.h"
#include "ppd/PrinterVars.h"
#include "settings/AdvancedSettings.h"
#include "support/TestEnv.h"

using UtilityMod::printerVars;
using UtilityMod::SettingValue;

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from the app's, the window state's and the printer defaults' reset
        // values, so values that one test writes into printerVars never reach the next one.
        App::resetForTests();
        ov::resetWindowState();
        UtilityMod::SetPrintSetDefaults();
        // The recording frame is a member, so TearDown detaches it again before the fixture and
        // its frame are destroyed.
        ov::setFrame(&frame);
    }
    void TearDown() override {
        // w is a QPointer, so a window that already closed and was destroyed leaves it null, and
        // deleting null does nothing.
        delete w;
        ov::setFrame(nullptr);
        ov::resetWindowState();
    }
    // Writes each pair into the shared printerVars before open(), so the window fills from them;
    // later keys overwrite earlier ones only if they repeat.
    static void set(const QMap<QString, SettingValue>& values) {
        for (auto it = values.begin(); it != values.end(); ++it)
            printerVars.setValue(it.key(), it.value());
    }
    // Deleting the previous window first makes instance() build a new one, which fills from
    // whatever printerVars holds at this moment.
    advancedSettings* open() {
        delete w;
        w = advancedSettings::instance();
        return w;
    }
    ov::test::ScopedUi ui;
    ov::RecordingFrame frame;
    // Becomes null by itself when the window is destroyed, which the check that the closed window
    // was dropped relies on.
    QPointer<advancedSettings> w;
};

}  // namespace

TEST_F(Window, FormAndInitialState) {
    open();
    EXPECT_EQ(w->windowTitle(), "Advanced Settings");
    EXPECT_EQ(w->size(), QSize(570, 653));
    EXPECT_TRUE(w->isModal());
    EXPECT_TRUE(w->saveBtn->isDefault());
    EXPECT_EQ(w->saveBtn->text(), "Save");
    EXPECT_EQ(w->cancelBtn->text(), "Cancel");
    EXPECT_EQ(w->Label1->text(), "Advanced Printer Settings");
    EXPECT_EQ(w->edgePop->count(), 4);
    EXPECT_EQ(w->presentpop->count(), 4);
    EXPECT_EQ(w->cutterCombo->count(), 15);
    EXPECT_EQ(w->cutterCombo->itemText(13), "Value Typed Into Combo Box Above");
    EXPECT_EQ(w->oriPop->count(), 2);
    EXPECT_EQ(w->ditherPop->count(), 2);
    EXPECT_EQ(w->revPop->count(), 2);  // defaults speak EPL
    EXPECT_EQ(w->toppop->count(), 15);
    EXPECT_EQ(w->leftpop->itemText(0), "+7mm");
    EXPECT_EQ(w->offLeftFld->placeholderText(), "Left mm");
    EXPECT_EQ(w->offTopFld->placeholderText(), "Top mm");
    EXPECT_EQ(w->PDFVAdjustFld->placeholderText(), "Offset Up in mm");
    EXPECT_TRUE(w->cutterCombo->isHidden());
    EXPECT_TRUE(w->cutterUpDown->isHidden());
    EXPECT_TRUE(w->cutterLbl->isHidden());
    EXPECT_TRUE(w->printerSetCheck->isHidden());
    EXPECT_EQ(w->cutterUpDown->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w->darkThreshSlider->maximum(), 255);
    EXPECT_EQ(w->darkThreshSlider->pageStep(), 20);
    EXPECT_EQ(w->peelRewSel, 0);
    EXPECT_FALSE(w->isCustCut);
    // Every control is reachable by its name.
    for (const char* name :
         {"saveBtn", "offLeftFld", "oriPop", "cutterCombo", "gapSlider", "darkThreshCanv",
          "ThermalTransfer", "barOffBtn", "presentpop", "toppop", "Rectangle3"})
        EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;
    // The same window while it is open; a new one once it closed.
    EXPECT_EQ(advancedSettings::instance(), w.data());
    // Cancelling closes and destroys the window, so the next instance() call has to create a fresh
    // one.
    w->cancelBtn_Action();
    advancedSettings* again = advancedSettings::instance();
    EXPECT_NE(again, nullptr);
    EXPECT_FALSE(w);  // the closed window was dropped
    // The new window is kept in w so that TearDown deletes it.
    w = again;
}

TEST_F(Window, FillingRunsTheHandlersLikeThePerson) {
    set({{"Language", "z"},
         {"defReverse", "1000"},
         {"defEdge", "3"},
         {"minGap", "0"},
         {"maxGap", "10"},
         {"defGap", "3"},
         {"cutter", "1"},
         {"defCutter", "25"},
         {"darkThreshold", "90"},
         {"defSpeed", "3"},
         {"printOff", "150,-20"}});
    open();
    // With these settings the reverse list grows from the default 2 rows to 15, and defReverse
    // 1000 selects its "Ignore Reverse" row.
    EXPECT_EQ(w->revPop->count(), 15);
    EXPECT_EQ(w->revPop->currentText(), "Ignore Reverse");
    // defEdge 3 selects the black-mark sensing row, so the gap caption is the mark length rather
    // than "Label Gap:".
    EXPECT_EQ(w->gapDescLbl->text(), "Black Mark Length:");
    EXPECT_EQ(w->gapSlider->minimum(), 0);
    EXPECT_EQ(w->gapSlider->maximum(), 10);
    // A 0 to 10 range gives 10 tick marks, one per millimetre step, and the slider is allowed to
    // stop only on them.
    EXPECT_EQ(SliderExtension::numberOfTickMarks(w->gapSlider), 10);
    EXPECT_TRUE(SliderExtension::allowsTickMarkValuesOnly(w->gapSlider));
    EXPECT_EQ(w->gapSlider->value(), 3);
    EXPECT_EQ(w->gapLbl->text(), "3 mm");
    EXPECT_EQ(w->speedSlider->value(), 3);  // kept, not moved to a tick mark
    EXPECT_EQ(w->speedLbl->text(), "3\"/s");
    EXPECT_EQ(w->presentpop->currentText(), "Labels Cut Every");
    // cutter "1" selects the cutting presentation row, which is index 3, and shows the cutter
    // count controls.
    EXPECT_EQ(w->peelRewSel, 3);
    EXPECT_FALSE(w->cutterCombo->isHidden());
    EXPECT_FALSE(w->cutterUpDown->isHidden());
    EXPECT_EQ(w->cutterCombo->currentText(), "25");
    EXPECT_TRUE(w->isCustCut);
    EXPECT_EQ(w->darkThreshLbl->text(), "90");
    // printOff "150,-20" is read as top then left in hundredths: 150 shows as 1.5 and -20 shows as
    // -0.2.
    EXPECT_EQ(w->offTopFld->text(), "1.5");
    EXPECT_EQ(w->offLeftFld->text(), "-0.2");
    EXPECT_EQ(w->leftpop->currentText(), "0");
    EXPECT_EQ(w->origRot, "0");
    // Opening stores nothing: the base goes in only when the orientation changes.
    EXPECT_FALSE(printerVars.HasKey("origRot"));

    // The swatch is grey 255 - threshold.
    for (const auto& [v, grey] :
         QList<std::pair<int, int>>{{0, 255}, {255, 0}, {200, 55}, {90, 165}}) {
        // Moving the slider runs its handler, which updates the number label and repaints the
        // swatch.
        w->darkThreshSlider->setValue(v);
        EXPECT_EQ(w->darkThreshLbl->text(), QString::number(v));
        const QImage img = w->darkThreshCanv->grab().toImage();
        // The pixel at (12,12) lies inside the swatch. For example, a threshold of 200 paints grey
        // 55, which is 255 - 200.
        EXPECT_EQ(QColor(img.pixel(12, 12)), QColor(grey, grey, grey)) << v;
    }

    // What the window shows is what the logic fills.
    UtilityMod::PrinterVarsDict copy = printerVars;
    // The initial form is made with the same language value "z" that the window was filled with,
    // so the row lists match.
    ov::advanced::AdvancedForm logic = ov::advanced::initialForm("z");
    ov::advanced::fill(logic, copy, App::driverType);
    const ov::advanced::AdvancedForm shown = w->currentForm();
    EXPECT_EQ(shown.cutterText, logic.cutterText);
    EXPECT_EQ(shown.isCustCut, logic.isCustCut);
    EXPECT_EQ(shown.peelRewSel, logic.peelRewSel);
    EXPECT_EQ(shown.gapCaptionText, logic.gapCaptionText);
    EXPECT_EQ(shown.reverseRow, logic.reverseRow);
    EXPECT_EQ(shown.darkness.tickMarks, logic.darkness.tickMarks);
}

TEST_F(Window, EdgeSensingReloadsTheGapRow) {
    printerVars.setValue("minGap", "0");
    printerVars.setValue("maxGap", "10");
    printerVars.setValue("defGap", "2.5");
    open();
    // The slider holds whole numbers only, so 2.5 sits at 2, while the label keeps the exact
    // stored value.
    EXPECT_EQ(w->gapSlider->value(), 2);
    EXPECT_EQ(w->gapLbl->text(), "2.5 mm");
    w->gapSlider->setValue(4);
    EXPECT_EQ(w->gapLbl->text(), "4 mm");
    // Changing the sensing row reloads the gap row from printerVars, so the unsaved move to 4 is
    // discarded and 2.5 comes back.
    w->edgePop->setCurrentIndex(3);
    EXPECT_EQ(w->gapDescLbl->text(), "Black Mark Length:");
    EXPECT_EQ(w->gapSlider->value(), 2);
    EXPECT_EQ(w->gapLbl->text(), "2.5 mm");
    w->gapSlider->setValue(7);
    // Going back to the label-gap row discards the move to 7 in the same way.
    w->edgePop->setCurrentIndex(1);
    EXPECT_EQ(w->gapDescLbl->text(), "Label Gap:");
    EXPECT_EQ(w->gapSlider->value(), 2);
    w->darknessSlider->setValue(12);
    EXPECT_EQ(w->darknessLbl->text(), "12");
    w->speedSlider->setValue(3);
    EXPECT_EQ(w->speedLbl->text(), "3\"/s");
    // min = max: no tick marks, one value.
    printerVars.setValue("minGap", "5");
    printerVars.setValue("maxGap", "5");
    w->edgePop->setCurrentIndex(0);
    EXPECT_EQ(w->gapSlider->minimum(), 5);
    EXPECT_EQ(w->gapSlider->maximum(), 5);
    // With min equal to max the range has no steps, so no tick marks are set.
    EXPECT_EQ(SliderExtension::numberOfTickMarks(w->gapSlider), 0);
}

TEST_F(Window, PresentationAndCutterCount) {
    open();
    w->presentpop->setCurrentIndex(3);
    EXPECT_EQ(w->peelRewSel, 3);
    EXPECT_FALSE(w->cutterCombo->isHidden());
    EXPECT_FALSE(w->cutterLbl->isHidden());
    // Row 5 of the cutter list holds "5". Any numeric count marks the value as a custom cut.
    w->cutterCombo->setCurrentIndex(5);  // "5"
    EXPECT_TRUE(w->isCustCut);
    w->presentpop->setCurrentIndex(2);
    EXPECT_EQ(w->peelRewSel, 2);
    EXPECT_TRUE(w->cutterCombo->isHidden());
    EXPECT_TRUE(w->cutterUpDown->isHidden());
    w->presentpop->setCurrentIndex(3);
    // Hiding the cutter controls does not reset the chosen count.
    EXPECT_EQ(w->cutterCombo->currentText(), "5");  // kept while hidden

    // Row 14 is the off row, which is not a custom cut.
    w->cutterCombo->setCurrentIndex(14);
    EXPECT_FALSE(w->isCustCut);
    // The arrows step by 1. Up from off gives "1", 100 goes to 101, 2.5 goes down to 1.5, and
    // stepping down from 0.5 reaches "Off".
    w->cutterUpDown->upButton->click();
    EXPECT_EQ(w->cutterCombo->currentText(), "1");
    EXPECT_TRUE(w->isCustCut);
    w->cutterCombo->setEditText("100");
    w->cutterUpDown_Up();
    EXPECT_EQ(w->cutterCombo->currentText(), "101");
    w->cutterCombo->setEditText("2.5");
    w->cutterUpDown->downButton->click();
    EXPECT_EQ(w->cutterCombo->currentText(), "1.5");
    w->cutterUpDown_Down();
    EXPECT_EQ(w->cutterCombo->currentText(), "0.5");
    w->cutterUpDown_Down();
    EXPECT_EQ(w->cutterCombo->currentText(), "Off");
    EXPECT_FALSE(w->isCustCut);

    // Choosing the typed-value row empties the box for typing.
    w->show();
    // Row 13 is the "Value Typed Into Combo Box Above" row. Choosing it clears the edit text and
    // counts as a custom cut.
    w->cutterCombo->setCurrentIndex(13);
    EXPECT_EQ(w->cutterCombo->currentText(), "");
    EXPECT_TRUE(w->isCustCut);
    QTest::keyClicks(w->cutterCombo, "25");
    EXPECT_EQ(w->cutterCombo->currentText(), "25");

    // Margin pop-ups change nothing before Save.
    const UtilityMod::PrinterVarsDict before = printerVars;
    w->toppop->setCurrentIndex(0);
    w->leftpop->setCurrentIndex(14);
    // The pop-ups only change the form. No key is added and extracTop keeps its value until Save
    // writes it.
    EXPECT_EQ(printerVars.keys(), before.keys());
    EXPECT_EQ(printerVars.textOr("extracTop"), before.textOr("extracTop"));

    w->saveBtn_Action();
    // Save stores the cutter as on ("1") and stores the typed count, here 25.
    EXPECT_EQ(printerVars.textOr("cutter"), "1");
    EXPECT_EQ(printerVars.textOr("defCutter"), "25");
    EXPECT_EQ(w->outcome(), advancedSettings::Result::Saved);
}

TEST_F(Window, HelpButtonsExplainTheirSetting) {
    open();
    w->darkThreshBtn->click();
    w->barOffBtn->click();
    // ScopedUi records each help caution in click order instead of showing it, so index 0 belongs
    // to the first button clicked.
    ASSERT_EQ(ui.ui.cautions.size(), 2);
    EXPECT_EQ(ui.ui.cautions.at(0),
              "Dark Threshold\nThis setting adjusts the point at which grey is turned to black "
              "when printing as Thermal printers can only print black and white and not grey.");
    EXPECT_EQ(ui.ui.cautions.at(1),
              "Bar Offset\nThis adjusts the Bar/Gap Offset when using black mark or slotted "
              "labels.");
    EXPECT_FALSE(w->darkThreshBtn->text().isEmpty());  // drawn as a round "?"
}

TEST_F(Window, SaveThroughTheWindowKeepsAnUnchangedQueue) {
    const QList<QMap<QString, SettingValue>> cases = {
        {{"Language", "Z"}, {"defReverse", "50"}, {"defHeat", "7.5"}, {"defSpeed", "3"}},
        {{"rewinder", "1"}, {"defPeelRew", "2"}, {"orient", ""}},
        {{"cutter", "1"}, {"defCutter", "999"}, {"printOff", "150,-20"}},
        {{"origRot", "90"}, {"extracRot", "270"}, {"defEdge", "3"}, {"defGap", "2.5"}},
    };
    for (const auto& set : cases) {
        // Defaults are restored for each case, then that case's keys are laid over them.
        UtilityMod::SetPrintSetDefaults();
        for (auto it = set.begin(); it != set.end(); ++it)
            printerVars.setValue(it.key(), it.value());
        open();
        // The snapshot is taken after opening, so it includes any keys the filling added. Save
        // must then write back the same text for each key.
        const UtilityMod::PrinterVarsDict opened = printerVars;  // with the filling's additions
        w->saveBtn_Action();
        for (const QString& k : opened.keys()) {
            if (k == "orient" || k == "dithermode") continue;  // normalised, see the logic test
            EXPECT_EQ(printerVars.textOr(k), opened.textOr(k)) << k.toStdString();
        }
    }
}

TEST_F(Window, EveryCloseButSaveIsCancel) {
    // Tab 1 is the maintenance page, the only page on which a cancel sets retval to 1.
    frame.selectTab(1);  // the maintenance page
    const auto closeBy = [&](const std::function<void()>& how) {
        UtilityMod::SetPrintSetDefaults();
        // retval is cleared before each close so the check after it sees only what that close set.
        ov::win().retval = 0;
        open();
        w->show();
        // The darkness slider writes defHeat on Save, as the Return case below shows. An unsaved
        // change here reveals any close that wrongly saves.
        w->darknessSlider->setValue(12);
        const UtilityMod::PrinterVarsDict before = printerVars;
        how();
        EXPECT_EQ(ov::win().retval, 1);
        EXPECT_EQ(w->outcome(), advancedSettings::Result::Cancelled);
        EXPECT_EQ(printerVars.textOr("defHeat"), before.textOr("defHeat"));
        EXPECT_FALSE(advancedSettings::isOpen());
    };
    closeBy([&] { w->cancelBtn->click(); });
    closeBy([&] { w->close(); });
    // Escape has to take the same path as the Cancel button.
    closeBy([&] { QTest::keyClick(w, Qt::Key_Escape); });

    // From anywhere else than the maintenance page, retval is left alone.
    frame.selectTab(0);
    ov::win().retval = 0;
    open();
    w->cancelBtn_Action();
    EXPECT_EQ(ov::win().retval, 0);

    // Return presses Save, which leaves retval alone.
    frame.selectTab(1);
    open();
    w->show();
    w->darknessSlider->setValue(12);
    // Return triggers the default button, which is Save, so the darkness change is stored as
    // defHeat "12".
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(w->outcome(), advancedSettings::Result::Saved);
    EXPECT_EQ(printerVars.textOr("defHeat"), "12");
    EXPECT_EQ(ov::win().retval, 0);
}

TEST_F(Window, ShownModallyAndReportingItsResult) {
    // The timer fires inside the event loop that showModal runs, so the lambda finds the visible
    // window and saves it from within.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<advancedSettings*>(top); a && a->isVisible()) {
                a->speedSlider->setValue(4);
                a->saveBtn->click();
            }
    });
    EXPECT_EQ(advancedSettings::showModal(), advancedSettings::Result::Saved);
    EXPECT_EQ(printerVars.textOr("defSpeed"), "4");
    EXPECT_FALSE(advancedSettings::isOpen());

    // A queue whose settings lack a key is not shown at all.
    frame.selectTab(1);
    // With maxHeat missing, showModal refuses to open. It reports Cancelled with one message
    // naming the key and, since tab 1 is selected, sets retval to 1.
    printerVars.Remove("maxHeat");
    EXPECT_EQ(advancedSettings::showModal(), advancedSettings::Result::Cancelled);
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages.at(0).contains("\"maxHeat\""));
    EXPECT_EQ(ov::win().retval, 1);
}

TEST_F(Window, ResizingMovesTheBottomRow) {
    open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QPoint save = w->saveBtn->mapTo(w, QPoint());
    const QPoint top = w->toppop->mapTo(w, QPoint());
    // Both sides grow by 100. The bottom row moves down 100, the upper controls stay where they
    // were, and the rectangles follow the new size.
    w->resize(670, 753);
    EXPECT_EQ(w->saveBtn->mapTo(w, QPoint()), save + QPoint(0, 100));
    EXPECT_EQ(w->offDescLbl3->mapTo(w, QPoint()).y(), 559 + 100);
    EXPECT_EQ(w->toppop->mapTo(w, QPoint()), top);
    EXPECT_EQ(w->Rectangle1->width(), 670);
    // The height follows the new size: 753 + 2 = 755.
    EXPECT_EQ(w->Rectangle2->height(), 755);
}

TEST_F(Window, ScreenshotOfAZplQueueWithTheCutter) {
    set({{"Language", "Z"},
         {"Make", "Zevoviv"},
         {"cutter", "1"},
         {"defCutter", "10"},
         {"defReverse", "30"},
         {"maxBarOff", "10"},
         {"defBarOff", "2"},
         {"printOff", "150,0"}});
    // A cutter plus ZPL settings gives the fullest form, with the cutter controls visible in the
    // saved screenshot.
    open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QImage shot = w->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(apptest::screenshotDir() + "/advanced_settings_zpl_cutter.png"));
    EXPECT_FALSE(w->cutterCombo->isHidden());
}
