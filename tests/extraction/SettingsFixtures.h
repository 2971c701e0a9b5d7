#pragma once
// Fixtures of the extraction-settings tests: a canvas with a page picture and
// an editor state, settings dictionaries from the defaults, and the extraction
// keys as texts.
#include <QImage>
#include <QMap>
#include <QString>

#include <memory>
#include <utility>

#include "controls/SelectCanvas.h"
#include "extraction/ExtractionSettings.h"
#include "ppd/PrinterVars.h"

namespace settest {

using ov::extraction::EditorFields;
using UtilityMod::PrinterVarsDict;

// A white page picture with a dark mark, w x h points.
inline QImage page(int w, int h) {
    QImage p(w, h, QImage::Format_RGB32);
    p.fill(Qt::white);
    for (int y = 10; y < 40 && y < h; ++y)
        for (int x = 10; x < 60 && x < w; ++x) p.setPixel(x, y, qRgb(20, 40, 200));
    return p;
}

// A canvas the size the editor gives it, with a 4 x 6 in frame (the editor's
// first label size) and, when given, a page shown.
inline std::unique_ptr<SelectCanvas> canvas(const QImage& picture = QImage()) {
    auto c = std::make_unique<SelectCanvas>();
    c->QWidget::resize(879, 511);
    c->setLabelSize(4, 6, QStringLiteral("in"));
    if (!picture.isNull()) c->setImage(picture);
    return c;
}

// A dictionary holding the defaults.
inline PrinterVarsDict defaults() {
    PrinterVarsDict d;
    for (const auto& e : UtilityMod::printSetDefaults())
        d.setValue(QString::fromLatin1(e.key), e.value);
    return d;
}

// Every value as text, as after the settings have been read back from a PPD.
inline PrinterVarsDict asText(const PrinterVarsDict& v) {
    PrinterVarsDict out;
    for (int i = 0; i < v.Count(); ++i) out.setValue(v.Key(i), v.ValueAt(i)->toText());
    return out;
}

// Stored settings as after a PPD read (every value text): an extraction of a
// 4 x 6 in label at 100 % with the crop unset, then the given keys.
inline PrinterVarsDict stored(const QList<std::pair<const char*, QString>>& more = {}) {
    PrinterVarsDict v = asText(defaults());
    const QList<std::pair<const char*, QString>> base{
        {"extrac", "True"},        {"extracScale", "100"}, {"extracWidth", "10160"},
        {"extracHeight", "15240"}, {"cropWidth", "10160"}, {"cropHeight", "15240"}};
    for (const auto& [key, value] : base + more) v.setValue(QString::fromLatin1(key), value);
    return v;
}

// The extraction keys as texts.
inline QMap<QString, QString> keys(const PrinterVarsDict& v) {
    QMap<QString, QString> out;
    for (const QString& k : ov::extraction::extractionKeys())
        out.insert(k, v.Value(k) ? v.Value(k)->toText() : QStringLiteral("<absent>"));
    return out;
}

inline QString text(const PrinterVarsDict& v, const char* key) {
    return v.textOr(QString::fromLatin1(key), QStringLiteral("<absent>"));
}

// The keys whose text is not the expected one, as "key: got (want)".
inline QStringList differing(const PrinterVarsDict& v,
                             const QList<std::pair<const char*, QString>>& expected) {
    QStringList out;
    for (const auto& [key, want] : expected)
        if (text(v, key) != want)
            out << QStringLiteral("%1: %2 (%3)").arg(QLatin1String(key), text(v, key), want);
    return out;
}

}  // namespace settest
