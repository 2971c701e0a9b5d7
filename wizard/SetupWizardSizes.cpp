// The label-size page (9) and its custom-size entry. Row k of sizesPop is
// offered size k (UtilityMod::defaultSizes, "-" rows shown but not choosable)
// until the last row "Add Other Label Size"; row r of sizesLst is chosen size r
// (UtilityMod::sizes), its tag the menu row it came from or -1 for a typed size.
// App::setupLayer 2 makes a size picked in the menu go straight into the list.
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <utility>

#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "core/UiHost.h"
#include "dialogs/LabelSizeEditor.h"
#include "ppd/PrinterVars.h"
#include "wizard/SetupWizard.h"

using ov::SizeEditList;

namespace {

// How wide the name field is when it takes the place of the whole menu.
constexpr int kWideNameField = 239;

}  // namespace

// ---------------------------------------------------------------- lists

int SetupWizard::selectedSizeRow() const {
    // The first selected row, or -1 when nothing is selected. Every caller checks for -1 before
    // using the row.
    const QModelIndexList rows = sizesLst->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SetupWizard::syncSizeRows() {
    // Resizes the table to the model's row count, reuses existing items, creates missing ones, and
    // rewrites every cell's text.
    sizesLst->setRowCount(m_sizeRows.rowCount());
    for (int row = 0; row < m_sizeRows.rowCount(); ++row) {
        const QStringList cells = m_sizeRows.cells(row);
        for (int c = 0; c < cells.size(); ++c) {
            QTableWidgetItem* item = sizesLst->item(row, c);
            if (!item) {
                item = new QTableWidgetItem;
                sizesLst->setItem(row, c, item);
            }
            item->setText(cells[c]);
        }
        // Column 0 carries the row's tag: the menu row it came from, or the custom tag.
        sizesLst->item(row, 0)->setData(Qt::UserRole, m_sizeRows.tag(row));
    }
}

void SetupWizard::fillSizeOffers() {
    // Blocks sizesPop's change signals so that clearing and refilling the menu does not run
    // sizesPop_Change once for each row.
    const QSignalBlocker block(sizesPop);
    sizesPop->clear();
    // With no offers, the menu stays completely empty, without even the "Add Other Label Size"
    // row.
    if (UtilityMod::defaultSizes.isEmpty()) return;
    auto* rows = qobject_cast<QStandardItemModel*>(sizesPop->model());
    for (const UtilityMod::LabelSizeRef& s : UtilityMod::defaultSizes) {
        sizesPop->addRow(s ? s->Name : QString());
        // "-" rows are disabled. For example, offers A, -, B give rows 0 to 2 with row 1 disabled,
        // and "Add Other Label Size" becomes row 3.
        if (rows && SizeEditList::isSeparator(s))
            rows->item(sizesPop->count() - 1)->setEnabled(false);
    }
    sizesPop->addRow(SizeEditList::addOtherRow());
}

int SetupWizard::firstOfferRow() const {
    // Returns the first enabled row, so with A, -, B it returns 0, and with -, A it returns 1. If
    // every offer is a separator, this is the "Add Other" row. It returns -1 on an empty menu, and
    // row 0 when the model is not a QStandardItemModel.
    const auto* rows = qobject_cast<const QStandardItemModel*>(sizesPop->model());
    for (int r = 0; r < sizesPop->count(); ++r)
        if (!rows || rows->item(r)->isEnabled()) return r;
    return -1;
}

void SetupWizard::selectFirstOffer(int changesBefore) {
    sizesPop->setCurrentIndex(firstOfferRow());
    // setCurrentIndex counts a change only when the row actually moves. If the counter did not
    // move, sizesPop_Change is called by hand so the page's mode still follows the chosen row.
    if (sizesPop->changes() == changesBefore) sizesPop_Change();
}

void SetupWizard::showSizeEntry(bool custom) {
    for (QWidget* w : QList<QWidget*>{widTxt, heiTxt, sizNameFld, sizeCancelBtn, measPop})
        w->setVisible(custom);
    sizesPop->setVisible(!custom);
    sizeDesclbl->setText(custom ? editSizesWin::customDescription()
                                : editSizesWin::catalogueDescription());
}

void SetupWizard::resetSizeLists() {
    // The layer is set to 0 during the reset so that refilling the menu cannot trigger an
    // automatic Add. The caller's layer is restored at the end.
    const int layer = App::setupLayer;
    App::setupLayer = 0;
    UtilityMod::sizes.clear();
    // The chosen sizes are cleared, and -1 marks that there is no default size.
    UtilityMod::defaultSizeIndex = -1;
    m_sizeRows.fill([] { UtilityMod::SetDefaultLabelSizes(); });
    // Before page 9 is built, the reset is only recorded, together with a copy of the offers at
    // this moment, and showDueSizeLists applies it later.
    if (m_builtFrom9) {
        showResetSizeLists();
    } else {
        m_sizeListsDue = true;
        m_dueOffers = UtilityMod::defaultSizes;
    }
    App::setupLayer = layer;
}

void SetupWizard::showDueSizeLists() {
    // A reset is applied at most once: it needs page 9 to be built, and the due flag is cleared
    // first.
    if (!m_sizeListsDue || !m_builtFrom9) return;
    m_sizeListsDue = false;
    // std::exchange takes the saved offers and leaves m_dueOffers empty.
    const UtilityMod::LabelSizeList offers = std::exchange(m_dueOffers, {});
    const int layer = App::setupLayer;
    App::setupLayer = 0;
    // The label-size menu's Open has just read the edition's sizes again, from
    // the settings as they are now: the reset offers those of its moment.
    UtilityMod::defaultSizes = offers;
    showResetSizeLists();
    App::setupLayer = layer;
}

void SetupWizard::showResetSizeLists() {
    syncSizeRows();
    fillSizeOffers();
    if (!UtilityMod::defaultSizes.isEmpty()) {
        // If the first enabled row is "Add Other Label Size", the page switches to entry mode and
        // the menu hides. The button's visibility follows that.
        selectFirstOffer(sizesPop->changes());
        custsizebut->setVisible(!sizesPop->isHidden());
    } else {
        // With nothing offered, the page opens straight into entry mode, with no menu, no Cancel
        // and no Add Other button.
        for (QWidget* w : QList<QWidget*>{widTxt, heiTxt, sizNameFld, measPop}) w->setVisible(true);
        for (QWidget* w : QList<QWidget*>{sizeCancelBtn, sizesPop, custsizebut})
            w->setVisible(false);
    }
}

// ---------------------------------------------------------------- menus

void SetupWizard::sizesPop_Open() {
    // The layer is 1 while the sizes are reloaded. Afterwards it is 0 whatever it was before, so
    // picks stop adding sizes automatically until something sets the layer to 2 again.
    App::setupLayer = 1;
    UtilityMod::SetDefaultLabelSizes();
    // A "Choose a label size" row is added first and selected, ahead of the offers.
    sizesPop->addRow(QStringLiteral("Choose a label size"));
    for (const UtilityMod::LabelSizeRef& s : UtilityMod::defaultSizes)
        sizesPop->addRow(s ? s->Name : QString());
    sizesPop->addRow(SizeEditList::addOtherRow());
    sizesPop->setCurrentIndex(0);
    App::setupLayer = 0;
}

void SetupWizard::sizesPop_Change() {
    // Choosing the last row switches to entry mode. Any other row shows the menu, and at layer 2
    // it presses Add at once.
    if (sizesPop->currentText() == SizeEditList::addOtherRow()) {
        showSizeEntry(true);
        custsizebut->setVisible(false);
        return;
    }
    showSizeEntry(false);
    if (App::setupLayer == 2) sizeAddBtn->click();
}

void SetupWizard::measPop_Open() {
    // Selects row 1 of "mm" and "in".
    measPop->setCurrentIndex(1);
}

void SetupWizard::measPop_Change() {
    const QString unit = measPop->currentText();
    // For example, choosing "in" gives the placeholders "Width (in)" and "Height (in)".
    widTxt->setPlaceholderText(QStringLiteral("Width (") + unit + QLatin1Char(')'));
    heiTxt->setPlaceholderText(QStringLiteral("Height (") + unit + QLatin1Char(')'));
}

// ---------------------------------------------------------------- adding

void SetupWizard::sizeAddBtn_Action() {
    // A hidden menu means the page is in custom-entry mode.
    if (sizesPop->isHidden())
        addCustomSize();
    else
        addOfferedSize();
}

void SetupWizard::addOfferedSize() {
    const int offer = sizesPop->currentIndex();
    // addOffered returns refusal text, or an empty string on success. On refusal nothing changes.
    const QString refused = m_sizeRows.addOffered(offer);
    if (!refused.isEmpty()) {
        ov::ui().message(refused);
        return;
    }
    syncSizeRows();
    App::setupLayer = 0;
    // The change count is taken before the row is removed, because removing the current row can
    // move the selection itself. selectFirstOffer then calls sizesPop_Change only if neither step
    // counted a change.
    const int before = sizesPop->changes();
    // The added size leaves the menu, so it cannot be added twice.
    sizesPop->removeItem(offer);
    selectFirstOffer(before);
    // From here on, picking a size in the menu adds it straight to the list.
    App::setupLayer = 2;
}

void SetupWizard::addCustomSize() {
    // The width and height are passed as typed, together with the unit text and the default
    // QLocale, and addCustomSize checks them.
    const QString refused = m_sizeRows.addCustom(sizNameFld->text(), widTxt->text(), heiTxt->text(),
                                                 measPop->currentText(), QLocale());
    if (!refused.isEmpty()) {
        ov::ui().message(refused);
        return;
    }
    App::setupLayer = 0;
    syncSizeRows();
    widTxt->clear();
    heiTxt->clear();
    sizNameFld->clear();
    // With offers, the page goes back to the menu. Without offers, it stays in entry mode with
    // empty fields, ready for another size.
    if (!UtilityMod::defaultSizes.isEmpty()) {
        showSizeEntry(false);
        selectFirstOffer(sizesPop->changes());
        custsizebut->setVisible(!sizesPop->isHidden());
    }
    App::setupLayer = 2;
}

void SetupWizard::custsizebut_Action() {
    for (QWidget* w : QList<QWidget*>{widTxt, heiTxt, sizNameFld}) w->setVisible(true);
    if (UtilityMod::defaultSizes.isEmpty()) {
        // The name field takes the whole menu's place; there is no menu to go back to.
        const QRect r = sizNameFld->geometry();
        // The field grows from 174 to 239 wide, keeping its position and height.
        sizNameFld->setGeometry(r.x(), r.y(), kWideNameField, r.height());
        sizeCancelBtn->setVisible(false);
    } else {
        sizeCancelBtn->setVisible(true);
    }
    measPop->setVisible(true);
    sizesPop->setVisible(false);
    custsizebut->setVisible(false);
    sizeDesclbl->setText(editSizesWin::customDescription());
}

void SetupWizard::sizeCancelBtn_Action() {
    for (QWidget* w : QList<QWidget*>{widTxt, heiTxt, sizNameFld, sizeCancelBtn})
        w->setVisible(false);
    sizesPop->setVisible(true);
    measPop->setVisible(false);
    // The layer is 0 while the first offer is selected again, so the reselect does not add a size.
    // Afterwards it is always 2.
    App::setupLayer = 0;
    sizesPop->setCurrentIndex(firstOfferRow());
    App::setupLayer = 2;
    widTxt->clear();
    heiTxt->clear();
    sizNameFld->clear();
    custsizebut->setVisible(true);
    sizeDesclbl->setText(editSizesWin::catalogueDescription());
}

// ---------------------------------------------------------------- the list

void SetupWizard::removeSizeRow(int row) {
    // Rows outside the model's range are ignored.
    if (row < 0 || row >= m_sizeRows.rowCount()) return;
    // Sizes that came from the menu go back into it. Typed sizes are simply dropped.
    const bool givesBack = m_sizeRows.tag(row) != SizeEditList::kCustomTag;
    m_sizeRows.remove(row);
    sizesLst->removeRow(row);
    sizesLst->clearSelection();
    syncSizeRows();
    if (!givesBack) return;
    // The size goes back to the end of the menu, before "Add Other Label Size";
    // the menu keeps its row, so the page stays in its mode and adds nothing.
    const int layer = App::setupLayer;
    App::setupLayer = 0;
    {
        const QSignalBlocker block(sizesPop);
        const int chosen = sizesPop->currentIndex();
        const bool onOther = sizesPop->currentText() == SizeEditList::addOtherRow();
        // The last row, "Add Other Label Size", is removed, the name of the last entry of
        // defaultSizes is added, and then that row again. For example, with A, B, Add Other and
        // row 0 current, the menu becomes A, B, C, Add Other with row 0 still current.
        if (sizesPop->count() > 0) sizesPop->removeItem(sizesPop->count() - 1);
        sizesPop->addRow(UtilityMod::defaultSizes.last()->Name);
        sizesPop->addRow(SizeEditList::addOtherRow());
        // If the menu was on "Add Other" or had no current row, the new "Add Other" row is
        // selected. Because signals are blocked, sizesPop_Change does not run here.
        sizesPop->setCurrentIndex(onOther || chosen < 0 ? sizesPop->count() - 1 : chosen);
    }
    App::setupLayer = layer;
}

void SetupWizard::remLblSizBtn_Action() {
    const int row = selectedSizeRow();
    if (row < 0) {
        ov::ui().message(QStringLiteral("Please select a size in the list to remove."));
        return;
    }
    removeSizeRow(row);
}

bool SetupWizard::sizesLst_KeyDown(const QKeyEvent& key) {
    const int row = selectedSizeRow();
    if (row < 0) return false;
    // Only Backspace removes a row, whether recognised by its key code or by the "\b" text. Every
    // other key is still reported as handled.
    if (key.key() == Qt::Key_Backspace || key.text() == QStringLiteral("\b")) removeSizeRow(row);
    return true;
}

void SetupWizard::defLblSizBtn_Action() {
    const int row = selectedSizeRow();
    if (row < 0) {
        ov::ui().message(QStringLiteral("Please select a size in the list to make default."));
        return;
    }
    // makeDefault only changes the model. syncSizeRows then redraws the list from it.
    m_sizeRows.makeDefault(row);
    syncSizeRows();
}

bool SetupWizard::sizesLst_CellBackgroundPaint(QPainter& g, int row, int column,
                                               const QRect& cell) {
    ov::paintSizeCellBackground(g, cell, row, column);
    return false;
}

// ---------------------------------------------------------------- moves

void SetupWizard::nextBtn9_Action() {
    // At least one size must be listed before Next moves on to page 18.
    if (sizesLst->rowCount() == 0) {
        ov::ui().message(
            QStringLiteral("You must add at least one size. Click the Add button to do this."));
        return;
    }
    PagePanel3->setCurrentIndex(18);
}

void SetupWizard::backBtn81_Action() {
    // Back returns to the location page, 8.
    PagePanel3->setCurrentIndex(8);
}
