/*
 * The Advanced Settings dialog, built from fixed-position controls and filled from, and saved to,
 * printerVars through an AdvancedForm. currentForm copies every widget into a form and applyForm
 * copies a form back, so fill and save in ov::advanced work on forms alone. Construction runs
 * CreateControls, then the open handlers that load the popups, then connectHandlers, and only then
 * Event_Open, which fills the form. Because of that order, filling runs the change handlers. One
 * window at a time is kept in s_open: showModal builds a fresh one, runs it, reads its outcome and
 * deletes it.
 */
#include "settings/AdvancedSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QSlider>
#include <QToolButton>

#include "controls/FormControls.h"
#include "controls/FormHelpers.h"
#include "controls/LocalisedControls.h"
#include "controls/Painting.h"
#include "controls/ProgressWheel.h"
#include "controls/Translator.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "core/UiHost.h"
#include "core/WindowState.h"
#include "extraction/ExtractionSettings.h"
#include "ppd/PrinterVars.h"

using namespace ov::advanced;
using ov::form::place;
using UtilityMod::printerVars;

// A QPointer, so it reads as null once the window has been deleted, and instance and isOpen never
// touch a freed window.
QPointer<advancedSettings> advancedSettings::s_open;

// ---------------------------------------------------------------- small controls

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent) {
    // The arrows and the widget never take focus, so clicking them leaves the typing focus in the
    // cutter box.
    setFocusPolicy(Qt::NoFocus);
    upButton = new QToolButton(this);
    upButton->setArrowType(Qt::UpArrow);
    downButton = new QToolButton(this);
    downButton->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {upButton, downButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
    }
}

void UpDownArrows::resizeEvent(QResizeEvent*) {
    // For an odd height the lower arrow gets the extra pixel: at 23 pixels, the up arrow is 11 and
    // the down arrow 12.
    const int half = height() / 2;
    upButton->setGeometry(0, 0, width(), half);
    downButton->setGeometry(0, half, width(), height() - half);
}

void PaintedCanvas::paintEvent(QPaintEvent*) {
    // Until connectHandlers sets paint, the canvas draws nothing.
    if (!paint) return;
    QPainter g(this);
    paint(g);
}

// ---------------------------------------------------------------- building

namespace {

const QColor kGrey(0x6C, 0x6C, 0x6C);

LabelT* label(QWidget* parent, const char* name, const QString& text, Qt::Alignment align,
              const QColor& colour = Qt::black) {
    auto* l = new LabelT(text, parent);
    l->setObjectName(QLatin1String(name));
    ov::form::styleLabel(l, 0, colour, align, true, QStringLiteral("System"));
    return l;
}

// A caption of a row: 124 pixels wide, right-aligned.
LabelT* caption(QWidget* parent, const char* name, const QString& text) {
    return label(parent, name, text, Qt::AlignRight);
}

// autoDefault is off so that focusing a button does not make it the Enter button; only Save is
// made default in CreateControls.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(ov::controlFont(QStringLiteral("Arial"), 0));
    b->setAutoDefault(false);
    return b;
}

// The hint shows only while the field is empty. Entries are right-aligned with a fixed base
// colour.
QLineEdit* field(QWidget* parent, const char* name, const QString& hint) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(QLatin1String(name));
    f->setFont(ov::controlFont(QStringLiteral("Arial"), 0));
    f->setPlaceholderText(hint);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = f->palette();
    p.setColor(QPalette::Base, ov::rgb(0xFFFEFE));
    f->setPalette(p);
    return f;
}

// An empty list leaves no row chosen (-1); the orientation, dither and reverse popups start this
// way and are loaded by their open handlers.
QComboBox* popup(QWidget* parent, const char* name, const QStringList& rows, int chosen) {
    auto* c = new PopupMenu(parent);
    c->setObjectName(QLatin1String(name));
    c->setFont(ov::controlFont(QStringLiteral("System"), 0));
    c->addItems(rows);
    c->setCurrentIndex(rows.isEmpty() ? -1 : chosen);
    return c;
}

// Tracking sends valueChanged while the handle is dragged, so the value labels follow the drag.
QSlider* slider(QWidget* parent, const char* name, int lo, int hi, int value) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    s->setValue(value);
    s->setSingleStep(1);
    s->setPageStep(20);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTracking(true);
    return s;
}

// The range is set before the value because QSlider clamps the value to the current range. Going
// from 0–100 to 0–255 with a value of 130, setting the value first would leave 100.
void setSlider(QSlider* s, const SliderSetting& v) {
    s->setMinimum(v.minimum);
    s->setMaximum(v.maximum);
    SliderExtension::AllowsTickMarkValuesOnly(s, v.tickValuesOnly);
    SliderExtension::NumberOfTickMarks(s, v.tickMarks);
    s->setValue(v.value);
}

// The inverse of setSlider: the range, tick settings and value, read back for currentForm.
SliderSetting sliderOf(const QSlider* s) {
    SliderSetting v;
    v.minimum = s->minimum();
    v.maximum = s->maximum();
    v.tickValuesOnly = SliderExtension::allowsTickMarkValuesOnly(s);
    v.tickMarks = SliderExtension::numberOfTickMarks(s);
    v.value = s->value();
    return v;
}

// The row whose text the combo box shows (letter case ignored); -1 for a
// typed text.
int shownRow(const QComboBox* c) {
    const QString t = c->currentText();
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).compare(t, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void setRowIfValid(QComboBox* c, int row) {
    // Rows outside the list, -1 included, leave the box as it is, so a form from fill that has no
    // row for a popup keeps the open handler's row.
    if (row >= 0 && row < c->count()) c->setCurrentIndex(row);
}

}  // namespace

// The window opens at 570 x 653 and can be resized; resizeEvent moves the header and the bottom
// rows with it.
advancedSettings::advancedSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("advancedSettings"));
    setWindowTitle(QStringLiteral("Advanced Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(570, 653);
    CreateControls();
    // The controls' own open handlers, then the window's.
    oriPop_Open();
    ditherPop_Open();
    revPop_Open();
    darkThreshBtn_Open();
    barOffBtn_Open();
    connectHandlers();
    Event_Open();
}

advancedSettings::~advancedSettings() = default;

void advancedSettings::CreateControls() {
    // Every control except the header is a child of Rectangle2, which starts 2 pixels above the
    // top and covers the dialog. Positions go through place in the dialog's coordinates.
    Rectangle2 = ov::filledRect(this, QRect(0, -2, 570, 655), ov::rgb(0xFFFEFE));
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    QWidget* body = Rectangle2;
    const auto at = [this](QWidget* w, int l, int t, int wd, int h) {
        place(this, w, l, t, wd, h);
    };

    saveBtn = button(body, "saveBtn", QStringLiteral("Save"));
    // Enter in a field presses Save.
    saveBtn->setDefault(true);
    saveBtn->setAutoDefault(true);
    at(saveBtn, 452, 619, 100, 20);
    offLeftFld = field(body, "offLeftFld", QStringLiteral("Left mm"));
    at(offLeftFld, 156, 419, 140, 22);
    offDescLbl = caption(body, "offDescLbl", QStringLiteral("Printer Offsets:"));
    at(offDescLbl, 20, 420, 124, 20);
    cancelBtn = button(body, "cancelBtn", QStringLiteral("Cancel"));
    at(cancelBtn, 337, 618, 100, 20);
    oriDescLbl = caption(body, "oriDescLbl", QStringLiteral("Label Orientation:"));
    at(oriDescLbl, 20, 318, 124, 20);
    oriPop = popup(body, "oriPop", {}, -1);
    at(oriPop, 156, 318, 289, 20);
    ditherPop = popup(body, "ditherPop", {}, -1);
    at(ditherPop, 156, 350, 289, 20);
    dithDescLbl = caption(body, "dithDescLbl", QStringLiteral("Dithering Mode:"));
    at(dithDescLbl, 20, 350, 124, 20);
    gapLbl = label(body, "gapLbl", QStringLiteral("3 mm"), Qt::AlignLeft, kGrey);
    at(gapLbl, 457, 190, 104, 20);
    cutterLbl = label(body, "cutterLbl", QStringLiteral("Labels"), Qt::AlignLeft);
    at(cutterLbl, 470, 254, 83, 20);
    // The cutter controls start hidden and are shown only by presentpop_Change for presentation
    // row 3.
    cutterLbl->hide();
    cutterUpDown = new UpDownArrows(body);
    cutterUpDown->setObjectName(QStringLiteral("cutterUpDown"));
    at(cutterUpDown, 449, 253, 13, 23);
    cutterUpDown->hide();
    cutterCombo = popup(body, "cutterCombo", cutterRows(), 0);
    // Editable so a label count can be typed. With no completer the typed text is not completed to
    // a row, and with NoInsert it is not added as a row, so shownRow gives -1 and cutterText keeps
    // the typed count.
    cutterCombo->setEditable(true);
    cutterCombo->setCompleter(nullptr);
    cutterCombo->setInsertPolicy(QComboBox::NoInsert);
    at(cutterCombo, 337, 254, 103, 20);
    cutterCombo->hide();
    barOffLbl = label(body, "barOffLbl", QStringLiteral("2 mm"), Qt::AlignLeft, kGrey);
    at(barOffLbl, 457, 222, 104, 20);
    gapSlider = slider(body, "gapSlider", 0, 100, 50);
    at(gapSlider, 156, 192, 289, 23);
    edgePop = popup(body, "edgePop", edgeRows(), 0);
    at(edgePop, 156, 158, 289, 20);
    barOffDescLbl = caption(body, "barOffDescLbl", QStringLiteral("Bar Offset:"));
    at(barOffDescLbl, 20, 224, 124, 20);
    // Caption for edge row 0, which matches edgePop's first row.
    gapDescLbl = caption(body, "gapDescLbl", gapCaption(0));
    at(gapDescLbl, 20, 192, 124, 20);
    EdgeDescLbl = caption(body, "EdgeDescLbl", QStringLiteral("Edge Sensing:"));
    at(EdgeDescLbl, 20, 158, 124, 20);
    darknessLbl = label(body, "darknessLbl", QStringLiteral("50"), Qt::AlignLeft, kGrey);
    at(darknessLbl, 457, 90, 93, 20);
    darkDescLbl = caption(body, "darkDescLbl", QStringLiteral("Darkness:"));
    at(darkDescLbl, 20, 90, 124, 20);
    darknessSlider = slider(body, "darknessSlider", 0, 100, 50);
    at(darknessSlider, 156, 92, 289, 23);
    speedLbl = label(body, "speedLbl", speedLabel(QStringLiteral("2")), Qt::AlignLeft, kGrey);
    at(speedLbl, 457, 126, 93, 20);
    speedDescLbl = caption(body, "speedDescLbl", QStringLiteral("Print Speed:"));
    at(speedDescLbl, 20, 126, 124, 20);
    speedSlider = slider(body, "speedSlider", 0, 100, 50);
    at(speedSlider, 156, 126, 289, 23);
    revPop = popup(body, "revPop", {}, -1);
    at(revPop, 156, 286, 289, 20);
    revDescLbl = caption(body, "revDescLbl", QStringLiteral("Print Reverse:"));
    at(revDescLbl, 20, 286, 124, 20);
    // Range 0–255 with 130 to start, the same as darkThreshLbl's first text.
    darkThreshSlider = slider(body, "darkThreshSlider", 0, 255, 130);
    at(darkThreshSlider, 156, 386, 289, 23);
    darkThreshDescLbl = caption(body, "darkThreshDescLbl", QStringLiteral("Dark Threshold:"));
    at(darkThreshDescLbl, 20, 385, 124, 20);
    darkThreshCanv = new PaintedCanvas(body);
    darkThreshCanv->setObjectName(QStringLiteral("darkThreshCanv"));
    darkThreshCanv->setFocusPolicy(Qt::NoFocus);
    at(darkThreshCanv, 492, 382, 25, 25);
    darkThreshLbl = label(body, "darkThreshLbl", QStringLiteral("130"), Qt::AlignLeft, kGrey);
    at(darkThreshLbl, 457, 384, 23, 20);
    ThermalTransferLbl = caption(body, "ThermalTransferLbl", QStringLiteral("Print Method:"));
    at(ThermalTransferLbl, 20, 58, 124, 20);
    ThermalTransfer = popup(body, "ThermalTransfer", methodRows(), 0);
    at(ThermalTransfer, 156, 58, 289, 20);
    darkThreshBtn = button(body, "darkThreshBtn", QString());
    at(darkThreshBtn, 520, 381, 30, 30);
    barOffBtn = button(body, "barOffBtn", QString());
    at(barOffBtn, 520, 222, 30, 30);
    oOPDescLbl = label(body, "oOPDescLbl", QStringLiteral("Check Out Of Paper"), Qt::AlignRight);
    at(oOPDescLbl, 175, 451, 124, 20);
    oOPCheck = new QCheckBox(body);
    oOPCheck->setObjectName(QStringLiteral("oOPCheck"));
    at(oOPCheck, 156, 452, 25, 20);
    PDFVAdjustFld = field(body, "PDFVAdjustFld", QStringLiteral("Offset Up in mm"));
    at(PDFVAdjustFld, 155, 589, 140, 22);
    offDescLbl1 = caption(body, "offDescLbl1", QStringLiteral("2 + Page Offset:"));
    at(offDescLbl1, 19, 589, 124, 20);
    offDescLbl2 = label(body, "offDescLbl2", QStringLiteral("mm"), Qt::AlignLeft);
    at(offDescLbl2, 304, 589, 30, 20);
    printerSetCheck = new QCheckBox(body);
    printerSetCheck->setObjectName(QStringLiteral("printerSetCheck"));
    at(printerSetCheck, 314, 451, 249, 20);
    printerSetCheck->hide();
    printerSetDescLbl =
        label(body, "printerSetDescLbl", QStringLiteral("Use Printer Settings"), Qt::AlignRight);
    at(printerSetDescLbl, 337, 452, 124, 20);
    printerSetDescLbl->hide();
    barOffSlider = slider(body, "barOffSlider", 0, 100, 50);
    at(barOffSlider, 156, 225, 289, 23);
    presentpop = popup(body, "presentpop", presentationRows(), 0);
    at(presentpop, 156, 254, 162, 20);
    barOffDescLbl1 = caption(body, "barOffDescLbl1", QStringLiteral("Label Presentation:"));
    at(barOffDescLbl1, 20, 254, 124, 20);
    // Placed only at the end, once the caption it follows has its width.
    Label14 = label(body, "Label14", QStringLiteral("?"), Qt::AlignLeft);
    Label14->setFont(ov::controlFont(QStringLiteral("Helvetica"), 12, true));
    offDescLbl3 = caption(body, "offDescLbl3", QStringLiteral("Margin Adjust:"));
    at(offDescLbl3, 20, 559, 124, 20);
    offTopFld = field(body, "offTopFld", QStringLiteral("Top mm"));
    at(offTopFld, 316, 418, 140, 22);
    offDescLbl4 = label(body, "offDescLbl4",
                        QStringLiteral("Extract From Page Adjustments - Quickly Change Margins."),
                        Qt::AlignLeft);
    at(offDescLbl4, 27, 532, 460, 20);
    // The "?" stands after the caption's last word; where the desktop's font
    // makes the caption longer, it moves right rather than cover the caption.
    const int captionEnd =
        27 + offDescLbl4->fontMetrics().horizontalAdvance(offDescLbl4->text());
    at(Label14, qMax(347, captionEnd + 3), 540, 9, 20);
    Line1 = new QFrame(body);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setAutoFillBackground(true);
    {
        QPalette p = Line1->palette();
        p.setColor(QPalette::Window, Qt::black);
        Line1->setPalette(p);
    }
    at(Line1, 19, 518, 542, 2);
    offDescLbl6 = label(body, "offDescLbl6", QStringLiteral("mm"), Qt::AlignLeft);
    at(offDescLbl6, 465, 420, 30, 20);
    offDescLbl7 = label(body, "offDescLbl7", QStringLiteral("Top"), Qt::AlignLeft);
    at(offDescLbl7, 314, 560, 52, 20);
    offDescLbl8 = label(body, "offDescLbl8", QStringLiteral("Left"), Qt::AlignLeft);
    at(offDescLbl8, 156, 560, 52, 20);
    toppop = popup(body, "toppop", marginRows(), 0);
    at(toppop, 350, 561, 94, 20);
    leftpop = popup(body, "leftpop", marginRows(), 0);
    at(leftpop, 193, 561, 94, 20);

    // Made after Rectangle2, so this sibling stacks above it and the header covers the body's top
    // rows.
    Rectangle1 = ov::filledRect(this, QRect(0, 0, 570, 49), ov::rgb(0x3179BB));
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Label1 = label(Rectangle1, "Label1", QStringLiteral("Advanced Printer Settings"), Qt::AlignLeft,
                   ov::rgb(0xFFFEFE));
    Label1->setFont(ov::controlFont(QStringLiteral("Helvetica"), 18));
    Label1->setWordWrap(true);
    at(Label1, 20, 13, 526, 30);
    // A one-pixel line at the header's bottom edge, inside the 49-pixel header.
    Rectangle3 = ov::filledRect(Rectangle1, QRect(0, 48, 570, 1), ov::rgb(0x275E90));
    Rectangle3->setObjectName(QStringLiteral("Rectangle3"));
}

void advancedSettings::connectHandlers() {
    connect(saveBtn, &QPushButton::clicked, this, &advancedSettings::saveBtn_Action);
    connect(cancelBtn, &QPushButton::clicked, this, &advancedSettings::cancelBtn_Action);
    connect(cutterUpDown->upButton, &QToolButton::clicked, this,
            &advancedSettings::cutterUpDown_Up);
    connect(cutterUpDown->downButton, &QToolButton::clicked, this,
            &advancedSettings::cutterUpDown_Down);
    connect(cutterCombo, &QComboBox::editTextChanged, this,
            &advancedSettings::cutterCombo_TextChanged);
    connect(gapSlider, &QSlider::valueChanged, this, &advancedSettings::gapSlider_ValueChanged);
    connect(edgePop, &QComboBox::currentIndexChanged, this, &advancedSettings::edgePop_Change);
    connect(darknessSlider, &QSlider::valueChanged, this,
            &advancedSettings::darknessSlider_ValueChanged);
    connect(speedSlider, &QSlider::valueChanged, this, &advancedSettings::speedSlider_ValueChanged);
    connect(darkThreshSlider, &QSlider::valueChanged, this,
            &advancedSettings::darkThreshSlider_ValueChanged);
    // The canvas draws through this callback from here on; before it, PaintedCanvas draws nothing.
    darkThreshCanv->paint = [this](QPainter& g) { darkThreshCanv_Paint(g); };
    connect(ThermalTransfer, &QComboBox::currentIndexChanged, this,
            &advancedSettings::ThermalTransfer_Change);
    connect(darkThreshBtn, &QPushButton::clicked, this, &advancedSettings::darkThreshBtn_Action);
    connect(barOffBtn, &QPushButton::clicked, this, &advancedSettings::barOffBtn_Action);
    connect(barOffSlider, &QSlider::valueChanged, this,
            &advancedSettings::barOffSlider_ValueChanged);
    connect(presentpop, &QComboBox::currentIndexChanged, this,
            &advancedSettings::presentpop_Change);
    connect(toppop, &QComboBox::currentIndexChanged, this, &advancedSettings::toppop_Change);
    connect(leftpop, &QComboBox::currentIndexChanged, this, &advancedSettings::leftpop_Change);
}

void advancedSettings::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // A resize can arrive before CreateControls has made the controls; then only the base class
    // handles it.
    if (!Rectangle2) return;
    // Only the header widths, Save, Cancel and the two margin captions follow the new size; every
    // other control keeps its place. At a height of 700, dy is 47 and Save moves to y 666.
    const int dx = width() - 570, dy = height() - 653;
    Rectangle2->setGeometry(0, -2, width(), height() + 2);
    Rectangle1->setGeometry(0, 0, width(), 49);
    Label1->setGeometry(20, 13, 526 + dx, 30);
    Rectangle3->setGeometry(0, 48, width(), 1);
    place(this, saveBtn, 452, 619 + dy, 100, 20);
    place(this, cancelBtn, 337, 618 + dy, 100, 20);
    place(this, offDescLbl3, 20, 559 + dy, 124, 20);
    place(this, offDescLbl4, 27, 532 + dy, 460, 20);
}

// ---------------------------------------------------------------- opening and the accessor

advancedSettings* advancedSettings::instance(QWidget* parent) {
    // A window that is open and not closed is reused. A closed one is deleted (deleting null does
    // nothing) and a new one is built, which reads printerVars again.
    if (s_open && !s_open->m_closed) return s_open;
    delete s_open.data();
    s_open = new advancedSettings(parent);
    return s_open;
}

bool advancedSettings::isOpen() {
    return s_open && !s_open->m_closed;
}

advancedSettings::Result advancedSettings::showModal() {
    // Deleting any open window first makes each run build a fresh window from the current
    // printerVars.
    if (isOpen()) delete s_open.data();
    advancedSettings* w = instance(ov::frame().mainWindow());
    // A key missing from printerVars is reported and the window is rejected without being shown,
    // so reject's retval rule still applies to the maintenance tab.
    if (!w->m_fillError.isEmpty()) {
        ov::ui().message(
            QStringLiteral("The settings of this printer could not be read: the setting \"%1\" "
                           "is missing.")
                .arg(w->m_fillError));
        w->reject();
    } else {
        w->exec();
    }
    // The outcome is read before the window is deleted.
    const Result r = w->outcome();
    delete w;
    return r;
}

void advancedSettings::Event_Open() {
    setadvanced();
}

void advancedSettings::setadvanced() {
    // Starts from the widgets, with the rows the open handlers set, so fill changes only what
    // printerVars and the driver type give. When a key is missing, the form is still applied and
    // the key is kept for showModal to report.
    AdvancedForm form = currentForm();
    const Outcome o = fill(form, printerVars, App::driverType);
    if (!o.ok) m_fillError = o.missingKey;
    applyForm(form);
    // Kept in members, so currentForm hands them back to save unchanged.
    origRot = form.origRot;
    filledOrientationRow = form.filledOrientationRow;
}

ov::advanced::AdvancedForm advancedSettings::currentForm() const {
    AdvancedForm f;
    // isHidden rather than isVisible: isVisible is false for every control until the dialog is
    // shown, whereas isHidden reflects only what was hidden on purpose.
    f.methodShown = !ThermalTransfer->isHidden();
    f.methodRow = ThermalTransfer->currentIndex();
    f.darkness = sliderOf(darknessSlider);
    f.speed = sliderOf(speedSlider);
    f.gap = sliderOf(gapSlider);
    f.barOffset = sliderOf(barOffSlider);
    f.darknessLbl = darknessLbl->text();
    f.speedLbl = speedLbl->text();
    f.gapLbl = gapLbl->text();
    f.barOffLbl = barOffLbl->text();
    f.gapCaptionText = gapDescLbl->text();
    f.edgeRow = edgePop->currentIndex();
    f.presentationRow = presentpop->currentIndex();
    // -1 when the count was typed; cutterText then carries the typed value.
    f.cutterRow = shownRow(cutterCombo);
    f.cutterText = cutterCombo->currentText();
    f.reverse.clear();
    for (int i = 0; i < revPop->count(); ++i) f.reverse << revPop->itemText(i);
    f.reverseRow = revPop->currentIndex();
    f.orientationShown = !oriPop->isHidden();
    f.orientationRow = oriPop->currentIndex();
    f.ditherRow = ditherPop->currentIndex();
    f.darkThreshold = darkThreshSlider->value();
    f.outOfPaper = oOPCheck->isChecked();
    f.printerSettingsShown = !printerSetCheck->isHidden();
    f.printerSettings = printerSetCheck->isChecked();
    f.offsetsShown = !offTopFld->isHidden();
    f.offTop = offTopFld->text();
    f.offLeft = offLeftFld->text();
    f.pageOffset = PDFVAdjustFld->text();
    f.leftRow = leftpop->currentIndex();
    f.topRow = toppop->currentIndex();
    f.peelRewSel = peelRewSel;
    f.isCustCut = isCustCut;
    f.origRot = origRot;
    f.filledOrientationRow = filledOrientationRow;
    return f;
}

// Setting rows and values runs the connected handlers, so the order matters. edgePop is set before
// the gap slider, so the form's gap wins over what edgePop_Change loads. Each slider is set before
// its label, so the form's label text replaces the one the value handler wrote.
void advancedSettings::applyForm(const AdvancedForm& f) {
    ThermalTransferLbl->setHidden(!f.methodShown);
    ThermalTransfer->setHidden(!f.methodShown);
    if (f.methodShown) setRowIfValid(ThermalTransfer, f.methodRow);
    setSlider(darknessSlider, f.darkness);
    darknessLbl->setText(f.darknessLbl);
    setSlider(speedSlider, f.speed);
    speedLbl->setText(f.speedLbl);
    setRowIfValid(edgePop, f.edgeRow);
    setSlider(gapSlider, f.gap);
    gapLbl->setText(f.gapLbl);
    setSlider(barOffSlider, f.barOffset);
    barOffLbl->setText(f.barOffLbl);
    setRowIfValid(presentpop, f.presentationRow);
    // The cutter box is touched only for the cut row. A typed count clears the row to -1 first, so
    // that setEditText is not replaced by a row's text.
    if (f.presentationRow == 3) {
        if (f.cutterRow >= 0) {
            setRowIfValid(cutterCombo, f.cutterRow);
        } else {
            cutterCombo->setCurrentIndex(-1);
            cutterCombo->setEditText(f.cutterText);
        }
    }
    setRowIfValid(revPop, f.reverseRow);
    oriDescLbl->setHidden(!f.orientationShown);
    oriPop->setHidden(!f.orientationShown);
    if (f.orientationShown) setRowIfValid(oriPop, f.orientationRow);
    setRowIfValid(ditherPop, f.ditherRow);
    darkThreshSlider->setValue(f.darkThreshold);
    oOPCheck->setChecked(f.outOfPaper);
    printerSetCheck->setHidden(!f.printerSettingsShown);
    printerSetDescLbl->setHidden(!f.printerSettingsShown);
    printerSetCheck->setChecked(f.printerSettings);
    for (QWidget* w : {static_cast<QWidget*>(offDescLbl), static_cast<QWidget*>(offLeftFld),
                       static_cast<QWidget*>(offTopFld), static_cast<QWidget*>(offDescLbl6)})
        w->setHidden(!f.offsetsShown);
    offTopFld->setText(f.offTop);
    offLeftFld->setText(f.offLeft);
    PDFVAdjustFld->setText(f.pageOffset);
    setRowIfValid(leftpop, f.leftRow);
    setRowIfValid(toppop, f.topRow);
}

// ---------------------------------------------------------------- Save and Cancel

void advancedSettings::saveBtn_Action() {
    // save works from a fresh form of the widgets. A non-numeric entry or a missing key is
    // reported, and the window stays open for a correction.
    const Outcome o = save(currentForm(), printerVars);
    if (!o.notANumber.isEmpty()) {
        ov::ui().message(Translator::Localise(QString::fromUtf8(ov::extraction::kNotANumberText))
                             .arg(o.notANumber));
        return;
    }
    if (!o.ok) {
        ov::ui().message(
            QStringLiteral("The settings could not be saved: the setting \"%1\" is missing.")
                .arg(o.missingKey));
        return;
    }
    // m_closed marks this window as finished, so instance builds a new one next time.
    m_saved = true;
    m_closed = true;
    accept();
}

void advancedSettings::cancelBtn_Action() {
    reject();
}

// Cancel comes here, and so does Esc, which QDialog turns into reject.
void advancedSettings::reject() {
    // The maintenance page then applies nothing.
    if (ov::frame().selectedTab() == 1) ov::win().retval = 1;
    // The same finished mark as a save, so the next instance call builds a fresh window.
    m_closed = true;
    QDialog::reject();
}

// ---------------------------------------------------------------- open handlers

void advancedSettings::oriPop_Open() {
    oriPop->addItems(orientationRows());
    // No orientation row until fill picks one.
    oriPop->setCurrentIndex(-1);
}

void advancedSettings::ditherPop_Open() {
    ditherPop->addItems(ditherRows());
    // Dither row 1 unless fill picks another.
    ditherPop->setCurrentIndex(1);
}

void advancedSettings::revPop_Open() {
    // Without a language the list stays empty and the window still opens.
    const auto language = printerVars.Text(QStringLiteral("Language"));
    if (!language) return;
    revPop->addItems(reverseRows(*language));
    // Reverse row 1 unless fill picks another.
    revPop->setCurrentIndex(1);
}

void advancedSettings::darkThreshBtn_Open() {
    // A round help button.
    darkThreshBtn->setText(QStringLiteral("?"));
    // On the 30 x 30 button, the 4-pixel margin leaves a 22 x 22 face, and a radius of 11 makes
    // that face a circle.
    darkThreshBtn->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid #9A9A9A; border-radius: 11px; "
                       "background: #FFFFFF; font-weight: bold; margin: 4px; }"
                       "QPushButton:pressed { background: #DDDDDD; }"));
}

void advancedSettings::barOffBtn_Open() {
    // Copies the first help button, so it must run after darkThreshBtn_Open, as the constructor
    // does.
    barOffBtn->setText(darkThreshBtn->text());
    barOffBtn->setStyleSheet(darkThreshBtn->styleSheet());
}

// ---------------------------------------------------------------- print quality

void advancedSettings::darknessSlider_ValueChanged(int value) {
    // The value labels of the sliders follow each move; speed and gap go through speedLabel and
    // mmLabel for their wording.
    darknessLbl->setText(QString::number(value));
}

void advancedSettings::speedSlider_ValueChanged(int value) {
    speedLbl->setText(speedLabel(QString::number(value)));
}

void advancedSettings::gapSlider_ValueChanged(int value) {
    gapLbl->setText(mmLabel(QString::number(value)));
}

void advancedSettings::barOffSlider_ValueChanged(int value) {
    barOffLbl->setText(mmLabel(QString::number(value)));
}

void advancedSettings::edgePop_Change(int row) {
    // The caption follows the edge sensing row. Moving this popup drops an unsaved gap slider
    // change; with no stored gap row, the slider keeps its value.
    gapDescLbl->setText(gapCaption(row));
    // Back to the stored gap entries, whatever the slider showed.
    if (const auto g = storedGapRow(printerVars)) {
        setSlider(gapSlider, g->slider);
        gapLbl->setText(g->label);
    }
}

void advancedSettings::ThermalTransfer_Change(int) {
    // The print method leaves the gap row as it is; Save reads the row.
}

void advancedSettings::darkThreshSlider_ValueChanged(int value) {
    darkThreshLbl->setText(QString::number(value));
    // repaint draws the swatch at once, so it keeps up while the slider is dragged.
    darkThreshCanv->repaint();
}

void advancedSettings::darkThreshCanv_Paint(QPainter& g) {
    // The swatch grey comes from swatchGrey of the threshold value.
    const int grey = swatchGrey(darkThreshSlider->value());
    g.fillRect(QRect(0, 0, darkThreshCanv->width(), darkThreshCanv->height()),
               QColor(grey, grey, grey));
}

void advancedSettings::darkThreshBtn_Action() {
    // Help for the dark threshold, with a single Ok.
    ov::ui().caution(QStringLiteral("Dark Threshold"),
                     QStringLiteral("This setting adjusts the point at which grey is turned to "
                                    "black when printing as Thermal printers can only print black "
                                    "and white and not grey."),
                     {QStringLiteral("Ok")});
}

void advancedSettings::barOffBtn_Action() {
    // Help for the bar offset, with a single Ok.
    ov::ui().caution(
        QStringLiteral("Bar Offset"),
        QStringLiteral("This adjusts the Bar/Gap Offset when using black mark or slotted labels."),
        {QStringLiteral("Ok")});
}

// ---------------------------------------------------------------- media handling

void advancedSettings::presentpop_Change(int row) {
    // peelRewSel is kept in the member and reaches save through currentForm; only row 3 shows the
    // cutter box, its arrows and its label.
    peelRewSel = presentationSelection(row);
    const bool cut = row == 3;
    cutterCombo->setVisible(cut);
    cutterUpDown->setVisible(cut);
    cutterLbl->setVisible(cut);
}

void advancedSettings::cutterUpDown_Up() {
    // setEditText runs cutterCombo_TextChanged, so isCustCut follows the new text.
    cutterCombo->setEditText(cutterUp(cutterCombo->currentText()));
}

void advancedSettings::cutterUpDown_Down() {
    const QString down = cutterDown(cutterCombo->currentText());
    // An empty result from cutterDown means there is nothing lower, so the box goes back to its
    // first row.
    if (down.isEmpty()) {
        cutterCombo->setCurrentIndex(0);
        cutterCombo->setEditText(cutterCombo->itemText(0));
    } else {
        cutterCombo->setEditText(down);
    }
}

void advancedSettings::cutterCombo_TextChanged(const QString& text) {
    if (text.compare(typedCutterRow(), Qt::CaseInsensitive) == 0) {
        // The person types the count at once; emptying the box runs this again.
        if (QLineEdit* edit = cutterCombo->lineEdit()) edit->setSelection(0, 1000);
        cutterCombo->setEditText(QString());
        cutterCombo->setFocus();
        return;
    }
    // Any other text, including the empty text the branch above leaves, sets whether the cut is a
    // custom count.
    isCustCut = isCustomCut(text);
}

// Neither margin popup acts on a change; Save reads both rows through currentForm.
void advancedSettings::toppop_Change(int) {}

void advancedSettings::leftpop_Change(int) {}
