#include "wizard/NetworkCheck.h"

#include "dialogs/ReachabilityCheck.h"

namespace ov::wizard {

std::optional<QString> printerPortFor(const QString& protocol, const QString& typedPort,
                                      const QString& portField) {
    auto is = [&](const char* row) {
        return protocol.compare(QLatin1String(row), Qt::CaseInsensitive) == 0;
    };
    if (is("HP Jet Direct - RAW")) return portField;
    if (is("IPP-Internet Printing Protocol")) return QStringLiteral("631");
    if (is("TCP-IP LPR/LPD") || is("Rudev Print Server"))
        return typedPort.isEmpty() ? QStringLiteral("515") : typedPort;
    return std::nullopt;
}

QString checkprinterip(QLineEdit* EditField5, QLineEdit* EditField6, QComboBox* PopupMenu5,
                       ReachabilityMark* valIPCanv, QWidget* nextBtn4) {
    ov::net::CheckFields fields;
    fields.address = EditField5;
    fields.port = EditField6;
    fields.protocol = PopupMenu5;
    fields.mark = valIPCanv;
    fields.next = nextBtn4;
    return ov::net::checkReachability(fields, printerPortFor, QString::fromLatin1(kCannotCheck));
}

}  // namespace ov::wizard
