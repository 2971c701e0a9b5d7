#include "app/ProgramStyle.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

namespace {

// Qt's own picture of a standard icon, read as PNG without asking the image
// plugins which format it is (which loads every one of them).
bool addPng(QIcon& icon, const char* name) {
    QImageReader reader(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + QLatin1String(name),
        QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) return false;
    icon.addPixmap(QPixmap::fromImage(image));
    return true;
}

}  // namespace

ProgramStyle::ProgramStyle() = default;

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
    const bool rtl =
        (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    const char* const* names = nullptr;
    static const char* const horizontal[] = {"toolbar-ext-h-8.png", "toolbar-ext-h-16.png",
                                             "toolbar-ext-h-32.png", nullptr};
    static const char* const horizontalRtl[] = {
        "toolbar-ext-h-rtl-8.png", "toolbar-ext-h-rtl-16.png", "toolbar-ext-h-rtl-32.png", nullptr};
    static const char* const vertical[] = {"toolbar-ext-v-5.png", "toolbar-ext-v-10.png",
                                           "toolbar-ext-v-20.png", nullptr};
    if (which == SP_ToolBarHorizontalExtensionButton) names = rtl ? horizontalRtl : horizontal;
    if (which == SP_ToolBarVerticalExtensionButton) names = vertical;
    if (names) {
        QIcon icon;
        bool all = true;
        for (const char* const* n = names; *n && all; ++n) all = addPng(icon, *n);
        if (all) return icon;
    }
    return QProxyStyle::standardIcon(which, option, widget);
}
