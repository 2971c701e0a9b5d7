/*
 * plainNumber hands the text to UtilityMod::leadingNumber. userNumber turns the locale's decimal
 * point and any comma into a full stop, then parses in the C locale.
 */
#include "extraction/EditorNumbers.h"

#include <QLocale>
#include <cmath>

#include "ppd/PrinterVars.h"

namespace ov::extraction {

double plainNumber(const QString& text) {
    return UtilityMod::leadingNumber(text);
}

double userNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    t.replace(QLocale().decimalPoint(), QStringLiteral("."));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Infinite or NaN results also read as 0.
    return ok && std::isfinite(v) ? v : 0;
}

}  // namespace ov::extraction
