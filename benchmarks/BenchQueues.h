#pragma once
// Queues' PPD files as the PPD writer makes them, for the benchmarks that list or
// start over many installed queues.
#include <QSize>
#include <QString>

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "core/SafeFiles.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"

namespace ovbench {

// The settings of a queue of the Zevoviv edition with `sizes` label sizes.
inline void queueSettings(const QString& name, int sizes) {
    UtilityMod::SetDriverTypeFor(QStringLiteral("Zevoviv"));
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::setDefaultPageSetup(QSize(612, 792));
    auto& v = UtilityMod::printerVars;
    v.setValue(QStringLiteral("Name"), name);
    v.setValue(QStringLiteral("Make"), QStringLiteral("Zevoviv"));
    v.setValue(QStringLiteral("Model"), QStringLiteral("ZX420"));
    v.setValue(QStringLiteral("Address"), QStringLiteral("ZX420"));
    v.setValue(QStringLiteral("Backend"), QStringLiteral("vusb://ZX420?serial=B1"));
    v.setValue(QStringLiteral("Location"), QStringLiteral("Bench"));
    UtilityMod::sizes.clear();
    for (int i = 0; i < sizes; ++i) {
        const double w = 1.0 + (i % 6) * 0.5, h = 1.0 + (i / 6) * 0.5;
        UtilityMod::sizes.append(UtilityMod::makeLabelSize(
            QStringLiteral("Label %1 x %2 in").arg(w).arg(h), w, h, 0, false));
    }
    UtilityMod::defaultSizeIndex = sizes > 0 ? 0 : -1;
}

// Writes the PPDs of `count` queues ("Label Queue 1" ...) into folder. False when
// one could not be built or written.
inline bool writeQueuePpds(const QString& folder, int count, int sizes = 4) {
    for (int i = 1; i <= count; ++i) {
        queueSettings(QStringLiteral("Label Queue %1").arg(i), sizes);
        const UtilityMod::PpdText t = UtilityMod::BuildPPDText();
        if (!t.ok || !ov::replaceFile(folder, t.fileName, t.text.toUtf8(), 0644)) return false;
    }
    return true;
}

}  // namespace ovbench
