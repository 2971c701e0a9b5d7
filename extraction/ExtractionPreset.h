#pragma once
// The hidden preset tool of the extraction editor: turns the page shown, typed
// margins and the scale into extraction keys and stores them as a row of the
// catalogue's table extractions, in the user's own copy of the catalogue (the
// installed catalogue is never written).
//
// The editor's saveBtn1_Action fills PresetFields from TextField2, TextField1,
// lMargFld, tMargFld, inmm, scaleFld and its rotation and calls savePreset; the
// editor stays open whatever the result.
#include <QString>

#include "ppd/PrinterVars.h"

class SelectCanvas;

namespace ov::extraction {

struct PresetFields {
    QString site;              // TextField2: column forSite
    QString name;              // TextField1: column name
    QString leftMargin;        // lMargFld
    QString topMargin;         // tMargFld
    bool millimetres = false;  // inmm index 0 ("mm") chosen; otherwise inches
    QString scale;             // scaleFld, percent
    qint64 rotation = 0;       // ExtracWindow.rotation
};

enum class PresetResult {
    Stored,        // keys written, row inserted
    NoPicture,     // no page on the canvas: message, nothing written
    BadScale,      // the scale field holds no number: message, nothing written
    NoCopy,        // the writable catalogue copy cannot be made: message, keys written, no row
    InsertFailed,  // the copy could not be opened or the insert failed: message, keys written
};

// The user's writable catalogue copy: <userDataDir>/printersDB unless set.
QString presetCatalogueFile();
// Sets the copy's path (empty: back to the default).
void setPresetCatalogueFile(const QString& path);

// The preset tool's Save. The keys extracPageWidth/Height (only when the page
// is larger than the label), extracLeft, extracTop (Floor of hundredths of the
// margins, centred on A4 for a page no larger than the label), extracScale,
// extracRot, extracWidth, extracHeight go into vars; then one row into the
// table extractions of the copy (made from the installed catalogue when
// missing), with bound values. Failures are reported through ov::ui().
PresetResult savePreset(const SelectCanvas& canvas, const PresetFields& fields,
                        UtilityMod::PrinterVarsDict& vars = UtilityMod::printerVars);

}  // namespace ov::extraction
