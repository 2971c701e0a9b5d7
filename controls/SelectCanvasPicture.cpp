// The selection canvas's page pictures: taking a file, loading it off the
// user-interface thread, and building the displayed picture.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "controls/ProgressWheel.h"
#include "controls/SelectCanvas.h"
#include "core/Helpers.h"
#include "core/UiHost.h"

namespace {
bool existingFile(const QString& path) {
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() && fi.isFile();
}
}  // namespace

bool SelectCanvas::dropFile(const QString& path) {
    if (!existingFile(path) || ov::pages::kindOf(path) == ov::pages::Kind::Rejected) return false;
    startLoad(path, true, 1);
    return true;
}

void SelectCanvas::setImageLocation(const QString& path) {
    if (!existingFile(path) || !ov::pages::isPdf(path)) return;
    startLoad(path, true, 1);
}

void SelectCanvas::DrawPic() {
    if (pictureLoc.isEmpty()) return;
    startLoad(pictureLoc, false, int(mPDFPage));
}

// Every load runs on the canvas's own loading thread, so a document is never
// used by two threads at once; only the newest request's result is taken. The
// load starts before the wheel is shown, and its result comes back as one queued
// call (the canvas outlives the load: its destructor waits for the thread).
void SelectCanvas::startLoad(const QString& path, bool newFile, int page) {
    const quint64 generation = ++mGeneration;
    if (newFile) {
        mFileLoading = true;
        mWaitingPage = 0;
    }
    const bool pdf = ov::pages::isPdf(path);
    ov::pages::DocumentRef document = newFile ? ov::pages::DocumentRef() : mDocument;
    if (!pdf) ov::pages::applyAllocationLimit();
    mLoader.start([this, generation, path, pdf, newFile, page, document] {
        ov::pages::Loaded r;
        if (!pdf)
            r = ov::pages::readPicture(path);
        else if (document)
            r = ov::pages::renderPage(document, page);
        else
            r = ov::pages::openPdf(path, page);
        if (!r.picture.isNull()) r.picture = ov::pages::onWhite(r.picture);
        QMetaObject::invokeMethod(
            this,
            [this, generation, path, pdf, newFile, page, r = std::move(r)] {
                finishLoad(generation, path, pdf, newFile, page, r);
            },
            Qt::QueuedConnection);
    });
    setLoading(true);
}

// What the page shown before leaves behind is freed on the loading thread, after
// the new page is on screen: the user-interface thread only hands it over, by an
// event of low priority, which comes after the paint the new page asked for.
void SelectCanvas::retire(ov::pages::DocumentRef document, QImage page, QImage shown) {
    if (!document && page.isNull() && shown.isNull()) return;
    mRetired.push_back({std::move(document), std::move(page), std::move(shown)});
    if (mRetired.size() == 1)
        QCoreApplication::postEvent(this, new QEvent(retireEventType()), Qt::LowEventPriority);
}

QEvent::Type SelectCanvas::retireEventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void SelectCanvas::freeRetired() {
    if (mRetired.empty()) return;
    mLoader.start([retired = std::exchange(mRetired, {})]() mutable { retired.clear(); });
}

void SelectCanvas::finishLoad(quint64 generation, const QString& path, bool pdf, bool newFile,
                              int page, const ov::pages::Loaded& result) {
    if (generation != mGeneration) return;  // a newer request replaced this one
    setLoading(false);
    const qint64 waiting = newFile ? std::exchange(mWaitingPage, 0) : 0;
    if (newFile) mFileLoading = false;
    if (result.picture.isNull()) {
        // The page shown before stays, with its file and page number.
        if (!newFile && mPDFPage == page && mPDFPage != mShownPage) {
            // Back to the page that is still on screen, in the pop-up too.
            mPDFPage = mShownPage;
            if (pdfPagesPopup && mShownPage - 1 < pdfPagesPopup->count())
                pdfPagesPopup->setCurrentIndex(int(mShownPage - 1));
        }
        ov::ui().message(result.error);
        // The page chosen while the file loaded, of the document still shown.
        if (waiting > 0) setPDFPage(waiting);
        return;
    }
    ov::pages::DocumentRef closed;
    if (newFile) {
        mPDFPage = 1;
        pictureLoc = path;
        if (pdf) {
            closed = std::exchange(mDocument, result.document);
            mPageCount = result.pages;
            fillPagePopup(result.pages);
        }
    }
    mShownPage = pdf ? page : mPDFPage;
    QImage oldPage = std::exchange(image2, QImage());
    QImage oldShown = std::exchange(image, QImage());
    setImage(result.picture);
    retire(std::move(closed), std::move(oldPage), std::move(oldShown));
    if (newFile) oweFileDropped(HelperMod::Extension(path));
}

// FileDropped waits for the page's first paint: the handlers may cover the
// window (the editor's question), and the page comes first, in a frame of its
// own where only the canvas changed.
void SelectCanvas::oweFileDropped(const QString& extension) {
    raiseFileDropped(mDroppedId);  // one still pending for the file before
    mDroppedPending = true;
    mDroppedExtension = extension;
    const quint64 id = ++mDroppedId;
    if (!canPaintNow()) {
        raiseFileDropped(id);
        return;
    }
    QTimer::singleShot(kMostDroppedDelayMs, this, [this, id] { raiseFileDropped(id); });
}

void SelectCanvas::raiseFileDropped(quint64 id) {
    if (!mDroppedPending || id != mDroppedId) return;
    mDroppedPending = false;
    emit FileDropped(std::exchange(mDroppedExtension, QString()));
}

// Whether an update now leads to a paint of the canvas.
bool SelectCanvas::canPaintNow() const {
    const QWindow* shownIn = window()->windowHandle();
    return isVisible() && updatesEnabled() && shownIn && shownIn->isExposed() &&
           !visibleRegion().isEmpty();
}

void SelectCanvas::setLoading(bool on) {
    if (mLoading == on) return;
    mLoading = on;
    if (on) {
        mWheel->move((width() - mWheel->width()) / 2, (height() - mWheel->height()) / 2);
        mWheel->show();
        mWheel->raise();
        mWheel->startAnimation();
    } else {
        mWheel->stopAnimation();
        mWheel->hide();
    }
    emit loadingChanged(on);
}

// One row a page, or one row "1" (disabled) for a single page. Rows already
// there are kept, so that a pop-up that does not change is not repainted with
// the new page.
void SelectCanvas::fillPagePopup(int pages) {
    QComboBox* popup = pdfPagesPopup;
    if (!popup) return;
    const int count = std::max(pages, 1);
    bool same = popup->count() == count;
    for (int i = 0; same && i < count; ++i) same = popup->itemText(i) == QString::number(i + 1);
    if (!same) {
        popup->clear();
        QStringList rows;
        rows.reserve(count);
        for (int i = 1; i <= count; ++i) rows.append(QString::number(i));
        popup->addItems(rows);
    }
    popup->setEnabled(pages > 1);
    popup->setCurrentIndex(0);
}

void SelectCanvas::setImage(const QImage& picture) {
    if (picture.isNull()) return;
    image2 = ov::pages::onWhite(picture);
    setScale(myScale);
    if (startXPos > kStartUnset && startYPos > kStartUnset)
        setPosition(startXPos, startYPos, false);
    else
        setPosition(0, 0, false);
}

void SelectCanvas::makeImage() {
    if (image2.isNull()) return;
    image = ov::pages::turnAndScale(image2, rotation, myScale);
    update();
}
