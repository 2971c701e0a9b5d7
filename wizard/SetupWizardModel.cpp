// The model page: the chosen catalogue model's row becomes the queue's settings
// (printer language, resolution, limits, USB backend), asking for the
// resolution or the language where the catalogue leaves a choice.
#include <QStackedWidget>

#include "catalogue/Catalogue.h"
#include "controls/FormControls.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "core/Helpers.h"
#include "core/UiHost.h"
#include "dialogs/ResolutionLanguagePickers.h"
#include "discovery/AvailablePrinter.h"
#include "ppd/PrinterVars.h"
#include "wizard/SetupWizard.h"

namespace {

using UtilityMod::printerVars;

// Compares without regard to case against a Latin-1 literal, so "usb" and "USB" both match "USB".
// Every catalogue and setting comparison in this step uses it.
bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The catalogue columns the step copies without asking whether the row has them.
const char* const kNeededColumns[] = {
    "defResolution", "resolution", "slowdown",  "bufsize",      "defLanguage",  "type",
    "defSpeed",      "maxSpeed",   "minSpeed",  "defTemp",      "minTemp",      "maxTemp",
    "defGap",        "minGap",     "maxGap",    "defBarOff",    "minBarOff",    "maxBarOff",
    "defReverse",    "backend",    "prinSpec",  "defBlackMark", "minBlackMark", "maxBlackMark",
    "rfid",          "printerRot", "headwidth", "startstop",
};

// Settings copied from the catalogue column of the same (or the given) name.
void copyColumns(const UtilityMod::ColumnValues& row,
                 std::initializer_list<std::pair<const char*, const char*>> keys) {
    // Stores each pair's catalogue value under its setting name. For example, {"defHeat",
    // "defTemp"} stores the row's defTemp as defHeat. Every column passed here is in
    // kNeededColumns, so the earlier check in nextBtn5_Action guarantees the row has it.
    for (const auto& [setting, column] : keys)
        printerVars.setValue(QString::fromLatin1(setting), row.value(QString::fromLatin1(column)));
}

}  // namespace

// Maps a catalogue language name to the short code stored as Language. It matches either alias
// without regard to case, and the first table row that matches wins: "zpl ii" gives "Z" and "TEC"
// gives "TPCL". A name in no row comes back unchanged, so "XYZ" is stored as "XYZ".
QString SetupWizard::languageCode(const QString& defLanguage) {
    static const struct {
        // Each code has up to two aliases; the lookup skips a nullptr second alias.
        const char* names[2];
        const char* code;
    } table[] = {
        {{"ZPL", "ZPL II"}, "Z"},        {{"EPL", "EPL II"}, "E"},
        {{"Datamax", nullptr}, "D"},     {{"Godex", nullptr}, "EZ"},
        {{"LabelPoint", nullptr}, "LP"}, {{"Tarnpost", nullptr}, "ST"},
        {{"CAB", nullptr}, "CAB"},       {{"Brother", nullptr}, "BR"},
        {{"BradyL", nullptr}, "BL"},     {{"DPC", nullptr}, "DPC"},
        {{"TPCL", "TEC"}, "TPCL"},       {{"TSPL", "TSC"}, "TSPL"},
        {{"SPL", nullptr}, "SPL"},       {{"IPL", nullptr}, "IPL"},
        {{"Fingerprint", "FIN"}, "FIN"}, {{"DYMO", nullptr}, "DY"},
        {{"MPL", "Zevoviv"}, "MP"},      {{"SLCS", nullptr}, "SLCS"},
    };
    for (const auto& row : table)
        for (const char* name : row.names)
            if (name && same(defLanguage, name)) return QString::fromLatin1(row.code);
    return defLanguage;
}

// This handler and the next are bound to the model menu but do nothing, so the choice is read only
// when Next is pressed.
void SetupWizard::printerModelPop_Open() {}

void SetupWizard::printerModelPop_Change() {}

// Every check that can refuse the press runs before the first write: blank choice, no model
// record, incomplete catalogue row, and the USB backend. A refused press therefore leaves
// printerVars and UtilityMod::model as they were. On success it fills the queue's settings and
// moves to the ribbon question (6) or to page 19.
void SetupWizard::nextBtn5_Action() {
    const QString noModel = QStringLiteral("You must select a printer model from the menu");
    if (printerModelPop->currentText().trimmed().isEmpty()) {
        ov::ui().message(noModel);
        return;
    }
    const UtilityMod::PrinterModelRef chosen =
        UtilityMod::modelAtRow(printerModelPop, printerModelPop->currentIndex());
    // The menu text can be non-blank while its row carries no model record; both cases show the
    // same message.
    if (!chosen) {
        ov::ui().message(noModel);
        return;
    }
    const UtilityMod::ColumnValues& row = chosen->options;
    const QString eol2 = UtilityMod::eol + UtilityMod::eol;

    // A row that lacks a column the step copies is refused before anything is written.
    QStringList missing;
    // All missing columns are gathered first, so one message names each of them, e.g. "(missing:
    // rfid, headwidth)".
    for (const char* column : kNeededColumns)
        if (!row.contains(QString::fromLatin1(column))) missing << QString::fromLatin1(column);
    if (!missing.isEmpty()) {
        ov::ui().message(
            QStringLiteral("The printer list has no complete entry for ") + chosen->Model +
            QStringLiteral(" (missing: ") + missing.join(", ") + QStringLiteral(")") + eol2 +
            QStringLiteral("Please choose another model or contact technical support"));
        return;
    }

    // The USB printer of a model that prints only through the system's USB
    // backend must come from that backend's row: asked before anything is written.
    const bool usb = same(printerVars.textOr(QStringLiteral("Connection")), "USB");
    const QString backend = printerVars.textOr(QStringLiteral("Backend"));
    // The system backend is needed only on USB and only when Backend is not "port". It is then
    // needed if the row's backend column is "A", if its prinSpec starts with "a" or "A", or if
    // Backend mentions IEEE-1284.
    const bool systemBackend = usb && !same(backend, "port") &&
                               (same(row.value(QStringLiteral("backend")).trimmed(), "A") ||
                                same(row.value(QStringLiteral("prinSpec")).left(1), "a") ||
                                HelperMod::Contains(backend, QStringLiteral("IEEE-1284")));
    // currentIndex is -1 when the printer menu has no current row. The reference then stays empty
    // and fails the check below.
    const int printerRow = printerPop->currentIndex();
    const auto printer =
        printerRow >= 0 ? printerPop->itemData(printerRow).value<UtilityMod::AvailablePrinterRef>()
                        : UtilityMod::AvailablePrinterRef();
    // Getting past this check with systemBackend true guarantees that printer is non-null. The
    // Backend write further down relies on that.
    if (systemBackend && (!printer || printer->AppleBackend.trimmed().isEmpty())) {
        ov::ui().message(
            QStringLiteral("This printer model needs the computer's own USB connection") + eol2 +
            QStringLiteral("Please go back, hold down the Control key while the printer list "
                           "opens and choose your printer ending in \" - Using Apple Backend\""));
        return;
    }

    UtilityMod::model = chosen;
    if (!chosen->SelectNotes.isEmpty()) ov::ui().message(chosen->SelectNotes);
    // A generic model is one whose name begins with "Other " in any case. It gets the fixed
    // resolution list and the thermal-transfer type below.
    const bool generic =
        chosen->Model.left(6).compare(QLatin1String("Other "), Qt::CaseInsensitive) == 0;

    printerVars.setValue(QStringLiteral("Make"), App::driverType);
    printerVars.setValue(QStringLiteral("Model"), chosen->Model);
    // Written only when the row has it, since cupsModel is not among the needed columns.
    if (row.contains(QStringLiteral("cupsModel")))
        printerVars.setValue(QStringLiteral("cupsModel"), row.value(QStringLiteral("cupsModel")));
    // The group follows the model chosen now, not one chosen on an earlier pass.
    const QString group = row.value(QStringLiteral("prinGroup"));
    // Only the "BMP" group is stored. Any other value removes the key, so a group from an earlier
    // model cannot remain.
    if (same(group, "BMP"))
        printerVars.setValue(QStringLiteral("prinGroup"), group);
    else
        printerVars.Remove(QStringLiteral("prinGroup"));
    copyColumns(row, {{"DPI", "defResolution"},
                      {"DPIOpts", "resolution"},
                      {"slowdown", "slowdown"},
                      {"bufsize", "bufsize"}});

    const QString resolutions = row.value(QStringLiteral("resolution"));
    // The picker opens for a generic model, or when the row lists more than one resolution.
    // "203,300" splits into two and asks; "203" gives one and keeps the copied default.
    if (generic || resolutions.split(QLatin1Char(',')).size() > 1) {
        // Overwrites the DPIOpts just copied, so a generic model is offered 203, 300 and 600.
        if (generic) printerVars.setValue(QStringLiteral("DPIOpts"), QStringLiteral("203,300,600"));
        reswin::chooseResolution(ov::frame().mainWindow());
    }

    const QString defLanguage = row.value(QStringLiteral("defLanguage"));
    // IPL models on USB take the language from the chosen printer's menu text. "IPL" in the text
    // keeps IPL, "ESim" gives "E" and anything else gives "FIN". Off USB, the user picks the
    // language.
    if (same(defLanguage, "IPL")) {
        if (usb) {
            const QString printerText =
                printerRow >= 0 ? printerPop->itemText(printerRow) : QString();
            if (HelperMod::Contains(printerText, QStringLiteral("IPL")))
                printerVars.setValue(QStringLiteral("Language"), defLanguage);
            else if (HelperMod::Contains(printerText, QStringLiteral("ESim")))
                printerVars.setValue(QStringLiteral("Language"), QStringLiteral("E"));
            else
                printerVars.setValue(QStringLiteral("Language"), QStringLiteral("FIN"));
        } else {
            langwin::chooseLanguage(ov::frame().mainWindow());
        }
    } else {
        printerVars.setValue(QStringLiteral("Language"), languageCode(defLanguage));
    }
    // Runs after every language choice above. So for this Make, every model except the one named
    // here ends with TSPL, whatever the catalogue says.
    if (same(printerVars.textOr(QStringLiteral("Make")), "Ostrevane") &&
        !same(chosen->Model, "Brindlex 5"))
        printerVars.setValue(QStringLiteral("Language"), QStringLiteral("TSPL"));

    // A type list such as "DT,TT", or a generic model, stores "TT". Otherwise the row's single
    // type is stored as given.
    const QString type = row.value(QStringLiteral("type"));
    printerVars.setValue(
        QStringLiteral("Type"),
        HelperMod::Contains(type, QStringLiteral(",")) || generic ? QStringLiteral("TT") : type);

    copyColumns(row, {{"defSpeed", "defSpeed"},
                      {"maxSpeed", "maxSpeed"},
                      {"minSpeed", "minSpeed"},
                      {"defHeat", "defTemp"},
                      {"minHeat", "minTemp"},
                      {"maxHeat", "maxTemp"},
                      {"defGap", "defGap"},
                      {"minGap", "minGap"},
                      {"maxGap", "maxGap"},
                      {"defBarOff", "defBarOff"},
                      {"minBarOff", "minBarOff"},
                      {"maxBarOff", "maxBarOff"}});
    // Reset to "0" on each pass, so accessories set for an earlier model do not carry over.
    for (const char* key : {"cutter", "peeler", "rewinder"})
        printerVars.setValue(QString::fromLatin1(key), QStringLiteral("0"));
    copyColumns(row, {{"defReverse", "defReverse"}});
    if (systemBackend) printerVars.setValue(QStringLiteral("Backend"), printer->AppleBackend);
    // The values 90, -1 and -2 are all stored as "1". Any other value, e.g. "0", stays as copied.
    const QString reverse = printerVars.textOr(QStringLiteral("defReverse"));
    if (reverse == QLatin1String("90") || reverse == QLatin1String("-1") ||
        reverse == QLatin1String("-2"))
        printerVars.setValue(QStringLiteral("defReverse"), QStringLiteral("1"));
    // orient and ppPrinterSpec come from the printerRot and prinSpec columns; the other settings
    // keep their column names.
    copyColumns(row, {{"defBlackMark", "defBlackMark"},
                      {"minBlackMark", "minBlackMark"},
                      {"maxBlackMark", "maxBlackMark"},
                      {"rfid", "rfid"},
                      {"orient", "printerRot"},
                      {"ppPrinterSpec", "prinSpec"},
                      {"headwidth", "headwidth"},
                      {"startStop", "startstop"}});

    // Type is read back as set above. Thermal-transfer printers go on to the ribbon question; the
    // others skip it with Ribbon set to false.
    if (same(printerVars.textOr(QStringLiteral("Type")), "TT")) {
        PagePanel3->setCurrentIndex(6);
    } else {
        printerVars.setValue(QStringLiteral("Ribbon"), false);
        PagePanel3->setCurrentIndex(19);
    }
}

// Returns to the connection-kind page (3). Settings written by an earlier Next stay in place.
void SetupWizard::backBtn5_Action() {
    PagePanel3->setCurrentIndex(3);
}
