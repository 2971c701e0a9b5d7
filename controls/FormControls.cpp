/*
 * Provides the form's control pieces: a pop-up menu that defers font work and reports when its
 * list has just closed, painted shapes, a canvas that draws a backdrop and then raises Paint, and
 * a list box with width strings and a cell background hook. Event filters bind mouse and key
 * handlers to any control; a binding ends when its context object is destroyed. FormBuilder
 * creates each label, button, menu, field and check box, places it through the form and styles it.
 * Labels fit their text only when shown, through fitWhenShown.
 */
#include "controls/FormControls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include "controls/LocalisedControls.h"
#include "controls/Painting.h"

// ---------------------------------------------------------------- pop-up menu

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
    // mChanges counts every change Qt signals; setInitialItems and addRow block signals, so the
    // changes they make neither count nor raise Change.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        ++mChanges;
        emit Change();
    });
}

void PopupMenu::changeEvent(QEvent* e) {
    // Qt builds a menu's pop-up list as soon as the menu's font changes, which
    // is a noticeable wait for a form with many menus. A list that does not
    // exist yet takes the menu's font when it is built; the size the menu asks
    // for is worked out again when it is next asked.
    if (e->type() == QEvent::FontChange && !findChild<QAbstractItemView*>()) {
        // QWidget's handler is called instead of QComboBox's, and updateGeometry makes the layout
        // ask for the size again, which replays the change through catchUpFontChange.
        mFontChangeDue = true;
        QWidget::changeEvent(e);
        updateGeometry();
        update();
        return;
    }
    mFontChangeDue = false;
    QComboBox::changeEvent(e);
}

void PopupMenu::catchUpFontChange() const {
    if (!mFontChangeDue) return;
    // The size hints are const, so the deferred change is replayed through a non-const pointer the
    // first time a size is asked for.
    auto* self = const_cast<PopupMenu*>(this);
    self->mFontChangeDue = false;
    QEvent fontChange(QEvent::FontChange);
    self->QComboBox::changeEvent(&fontChange);
}

QSize PopupMenu::sizeHint() const {
    catchUpFontChange();
    return QComboBox::sizeHint();
}

QSize PopupMenu::minimumSizeHint() const {
    catchUpFontChange();
    return QComboBox::minimumSizeHint();
}

namespace {

// One flag is shared by every menu.
bool g_listJustClosed = false;

}  // namespace

void PopupMenu::showPopup() {
    // The list is widened to its widest row before each showing, so items added since the last
    // showing are measured.
    ov::form::fitListToRows(this);
    QComboBox::showPopup();
    // The list's own window: its closing is noted (listJustClosed).
    if (QWidget* list = view() ? view()->window() : nullptr; list && list != window())
        list->installEventFilter(this);
}

bool PopupMenu::listJustClosed() {
    return g_listJustClosed;
}

bool PopupMenu::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Hide && view() && watched == view()->window()) {
        // True for the rest of this turn of the event loop: the key that closed
        // the list is still being handled.
        g_listJustClosed = true;
        // The zero timer clears the flag after the current event, and the handling of the key that
        // closed the list, have finished.
        QTimer::singleShot(0, [] { g_listJustClosed = false; });
    }
    return QComboBox::eventFilter(watched, e);
}

void PopupMenu::setInitialItems(const QString& stored) {
    const QSignalBlocker block(this);
    clear();
    // Rows are separated by carriage returns, and one trailing empty part is dropped: "a\rb\r"
    // gives two rows. An empty string gives no rows and index -1.
    QStringList rows = stored.split(QLatin1Char('\r'));
    if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
    addItems(rows);
    setCurrentIndex(rows.isEmpty() ? -1 : 0);
}

void PopupMenu::addRow(const QString& text, const QVariant& tag) {
    if (count() > 0) {
        addItem(text, tag);
        return;
    }
    // Qt chooses the first row added to an empty menu; the forms' menus do not.
    const QSignalBlocker block(this);
    addItem(text, tag);
    setCurrentIndex(-1);
}

void PopupMenu::openControl() {
    if (mOpened) return;
    mOpened = true;
    emit Open();
}

namespace ov::form {

// ---------------------------------------------------------------- shapes

FormShape::FormShape(QWidget* parent, QColor fill, QColor border, double thickness)
    : QWidget(parent), m_fill(fill), m_border(border), m_thickness(thickness) {}

void FormShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double half = m_thickness / 2;
    p.setBrush(m_fill);
    p.setPen(QPen(m_border, m_thickness));
    // The rectangle is inset by half the stroke, so the border lies wholly inside the widget.
    drawShape(p, QRectF(rect()).adjusted(half, half, -half, -half));
}

void FormOval::drawShape(QPainter& p, const QRectF& r) {
    p.drawEllipse(r);
}

FormRoundRect::FormRoundRect(QWidget* parent, QColor fill, QColor border, double thickness,
                             double cornerWidth, double cornerHeight)
    : FormShape(parent, fill, border, thickness),
      m_cornerWidth(cornerWidth),
      m_cornerHeight(cornerHeight) {}

void FormRoundRect::drawShape(QPainter& p, const QRectF& r) {
    // The corner sizes are halved into radii.
    p.drawRoundedRect(r, m_cornerWidth / 2, m_cornerHeight / 2);
}

// ---------------------------------------------------------------- canvas

FormCanvas::FormCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void FormCanvas::setBackdrop(const QPixmap* picture) {
    // The picture is not owned; it must outlive the canvas or be replaced.
    m_backdrop = picture;
    update();
}

void FormCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // The backdrop is drawn at its own size from the top-left, and Paint handlers then draw over
    // it with the same painter.
    if (m_backdrop) g.drawPixmap(0, 0, *m_backdrop);
    emit Paint(g);
}

// ---------------------------------------------------------------- list box

namespace {

class CellBackgroundDelegate : public QStyledItemDelegate {
public:
    explicit CellBackgroundDelegate(FormListBox* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* g, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        bool painted = false;
        if (m_list->CellBackgroundPaint) {
            // The handler paints in cell coordinates: the painter is moved to the cell and clipped
            // to it, then restored.
            g->save();
            g->translate(option.rect.topLeft());
            g->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
            painted = m_list->CellBackgroundPaint(*g, index.row(), index.column(),
                                                  QRect(QPoint(0, 0), option.rect.size()));
            g->restore();
        }
        QStyleOptionViewItem o = option;
        // A handler that painted the background keeps the list's highlight off it.
        if (painted) o.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(g, o, index);
    }

private:
    FormListBox* m_list;
};

}  // namespace

FormListBox::FormListBox(QWidget* parent, int columns) : QTableWidget(0, columns, parent) {
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A zero minimum lets a width of 0 hide a column.
    horizontalHeader()->setMinimumSectionSize(0);
    setItemDelegate(new CellBackgroundDelegate(this));
}

void FormListBox::setColumnWidths(const QString& widths) {
    m_widths = widths;
    applyWidths();
}

bool FormListBox::viewportEvent(QEvent* e) {
    // Parts of the width follow the visible width (less a shown scroll bar).
    if (e->type() == QEvent::Resize) applyWidths();
    return QTableWidget::viewportEvent(e);
}

void FormListBox::applyWidths() {
    // The widths are comma-separated, each in pixels or as a percentage of the visible width:
    // "40,60%" over 200 px gives 40 and 120. Extra parts are ignored, columns without a part keep
    // their width, and an unreadable part gives 0.
    const QStringList parts = m_widths.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int total = viewport()->width();
    for (int c = 0; c < columnCount() && c < parts.size(); ++c) {
        const QString p = parts.at(c).trimmed();
        int w = 0;
        if (p.endsWith(QLatin1Char('%')))
            w = qRound(total * p.chopped(1).toDouble() / 100.0);
        else
            w = p.toInt();
        setColumnWidth(c, w);
    }
}

// ---------------------------------------------------------------- handlers

namespace {

class MouseBinder : public QObject {
public:
    MouseBinder(QObject* parent, std::function<bool()> down, std::function<void()> up)
        : QObject(parent), m_down(std::move(down)), m_up(std::move(up)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // A double click counts as a press; the handler's true consumes it and makes the release
        // go to up, while false lets both through.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            m_taken = m_down && m_down();
            return m_taken;
        }
        if (e->type() == QEvent::MouseButtonRelease && m_taken) {
            m_taken = false;
            if (m_up) m_up();
            return true;
        }
        return false;
    }

private:
    std::function<bool()> m_down;
    std::function<void()> m_up;
    bool m_taken = false;
};

class KeyBinder : public QObject {
public:
    KeyBinder(QObject* parent, std::function<bool(const QKeyEvent&)> handler)
        : QObject(parent), m_handler(std::move(handler)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // The handler's result decides whether the key press is consumed.
        if (e->type() == QEvent::KeyPress && m_handler)
            return m_handler(*static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    std::function<bool(const QKeyEvent&)> m_handler;
};

}  // namespace

void bindMouse(QWidget* w, QObject* context, std::function<bool()> down, std::function<void()> up) {
    // The filter lives with the control; context ends the binding with the handler's owner.
    auto* f = new MouseBinder(w, std::move(down), std::move(up));
    w->installEventFilter(f);
    QObject::connect(context, &QObject::destroyed, f, [f, w] { w->removeEventFilter(f); });
}

void bindKeyDown(QWidget* w, QObject* context, std::function<bool(const QKeyEvent&)> handler) {
    auto* f = new KeyBinder(w, std::move(handler));
    w->installEventFilter(f);
    QObject::connect(context, &QObject::destroyed, f, [f, w] { w->removeEventFilter(f); });
}

void setCancelButton(QPushButton* b, bool on) {
    // The mark is a dynamic property read back by isCancelButton.
    b->setProperty("cancelButton", on);
}

bool isCancelButton(const QPushButton* b) {
    return b->property("cancelButton").toBool();
}

QString withLineBreaks(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// ---------------------------------------------------------------- builder

void fitListToRows(QComboBox* menu) {
    if (!menu) return;
    QAbstractItemView* view = menu->view();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(view->font());
    option.decorationSize = menu->iconSize();
    option.features = QStyleOptionViewItem::HasDisplay;
    const QFontMetrics fm(view->font());
    // Room for the row's margins where the delegate does not say how wide a row is.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    int widest = 0;
    for (int i = 0; i < menu->count(); ++i) {
        const QModelIndex index = menu->model()->index(i, menu->modelColumn(), menu->rootModelIndex());
        const int text = fm.horizontalAdvance(menu->itemText(i));
        int w = text + margins;
        // An icon adds its width and one more set of margins.
        if (!menu->itemIcon(i).isNull()) w += menu->iconSize().width() + margins;
        // A menu-style delegate sizes a row from the rectangle it is given (the
        // view's own, after initFrom): given the text's, a list opened again does
        // not grow by the row margins each time.
        option.rect = QRect(0, 0, text, fm.height());
        if (QAbstractItemDelegate* d = view->itemDelegate())
            w = qMax(w, d->sizeHint(option, index).width());
        widest = qMax(widest, w);
    }
    int frame = 0;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) frame = 2 * area->frameWidth();
    // A scroll bar shows only when there are more rows than maxVisibleItems, so only then is its
    // width added.
    if (menu->count() > menu->maxVisibleItems())
        frame += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(qMax(0, widest + frame));
}

int wrappedHeight(const QFont& font, const QString& text, int width) {
    QString shown = text;
    while (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, shown)
        .height();
}

void FormBuilder::place(QWidget* w, const Box& b) const {
    ov::form::place(m_form, w, b.left, b.top, b.width, b.height);
}

LabelT* FormBuilder::label(QWidget* parent, const char* name, const Box& b, const QString& text,
                           const LabelLook& look) const {
    // Carriage returns become newlines before the label is made.
    LabelT* l = makeLabel(parent, QString::fromLatin1(name), withLineBreaks(text));
    place(l, b);
    styleLabel(l, look.size, look.colour, look.align, true, look.font);
    if (look.bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    if (look.multiLine) {
        // Wrapped texts start at the top of their box, and keep their size unless
        // the desktop's font makes them taller than it.
        l->setWordWrap(true);
        l->setAlignment((look.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
        // The font shrinks one pixel at a time while the wrapped text is taller than the box,
        // stopping at 8; a font sized in points reports -1 and is left as it is.
        l->fitWhenShown([l] {
            QFont f = l->font();
            int px = f.pixelSize();
            while (px > 8 && wrappedHeight(f, l->text(), l->contentsRect().width()) >
                                 l->contentsRect().height()) {
                f.setPixelSize(--px);
                l->setFont(f);
            }
        });
    } else if (!l->text().contains(QLatin1Char('\n'))) {
        l->fitWhenShown([l] { fitToWidth(l); });
    }
    return l;
}

PushButtonT* FormBuilder::button(QWidget* parent, const char* name, const Box& b,
                                 const QString& caption, const ButtonLook& look) const {
    PushButtonT* btn = makeButton(parent, QString::fromLatin1(name), caption);
    place(btn, b);
    btn->setFont(ov::controlFont(look.font, look.size));
    btn->setDefault(look.isDefault);
    setCancelButton(btn, look.cancel);
    return btn;
}

PopupMenu* FormBuilder::popup(QWidget* parent, const char* name, const Box& b, const QString& items,
                              double size, const QString& font) const {
    auto* m = new PopupMenu(parent);
    m->setObjectName(QString::fromLatin1(name));
    place(m, b);
    m->setFont(ov::controlFont(font, size));
    // The items are added after the font is set, so the rows use it.
    m->setInitialItems(items);
    return m;
}

QLineEdit* FormBuilder::field(QWidget* parent, const char* name, const Box& b, const QString& text,
                              const FieldLook& look) const {
    QLineEdit* f = makeField(parent, QString::fromLatin1(name));
    place(f, b);
    f->setFont(ov::controlFont(look.font, look.size));
    // Vertical centring is always added to the chosen horizontal alignment.
    f->setAlignment(look.align | Qt::AlignVCenter);
    f->setPlaceholderText(look.hint);
    f->setAttribute(Qt::WA_MacShowFocusRect, look.focusRing);
    f->setReadOnly(look.readOnly);
    f->setText(text);
    return f;
}

QCheckBox* FormBuilder::checkBox(QWidget* parent, const char* name, const Box& b,
                                 const QString& caption, bool checked, double size,
                                 const QString& font) const {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    place(c, b);
    c->setFont(ov::controlFont(font, size));
    c->setChecked(checked);
    return c;
}

}  // namespace ov::form
