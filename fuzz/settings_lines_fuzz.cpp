// The "*QuasiSet" settings lines of a PPD or a settings export, and the escaping
// of their keys and values, which must read back exactly what was written.
#include "FuzzSupport.h"
#include "ppd/PrinterVars.h"
#include "ppd/SettingsLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    const QString text = ovfuzz::text(data, size);
    const auto entries = UtilityMod::readSettingsLines(text);

    // Whatever a value holds, written and read again it comes back unchanged.
    const QString value = text.left(600);
    ovfuzz::require(UtilityMod::decodeSettingText(UtilityMod::encodeSettingValue(value)) == value,
                    "a value reads back as written");
    ovfuzz::require(UtilityMod::decodeSettingText(UtilityMod::encodeSettingKey(value)) == value,
                    "a key reads back as written");

    // The entries read, written as settings lines and read again, are the same.
    UtilityMod::PrinterVarsDict vars;
    for (const auto& [key, v] : entries)
        if (!key.isEmpty()) vars.setValue(key, v);
    const QString lines =
        UtilityMod::MakeQuasiSets(vars, QStringLiteral("\""), QStringLiteral("\n"));
    const auto again = UtilityMod::readSettingsLines(lines);
    ovfuzz::require(again.size() == vars.Count(), "every setting is written once");
    for (const auto& [key, v] : again)
        ovfuzz::require(vars.HasKey(key) && vars.Value(key)->toText() == v,
                        "settings read back as written");
    // Values of any length are cut into pieces that fit a PPD line; a key too long to
    // leave room for a piece keeps one line (the PPD writer then refuses the PPD).
    qsizetype longestKey = 0;
    for (const auto& [key, v] : again)
        longestKey = qMax(longestKey, UtilityMod::encodeSettingKey(key).toUtf8().size());
    if (longestKey <= 200)
        for (const QString& line : lines.split(QLatin1Char('\n')))
            ovfuzz::require(line.toUtf8().size() <= 255, "no settings line passes 255 bytes");
    return 0;
}
