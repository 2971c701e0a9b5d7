// The label-size editor window: its two modes, the buttons and keys on the
// list, Done and the ways of cancelling, and screenshots of both modes.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/AppTestSupport.h"
#include "dialogs/LabelSizeEditor.h"
#include "support/TestEnv.h"

namespace {

using UtilityMod::LabelSizeRef;
using UtilityMod::makeLabelSize;

// Builds a label size from inches, passing 0 and false for the last two arguments as every test
// here does.
LabelSizeRef inches(const QString& name, double w, double h) {
    return makeLabelSize(name, w, h, 0, false);
}

// Works on the module-wide lists in `UtilityMod`. `SetUp` installs two queue sizes with "Label 4 x
// 6" as default and an empty catalogue. `TearDown` clears everything and sets the default index to
// -1, so no test leaks state into the next.
class SizeEditor : public ::testing::Test {
protected:
    void SetUp() override {
        UtilityMod::sizes = {inches("Label 4 x 6", 4, 6), inches("My Own", 2.5, 1)};
        UtilityMod::defaultSizeIndex = 0;
        UtilityMod::defaultSizes.clear();
    }
    void TearDown() override {
        UtilityMod::sizes.clear();
        UtilityMod::defaultSizes.clear();
        UtilityMod::defaultSizeIndex = -1;
    }
    // Passed to `fill` as the callback that loads the offer. Its "Label 4 x 6" matches a queue
    // size, so that entry does not reach the popup.
    static void catalogue() {
        UtilityMod::defaultSizes = {inches("Label 4 x 6", 4, 6), inches("Label 2 x 1", 2, 1),
                                    inches("Label 3 x 1", 3, 1)};
    }
    // Reads every popup entry, including the trailing "Add Other Label Size".
    static QStringList popup(const editSizesWin& w) {
        QStringList rows;
        for (int i = 0; i < w.sizesPop->count(); ++i) rows << w.sizesPop->itemText(i);
        return rows;
    }
    // Reads all four columns of each row: name, two unused columns, and the "Default" mark.
    static QList<QStringList> listRows(const editSizesWin& w) {
        QList<QStringList> rows;
        for (int r = 0; r < w.sizesLst->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) cells << w.sizesLst->topLevelItem(r)->text(c);
            rows << cells;
        }
        return rows;
    }
    static void select(editSizesWin& w, int row) {
        w.sizesLst->setCurrentItem(w.sizesLst->topLevelItem(row));
    }
    // True only when all five typing controls are visible; each test checks the opposite state
    // through `custsizebut`.
    static bool customControlsShown(const editSizesWin& w) {
        return !w.widTxt->isHidden() && !w.heiTxt->isHidden() && !w.sizNameFld->isHidden() &&
               !w.measPop->isHidden() && !w.sizeCancelBtn->isHidden();
    }
    // Kept for the fixture's lifetime; messages shown to the user collect in `ui.ui.messages` for
    // checking.
    ov::test::ScopedUi ui;
};

TEST_F(SizeEditor, FormAndOpening) {
    editSizesWin w;
    EXPECT_EQ(w.size(), QSize(694, 177));
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_EQ(w.measPop->currentText(), "in");
    EXPECT_EQ(w.widTxt->placeholderText(), "Width (in)");
    EXPECT_EQ(w.heiTxt->placeholderText(), "Height (in)");
    EXPECT_EQ(w.sizNameFld->placeholderText(), "Name");
    EXPECT_EQ(w.Label1->text(), "Label/Page Sizes");
    EXPECT_TRUE(w.Label1->font().bold());
    EXPECT_EQ(w.sizesLst->geometry(), QRect(362, 42, 312, 92));
    EXPECT_EQ(w.doneBtn->geometry(), QRect(594, 148, 80, 20));
    for (QPushButton* b : w.findChildren<QPushButton*>()) EXPECT_FALSE(b->autoDefault());

    // After `fill`, queue rows whose name is in the catalogue carry tag 1 in `Qt::UserRole`, and
    // other rows carry 0. The popup keeps only the catalogue sizes not yet listed.
    w.fill(&SizeEditor::catalogue);
    EXPECT_EQ(listRows(w),
              QList<QStringList>({{"Label 4 x 6", "", "", "Default"}, {"My Own", "", "", ""}}));
    EXPECT_EQ(w.sizesLst->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(w.sizesLst->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 0);
    EXPECT_EQ(popup(w), QStringList({"Label 2 x 1", "Label 3 x 1", "Add Other Label Size"}));
    EXPECT_EQ(w.sizesPop->currentIndex(), 0);
    EXPECT_FALSE(w.inCustomEntry());
    EXPECT_FALSE(customControlsShown(w));
    EXPECT_FALSE(w.custsizebut->isHidden());
    EXPECT_EQ(w.sizeDesclbl->text(), editSizesWin::catalogueDescription());
    w.show();
    // The name takes about 85 % of the list's width, "Default" the rest (whole);
    // columns 1 and 2 take none.
    const int inner = w.sizesLst->viewport()->width();
    // A 20-pixel tolerance allows for frame and rounding differences between styles.
    EXPECT_NEAR(w.sizesLst->columnWidth(0), inner * 85 / 100, 20);
    EXPECT_GT(w.sizesLst->columnWidth(3), w.sizesLst->fontMetrics().horizontalAdvance("Default"));
    EXPECT_EQ(w.sizesLst->columnWidth(1) + w.sizesLst->columnWidth(2), 0);
    // Columns 1 and 2 have zero width, so column 3 starts right where column 0 ends.
    EXPECT_EQ(w.sizesLst->header()->sectionPosition(3), w.sizesLst->columnWidth(0));
    EXPECT_EQ(w.sizesLst->columnWidth(0) + w.sizesLst->columnWidth(3), inner);
    // The screenshot only has to save; its contents are not compared.
    EXPECT_TRUE(w.grab().save(apptest::screenshotDir() + "/size_editor_catalogue.png"));

    // Choosing "Add Other Label Size" in the popup switches to typing a size.
    w.sizesPop->setCurrentIndex(2);
    EXPECT_TRUE(w.inCustomEntry());
    EXPECT_TRUE(customControlsShown(w));
    EXPECT_TRUE(w.custsizebut->isHidden());
    EXPECT_EQ(w.sizeDesclbl->text(), editSizesWin::customDescription());
    // Changing the unit rewrites the placeholders, as the width field now shows "(mm)".
    w.measPop->setCurrentText("mm");
    EXPECT_EQ(w.widTxt->placeholderText(), "Width (mm)");
    QTest::keyClicks(w.sizNameFld, "Shipping 100 x 150");
    EXPECT_TRUE(w.grab().save(apptest::screenshotDir() + "/size_editor_custom.png"));

    // Back with the custom Cancel: fields emptied, the unit kept.
    QTest::mouseClick(w.sizeCancelBtn, Qt::LeftButton);
    EXPECT_FALSE(w.inCustomEntry());
    EXPECT_EQ(w.sizesPop->currentIndex(), 0);
    EXPECT_TRUE(w.sizNameFld->text().isEmpty());
    EXPECT_EQ(w.measPop->currentText(), "mm");
    EXPECT_FALSE(w.custsizebut->isHidden());

    // Resizing keeps Done and Cancel at the bottom-right corner, the rest in place.
    w.resize(800, 260);
    EXPECT_EQ(w.doneBtn->geometry(), QRect(700, 231, 80, 20));
    EXPECT_EQ(w.cancelBtn->geometry(), QRect(608, 231, 80, 20));
    EXPECT_EQ(w.sizesLst->geometry(), QRect(362, 42, 312, 92));
}

// All three catalogue names are already queued; "label 2 X 1" matches despite its case. With
// nothing left to offer, the window opens straight into typing a size.
TEST_F(SizeEditor, NothingToOfferOpensTypingASize) {
    UtilityMod::sizes = {inches("Label 4 x 6", 4, 6), inches("label 2 X 1", 2, 1),
                         inches("Label 3 x 1", 3, 1)};
    editSizesWin w;
    w.fill(&SizeEditor::catalogue);
    EXPECT_EQ(popup(w), QStringList({"Add Other Label Size"}));
    EXPECT_TRUE(w.inCustomEntry());
    EXPECT_TRUE(w.custsizebut->isHidden());
    EXPECT_EQ(w.sizeDesclbl->text(), editSizesWin::customDescription());
}

TEST_F(SizeEditor, AddsFromTheCatalogueAndTyped) {
    // An empty queue with no default, so the first size added shows how the default gets set.
    UtilityMod::sizes.clear();
    UtilityMod::defaultSizeIndex = -1;
    editSizesWin w;
    w.fill(&SizeEditor::catalogue);
    w.show();
    // Index 1 is "Label 2 x 1". Adding it to the empty list makes it the default (index 0) and
    // resets the popup to its first entry.
    w.sizesPop->setCurrentIndex(1);
    QTest::mouseClick(w.sizeAddBtn, Qt::LeftButton);
    EXPECT_EQ(listRows(w), QList<QStringList>({{"Label 2 x 1", "", "", "Default"}}));
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 0);
    EXPECT_EQ(popup(w), QStringList({"Label 4 x 6", "Label 3 x 1", "Add Other Label Size"}));
    EXPECT_EQ(w.sizesPop->currentIndex(), 0);

    // "Add Other Size Label" keeps the popup's choice; each blank field is named in turn.
    QTest::mouseClick(w.custsizebut, Qt::LeftButton);
    EXPECT_TRUE(w.inCustomEntry());
    EXPECT_EQ(w.sizesPop->currentIndex(), 0);
    // Each Add click reports the first field still wrong: name, then width, then height, then a
    // height of 0. That produces the four messages in that order.
    QTest::mouseClick(w.sizeAddBtn, Qt::LeftButton);
    QTest::keyClicks(w.sizNameFld, " Mine ");
    QTest::mouseClick(w.sizeAddBtn, Qt::LeftButton);
    QTest::keyClicks(w.widTxt, "2");
    QTest::mouseClick(w.sizeAddBtn, Qt::LeftButton);
    QTest::keyClicks(w.heiTxt, "0");
    QTest::mouseClick(w.sizeAddBtn, Qt::LeftButton);
    EXPECT_EQ(ui.ui.messages,
              QStringList({"Please enter a name for this label size",
                           "Please enter a width for this label size",
                           "Please enter a height for this label size",
                           "Please enter a height greater than 0 for this label size"}));
    EXPECT_TRUE(w.inCustomEntry());
    EXPECT_EQ(w.widTxt->text(), "2");  // a refusal keeps the texts
    w.heiTxt->setText("1.5");
    QTest::mouseClick(w.sizeAddBtn, Qt::LeftButton);
    EXPECT_EQ(UtilityMod::sizes.size(), 2);
    // The typed name is stored with its surrounding blanks.
    EXPECT_EQ(UtilityMod::sizes[1]->Name, " Mine ");
    EXPECT_DOUBLE_EQ(UtilityMod::sizes[1]->HeightInches(), 1.5);
    // A typed size carries tag -1, so it is never returned to the offer on removal.
    EXPECT_EQ(w.sizesLst->topLevelItem(1)->data(0, Qt::UserRole).toInt(), -1);
    EXPECT_FALSE(w.inCustomEntry());
    EXPECT_FALSE(w.custsizebut->isHidden());
    EXPECT_TRUE(w.widTxt->text().isEmpty() && w.heiTxt->text().isEmpty());

    // Adding the last catalogue sizes ends in typing a size.
    QTest::mouseClick(w.sizeAddBtn, Qt::LeftButton);
    QTest::mouseClick(w.sizeAddBtn, Qt::LeftButton);
    EXPECT_EQ(popup(w), QStringList({"Add Other Label Size"}));
    EXPECT_TRUE(w.inCustomEntry());
    EXPECT_TRUE(w.custsizebut->isHidden());
    EXPECT_EQ(w.sizesLst->topLevelItemCount(), 4);
}

TEST_F(SizeEditor, TypedNumbersInTheUsersFormat) {
    const QLocale before;
    // Under German formatting, the comma is the decimal separator for typed numbers.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    editSizesWin w;
    w.fill(&SizeEditor::catalogue);
    w.custsizebut_Action();
    w.measPop->setCurrentText("mm");
    w.sizNameFld->setText("Etikett");
    w.widTxt->setText("50,8");
    w.heiTxt->setText("25,4");
    w.sizeAddBtn_Action();
    // Restored before the assertions, so a failing `ASSERT_EQ` cannot leave the German default
    // behind.
    QLocale::setDefault(before);
    ASSERT_EQ(UtilityMod::sizes.size(), 3);
    EXPECT_DOUBLE_EQ(UtilityMod::sizes[2]->WidthMM(), 50.8);
    // 50,8 mm is 2 in and 25,4 mm is 1 in. At 72 points per inch that is 144 by 72, hence
    // "w144h72".
    EXPECT_EQ(UtilityMod::sizes[2]->InternalName(), "w144h72");
}

TEST_F(SizeEditor, RemoveBackspaceAndMakeDefault) {
    // "Label 3 x 1" is also in the catalogue, so the popup opens holding only "Label 2 x 1" and
    // the Add entry.
    UtilityMod::sizes << inches("Label 3 x 1", 3, 1);
    editSizesWin w;
    w.fill(&SizeEditor::catalogue);
    w.show();
    // With nothing selected, both buttons refuse with a message and change nothing.
    QTest::mouseClick(w.remLblSizBtn, Qt::LeftButton);
    QTest::mouseClick(w.defLblSizBtn, Qt::LeftButton);
    EXPECT_EQ(ui.ui.messages, QStringList({"Please select a size in the list to remove.",
                                           "Please select a size in the list to make default."}));

    select(w, 2);
    QTest::mouseClick(w.defLblSizBtn, Qt::LeftButton);
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 2);
    EXPECT_EQ(listRows(w)[0][3], "");
    EXPECT_EQ(listRows(w)[2][3], "Default");

    // A catalogue row goes back before "Add Other Label Size"; the default moves up.
    select(w, 0);
    QTest::mouseClick(w.remLblSizBtn, Qt::LeftButton);
    EXPECT_EQ(popup(w), QStringList({"Label 2 x 1", "Label 4 x 6", "Add Other Label Size"}));
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 1);
    EXPECT_EQ(listRows(w),
              QList<QStringList>({{"My Own", "", "", ""}, {"Label 3 x 1", "", "", "Default"}}));

    // With a row selected other keys do nothing; Backspace removes it without a message.
    select(w, 0);
    w.sizesLst->setFocus();
    // Down is swallowed, so the current row stays at 0.
    QTest::keyClick(w.sizesLst, Qt::Key_Down);
    EXPECT_EQ(w.sizesLst->indexOfTopLevelItem(w.sizesLst->currentItem()), 0);
    // Backspace removes "My Own" silently, and the default moves from 1 to 0.
    QTest::keyClick(w.sizesLst, Qt::Key_Backspace);
    EXPECT_EQ(listRows(w), QList<QStringList>({{"Label 3 x 1", "", "", "Default"}}));
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 0);
    // "My Own" came with the queue (untagged): it too joins the offer.
    EXPECT_EQ(popup(w).at(2), "My Own");
    EXPECT_EQ(ui.ui.messages.size(), 2);
    // No selection: Backspace removes nothing.
    w.sizesLst->clearSelection();
    QTest::keyClick(w.sizesLst, Qt::Key_Backspace);
    EXPECT_EQ(w.sizesLst->topLevelItemCount(), 1);

    // Removing while typing a size keeps the window typing a size.
    w.sizesPop->setCurrentIndex(w.sizesPop->count() - 1);
    ASSERT_TRUE(w.inCustomEntry());
    select(w, 0);
    QTest::mouseClick(w.remLblSizBtn, Qt::LeftButton);
    EXPECT_TRUE(w.inCustomEntry());
    EXPECT_EQ(w.sizesPop->currentText(), "Add Other Label Size");
    EXPECT_EQ(UtilityMod::defaultSizeIndex, -1);
}

TEST_F(SizeEditor, DoneCopiesTheRowsIntoTheMainList) {
    QTreeWidget mainList;
    mainList.setColumnCount(4);
    // The main list starts with stale rows, so it can be seen that Done replaces rather than
    // appends.
    mainList.addTopLevelItem(new QTreeWidgetItem(QStringList({"Old", "", "", "Default"})));
    mainList.addTopLevelItem(new QTreeWidgetItem(QStringList({"Older", "", "", ""})));

    // An empty list: Done does nothing.
    {
        // An empty queue makes Done refuse silently: the window stays open and the main list keeps
        // its two rows.
        UtilityMod::sizes.clear();
        editSizesWin w(nullptr, mainList.model());
        w.fill(&SizeEditor::catalogue);
        w.show();
        QTest::mouseClick(w.doneBtn, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(mainList.topLevelItemCount(), 2);
        EXPECT_TRUE(ui.ui.messages.isEmpty());
    }
    // Restores the two fixture sizes that the block above cleared.
    SetUp();
    editSizesWin w(nullptr, mainList.model());
    w.fill(&SizeEditor::catalogue);
    w.show();
    select(w, 1);
    // Moves the default to row 1, so the "Default" mark in the main list must follow it.
    w.defLblSizBtn_Action();
    QTest::mouseClick(w.doneBtn, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.cancelled());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(mainList.topLevelItemCount(), 2);
    EXPECT_EQ(mainList.topLevelItem(0)->text(0), "Label 4 x 6");
    EXPECT_EQ(mainList.topLevelItem(0)->text(3), "");
    EXPECT_EQ(mainList.topLevelItem(1)->text(0), "My Own");
    EXPECT_EQ(mainList.topLevelItem(1)->text(3), "Default");

    // Any four-column model takes the rows.
    QStandardItemModel table(5, 4);
    editSizesWin t(nullptr, &table);
    t.fill(&SizeEditor::catalogue);
    t.doneBtn_Action();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.index(1, 0).data().toString(), "My Own");
    EXPECT_EQ(table.index(1, 3).data().toString(), "Default");
}

// Each way of leaving must report `cancelled()` and `Rejected` and leave the main list untouched.
TEST_F(SizeEditor, CancelEscapeAndTheCloseBoxCancel) {
    QTreeWidget mainList;
    mainList.setColumnCount(4);
    mainList.addTopLevelItem(new QTreeWidgetItem(QStringList({"Old", "", "", "Default"})));
    const std::function<void(editSizesWin&)> ways[] = {
        [](editSizesWin& w) { QTest::mouseClick(w.cancelBtn, Qt::LeftButton); },
        [](editSizesWin& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](editSizesWin& w) { w.close(); },
    };
    for (const auto& leave : ways) {
        // Reset each time, because the add below leaves three module sizes behind.
        SetUp();
        editSizesWin w(nullptr, mainList.model());
        w.fill(&SizeEditor::catalogue);
        w.show();
        // Adds the popup's current catalogue size to `UtilityMod::sizes`. Cancelling does not take
        // it out, hence size 3.
        w.sizeAddBtn_Action();  // edits stay in the module lists (no undo)
        leave(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.cancelled());
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_EQ(UtilityMod::sizes.size(), 3);
        ASSERT_EQ(mainList.topLevelItemCount(), 1);
        EXPECT_EQ(mainList.topLevelItem(0)->text(0), "Old");
    }
    // Return presses nothing.
    editSizesWin w;
    w.fill(&SizeEditor::catalogue);
    w.show();
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(SizeEditor, ModalEditorAnswersItsCaller) {
    QTreeWidget mainList;
    mainList.setColumnCount(4);
    // `editSizes` blocks in a modal loop. The zero-delay timer fires inside that loop, where the
    // editor is the active modal widget. `ASSERT_NE` in a lambda only returns from the lambda.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<editSizesWin*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->doneBtn->click();
    });
    // `editSizes` answers true for Done and false for Cancel. Done copies the fixture's two sizes
    // into the model.
    EXPECT_TRUE(editSizesWin::editSizes(mainList.model()));
    EXPECT_EQ(mainList.topLevelItemCount(), 2);

    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<editSizesWin*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->cancelBtn->click();
    });
    EXPECT_FALSE(editSizesWin::editSizes(mainList.model()));
}

}  // namespace
