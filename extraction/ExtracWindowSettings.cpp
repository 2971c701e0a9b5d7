// The extraction editor's ties to the extraction settings: the load at a
// maintenance opening, Save, Back/Cancel, "Add Shipment Extraction" and the
// hidden preset tool, each through the settings' functions and their endings.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include "controls/LocalisedControls.h"
#include "controls/SelectControl.h"
#include "controls/Translator.h"
#include "core/UiHost.h"
#include "extraction/ExtracWindow.h"
#include "extraction/ExtractionPreset.h"

using ov::extraction::EditorFields;
using ov::extraction::Ending;

// LoadSettings fills "%1" with the name of the first setting the load found missing.
QString ExtracWindow::unreadableText() {
    return QStringLiteral(
        "The extraction settings of this printer cannot be read: the setting \"%1\" is "
        "missing.");
}

// The settings functions work on this copy of the editor's state, and applyFields writes a copy
// back.
EditorFields ExtracWindow::fields() const {
    EditorFields f;
    f.rotation = rotation;
    f.scaleFld = scaleFld->text();
    f.scaleSlider = scaleSlider->value();
    f.PDFVAdjustFld = PDFVAdjustFld->text();
    f.accrFld = accrFld->text();
    f.downFld = downFld->text();
    f.HorizGapFld = HorizGapFld->text();
    f.VertGapFld = VertGapFld->text();
    f.cropCheck = cropCheck->isChecked();
    f.multipleLabels = multipleLabels();
    f.cancelBtnCaption = cancelBtn->text();
    f.shipping = shippingArea;
    f.loaded = loadedValues;
    return f;
}

void ExtracWindow::applyFields(const EditorFields& f) {
    rotation = f.rotation;
    {
        // The blockers stop the handlers from running. Otherwise a stored scale of 30 would first
        // set the slider to 50, whose handler writes "50" into the field and the canvas. The field
        // would then show 30 while the canvas kept 50.
        const QSignalBlocker slider(scaleSlider), field(scaleFld), crop(cropCheck);
        scaleSlider->setValue(f.scaleSlider);
        scaleFld->setText(f.scaleFld);
        cropCheck->setChecked(f.cropCheck);
    }
    PDFVAdjustFld->setText(f.PDFVAdjustFld);
    accrFld->setText(f.accrFld);
    downFld->setText(f.downFld);
    HorizGapFld->setText(f.HorizGapFld);
    VertGapFld->setText(f.VertGapFld);
    setMultipleLabels(f.multipleLabels);
    cancelBtn->setText(f.cancelBtnCaption);
    shippingArea = f.shipping;
    loadedValues = f.loaded;
}

// Whatever the load wrote before it stopped is applied. Only a missing key returns false, so a
// printer that does not extract still counts as loaded.
bool ExtracWindow::LoadSettings() {
    EditorFields f = fields();
    const ov::extraction::LoadResult r = loadExtraction(*SelectControl1->editCanvas(), f);
    applyFields(f);
    if (r.status != ov::extraction::LoadStatus::MissingKey) return true;
    ov::ui().message(Translator::Localise(unreadableText()).arg(r.missingKey));
    return false;
}

// endEditor decides whether the editor may close. When it may, the ending and its values are kept
// for the caller before done(). Only a save gives Accepted.
void ExtracWindow::finish(Ending e) {
    const ov::extraction::EditorEnd end =
        ov::extraction::endEditor(e, maintenance, SelectControl1->editCanvas()->adjusting);
    if (!end.close) return;  // refused: the message is shown, the editor stays
    saveValues = end.saveValues;
    mEnding = e;
    mEnd = end;
    done(e == Ending::Saved ? QDialog::Accepted : QDialog::Rejected);
}

void ExtracWindow::saveBtn_Action() {
    finish(ov::extraction::saveExtraction(*SelectControl1->editCanvas(), fields()));
}

void ExtracWindow::cancelBtn_Action() {
    finish(Ending::Cancelled);
}

// Only the shipping area is taken from the copy, and only when addShippingArea reports it was
// added. The copy's other fields are dropped.
void ExtracWindow::addShipp_Action() {
    EditorFields f = fields();
    if (ov::extraction::addShippingArea(*SelectControl1->editCanvas(), f))
        shippingArea = f.shipping;
}

// The preset takes the margin and scale fields as typed, with their units set by the first unit
// button.
void ExtracWindow::saveBtn1_Action() {
    ov::extraction::PresetFields p;
    p.site = TextField2->text();
    p.name = TextField1->text();
    p.leftMargin = lMargFld->text();
    p.topMargin = tMargFld->text();
    p.millimetres = inmm[0]->isChecked();
    p.scale = scaleFld->text();
    p.rotation = rotation;
    ov::extraction::savePreset(*SelectControl1->editCanvas(), p);
}
