/*
 * Runs the label-size editor: a four-column size list, a catalogue popup with its Add button, and
 * a typed-size area that takes the popup's place. Every edit goes to the SizeEditList m_list
 * first. syncRows then copies m_list into the tree widget, refillPopup rebuilds the popup from the
 * sizes still offered, and sizesPop_Change picks which left-hand area shows. fill must run before
 * exec; editSizes does both in that order. Done copies the rows into the caller's model and
 * accepts; every other way out goes through cancelBtn_Action and sets the cancelled flag.
 */
#include "dialogs/LabelSizeEditor.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "controls/FormControls.h"
#include "controls/FormHelpers.h"
#include "controls/Painting.h"
#include "core/Frame.h"
#include "core/UiHost.h"
#include "ppd/PrinterVars.h"

namespace {

// Shortcut to the form's Helvetica Neue face through ov::controlFont; with no arguments it passes
// size 0 and not bold.
QFont neue(double size = 0, bool bold = false) {
    return ov::controlFont(ov::form::helveticaNeue(), size, bold);
}

// Paints the stripe and the Default-column divider under each cell first, then lets the standard
// delegate draw the text and selection on top.
class SizeRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        ov::paintSizeCellBackground(*p, option.rect, index.row(), index.column());
        QStyledItemDelegate::paint(p, option, index);
    }
};

// Done and Cancel keep these distances to the window's right and bottom edges.
constexpr int kRightOfDone = 694 - 594;
// Measured from the designed 694 by 177 layout: Done at x 594 gives 100, Cancel at x 502 gives
// 192, and the buttons' top at 148 gives 29.
constexpr int kRightOfCancel = 694 - 502;
constexpr int kBelowButtons = 177 - 148;

}  // namespace

// ---------------------------------------------------------------- the list

void ov::paintSizeCellBackground(QPainter& g, const QRect& cell, int row, int column) {
    // Rows 0, 2, 4 and so on get the light fill; odd rows keep the view's own background.
    if (row % 2 == 0) g.fillRect(cell, QColor(250, 250, 250));
    if (column == 3) {
        // save and restore keep the divider pens from carrying over into the text the delegate
        // draws next.
        g.save();
        const int x = cell.left();
        g.setPen(QColor(0, 0, 0, 26));
        g.drawLine(x, cell.top(), x, cell.bottom());
        g.setPen(QColor(255, 255, 255, 102));
        g.drawLine(x + 1, cell.top(), x + 1, cell.bottom());
        g.restore();
    }
}

SizesListBox::SizesListBox(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(4);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(false);
    // Without a minimum section size of 0, the two hidden columns could not shrink all the way to
    // zero width.
    header()->setMinimumSectionSize(0);
    // Columns 1 and 2 are kept empty and out of sight (zero width).
    for (int c : {1, 2}) {
        header()->setSectionResizeMode(c, QHeaderView::Fixed);
        setColumnWidth(c, 0);
    }
    setItemDelegate(new SizeRowDelegate(this));
}

void SizesListBox::keyPressEvent(QKeyEvent* event) {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // With nothing selected, keys behave as in a plain tree, so the arrows can still pick a row.
    if (selected.isEmpty()) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // The connected removeRow runs during the emit. The row is therefore already gone and the
        // selection cleared before the base handler sees the key.
        emit backspaceOnRow(indexOfTopLevelItem(selected.first()));
        QTreeWidget::keyPressEvent(event);
        return;
    }
    event->accept();  // a selected row stays put: arrows and typing do nothing
}

void SizesListBox::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    // 85 % for the name and 15 % for the mark, unless the desktop's font needs
    // more room for the whole word "Default".
    const int w = viewport()->width();
    // w - w*85/100 rounds the 15 % share up. For w = 300 that is 45; if "Default" measured 40 px,
    // 40 + 12 = 52 would win, leaving 248 for the name.
    const int mark = qMax(w - w * 85 / 100,
                          fontMetrics().horizontalAdvance(ov::SizeEditList::defaultMark()) + 12);
    setColumnWidth(0, qMax(0, w - mark));
    setColumnWidth(3, mark);
}

// ---------------------------------------------------------------- the window

QString editSizesWin::catalogueDescription() {
    return QStringLiteral(
        "Select a label size from the popup menu below and click the Add button to add it to "
        "the list of label sizes for this printer or choose Add Other Label Size in the menu to "
        "add an other size.");
}

QString editSizesWin::customDescription() {
    return QStringLiteral(
        "Enter a name for your other size, select the size units enter the size and click Add.");
}

editSizesWin::editSizesWin(QWidget* parent, QAbstractItemModel* mainSizesList)
    : QDialog(parent), m_mainList(mainSizesList) {
    setObjectName(QStringLiteral("editSizesWin"));
    setWindowTitle(QString());
    // The placement constants above assume this size.
    resize(694, 177);
    setMinimumSize(64, 64);
    // Only with a parent does the dialog block just that window.
    if (parent) setWindowModality(Qt::WindowModal);

    auto button = [this](const QString& name, const QString& caption, const QRect& r) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(r);
        b->setFont(neue());
        b->setAutoDefault(false);  // Return presses nothing
        return b;
    };
    auto field = [this](const QString& name, const QString& hint, const QRect& r) {
        auto* f = new QLineEdit(this);
        f->setObjectName(name);
        f->setGeometry(r);
        f->setFont(neue());
        f->setPlaceholderText(hint);
        // All three fields start hidden; they appear only through showCustomEntry.
        f->setVisible(false);
        return f;
    };

    sizesPop = new PopupMenu(this);
    sizesPop->setObjectName(QStringLiteral("sizesPop"));
    sizesPop->setGeometry(20, 115, 239, 20);
    sizesPop->setFont(neue());
    sizeAddBtn = button(QStringLiteral("sizeAddBtn"), QStringLiteral("Add"), {271, 115, 60, 20});
    widTxt = field(QStringLiteral("widTxt"), QStringLiteral("Width (mm)"), {20, 75, 105, 25});
    heiTxt = field(QStringLiteral("heiTxt"), QStringLiteral("Height (mm)"), {136, 75, 105, 25});
    // The name field, and the size Cancel button below, sit in the popup's space. showCustomEntry
    // shows them only while the popup is hidden; Add serves both areas.
    sizNameFld = field(QStringLiteral("sizNameFld"), QStringLiteral("Name"), {20, 113, 174, 25});
    measPop = new PopupMenu(this);
    measPop->setObjectName(QStringLiteral("measPop"));
    measPop->setGeometry(252, 77, 79, 20);
    measPop->setFont(neue());
    // Index 0 is mm and 1 is in. addCustom receives the chosen row's text as the unit.
    measPop->addItems({QStringLiteral("mm"), QStringLiteral("in")});
    measPop->setVisible(false);
    sizeCancelBtn =
        button(QStringLiteral("sizeCancelBtn"), QStringLiteral("Cancel"), {206, 115, 60, 20});
    sizeCancelBtn->setVisible(false);

    labelSizeListLbl = new QLabel(QStringLiteral("Label Sizes"), this);
    labelSizeListLbl->setObjectName(QStringLiteral("labelSizeListLbl"));
    labelSizeListLbl->setGeometry(362, 11, 100, 20);
    ov::form::styleLabel(labelSizeListLbl, 0, QColor(0, 0, 0), Qt::AlignLeft, true);

    sizesLst = new SizesListBox(this);
    sizesLst->setObjectName(QStringLiteral("sizesLst"));
    sizesLst->setGeometry(362, 42, 312, 92);
    sizesLst->setFont(neue());

    Label1 = new QLabel(QStringLiteral("Label/Page Sizes"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 4, 302, 23);
    ov::form::styleLabel(Label1, 16, QColor(0, 0, 0), Qt::AlignLeft, true);
    Label1->setFont(neue(16, true));

    defLblSizBtn =
        button(QStringLiteral("defLblSizBtn"), QStringLiteral("Make Default"), {580, 12, 93, 20});
    custsizebut = button(QStringLiteral("custsizebut"), QStringLiteral("Add Other Size Label"),
                         {20, 148, 152, 20});
    custsizebut->setFont(neue(12));

    sizeDesclbl = new QLabel(this);
    sizeDesclbl->setObjectName(QStringLiteral("sizeDesclbl"));
    sizeDesclbl->setGeometry(20, 31, 326, 78);
    ov::form::styleLabel(sizeDesclbl, 0, QColor(0, 0, 0), Qt::AlignLeft, true);
    sizeDesclbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sizeDesclbl->setWordWrap(true);
    // The window opens in catalogue mode.
    sizeDesclbl->setText(catalogueDescription());

    doneBtn = button(QStringLiteral("doneBtn"), QStringLiteral("Done"), {594, 148, 80, 20});
    cancelBtn = button(QStringLiteral("cancelBtn"), QStringLiteral("Cancel"), {502, 148, 80, 20});
    for (QPushButton* b : {doneBtn, cancelBtn})
        b->setFont(ov::controlFont(QStringLiteral("System"), 0));
    remLblSizBtn =
        button(QStringLiteral("remLblSizBtn"), QStringLiteral("Remove"), {509, 12, 66, 20});

    const QList<QWidget*> order = {sizesPop, sizeAddBtn,    widTxt,      heiTxt,       sizNameFld,
                                   measPop,  sizeCancelBtn, sizesLst,    defLblSizBtn, custsizebut,
                                   doneBtn,  cancelBtn,     remLblSizBtn};
    // Chains each widget to the next in the listed order.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // Connected before the preset unit is set at the end of the constructor. Moving from index 0
    // to 1 then already runs measPop_Change and turns the hints from "(mm)" to "(in)".
    connect(measPop, &QComboBox::currentIndexChanged, this, &editSizesWin::measPop_Change);
    connect(sizesPop, &QComboBox::currentIndexChanged, this, &editSizesWin::sizesPop_Change);
    connect(custsizebut, &QPushButton::clicked, this, &editSizesWin::custsizebut_Action);
    connect(sizeAddBtn, &QPushButton::clicked, this, &editSizesWin::sizeAddBtn_Action);
    connect(sizeCancelBtn, &QPushButton::clicked, this, &editSizesWin::sizeCancelBtn_Action);
    connect(remLblSizBtn, &QPushButton::clicked, this, &editSizesWin::remLblSizBtn_Action);
    connect(defLblSizBtn, &QPushButton::clicked, this, &editSizesWin::defLblSizBtn_Action);
    connect(doneBtn, &QPushButton::clicked, this, &editSizesWin::doneBtn_Action);
    connect(cancelBtn, &QPushButton::clicked, this, &editSizesWin::cancelBtn_Action);
    // Backspace in the list removes a row through the same path as the Remove button.
    connect(sizesLst, &SizesListBox::backspaceOnRow, this, &editSizesWin::removeRow);

    // Inches are the preset unit.
    measPop->setCurrentIndex(1);
}

bool editSizesWin::editSizes(QAbstractItemModel* mainSizesList, QWidget* parent) {
    if (!parent) parent = ov::frame().mainWindow();
    editSizesWin w(parent, mainSizesList);
    // Filled before exec so the list and popup hold the module's sizes when the window first
    // shows.
    w.fill();
    // Only doneBtn_Action accepts, and it also clears the flag; both conditions must hold for
    // true.
    return w.exec() == QDialog::Accepted && !w.cancelled();
}

void editSizesWin::fill() {
    // The default catalogue rebuild is the module's SetDefaultLabelSizes.
    fill([] { UtilityMod::SetDefaultLabelSizes(); });
}

void editSizesWin::fill(const std::function<void()>& rebuildOffered) {
    // Clearing the tree first makes syncRows build every item anew. refillPopup blocks the popup's
    // signals, so sizesPop_Change is called by hand to set the mode for the popup's first row.
    sizesLst->clear();
    m_list.fill(rebuildOffered);
    syncRows();
    refillPopup(0);
    sizesPop_Change();
}

bool editSizesWin::inCustomEntry() const {
    // showCustomEntry always sets the popup opposite to the typed area, so the popup's hidden flag
    // tells the mode.
    return sizesPop->isHidden();
}

void editSizesWin::measPop_Change() {
    const QString unit = measPop->currentText();
    // With "mm" chosen the hints read "Width (mm)" and "Height (mm)".
    widTxt->setPlaceholderText(QStringLiteral("Width (") + unit + QLatin1Char(')'));
    heiTxt->setPlaceholderText(QStringLiteral("Height (") + unit + QLatin1Char(')'));
}

void editSizesWin::showCustomEntry(bool custom) {
    for (QWidget* w : {static_cast<QWidget*>(widTxt), static_cast<QWidget*>(heiTxt),
                       static_cast<QWidget*>(sizNameFld), static_cast<QWidget*>(sizeCancelBtn),
                       static_cast<QWidget*>(measPop)})
        w->setVisible(custom);
    sizesPop->setVisible(!custom);
    sizeDesclbl->setText(custom ? customDescription() : catalogueDescription());
}

void editSizesWin::sizesPop_Change() {
    const bool other =
        sizesPop->currentText().compare(ov::SizeEditList::addOtherRow(), Qt::CaseInsensitive) == 0;
    showCustomEntry(other);
    // This path only hides the button. backToCatalogue is what shows it again.
    if (other) custsizebut->setVisible(false);
}

void editSizesWin::custsizebut_Action() {
    showCustomEntry(true);
    custsizebut->setVisible(false);
}

void editSizesWin::refillPopup(int select) {
    // Without the blocker, clear and addItems would call sizesPop_Change part-way through the
    // rebuild.
    const QSignalBlocker block(sizesPop);
    sizesPop->clear();
    sizesPop->addItems(m_list.popupRows());
    // popupRows always ends with the add-other row, so count is at least 1. Asking for 5 with
    // three rows selects index 2, the add-other row.
    sizesPop->setCurrentIndex(qBound(0, select, sizesPop->count() - 1));
}

void editSizesWin::syncRows() {
    // Trims or extends the tree to m_list's row count, then rewrites every row's four cells. The
    // Default mark is moved along with them.
    while (sizesLst->topLevelItemCount() > m_list.rowCount())
        delete sizesLst->takeTopLevelItem(sizesLst->topLevelItemCount() - 1);
    while (sizesLst->topLevelItemCount() < m_list.rowCount())
        sizesLst->addTopLevelItem(new QTreeWidgetItem());
    for (int row = 0; row < m_list.rowCount(); ++row) {
        QTreeWidgetItem* item = sizesLst->topLevelItem(row);
        const QStringList cells = m_list.cells(row);
        for (int c = 0; c < cells.size(); ++c) item->setText(c, cells[c]);
        // The row's tag rides along under UserRole in column 0.
        item->setData(0, Qt::UserRole, m_list.tag(row));
    }
}

void editSizesWin::backToCatalogue() {
    widTxt->clear();
    heiTxt->clear();
    sizNameFld->clear();
    showCustomEntry(false);
    custsizebut->setVisible(true);
    // With nothing left to offer the first row is "Add Other Label Size", which
    // switches straight back to typing a size.
    refillPopup(0);
    sizesPop_Change();
}

void editSizesWin::sizeAddBtn_Action() {
    if (!inCustomEntry()) {
        // Catalogue mode: the popup index is also the index into m_list's offered sizes.
        const QString refused = m_list.addOffered(sizesPop->currentIndex());
        if (!refused.isEmpty()) {
            ov::ui().message(refused);
            return;
        }
        syncRows();
        // The added size has left the popup, so the first remaining entry is chosen.
        refillPopup(0);
        sizesPop_Change();
        return;
    }
    // Typed mode: the unit is the measPop row's text, "mm" or "in".
    const QString refused = m_list.addCustom(sizNameFld->text(), widTxt->text(), heiTxt->text(),
                                             measPop->currentText());
    // On refusal the typed text stays, so the person can correct it.
    if (!refused.isEmpty()) {
        ov::ui().message(refused);
        return;
    }
    syncRows();
    backToCatalogue();
}

void editSizesWin::sizeCancelBtn_Action() {
    backToCatalogue();
}

void editSizesWin::removeRow(int row) {
    // Out-of-range rows, including -1 when no item matches, are ignored.
    if (row < 0 || row >= m_list.rowCount()) return;
    // The popup keeps its choice, so the window stays in its mode.
    const bool onOther = sizesPop->currentIndex() == sizesPop->count() - 1;
    const int chosen = sizesPop->currentIndex();
    // Only catalogue rows go back to the popup; typed rows are dropped.
    const bool givesBack = m_list.tag(row) != ov::SizeEditList::kCustomTag;
    m_list.remove(row);
    // Taking that exact item keeps the items of later rows in their order. syncRows then only
    // rewrites texts and the mark.
    delete sizesLst->takeTopLevelItem(row);
    sizesLst->clearSelection();
    syncRows();
    // The returned size is appended just before the add-other row. From [A, B, Add Other] on index
    // 2, the popup becomes [A, B, C, Add Other] and the old count 3 selects Add Other again.
    // Otherwise the same index still points at the same entry.
    if (givesBack) refillPopup(onOther ? sizesPop->count() : chosen);
}

void editSizesWin::remLblSizBtn_Action() {
    const QList<QTreeWidgetItem*> selected = sizesLst->selectedItems();
    if (selected.isEmpty()) {
        ov::ui().message(QStringLiteral("Please select a size in the list to remove."));
        return;
    }
    // Only the first selected row is removed; the list allows a single selection.
    removeRow(sizesLst->indexOfTopLevelItem(selected.first()));
}

void editSizesWin::defLblSizBtn_Action() {
    const QList<QTreeWidgetItem*> selected = sizesLst->selectedItems();
    if (selected.isEmpty()) {
        ov::ui().message(QStringLiteral("Please select a size in the list to make default."));
        return;
    }
    m_list.makeDefault(sizesLst->indexOfTopLevelItem(selected.first()));
    // syncRows moves the "Default" text to the new row.
    syncRows();
}

void editSizesWin::doneBtn_Action() {
    // An empty list leaves the window open; Done does nothing.
    if (m_list.rowCount() == 0) return;
    if (m_mainList) {
        QAbstractItemModel* target = m_mainList;
        // The target is emptied and rebuilt row by row. Only as many of the four cells are copied
        // as the model has columns.
        target->removeRows(0, target->rowCount());
        target->insertRows(0, m_list.rowCount());
        const int columns = qMin(4, target->columnCount());
        for (int row = 0; row < m_list.rowCount(); ++row) {
            const QStringList cells = m_list.cells(row);
            for (int c = 0; c < columns; ++c) target->setData(target->index(row, c), cells[c]);
        }
    }
    m_cancelled = false;
    accept();
}

void editSizesWin::cancelBtn_Action() {
    m_cancelled = true;
    // Calls the base reject directly, because the reject override routes back here.
    QDialog::reject();
}

void editSizesWin::reject() {
    cancelBtn_Action();
}

void editSizesWin::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int top = height() - kBelowButtons;
    // Keeps both buttons pinned to the bottom-right corner. At width 800, Done moves to x 700 and
    // Cancel to x 608, both at height - 29.
    doneBtn->move(width() - kRightOfDone, top);
    cancelBtn->move(width() - kRightOfCancel, top);
}
