#pragma once
// The extraction editor (ExtracWindow): a sample PDF page or picture under a
// frame of the queue's label size, with the controls that set label size,
// scale, rotation, PDF page, crop, labels across and down with their gaps,
// moved sections and the page-two adjustment, and Back and Save.
//
// Two ways in: ModifyExtraction (maintenance: a new window, loaded from the
// queue's settings, modal, returns whether the person saved) and the shared
// editor (the set-up wizard, and a PDF opened on the program while an editor is
// open). Leaving by the window manager's close, Alt+F4 or Escape is Back.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <map>

#include "controls/EdgeLocks.h"
#include "controls/RectPoint.h"
#include "extraction/ExtractionSettings.h"

class AreasPallette;
class LabelT;
class PopupMenu;
class PreviewControl;
class PushButtonT;
class QCheckBox;
class QLineEdit;
class QPainter;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTimer;
class SelectControl;

namespace ov::form {
class FormCanvas;
class FormOval;
class FormRect;
}  // namespace ov::form

class ExtracWindow : public QDialog {
    Q_OBJECT
public:
    // What the set-up guide shown at every opening is chosen from: the source
    // application and courier chosen in the wizard, and the courier row's tag.
    // The wizard sets it before it opens the editor; maintenance leaves the
    // courier empty (its first row), which gives the four-step guide.
    struct GuideChoice {
        QString sourceApp;
        QString courier;
        QString courierTag;
    };
    static GuideChoice& guideChoice();

    // The text shown, and the editor not opened, while the queue has no label
    // size (UtilityMod::sizes is empty).
    static QString noSizesText();

    // The text shown, and the editor not opened, when the queue's stored
    // extraction lacks a setting (%1: its name).
    static QString unreadableText();

    // Maintenance: a new editor for the queue whose settings and sizes were just
    // read, loaded from its settings, shown modally. True when the person saved;
    // false after Back/Cancel, a close, "Extraction not required.", or when it
    // cannot open (no sizes, a stored setting missing). After true the caller
    // rewrites the queue's PPD and reinstalls it; after false it changes nothing.
    static bool ModifyExtraction();
    // The shared editor: the open editor, or a new one (deleted when it closes),
    // not loaded from any queue: it starts from the form. Null, with
    // noSizesText() shown, when there is no label size to open with.
    static ExtracWindow* shared();
    // The wizard's way in: shows the shared editor modally and waits, then says
    // what the wizard does: wizardPage 13 after Save, 14 after "Extraction not
    // required.", 18 after Back or a close; close false (and page -1) when no
    // editor could open. The editor has already set the cancel flag, closed or
    // opened the guide windows and written the settings.
    static ov::extraction::EditorEnd showSharedModal();
    // The editor that is open now (the latest opened), or null.
    static ExtracWindow* openEditor();
    // A PDF opened on the program while an editor is open goes to its canvas.
    static void documentOpened(const QString& path);

    // The screens' rectangles (global coordinates) the height fit looks at;
    // the desktop's own when no source is set (an empty function restores it).
    static void setScreenSource(std::function<QList<QRect>()> source);
    // The index of the first screen containing (x, y), -1 for none.
    static int ScreenFromXY(int x, int y);

    // Builds the form and runs the opening steps.
    explicit ExtracWindow(QWidget* parent = nullptr);
    ~ExtracWindow() override;

    // ---- Localisable texts: key "ExtracWindow." + name, English fallback.
    static QString labelSize(const QString& language = QString());
    static QString rotationText(const QString& language = QString());
    static QString scale(const QString& language = QString());
    static QString PDFPage(const QString& language = QString());
    static QString CropText(const QString& language = QString());
    static QString CropHelpTag(const QString& language = QString());
    static QString repeatsButtonText(const QString& language = QString());
    static QString repeatsButtonHelpTag(const QString& language = QString());
    using QWidget::move;
    static QString move(const QString& language = QString());
    static QString moveHelpTag(const QString& language = QString());
    static QString ship(const QString& language = QString());
    static QString shipHelpTag(const QString& language = QString());
    static QString PDFPageAdjust(const QString& language = QString());
    static QString acrossText(const QString& language = QString());
    static QString downText(const QString& language = QString());

    // The explanation of the page-two adjustment ("?"), paragraphs parted by
    // two carriage returns.
    static QString vAdjustInfoText();
    // The refusals of the scale field.
    static QString scaleBelowText();
    static QString scaleAboveText();

    // ---- Window properties.
    bool multipleLabels() const { return mmultipleLabels; }
    // Lays the window out for one label a page (the canvas alone) or several
    // (preview strip and gap fields under a shorter canvas); the same value
    // again changes nothing.
    void setMultipleLabels(bool on);
    qint64 pre = 1;  // unit of the hidden size and margin fields: 1 inches
    bool resizingPreview = false;
    qint64 rotation = 0;
    bool saveValues = true;
    bool showingAdv = false;
    // The shipment-instructions area "Add Shipment Extraction" recorded
    // (shipping, shippingtop, ... ; all 0 in a new window).
    ov::extraction::ShippingArea shippingArea;
    // What the load set from the stored settings (kept as stored while unchanged).
    ov::extraction::LoadedValues loadedValues;
    // Opened by ModifyExtraction for an installed queue (Back then sets
    // ov::win().retval); false for the wizard's editor.
    bool maintenance = false;
    // How the window ended (Cancelled until Save ends it) and what is left for
    // its opener to do.
    ov::extraction::Ending ending() const { return mEnding; }
    ov::extraction::EditorEnd editorEnd() const { return mEnd; }

    // The window's fields as the settings' save and load take them, and back.
    // Applying sets the controls without running their handlers (the load has
    // already brought the canvas to the same state).
    ov::extraction::EditorFields fields() const;
    void applyFields(const ov::extraction::EditorFields& f);
    // Replaces the opening state with the queue's stored extraction (the
    // maintenance road). False, with unreadableText() shown, when a stored
    // setting is missing: the window is then not shown.
    bool LoadSettings();

    // ---- Controls, in the order they are made (also their stacking order).
    ov::form::FormRect* bgRect = nullptr;
    QLineEdit* scaleFld = nullptr;
    LabelT* rotLbl = nullptr;
    QSlider* scaleSlider = nullptr;
    LabelT* scaleLbl = nullptr;
    LabelT* lblSizeLbl = nullptr;
    PopupMenu* sizesPop = nullptr;
    LabelT* pdfPageLbl = nullptr;
    PopupMenu* pdfPagePopup = nullptr;
    ov::form::FormRect* seperator1 = nullptr;
    ov::form::FormRect* seperator2 = nullptr;
    ov::form::FormRect* seperator3 = nullptr;
    PushButtonT* rotBtn = nullptr;
    QCheckBox* barcodeChk = nullptr;
    LabelT* heiLbl = nullptr;
    QLineEdit* labelHeiFld = nullptr;
    QLineEdit* labelWidFld = nullptr;
    LabelT* widLbl = nullptr;
    QRadioButton* inmm[2] = {nullptr, nullptr};  // 0 "mm", 1 "in"
    LabelT* measLbl = nullptr;
    PushButtonT* saveBtn1 = nullptr;
    QLineEdit* TextField2 = nullptr;
    QLineEdit* TextField1 = nullptr;
    QTimer* Timer1 = nullptr;
    LabelT* leftLbl1 = nullptr;
    LabelT* topLbl1 = nullptr;
    LabelT* remMargLbl = nullptr;
    LabelT* leftLbl = nullptr;
    LabelT* topLbl = nullptr;
    QLineEdit* tMargFld = nullptr;
    QLineEdit* lMargFld = nullptr;
    ov::form::FormRect* repeatBox = nullptr;
    QCheckBox* cropCheck = nullptr;
    LabelT* cropLbl = nullptr;
    ov::form::FormRect* seperator4 = nullptr;
    ov::form::FormRect* seperator5 = nullptr;
    PushButtonT* moveBtn = nullptr;
    PushButtonT* repeatBtn = nullptr;
    ov::form::FormRect* seperator6 = nullptr;
    QLineEdit* PDFVAdjustFld = nullptr;
    LabelT* pdfVAdjustLbl = nullptr;
    LabelT* pdfVAdjustLbl1 = nullptr;
    ov::form::FormOval* Oval1 = nullptr;
    LabelT* Label13 = nullptr;
    PushButtonT* addShipp = nullptr;
    ov::form::FormRect* seperator7 = nullptr;
    ov::form::FormRect* saveCanBox = nullptr;
    PushButtonT* cancelBtn = nullptr;
    PushButtonT* saveBtn = nullptr;
    PreviewControl* PreviewControl1 = nullptr;
    SelectControl* SelectControl1 = nullptr;
    AreasPallette* AreasPallette1 = nullptr;
    ov::form::FormCanvas* gapCanv = nullptr;
    LabelT* HorizGapLbl = nullptr;
    LabelT* VertGapLbl = nullptr;
    QLineEdit* VertGapFld = nullptr;
    QLineEdit* HorizGapFld = nullptr;
    ov::form::FormCanvas* repeatsBack = nullptr;
    ov::form::FormCanvas* moveBox = nullptr;
    PushButtonT* movePopCloseBtn = nullptr;
    LabelT* moveLbl = nullptr;
    PushButtonT* editSectBtn = nullptr;
    QCheckBox* moveCheck = nullptr;
    ov::form::FormCanvas* repeatsPopup = nullptr;
    QStackedWidget* repeatsPopPage = nullptr;
    LabelT* Label1 = nullptr;
    LabelT* acrLbl = nullptr;
    QLineEdit* accrFld = nullptr;
    LabelT* dwnLbl = nullptr;
    QLineEdit* downFld = nullptr;
    PushButtonT* repeatsPopDoneBtn = nullptr;
    PushButtonT* repeatsYBtn = nullptr;
    PushButtonT* repeatsNBtn = nullptr;
    LabelT* Label2 = nullptr;

    // ---- Handlers (control + "_" + event).
    void Event_Open();
    void Event_Close();
    bool Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y);
    void PreviewControl1_Open();
    void PreviewControl1_MouseMove(int x, int y);
    void PreviewControl1_MouseExit();
    void Timer1_Action();

    void sizesPop_Change();
    void rotBtn_Action();
    void scaleSlider_ValueChanged();
    void scaleFld_TextChange();
    bool scaleFld_KeyDown(const QString& key);
    void scaleFld_LostFocus();
    void pdfPagePopup_Open();
    void pdfPagePopup_Change();

    void tMargFld_TextChange();
    void lMargFld_TextChange();
    void cropCheck_Action();
    bool Oval1_MouseDown(int x, int y);
    void Oval1_MouseUp(int x, int y);
    void SelectControl1_RedrewCanvas();
    void SelectControl1_FileDropped(const QString& ext);

    void moveBtn_Action();
    void AreasPallette1_AddArea();
    void AreasPallette1_RemoveArea(qint64 index);
    void AreasPallette1_SelectionChanged(qint64 index);
    void AreasPallette1_AreasDone();
    void SelectControl1_AddedMoveSection(const RectRef& rect, const PointRef& point);
    void SelectControl1_MovedMoveSection(qint64 index);
    void SelectControl1_RemovedMoveSection(qint64 index);
    void SelectControl1_MoveSelectionChanged(qint64 index);

    void repeatBtn_Action();
    void repeatsYBtn_Action();
    void repeatsNBtn_Action();
    void repeatsPopDoneBtn_Action();
    void accrFld_LostFocus();
    bool accrFld_KeyDown(const QString& key);
    void downFld_LostFocus();
    bool downFld_KeyDown(const QString& key);
    void HorizGapFld_LostFocus();
    bool HorizGapFld_KeyDown(const QString& key);
    void VertGapFld_LostFocus();
    bool VertGapFld_KeyDown(const QString& key);
    void repeatsBack_Paint(QPainter& g);
    void repeatsPopup_Paint(QPainter& g);
    bool repeatsBack_MouseDown(int x, int y);
    void repeatsBack_MouseMove(int x, int y);

    // Save, Back (or "Cancel"), "Add Shipment Extraction" and the hidden
    // preset tool's Save (ExtracWindowSettings.cpp). Back saves nothing; on the
    // maintenance road it sets the caller's cancel flag, otherwise it closes
    // the set-up guide.
    void saveBtn_Action();
    void cancelBtn_Action();
    void addShipp_Action();
    void saveBtn1_Action();

    // A control's place changed by code: anchors keep it there from now on.
    void keepPlace(QWidget* w);
    // Places every anchored control for the window's present size.
    void applyAnchors();

    // Back for every way of leaving that is not Back or Save.
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Form (ExtracWindowForm.cpp).
    void buildForm();
    void buildBars();
    void buildHiddenStrip();
    void buildPanels();
    void connectHandlers();
    void anchor(QWidget* w, Qt::Edges edges);

    // Handlers' helpers (ExtracWindowHandlers.cpp).
    void commitScale();
    void placeByMargins(const QLineEdit* changed);
    void setCanvasScale();
    void showRepeatsPopup();
    void hideRepeatsPopup();
    void veilLastFrame();
    void endVeiledFrame();
    void commitCount(QLineEdit* field, bool across);
    void commitGap(QLineEdit* field, bool horizontal);

    // Ends the window as the settings say for `e` (a refused save stays open).
    void finish(ov::extraction::Ending e);

    bool mmultipleLabels = false;
    // The veil's first frame is laid over the window's last frame as it stands
    // (none of the controls under it paints for it).
    bool mVeilOverLastFrame = false;
    bool mClosed = false;
    ov::extraction::Ending mEnding = ov::extraction::Ending::Cancelled;
    ov::extraction::EditorEnd mEnd;
    // Anchors of the controls of each parent (the window and its containers).
    std::map<QWidget*, ov::EdgeLocks> mLocks;
};
