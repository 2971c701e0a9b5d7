// The label-size page: the offered sizes in the menu row for row, adding from
// the menu (by Add and at once while the page is idle), removing, the default
// mark and index, the custom-size entry, the keys, the painting and the moves.
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QStandardItemModel>

#include "WizardFixture.h"
#include "controls/LocalisedControls.h"

namespace {

// Collects the text of every combo row in order, separator rows and the closing other-size row
// included; an empty combo gives an empty list.
QStringList menuRows(const QComboBox* m) {
    QStringList rows;
    for (int i = 0; i < m->count(); ++i) rows << m->itemText(i);
    return rows;
}

// Text of the row the size menu always ends with, after any offered sizes; choosing it opens the
// custom-size entry instead of adding a size.
const QString kOther = "Add Other Label Size";

}  // namespace

// The colour label printers' edition: with "defEdge" "1" it offers six
// continuous sizes, otherwise its die-cut sizes, a "-" row and those six.
class WizardSizes : public WizardPages {
protected:
    QString make() const override { return QStringLiteral("Epson Colorworks"); }
    // The edge setting is written after the base setup, and resetSizeLists runs again so the
    // offered and menu lists are rebuilt from it; SeparatorRowsAreShownButNotChosen repeats the
    // same order with "0".
    void SetUp() override {
        WizardPages::SetUp();
        UtilityMod::printerVars.setValue("defEdge", "1");
        wizard->resetSizeLists();
        // The page shown and idle, as its page entry leaves it.
        App::setupLayer = 2;
    }
    // Reads column 0 of each row and appends " *" when column 3 holds any text, which is where the
    // Default mark goes, so "A *" means row A is the default; every row must have items in columns
    // 0 and 3.
    QStringList listRows() const {
        QStringList rows;
        for (int r = 0; r < wizard->sizesLst->rowCount(); ++r)
            rows << wizard->sizesLst->item(r, 0)->text() +
                        (wizard->sizesLst->item(r, 3)->text().isEmpty() ? "" : " *");
        return rows;
    }
    // Names entry k of the sizes still on offer; that list shrinks on each add and grows on each
    // removal, so the same k can name a different size after either.
    QString offered(int k) const { return UtilityMod::defaultSizes.at(k)->Name; }
    void select(int row) { wizard->sizesLst->selectRow(row); }
    // Entry mode is told only by the size menu being hidden.
    bool inEntry() const { return wizard->sizesPop->isHidden(); }
    // The unit is chosen before the fields are filled, and Add is pressed last, so its checks see
    // the whole entry at once.
    void typeSize(const QString& name, const QString& w, const QString& h, const QString& unit) {
        wizard->measPop->setCurrentText(unit);
        wizard->sizNameFld->setText(name);
        wizard->widTxt->setText(w);
        wizard->heiTxt->setText(h);
        wizard->sizeAddBtn->click();
    }
};

// After a reset the menu holds the six offered sizes then the other-size row, nothing is listed,
// and a default index of -1 means no default.
TEST_F(WizardSizes, ResetOffersTheEditionsSizesRowForRow) {
    ASSERT_EQ(UtilityMod::defaultSizes.size(), 6);
    QStringList names;
    for (const auto& s : UtilityMod::defaultSizes) names << s->Name;
    EXPECT_EQ(menuRows(wizard->sizesPop), names + QStringList{kOther});
    EXPECT_EQ(wizard->sizesPop->currentIndex(), 0);
    EXPECT_EQ(wizard->sizesLst->rowCount(), 0);
    EXPECT_TRUE(UtilityMod::sizes.isEmpty());
    EXPECT_EQ(UtilityMod::defaultSizeIndex, -1);
    EXPECT_FALSE(inEntry());
    EXPECT_FALSE(wizard->custsizebut->isHidden());
    for (QWidget* w : QList<QWidget*>{wizard->widTxt, wizard->heiTxt, wizard->sizNameFld,
                                      wizard->sizeCancelBtn, wizard->measPop})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_TRUE(wizard->sizeDesclbl->text().startsWith("Select a label size from the popup"));
    // The menu's first state (the window's own rows) and the unit chosen then.
    EXPECT_EQ(wizard->measPop->currentText(), "in");
    EXPECT_EQ(wizard->widTxt->placeholderText(), "Width (in)");
    EXPECT_EQ(wizard->heiTxt->placeholderText(), "Height (in)");
}

// The first Add takes menu row 0 (a) and, as the list was empty, marks it default; the menu then
// drops a, so b becomes row 0 and current and c moves to row 1.
TEST_F(WizardSizes, AddedByTheButtonThenAtOnceByAPick) {
    const auto a = UtilityMod::defaultSizes.at(0);
    const QString b = offered(1), c = offered(2);
    wizard->sizeAddBtn->click();
    EXPECT_EQ(listRows(), QStringList({a->Name + " *"}));
    EXPECT_EQ(UtilityMod::sizes, UtilityMod::LabelSizeList({a}));  // the same object
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 0);
    EXPECT_EQ(wizard->sizesPop->currentText(), b);
    EXPECT_EQ(menuRows(wizard->sizesPop).mid(0, 2), QStringList({b, c}));
    // The UserRole value matches the menu row the size was taken from: 0 here, 1 for the pick
    // below; typed sizes get -1.
    EXPECT_EQ(wizard->sizesLst->item(0, 0)->data(Qt::UserRole).toInt(), 0);
    // A pick adds the size at once, without the mark.
    wizard->sizesPop->setCurrentIndex(1);
    EXPECT_EQ(listRows(), QStringList({a->Name + " *", c}));
    EXPECT_EQ(wizard->sizesLst->item(1, 0)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(wizard->sizesPop->currentText(), b);
    EXPECT_EQ(App::setupLayer, 2);
    // While the page is not idle a pick only chooses.
    App::setupLayer = 0;
    wizard->sizesPop->setCurrentIndex(2);
    EXPECT_EQ(wizard->sizesLst->rowCount(), 2);
    // Menu row k stays offered size k.
    for (int k = 0; k < UtilityMod::defaultSizes.size(); ++k)
        EXPECT_EQ(wizard->sizesPop->itemText(k), offered(k));
}

// Six adds use up the offer: the menu keeps only the other-size row and the page switches to the
// entry, with Cancel shown and the custom-size button hidden.
TEST_F(WizardSizes, TheOfferUsedUpOpensTheEntry) {
    for (int i = 0; i < 6; ++i) wizard->sizeAddBtn->click();
    EXPECT_EQ(wizard->sizesLst->rowCount(), 6);
    EXPECT_TRUE(UtilityMod::defaultSizes.isEmpty());
    EXPECT_EQ(menuRows(wizard->sizesPop), QStringList({kOther}));
    EXPECT_TRUE(inEntry());
    EXPECT_FALSE(wizard->sizeCancelBtn->isHidden());
    EXPECT_TRUE(wizard->custsizebut->isHidden());
    EXPECT_TRUE(wizard->sizeDesclbl->text().startsWith("Enter a name for your other size"));
    // Add in the entry with empty fields adds nothing.
    wizard->sizeAddBtn->click();
    EXPECT_EQ(ui.ui.messages, QStringList({"Please enter a name for this label size"}));
    EXPECT_EQ(wizard->sizesLst->rowCount(), 6);
}

// Traced for the first case: sizes 0 to 3 are listed with row 2 the default; removing row 0 shifts
// that size to row 1. When the default row itself is removed, row 0 becomes the default, and a
// removal below the default leaves its index alone.
TEST_F(WizardSizes, RemovalsGiveBackAndTheDefaultFollows) {
    struct Case {
        const char* what;
        int defaultRow;  // marked before the removal
        int removed;
        QList<int> left;  // indexes of the first sizes added
        int defaultAfter;
    };
    const QList<Case> cases = {
        {"a row above the default", 2, 0, {1, 2, 3}, 1},
        {"the default row", 1, 1, {0, 2, 3}, 0},
        {"a row below the default", 1, 3, {0, 1, 2}, 1},
        {"the first and default row", 0, 0, {1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wizard->resetSizeLists();
        App::setupLayer = 2;
        // Records offered size 0 before each Add, because after every add the menu falls back to
        // row 0, which is the size the next Add takes.
        UtilityMod::LabelSizeList added;
        for (int i = 0; i < 4; ++i) {
            added << UtilityMod::defaultSizes.first();
            wizard->sizeAddBtn->click();
        }
        select(c.defaultRow);
        wizard->defLblSizBtn->click();
        select(c.removed);
        wizard->remLblSizBtn->click();
        UtilityMod::LabelSizeList left;
        for (int i : c.left) left << added[i];
        EXPECT_EQ(UtilityMod::sizes, left);
        EXPECT_EQ(UtilityMod::defaultSizeIndex, c.defaultAfter);
        for (int r = 0; r < wizard->sizesLst->rowCount(); ++r)
            EXPECT_EQ(wizard->sizesLst->item(r, 3)->text(), r == c.defaultAfter ? "Default" : "");
        // The size goes back last, before the last menu row.
        EXPECT_EQ(UtilityMod::defaultSizes.last(), added[c.removed]);
        EXPECT_EQ(wizard->sizesPop->itemText(wizard->sizesPop->count() - 2),
                  added[c.removed]->Name);
        EXPECT_EQ(wizard->sizesPop->itemText(wizard->sizesPop->count() - 1), kOther);
        // Putting the size back in the menu does not trigger an idle pick, although setupLayer is
        // 2.
        EXPECT_EQ(wizard->sizesLst->rowCount(), 3);  // nothing was added by the menu's change
    }
    // Emptying the list leaves no default.
    for (int r = 2; r >= 0; --r) {
        select(r);
        wizard->remLblSizBtn->click();
    }
    EXPECT_EQ(UtilityMod::defaultSizeIndex, -1);
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();
}

// Sizes are kept in both units at 25.4 mm per inch, e.g. 4 in gives 101.6 mm and 100 mm gives
// about 3.937 in. The cases fix the check order: the name first (a blank name with blank sizes
// reports the name), then width before height, then the name's characters, then values above zero,
// and last the duplicate check.
TEST_F(WizardSizes, CustomSizes) {
    struct Case {
        const char* what;
        QString name, width, height, unit;
        QString message;  // empty: added
        // Left at zero for refused rows, whose sizes are never read.
        double wmm = 0, hmm = 0, win = 0, hin = 0;
    };
    const QList<Case> cases = {
        {"inches", "Four by six", "4", "6", "in", "", 101.6, 152.4, 4, 6},
        {"millimetres", "Square", "100", "150", "mm", "", 100, 150, 100 / 25.4, 150 / 25.4},
        {"a leading blank stays", " Spaced", "2", "1", "in", "", 50.8, 25.4, 2, 1},
        {"blank name", "   ", "", "", "in", "Please enter a name for this label size"},
        {"width before height", "N", " ", "", "in", "Please enter a width for this label size"},
        {"height", "N", "2", " ", "in", "Please enter a height for this label size"},
        {"a colon in the name", "Big: 4x6", "4", "6", "in",
         "This name cannot be used: the label size name \"Big: 4x6\" holds a character a PPD "
         "cannot carry (quote, colon, \"=\", \"|\" or a control character)."},
        {"zero", "Z", "0", "2", "in", "Please enter a width greater than 0 for this label size"},
        {"negative", "Z", "2", "-3", "in",
         "Please enter a height greater than 0 for this label size"},
        {"unreadable", "Z", "four", "2", "in",
         "Please enter a width greater than 0 for this label size"},
        {"same keyword as a listed size", "Again", "4", "6", "in",
         "A label size with the same width and height is already in the list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ui.messages.clear();
        const int before = UtilityMod::sizes.size();
        // Each case opens the entry by the custom-size button; a refused case cancels afterwards,
        // so the next one starts from the menu again.
        wizard->custsizebut->click();
        ASSERT_TRUE(inEntry());
        typeSize(c.name, c.width, c.height, c.unit);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui.ui.messages, QStringList({c.message}));
            EXPECT_EQ(UtilityMod::sizes.size(), before);
            EXPECT_TRUE(inEntry());
            // A refused entry keeps its text so it can be corrected in place.
            EXPECT_EQ(wizard->sizNameFld->text(), c.name);  // the fields keep their text
            wizard->sizeCancelBtn->click();
            continue;
        }
        ASSERT_EQ(UtilityMod::sizes.size(), before + 1);
        const auto& s = *UtilityMod::sizes.last();
        EXPECT_EQ(s.Name, c.name);
        EXPECT_DOUBLE_EQ(s.WidthMM(), c.wmm);
        EXPECT_DOUBLE_EQ(s.HeightMM(), c.hmm);
        EXPECT_DOUBLE_EQ(s.WidthInches(), c.win);
        EXPECT_DOUBLE_EQ(s.HeightInches(), c.hin);
        EXPECT_EQ(s.continuous, 0);
        // A typed size carries UserRole -1 and no Default mark.
        EXPECT_EQ(wizard->sizesLst->item(before, 0)->data(Qt::UserRole).toInt(), -1);
        EXPECT_EQ(wizard->sizesLst->item(before, 3)->text(), "");
        // Back to the menu, fields emptied, nothing picked from the menu.
        EXPECT_FALSE(inEntry());
        EXPECT_FALSE(wizard->custsizebut->isHidden());
        EXPECT_TRUE(wizard->sizNameFld->text().isEmpty() && wizard->widTxt->text().isEmpty() &&
                    wizard->heiTxt->text().isEmpty());
        EXPECT_EQ(wizard->sizesPop->currentIndex(), 0);
    }
    // Three cases pass: inches, millimetres and the name with a leading blank, which is stored
    // unchanged. "Again" at 4 by 6 is refused although "Four by six" has another name, as only
    // width and height are compared.
    EXPECT_EQ(UtilityMod::sizes.size(), 3);
    // Typed sizes get no default mark, even first in the list.
    EXPECT_EQ(UtilityMod::defaultSizeIndex, -1);
    // Removing a typed size gives nothing back to the menu.
    const int offered = UtilityMod::defaultSizes.size();
    // A typed size has no menu row to return to, so the offer keeps its size after the removal.
    select(0);
    wizard->remLblSizBtn->click();
    EXPECT_EQ(UtilityMod::defaultSizes.size(), offered);
    EXPECT_EQ(UtilityMod::sizes.size(), 2);
}

// The fields are read in the default QLocale, so the German "4,5" gives 4.5 in and 2.25 in gives
// 57.15 mm. The locale is restored before the assertions, so a failing ASSERT cannot leave later
// tests running in German.
TEST_F(WizardSizes, NumbersInTheUsersFormat) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    wizard->custsizebut->click();
    typeSize("Komma", "4,5", "2,25", "in");
    QLocale::setDefault(before);
    ASSERT_EQ(UtilityMod::sizes.size(), 1);
    EXPECT_DOUBLE_EQ(UtilityMod::sizes[0]->WidthInches(), 4.5);
    EXPECT_DOUBLE_EQ(UtilityMod::sizes[0]->HeightMM(), 2.25 * 25.4);
}

// Choosing the other-size row opens the entry without adding anything; Cancel empties the fields,
// returns the menu to row 0 and leaves setupLayer at 2.
TEST_F(WizardSizes, CancelAfterTheMenusOtherRow) {
    wizard->sizesPop->setCurrentIndex(wizard->sizesPop->count() - 1);
    EXPECT_TRUE(inEntry());
    EXPECT_FALSE(wizard->sizeCancelBtn->isHidden());
    EXPECT_EQ(wizard->sizesLst->rowCount(), 0);
    wizard->sizNameFld->setText("half typed");
    wizard->sizeCancelBtn->click();
    EXPECT_FALSE(inEntry());
    EXPECT_EQ(wizard->sizesPop->currentIndex(), 0);
    EXPECT_EQ(wizard->sizesLst->rowCount(), 0);
    EXPECT_TRUE(wizard->sizNameFld->text().isEmpty());
    EXPECT_FALSE(wizard->custsizebut->isHidden());
    EXPECT_EQ(App::setupLayer, 2);
}

// With defEdge "0" the offer is the die-cut sizes, a "-" row, then the continuous sizes; the
// ASSERT requires at least one size on each side of the "-".
TEST_F(WizardSizes, SeparatorRowsAreShownButNotChosen) {
    UtilityMod::printerVars.setValue("defEdge", "0");
    wizard->resetSizeLists();
    App::setupLayer = 2;
    int sep = 0;
    while (sep < UtilityMod::defaultSizes.size() && UtilityMod::defaultSizes[sep]->Name != "-")
        ++sep;
    ASSERT_TRUE(sep > 0 && sep < UtilityMod::defaultSizes.size());
    // The menu's model is taken as a QStandardItemModel, the QComboBox default, so the enabled
    // flag of each row can be read.
    const auto* model = qobject_cast<QStandardItemModel*>(wizard->sizesPop->model());
    EXPECT_FALSE(model->item(sep)->isEnabled());
    EXPECT_TRUE(model->item(sep - 1)->isEnabled());
    // Chosen by code and added: refused.
    App::setupLayer = 0;
    wizard->sizesPop->setCurrentIndex(sep);
    wizard->sizeAddBtn->click();
    EXPECT_EQ(ui.ui.messages, QStringList({"Please choose a label size from the popup menu"}));
    EXPECT_TRUE(UtilityMod::sizes.isEmpty());
    // Once the sizes above it are used up, the first choosable row is chosen.
    wizard->sizesPop->setCurrentIndex(0);
    // Adding sep times from row 0 uses up every die-cut size, which leaves "-" in row 0, so the
    // menu moves on to row 1, the first enabled row.
    for (int i = 0; i < sep; ++i) wizard->sizeAddBtn->click();
    EXPECT_EQ(wizard->sizesPop->itemText(0), "-");
    EXPECT_EQ(wizard->sizesPop->currentIndex(), 1);
    EXPECT_FALSE(inEntry());
}

// With no selection the handler returns false for both keys and removes nothing; with a row
// selected it returns true for Down and the selection stays put, so the key is consumed.
TEST_F(WizardSizes, KeysInTheList) {
    for (int i = 0; i < 3; ++i) wizard->sizeAddBtn->click();
    wizard->sizesLst->clearSelection();
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b");
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(wizard->sizesLst_KeyDown(back));
    EXPECT_FALSE(wizard->sizesLst_KeyDown(down));
    EXPECT_EQ(wizard->sizesLst->rowCount(), 3);
    select(1);
    EXPECT_TRUE(wizard->sizesLst_KeyDown(down));
    EXPECT_EQ(wizard->sizesLst->currentRow(), 1);
    EXPECT_EQ(wizard->sizesLst->rowCount(), 3);
    // Through the list itself: the key goes no further than the handler.
    QApplication::sendEvent(wizard->sizesLst, &down);
    EXPECT_EQ(wizard->sizesLst->selectionModel()->selectedRows().first().row(), 1);
    const QString second = UtilityMod::sizes[1]->Name;
    // Backspace sent through the list removes selected row 1 and gives its size back at the end of
    // the offer.
    QApplication::sendEvent(wizard->sizesLst, &back);
    EXPECT_EQ(wizard->sizesLst->rowCount(), 2);
    EXPECT_EQ(UtilityMod::defaultSizes.last()->Name, second);
    // Remove and Make Default need a row.
    wizard->sizesLst->clearSelection();
    wizard->remLblSizBtn->click();
    wizard->defLblSizBtn->click();
    EXPECT_EQ(ui.ui.messages, QStringList({"Please select a size in the list to remove.",
                                           "Please select a size in the list to make default."}));
    // The list is back to three rows, and the default mark goes only to the selected row 2.
    wizard->sizeAddBtn->click();
    select(2);
    wizard->defLblSizBtn->click();
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 2);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(wizard->sizesLst->item(r, 3)->text(), r == 2 ? "Default" : "");
}

// The image starts grey 128 and is sampled away from the edges. Row 0 of column 0 is filled with
// 250, row 1 is left grey, and column 3 gets a dark left pixel then a light one, with its inside
// filled with 250 in row 2 and left grey in row 3. The handler returns false for each cell.
TEST_F(WizardSizes, CellBackgrounds) {
    QImage img(40, 25, QImage::Format_ARGB32);
    auto paint = [&](int row, int column) {
        img.fill(Qt::white);
        QPainter g(&img);
        g.fillRect(img.rect(), QColor(128, 128, 128));
        EXPECT_FALSE(wizard->sizesLst_CellBackgroundPaint(g, row, column, img.rect()));
    };
    paint(0, 0);
    EXPECT_EQ(img.pixelColor(20, 10), QColor(250, 250, 250));
    paint(1, 0);
    EXPECT_EQ(img.pixelColor(20, 10), QColor(128, 128, 128));
    paint(3, 3);
    EXPECT_LT(img.pixelColor(0, 10).red(), 128);  // the dark line
    EXPECT_GT(img.pixelColor(1, 10).red(), 128);  // the light one
    EXPECT_EQ(img.pixelColor(5, 10), QColor(128, 128, 128));
    paint(2, 3);
    EXPECT_LT(img.pixelColor(0, 10).red(), 250);
    EXPECT_EQ(img.pixelColor(5, 10), QColor(250, 250, 250));
}

// Next with an empty list keeps page 9 and shows the message; after one Add it goes on to page 18,
// and Back from page 9 goes to page 8 and keeps the listed size.
TEST_F(WizardSizes, NextNeedsASizeAndBackKeepsThePage) {
    show(9);
    wizard->nextBtn9->click();
    EXPECT_EQ(page(), 9);
    EXPECT_EQ(ui.ui.messages,
              QStringList({"You must add at least one size. Click the Add button to do this."}));
    App::setupLayer = 2;
    wizard->sizeAddBtn->click();
    wizard->nextBtn9->click();
    EXPECT_EQ(page(), 18);
    show(9);
    wizard->backBtn81->click();
    EXPECT_EQ(page(), 8);
    EXPECT_EQ(wizard->sizesLst->rowCount(), 1);
}

// An edition that offers no sizes opens the page on the entry.
class WizardNoOfferedSizes : public WizardSizes {
protected:
    QString make() const override { return QStringLiteral("Brady"); }
};

// With nothing on offer the page opens on the entry; Cancel, the menu and the custom-size button
// stay hidden because there is no menu to return to.
TEST_F(WizardNoOfferedSizes, TheEntryStaysOpenWithoutCancel) {
    EXPECT_TRUE(UtilityMod::defaultSizes.isEmpty());
    EXPECT_TRUE(inEntry());
    for (QWidget* w : QList<QWidget*>{wizard->sizeCancelBtn, wizard->sizesPop, wizard->custsizebut})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    for (QWidget* w :
         QList<QWidget*>{wizard->widTxt, wizard->heiTxt, wizard->sizNameFld, wizard->measPop})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    // What the location page's Next and the source page's Back press.
    wizard->custsizebut->click();
    EXPECT_EQ(wizard->sizNameFld->width(), 239);
    EXPECT_TRUE(wizard->sizeCancelBtn->isHidden());
    // Each accepted size empties the fields but keeps the entry open for the next one.
    typeSize("One", "2", "1", "in");
    typeSize("Two", "3", "2", "in");
    EXPECT_EQ(UtilityMod::sizes.size(), 2);
    EXPECT_TRUE(inEntry());
    EXPECT_TRUE(wizard->sizNameFld->text().isEmpty());
    // Back from page 18 returns to page 9, which is still in entry mode.
    show(18);
    wizard->whatAppBackBtn->click();
    EXPECT_EQ(page(), 9);
    EXPECT_TRUE(inEntry());
}
