#include "discovery/ZsbDiscovery.h"

#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/DiscoveryText.h"

namespace ov {

QStringList zsbListingArgv() {
    return {cupstool::lpstat, QStringLiteral("-v")};
}

void readZsbListing(const QString& output) {
    for (const QString& line : text::outputLines(output)) {
        if (line.trimmed().isEmpty()) continue;
        if (!text::contains(line, QStringLiteral("zcp://"))) continue;
        QString queue = text::field(line, QStringLiteral(":"), 0);
        queue.remove(QStringLiteral("device for "), Qt::CaseInsensitive);
        auto rec = newAvailablePrinter();
        UtilityMod::AvailablePrinter& p = *rec;
        p.Serial = text::field(line, QStringLiteral("zcp://"), 1).left(13);
        p.zsbbackend = QStringLiteral("vdri://ZZZ?Loc=") + queue + QStringLiteral("&Opt=BYVG");
        p.Name = text::plainText(UtilityMod::ReplaceOstrevaneNames(QStringLiteral("A-") + queue));
        p.Model = text::plainText(queue.trimmed());
        p.Make = QStringLiteral("Rudev");
        p.language = QStringLiteral("zpl");
        UtilityMod::AvailablePrinters.setValue(p.Serial, rec);
    }
}

}  // namespace ov

namespace UtilityMod {

bool GetAvailableZSBPrinters() {
    ov::startDiscovery(ov::DiscoveryKind::Zsb);
    ov::RunOptions opt;
    opt.timeoutMs = 30000;
    const ov::CommandResult r = ov::runCommand(ov::zsbListingArgv(), opt);
    ov::readZsbListing(r.outText());
    return AvailablePrinters.Count() > 0;
}

}  // namespace UtilityMod
