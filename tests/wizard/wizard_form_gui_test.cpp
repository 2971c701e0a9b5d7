// The wizard's pages as built: every control against the table of the pages,
// stacking, the pages nothing shows, the pop-up menus' first state and their Open
// events, and the keys that press buttons.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <tuple>

#include "catalogue/LabelSize.h"
#include "controls/ButtonBox.h"
#include "controls/LocalisedControls.h"
#include "controls/MakerInfo.h"
#include "core/AppState.h"
#include "dialogs/ReachabilityMark.h"
#include "support/FormTable.h"
#include "wizard/SetupWizard.h"

namespace {

// Reads the table of the wizard's controls from the source tree on every call, with each
// "{supportEmail}" in it given as ov::maker::supportEmail().
QList<formtest::Row> table() {
    return formtest::readTable(ov::test::sourceDir() + "/tests/wizard/wizard_form_controls.tsv",
                               {{"{supportEmail}", ov::maker::supportEmail()}});
}

// Every page of the table with a control, as the page of PagePanel3 and the
// sub-page of PagePanel4 ("4.1" is page 4 on its network sub-page).
QPair<int, int> pageOf(const QString& page) {
    // "4.1" splits into "4" and "1" and gives {4, 1}; "9" has no second part and gives {9, 0}, so
    // a page without a sub-page always puts PagePanel4 on its first sub-page.
    const QStringList p = page.split('.');
    return {p.at(0).toInt(), p.size() > 1 ? p.at(1).toInt() : 0};
}

}  // namespace

// Builds the wizard on the form's first tab page, at the form's size, and by default runs the
// menus' Open events as the window would once it is made.
class WizardForm : public formtest::FormTest {
protected:
    // Whether the menus' Open events run, as the window runs them once made.
    virtual bool opened() const { return true; }
    void SetUp() override {
        FormTest::SetUp();
        form->resize(736, 454);
        wizard = new SetupWizard(form.get(), tabPage(0), form.get());
        // Entering a page runs none of the wizard's entry steps here
        // (no printer search, no heights).
        QObject::disconnect(wizard->PagePanel3, nullptr, wizard, nullptr);
        // This runs after the disconnect above, so nothing opening the menus does can reach the
        // wizard's page-entry steps.
        if (opened()) wizard->openControls();
    }
    // Both panels are set each time: for "4.1" PagePanel3 goes to 4 and PagePanel4 to 1, while a
    // page such as "9" puts PagePanel4 back on 0.
    void show(const QString& page) {
        const auto [p, sub] = pageOf(page);
        wizard->PagePanel3->setCurrentIndex(p);
        wizard->PagePanel4->setCurrentIndex(sub);
        form->show();
    }

    SetupWizard* wizard = nullptr;
    ov::test::TempRoot root;  // an install started by a key press writes nothing outside
};

// The form as built, before the menus' Open events fill or choose their rows.
class WizardFormAsBuilt : public WizardForm {
protected:
    // With false, SetUp skips openControls, so the menus keep the rows and choice they were made
    // with.
    bool opened() const override { return false; }
};

// For each row, shows the row's page, checks the control against the row, then checks that it
// shows only there.
TEST_F(WizardFormAsBuilt, EveryControlAsTheTableGivesIt) {
    const QList<formtest::Row> rows = table();
    // The count guards the table itself: a row lost or added fails here before any control is
    // checked.
    ASSERT_EQ(rows.size(), 94);  // pages 0 and 2 to 8 (45 with PagePanel4's), 9 to 22 (49)
    QStringList bad;
    for (const formtest::Row& r : rows) {
        show(r.page);
        QWidget* c = control(r.name);
        // check returns the row's faults as text; an empty result adds nothing to bad.
        bad << formtest::check(form.get(), c, r);
        // Shown exactly when its page shows, unless it starts hidden.
        if (c) {
            // A mismatch means a control marked hidden is visible on its page, or one not marked
            // hidden is not.
            if (c->isVisibleTo(form.get()) == r.hidden())
                bad << r.name + ": visibility on its page";
            const auto [p, sub] = pageOf(r.page);
            // Page 0's controls are looked for on page 2 and every other page's controls on page
            // 0, so the page moved to is never the control's own.
            wizard->PagePanel3->setCurrentIndex(p == 0 ? 2 : 0);
            if (c->isVisibleTo(form.get())) bad << r.name + ": visible on another page";
            // Only rows with a sub-page get this second check; 1 - sub turns sub-page 0 into 1 and
            // 1 into 0.
            if (r.page.contains('.')) {
                show(r.page);
                wizard->PagePanel4->setCurrentIndex(1 - sub);
                if (c->isVisibleTo(form.get())) bad << r.name + ": visible on the other sub-page";
            }
        }
    }
    // Faults are gathered for every row first, so one run reports them all, one per line.
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
}

TEST_F(WizardForm, EveryControlIsAMemberUnderItsName) {
// #x makes the member's own name into text, so M(Oval1) pairs "Oval1" with wizard->Oval1.
#define M(x) \
    { #x, wizard->x }
    const QList<QPair<const char*, QWidget*>> members = {
        M(startLbl1),
        M(Oval1),
        M(Label13),
        M(startNextBtn),
        M(startLbl2),
        M(printFromSalesForceNoBtn),
        M(printFromSalesForceLbl),
        M(printFromSalesForceYesBtn),
        M(printFromSalesForceBackBtn),
        M(connectionPop),
        M(StaticText131),
        M(nextBtn3),
        M(backBtn3),
        M(PagePanel4),
        M(nextBtn4),
        M(backBtn4),
        M(printerPop),
        M(StaticText1311),
        M(collected),
        M(EditField6),
        M(StaticText20),
        M(EditField5),
        M(StaticText17),
        M(CheckBox1),
        M(valIPCanv),
        M(PopupMenu5),
        M(StaticText171),
        M(findprinters),
        M(LabelT001),
        M(printerModelPop),
        M(nextBtn5),
        M(StaticText13111),
        M(backBtn5),
        M(backBtn6),
        M(ribbonNoBtn),
        M(infoLblRibbon),
        M(ribbonYesBtn),
        M(EditField3),
        M(StaticText9),
        M(nextBtn7),
        M(backBtn7),
        M(locationLbl),
        M(EditField4),
        M(backBtn8),
        M(nextBtn8),
        M(sizesPop),
        M(nextBtn9),
        M(backBtn81),
        M(sizeAddBtn),
        M(sizeDesclbl),
        M(measPop),
        M(heiTxt),
        M(widTxt),
        M(sizNameFld),
        M(sizeCancelBtn),
        M(labelSizeListLbl),
        M(sizesLst),
        M(Label3),
        M(defLblSizBtn),
        M(custsizebut),
        M(remLblSizBtn),
        M(locationLbl112),
        M(nextBtn821),
        M(backBtn81131),
        M(courierPop),
        M(locationLbl111),
        M(nameFld2),
        M(nextBtn12),
        M(backBtn8112),
        M(StaticText16),
        M(AddPrinterBackBtn),
        M(RoundRectangle1),
        M(addPrinterBtn),
        M(checkingInstallLbl1),
        M(printInstallSpin),
        M(didPrintBtn),
        M(didNotPrintBtn),
        M(completeIcon),
        M(instCompLbl),
        M(instCompLbl2),
        M(instAnotherBtn),
        M(backBtn81111),
        M(whatAppBackBtn),
        M(whatAppNextBtn),
        M(courierPop1),
        M(locationLbl1121),
        M(backBtn8113111),
        M(backBtn82111),
        M(labeltypepop),
        M(locationLbl11211),
        M(backBtn20),
        M(nextBtn20),
        M(ditherpop),
        M(locationLbl112111),
    };
#undef M
    QStringList names;
    for (const auto& r : table()) names << r.name;
    // With the counts equal and each member's name found in the table, table and members match one
    // to one as long as no name repeats.
    ASSERT_EQ(members.size(), names.size());
    for (const auto& [name, w] : members) {
        ASSERT_NE(w, nullptr) << name;
        // A member must carry its own name as objectName, since control() and the table both find
        // widgets by that name.
        EXPECT_EQ(w->objectName(), name);
        EXPECT_EQ(control(name), w) << name;
        EXPECT_TRUE(names.contains(name)) << name;
    }
    EXPECT_EQ(wizard->PagePanel3->count(), 23);
    EXPECT_EQ(wizard->PagePanel4->count(), 2);
    // The wizard starts on the welcome page and, within page 4, on the first sub-page.
    EXPECT_EQ(wizard->PagePanel3->currentIndex(), 0);
    EXPECT_EQ(wizard->PagePanel4->currentIndex(), 0);
    // The page panel starts 80 pixels down and is 655 high, more than the 454 the form is given in
    // SetUp.
    EXPECT_EQ(QRect(wizard->PagePanel3->mapTo(form.get(), QPoint()), wizard->PagePanel3->size()),
              QRect(0, 80, 736, 655));
}

TEST_F(WizardForm, ShapesListAndLargeButtonKeepTheirLooks) {
    // ov::rgb takes a 0xRRGGBB value, so the help mark is white inside and red at its border.
    EXPECT_EQ(wizard->Oval1->fill(), ov::rgb(0xFFFFFF));
    EXPECT_EQ(wizard->Oval1->border(), ov::rgb(0xFF0000));
    EXPECT_EQ(wizard->Oval1->thickness(), 2.0);
    EXPECT_EQ(wizard->RoundRectangle1->fill(), ov::rgb(0xF9F9F9));
    EXPECT_EQ(wizard->RoundRectangle1->border(), ov::rgb(0x7AC64B));
    EXPECT_EQ(wizard->RoundRectangle1->thickness(), 3.0);
    EXPECT_EQ(wizard->RoundRectangle1->corner(), QSizeF(16, 16));
    // The help mark is white with a red ring.
    show("0");
    // grab paints the mark into an image; (5, 12) lies inside the fill and (1, 12) on the 2-pixel
    // ring, where red above 200 with green below 120 reads as red.
    const QImage mark = wizard->Oval1->grab().toImage();
    EXPECT_EQ(mark.pixelColor(5, 12), ov::rgb(0xFFFFFF));
    EXPECT_GT(mark.pixelColor(1, 12).red(), 200);
    EXPECT_LT(mark.pixelColor(1, 12).green(), 120);

    show("9");
    ov::form::FormListBox* l = wizard->sizesLst;
    EXPECT_EQ(l->columnCount(), 4);
    EXPECT_EQ(l->rowCount(), 0);
    // Columns 1 and 2 have no width, so only the first and last columns show, sharing the width 85
    // to 15.
    EXPECT_EQ(l->columnWidths(), "85%,0,0,15%");
    const int width = l->viewport()->width();
    // Widths are checked against the viewport within a pixel; a 400-pixel viewport gives about 340
    // and 60.
    EXPECT_NEAR(l->columnWidth(0), width * 0.85, 1);
    EXPECT_EQ(l->columnWidth(1), 0);
    EXPECT_EQ(l->columnWidth(2), 0);
    EXPECT_NEAR(l->columnWidth(3), width * 0.15, 1);
    EXPECT_EQ(l->verticalHeader()->defaultSectionSize(), 25);
    EXPECT_FALSE(l->horizontalHeader()->isVisible());
    EXPECT_FALSE(l->testAttribute(Qt::WA_MacShowFocusRect));
    EXPECT_EQ(l->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(l->font().pixelSize(), 12);

    // The large start button is drawn by ButtonBox, so its looks are fields rather than a style
    // sheet.
    ButtonBox* b = wizard->startNextBtn;
    EXPECT_EQ(b->text, "Click Here To Install Your Printer Now");
    EXPECT_EQ(b->textFont, "System");
    EXPECT_EQ(b->textSize, 18.0);
    EXPECT_TRUE(b->isDefault);
    EXPECT_TRUE(b->DoubleBuffer);
    EXPECT_FALSE(b->UseDefaultFont);
    EXPECT_FALSE(b->hasGradient);
    EXPECT_EQ(b->backColour, ov::rgb(0xF9F9F9));
    EXPECT_EQ(b->cornerWidth, 10);
    EXPECT_EQ(b->Index, -1);
    // The reachability mark starts with no state, no tip and no focus, so Tab never stops on it.
    EXPECT_EQ(wizard->valIPCanv->state(), ReachabilityMark::State::None);
    EXPECT_TRUE(wizard->valIPCanv->toolTip().isEmpty());
    EXPECT_EQ(wizard->valIPCanv->focusPolicy(), Qt::NoFocus);
    // The install wheel is still until something starts it.
    EXPECT_FALSE(wizard->printInstallSpin->isAnimating());
}

// The table lists each parent's children in the order made, and that order must match how they are
// stacked.
TEST_F(WizardForm, LaterControlsLieOverEarlierOnes) {
    // Among siblings, the order made is the stacking order, bottom first.
    QMap<QString, QStringList> expected;
    // expected maps each parent's name to its children's names in table order.
    for (const auto& r : table()) expected[r.parent] << r.name;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QWidget* parent = control(it.key());
        ASSERT_NE(parent, nullptr) << it.key().toStdString();
        EXPECT_EQ(formtest::stackOf(parent), it.value()) << it.key().toStdString();
    }

    // Where boxes overlap, a press lands on the upper control.
    auto top = [&](QPoint p) {
        // childAt gives the deepest widget at the point, which can be an unnamed inner part, so
        // the lambda climbs to the first named widget, or gives an empty name if there is none.
        QWidget* w = form->childAt(p);
        while (w && w->objectName().isEmpty()) w = w->parentWidget();
        return w ? w->objectName() : QString();
    };
    show("0");
    EXPECT_EQ(top({692, 112}), "Oval1");  // over the top right corner of startLbl1
    EXPECT_EQ(top({703, 110}), "Label13");
    show("4.0");
    EXPECT_EQ(top({300, 160}), "printerPop");
    // collected is not shown on the page yet; once shown, it covers printerPop at the same point
    // because it was made later.
    wizard->collected->show();
    EXPECT_EQ(top({300, 160}), "collected");
    show("9");
    EXPECT_EQ(top({60, 205}), "sizesPop");
    // The name field likewise lies over the size menu once shown.
    wizard->sizNameFld->show();
    EXPECT_EQ(top({60, 205}), "sizNameFld");
    EXPECT_EQ(top({250, 205}), "sizesPop");  // the field covers the menu's left part only
    show("16");
    EXPECT_EQ(top({370, 275}), "instCompLbl2");
    EXPECT_EQ(top({370, 320}), "completeIcon");
    show("14");
    EXPECT_EQ(top({320, 215}), "addPrinterBtn");
    EXPECT_EQ(top({295, 200}), "RoundRectangle1");
    show("15");
    EXPECT_EQ(top({360, 170}), "printInstallSpin");
}

TEST_F(WizardForm, UnitAndSizeFieldsShowOnlyWithTheirDescription) {
    show("9");
    // On page 9 the unit menu and the two size fields start hidden, and show() brings each of them
    // up.
    for (QWidget* w : QList<QWidget*>{wizard->measPop, wizard->heiTxt, wizard->widTxt}) {
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        w->show();
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    }
    // Hiding the description hides all three as well, which holds when they lie inside it, since
    // isVisible needs every ancestor shown.
    wizard->sizeDesclbl->hide();
    for (QWidget* w : QList<QWidget*>{wizard->measPop, wizard->heiTxt, wizard->widTxt})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    wizard->sizeDesclbl->show();
    // The field's own shown flag from the first loop is still set, so it reappears with the
    // description.
    EXPECT_TRUE(wizard->heiTxt->isVisible());
    // The wheel shows only with the status text.
    show("15");
    wizard->checkingInstallLbl1->hide();
    // Likewise the wheel goes when the status text is hidden.
    EXPECT_FALSE(wizard->printInstallSpin->isVisible());
}

TEST_F(WizardForm, PagesWithoutControlsStayEmptyAndUnshown) {
    // These six pages hold no widgets at all; only widget children count, so other objects on a
    // page are ignored.
    for (int i : {1, 11, 12, 17, 21, 22}) {
        QStringList kids;
        for (QObject* o : wizard->wizardPages.at(i)->children())
            if (o->isWidgetType()) kids << o->objectName();
        EXPECT_TRUE(kids.isEmpty()) << "page " << i << ": " << kids.join(',').toStdString();
    }
    QSet<QString> pagesWithControls;
    // section keeps the page part only, so "4.0" and "4.1" count once; the 17 pages found plus the
    // six empty ones make the 23 pages of PagePanel3.
    for (const auto& r : table()) pagesWithControls << r.page.section('.', 0, 0);
    EXPECT_EQ(pagesWithControls.size(), 17);
    // Building and opening the form leaves the welcome page showing and tells
    // the frame nothing.
    EXPECT_EQ(wizard->PagePanel3->currentIndex(), 0);
    // frame.calls gathers what the wizard asked of its frame; ov::win()'s gport and retval must
    // keep their first values.
    EXPECT_TRUE(frame.calls.isEmpty()) << frame.calls.join(',').toStdString();
    EXPECT_TRUE(ov::win().gport.isEmpty());
    EXPECT_EQ(ov::win().retval, 0);
}

TEST_F(WizardFormAsBuilt, MenusStartAsMadeWithoutChangeEvents) {
    // These four menus are made empty, so none of them has a choice.
    for (PopupMenu* m :
         {wizard->PopupMenu5, wizard->printerModelPop, wizard->sizesPop, wizard->courierPop}) {
        EXPECT_EQ(m->count(), 0) << m->objectName().toStdString();
        EXPECT_EQ(m->currentIndex(), -1) << m->objectName().toStdString();
    }
    struct First {
        PopupMenu* m;
        int rows;
        const char* text;
    } firsts[] = {
        {wizard->connectionPop, 1, "USB Connected Printer"},
        {wizard->printerPop, 1, "No Printers Available"},
        {wizard->measPop, 2, "mm"},
        {wizard->courierPop1, 6, "Web Browser (ie Safari, Chrome etc)"},
        {wizard->labeltypepop, 4,
         "Die Cut Standard Labels On Rolls (with backing between each label)"},
        {wizard->ditherpop, 2, "Barcodes & Text"},
    };
    // Each of these is made with its rows and with its first row chosen.
    for (const First& f : firsts) {
        EXPECT_EQ(f.m->count(), f.rows) << f.m->objectName().toStdString();
        EXPECT_EQ(f.m->currentIndex(), 0) << f.m->objectName().toStdString();
        EXPECT_EQ(f.m->currentText(), f.text);
    }
    // Filling and choosing rows while the form is made raises no Change on any menu.
    for (PopupMenu* m : form->findChildren<PopupMenu*>())
        EXPECT_EQ(m->changes(), 0) << m->objectName().toStdString();

    // A row added to an empty menu leaves it without a choice and raises nothing;
    // a choice from code is a change like the person's.
    QSignalSpy changes(wizard->PopupMenu5, &PopupMenu::Change);
    // Rows added to an empty menu leave it at -1 and raise no Change.
    wizard->PopupMenu5->addRow("TCP-IP LPR/LPD");
    wizard->PopupMenu5->addRow("SMB");
    EXPECT_EQ(wizard->PopupMenu5->currentIndex(), -1);
    EXPECT_EQ(changes.count(), 0);
    // Choosing from code raises one Change and is counted by changes() like a choice made by hand.
    wizard->PopupMenu5->setCurrentIndex(1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(wizard->PopupMenu5->changes(), 1);
    // The item order of the label-type and print-content menus is stored by index.
    EXPECT_EQ(wizard->labeltypepop->itemText(3),
              "Black Marked on underside of backing or Slotted Labels");
    EXPECT_EQ(wizard->ditherpop->itemText(1), "Images with more than one colour (Dither)");
}

TEST_F(WizardForm, OpenEventsRunOnceInTheOrderMade) {
    QWidget other;
    auto* host = new QWidget(&other);
    // A second wizard on its own window lets every menu be watched from before its first Open.
    SetupWizard fresh(&other, host);
    QStringList opened;
    QList<PopupMenu*> all = other.findChildren<PopupMenu*>();
    for (PopupMenu* m : all) {
        EXPECT_FALSE(m->isOpen());
        // Each Open records its menu's name, so the list shows both the order and how many times
        // each ran.
        QObject::connect(m, &PopupMenu::Open, [&opened, m] { opened << m->objectName(); });
    }
    fresh.openControls();
    // The second call adds no names: each menu opens once only.
    fresh.openControls();
    // Six names come from openControls, in the order the menus were made.
    EXPECT_EQ(opened, (QStringList{"connectionPop", "PopupMenu5", "printerModelPop", "sizesPop",
                                   "measPop", "courierPop"}));
    EXPECT_TRUE(fresh.measPop->isOpen());
    // The second openControls does not choose inches again, so the count stays at 1.
    EXPECT_EQ(fresh.measPop->changes(), 1);  // its Open chooses inches, once
}

TEST_F(WizardForm, OpenEventsFillTheSizeUnitAndCourierMenus) {
    // The sizes of the edition between a first and a last row, the first chosen,
    // with nothing added to the list.
    ASSERT_GE(wizard->sizesPop->count(), 2);
    EXPECT_EQ(wizard->sizesPop->itemText(0), "Choose a label size");
    EXPECT_EQ(wizard->sizesPop->itemText(wizard->sizesPop->count() - 1), "Add Other Label Size");
    // The two added rows are the first and last ones, so every default size of the edition lies
    // between them.
    EXPECT_EQ(wizard->sizesPop->count(), UtilityMod::defaultSizes.size() + 2);
    EXPECT_EQ(wizard->sizesPop->currentIndex(), 0);
    EXPECT_EQ(wizard->sizesLst->rowCount(), 0);
    // Filling the menu adds no rows to the size list and leaves App::setupLayer at 0.
    EXPECT_EQ(App::setupLayer, 0);
    // Inches until the person changes the unit.
    EXPECT_EQ(wizard->measPop->currentText(), "in");
    // The placeholders follow the unit, so both name inches while "in" is chosen.
    EXPECT_EQ(wizard->widTxt->placeholderText(), "Width (in)");
    EXPECT_EQ(wizard->heiTxt->placeholderText(), "Height (in)");
    // The courier list (the site is not reached from tests: the built-in rows).
    QStringList couriers;
    for (int i = 0; i < wizard->courierPop->count(); ++i)
        couriers << wizard->courierPop->itemText(i);
    EXPECT_EQ(couriers, (QStringList{"Other Website Or Application", "UPS Website", "eBay Shipping",
                                     "DPD Website", "Fedex Website", "USPS Website"}));
    // Each courier row carries a page name as its data, "upsi.html" for the UPS row.
    EXPECT_EQ(wizard->courierPop->itemData(1).toString(), "upsi.html");
    // Filling the menus asks nothing of the frame.
    EXPECT_TRUE(frame.calls.isEmpty()) << frame.calls.join(',').toStdString();
}

TEST_F(WizardForm, ReturnStartsFromTheWelcomePage) {
    // The start button takes no focus; Return (or Enter) presses it all the same.
    form->show();
    form->activateWindow();
    // Key clicks reach the default button only while the form is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        wizard->PagePanel3->setCurrentIndex(0);
        QSignalSpy started(wizard->startNextBtn, &ButtonBox::Action);
        // The keypad Enter key comes with KeypadModifier, as a real keyboard sends it.
        QTest::keyClick(form.get(), key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(started.count(), 1) << key;
        // The press moves the wizard from the welcome page to page 3.
        EXPECT_EQ(wizard->PagePanel3->currentIndex(), 3) << key;
    }
    // Not from another page.
    wizard->PagePanel3->setCurrentIndex(8);
    QSignalSpy started(wizard->startNextBtn, &ButtonBox::Action);
    // On page 8 the start button is not on the page showing, so Return does not press it.
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(started.count(), 0);
}

TEST_F(WizardForm, ReturnPressesInstallOnlyOnItsPage) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QSignalSpy install(wizard->addPrinterBtn, &QPushButton::clicked);
    // On each of these pages Return and keypad Enter must not press Install.
    for (int page : {0, 9, 13, 15, 16}) {
        wizard->PagePanel3->setCurrentIndex(page);
        QTest::keyClick(form.get(), Qt::Key_Return);
        QTest::keyClick(form.get(), Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_EQ(install.count(), 0);
    wizard->PagePanel3->setCurrentIndex(14);
    QTest::keyClick(form.get(), Qt::Key_Return);
    // On page 14 each key presses Install once, so the count goes 1, then 2.
    EXPECT_EQ(install.count(), 1);
    QTest::keyClick(form.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(install.count(), 2);
    wizard->addPrinterBtn->setEnabled(false);
    // A disabled Install ignores Return.
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(install.count(), 2);
    wizard->addPrinterBtn->setEnabled(true);

    // Page 15 has neither Back nor Next.
    for (QPushButton* b : wizard->wizardPages.at(15)->findChildren<QPushButton*>())
        EXPECT_TRUE(b->text() == "Yes" || b->text() == "No") << b->text().toStdString();
    // The only default button of pages 9 to 22.
    for (int i = 9; i <= 22; ++i)
        for (QPushButton* b : wizard->wizardPages.at(i)->findChildren<QPushButton*>())
            EXPECT_EQ(b->isDefault(), b == wizard->addPrinterBtn) << b->objectName().toStdString();
}

TEST_F(WizardForm, EscapePressesTheBackButtonOfTheQuestionPages) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Each question page pairs with its Back button, which Escape must press.
    const QList<QPair<int, QPushButton*>> backs = {{2, wizard->printFromSalesForceBackBtn},
                                                   {3, wizard->backBtn3},
                                                   {4, wizard->backBtn4},
                                                   {5, wizard->backBtn5},
                                                   {6, wizard->backBtn6},
                                                   {7, wizard->backBtn7}};
    for (const auto& [page, back] : backs) {
        QSignalSpy pressed(back, &QPushButton::clicked);
        // The ribbon Yes button must never be pressed by Escape on any of these pages.
        QSignalSpy yes(wizard->ribbonYesBtn, &QPushButton::clicked);
        wizard->PagePanel3->setCurrentIndex(page);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_EQ(pressed.count(), 1) << page;
        EXPECT_EQ(yes.count(), 0);
    }
    // Page 8's buttons are not cancel buttons: Escape does nothing there.
    QSignalSpy back8(wizard->backBtn8, &QPushButton::clicked);
    wizard->PagePanel3->setCurrentIndex(8);
    // Page 8's Back gets no click from Escape.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(back8.count(), 0);

    // With a pop-up list open, Escape closes the list only: the page stays.
    for (const auto& [page, menu, back] :
         {std::tuple{3, static_cast<QComboBox*>(wizard->connectionPop), wizard->backBtn3},
          std::tuple{4, static_cast<QComboBox*>(wizard->PopupMenu5), wizard->backBtn4}}) {
        // PagePanel4 is put on its network sub-page first, so PopupMenu5 shows when page 4 comes
        // up.
        wizard->PagePanel4->setCurrentIndex(1);
        wizard->PagePanel3->setCurrentIndex(page);
        QSignalSpy pressed(back, &QPushButton::clicked);
        menu->showPopup();
        // The open list is the active pop-up; Escape goes to its focused child, or to the list
        // itself if none.
        QWidget* list = QApplication::activePopupWidget();
        ASSERT_NE(list, nullptr) << page;
        QWidget* keys = list->focusWidget() ? list->focusWidget() : list;
        QTest::keyClick(keys, Qt::Key_Escape);
        // The list closes, and neither the Back button nor the page reacts.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << page;
        EXPECT_EQ(pressed.count(), 0) << page;
        EXPECT_EQ(wizard->PagePanel3->currentIndex(), page);
        // hidePopup leaves no list open for the next page.
        menu->hidePopup();
    }
}

TEST_F(WizardForm, KeyAndMouseHandlersLeaveOrTakeTheirEvents) {
    show("4.1");
    // The address field's key handler leaves every key to the field.
    wizard->EditField5->setFocus();
    // Typed keys and Return pass through the key handler, so the field holds the address as typed.
    QTest::keyClicks(wizard->EditField5, "10.0.0.7");
    QTest::keyClick(wizard->EditField5, Qt::Key_Return);
    EXPECT_EQ(wizard->EditField5->text(), "10.0.0.7");
    // The help mark takes the press, so the release follows it.
    show("0");
    // true means the press is taken, so the release comes to the mark too.
    EXPECT_TRUE(wizard->Oval1_MouseDown());
    // The size list's cell painting leaves the cells to the list.
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter g(&img);
    // false leaves the cell's background to the list's own painting.
    EXPECT_FALSE(wizard->sizesLst_CellBackgroundPaint(g, 0, 0, QRect(0, 0, 10, 10)));
}
