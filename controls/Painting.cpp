#include "controls/Painting.h"

#include <QFontDatabase>

namespace ov {

QFont controlFont(const QString& name, double size, bool bold) {
    QFont f;
    if (name.compare(QStringLiteral("System"), Qt::CaseInsensitive) == 0 || name.isEmpty())
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    else
        f = QFont(name);
    if (size > 0) f.setPixelSize(qMax(1, qRound(size)));
    f.setBold(bold);
    return f;
}

}  // namespace ov
