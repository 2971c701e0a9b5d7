#include "controls/Painting.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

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

QWidget* filledRect(QWidget* parent, const QRect& r, const QColor& c) {
    auto* w = new QWidget(parent);
    w->setGeometry(r);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    return w;
}

}  // namespace ov
