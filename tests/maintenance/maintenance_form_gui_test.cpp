// The maintenance page and the advanced-configuration strip as built: every
// control against the table, the rows, stacking, and what the page's handlers
// see of the frame.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "maintenance/MaintenancePage.h"
#include "support/FormTable.h"

namespace {

// Reads the expected controls afresh from a TSV in the source tree; each row carries a name,
// parent, kind and hidden flag.
QList<formtest::Row> table() {
    return formtest::readTable(ov::test::sourceDir() +
                               "/tests/maintenance/maintenance_form_controls.tsv");
}

}  // namespace

class MaintenanceForm : public formtest::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        maint = new MaintenancePage(form.get(), tabPage(2), form.get());
        // The form is shown because isVisible is false for every child of a hidden window, which
        // would defeat the visibility check below.
        form->show();
    }

    MaintenancePage* maint = nullptr;
};

TEST_F(MaintenanceForm, EveryControlAsTheTableGivesIt) {
    const QList<formtest::Row> rows = table();
    ASSERT_EQ(rows.size(), 32 + 18);  // the page with its band; the strip with its labels
    QStringList bad;
    int labels = 0, buttons = 0;
    for (const formtest::Row& r : rows) {
        QWidget* c = control(r.name);
        // check returns one message per mismatch between a control and its row; a missing control
        // is passed on as null.
        bad << formtest::check(form.get(), c, r);
        // A control must be visible exactly when its row is not marked hidden.
        if (c && c->isVisible() == r.hidden()) bad << r.name + ": visibility";
        // Only rows placed directly on the tab page count: 13 labels and 14 buttons, because one
        // row holds both Export and Import.
        if (r.parent == "TabPanel1Page2") {
            labels += r.kind == "label";
            buttons += r.kind == "button";
        }
    }
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
    EXPECT_EQ(labels, 13);
    EXPECT_EQ(buttons, 14);
}

TEST_F(MaintenanceForm, EveryControlIsAMemberUnderItsName) {
// Stringizes each member name, so that looking a control up by name must give the member's own
// widget.
#define M(x) \
    { #x, maint->x }
    const QList<QPair<const char*, QWidget*>> members = {
        M(maintTestBtn),
        M(StaticText322),
        M(maintQueueBtn),
        M(StaticText3221),
        M(maintIntNameBtn),
        M(StaticText32211),
        M(maintDelBtn),
        M(uninstLbl),
        M(uninstBtn),
        M(StaticText3222),
        M(maintAdjDefBtn),
        M(StaticText32221),
        M(maintAdjExtracBtn),
        M(StaticText32212),
        M(maintExportBtn),
        M(maintImportBtn),
        M(StaticText32222),
        M(maintAdjPageBtn),
        M(StaticText32),
        M(Label10),
        M(maintCalibrateBtn),
        M(Label11),
        M(maintResetPrinterBtn),
        M(Rectangle4),
        M(refrBtn),
        M(port),
        M(StaticText31),
        M(portloader),
        M(LabelT1),
        M(maintNetBtn),
        M(LabelMedType),
        M(butMedType),
        M(Rectangle6),
        M(pauseSaveBtn),
        M(pauseTxt),
        M(pauseLbl),
        M(delChunkSaveBtn),
        M(chunkTxt),
        M(chunkLbl),
        M(delayTxt),
        M(delayLbl),
        M(debugChk),
        M(debugLbl),
        M(sendBtn),
        M(sendTxt),
        M(sendLbl),
        M(sendBtn1),
        M(sendLbl1),
        M(sendFile),
        M(sendLbl2),
    };
#undef M
    // The member list and the table must match one to one: 50 entries each.
    ASSERT_EQ(members.size(), table().size());
    for (const auto& [name, w] : members) {
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(control(name), w) << name;
    }
    // Of the strip's 18 rows, 16 widgets make up the expert strip, and sendLbl2 is not one of
    // them.
    EXPECT_EQ(maint->expertStrip().size(), 16);
    EXPECT_FALSE(maint->expertStrip().contains(maint->sendLbl2));
}

TEST_F(MaintenanceForm, ThirteenRowsOfExplanationAndButton) {
    // Row by row from the top: label top, button top, label, buttons.
    struct Line {
        int labelTop, buttonTop;
        LabelT* label;
        QList<PushButtonT*> buttons;
    } lines[] = {
        {135, 138, maint->StaticText32, {maint->maintTestBtn}},
        {168, 169, maint->StaticText3222, {maint->maintAdjDefBtn}},
        {201, 204, maint->StaticText32222, {maint->maintAdjPageBtn}},
        {234, 237, maint->StaticText32221, {maint->maintAdjExtracBtn}},
        {268, 270, maint->Label10, {maint->maintCalibrateBtn}},
        {299, 301, maint->LabelMedType, {maint->butMedType}},
        {330, 333, maint->LabelT1, {maint->maintNetBtn}},
        {364, 367, maint->StaticText322, {maint->maintQueueBtn}},
        {397, 400, maint->StaticText3221, {maint->maintIntNameBtn}},
        {430, 433, maint->StaticText32212, {maint->maintExportBtn, maint->maintImportBtn}},
        {465, 465, maint->Label11, {maint->maintResetPrinterBtn}},
        {498, 498, maint->StaticText32211, {maint->maintDelBtn}},
        {528, 531, maint->uninstLbl, {maint->uninstBtn}},
    };
    // Maps a widget's origin into form coordinates, so positions are checked independently of how
    // deeply the widget is nested.
    auto at = [&](QWidget* w) { return w->mapTo(form.get(), QPoint(0, 0)); };
    for (const Line& l : lines) {
        const std::string name = l.label->objectName().toStdString();
        EXPECT_EQ(at(l.label).y(), l.labelTop) << name;
        // Every label's right edge is at x 407 and every row's first button starts at 419, a
        // 12-point gap.
        EXPECT_EQ(at(l.label).x() + l.label->width(), 407) << name;
        EXPECT_TRUE(l.label->text().endsWith(" >")) << name;
        EXPECT_EQ(l.label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight) << name;
        EXPECT_EQ(at(l.buttons.first()).x(), 419) << name;
        for (PushButtonT* b : l.buttons) {
            EXPECT_EQ(at(b).y(), l.buttonTop) << name;
            const bool live = b == maint->uninstBtn || b == maint->maintImportBtn;
            EXPECT_EQ(b->isEnabled(), live) << b->objectName().toStdString();
        }
    }
    // Import follows Export at 419 + 80 + 11 = 510.
    EXPECT_EQ(at(maint->maintImportBtn).x(), 419 + 80 + 11);
    // The last row must end inside the 563-point window.
    EXPECT_LE(at(maint->uninstBtn).y() + maint->uninstBtn->height(), 563);
    // Greyed for good, while their neighbours stay enabled.
    for (QWidget* w : QList<QWidget*>{maint->Label10, maint->LabelMedType, maint->Label11})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(maint->LabelT1->isEnabled());
    // LabelT1 stays enabled while its button is disabled, unlike the three greyed labels above.
    EXPECT_FALSE(maint->maintNetBtn->isEnabled());
}

TEST_F(MaintenanceForm, BandAndStripLooks) {
    for (QFrame* r : {maint->Rectangle4, maint->Rectangle6}) {
        // dynamic_cast yields null if either rectangle is not a FormRect, which stops the test
        // before fill() is called.
        auto* rect = dynamic_cast<ov::form::FormRect*>(r);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->fill(), ov::rgb(0xE8E8E8));
        EXPECT_EQ(rect->border(), ov::rgb(0xCECECE));
    }
    // While the page is built, the queue list holds only the placeholder row and counts no change.
    EXPECT_EQ(maint->port->count(), 1);
    EXPECT_EQ(maint->port->currentText(), MaintenancePage::placeholderRow());
    EXPECT_EQ(maint->port->changes(), 0);
    EXPECT_FALSE(maint->portloader->isAnimating());
    // The strip lies below the 563-point window and inside the 715-point one.
    const QRect strip(maint->Rectangle6->mapTo(form.get(), QPoint()), maint->Rectangle6->size());
    EXPECT_GE(strip.top(), 563);
    EXPECT_LE(strip.bottom(), 715);
}

TEST_F(MaintenanceForm, LaterControlsLieOverEarlierOnes) {
    QMap<QString, QStringList> expected;
    // For each parent, the expected stacking order is the table's row order: a later row lies
    // above an earlier one.
    for (const auto& r : table()) expected[r.parent] << r.name;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QWidget* parent = it.key() == "form" ? form.get() : control(it.key());
        ASSERT_NE(parent, nullptr) << it.key().toStdString();
        QStringList stack = formtest::stackOf(parent);
        // The tab page is a child of the form but has no row of its own, so it is dropped before
        // comparing.
        if (parent == form.get()) stack.removeAll("TabPanel1Page2");
        EXPECT_EQ(stack, it.value()) << it.key().toStdString();
    }
    // The wheel lies over the Refresh button's left end.
    maint->refrBtn->show();
    QWidget* top = form->childAt(600, 100);
    while (top && top->objectName().isEmpty()) top = top->parentWidget();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->objectName(), "portloader");
}

TEST_F(MaintenanceForm, ChoosingAQueueSetsTheSharedValuesAndLeavesTheFrame) {
    QSignalSpy changed(maint, &MaintenancePage::portChanged);
    // Adding a row keeps the current index at the placeholder and emits nothing.
    maint->port->addRow("Shipping Labels", QStringLiteral("Shipping"));
    EXPECT_EQ(maint->port->currentIndex(), 0);
    EXPECT_EQ(changed.count(), 0);
    maint->port->setCurrentIndex(1);
    EXPECT_EQ(changed.count(), 1);
    // Choosing row 1 sets gport to the row's data and gname to its displayed text.
    EXPECT_EQ(ov::win().gport, "Shipping");
    EXPECT_EQ(ov::win().gname, "Shipping Labels");
    // The placeholder still emits portChanged but leaves gport as it was.
    maint->port->setCurrentIndex(0);  // the placeholder row chooses no queue
    EXPECT_EQ(ov::win().gport, "Shipping");
    EXPECT_EQ(changed.count(), 2);
    // The handler must not call anything on the frame.
    EXPECT_TRUE(frame.calls.isEmpty()) << frame.calls.join(',').toStdString();
}

TEST_F(MaintenanceForm, FileFieldTakesTheWholeClick) {
    // The press goes to the handler, not to the field, and its release follows.
    maint->sendFile->show();
    maint->Rectangle6->show();
    // The strip lies below 563 points, so the form is enlarged to 715 to make the file field
    // clickable.
    form->resize(736, 715);
    ASSERT_TRUE(maint->sendFile->isVisible());
    maint->sendFile->setText("/tmp/labels.zpl");
    QTest::mouseDClick(maint->sendFile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // No text is selected after the double-click, showing the field itself never received the
    // press.
    EXPECT_TRUE(maint->sendFile->selectedText().isEmpty());
    EXPECT_TRUE(maint->sendFile_MouseDown());
    // Checking the debug box from code is an action like the person's.
    QSignalSpy toggled(maint->debugChk, &QCheckBox::toggled);
    maint->debugChk->setChecked(true);
    EXPECT_EQ(toggled.count(), 1);
}
