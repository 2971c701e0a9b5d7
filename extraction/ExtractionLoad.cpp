// Loading a queue's stored extraction into the editor's canvas and fields.
#include <QStringList>

#include <cmath>

#include "controls/SelectCanvas.h"
#include "core/Helpers.h"
#include "extraction/ExtractionGeometry.h"
#include "extraction/ExtractionSettings.h"
#include "extraction/ExtractionValues.h"
#include "extraction/LoadedValues.h"

namespace ov::extraction {

namespace {

using UtilityMod::leadingNumber;
using UtilityMod::PrinterVarsDict;

// Counts and sections that stored settings may ask for; more is refused
// silently (a crafted settings file must not hang the editor).
constexpr qint64 kMaxRepeats = 100;
constexpr qsizetype kMaxSections = 100;

// Absent keys end the load (their name is kept in `missing`).
class Reader {
public:
    explicit Reader(const PrinterVarsDict& v) : m_v(v) {}
    bool failed() const { return !m_missing.isEmpty(); }
    QString missing() const { return m_missing; }

    QString text(const char* key) {
        if (failed()) return QString();
        const auto value = m_v.Value(QString::fromLatin1(key));
        if (!value) {
            m_missing = QString::fromLatin1(key);
            return QString();
        }
        return value->toText();
    }
    bool flag(const char* key) {
        if (failed()) return false;
        const auto value = m_v.Value(QString::fromLatin1(key));
        if (!value) m_missing = QString::fromLatin1(key);
        return value && value->toBool();
    }
    double number(const char* key) { return leadingNumber(text(key)); }
    qint64 whole(const char* key) { return wholeOf(number(key)); }

    static qint64 wholeOf(double x) {
        if (!std::isfinite(x)) return 0;
        return qint64(std::clamp(std::trunc(x), -9.0e18, 9.0e18));
    }

private:
    const PrinterVarsDict& m_v;
    QString m_missing;
};

// The elements of a "|" list: every field followed by "|", and a last field
// without one when it is not empty.
QStringList listElements(const QString& text) {
    QStringList parts = text.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
    return parts;
}

double element(const QStringList& list, qsizetype i) {
    return i < list.size() ? leadingNumber(list.at(i)) : 0.0;
}

// A stored rotation as one of 0, 90, 180, 270 (anything else: 0).
qint64 rightAngle(qint64 degrees) {
    const qint64 a = ((degrees % 360) + 360) % 360;
    return a % 90 == 0 ? a : 0;
}

int pxOfMM(double mm) {
    return HelperMod::mmToPx(mm);
}

}  // namespace

LoadResult loadExtraction(SelectCanvas& c, EditorFields& fields, const PrinterVarsDict& v) {
    LoadResult result;
    Reader in(v);
    auto missing = [&]() {
        result.status = LoadStatus::MissingKey;
        result.missingKey = in.missing();
        return result;
    };

    c.adjusting = true;
    fields.loaded.clear();
    fields.cancelBtnCaption = QStringLiteral("Cancel");
    const bool extrac = in.flag("extrac");
    if (in.failed()) return missing();
    if (!extrac) {
        result.status = LoadStatus::NotExtracting;
        return result;
    }

    // Rotation.
    const qint64 r = rightAngle(in.whole("extracRot"));
    if (in.failed()) return missing();
    fields.rotation = r;
    c.setRotation(r);

    // Two areas were stored when a shipping area was recorded: the first is that
    // area, the second the label frame.
    const QStringList lefts = listElements(in.text("extracLeft"));
    const QStringList tops = listElements(in.text("extracTop"));
    const QStringList scales = listElements(in.text("extracScale"));
    if (in.failed()) return missing();
    const bool twoAreas =
        lefts.size() == 2 && tops.size() == 2 && scales.size() == 2 && element(scales, 0) > 0;
    const qsizetype frameAt = twoAreas ? 1 : 0;

    // Scale, as stored: the editor saves its field's number unrounded, below 50
    // too (with Option), so the field and the canvas take that number and the
    // slider shows the nearest it can (50..100). A scale the editor cannot
    // hold, none, 0 or less, is shown at 50 and one above 100 at 100.
    const double stored = element(scales, frameAt);
    const double scale = !(stored > 0) ? 50.0 : std::min(stored, 100.0);
    fields.scaleSlider = int(std::clamp(std::trunc(scale), 50.0, 100.0));
    // Every digit it was stored with, so that Save writes the same number.
    fields.scaleFld = MainMod::iscommafunc(valueText(scale));
    c.setScale(scale);

    // Label frame, turned as shown. A side that cannot be a frame's (0 or
    // less) leaves the frame the editor opened with.
    const double wStored = in.number("extracWidth");
    const double hStored = in.number("extracHeight");
    if (in.failed()) return missing();
    const double wmm = wStored / 100.0;
    const double hmm = hStored / 100.0;
    const bool turned = r == 90 || r == 270;
    if (isLabelSide(wStored) && isLabelSide(hStored)) {
        if (turned)
            c.setLabelSize(hmm, wmm, QStringLiteral("mm"));
        else
            c.setLabelSize(wmm, hmm, QStringLiteral("mm"));
    }

    // Start position: the frame's corner on the unturned page at the shown
    // scale, turned onto the shown picture.
    const double f = scale / 100.0;
    const qint64 pageW = in.whole("extracPageWidth");
    const qint64 pageH = in.whole("extracPageHeight");
    if (in.failed()) return missing();
    const qint64 LW = c.labelWid, LH = c.labelHei;
    // Element i of the position lists, brought to `factor` of full size, on the
    // page shown at `percent`.
    auto cornerAt = [&](qsizetype i, double factor, double percent) {
        const qint64 X = pxOfMM(element(lefts, i) / 100.0 * factor);
        const qint64 Y = pxOfMM(element(tops, i) / 100.0 * factor);
        return turnedPosition(X, Y, r, scaledSide(pageW, percent), scaledSide(pageH, percent), LW,
                              LH);
    };
    const TurnedPx start = cornerAt(frameAt, f, scale);
    c.setStartPosition(HelperMod::pxToMM(clampToInt(double(start.x))),
                       HelperMod::pxToMM(clampToInt(double(start.y))), false);

    // The recorded shipping area, as the editor held it when it was recorded.
    double sectionFactor = f;
    fields.shipping = ShippingArea();
    if (twoAreas) {
        const double s1 = element(scales, 0);
        // Positions were brought to full size by 100 / s1, never below 1.
        const double factor = std::min(100.0, s1) / 100.0;
        const TurnedPx at = cornerAt(0, factor, s1);
        ShippingArea& sh = fields.shipping;
        sh.shipping = 1;
        sh.shippingscale = s1;
        sh.shippingleft = at.x;
        sh.shippingtop = at.y;
        sh.shippingimgwid = scaledSide(turned ? pageH : pageW, s1);
        sh.shippingimghei = scaledSide(turned ? pageW : pageH, s1);
        sh.shippinglabwid = LW;
        sh.shippinglabhei = LH;
        sh.shippingrot = r;
        // The sections were stored at the first area's scale.
        sectionFactor = factor;
    }

    // The frame's corner as the canvas will hold it once the page is shown
    // (the start position goes through millimetres).
    const auto shownPx = [](qint64 px) {
        return qint64(pxOfMM(HelperMod::pxToMM(clampToInt(double(px)))));
    };
    if (isLabelSide(wStored) && isLabelSide(hStored))
        fields.loaded.insert(
            QStringLiteral("frame"),
            {frameShown(r, shownPx(start.x), shownPx(start.y), LW, LH, fieldNumber(fields.scaleFld),
                        pageW, pageH, fields.shipping),
             storedValues(v, {"extracPageWidth", "extracPageHeight", "extracLeft", "extracTop",
                              "extracScale", "extracWidth", "extracHeight"})});

    // Repeats.
    const qint64 across = in.whole("repeatAcross");
    const qint64 down = in.whole("repeatDown");
    if (in.failed()) return missing();
    if (across > 1 || down > 1) {
        const qint64 a = std::clamp<qint64>(across, 1, kMaxRepeats);
        const qint64 d = std::clamp<qint64>(down, 1, kMaxRepeats);
        fields.accrFld = QString::number(a);
        fields.downFld = QString::number(d);
        c.setAcross(a);
        c.setDown(d);
        const double h = in.number("repeatHOff") / 100.0;
        const double vgap = in.number("repeatVOff") / 100.0;
        if (in.failed()) return missing();
        fields.HorizGapFld = fieldText(h);
        fields.VertGapFld = fieldText(vgap);
        c.setHSpace(pxOfMM(h));
        c.setVSpace(pxOfMM(vgap));
        fields.multipleLabels = true;
    }
    fields.loaded.insert(
        QStringLiteral("repeats"),
        {fields.multipleLabels ? QList<qint64>{1, c.across(), c.down(), c.hSpace(), c.vSpace()}
                               : QList<qint64>{0},
         storedValues(v, {"repeatAcross", "repeatDown", "repeatHOff", "repeatVOff"})});

    // Crop: set when it differs from "0, 0, the label's own size".
    const qint64 cl = in.whole("cropLeft");
    const qint64 ct = in.whole("cropTop");
    const qint64 cw = in.whole("cropWidth");
    const qint64 ch = in.whole("cropHeight");
    const qint64 ew = in.whole("extracWidth");
    const qint64 eh = in.whole("extracHeight");
    if (in.failed()) return missing();
    if (cl > 0 || ct > 0 || cw != ew || ch != eh) {
        fields.cropCheck = true;
        c.setCrops(true);
        Rect& cr = *c.cropRect;
        const double w = in.number(turned ? "cropHeight" : "cropWidth");
        const double h = in.number(turned ? "cropWidth" : "cropHeight");
        cr.Left = pxOfMM(in.number("cropLeft") / 100.0);
        cr.Top = pxOfMM(in.number("cropTop") / 100.0);
        cr.Width = pxOfMM(w / 100.0);
        cr.Height = pxOfMM(h / 100.0);
        fields.loaded.insert(QStringLiteral("crop"),
                             {{r, cr.Left, cr.Top, cr.Width, cr.Height},
                              storedValues(v, {"cropLeft", "cropTop", "cropWidth", "cropHeight"})});
    }

    // Moved sections: no more than the lists hold, whatever "over" says.
    const qint64 over = in.whole("over");
    const QStringList lists[6] = {
        listElements(in.text("overTop")),   listElements(in.text("overLeft")),
        listElements(in.text("overWidth")), listElements(in.text("overHeight")),
        listElements(in.text("overToTop")), listElements(in.text("overToLeft")),
    };
    if (in.failed()) return missing();
    qsizetype present = 0;
    for (const QStringList& l : lists) present = std::max(present, l.size());
    const qsizetype n = std::min<qsizetype>(
        {qsizetype(std::clamp<qint64>(over, 0, kMaxSections)), present, kMaxSections});
    auto source = [&](int list, qsizetype i) {
        return qint64(pxOfMM(element(lists[list], i) / 100.0 * sectionFactor));
    };
    for (qsizetype i = 0; i < n; ++i) {
        c.MoveFromRects.append(newRect(source(0, i), source(1, i), source(2, i), source(3, i)));
        c.MoveToPoints.append(
            newPoint(pxOfMM(element(lists[4], i) / 100.0), pxOfMM(element(lists[5], i) / 100.0)));
    }
    fields.loaded.insert(QStringLiteral("sections"),
                         {sectionsShown(c, fieldNumber(fields.scaleFld), fields.shipping),
                          storedValues(v, {"over", "overTop", "overLeft", "overWidth", "overHeight",
                                           "overToTop", "overToLeft"})});

    // Page 2+ vertical adjust, in millimetres.
    const double adjust = in.number("2+VAdjust") / 100.0;
    if (in.failed()) return missing();
    fields.PDFVAdjustFld = fieldText(adjust);

    c.update();
    return result;
}

}  // namespace ov::extraction
