/*
 * A fixed-layout panel that lists move areas, one row per area, with a thumbnail of the area's
 * source rectangle and its destination in millimetres. The owner fills and updates the list
 * through LoadAreas, AddedArea, AreasMoved, RemovedArea and ChangeSelection. The panel reports the
 * person's actions through the AddArea, RemoveArea, SelectionChanged and AreasDone signals. Each
 * row carries its RectRef, which the delegate reads back through RowTag to paint from selCanvas's
 * image. Every selection change goes through areasList_Change, which emits only on a real change
 * and not while setting is true.
 */
#include "controls/AreasPallette.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "controls/Painting.h"
#include "controls/SelectCanvas.h"
#include "core/Helpers.h"

// Rows 50 px high; column 0 painted with the section's thumbnail, column 1's
// carriage return shown as a line break.
class AreaThumbnailDelegate : public QStyledItemDelegate {
public:
    explicit AreaThumbnailDelegate(AreasPallette* owner)
        : QStyledItemDelegate(owner), mOwner(owner) {}

    // A fixed height leaves room for the thumbnail; uniform row heights are on, so every row gets
    // it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(50);
        return s;
    }

    // destinationText joins X and Y with a carriage return, and turning it into a line separator
    // shows them on two lines in the To column.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        QString t = QStyledItemDelegate::displayText(value, locale);
        t.replace(QLatin1Char('\r'), QChar::LineSeparator);
        return t;
    }

    void paint(QPainter* g, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Only a column 0 cell with a row tag gets a thumbnail; every other cell is drawn by the
        // base delegate.
        const RectRef r = index.column() == 0 ? mOwner->RowTag(index.row()) : RectRef();
        if (!r) {
            QStyledItemDelegate::paint(g, option, index);
            return;
        }
        // The list's own cell background (selection included), then the part of
        // the canvas's picture under the section's source rectangle.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, g, opt.widget);
        const SelectCanvas* canvas = mOwner->selCanvas;
        if (!canvas || canvas->image.isNull() || r->Width <= 0 || r->Height <= 0) return;
        const QRect at = AreasPallette::thumbnailRect(option.rect.size(), r->Width, r->Height);
        if (at.width() <= 0 || at.height() <= 0) return;
        g->save();
        g->setRenderHint(QPainter::SmoothPixmapTransform);
        g->setClipRect(option.rect);
        // The source is the section's Left and Top offset by the canvas's xPos and yPos.
        // thumbnailRect's cell-relative box is moved to the cell's corner, and the drawing is
        // clipped to the cell.
        g->drawImage(at.translated(option.rect.topLeft()), canvas->image,
                     QRectF(double(canvas->xPos + r->Left), double(canvas->yPos + r->Top),
                            double(r->Width), double(r->Height)));
        g->restore();
    }

private:
    AreasPallette* mOwner;
};

namespace {
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& r) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
}  // namespace

// Geometry is fixed in pixels for a 240 x 244 panel; the two 1-pixel black rectangles draw its top
// and left borders.
AreasPallette::AreasPallette(QWidget* parent) : QWidget(parent) {
    QWidget::resize(240, 244);
    setFocusPolicy(Qt::NoFocus);

    areasAddBtn =
        makeButton(this, QStringLiteral("areasAddBtn"), QStringLiteral("+"), QRect(201, 8, 32, 20));
    areasRemBtn =
        makeButton(this, QStringLiteral("areasRemBtn"), QStringLiteral("-"), QRect(166, 8, 32, 20));
    // Remove starts disabled because the list starts with no selection; areasList_Change keeps it
    // in step afterwards.
    areasRemBtn->setEnabled(false);

    areasLbl = new QLabel(QStringLiteral("Move Areas:"), this);
    areasLbl->setObjectName(QStringLiteral("areasLbl"));
    areasLbl->setGeometry(8, 8, 146, 20);
    areasLbl->setTextFormat(Qt::PlainText);
    areasLbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = areasLbl->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    areasLbl->setPalette(pal);

    areasList = new QTreeWidget(this);
    areasList->setObjectName(QStringLiteral("areasList"));
    areasList->setGeometry(0, 35, 241, 169);
    areasList->setColumnCount(2);
    areasList->setHeaderLabels({QStringLiteral("Area"), QStringLiteral("To")});
    areasList->setRootIsDecorated(false);
    areasList->setItemsExpandable(false);
    areasList->setUniformRowHeights(true);
    areasList->setSelectionMode(QAbstractItemView::SingleSelection);
    areasList->setSelectionBehavior(QAbstractItemView::SelectRows);
    areasList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    areasList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    areasList->setSortingEnabled(false);
    areasList->setDragEnabled(false);
    areasList->setDragDropMode(QAbstractItemView::NoDragDrop);
    areasList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    areasList->setAttribute(Qt::WA_MacShowFocusRect, false);
    areasList->header()->setSectionResizeMode(QHeaderView::Stretch);
    areasList->header()->setSectionsMovable(false);
    areasList->header()->setSectionsClickable(false);
    // The delegate is parented to the panel, not the list, and gets each row's rectangle from
    // RowTag.
    areasList->setItemDelegate(new AreaThumbnailDelegate(this));
    // The filter lets Backspace and Delete remove the selected row (see eventFilter).
    areasList->installEventFilter(this);
    connect(areasList, &QTreeWidget::itemSelectionChanged, this, &AreasPallette::areasList_Change);

    areasDoneBtn = makeButton(this, QStringLiteral("areasDoneBtn"), QStringLiteral("Done"),
                              QRect(87, 213, 67, 20));

    Rectangle1 = ov::filledRect(this, QRect(0, 0, 240, 1), Qt::black);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle2 = ov::filledRect(this, QRect(0, 1, 1, 244), Qt::black);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));

    setTabOrder(areasAddBtn, areasRemBtn);
    setTabOrder(areasRemBtn, areasList);
    setTabOrder(areasList, areasDoneBtn);

    connect(areasAddBtn, &QPushButton::clicked, this, &AreasPallette::areasAddBtn_Action);
    connect(areasRemBtn, &QPushButton::clicked, this, &AreasPallette::areasRemBtn_Action);
    connect(areasDoneBtn, &QPushButton::clicked, this, &AreasPallette::areasDoneBtn_Action);

    // Each control is registered with the edges given to mLocks.lock; mLocks.apply(size()) runs on
    // the first polish and on every resize.
    mLocks.lock(areasAddBtn, Qt::TopEdge | Qt::RightEdge);
    mLocks.lock(areasRemBtn, Qt::TopEdge | Qt::RightEdge);
    mLocks.lock(areasLbl, Qt::LeftEdge | Qt::TopEdge);
    mLocks.lock(areasList, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    mLocks.lock(areasDoneBtn, Qt::RightEdge | Qt::BottomEdge);
    mLocks.lock(Rectangle1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    mLocks.lock(Rectangle2, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
}

bool AreasPallette::event(QEvent* e) {
    // Polish comes before the widget is first shown, and openControl runs its layout only on the
    // first one.
    if (e->type() == QEvent::Polish) openControl();
    return QWidget::event(e);
}

void AreasPallette::openControl() {
    if (mOpened) return;
    mOpened = true;
    mLocks.apply(size());
    // The Done button is centred horizontally after the first apply and then registered again with
    // the same edges.
    areasDoneBtn->move((width() - areasDoneBtn->width()) / 2, areasDoneBtn->y());
    mLocks.lock(areasDoneBtn, Qt::RightEdge | Qt::BottomEdge);
}

void AreasPallette::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    mLocks.apply(size());
}

QString AreasPallette::destinationText(const Point& p) {
    // Pixel values are clamped to int before pxToMM and rounded to two decimals; 'g' with 15
    // digits drops trailing zeros, so 12.50 shows as "12.5".
    const auto mm = [](qint64 px) {
        const int clamped = int(qBound<qint64>(qint64(INT_MIN), px, qint64(INT_MAX)));
        return QString::number(MainMod::RoundDecimals(HelperMod::pxToMM(clamped), 2), 'g', 15);
    };
    return QStringLiteral("X: ") + mm(p.Left) + QLatin1Char('\r') + QStringLiteral("Y: ") +
           mm(p.Top);
}

// Only scales down: if either side is longer than the cell minus 10 px, both sides shrink by the
// smaller factor, and the box is centred. For a 120 x 50 cell and a 200 x 100 source, the factors
// are 0.55 and 0.4, giving an 80 x 40 box at (20, 5). A 30 x 20 source keeps its size, at (45,
// 15).
QRect AreasPallette::thumbnailRect(const QSize& cell, qint64 width, qint64 height) {
    const int W = cell.width(), H = cell.height();
    double wf = 1.0, hf = 1.0;
    if (width > W - 10) wf = double(W - 10) / double(width);
    if (height > H - 10) hf = double(H - 10) / double(height);
    const double scale = qMin(wf, hf);
    const qint64 w = qint64(double(width) * scale), h = qint64(double(height) * scale);
    const int x = int((W - w) / 2), y = int((H - h) / 2);
    return QRect(x, y, int(qBound<qint64>(qint64(INT_MIN), w, qint64(INT_MAX))),
                 int(qBound<qint64>(qint64(INT_MIN), h, qint64(INT_MAX))));
}

QTreeWidgetItem* AreasPallette::makeRow(const RectRef& rect, const PointRef& point) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString());
    // A row without a destination point has an empty To cell.
    item->setText(1, point ? destinationText(*point) : QString());
    // The rect is stored on column 0 under Qt::UserRole, where RowTag and the delegate look for
    // it.
    item->setData(0, Qt::UserRole, QVariant::fromValue(rect));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

RectRef AreasPallette::RowTag(int row) const {
    const QTreeWidgetItem* item = areasList->topLevelItem(row);
    return item ? item->data(0, Qt::UserRole).value<RectRef>() : RectRef();
}

int AreasPallette::ListIndex() const {
    const QList<QTreeWidgetItem*> sel = areasList->selectedItems();
    // With single selection, this is the first selected item's top-level index, or -1 when nothing
    // is selected.
    return sel.isEmpty() ? -1 : areasList->indexOfTopLevelItem(sel.first());
}

void AreasPallette::LoadAreas(const QList<RectRef>& rects, const QList<PointRef>& points) {
    areasList->clear();
    // Run on the empty list, this disables remove and, if a row was selected before, emits
    // SelectionChanged(-1) unless setting is true.
    areasList_Change();
    // Points pair with rects by position, and rects past the end of points get rows without a
    // destination.
    for (qsizetype i = 0; i < rects.size(); ++i)
        areasList->addTopLevelItem(makeRow(rects[i], i < points.size() ? points[i] : PointRef()));
}

void AreasPallette::AddedArea(const RectRef& rect, const PointRef& point) {
    areasList->addTopLevelItem(makeRow(rect, point));
}

void AreasPallette::AreasMoved(const RectRef&, const PointRef& point, qint64 index) {
    // An index outside the list gives no item, and a null point leaves the text as it was.
    QTreeWidgetItem* item = areasList->topLevelItem(int(index));
    if (item && point) item->setText(1, destinationText(*point));
}

void AreasPallette::RemovedArea(qint64 index) {
    // Out-of-range indexes are ignored; otherwise the row goes and the resulting selection is
    // reported once.
    if (index < 0 || index >= areasList->topLevelItemCount()) return;
    removeRow(int(index));
    areasList_Change();
}

// Removes a row without the view selecting the next one in its place (it does
// so when the current row goes); the caller reports the selection once.
void AreasPallette::removeRow(int row) {
    // The blocker keeps itemSelectionChanged from reaching areasList_Change while the row is taken
    // out.
    const QSignalBlocker quiet(areasList);
    if (areasList->currentIndex().row() == row)
        areasList->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    delete areasList->takeTopLevelItem(row);
}

void AreasPallette::ChangeSelection(qint64 index) {
    // setting stays true through the itemSelectionChanged call and the explicit one, so mLastIndex
    // follows the owner's choice and SelectionChanged does not echo it back.
    setting = true;
    // A negative or too-large index clears the selection.
    QTreeWidgetItem* item = index >= 0 ? areasList->topLevelItem(int(index)) : nullptr;
    if (item)
        areasList->setCurrentItem(item);
    else
        areasList->clearSelection();
    areasList_Change();
    setting = false;
}

void AreasPallette::areasAddBtn_Action() {
    emit AddArea();
}

void AreasPallette::areasDoneBtn_Action() {
    emit AreasDone();
}

void AreasPallette::areasRemBtn_Action() {
    const int i = ListIndex();
    if (i < 0) return;
    // RemoveArea carries the row's index from before this panel removes the row.
    emit RemoveArea(i);
    removeRow(i);
    // The selection is cleared, not moved to a neighbour, so the report that follows gives -1.
    areasList->clearSelection();
    areasList_Change();
}

// Every change of the selection, by the person or by code, comes here (code
// that removes rows calls it as well; a change is handled once).
void AreasPallette::areasList_Change() {
    const int i = ListIndex();
    areasRemBtn->setEnabled(i >= 0);
    // The remove button is refreshed on every call, but SelectionChanged is emitted only when the
    // index differs from mLastIndex.
    if (i == mLastIndex) return;
    mLastIndex = i;
    if (!setting) emit SelectionChanged(i);
}

bool AreasPallette::areasList_KeyDown(int key) {
    // Only Backspace and Delete with a selected row are handled; returning false leaves every
    // other key to the list.
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return false;
    if (ListIndex() < 0) return false;
    areasRemBtn_Action();
    return true;
}

bool AreasPallette::eventFilter(QObject* watched, QEvent* e) {
    if (watched == areasList && e->type() == QEvent::KeyPress &&
        areasList_KeyDown(static_cast<QKeyEvent*>(e)->key()))
        return true;
    return QWidget::eventFilter(watched, e);
}
