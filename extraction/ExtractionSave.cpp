// The extraction editor's Save: from the canvas and the editor's fields to the
// extraction keys; and the recording of the shipping-instructions area.
#include <cmath>
#include <cstdlib>

#include "controls/SelectCanvas.h"
#include "controls/Translator.h"
#include "core/Helpers.h"
#include "core/UiHost.h"
#include "dialogs/InstructionsWindow.h"
#include "extraction/ExtractionGeometry.h"
#include "extraction/ExtractionSettings.h"
#include "extraction/LoadedValues.h"

namespace ov::extraction {

namespace {

using UtilityMod::PrinterVarsDict;

// One rectangle to cut out of the page, as measured on the shown picture.
struct Area {
    double x = 0, y = 0;       // frame's top-left corner on the shown picture, px
    double s = 100;            // scale, percent
    double W = 0, H = 0;       // shown (turned, scaled) picture, px
    double w = 0, h = 0;       // frame, px
    double f = 1;              // back to 100 %: 100 / s, never below 1
    double left = 0, top = 0;  // frame on the unturned page at 100 %, mm
};

void place(Area& a, qint64 rotation) {
    // A scale of 50 % gives f = 2. A scale of 200 % would give 0.5 and is raised to 1, so
    // positions taken on an enlarged page are used as measured.
    a.f = std::max(1.0, 100.0 / a.s);
    const UnturnedPx u = unturnedPosition(a.x, a.y, rotation, a.W, a.H, a.w, a.h);
    // For example, 100 px on the unturned page at 50 % is pxToMM(100) ≈ 35.28 mm, doubled to about
    // 70.56 mm, which is later stored as 7056 hundredths.
    a.left = HelperMod::pxToMM(clampToInt(u.left)) * a.f;
    a.top = HelperMod::pxToMM(clampToInt(u.top)) * a.f;
}

QString roundedText(double x) {
    // Rounds to the nearest whole number, unlike the preset tool's floor; halves go away from
    // zero.
    return valueText(std::round(x));
}

void say(const char* text) {
    // The text is localised before it is shown, unlike the shipping button's message.
    ov::ui().message(Translator::Localise(QString::fromUtf8(text)));
}

void writeRepeats(const SelectCanvas& c, const EditorFields& f, PrinterVarsDict& v) {
    if (f.multipleLabels) {
        // A count below 1 from the canvas is stored as 1.
        v.setValue(QStringLiteral("repeatAcross"),
                   QString::number(std::max<qint64>(1, c.across())));
        v.setValue(QStringLiteral("repeatDown"), QString::number(std::max<qint64>(1, c.down())));
        v.setValue(QStringLiteral("repeatHOff"), valueText(hundredths(c.hSpace())));
        v.setValue(QStringLiteral("repeatVOff"), valueText(hundredths(c.vSpace())));
    } else {
        v.setValue(QStringLiteral("repeatAcross"), QStringLiteral("1"));
        v.setValue(QStringLiteral("repeatDown"), QStringLiteral("1"));
        v.setValue(QStringLiteral("repeatHOff"), QStringLiteral("0"));
        v.setValue(QStringLiteral("repeatVOff"), QStringLiteral("0"));
    }
}

// Always written, so sections deleted in the editor stay deleted. Sources are
// brought to 100 % page scale with the first area's factor and rounded to whole
// pixels (the load scales them back and rounds again, so the two are inverse).
void writeSections(const SelectCanvas& c, double f, PrinterVarsDict& v) {
    QString top, left, width, height, toTop, toLeft;
    // A section needs both a source rectangle and a destination point, so the extra entries of the
    // longer list are not written.
    const qsizetype n = std::min(c.MoveFromRects.size(), c.MoveToPoints.size());
    // Only the sources are brought back to 100 % (f = 2 turns 40 px into 80); the destinations are
    // written as the canvas holds them.
    auto scaled = [f](qint64 px) { return roundToPx(double(px) * f); };
    auto add = [](QString& list, qint64 px) {
        list += valueText(hundredths(px));
        // Every entry, the last included, ends in "|", so two sections give "a|b|".
        list += QLatin1Char('|');
    };
    for (qsizetype i = 0; i < n; ++i) {
        const Rect& r = *c.MoveFromRects.at(i);
        const Point& p = *c.MoveToPoints.at(i);
        add(top, scaled(r.Top));
        add(left, scaled(r.Left));
        add(width, scaled(r.Width));
        add(height, scaled(r.Height));
        add(toTop, p.Top);
        add(toLeft, p.Left);
    }
    // Every key is set even when n is 0, which overwrites the sections of an earlier save.
    v.setValue(QStringLiteral("over"), qint64(n));
    v.setValue(QStringLiteral("overTop"), top);
    v.setValue(QStringLiteral("overLeft"), left);
    v.setValue(QStringLiteral("overWidth"), width);
    v.setValue(QStringLiteral("overHeight"), height);
    v.setValue(QStringLiteral("overToTop"), toTop);
    v.setValue(QStringLiteral("overToLeft"), toLeft);
}

// Writes a group's stored values back over the ones just worked out when the
// editor holds what the load set from them (`shown`).
void keepLoaded(const EditorFields& f, const char* group, const QList<qint64>& shown,
                PrinterVarsDict& v) {
    const auto it = f.loaded.constFind(QLatin1String(group));
    // Does nothing when the load recorded no such group or when any shown value differs, including
    // a list of another length.
    if (it == f.loaded.cend() || it->shown != shown) return;
    // Overwrites the keys just computed, so a call must come after that group's keys are written.
    for (const auto& [key, value] : it->stored) v.setValue(key, value);
}

// The shown page's side as the stored one when it is within a point of it
// (the page is rendered to whole points, the stored side may be rounded).
qint64 nearStored(qint64 shown, const EditorFields& f, qsizetype at) {
    const auto it = f.loaded.constFind(QStringLiteral("frame"));
    // Without a recorded frame, or with one too short for index at, the shown side stays.
    if (it == f.loaded.cend() || at >= it->shown.size()) return shown;
    const qint64 stored = it->shown.at(at);
    // With a stored 596, a shown 595 or 597 gives 596, while a shown 598 stays 598.
    return std::llabs(shown - stored) <= 1 ? stored : shown;
}

}  // namespace

Ending saveExtraction(const SelectCanvas& c, const EditorFields& fields, PrinterVarsDict& v) {
    // The checks run in this order, and each one refuses before anything is written.
    if (c.image2.isNull() || c.image.isNull()) {
        say(kNoImageText);
        return Ending::Refused;
    }
    const ShippingArea& sh = fields.shipping;
    const bool second = sh.shipping == 1;
    const double scale = fieldNumber(fields.scaleFld);
    // fieldNumber reads text without a number as 0, so such a scale is also refused here.
    if (!(scale > 0) || (second && !(sh.shippingscale > 0))) {
        say(kBadScaleText);
        return Ending::Refused;
    }
    const std::optional<double> adjust = typedNumber(fields.PDFVAdjustFld);
    if (!adjust) {
        ov::ui().message(Translator::Localise(QString::fromUtf8(kNotANumberText))
                             .arg(fields.PDFVAdjustFld.trimmed()));
        return Ending::Refused;
    }
    const qint64 r = fields.rotation;
    // Both areas are mapped back with the current rotation, so a recorded area must have been
    // taken at the same one.
    if (second && sh.shippingrot != r) {
        say(kTurnedSinceShippingText);
        return Ending::Refused;
    }

    // The first write; every path from here on changes this global and vars.
    UtilityMod::extractionImage = c.pictureLoc;

    Area now;
    now.x = double(c.xPos);
    now.y = double(c.yPos);
    now.s = scale;
    now.W = c.image.width();
    now.H = c.image.height();
    now.w = double(c.labelWid);
    now.h = double(c.labelHei);
    place(now, r);
    // Without a recorded area, both are the current frame; with one, first is the shipping area
    // and now is the current frame.
    Area first = now;
    if (second) {
        first.x = double(sh.shippingleft);
        first.y = double(sh.shippingtop);
        first.s = sh.shippingscale;
        first.W = double(sh.shippingimgwid);
        first.H = double(sh.shippingimghei);
        first.w = double(sh.shippinglabwid);
        first.h = double(sh.shippinglabhei);
        place(first, r);
    }

    // Tests first, which is the recorded shipping area when there is one. Equal sizes do not count
    // as smaller, so a frame exactly the size of the picture ends here.
    if (!(first.w < first.W) && !(first.h < first.H)) {
        say(kNotRequiredText);
        v.setValue(QStringLiteral("extrac"), false);
        return Ending::NotRequired;
    }

    const bool turned = r == 90 || r == 270;
    // Appends to the text just set: extracLeft "1200" becomes "1200|3400", with the first area
    // before the current frame.
    auto join = [&v](const char* key, const QString& more) {
        const QString k = QString::fromLatin1(key);
        v.setValue(k, v.textOr(k) + QLatin1Char('|') + more);
    };
    v.setValue(QStringLiteral("forceExtrac"), true);
    v.setValue(QStringLiteral("extrac"), true);
    v.setValue(QStringLiteral("extracPageWidth"), QString::number(c.image2.width()));
    v.setValue(QStringLiteral("extracPageHeight"), QString::number(c.image2.height()));
    v.setValue(QStringLiteral("extracLeft"), roundedText(first.left * 100.0));
    v.setValue(QStringLiteral("extracTop"), roundedText(first.top * 100.0));
    v.setValue(QStringLiteral("extracScale"), valueText(first.s));
    if (second) {
        join("extracLeft", roundedText(now.left * 100.0));
        join("extracTop", roundedText(now.top * 100.0));
        join("extracScale", valueText(now.s));
    }
    v.setValue(QStringLiteral("extracRot"), QString::number(r));
    // The sides come from first's frame in shown pixels and swap for a quarter turn; the same two
    // texts are appended again for the second area below.
    const QString labelWidth =
        roundedText(HelperMod::pxToMM(clampToInt(turned ? first.h : first.w)) * 100.0);
    const QString labelHeight =
        roundedText(HelperMod::pxToMM(clampToInt(turned ? first.w : first.h)) * 100.0);
    v.setValue(QStringLiteral("extracWidth"), labelWidth);
    v.setValue(QStringLiteral("extracHeight"), labelHeight);
    if (second) {
        join("extracWidth", labelWidth);
        join("extracHeight", labelHeight);
    }
    // Compared with what the load recorded; page sides within a point of the stored ones count as
    // unchanged.
    keepLoaded(fields, "frame",
               frameShown(r, c.xPos, c.yPos, c.labelWid, c.labelHei, scale,
                          nearStored(c.image2.width(), fields, kShownPageWidth),
                          nearStored(c.image2.height(), fields, kShownPageHeight), sh),
               v);
    // The page-two offset as the load showed it keeps its stored text (the
    // field shows millimetres to six decimals, the key holds hundredths).
    const QString storedAdjust = v.textOr(QStringLiteral("2+VAdjust"));
    // A stored "150" shows as "1.5" (or "1,5"). While the field still holds that, the key keeps
    // "150"; a typed "2" writes "200".
    if (fields.PDFVAdjustFld != fieldText(UtilityMod::leadingNumber(storedAdjust) / 100.0))
        v.setValue(QStringLiteral("2+VAdjust"), valueText(*adjust * 100.0));

    if (fields.cropCheck) {
        const Rect& cr = *c.cropRect;
        // Crop pixels become hundredths of a millimetre, and width and height swap for a quarter
        // turn, as for the frame.
        v.setValue(QStringLiteral("cropLeft"), valueText(hundredths(cr.Left)));
        v.setValue(QStringLiteral("cropTop"), valueText(hundredths(cr.Top)));
        v.setValue(QStringLiteral("cropWidth"),
                   valueText(hundredths(turned ? cr.Height : cr.Width)));
        v.setValue(QStringLiteral("cropHeight"),
                   valueText(hundredths(turned ? cr.Width : cr.Height)));
        keepLoaded(fields, "crop", {r, cr.Left, cr.Top, cr.Width, cr.Height}, v);
    } else {
        v.setValue(QStringLiteral("cropLeft"), QStringLiteral("0"));
        v.setValue(QStringLiteral("cropTop"), QStringLiteral("0"));
        // Without cropping, the crop is the whole frame; with a shipping area, these copy the
        // joined "a|b" texts.
        v.setValue(QStringLiteral("cropWidth"), v.textOr(QStringLiteral("extracWidth")));
        v.setValue(QStringLiteral("cropHeight"), v.textOr(QStringLiteral("extracHeight")));
    }

    writeRepeats(c, fields, v);
    // The list has the shape the load recorded: a 1 followed by the counts and gaps for several
    // labels, and a lone 0 for one label.
    keepLoaded(fields, "repeats",
               fields.multipleLabels
                   ? QList<qint64>{1, c.across(), c.down(), c.hSpace(), c.vSpace()}
                   : QList<qint64>{0},
               v);
    // With a shipping area, that area's scale factor is used for every section.
    writeSections(c, first.f, v);
    keepLoaded(fields, "sections", sectionsShown(c, scale, sh), v);
    return Ending::Saved;
}

bool addShippingArea(const SelectCanvas& c, EditorFields& fields) {
    if (c.image2.isNull() || c.image.isNull()) {
        ov::ui().message(QString::fromUtf8(kShippingNoImageText));
        return false;
    }
    ShippingArea& sh = fields.shipping;
    // A later press overwrites the recorded area. The scale is not checked here; Save refuses one
    // that is not above zero.
    sh.shipping = 1;
    sh.shippingscale = fieldNumber(fields.scaleFld);
    sh.shippingtop = c.yPos;
    sh.shippingleft = c.xPos;
    sh.shippingimgwid = c.image.width();
    sh.shippingimghei = c.image.height();
    sh.shippinglabwid = c.labelWid;
    sh.shippinglabhei = c.labelHei;
    sh.shippingrot = fields.rotation;
    instrWin::showShippingNote();
    return true;
}

}  // namespace ov::extraction
