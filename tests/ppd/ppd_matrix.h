/*
 * Supplies the settings matrix the PPD tests run over, and the shorthands used to build it.
 * reset() puts the shared UtilityMod state into one known state: edition, print defaults, page
 * setup, template path, printer name, make, model and two label sizes. A case's configure() then
 * changes only what makes its queue differ. Callers must call reset() before each configure(),
 * since nothing else undoes a previous case. set() and inches() are shorthands that both the
 * matrix and the builder table use.
 */
#pragma once
// The settings matrix of the PPD tests: each case turns the defaults into one
// kind of queue. Shared by the PPD writer tests (golden files, CUPS) and the
// queue-options round-trip tests.
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/Template.h"
#include "support/TestEnv.h"

namespace ppdtest {

// name is also the test parameter name, so it must stay letters, digits and underscores.
struct Case {
    const char* name;                 // golden file: golden/<name>.ppd
    std::function<void()> configure;  // after reset(): settings and sizes of the case
};

// The last argument is false here, while the table's millimetre-named sizes pass true; cont
// defaults to 0.
inline UtilityMod::LabelSizeRef inches(const QString& name, double w, double h, int cont = 0) {
    return UtilityMod::makeLabelSize(name, w, h, cont, false);
}

// A known state: the Zevoviv edition, the defaults, one 4 x 6 and one 4 x 3 label,
// the template of the source tree, a Letter page for the size chooser.
inline void reset() {
    App::resetForTests();
    UtilityMod::SetDriverTypeFor(QStringLiteral("Zevoviv"));
    UtilityMod::SetPrintSetDefaults();
    // 612 x 792 points is US Letter, 8.5 x 11 in.
    UtilityMod::setDefaultPageSetup(QSize(612, 792));
    _x_zpl::setTemplatePath(ov::test::sourceDir() + QStringLiteral("/driver/resources/zpl.ppd"));
    auto& v = UtilityMod::printerVars;
    v.setValue(QStringLiteral("Name"), QStringLiteral("Shop Labels"));
    v.setValue(QStringLiteral("Make"), QStringLiteral("Zevoviv"));
    v.setValue(QStringLiteral("Model"), QStringLiteral("ZX420"));
    // Replaces the whole list; index 0 makes the 4 x 6 label the default, which CUPS lists as
    // *w288h432.
    UtilityMod::sizes = {inches(QStringLiteral("Label 4 x 6"), 4, 6),
                         inches(QStringLiteral("Label 4 x 3"), 4, 3)};
    UtilityMod::defaultSizeIndex = 0;
}

// The callers pass QString, bool and qint64, so each of them converts to SettingValue.
inline void set(const char* key, const UtilityMod::SettingValue& value) {
    UtilityMod::printerVars.setValue(QLatin1String(key), value);
}

// The function-local static is built once, on first use; its order fixes the test parameter
// indices and the "matrix-" rows of the builder table.
inline const QList<Case>& matrix() {
    static const QList<Case> cases{
        {"defaults", [] {}},
        {"shared",
         [] {
             set("isShared", true);
             set("QueueName", QStringLiteral("Q1"));
             set("Backend", QStringLiteral("SatPrnt"));
         }},
        {"media",
         [] {
             set("cutter", QStringLiteral("1"));
             set("defCutter", QStringLiteral("5"));
             set("peeler", QStringLiteral("1"));
             set("rewinder", QStringLiteral("1"));
             set("defPeelRew", QStringLiteral("2"));
             set("defBarOff", QStringLiteral("4"));
             set("maxBarOff", QStringLiteral("10"));
             set("orient", QStringLiteral("180"));
             set("Ribbon", true);
             set("DPIOpts", QStringLiteral("203,300"));
             set("DPI", QStringLiteral("300"));
             set("ppPrinterSpec", QStringLiteral("S1"));
             set("defHeat", QStringLiteral("9"));
             set("cupsModel", QString());
             set("Language", QStringLiteral("TSPL"));
             // Index 1 makes the 4 x 3 label the default, which CUPS lists as "w288h432
             // *w288h216".
             UtilityMod::defaultSizeIndex = 1;
         }},
        {"reverse_z",
         [] {
             set("Language", QStringLiteral("Z"));
             set("cupsModel", QStringLiteral("76"));
             set("defReverse", QStringLiteral("1000"));
             // A third size with third argument 1; CUPS lists it as w288h432osvCont.
             UtilityMod::sizes.append(inches(QStringLiteral("Continuous 4 in"), 4, 6, 1));
         }},
        {"reverse_e",
         [] {
             set("Language", QStringLiteral("E"));
             set("defReverse", QStringLiteral("0"));
         }},
        {"extraction",
         [] {
             set("extrac", true);
             set("forceExtrac", true);
             set("amazSpecial", true);
             set("extracRot", QStringLiteral("90"));
             set("extracTop", QStringLiteral("1270"));
             set("extracLeft", QStringLiteral("635"));
             set("extracScale", QStringLiteral("100"));
             set("extracWidth", QStringLiteral("10160"));
             set("extracHeight", QStringLiteral("15240"));
             set("extracPageWidth", QStringLiteral("595"));
             set("extracPageHeight", QStringLiteral("842"));
             set("cropWidth", QStringLiteral("10160"));
             set("cropHeight", QStringLiteral("15240"));
             set("repeatAcross", QStringLiteral("2"));
             set("repeatHOff", QStringLiteral("500"));
             set("over", qint64(2));
             set("overTop", QStringLiteral("100|200|"));
             set("overLeft", QStringLiteral("10|20|"));
             set("overWidth", QStringLiteral("300|400|"));
             set("overHeight", QStringLiteral("50|60|"));
             set("overToTop", QStringLiteral("700|800|"));
             set("overToLeft", QStringLiteral("70|80|"));
             set("slowPage", QStringLiteral("3"));
         }},
        {"dymo",
         [] {
             // The edition is switched before the settings and sizes below are set.
             UtilityMod::SetDriverTypeFor(QStringLiteral("Dymo"));
             set("Make", QStringLiteral("Dymo"));
             set("Model", QStringLiteral("LabelWriter 450"));
             set("cupsModel", QString());
             set("Language", QStringLiteral("DY"));
             set("headwidth", QStringLiteral("2"));
             set("isInstalling", true);
             // The default stays at index 0 from reset(). While installing, 2.3125 x 4 in (166.5 x
             // 288 pt) less 6 mm (17.0 pt) each way gives w149h271, and 1.125 x 3.5 in gives
             // w64h235.
             UtilityMod::sizes = {inches(QStringLiteral("30256 Shipping"), 2.3125, 4),
                                  inches(QStringLiteral("30252 Address"), 1.125, 3.5)};
         }},
        {"sixty_sizes",
         [] {
             UtilityMod::sizes.clear();
             for (int i = 0; i < 60; ++i) {
                 // The width steps through 1.0 to 3.5 in, repeating every six sizes; the height
                 // rises 0.5 in every six sizes, from 1.0 to 5.5 in.
                 const double w = 1.0 + (i % 6) * 0.5, h = 1.0 + (i / 6) * 0.5;
                 UtilityMod::sizes.append(
                     inches(QStringLiteral("Label %1 x %2 in").arg(w).arg(h), w, h));
             }
             // Index 37 is 1.5 x 4.0 in, which CUPS lists as *w108h288.
             UtilityMod::defaultSizeIndex = 37;
         }},
    };
    return cases;
}

}  // namespace ppdtest
