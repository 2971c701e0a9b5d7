#pragma once
// The extraction keys of the queue settings and the extraction editor's logic
// behind its Save, Back/Cancel, "Add Shipment Extraction" buttons and its
// loading: functions between the selection canvas, a plain record of the
// editor's own fields and the settings dictionary. They never touch the editor
// window; they return how the editor ends and the editor and its opener act.
//
// How the editor (ExtracWindow) calls them:
//   - ModifyExtraction, after the window is built and before it is shown:
//       EditorFields f = <the window's fields>;
//       LoadResult r = loadExtraction(*SelectControl1->editCanvas(), f);
//       <apply f to the controls with their signals blocked: the load already
//        did to the canvas what the slider and crop-check handlers would do, and
//        a crop-check handler run now would drop the loaded crop rectangle>
//       r.status == LoadStatus::MissingKey: do not show the window.
//   - saveBtn_Action:
//       Ending e = saveExtraction(*canvas, <fields>);
//       EditorEnd end = endEditor(e, openedFromMaintenance(), canvas->adjusting);
//       if (end.close) { saveValues = end.saveValues; close(); }
//       end.wizardPage >= 0: the wizard shows that page (13 or 14).
//   - cancelBtn_Action (and a window closed any other way):
//       EditorEnd end = endEditor(Ending::Cancelled, openedFromMaintenance(), adjusting);
//       then as above (the wizard shows page 18 when not on the maintenance page).
//   - addShipp_Action: addShippingArea(*canvas, fields) records the area into
//       fields.shipping and opens the shipping note in the browser.
//   - Numbers the editor shows in or reads from its fields (page-two offset,
//       gaps, scale) go through fieldText and fieldNumber, so a decimal comma
//       reads back as it was written.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

#include "ppd/PrinterVars.h"

class SelectCanvas;

namespace ov::extraction {

// ---------------------------------------------------------------- the keys

// The 26 extraction keys: "extrac", "forceExtrac", "extracRot", "extracScale",
// the page size, the frame, the crop, the repeats, "over" and its six lists,
// "2+VAdjust".
const QStringList& extractionKeys();

// The text of a number as the keys hold it: a whole number (or one within 1e-6
// of a whole number) without a decimal point ("-247", not "-247.00000000000003");
// any other number in decimal digits with as many fraction digits as it takes to
// read back exactly, never in exponent form. Not a finite number gives "0".
QString valueText(double x);
// The hundredths-of-a-millimetre value of a whole number of pixels, as the
// crop, gap and moved-section keys hold it: pxToMM(px) rounded to two decimals,
// times 100 (10 px gives 353, 36 px 1270, -7 px -247).
double hundredths(qint64 px);

// Numbers in the editor's text fields, in the person's number format: written
// with a decimal comma when App::isComma is 1, at most 6 fraction digits, no
// trailing zeros ("2.5", "0"); read accepting either separator, by the leading
// number (no number reads as 0; found, when given, tells whether there was one).
QString fieldText(double x);
double fieldNumber(const QString& text, bool* found = nullptr);

// A number as the person typed it into a field that stores it (the page-two
// offset here and in the advanced settings, the printer offsets): blanks
// around it, a sign, digits and a fraction after a point or a comma in either
// number format ("1,5" and "1.5" are 1.5); an empty field is 0. nullopt for
// any other text ("abc", "1.5mm", "1,5,0"): the save refuses it with
// kNotANumberText and stores nothing.
std::optional<double> typedNumber(const QString& text);
inline constexpr const char* kNotANumberText = "\"%1\" is not a number.";

// ---------------------------------------------------------------- the editor's fields

// The shipping-instructions area: the frame as it stood when the person pressed
// "Add Shipment Extraction". All 0 in a new editor.
struct ShippingArea {
    int shipping = 0;            // 1 once an area is recorded
    qint64 shippingtop = 0;      // canvas yPos (picture px)
    qint64 shippingleft = 0;     // canvas xPos
    double shippingscale = 0.0;  // scale field's number, percent
    qint64 shippingimgwid = 0;   // size of the displayed (turned, scaled) picture
    qint64 shippingimghei = 0;
    qint64 shippinglabwid = 0;  // frame size, px
    qint64 shippinglabhei = 0;
    qint64 shippingrot = 0;  // the page's turn at the press; Save refuses another
};

// What the load set from a group of stored keys that it turned into whole
// pixels: the canvas's and fields' values it set, and the stored values. Save
// writes the stored values back while the editor still holds what the load
// set, so that a place nobody moved keeps its hundredths of a millimetre (and
// a page its points) instead of the nearest whole pixel's.
struct LoadedGroup {
    QList<qint64> shown;
    QList<QPair<QString, UtilityMod::SettingValue>> stored;
};
// By group: "frame" (page, places, scale and sides of the frame and the
// shipping area), "crop", "repeats", "sections".
using LoadedValues = QHash<QString, LoadedGroup>;

// The editor's own state that the save reads and the load sets. Starting values
// are those of a new editor window.
struct EditorFields {
    qint64 rotation = 0;                                // ExtracWindow.rotation: 0, 90, 180, 270
    QString scaleFld = QStringLiteral("100");           // percent
    int scaleSlider = 100;                              // 50 .. 100
    QString PDFVAdjustFld = QStringLiteral("0");        // page 2+ vertical adjust, mm
    QString accrFld = QStringLiteral("2");              // labels across
    QString downFld = QStringLiteral("1");              // labels down
    QString HorizGapFld;                                // gap across, mm
    QString VertGapFld;                                 // gap down, mm
    bool cropCheck = false;                             // crop rectangle on
    bool multipleLabels = false;                        // several labels per page
    QString cancelBtnCaption = QStringLiteral("Back");  // "Cancel" once loaded
    ShippingArea shipping;
    LoadedValues loaded;  // empty in a new editor
};

// ---------------------------------------------------------------- endings

enum class Ending {
    Saved,        // every extraction key written
    NotRequired,  // the frame covers the whole page: only "extrac" set false
    Refused,      // a message was shown, nothing written; the editor stays open
    Cancelled,    // Back/Cancel: nothing written
};

// What the editor and its opener do for an ending.
struct EditorEnd {
    bool close = false;      // the editor window closes
    bool saveValues = true;  // ExtracWindow.saveValues from now on (when close)
    int wizardPage = -1;     // the wizard's page to show (13, 14, 18), -1 none
};

// True when the main window shows its maintenance tab (the editor was opened
// from there).
bool openedFromMaintenance();

// Carries out what an ending does below the editor and says what is left to
// do. Saved: closes the shared instructions guide, retval 0, and unless
// `adjusting` shows the print-settings note (instrWin::showPrintSettingsNote);
// wizard page 13. NotRequired: closes the shared guide, retval 0; page 14.
// Cancelled: closes the shared guide, and on the maintenance page retval 1;
// page 18. Refused: nothing (close false). The wizard page is -1
// whenever fromMaintenance.
EditorEnd endEditor(Ending ending, bool fromMaintenance, bool adjusting);

// ---------------------------------------------------------------- save and load

// The messages of the save and the shipping button.
inline constexpr const char* kNoImageText = "You need to drop an image onto the window";
inline constexpr const char* kShippingNoImageText = "You need to drop an image on the window";
inline constexpr const char* kNotRequiredText =
    "The label you are trying to print is smaller than or equal size to the label size."
    "\r\rExtraction not required.";
inline constexpr const char* kBadScaleText = "The scale must be a number greater than 0.";
inline constexpr const char* kTurnedSinceShippingText =
    "The page has been turned since the shipping instructions were added. Turn it back, "
    "or press \"Add Shipment Extraction\" again.";

// The Save button: checks the page, maps the frame (and a recorded shipping
// area) back to the unturned page at 100 %, and writes every extraction key.
// Refused (message shown, nothing changed): no page on the canvas; a scale
// (or recorded shipping scale) that is not a number above 0; a page-two offset
// that is not a number (typedNumber); a shipping area recorded at another
// rotation. NotRequired (message shown): the frame is at
// least as wide and as high as the shown page; only "extrac" becomes false.
// Sets UtilityMod::extractionImage to the canvas's file unless refused. Moved
// sections are always written ("over" 0 and empty lists when there are none).
// A group of keys whose canvas values are as the load set them (fields.loaded)
// is written back as stored; the page's points too while the shown page is
// within a point of the stored size each way.
Ending saveExtraction(const SelectCanvas& canvas, const EditorFields& fields,
                      UtilityMod::PrinterVarsDict& vars = UtilityMod::printerVars);

enum class LoadStatus {
    Loaded,         // the stored extraction is in the canvas and the fields
    NotExtracting,  // "extrac" is off: only the caption and adjusting changed
    MissingKey,     // a key was absent; what earlier steps set stays set
};
struct LoadResult {
    LoadStatus status = LoadStatus::Loaded;
    QString missingKey;  // MissingKey: which
};

// Loads the stored extraction into the canvas and the fields (the editor of an
// installed queue): sets canvas.adjusting and the "Cancel" caption; when
// "extrac" is on, the rotation, scale (slider clamped to 50..100), frame size,
// start position, repeats (counts capped at 100), crop, moved sections (at most
// the elements the lists hold, at most 100) and the page-two offset. Keys
// holding two areas ("a|b") restore the recorded shipping area (the first)
// into fields.shipping and put the frame at the second, so that saving again
// without changes writes both as they were. Records in fields.loaded what it
// set from each group of keys and their stored values.
LoadResult loadExtraction(SelectCanvas& canvas, EditorFields& fields,
                          const UtilityMod::PrinterVarsDict& vars = UtilityMod::printerVars);

// "Add Shipment Extraction": records the frame's place, the shown picture's
// size, the frame size, the scale field's number and the rotation into
// fields.shipping and opens the shipping note (instrWin::showShippingNote).
// Without a page: the message kShippingNoImageText, nothing recorded, false.
bool addShippingArea(const SelectCanvas& canvas, EditorFields& fields);

}  // namespace ov::extraction
