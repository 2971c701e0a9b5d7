#pragma once
// The editing surface of the label-extraction editor: one PDF page (or picture)
// under a label frame of fixed size centred in the control. The person moves the
// page under the frame and sets a crop rectangle and moved sections; the editor
// sets the frame size, scale, rotation, repeats and start position.
//
// Units: canvas px are pixels of this control; picture px are pixels of the
// displayed picture `image` (at scale 100 one per point of the page, 72 per
// inch); frame px are picture px measured from the frame's top-left corner.
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <vector>

#include "controls/LoadingThread.h"
#include "controls/PagePictures.h"
#include "controls/RectPoint.h"

class ProgressWheel;
class QWheelEvent;

namespace ov {
// Scroll amounts of a wheel event in px, positive towards the right and down:
// the pixel deltas when the device gives them, otherwise 15 px a notch.
QPoint wheelDelta(const QWheelEvent* e);
// A scroll bar of the extraction controls: disabled, 0 to 100, value 0, line
// step 1, page step 20, reporting while its thumb is dragged, taking the focus.
QScrollBar* makeScroller(Qt::Orientation orientation, QWidget* parent, const QString& name);
// What a paint does to a bar: enabled with the given maximum while the content
// does not fit, otherwise disabled and back at 0. A missing bar is left alone.
void fitScroller(QScrollBar* bar, bool overflows, qint64 maximum);
}  // namespace ov

class SelectCanvas : public QWidget {
    Q_OBJECT
public:
    // A start position at or below this (millimetres, either axis) means "none":
    // a page picture then puts the frame on the picture's top-left corner.
    static constexpr double kStartUnset = -1000000.0;

    explicit SelectCanvas(QWidget* parent = nullptr);
    ~SelectCanvas() override;

    // ---- State. Plain fields may be read and written by the editor; writing
    // one does not repaint (call update()). Starting values are the class's;
    // the selection container applies the editor's own (SelectControl).

    qint64 labelWid = 288;    // frame width, picture px (setLabelSize)
    qint64 labelHei = 432;    // frame height, picture px
    double labelWidIn = 0.0;  // frame width in inches as last given to setLabelSize
    double labelHeiIn = 0.0;  // frame height in inches
    double myScale = 100.0;   // page scale, percent (setScale)
    qint64 rotation = 0;      // page turn, degrees clockwise: 0, 90, 180, 270 (setRotation)
    // The page as loaded on white, neither turned nor scaled; and the displayed
    // picture (turned, then scaled). Both null until a page is shown. Set them
    // through setImage.
    QImage image2;
    QImage image;
    QString pictureLoc;  // the file shown (a PDF or a picture); empty before the first
    // The editor's page pop-up, filled with "1".."n" when a PDF is loaded (enabled
    // when n > 1). Not owned.
    QPointer<QComboBox> pdfPagesPopup;
    // Picture px under the frame's top-left corner: the picture is drawn with its
    // corner at canvas (viewX - xPos, viewY - yPos).
    qint64 xPos = -1;
    qint64 yPos = -1;
    // Where the frame goes on the next page picture, in millimetres (unrounded);
    // kStartUnset or below: the picture's top-left corner.
    double startXPos = -100000000.0;
    double startYPos = -100000000.0;
    // Canvas px of the frame's top-left corner as the last paint left it; the
    // mouse handlers hit-test against these.
    qint64 viewX = 0;
    qint64 viewY = 0;
    qint64 xOff = 0;  // grab point of a drag in progress
    qint64 yOff = 0;
    RectRef cropRect;  // crop rectangle, frame px; never null
    // Moved sections, frame px: section i copies MoveFromRects[i] of the page to
    // MoveToPoints[i]. Always equally long; change both at the same index.
    QList<RectRef> MoveFromRects;
    QList<PointRef> MoveToPoints;
    qint64 hoverMoveObject = -1;  // section held or selected, -1 none
    qint64 hoverCropHandle =
        -1;                 // crop edge under the mouse: -1 none, 0 top, 1 right, 2 bottom, 3 left
    bool hoverObj = false;  // the mouse is over the picture
    // The editor adjusts the extraction of an installed queue (set by loading).
    bool adjusting = false;
    // The container's scroll bars (not owned): the paint sets their range and
    // enabled state, the wheel adds to their values.
    QPointer<QScrollBar> horizontalScrollbar;
    QPointer<QScrollBar> verticalScrollbar;

    // ---- Computed properties.
    // The most labels across or down a page that the canvas takes: the preview
    // draws every label of the grid, so a count typed or stored beyond it is
    // held at it.
    static constexpr qint64 kMaxRepeats = 100;
    qint64 across() const { return macross; }
    // Labels across the page, held within 0..kMaxRepeats (0 is drawn as 1);
    // repaints.
    void setAcross(qint64 v);
    qint64 down() const { return mdown; }
    void setDown(qint64 v);  // labels down the page, as setAcross; repaints
    qint64 hSpace() const { return mhSpace; }
    void setHSpace(qint64 v);  // gap between labels of a row, picture px; repaints
    qint64 vSpace() const { return mvSpace; }
    void setVSpace(qint64 v);  // gap between rows, picture px; repaints
    // Moved-section mode: -1 normal (the mouse moves the page and crop edges),
    // 1 adding (the next press and drag draws a new section, the release turns
    // it into 0), 0 moving (a press picks a section, the drag moves it).
    qint64 MoveStep() const { return mMoveStep; }
    void setMoveStep(qint64 v);  // no repaint
    bool crops() const { return mcrops; }
    // Resets cropRect to the whole frame (also when the value is unchanged),
    // stores the mode, repaints.
    void setCrops(bool on);
    // Page of the PDF shown, from 1.
    qint64 PDFPage() const { return mPDFPage; }
    // Ignored for the current page, below 1 and beyond pageCount(); otherwise
    // shows that page (rendered off the user-interface thread). A page that
    // cannot be rendered keeps the page shown before, and PDFPage with it.
    void setPDFPage(qint64 page);
    // Pages of the PDF last loaded (0 before the first).
    int pageCount() const { return mPageCount; }

    // ---- Setters the editor calls (through SelectControl's forwarders).

    // Frame size; units "mm" (any case) for millimetres, anything else inches.
    // 72 px an inch, 72/25.4 px a millimetre, rounded (so 4 in is 288 px and
    // goes back to 101.6 mm unchanged). Recentres the frame, resets cropRect to
    // the whole frame, repaints.
    void setLabelSize(double width, double height, const QString& units);
    // Places the frame at (x, y) of the page picture: inches when `inches`,
    // millimetres otherwise, converted to px rounded. Repaints.
    void setPosition(double x, double y, bool inches);
    // Records the frame's place for every page picture set from now on (inches
    // are converted to millimetres, kept unrounded); applies it at once when a
    // page is shown. Repaints.
    void setStartPosition(double x, double y, bool inches);
    // Stores the turn and rebuilds the displayed picture when a page is loaded.
    void setRotation(qint64 degrees);
    // Stores the scale and rebuilds the displayed picture when a page is loaded.
    void setScale(double percent);
    // Recentres the frame in the control: viewX = (width - labelWid) / 2,
    // viewY likewise, truncated toward zero. Repaints.
    void resize();
    using QWidget::resize;

    // Shows page 1 of an existing PDF (extension "pdf", any case); anything else
    // is ignored. Opening and rendering run off the user-interface thread with
    // the loading wheel turning; FileDropped follows once the page is on screen
    // (see fileDroppedPending). A file that cannot be shown keeps the page shown
    // before and is reported through ov::ui().message.
    void setImageLocation(const QString& path);
    // Takes a file as a drop does: an existing PDF, JPG, JPEG, PNG or TIFF
    // (extension case ignored); returns false, with nothing shown, for others.
    bool dropFile(const QString& path);
    // Makes `picture` the page: puts it on white, rebuilds the displayed picture
    // and applies the start position.
    void setImage(const QImage& picture);

    // True while a file or page is being loaded; the canvas takes no input then.
    bool loading() const { return mLoading; }
    // True from a new file's page taking the canvas until FileDropped is raised
    // for it: in the turn of the event loop after the canvas's first paint of
    // the page, so that whatever the handlers lay over the window comes in the
    // frame after the page's own. A canvas that cannot paint now (hidden, its
    // window not exposed, wholly covered) raises it at once; a paint that never
    // comes delays it by kMostDroppedDelayMs at most. No press starts a drag
    // meanwhile.
    bool fileDroppedPending() const { return mDroppedPending; }
    static constexpr int kMostDroppedDelayMs = 100;
    // The thread the canvas loads its pages on.
    ov::LoadingThread& loadingThread() { return mLoader; }
    // The wheel that turns over the canvas while it loads.
    ProgressWheel* loadingWheel() const { return mWheel; }

    // The control's open handling (accepts file drops, recentres the frame).
    // Runs once; the first polish runs it when the owner has not.
    void openControl();

signals:
    // A press in adding mode added section `index`.
    void AddedMoveSection(qint64 index);
    // A press changed the selected section (-1 for none).
    void MoveSelectionChanged(qint64 index);
    // A drag moved the destination of section `index` (also raised when a
    // section drawn up or left is normalised on release).
    void MovedMoveSection(qint64 index);
    // A drag in adding mode resized section `index`.
    void ResizedMoveSection(qint64 index);
    // Backspace removed section `index` from both lists.
    void RemovedMoveSection(qint64 index);
    // The end of each paint (not when the frame has no area).
    void Redrew();
    // A dropped file or one given to setImageLocation has been shown and drawn;
    // the extension as its name spells it, without the dot.
    void FileDropped(const QString& extension);
    // A key release while a page is shown, or a drag step that moved the page.
    void selectionChanged();
    // Loading started (true) or ended (false).
    void loadingChanged(bool busy);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // Page pictures (SelectCanvasPicture.cpp).
    void DrawPic();
    void makeImage();
    void startLoad(const QString& path, bool newFile, int page);
    void finishLoad(quint64 generation, const QString& path, bool pdf, bool newFile, int page,
                    const ov::pages::Loaded& result);
    void setLoading(bool on);
    void retire(ov::pages::DocumentRef document, QImage page, QImage shown);
    void freeRetired();
    static QEvent::Type retireEventType();
    void fillPagePopup(int pages);
    void oweFileDropped(const QString& extension);
    void raiseFileDropped(quint64 id);
    bool canPaintNow() const;

    // Paint steps (SelectCanvasPaint.cpp).
    void paintEmpty(QPainter& g);
    void paintPage(QPainter& g);
    void setWindowTitleText(const QString& title);

    // Mouse and keys (SelectCanvasInput.cpp).
    void MouseMove(qint64 x, qint64 y);
    void MouseDown(qint64 x, qint64 y);
    void MouseDrag(qint64 x, qint64 y);
    void MouseUp();
    void KeyUp(int key);
    // Backspace, Delete and the arrows: the keys KeyUp acts on.
    static bool isEditingKey(int key);
    void MouseWheel(int deltaX, int deltaY);
    QString droppedPath(const QMimeData* data) const;

    qint64 macross = 1;
    qint64 mdown = 1;
    qint64 mhSpace = 0;
    qint64 mvSpace = 0;
    bool mcrops = false;
    qint64 mMoveStep = -1;
    qint64 mPDFPage = 1;
    qint64 mShownPage = 1;  // page whose picture is on screen
    int mPageCount = 0;
    ov::pages::DocumentRef mDocument;

    bool mOpened = false;
    bool mPressed = false;
    bool mLoading = false;
    quint64 mGeneration = 0;
    bool mFileLoading = false;  // a new file is being loaded
    qint64 mWaitingPage = 0;    // the page asked for meanwhile (0: none)
    bool mDroppedPending = false;
    quint64 mDroppedId = 0;  // which file's FileDropped is pending
    QString mDroppedExtension;
    ProgressWheel* mWheel = nullptr;
    ov::LoadingThread mLoader;  // one thread: loads run in the order asked
    // What replaced pages left behind, until it is handed to the loading thread.
    struct Retired {
        ov::pages::DocumentRef document;
        QImage page, shown;
    };
    std::vector<Retired> mRetired;
};
