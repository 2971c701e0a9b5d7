// The extraction keys, the number texts they and the editor's fields use, and
// the editor's endings.
#include "extraction/ExtractionSettings.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "core/AppState.h"
#include "core/Frame.h"
#include "core/Helpers.h"
#include "core/WindowState.h"
#include "dialogs/InstructionsWindow.h"

namespace ov::extraction {

const QStringList& extractionKeys() {
    static const QStringList keys = {
        QStringLiteral("extrac"),
        QStringLiteral("forceExtrac"),
        QStringLiteral("extracRot"),
        QStringLiteral("extracScale"),
        QStringLiteral("extracPageWidth"),
        QStringLiteral("extracPageHeight"),
        QStringLiteral("extracLeft"),
        QStringLiteral("extracTop"),
        QStringLiteral("extracWidth"),
        QStringLiteral("extracHeight"),
        QStringLiteral("cropLeft"),
        QStringLiteral("cropTop"),
        QStringLiteral("cropWidth"),
        QStringLiteral("cropHeight"),
        QStringLiteral("repeatAcross"),
        QStringLiteral("repeatDown"),
        QStringLiteral("repeatHOff"),
        QStringLiteral("repeatVOff"),
        QStringLiteral("over"),
        QStringLiteral("overTop"),
        QStringLiteral("overLeft"),
        QStringLiteral("overWidth"),
        QStringLiteral("overHeight"),
        QStringLiteral("overToTop"),
        QStringLiteral("overToLeft"),
        QStringLiteral("2+VAdjust"),
    };
    // Built once, on the first call.
    return keys;
}

QString valueText(double x) {
    if (!std::isfinite(x)) return QStringLiteral("0");
    const double r = std::round(x);
    // The 9e15 bound keeps the value below 2^53, where each whole double converts exactly to
    // qint64; 2.0000000004 gives "2".
    if (std::fabs(x - r) < 1e-6 && std::fabs(r) < 9.0e15) {
        const qint64 whole = qint64(r);
        return QString::number(whole);
    }
    // The shortest fixed-point digits that read back as the same double.
    char buf[400];
    // With no precision given, fixed-format to_chars writes the shortest digits that read back
    // exactly, so 0.1 gives "0.1"; 400 characters hold any finite double written this way.
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (res.ec != std::errc()) return QStringLiteral("0");
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

double hundredths(qint64 px) {
    // pxToMM takes an int, so pixel counts outside the int range are clamped first.
    const int p = int(std::clamp<qint64>(px, INT_MIN, INT_MAX));
    return MainMod::RoundDecimals(HelperMod::pxToMM(p), 2) * 100.0;
}

QString fieldText(double x) {
    if (!std::isfinite(x)) return QStringLiteral("0");
    QString t = QString::number(x, 'f', 6);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    // 2.5 prints as "2.500000", then loses its zeros and the bare point; -0.0000001 becomes
    // "-0.000000", then "-0", which is replaced by "0".
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    if (t == QLatin1String("-0") || t.isEmpty()) t = QStringLiteral("0");
    return MainMod::iscommafunc(t);
}

double fieldNumber(const QString& text, bool* found) {
    QString t = text;
    // Commas become points before the leading number is read, so "1,5" reads as 1.5 in either
    // number format.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return UtilityMod::leadingNumber(t, found);
}

std::optional<double> typedNumber(const QString& text) {
    // At most one separator, with up to 15 digits before and after it: "5." and ".5" pass, while
    // "1,5,0" and "1e3" do not.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:[0-9]{1,15}(?:[.,][0-9]{0,15})?|[.,][0-9]{1,15})$"));
    QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    if (!number.match(t).hasMatch()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // A trailing separator ("5," has become "5.") is dropped before conversion.
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool openedFromMaintenance() {
    // Tab index 1 is taken as the maintenance tab.
    return ov::frame().selectedTab() == 1;
}

EditorEnd endEditor(Ending ending, bool fromMaintenance, bool adjusting) {
    EditorEnd end;
    switch (ending) {
        case Ending::Refused:
            // Returns the defaults (close false, page -1) without closing anything.
            return end;
        case Ending::Saved:
            instrWin::closeShared();
            ov::win().retval = 0;
            if (!adjusting) instrWin::showPrintSettingsNote();
            end.saveValues = true;
            end.wizardPage = 13;
            break;
        case Ending::NotRequired:
            ov::win().retval = 0;
            instrWin::closeShared();
            end.saveValues = false;
            end.wizardPage = 14;
            break;
        case Ending::Cancelled:
            end.saveValues = false;
            // retval is set only when opened from maintenance; otherwise it is left as it was.
            if (fromMaintenance) ov::win().retval = 1;
            // The guide was opened for this editor: it goes with it.
            instrWin::closeShared();
            end.wizardPage = 18;
            break;
    }
    end.close = true;
    // Overrides the page chosen above, so the wizard never changes page when the editor came from
    // maintenance.
    if (fromMaintenance) end.wizardPage = -1;
    return end;
}

}  // namespace ov::extraction
