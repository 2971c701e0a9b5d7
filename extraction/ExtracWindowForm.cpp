// The extraction editor's form: its 74 controls in the order they are made,
// with their places, anchors, texts and first states, and the handlers bound
// to their events.
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

#include "controls/AppTexts.h"
#include "controls/AreasPallette.h"
#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "controls/Painting.h"
#include "controls/PreviewControl.h"
#include "controls/SelectControl.h"
#include "extraction/ExtracWindow.h"

using ov::form::Box;
using ov::form::ButtonLook;
using ov::form::FieldLook;
using ov::form::FormBuilder;
using ov::form::LabelLook;

namespace {

// Short aliases for the Qt edges, combined with | into the edge sets passed to anchor throughout
// this file, e.g. L | R | B for the bars.
constexpr Qt::Edges L = Qt::LeftEdge;
constexpr Qt::Edges T = Qt::TopEdge;
constexpr Qt::Edges R = Qt::RightEdge;
constexpr Qt::Edges B = Qt::BottomEdge;

// Font family names shared by the look helpers and by direct calls; kArial is the default family
// for labels, buttons and fields alike.
const QString kArial = QStringLiteral("Arial");
const QString kSystem = QStringLiteral("System");

// Fill and border shared by the three bottom boxes; barBorder also gives both colours of every
// divider, so a divider draws as one solid colour.
QColor barFill() {
    return ov::rgb(0xE6E6E6);
}
QColor barBorder() {
    return ov::rgb(0xCCCCCC);
}

// A label of this form: left-aligned, Arial at the desktop's size unless told.
LabelLook look(Qt::Alignment align = Qt::AlignLeft, double size = 0, const QString& font = kArial,
               bool multiLine = false) {
    // Only these four members are set; any other LabelLook member keeps its default, so callers
    // change it after the call, as the "?" label does with bold.
    LabelLook l;
    l.size = size;
    l.align = align;
    l.font = font;
    l.multiLine = multiLine;
    return l;
}

// Buttons default to size 0 and Arial; the small pop-up and rotate buttons pass 10 or 11 with the
// System font instead.
ButtonLook buttonLook(double size = 0, const QString& font = kArial) {
    ButtonLook b;
    b.size = size;
    b.font = font;
    return b;
}

FieldLook fieldLook(const QString& hint, Qt::Alignment align = Qt::AlignLeft,
                    const QString& font = kArial) {
    // Size is always 0 here, so no field gets a fixed size through this helper. The hint is often
    // the field's starting text ("100" for scaleFld), but tMargFld, lMargFld and the gap fields
    // start empty with hint "0".
    FieldLook f;
    f.size = 0;
    f.align = align;
    f.hint = hint;
    f.font = font;
    return f;
}

// Text fields are filled &hFFFEFE, the page-two and count fields &hFEFFFE.
void fill(QLineEdit* f, unsigned colour) {
    // Only the Base role is changed, on a copy of the field's own palette, so its other roles keep
    // what the field already had; the field must exist first, as in every call here.
    QPalette p = f->palette();
    p.setColor(QPalette::Base, ov::rgb(colour));
    f->setPalette(p);
}

ov::form::FormRect* divider(const FormBuilder& fb, QWidget* parent, const char* name,
                            const Box& b) {
    // Both colours are barBorder; callers give width 1 and height 38, so each divider is a
    // one-pixel vertical rule between groups of a bar.
    auto* r = new ov::form::FormRect(parent, barBorder(), barBorder());
    r->setObjectName(QString::fromLatin1(name));
    fb.place(r, b);
    return r;
}

ov::form::FormCanvas* canvas(const FormBuilder& fb, QWidget* parent, const char* name,
                             const Box& b) {
    // Only makes and places the canvas; visibility, anchoring and mouse tracking are left to each
    // caller.
    auto* c = new ov::form::FormCanvas(parent);
    c->setObjectName(QString::fromLatin1(name));
    fb.place(c, b);
    return c;
}

}  // namespace

// Builds the window in a fixed order: window state, the bars (which make the hidden strip between
// them), the panels, button defaults, then signal wiring. connectHandlers must follow both build
// calls, since it connects to members they create.
void ExtracWindow::buildForm() {
    setObjectName(QStringLiteral("ExtracWindow"));
    setWindowTitle(QString());
    // Resizable, zoom and minimise, but no close button: Back and Save leave.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinMaxButtonsHint);
    // Minimum and starting size are the same, so the window can grow but never shrink below the
    // 894 by 600 layout that every box in this file is written for; 32000 is only the upper bound.
    resize(894, 600);
    setMinimumSize(894, 600);
    setMaximumSize(32000, 32000);
    // The Window colour only paints behind the children because setAutoFillBackground is turned on
    // just below.
    QPalette p = palette();
    p.setColor(QPalette::Window, ov::rgb(0xECECEC));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);

    buildBars();
    buildPanels();

    // Return and Escape press no button (the list's own buttons included).
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connectHandlers();
    // Both pop-ups are opened only after connectHandlers, so their Change and Open signals are
    // already connected when this runs.
    sizesPop->openControl();
    pdfPagePopup->openControl();
}

// #1 to #13: the first bar; #32 to #46 the second; #47 to #49 Back and Save.
// The hidden strip (#14 to #31) is made between them, in buildHiddenStrip.
void ExtracWindow::buildBars() {
    // Boxes read as x, y, width and height: bgRect spans y 526 to 564 and repeatBox starts at 563,
    // so the two bars share one pixel row.
    const FormBuilder fb(this);

    bgRect = new ov::form::FormRect(this, barFill(), barBorder());
    bgRect->setObjectName(QStringLiteral("bgRect"));
    // An x of -1 pushes the left border just outside the window, and a width of 777 ends where
    // saveCanBox (x 774) begins, so neighbouring boxes share their borders.
    fb.place(bgRect, {-1, 526, 777, 38});
    anchor(bgRect, L | R | B);

    // Child boxes use the same coordinates as the bar's own box, e.g. y 534 inside bgRect's 526 to
    // 564, so moving a bar means moving every child's box too.
    scaleFld = fb.field(bgRect, "scaleFld", {560, 534, 32, 22}, QStringLiteral("100"),
                        fieldLook(QStringLiteral("100"), Qt::AlignRight));
    fill(scaleFld, 0xFFFEFE);
    rotLbl = fb.label(bgRect, "rotLbl", {275, 534, 51, 20}, rotationText(), look());
    scaleSlider = new QSlider(Qt::Horizontal, bgRect);
    scaleSlider->setObjectName(QStringLiteral("scaleSlider"));
    fb.place(scaleSlider, {411, 537, 140, 23});
    // The range 50 to 100 starts at 100, matching scaleFld's "100". With a page step of 20, two
    // PageDown presses from 100 give 80 then 60, and a third stops at 50.
    scaleSlider->setRange(50, 100);
    scaleSlider->setValue(100);
    scaleSlider->setSingleStep(1);
    scaleSlider->setPageStep(20);
    // With tracking on, valueChanged fires at each step during a drag, so scaleSlider_ValueChanged
    // runs repeatedly rather than once on release.
    scaleSlider->setTracking(true);
    scaleSlider->setTickPosition(QSlider::NoTicks);
    scaleLbl = fb.label(bgRect, "scaleLbl", {374, 534, 36, 20}, scale(), look());
    lblSizeLbl = fb.label(bgRect, "lblSizeLbl", {9, 534, 62, 20}, labelSize(), look());
    sizesPop =
        fb.popup(bgRect, "sizesPop", {74, 535, 188, 20}, QString(), 0, ov::form::helveticaNeue());
    pdfPageLbl = fb.label(bgRect, "pdfPageLbl", {612, 534, 63, 20}, PDFPage(), look());
    pdfPagePopup =
        fb.popup(bgRect, "pdfPagePopup", {675, 534, 83, 20}, QStringLiteral("1"), 0, kSystem);
    seperator1 = divider(fb, bgRect, "seperator1", {268, 527, 1, 38});
    seperator2 = divider(fb, bgRect, "seperator2", {370, 526, 1, 38});
    seperator3 = divider(fb, bgRect, "seperator3", {599, 526, 1, 38});
    rotBtn = fb.button(bgRect, "rotBtn", {329, 535, 34, 20}, QStringLiteral("+90"),
                       buttonLook(10, kSystem));
    // All twelve controls inside the first bar take left-and-top edges, unlike the bar itself,
    // which takes L | R | B.
    for (QWidget* w : {static_cast<QWidget*>(scaleFld), static_cast<QWidget*>(rotLbl),
                       static_cast<QWidget*>(scaleSlider), static_cast<QWidget*>(scaleLbl),
                       static_cast<QWidget*>(lblSizeLbl), static_cast<QWidget*>(sizesPop),
                       static_cast<QWidget*>(pdfPageLbl), static_cast<QWidget*>(pdfPagePopup),
                       static_cast<QWidget*>(seperator1), static_cast<QWidget*>(seperator2),
                       static_cast<QWidget*>(seperator3), static_cast<QWidget*>(rotBtn)})
        anchor(w, L | T);

    // Made here so creation order follows the numbering above; later siblings draw over earlier
    // ones, so repeatBox, made after bgRect, covers their shared pixel row.
    buildHiddenStrip();

    repeatBox = new ov::form::FormRect(this, barFill(), barBorder());
    repeatBox->setObjectName(QStringLiteral("repeatBox"));
    fb.place(repeatBox, {-1, 563, 776, 38});
    anchor(repeatBox, L | R | B);
    // The check box has no text of its own; cropLbl to its left carries the text, and both get the
    // same tooltip, so hovering either one explains cropping.
    cropCheck =
        fb.checkBox(repeatBox, "cropCheck", {40, 573, 22, 20}, QString(), false, 0, kSystem);
    cropCheck->setToolTip(CropHelpTag());
    anchor(cropCheck, L | T);
    cropLbl = fb.label(repeatBox, "cropLbl", {2, 571, 37, 20}, CropText(), look(Qt::AlignRight));
    cropLbl->setToolTip(CropHelpTag());
    anchor(cropLbl, L | T);
    seperator4 = divider(fb, repeatBox, "seperator4", {68, 563, 1, 38});
    anchor(seperator4, L | T);
    seperator5 = divider(fb, repeatBox, "seperator5", {189, 563, 1, 38});
    anchor(seperator5, L | B);
    moveBtn = fb.button(repeatBox, "moveBtn", {198, 572, 114, 20}, move(), buttonLook());
    moveBtn->setToolTip(moveHelpTag());
    anchor(moveBtn, L | B);
    repeatBtn =
        fb.button(repeatBox, "repeatBtn", {80, 572, 100, 20}, repeatsButtonText(), buttonLook());
    repeatBtn->setToolTip(repeatsButtonHelpTag());
    anchor(repeatBtn, L | B);
    seperator6 = divider(fb, repeatBox, "seperator6", {321, 563, 1, 38});
    anchor(seperator6, L | B);
    // The page-adjust group (oval, label, field and "mm") is the only part of this bar given
    // right-edge anchors; moveBtn, repeatBtn and addShipp stay anchored on the left.
    PDFVAdjustFld = fb.field(repeatBox, "PDFVAdjustFld", {659, 571, 80, 22}, QStringLiteral("0"),
                             fieldLook(QStringLiteral("0"), Qt::AlignLeft, kSystem));
    fill(PDFVAdjustFld, 0xFEFFFE);
    anchor(PDFVAdjustFld, R | B);
    pdfVAdjustLbl = fb.label(repeatBox, "pdfVAdjustLbl", {521, 571, 133, 20}, PDFPageAdjust(),
                             look(Qt::AlignRight));
    anchor(pdfVAdjustLbl, R | B);
    pdfVAdjustLbl1 = fb.label(repeatBox, "pdfVAdjustLbl1", {739, 570, 25, 20}, QStringLiteral("mm"),
                              look(Qt::AlignRight));
    anchor(pdfVAdjustLbl1, R | B);
    // The oval gets a fill, a border colour and a border width of 1; Label13 is made as its child,
    // with a box {506, 572} that falls inside the oval's {497, 570, 26, 25}.
    Oval1 = new ov::form::FormOval(repeatBox, ov::rgb(0xF6F3F9), ov::rgb(0x1F222B), 1);
    Oval1->setObjectName(QStringLiteral("Oval1"));
    fb.place(Oval1, {497, 570, 26, 25});
    anchor(Oval1, R | B);
    LabelLook question = look(Qt::AlignLeft, 12, QStringLiteral("Helvetica"));
    question.bold = true;
    Label13 = fb.label(Oval1, "Label13", {506, 572, 9, 20}, QStringLiteral("?"), question);
    // A click on "?" is a click on the oval.
    Label13->setAttribute(Qt::WA_TransparentForMouseEvents);
    anchor(Label13, T | R);
    addShipp = fb.button(repeatBox, "addShipp", {334, 571, 147, 20}, ship(), buttonLook());
    addShipp->setToolTip(shipHelpTag());
    anchor(addShipp, L | B);
    seperator7 = divider(fb, repeatBox, "seperator7", {490, 562, 1, 38});
    anchor(seperator7, L | B);

    saveCanBox = new ov::form::FormRect(this, barFill(), barBorder());
    saveCanBox->setObjectName(QStringLiteral("saveCanBox"));
    // At 75 high it spans both bars' rows (526 to 601), so Back at y 535 and Save at y 571 line up
    // with the first and second bar.
    fb.place(saveCanBox, {774, 526, 121, 75});
    anchor(saveCanBox, R | B);
    cancelBtn =
        fb.button(saveCanBox, "cancelBtn", {795, 535, 80, 20}, App::backText(), buttonLook());
    anchor(cancelBtn, R | B);
    saveBtn = fb.button(saveCanBox, "saveBtn", {795, 571, 80, 20}, App::saveText(), buttonLook());
    anchor(saveBtn, R | B);
}

// #14 to #31: the controls parked left of the window (hidden), and the timer.
void ExtracWindow::buildHiddenStrip() {
    // Every control here has a negative x, e.g. barcodeChk at -191 with width 184 ends at -7, so
    // it lies left of the window even before parked hides it.
    const FormBuilder fb(this);
    // Hides the widget and anchors it; the edge set defaults to L | T, and only leftLbl1 and
    // topLbl1 pass L | B.
    auto parked = [this](QWidget* w, Qt::Edges edges = L | T) {
        w->setVisible(false);
        anchor(w, edges);
    };

    barcodeChk = fb.checkBox(this, "barcodeChk", {-191, 67, 184, 20},
                             QStringLiteral("Label has a Barcode on it"), false, 0, kArial);
    // Disabled as well as hidden, so showing it alone would not make it usable.
    barcodeChk->setEnabled(false);
    parked(barcodeChk);
    heiLbl = fb.label(this, "heiLbl", {-154, 35, 45, 20}, QStringLiteral("Height:"),
                      look(Qt::AlignRight, 12));
    parked(heiLbl);
    labelHeiFld = fb.field(this, "labelHeiFld", {-108, 35, 87, 22}, QStringLiteral("6"),
                           fieldLook(QStringLiteral("6"), Qt::AlignRight));
    fill(labelHeiFld, 0xFFFEFE);
    parked(labelHeiFld);
    labelWidFld = fb.field(this, "labelWidFld", {-108, 5, 87, 22}, QStringLiteral("4"),
                           fieldLook(QStringLiteral("4"), Qt::AlignRight));
    fill(labelWidFld, 0xFFFEFE);
    parked(labelWidFld);
    widLbl = fb.label(this, "widLbl", {-154, 5, 45, 20}, QStringLiteral("Width:"),
                      look(Qt::AlignRight, 12));
    parked(widLbl);
    const char* units[2] = {"mm", "in"};
    // Both radio buttons share the window as parent, and Qt's radio buttons are auto-exclusive by
    // default, so the two form a single group: inmm[0] is "mm" at y 5, inmm[1] is "in" at y 32.
    for (int i = 0; i < 2; ++i) {
        inmm[i] = new QRadioButton(QString::fromLatin1(units[i]), this);
        inmm[i]->setObjectName(QStringLiteral("inmm%1").arg(i));
        fb.place(inmm[i], {-191, i == 0 ? 5 : 32, 43, 20});
        inmm[i]->setFont(ov::controlFont(kArial, 0));
        parked(inmm[i]);
    }
    // Inches is the starting unit, matching the "in" text of leftLbl1 and topLbl1.
    inmm[1]->setChecked(true);
    measLbl =
        fb.label(this, "measLbl", {-191, -15, 93, 20}, QStringLiteral("Measurements in"), look());
    parked(measLbl);
    saveBtn1 =
        fb.button(this, "saveBtn1", {-108, 274, 80, 20}, QStringLiteral("Save"), buttonLook());
    parked(saveBtn1);
    TextField2 = fb.field(this, "TextField2", {-167, 212, 146, 22}, QString(),
                          fieldLook(QString(), Qt::AlignLeft, kSystem));
    fill(TextField2, 0xFFFEFE);
    parked(TextField2);
    TextField1 = fb.field(this, "TextField1", {-167, 240, 146, 22}, QString(),
                          fieldLook(QString(), Qt::AlignLeft, kSystem));
    fill(TextField1, 0xFFFEFE);
    parked(TextField1);

    // Nothing in this file starts the timer; once started it fires Timer1_Action every 1000 ms and
    // repeats until stopped.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(false);

    leftLbl1 = fb.label(this, "leftLbl1", {-41, 169, 14, 16}, QStringLiteral("in"),
                        look(Qt::AlignLeft, 12));
    parked(leftLbl1, L | B);
    topLbl1 = fb.label(this, "topLbl1", {-41, 140, 14, 16}, QStringLiteral("in"),
                       look(Qt::AlignLeft, 12));
    parked(topLbl1, L | B);
    remMargLbl = fb.label(this, "remMargLbl", {-191, 110, 161, 20},
                          QStringLiteral("Remove Margins From Image"), look());
    parked(remMargLbl);
    leftLbl = fb.label(this, "leftLbl", {-190, 169, 45, 20}, QStringLiteral("Left:"),
                       look(Qt::AlignRight, 12));
    parked(leftLbl);
    topLbl = fb.label(this, "topLbl", {-190, 138, 45, 20}, QStringLiteral("Top:"),
                      look(Qt::AlignRight, 12));
    parked(topLbl);
    tMargFld = fb.field(this, "tMargFld", {-142, 139, 97, 22}, QString(),
                        fieldLook(QStringLiteral("0"), Qt::AlignRight));
    fill(tMargFld, 0xFFFEFE);
    parked(tMargFld);
    lMargFld = fb.field(this, "lMargFld", {-142, 169, 97, 22}, QString(),
                        fieldLook(QStringLiteral("0"), Qt::AlignRight));
    fill(lMargFld, 0xFFFEFE);
    parked(lMargFld);
}

// #50 to #74: the designed controls, the gap panel, the veil and the two
// pop-up panels.
void ExtracWindow::buildPanels() {
    const FormBuilder fb(this);

    // At y 613 the preview lies below the 600-high window, and it starts both hidden and disabled.
    PreviewControl1 = new PreviewControl(this);
    PreviewControl1->setObjectName(QStringLiteral("PreviewControl1"));
    fb.place(PreviewControl1, {98, 613, 796, 126});
    PreviewControl1->setVisible(false);
    PreviewControl1->setEnabled(false);
    anchor(PreviewControl1, L | R | B);

    SelectControl1 = new SelectControl(this);
    SelectControl1->setObjectName(QStringLiteral("SelectControl1"));
    // The selection canvas covers everything above the bars (y 0 to 527) and takes all four edges;
    // with autofill off, the window colour shows wherever it paints nothing.
    fb.place(SelectControl1, {0, 0, 894, 527});
    SelectControl1->setAutoFillBackground(false);
    anchor(SelectControl1, L | T | R | B);

    AreasPallette1 = new AreasPallette(this);
    AreasPallette1->setObjectName(QStringLiteral("AreasPallette1"));
    // Placed at x 907, past the 894-wide window, and hidden.
    fb.place(AreasPallette1, {907, 0, 211, 527});
    AreasPallette1->setVisible(false);
    anchor(AreasPallette1, T | R | B);

    // Like the preview, the gap panel sits at y 613, below the window; its 99-wide box ends where
    // the preview's box begins at x 98.
    gapCanv = canvas(fb, this, "gapCanv", {0, 613, 99, 126});
    gapCanv->setVisible(false);
    anchor(gapCanv, L | B);
    HorizGapLbl =
        fb.label(gapCanv, "HorizGapLbl", {7, 626, 85, 18}, QStringLiteral("Horizontal Gap"),
                 look(Qt::AlignHCenter, 11, kSystem, true));
    VertGapLbl = fb.label(gapCanv, "VertGapLbl", {7, 680, 85, 20}, QStringLiteral("Vertical Gap"),
                          look(Qt::AlignHCenter, 11, kSystem, true));
    VertGapFld = fb.field(gapCanv, "VertGapFld", {7, 701, 85, 22}, QString(),
                          fieldLook(QStringLiteral("0"), Qt::AlignLeft, kSystem));
    fill(VertGapFld, 0xFFFEFE);
    HorizGapFld = fb.field(gapCanv, "HorizGapFld", {7, 648, 85, 22}, QString(),
                           fieldLook(QStringLiteral("0"), Qt::AlignLeft, kSystem));
    fill(HorizGapFld, 0xFFFEFE);
    for (QWidget* w : {static_cast<QWidget*>(HorizGapLbl), static_cast<QWidget*>(VertGapLbl),
                       static_cast<QWidget*>(VertGapFld), static_cast<QWidget*>(HorizGapFld)})
        anchor(w, L | T);

    // The veil starts hidden; mouse tracking lets it receive moves with no button pressed, and
    // connectHandlers also installs the window as its event filter.
    repeatsBack = canvas(fb, this, "repeatsBack", {-191, 372, 170, 179});
    repeatsBack->setVisible(false);
    repeatsBack->setMouseTracking(true);
    anchor(repeatsBack, L | T | R | B);

    // The move box is not hidden, only placed above the top edge at y -189; its children use
    // negative y values inside that same range.
    moveBox = canvas(fb, this, "moveBox", {204, -189, 167, 101});
    anchor(moveBox, L | T);
    movePopCloseBtn = fb.button(moveBox, "movePopCloseBtn", {260, -121, 55, 18}, App::closeText(),
                                buttonLook(11, kSystem));
    moveLbl =
        fb.label(moveBox, "moveLbl", {214, -183, 95, 20}, QStringLiteral("Move Sections:"), look());
    editSectBtn = fb.button(moveBox, "editSectBtn", {224, -151, 127, 18},
                            QStringLiteral("Edit Sections"), buttonLook(11, kSystem));
    // Edit Sections starts disabled.
    editSectBtn->setEnabled(false);
    moveCheck =
        fb.checkBox(moveBox, "moveCheck", {301, -181, 22, 20}, QString(), false, 0, kSystem);
    for (QWidget* w : {static_cast<QWidget*>(movePopCloseBtn), static_cast<QWidget*>(moveLbl),
                       static_cast<QWidget*>(editSectBtn), static_cast<QWidget*>(moveCheck)})
        anchor(w, L | T);

    repeatsPopup = canvas(fb, this, "repeatsPopup", {0, -249, 192, 179});
    anchor(repeatsPopup, L | T);
    // The stacked widget takes the pop-up canvas's exact box, so each of its pages fills the whole
    // pop-up.
    repeatsPopPage = new QStackedWidget(repeatsPopup);
    repeatsPopPage->setObjectName(QStringLiteral("repeatsPopPage"));
    fb.place(repeatsPopPage, {0, -249, 192, 179});
    QWidget* pages[2];
    for (int i = 0; i < 2; ++i) {
        pages[i] = new QWidget(repeatsPopPage);
        pages[i]->setObjectName(QStringLiteral("repeatsPopPagePage%1").arg(i));
        repeatsPopPage->addWidget(pages[i]);
        // Pages are sized with local coordinates (0, 0), unlike the window-based boxes given to
        // fb.place.
        pages[i]->setGeometry(0, 0, 192, 179);
    }
    // Page 0 holds the Yes/No question and page 1 the across and down counts with Done; the
    // question is shown first.
    repeatsPopPage->setCurrentIndex(0);
    Label1 = fb.label(pages[0], "Label1", {10, -240, 172, 56},
                      QStringLiteral("Does your PDF have more than 1 label per page?"),
                      look(Qt::AlignHCenter, 0, kSystem, true));
    acrLbl = fb.label(pages[1], "acrLbl", {42, -186, 51, 20}, acrossText(), look(Qt::AlignRight));
    accrFld = fb.field(pages[1], "accrFld", {98, -186, 51, 22}, QStringLiteral("2"),
                       fieldLook(QStringLiteral("2"), Qt::AlignRight));
    // The expression must match the whole text, so only up to 10 digits pass and an empty field is
    // accepted: "12" is allowed, "1a" is rejected. downFld allows up to 8 digits in the same way.
    accrFld->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), accrFld));
    fill(accrFld, 0xFEFFFE);
    dwnLbl = fb.label(pages[1], "dwnLbl", {42, -152, 51, 20}, downText(), look(Qt::AlignRight));
    downFld = fb.field(pages[1], "downFld", {98, -152, 51, 22}, QStringLiteral("1"),
                       fieldLook(QStringLiteral("1"), Qt::AlignRight));
    downFld->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), downFld));
    fill(downFld, 0xFEFFFE);
    repeatsPopDoneBtn = fb.button(pages[1], "repeatsPopDoneBtn", {69, -108, 55, 20},
                                  App::doneText(), buttonLook(11, kSystem));
    repeatsYBtn = fb.button(pages[0], "repeatsYBtn", {104, -158, 68, 20}, QStringLiteral("Yes"),
                            buttonLook(11, kSystem));
    repeatsNBtn = fb.button(pages[0], "repeatsNBtn", {20, -158, 68, 20}, QStringLiteral("No"),
                            buttonLook(11, kSystem));
    Label2 = fb.label(pages[1], "Label2", {10, -241, 172, 43},
                      QStringLiteral("How many labels are there on each page of your PDF"),
                      look(Qt::AlignHCenter, 0, kSystem, true));
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(acrLbl),
                       static_cast<QWidget*>(accrFld), static_cast<QWidget*>(dwnLbl),
                       static_cast<QWidget*>(downFld), static_cast<QWidget*>(repeatsYBtn),
                       static_cast<QWidget*>(repeatsNBtn), static_cast<QWidget*>(Label2)})
        anchor(w, L | T);
    // Done is the only pop-up control anchored to the right and bottom; every other pop-up control
    // takes L | T.
    anchor(repeatsPopDoneBtn, R | B);
}

// Must run after buildBars and buildPanels, since it connects to members they create.
void ExtracWindow::connectHandlers() {
    // Bars.
    connect(sizesPop, &PopupMenu::Change, this, &ExtracWindow::sizesPop_Change);
    connect(rotBtn, &QPushButton::clicked, this, &ExtracWindow::rotBtn_Action);
    connect(scaleSlider, &QSlider::valueChanged, this, &ExtracWindow::scaleSlider_ValueChanged);
    // textChanged fires on programmatic setText as well as on typing, so scaleFld_TextChange also
    // runs whenever other code sets the field.
    connect(scaleFld, &QLineEdit::textChanged, this, &ExtracWindow::scaleFld_TextChange);
    connect(pdfPagePopup, &PopupMenu::Open, this, &ExtracWindow::pdfPagePopup_Open);
    connect(pdfPagePopup, &PopupMenu::Change, this, &ExtracWindow::pdfPagePopup_Change);
    connect(tMargFld, &QLineEdit::textChanged, this, &ExtracWindow::tMargFld_TextChange);
    connect(lMargFld, &QLineEdit::textChanged, this, &ExtracWindow::lMargFld_TextChange);
    // toggled fires on setChecked from code as well as on clicks, and passes the new state.
    connect(cropCheck, &QCheckBox::toggled, this, &ExtracWindow::cropCheck_Action);
    // Both handlers are called with 0, 0 in place of coordinates; the mouse-down handler's result
    // is returned to bindMouse.
    ov::form::bindMouse(
        Oval1, this, [this] { return Oval1_MouseDown(0, 0); }, [this] { Oval1_MouseUp(0, 0); });
    connect(cancelBtn, &QPushButton::clicked, this, &ExtracWindow::cancelBtn_Action);
    connect(saveBtn, &QPushButton::clicked, this, &ExtracWindow::saveBtn_Action);
    connect(addShipp, &QPushButton::clicked, this, &ExtracWindow::addShipp_Action);
    connect(saveBtn1, &QPushButton::clicked, this, &ExtracWindow::saveBtn1_Action);
    connect(repeatBtn, &QPushButton::clicked, this, &ExtracWindow::repeatBtn_Action);
    connect(moveBtn, &QPushButton::clicked, this, &ExtracWindow::moveBtn_Action);
    connect(Timer1, &QTimer::timeout, this, &ExtracWindow::Timer1_Action);

    // The canvas and the move-sections list.
    connect(SelectControl1, &SelectControl::RedrewCanvas, this,
            &ExtracWindow::SelectControl1_RedrewCanvas);
    connect(SelectControl1, &SelectControl::FileDropped, this,
            &ExtracWindow::SelectControl1_FileDropped);
    connect(SelectControl1, &SelectControl::AddedMoveSection, this,
            &ExtracWindow::SelectControl1_AddedMoveSection);
    connect(SelectControl1, &SelectControl::MovedMoveSection, this,
            &ExtracWindow::SelectControl1_MovedMoveSection);
    connect(SelectControl1, &SelectControl::RemovedMoveSection, this,
            &ExtracWindow::SelectControl1_RemovedMoveSection);
    connect(SelectControl1, &SelectControl::MoveSelectionChanged, this,
            &ExtracWindow::SelectControl1_MoveSelectionChanged);
    connect(AreasPallette1, &AreasPallette::AddArea, this, &ExtracWindow::AreasPallette1_AddArea);
    connect(AreasPallette1, &AreasPallette::RemoveArea, this,
            &ExtracWindow::AreasPallette1_RemoveArea);
    connect(AreasPallette1, &AreasPallette::SelectionChanged, this,
            &ExtracWindow::AreasPallette1_SelectionChanged);
    connect(AreasPallette1, &AreasPallette::AreasDone, this,
            &ExtracWindow::AreasPallette1_AreasDone);
    connect(PreviewControl1, &PreviewControl::MouseMove, this,
            &ExtracWindow::PreviewControl1_MouseMove);
    connect(PreviewControl1, &PreviewControl::MouseExit, this,
            &ExtracWindow::PreviewControl1_MouseExit);

    // The multiple-labels pop-up, its veil and the gap fields.
    connect(repeatsYBtn, &QPushButton::clicked, this, &ExtracWindow::repeatsYBtn_Action);
    connect(repeatsNBtn, &QPushButton::clicked, this, &ExtracWindow::repeatsNBtn_Action);
    connect(repeatsPopDoneBtn, &QPushButton::clicked, this,
            &ExtracWindow::repeatsPopDoneBtn_Action);
    connect(repeatsBack, &ov::form::FormCanvas::Paint, this, &ExtracWindow::repeatsBack_Paint);
    connect(repeatsPopup, &ov::form::FormCanvas::Paint, this, &ExtracWindow::repeatsPopup_Paint);
    // Only mouse-down is handled on the veil; the mouse-up lambda does nothing.
    ov::form::bindMouse(
        repeatsBack, this, [this] { return repeatsBack_MouseDown(0, 0); }, [] {});
    // With the window as event filter, the window's eventFilter sees the veil's events before the
    // veil does.
    repeatsBack->installEventFilter(this);

    // Fields that apply on Return, line feed or when left.
    for (QLineEdit* f : {scaleFld, accrFld, downFld, HorizGapFld, VertGapFld})
        f->installEventFilter(this);
}
