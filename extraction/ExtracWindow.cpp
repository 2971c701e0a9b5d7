// The extraction editor's life: the ways it is opened, its opening steps, the
// height fit, the single and multiple-labels layouts, the border between canvas
// and preview, the Option-key timer, anchors, and closing.
#include "extraction/ExtracWindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "controls/AreasPallette.h"
#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "controls/PreviewControl.h"
#include "controls/SelectControl.h"
#include "controls/Translator.h"
#include "core/AppState.h"
#include "core/UiHost.h"
#include "core/WindowState.h"
#include "dialogs/InstructionsWindow.h"
#include "ppd/PrinterVars.h"

namespace {

// The editors open now, the latest last.
QList<ExtracWindow*>& openEditors() {
    // A function-local static, so every editor shares one list; Event_Open appends and Event_Close
    // removes, which leaves the most recently opened window still open at the end.
    static QList<ExtracWindow*> list;
    return list;
}

// Set by setScreenSource; an empty std::function makes screenRects fall back to the desktop's
// screens.
std::function<QList<QRect>()>& screenSource() {
    static std::function<QList<QRect>()> f;
    return f;
}

// Rectangles come in QGuiApplication::screens() order, so an index from ScreenFromXY matches a
// position in this list as long as the source does not change between the two calls.
QList<QRect> screenRects() {
    if (screenSource()) return screenSource()();
    QList<QRect> rects;
    for (const QScreen* s : QGuiApplication::screens()) rects.append(s->geometry());
    return rects;
}

// The editor opens on the queue's first label size: without one it cannot.
bool canOpen() {
    // The list must be non-empty and its first entry non-null, because Event_Open reads the first
    // size's width and height.
    if (!UtilityMod::sizes.isEmpty() && UtilityMod::sizes.first()) return true;
    ov::ui().message(Translator::Localise(ExtracWindow::noSizesText()));
    return false;
}

// kHeightFit is added to the height at opening; the other three are pixel bounds for the preview
// border drag and its grab band.
constexpr int kHeightFit = 50;         // the window grows by this much where the screen allows
constexpr int kMinCanvasHeight = 300;  // while the border is dragged
constexpr int kMinPreviewHeight = 126;
constexpr int kBorderZone = 3;

}  // namespace

// ---------------------------------------------------------------- ways in

ExtracWindow::GuideChoice& ExtracWindow::guideChoice() {
    static GuideChoice g;
    return g;
}

QString ExtracWindow::noSizesText() {
    return QStringLiteral(
        "This printer has no label sizes. Add a label size before you adjust the extraction.");
}

bool ExtracWindow::ModifyExtraction() {
    if (!canOpen()) return false;
    // The window lives on the stack and is destroyed when this returns.
    ExtracWindow w(UtilityMod::MainWindow);
    w.maintenance = true;
    // A failed load returns before exec, so the window is never shown; the destructor still runs
    // Event_Close, because the constructor's Event_Open already registered it.
    if (!w.LoadSettings()) return false;
    w.exec();
    // Read after exec returns; the flag starts true and keeps whatever the handlers set during the
    // session.
    return w.saveValues;
}

ExtracWindow* ExtracWindow::shared() {
    // An editor that is already open is reused rather than a second one made, and canOpen is then
    // not checked again.
    if (ExtracWindow* open = openEditor()) return open;
    if (!canOpen()) return nullptr;
    auto* w = new ExtracWindow(UtilityMod::MainWindow);
    // With WA_DeleteOnClose the window deletes itself when it closes, so callers must not keep a
    // raw pointer past that; showSharedModal holds a QPointer.
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}

ov::extraction::EditorEnd ExtracWindow::showSharedModal() {
    ov::extraction::EditorEnd end;
    // The answer when no editor opens: nothing saved.
    end.saveValues = false;
    QPointer<ExtracWindow> w = shared();
    if (!w) return end;
    // The window deletes itself as it closes: its ending is taken on the way.
    connect(w, &QDialog::finished, w, [&end, w] { end = w->editorEnd(); });
    // exec returns only after done() has emitted finished, so end already holds editorEnd() when
    // it is returned.
    w->exec();
    return end;
}

ExtracWindow* ExtracWindow::openEditor() {
    return openEditors().isEmpty() ? nullptr : openEditors().last();
}

void ExtracWindow::documentOpened(const QString& path) {
    // Ignored when no editor is open.
    if (ExtracWindow* w = openEditor()) w->SelectControl1->setImageLocation(path);
}

void ExtracWindow::setScreenSource(std::function<QList<QRect>()> source) {
    screenSource() = std::move(source);
}

// Screens are tested in list order, so where rectangles overlap the first one wins; a point on no
// screen gives -1.
int ExtracWindow::ScreenFromXY(int x, int y) {
    const QList<QRect> rects = screenRects();
    for (int n = 0; n < rects.size(); ++n)
        if (rects.at(n).contains(x, y)) return n;
    return -1;
}

// ---------------------------------------------------------------- opening

ExtracWindow::ExtracWindow(QWidget* parent) : QDialog(parent) {
    // Order matters: the form must exist before the preview is linked to the select control's
    // canvas, and Event_Open reads controls the form made.
    buildForm();
    PreviewControl1_Open();
    Timer1->start();
    Event_Open();
}

ExtracWindow::~ExtracWindow() {
    // A window destroyed without passing through done() still leaves openEditors, so the list
    // never points at a deleted editor.
    if (!mClosed) Event_Close();
}

void ExtracWindow::PreviewControl1_Open() {
    PreviewControl1->previewCanvas()->setSelectionCanvas(SelectControl1->editCanvas());
}

void ExtracWindow::Event_Open() {
    ov::win().extracWinOpen = true;
    // Removing first keeps duplicates out of the list and moves this window to the end, where
    // openEditor looks.
    openEditors().removeAll(this);
    openEditors().append(this);

    // Taller by 50 where the screen holding the window's corner allows; a
    // corner on no screen leaves the height alone.
    const QPoint corner = geometry().topLeft();
    const int n = ScreenFromXY(corner.x(), corner.y());
    const QList<QRect> screens = screenRects();
    // For example, a 700 px window on a 1080 px screen grows to 750, since 750 < 1080; a 730 px
    // window on a 768 px screen stays, since 780 is not below 768.
    if (n >= 0 && n < screens.size() && height() + kHeightFit < screens.at(n).height()) {
        resize(width(), height() + kHeightFit);
        applyAnchors();
    }

    // The guide stays in front of the editor (and usable while it is modal).
    const GuideChoice& g = guideChoice();
    instrWin::showShared(g.sourceApp, g.courier, g.courierTag, this);

    // Holding Control as the editor opens reveals the hidden preset fields and their Save button
    // (saveBtn1).
    if (ov::ui().modifiers().testFlag(Qt::ControlModifier)) {
        TextField2->setVisible(true);
        TextField1->setVisible(true);
        saveBtn1->setVisible(true);
    }

    sizesPop->clear();
    // Null entries are skipped, so a popup row index need not equal the entry's position in sizes.
    for (const UtilityMod::LabelSizeRef& s : UtilityMod::sizes)
        if (s) sizesPop->addRow(s->Name, QVariant::fromValue(s));
    if (sizesPop->count() > 0) sizesPop->setCurrentIndex(0);
    // The frame starts at the first size, in inches; because canOpen required it to be non-null,
    // it is also the popup's row 0.
    if (!UtilityMod::sizes.isEmpty() && UtilityMod::sizes.first()) {
        const UtilityMod::LabelSizeRef& first = UtilityMod::sizes.first();
        SelectControl1->setLabelSize(first->WidthInches(), first->HeightInches(),
                                     QStringLiteral("in"));
    }

    const QString sample = UtilityMod::extractionImage;
    // The stored sample is loaded only when it names an existing file; an empty or stale path
    // leaves the canvas as the form built it.
    if (!sample.isEmpty() && QFileInfo(sample).isFile()) SelectControl1->setImageLocation(sample);

    // The areas palette edits areas on the select control's own canvas.
    AreasPallette1->selCanvas = SelectControl1->editCanvas();
}

// ---------------------------------------------------------------- closing

void ExtracWindow::Event_Close() {
    // Set first, so that done() and the destructor do not run this a second time.
    mClosed = true;
    openEditors().removeAll(this);
    // Another editor may still be open (never so in use, but the flag must
    // not say none is while one is).
    ov::win().extracWinOpen = !openEditors().isEmpty();
}

// Before the window has closed, Escape and the window manager's close run Back's handler instead
// of dismissing the dialog; once Event_Close has run, a reject ends the dialog directly.
void ExtracWindow::reject() {
    if (mClosed) {
        QDialog::reject();
        return;
    }
    cancelBtn_Action();
}

// Every ending passes here, so Event_Close runs once whatever ended the window, and the Option-key
// timer stops with it.
void ExtracWindow::done(int result) {
    if (!mClosed) Event_Close();
    Timer1->stop();
    QDialog::done(result);
}

// ---------------------------------------------------------------- layout

void ExtracWindow::setMultipleLabels(bool on) {
    // The early return keeps the canvas from shrinking or growing twice by the preview's height.
    if (on == mmultipleLabels) return;
    mmultipleLabels = on;
    QRect canvas = SelectControl1->geometry();
    const int previewHeight = PreviewControl1->height();
    if (on) {
        PreviewControl1->setVisible(true);
        // A disabled preview would neither scroll nor show the border's cursor.
        PreviewControl1->setEnabled(true);
        gapCanv->setVisible(true);
        // For example, a 600 px canvas with a 126 px preview becomes 474 px tall, and the preview
        // and gap strip move to the canvas top plus 474.
        canvas.setHeight(canvas.height() - previewHeight);
        SelectControl1->setGeometry(canvas);
        const int top = canvas.top() + canvas.height();
        PreviewControl1->move(PreviewControl1->x(), top);
        gapCanv->move(gapCanv->x(), top);
    } else {
        PreviewControl1->setVisible(false);
        PreviewControl1->setEnabled(false);
        gapCanv->setVisible(false);
        canvas.setHeight(canvas.height() + previewHeight);
        SelectControl1->setGeometry(canvas);
        // The hidden controls are moved to the window's bottom edge, below the visible area, and
        // the canvas takes back the preview's height.
        PreviewControl1->move(PreviewControl1->x(), height());
        gapCanv->move(gapCanv->x(), height());
    }
    // Records the new places, so later anchor passes keep them instead of restoring the form's
    // first layout.
    keepPlace(SelectControl1);
    keepPlace(PreviewControl1);
    keepPlace(gapCanv);
}

bool ExtracWindow::Event_MouseDown(int, int y) {
    const int top = PreviewControl1->y();
    // Only a press strictly between the preview's top and three pixels below it starts a drag;
    // every left press is reported as handled.
    if (top < y && y < top + kBorderZone) resizingPreview = true;
    return true;
}

void ExtracWindow::Event_MouseDrag(int, int y) {
    if (!resizingPreview) return;
    QRect canvas = SelectControl1->geometry();
    QRect preview = PreviewControl1->geometry();
    const int barTop = bgRect->y();
    // The border moves only while both panes are at their minimums or larger and y leaves at least
    // 126 px above the bar at bgRect's top. For example, with the bar at 600 and y = 450, the
    // preview spans 450 to 600.
    if (canvas.height() >= kMinCanvasHeight && preview.height() >= kMinPreviewHeight &&
        y < barTop - kMinPreviewHeight) {
        canvas.setHeight(y - canvas.top());
        preview.moveTop(y);
        preview.setHeight(barTop - preview.top());
    }
    // After the move, a preview under 126 px is set to 126, and the canvas height becomes the
    // preview's top less one.
    if (preview.height() < kMinPreviewHeight) {
        preview.setHeight(kMinPreviewHeight);
        canvas.setHeight(preview.top() - 1);
    }
    // A canvas under 300 px is put back to 300, and the preview starts at 301 and fills down to
    // the bar.
    if (canvas.height() < kMinCanvasHeight) {
        canvas.setHeight(kMinCanvasHeight);
        preview.moveTop(kMinCanvasHeight + 1);
        preview.setHeight(barTop - preview.top());
    }
    SelectControl1->setGeometry(canvas);
    PreviewControl1->setGeometry(preview);
    keepPlace(SelectControl1);
    keepPlace(PreviewControl1);
}

void ExtracWindow::Event_MouseUp(int, int) {
    resizingPreview = false;
}

void ExtracWindow::PreviewControl1_MouseMove(int, int y) {
    // Here y is in the preview's own coordinates, so the split cursor shows over its top three
    // pixel rows.
    PreviewControl1->setCursor(y < kBorderZone ? Qt::SplitVCursor : Qt::ArrowCursor);
}

void ExtracWindow::PreviewControl1_MouseExit() {
    PreviewControl1->setCursor(Qt::ArrowCursor);
}

void ExtracWindow::Timer1_Action() {
    // Timer1 polls this: each tick with Option (Alt) held flips showingAdv, so holding the key
    // across several ticks toggles the margin fields on and off repeatedly.
    if (!ov::ui().modifiers().testFlag(Qt::AltModifier)) return;
    showingAdv = !showingAdv;
    for (QWidget* w : {static_cast<QWidget*>(remMargLbl), static_cast<QWidget*>(tMargFld),
                       static_cast<QWidget*>(lMargFld), static_cast<QWidget*>(topLbl),
                       static_cast<QWidget*>(leftLbl), static_cast<QWidget*>(topLbl1),
                       static_cast<QWidget*>(leftLbl1)})
        w->setVisible(showingAdv);
}

// ---------------------------------------------------------------- anchors

void ExtracWindow::anchor(QWidget* w, Qt::Edges edges) {
    QWidget* parent = w->parentWidget();
    if (!parent) return;
    // try_emplace makes one EdgeLocks per parent. The event filter is installed only the first
    // time a parent is seen, and never on the window itself, whose resizes reach resizeEvent.
    auto [it, added] = mLocks.try_emplace(parent);
    if (added && parent != this) parent->installEventFilter(this);
    it->second.lock(w, edges);
}

void ExtracWindow::keepPlace(QWidget* w) {
    if (!w || !w->parentWidget()) return;
    auto it = mLocks.find(w->parentWidget());
    if (it != mLocks.end()) it->second.relock(w);
}

void ExtracWindow::applyAnchors() {
    // The window's own controls first: the containers among them get their new
    // sizes before their children are placed.
    if (auto it = mLocks.find(this); it != mLocks.end()) it->second.apply(size());
    // Each container then places its children for its current size.
    for (const auto& [parent, locks] : mLocks)
        if (parent != this) locks.apply(parent->size());
}

void ExtracWindow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // A window of another size is painted anew: no last frame to veil.
    endVeiledFrame();
    // Anchors run after the base handler, so the controls follow the new size.
    applyAnchors();
}

// ---------------------------------------------------------------- events

void ExtracWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(e);
        return;
    }
    // Only left presses reach Event_MouseDown, with the point in window coordinates.
    const QPoint at = e->position().toPoint();
    if (Event_MouseDown(at.x(), at.y()))
        e->accept();
    else
        QDialog::mousePressEvent(e);
}

void ExtracWindow::mouseMoveEvent(QMouseEvent* e) {
    // Every move with the left button held goes to the drag, which ignores it unless a border drag
    // has started.
    if (e->buttons() & Qt::LeftButton) {
        const QPoint at = e->position().toPoint();
        Event_MouseDrag(at.x(), at.y());
        e->accept();
        return;
    }
    QDialog::mouseMoveEvent(e);
}

// A release of any button ends a border drag, not only the left one.
void ExtracWindow::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    Event_MouseUp(at.x(), at.y());
    e->accept();
}

namespace {

// The key of a key event as the handlers take it: its text, or a carriage
// return for Return and Enter that carry none.
QString keyText(const QKeyEvent* e) {
    // Keys with no text other than Return and Enter give an empty string; Return and Enter both
    // become a carriage return, so handlers see one value for either key.
    if (!e->text().isEmpty()) return e->text();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return QStringLiteral("\r");
    return QString();
}

}  // namespace

bool ExtracWindow::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::Resize:
            // A resize of an anchored container re-places its children; the window's own resize
            // goes through resizeEvent instead.
            if (auto* w = qobject_cast<QWidget*>(watched); w && w != this) {
                if (auto it = mLocks.find(w); it != mLocks.end()) it->second.apply(w->size());
            }
            break;
        case QEvent::KeyPress: {
            const QString key = keyText(static_cast<QKeyEvent*>(e));
            // Each field's KeyDown handler returns whether the key is consumed; keys on other
            // watched objects fall through to the base filter.
            if (watched == scaleFld) return scaleFld_KeyDown(key);
            if (watched == accrFld) return accrFld_KeyDown(key);
            if (watched == downFld) return downFld_KeyDown(key);
            if (watched == HorizGapFld) return HorizGapFld_KeyDown(key);
            if (watched == VertGapFld) return VertGapFld_KeyDown(key);
            break;
        }
        case QEvent::FocusOut:
            if (watched == scaleFld) scaleFld_LostFocus();
            if (watched == accrFld) accrFld_LostFocus();
            if (watched == downFld) downFld_LostFocus();
            if (watched == HorizGapFld) HorizGapFld_LostFocus();
            if (watched == VertGapFld) VertGapFld_LostFocus();
            break;
        case QEvent::MouseMove:
            if (watched == repeatsBack) {
                const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
                repeatsBack_MouseMove(at.x(), at.y());
            }
            break;
        case QEvent::Hide:
            // Hidden with the window too: shown again, the window paints anew.
            if (watched == repeatsBack) endVeiledFrame();
            break;
        default:
            break;
    }
    // Resize, focus, mouse and hide events are never consumed here.
    return QDialog::eventFilter(watched, e);
}
