/*
 * Shows setup guidance in one of three forms: a paged picture guide in a fixed-size window, a help
 * web page, or single notes (a print-settings picture and a shipping web page). showShared picks
 * the form from the source app and courier and reuses the one open guide if there is one.
 * Otherwise it either opens the courier's help page in a browser or builds a new window tied as a
 * transient of the caller's top-level window. The guide keeps its page index in pageOn and swaps
 * the canvas backdrop as Next and Previous move through images. The print-settings note is tracked
 * separately in App::instructionsWindow. A web page opens only if it passes isMakerUrl, through an
 * injectable opener or else the frame.
 */
#include "dialogs/InstructionsWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "controls/FormHelpers.h"
#include "controls/MakerInfo.h"
#include "controls/Painting.h"
#include "controls/Pictures.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "core/UiHost.h"

namespace {

constexpr int kWidth = 742;
constexpr int kHeight = 592;
// "Next" and "Previous" keep these distances to the right edge.
constexpr int kRightOfNext = kWidth - 644;
constexpr int kRightOfPrev = kWidth - 552;

bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The page area: its backdrop drawn unscaled from the top left corner.
class GuideCanvas : public QWidget {
public:
    using QWidget::QWidget;
    const QPixmap* picture = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        // No picture (an empty page list, say) leaves the area showing the window colour.
        if (!picture) return;
        QPainter p(this);
        p.drawPixmap(0, 0, *picture);
    }
};

std::function<bool(const QUrl&)>& opener() {
    // Empty until setUrlOpener sets it; openMakerPage then falls back to the frame.
    static std::function<bool(const QUrl&)> f;
    return f;
}

// A page name fit to be one segment of the help folder's path.
bool usablePageName(const QString& name) {
    // Refusing ".." and "/" keeps the name one segment below the help folder; "?" and "#" would
    // start a query or fragment, and control characters (C0, DEL, C1) are refused outright.
    if (name.isEmpty() || name.contains(QLatin1String(".."))) return false;
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == u'/' || c == u'?' ||
            c == u'#')
            return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- content

instrWin::Content instrWin::chooseContent(const QString& sourceApp, const QString& courier) {
    const QString source = sourceApp.trimmed();
    const QString chosen = courier.trimmed();
    // The source is checked first: source "Preview" gives the two-page guide whatever the courier.
    // An empty courier, or the listed courier or source values, give the four-step guide; any
    // other courier gets its web page.
    if (same(source, "Preview")) return Content::PreviewGuide;
    if (same(chosen, "Other Website Or Application") || same(source, "Amazon Workspaces") ||
        chosen.isEmpty())
        return Content::FourStepGuide;
    return Content::CourierHelpPage;
}

QList<const QPixmap*> instrWin::guidePages(Content content) {
    if (content == Content::PreviewGuide) return {Pictures::custStepPre(), Pictures::custStep4()};
    if (content == Content::FourStepGuide)
        return {Pictures::custStep1(), Pictures::custStep2(), Pictures::custStep3(),
                Pictures::custStep4()};
    // The courier help page has no pictures; showShared opens it in a browser instead.
    return {};
}

QUrl instrWin::helpFolderUrl() {
    return QUrl(QStringLiteral("https://") + ov::maker::webHost() +
                    QStringLiteral("/dad-arodoza-zozuruv-ivevav/help/"),
                QUrl::StrictMode);
}

QUrl instrWin::helpPageUrl(const QString& courierTag) {
    // Only the text before the first "|" names the page: "abc|x" gives page "abc", appended
    // percent-encoded to the folder address. An unusable name falls back to the folder itself.
    const QString page = courierTag.section(QLatin1Char('|'), 0, 0);
    if (!usablePageName(page)) return helpFolderUrl();
    return QUrl::fromEncoded(helpFolderUrl().toEncoded() + QUrl::toPercentEncoding(page),
                             QUrl::StrictMode);
}

QUrl instrWin::shippingNoteUrl() {
    return QUrl::fromEncoded(helpFolderUrl().toEncoded() + "shippingnotei.html", QUrl::StrictMode);
}

bool instrWin::isMakerUrl(const QUrl& url) {
    // Passes only https on the maker's host (in any case), without user info, on the default port
    // or 443; anything else is refused before a browser is asked.
    return url.isValid() && url.scheme() == QLatin1String("https") &&
           url.host().compare(ov::maker::webHost(), Qt::CaseInsensitive) == 0 &&
           url.userInfo().isEmpty() && (url.port() == -1 || url.port() == 443);
}

void instrWin::setUrlOpener(std::function<bool(const QUrl&)> f) {
    opener() = std::move(f);
}

bool instrWin::openMakerPage(const QUrl& url) {
    if (!isMakerUrl(url)) return false;
    // An injected opener takes precedence over the frame, and its result is returned as is.
    if (opener()) return opener()(url);
    return ov::frame().openUrl(url);
}

QString instrWin::noBrowserText(const QString& purpose, const QUrl& url) {
    return QStringLiteral("No web browser could be opened for %1.").arg(purpose) + UtilityMod::eol +
           UtilityMod::eol + QStringLiteral("Please open this address yourself: ") + url.toString();
}

// ---------------------------------------------------------------- instances

QPointer<instrWin>& instrWin::sharedRef() {
    static QPointer<instrWin> p;
    return p;
}

instrWin* instrWin::shared() {
    instrWin* w = sharedRef();
    // A window that exists but is neither visible nor waiting to show is not reused, so the caller
    // builds a new one.
    return w && (w->isVisible() || w->waitingToShow()) ? w : nullptr;
}

instrWin* instrWin::showShared(const QString& sourceApp, const QString& courier,
                               const QString& courierTag, QWidget* over) {
    if (instrWin* open = shared()) {
        QWidget* top = over ? over->window() : nullptr;
        const QWindow* tie =
            open->windowHandle() ? open->windowHandle()->transientParent() : nullptr;
        // Re-tied only when the caller's top-level window differs from the one this window is
        // already transient for; otherwise it is just brought forward.
        if (top && top != open && (!tie || tie != top->windowHandle())) {
            // Shown again as a transient of the new window: the window manager
            // reads the tie as the window maps.
            open->hide();
            open->showAbove(top);
        } else {
            open->showInFront();
        }
        return open;
    }
    const Content content = chooseContent(sourceApp, courier);
    if (content == Content::CourierHelpPage) {
        // No window in this case: the page opens in a browser, and nullptr tells the caller
        // nothing was shown.
        openMakerPage(helpPageUrl(courierTag));
        return nullptr;
    }
    auto* w = new instrWin(guidePages(content));
    // Recorded so the next showShared reuses it; the QPointer clears when the window deletes
    // itself on close.
    sharedRef() = w;
    w->showAbove(over);
    return w;
}

void instrWin::showInFront() {
    show();
    raise();
    activateWindow();
}

void instrWin::showAbove(QWidget* over) {
    QWidget* top = over ? over->window() : nullptr;
    // Drops any wait begun by an earlier call, so only the newest top-level window is watched.
    if (m_above) m_above->removeEventFilter(this);
    m_above = nullptr;
    disconnect(m_aboveGone);
    if (!top || top == this) {
        showInFront();
        return;
    }
    // A dialog: X window managers keep that kind of window above the one it
    // is transient for (a plain window's tie is not even passed on to them).
    if (windowType() != Qt::Dialog)
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // Both native windows exist from here on, so the tie can be made now.
    winId();
    // winId makes both native windows exist, so windowHandle() is not null on either side when the
    // tie is set.
    top->winId();
    windowHandle()->setTransientParent(top->windowHandle());
    if (top->isVisible()) {
        showInFront();
        return;
    }
    // The top-level window is not shown yet: wait for its Show event, and close if it is destroyed
    // first.
    m_above = top;
    top->installEventFilter(this);
    m_aboveGone = connect(top, &QObject::destroyed, this, [this] { close(); });
}

bool instrWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_above && event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        // The show event comes before the window maps: this one maps after it.
        QTimer::singleShot(0, this, [this] {
            // The watched window may have been hidden or destroyed during the delay; then the
            // guide closes rather than appear untied.
            QWidget* top = m_above;
            m_above = nullptr;
            disconnect(m_aboveGone);
            if (top && top->isVisible())
                showInFront();
            else
                close();
        });
    }
    // The event is always passed on, so the watched window still gets its Show event.
    return QDialog::eventFilter(watched, event);
}

void instrWin::closeShared() {
    if (instrWin* w = sharedRef()) w->close();
}

namespace {

void closeHeldNote() {
    // Closing the held print-settings note first means only one such note is open, and clearing
    // drops the stale reference.
    if (QWidget* held = App::instructionsWindow) held->close();
    App::instructionsWindow.clear();
}

}  // namespace

instrWin* instrWin::showPrintSettingsNote() {
    closeHeldNote();
    const QPixmap* picture = Pictures::extracPrinSet();
    // An empty page list: no paging, only the backdrop set below.
    auto* w = new instrWin({});
    App::instructionsWindow = w;
    w->nextBtn->hide();
    w->prevBtn->hide();
    w->closeBtn->setText(QStringLiteral("Close Window"));
    w->closeBtn->setAutoDefault(true);
    w->closeBtn->setDefault(true);
    w->stepLbl->hide();
    w->stepRect->hide();
    // Widened to the picture before centring, because centreCloseButton uses the current width; a
    // missing or zero-width picture keeps 742.
    if (picture && picture->width() > 0) w->setGuideWidth(picture->width());
    w->centreCloseButton();
    w->setBackdrop(picture);
    w->closeBtn->show();
    w->show();
    w->closeBtn->setFocus();
    return w;
}

void instrWin::showShippingNote() {
    closeHeldNote();
    // When no browser opens, the address is shown so it can be opened by hand.
    if (!openMakerPage(shippingNoteUrl()))
        ov::ui().message(
            noBrowserText(QStringLiteral("the shipping instructions"), shippingNoteUrl()));
}

// ---------------------------------------------------------------- the window

instrWin::instrWin(const QList<const QPixmap*>& pages, QWidget* parent)
    : QDialog(parent), images(pages) {
    setObjectName(QStringLiteral("instrWin"));
    setWindowTitle(QString());
    // No close box and no minimise or zoom buttons: its own buttons close it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Deleted once closed, which clears sharedRef or the held note pointer that refers to it.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setFixedSize(kWidth, kHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ov::rgb(0x327BBC));
    setPalette(pal);
    setAutoFillBackground(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 0, 741, 47);
    ov::form::styleLabel(Label1, 15, QColor(255, 254, 254), Qt::AlignHCenter, true,
                         QStringLiteral("System"));
    Label1->setText(QStringLiteral("You will only need to do this setup once.") +
                    QLatin1Char('\n') +
                    QStringLiteral("After this setup you can print straight from your web "
                                   "browser or other app."));

    Rectangle2 = ov::filledRect(this, QRect(0, 46, kWidth, 1), QColor(39, 93, 144));
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));

    view0 = new GuideCanvas(this);
    view0->setObjectName(QStringLiteral("view0"));
    view0->setGeometry(0, 46, 742, 495);

    stepRect = ov::filledRect(view0, QRect(), QColor(31, 99, 176));
    stepRect->setObjectName(QStringLiteral("stepRect"));
    ov::form::place(this, stepRect, 68, 49, 41, 39);
    stepLbl = new QLabel(QStringLiteral("1"), stepRect);
    stepLbl->setObjectName(QStringLiteral("stepLbl"));
    ov::form::place(this, stepLbl, 72, 54, 19, 29);
    ov::form::styleLabel(stepLbl, 28, QColor(255, 254, 254), Qt::AlignLeft, true);

    bgRect = new ov::form::FormRect(this, QColor(230, 230, 230), QColor(204, 204, 204));
    bgRect->setObjectName(QStringLiteral("bgRect"));
    bgRect->setGeometry(-2, 542, 746, 51);
    white6 = ov::filledRect(this, QRect(-2, 543, 746, 1), QColor(0, 0, 0));
    white6->setObjectName(QStringLiteral("white6"));

    auto button = [this](const QString& name, const QString& caption, const QRect& r) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(r);
        b->setFont(ov::controlFont(QStringLiteral("Arial"), 0));
        b->setAutoDefault(false);
        return b;
    };
    nextBtn = button(QStringLiteral("nextBtn"), QStringLiteral("Next"), {644, 557, 80, 20});
    prevBtn = button(QStringLiteral("prevBtn"), QStringLiteral("Previous"), {552, 557, 80, 20});
    // Previous starts disabled because the guide opens on page 0.
    prevBtn->setEnabled(false);
    doneBtn = button(QStringLiteral("doneBtn"), QStringLiteral("Skip"), {18, 557, 80, 20});
    doneBtn->setEnabled(false);
    // Skip stays hidden and disabled until setSkipShown turns it on.
    doneBtn->setVisible(false);
    closeBtn =
        button(QStringLiteral("closeBtn"), QStringLiteral("Close Window"), {306, 557, 137, 20});
    closeBtn->setVisible(false);

    setTabOrder(nextBtn, prevBtn);
    setTabOrder(prevBtn, doneBtn);
    setTabOrder(doneBtn, closeBtn);

    connect(nextBtn, &QPushButton::clicked, this, &instrWin::nextBtn_Action);
    connect(prevBtn, &QPushButton::clicked, this, &instrWin::prevBtn_Action);
    connect(doneBtn, &QPushButton::clicked, this, &instrWin::doneBtn_Action);
    connect(closeBtn, &QPushButton::clicked, this, &instrWin::closeBtn_Action);

    pageOn = 0;
    // value() gives nullptr for an empty list, and the canvas then paints nothing.
    setBackdrop(images.value(0, nullptr));
}

void instrWin::setBackdrop(const QPixmap* picture) {
    static_cast<GuideCanvas*>(view0)->picture = picture;
    view0->update();
}

const QPixmap* instrWin::backdrop() const {
    return static_cast<GuideCanvas*>(view0)->picture;
}

void instrWin::setGuideWidth(int width) {
    // Only the width follows the picture: the height stays 592, and the width never drops below
    // 64.
    setFixedSize(qMax(64, width), kHeight);
}

void instrWin::setSkipShown(bool shown) {
    doneBtn->setVisible(shown);
    doneBtn->setEnabled(shown);
}

void instrWin::centreCloseButton() {
    // Example: at width 742 the 137-pixel button goes to x 302.
    closeBtn->move((width() - closeBtn->width()) / 2, closeBtn->y());
}

void instrWin::nextBtn_Action() {
    const int last = int(images.size()) - 1;
    // With 4 pages last is 3: Next on page 2 shows step "4" and reads "Done", and pressing it on
    // page 3 closes. An empty list gives last -1 and closes at once.
    if (pageOn >= last) {
        close();
        return;
    }
    ++pageOn;
    prevBtn->setEnabled(true);
    stepLbl->setText(QString::number(pageOn + 1));
    setBackdrop(images.value(pageOn, nullptr));
    nextBtn->setText(pageOn == last ? QStringLiteral("Done") : QStringLiteral("Next"));
}

void instrWin::prevBtn_Action() {
    if (pageOn <= 0) return;
    --pageOn;
    stepLbl->setText(QString::number(pageOn + 1));
    setBackdrop(images.value(pageOn, nullptr));
    // Back on the first page Previous disables; Next reads "Next" again, since this is no longer
    // the last page.
    if (pageOn == 0) prevBtn->setEnabled(false);
    nextBtn->setText(QStringLiteral("Next"));
}

void instrWin::doneBtn_Action() {
    close();
}

void instrWin::closeBtn_Action() {
    close();
}

void instrWin::keyPressEvent(QKeyEvent* event) {
    // Swallowed so Escape cannot close the guide; with no close box, only the window's own buttons
    // close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void instrWin::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width();
    // The label stays one pixel short of the width; the grey bar and its line start at x -2 and
    // are 4 wider, overhanging both edges by 2.
    Label1->resize(w - (kWidth - 741), Label1->height());
    Rectangle2->resize(w, 1);
    bgRect->resize(w + 4, bgRect->height());
    white6->resize(w + 4, 1);
    nextBtn->move(w - kRightOfNext, nextBtn->y());
    prevBtn->move(w - kRightOfPrev, prevBtn->y());
}
