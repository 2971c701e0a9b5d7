// The extraction editor's handlers: label size, scale, rotation and PDF page;
// margins, crop, the page-two help and dropped files; the moved-sections list
// beside the canvas; labels across and down with their gaps.
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <cmath>

#include "catalogue/LabelSize.h"
#include "controls/AreasPallette.h"
#include "controls/FormControls.h"
#include "controls/Painting.h"
#include "controls/PreviewControl.h"
#include "controls/SelectControl.h"
#include "controls/Translator.h"
#include "core/Helpers.h"
#include "core/UiHost.h"
#include "dialogs/MoreInfoWindow.h"
#include "extraction/ExtracWindow.h"
#include "extraction/ExtractionSettings.h"

// Every number field reads a decimal comma or point alike, as the settings'
// load writes them and their save reads them.
using ov::extraction::fieldNumber;

namespace {

constexpr int kMinScale = 50;
constexpr int kMaxScale = 100;
// The veil behind the multiple-labels question: black, half covering.
const QColor kVeil(0, 0, 0, 128);

bool isCommitKey(const QString& key) {
    return key == QLatin1String("\r") || key == QLatin1String("\n");
}

// A count field's number, the fraction dropped (empty reads 0), held at the
// canvas's largest; the field then shows the largest too.
qint64 takeCount(QLineEdit* field) {
    if (fieldNumber(field->text()) > double(SelectCanvas::kMaxRepeats))
        field->setText(QString::number(SelectCanvas::kMaxRepeats));
    const double v = std::trunc(fieldNumber(field->text()));
    return v <= 0 ? 0 : qint64(v);
}

}  // namespace

// ---------------------------------------------------------------- texts

QString ExtracWindow::labelSize(const QString& l) {
    return Translator::constantText("ExtracWindow", "labelSize", "Label Size:", l);
}
QString ExtracWindow::rotationText(const QString& l) {
    return Translator::constantText("ExtracWindow", "rotationText", "Rotation:", l);
}
QString ExtracWindow::scale(const QString& l) {
    return Translator::constantText("ExtracWindow", "scale", "Scale:", l);
}
QString ExtracWindow::PDFPage(const QString& l) {
    return Translator::constantText("ExtracWindow", "PDFPage", "PDF Page:", l);
}
QString ExtracWindow::CropText(const QString& l) {
    return Translator::constantText("ExtracWindow", "CropText", "Crop:", l);
}
QString ExtracWindow::CropHelpTag(const QString& l) {
    return Translator::constantText("ExtracWindow", "CropHelpTag",
                                    "For removing unwanted parts of a label", l);
}
QString ExtracWindow::repeatsButtonText(const QString& l) {
    return Translator::constantText("ExtracWindow", "repeatsButtonText", "Multiple Labels", l);
}
QString ExtracWindow::repeatsButtonHelpTag(const QString& l) {
    return Translator::constantText("ExtracWindow", "repeatsButtonHelpTag",
                                    "For extracting multiple labels from one sheet.", l);
}
QString ExtracWindow::move(const QString& l) {
    return Translator::constantText("ExtracWindow", "move", "Edit Move Sections", l);
}
QString ExtracWindow::moveHelpTag(const QString& l) {
    return Translator::constantText("ExtracWindow", "moveHelpTag",
                                    "Move part of the label to another location.", l);
}
QString ExtracWindow::ship(const QString& l) {
    return Translator::constantText("ExtracWindow", "ship", "Add Shipment Extraction", l);
}
QString ExtracWindow::shipHelpTag(const QString& l) {
    return Translator::constantText("ExtracWindow", "shipHelpTag",
                                    "Use part of the sheet as shipping instructions", l);
}
QString ExtracWindow::PDFPageAdjust(const QString& l) {
    return Translator::constantText("ExtracWindow", "PDFPageAdjust", "Page 2+ Vertical Adjust:", l);
}
QString ExtracWindow::acrossText(const QString& l) {
    return Translator::constantText("ExtracWindow", "acrossText", "Across:", l);
}
QString ExtracWindow::downText(const QString& l) {
    return Translator::constantText("ExtracWindow", "downText", "Down:", l);
}

QString ExtracWindow::vAdjustInfoText() {
    const QString cr2 = QStringLiteral("\r\r");
    return QStringLiteral(
               "Some shipping companies move the label up after the first page of "
               "labels.") +
           cr2 +
           QStringLiteral(
               "For example UPS recently changed their layout to make the second page "
               "label 20mm higher up than on the first page.") +
           cr2 +
           QStringLiteral(
               "If you have this issue with your labels enter the amount the label "
               "needs to be moved in mm into the box to the right.");
}

QString ExtracWindow::scaleBelowText() {
    return QStringLiteral("To maintain the labels readability you cannot scale it below 50%");
}

QString ExtracWindow::scaleAboveText() {
    return QStringLiteral("To keep the label's measurements right you cannot scale it above 100%");
}

// ---------------------------------------------------------------- first bar

void ExtracWindow::sizesPop_Change() {
    const int row = sizesPop->currentIndex();
    if (row < 0) return;  // emptied for refilling
    const auto size = sizesPop->itemData(row).value<UtilityMod::LabelSizeRef>();
    if (!size) return;
    SelectControl1->setLabelSize(size->WidthInches(), size->HeightInches(), QStringLiteral("in"));
}

void ExtracWindow::rotBtn_Action() {
    rotation += 90;
    if (rotation >= 360) rotation = 0;
    SelectControl1->setRotation(rotation);
}

void ExtracWindow::scaleSlider_ValueChanged() {
    scaleFld->setText(QString::number(scaleSlider->value()));
    SelectControl1->setScale(scaleSlider->value());
}

// The canvas takes the field's text as it stands now: a slider change on the
// way may have rewritten it.
void ExtracWindow::setCanvasScale() {
    SelectControl1->setScale(fieldNumber(scaleFld->text()));
}

void ExtracWindow::scaleFld_TextChange() {
    if (scaleFld->text().isEmpty()) return;
    const double v = fieldNumber(scaleFld->text());
    if (v == scaleSlider->value()) {
        SelectControl1->setScale(v);
        return;
    }
    // Outside 50 to 100 the commit decides (typing 75 passes through 7).
    if (v < kMinScale || v > kMaxScale) return;
    scaleSlider->setValue(int(std::trunc(v)));
    setCanvasScale();
}

bool ExtracWindow::scaleFld_KeyDown(const QString& key) {
    if (isCommitKey(key)) commitScale();
    return false;
}

void ExtracWindow::scaleFld_LostFocus() {
    commitScale();
}

// The scale stays within 50 to 100 %: a value outside is corrected to the
// nearer end with a message. With Option held a scale below 50 is taken, but
// never one of 0 or less.
void ExtracWindow::commitScale() {
    if (scaleFld->text().isEmpty()) return;
    // Only a scale typed since the last commit is judged: one that the stored
    // settings or an earlier commit put there (30, taken with Option) stays.
    if (!scaleFld->isModified()) return;
    scaleFld->setModified(false);
    double v = fieldNumber(scaleFld->text());
    if (v == scaleSlider->value()) {
        SelectControl1->setScale(v);
        return;
    }
    const bool option = ov::ui().modifiers().testFlag(Qt::AltModifier);
    if (v > kMaxScale) {
        scaleFld->setText(QString::number(kMaxScale));
        ov::ui().message(Translator::Localise(scaleAboveText()));
    } else if (v < kMinScale && (!option || v <= 0)) {
        scaleFld->setText(QString::number(kMinScale));
        ov::ui().message(Translator::Localise(scaleBelowText()));
    }
    v = fieldNumber(scaleFld->text());
    if (v < kMinScale) {
        // The slider shows its least; the field keeps the smaller scale.
        const QSignalBlocker quiet(scaleSlider);
        scaleSlider->setValue(kMinScale);
    } else {
        scaleSlider->setValue(int(std::trunc(v)));
    }
    setCanvasScale();
}

void ExtracWindow::pdfPagePopup_Open() {
    SelectControl1->editCanvas()->pdfPagesPopup = pdfPagePopup;
}

void ExtracWindow::pdfPagePopup_Change() {
    SelectControl1->editCanvas()->setPDFPage(pdfPagePopup->currentIndex() + 1);
}

// ---------------------------------------------------------------- second bar

void ExtracWindow::placeByMargins(const QLineEdit* changed) {
    if (changed->text().isEmpty()) return;
    SelectControl1->setPosition(fieldNumber(lMargFld->text()), fieldNumber(tMargFld->text()), true);
}

void ExtracWindow::tMargFld_TextChange() {
    placeByMargins(tMargFld);
}

void ExtracWindow::lMargFld_TextChange() {
    placeByMargins(lMargFld);
}

void ExtracWindow::cropCheck_Action() {
    SelectControl1->editCanvas()->setCrops(cropCheck->isChecked());
}

bool ExtracWindow::Oval1_MouseDown(int, int) {
    return true;
}

void ExtracWindow::Oval1_MouseUp(int, int) {
    moreinfo* info = moreinfo::shared();
    info->setText(ov::form::withLineBreaks(Translator::Localise(vAdjustInfoText())));
    info->showModal();
}

void ExtracWindow::SelectControl1_RedrewCanvas() {
    PreviewControl1->previewCanvas()->update();
}

void ExtracWindow::SelectControl1_FileDropped(const QString& ext) {
    if (SelectControl1->editCanvas()->adjusting) return;
    if (ext.compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) return;
    showRepeatsPopup();
}

// ---------------------------------------------------------------- moved sections

void ExtracWindow::moveBtn_Action() {
    if (!AreasPallette1->isHidden()) return;
    AreasPallette1->setVisible(true);
    QRect area = SelectControl1->geometry();
    area.setWidth(area.width() - AreasPallette1->width());
    SelectControl1->setGeometry(area);
    AreasPallette1->move(area.left() + area.width(), area.top());
    keepPlace(SelectControl1);
    keepPlace(AreasPallette1);
    SelectCanvas* c = SelectControl1->editCanvas();
    AreasPallette1->LoadAreas(c->MoveFromRects, c->MoveToPoints);
    c->setMoveStep(0);
    c->update();
}

void ExtracWindow::AreasPallette1_AddArea() {
    SelectCanvas* c = SelectControl1->editCanvas();
    c->setMoveStep(1);
    c->update();
}

void ExtracWindow::AreasPallette1_RemoveArea(qint64 index) {
    SelectCanvas* c = SelectControl1->editCanvas();
    if (index >= 0 && index < c->MoveFromRects.size() && index < c->MoveToPoints.size()) {
        c->MoveFromRects.removeAt(index);
        c->MoveToPoints.removeAt(index);
    }
    c->hoverMoveObject = -1;
    c->setMoveStep(0);
    c->update();
}

void ExtracWindow::AreasPallette1_SelectionChanged(qint64 index) {
    SelectCanvas* c = SelectControl1->editCanvas();
    c->hoverMoveObject = index;
    c->update();
}

void ExtracWindow::AreasPallette1_AreasDone() {
    SelectCanvas* c = SelectControl1->editCanvas();
    if (!AreasPallette1->isHidden()) {
        c->setMoveStep(-1);
        QRect area = SelectControl1->geometry();
        area.setWidth(width());
        SelectControl1->setGeometry(area);
        AreasPallette1->move(width(), AreasPallette1->y());
        AreasPallette1->setVisible(false);
        keepPlace(SelectControl1);
        keepPlace(AreasPallette1);
    }
    c->update();
}

void ExtracWindow::SelectControl1_AddedMoveSection(const RectRef& rect, const PointRef& point) {
    AreasPallette1->AddedArea(rect, point);
}

void ExtracWindow::SelectControl1_MovedMoveSection(qint64 index) {
    SelectCanvas* c = SelectControl1->editCanvas();
    if (index < 0 || index >= c->MoveFromRects.size() || index >= c->MoveToPoints.size()) return;
    AreasPallette1->AreasMoved(c->MoveFromRects.at(index), c->MoveToPoints.at(index), index);
}

void ExtracWindow::SelectControl1_RemovedMoveSection(qint64 index) {
    AreasPallette1->RemovedArea(index);
}

void ExtracWindow::SelectControl1_MoveSelectionChanged(qint64 index) {
    AreasPallette1->ChangeSelection(index);
}

// ---------------------------------------------------------------- multiple labels

void ExtracWindow::showRepeatsPopup() {
    const bool veiled = !repeatsBack->isHidden();
    repeatsBack->setGeometry(0, 0, width(), height());
    if (!veiled) veilLastFrame();
    repeatsBack->setVisible(true);
    keepPlace(repeatsBack);
    repeatsPopup->setVisible(true);
    repeatsPopup->move((width() - repeatsPopup->width()) / 2,
                       (height() - repeatsPopup->height()) / 2);
    keepPlace(repeatsPopup);
}

void ExtracWindow::hideRepeatsPopup() {
    endVeiledFrame();
    repeatsPopup->setVisible(false);
    repeatsBack->setVisible(false);
}

// The question comes in the frame after the page's, and the translucent veil
// would have every control under it paint again for that frame, unchanged. Where
// the window keeps its last frame, the veil counts as opaque for its first frame
// and is laid over that frame's pixels: only the veil and the question paint,
// and the pixels are those of the veil over the window painted anew.
void ExtracWindow::veilLastFrame() {
    mVeilOverLastFrame = ov::keepsLastFrame(this);
    repeatsBack->setAttribute(Qt::WA_OpaquePaintEvent, mVeilOverLastFrame);
}

// After its first frame the veil is translucent again, and the controls under it
// paint once more behind the question, in case one changed in the meantime.
void ExtracWindow::endVeiledFrame() {
    mVeilOverLastFrame = false;
    if (!repeatsBack->testAttribute(Qt::WA_OpaquePaintEvent)) return;
    repeatsBack->setAttribute(Qt::WA_OpaquePaintEvent, false);
    repeatsBack->update();
}

void ExtracWindow::repeatBtn_Action() {
    showRepeatsPopup();
}

void ExtracWindow::repeatsYBtn_Action() {
    setMultipleLabels(true);
    repeatsPopPage->setCurrentIndex(1);
}

void ExtracWindow::repeatsNBtn_Action() {
    hideRepeatsPopup();
}

void ExtracWindow::repeatsPopDoneBtn_Action() {
    SelectCanvas* c = SelectControl1->editCanvas();
    c->setAcross(takeCount(accrFld));
    c->setDown(takeCount(downFld));
    hideRepeatsPopup();
    setMultipleLabels(c->across() > 1 || c->down() > 1);
}

void ExtracWindow::commitCount(QLineEdit* field, bool across) {
    const qint64 n = field->text().isEmpty() ? 1 : takeCount(field);
    SelectCanvas* c = SelectControl1->editCanvas();
    if (across)
        c->setAcross(n);
    else
        c->setDown(n);
}

void ExtracWindow::accrFld_LostFocus() {
    commitCount(accrFld, true);
}

bool ExtracWindow::accrFld_KeyDown(const QString& key) {
    if (isCommitKey(key)) commitCount(accrFld, true);
    return false;
}

void ExtracWindow::downFld_LostFocus() {
    commitCount(downFld, false);
}

bool ExtracWindow::downFld_KeyDown(const QString& key) {
    if (isCommitKey(key)) commitCount(downFld, false);
    return false;
}

void ExtracWindow::commitGap(QLineEdit* field, bool horizontal) {
    const qint64 px = field->text().isEmpty() ? 0 : HelperMod::mmToPx(fieldNumber(field->text()));
    SelectCanvas* c = SelectControl1->editCanvas();
    if (horizontal)
        c->setHSpace(px);
    else
        c->setVSpace(px);
}

void ExtracWindow::HorizGapFld_LostFocus() {
    commitGap(HorizGapFld, true);
}

bool ExtracWindow::HorizGapFld_KeyDown(const QString& key) {
    if (isCommitKey(key)) commitGap(HorizGapFld, true);
    return false;
}

void ExtracWindow::VertGapFld_LostFocus() {
    commitGap(VertGapFld, false);
}

bool ExtracWindow::VertGapFld_KeyDown(const QString& key) {
    if (isCommitKey(key)) commitGap(VertGapFld, false);
    return false;
}

void ExtracWindow::repeatsBack_Paint(QPainter& g) {
    if (repeatsBack->testAttribute(Qt::WA_OpaquePaintEvent)) {
        // Once laid over the last frame, the veil is there until the controls
        // under it paint again.
        if (!std::exchange(mVeilOverLastFrame, false)) return;
        QMetaObject::invokeMethod(this, &ExtracWindow::endVeiledFrame, Qt::QueuedConnection);
    }
    ov::fillBlended(g, repeatsBack->rect(), kVeil);
}

void ExtracWindow::repeatsPopup_Paint(QPainter& g) {
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(231, 231, 231));
    g.drawRoundedRect(QRectF(repeatsPopup->rect()), 2.5, 2.5);
}

bool ExtracWindow::repeatsBack_MouseDown(int, int) {
    return true;
}

void ExtracWindow::repeatsBack_MouseMove(int, int) {
    setCursor(Qt::ArrowCursor);
}
