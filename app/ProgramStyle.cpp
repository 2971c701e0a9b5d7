#include "app/ProgramStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyleOption>

#include <functional>
#include <optional>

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

// An icon read when it is first drawn or measured. The menu bar makes its
// extension button, with its icon, at start; the button shows only when the
// menus do not fit, and reading a picture the first time makes Qt list every
// image plugin it has, which costs more than the rest of the menu bar.
class DeferredIcon : public QIconEngine {
public:
    explicit DeferredIcon(std::function<QIcon()> read) : m_read(std::move(read)) {}

    void paint(QPainter* g, const QRect& r, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(g, r, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        if (scale <= 0) scale = 1;
        return icon().pixmap(QSizeF(QSizeF(size) / scale).toSize(), scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIcon"); }
    QIconEngine* clone() const override { return new DeferredIcon(*this); }

private:
    const QIcon& icon() {
        if (!m_icon) m_icon = m_read();
        return *m_icon;
    }

    std::function<QIcon()> m_read;
    std::optional<QIcon> m_icon;
};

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
        // Should Qt's pictures be missing, the icon is the desktop style's own.
        QPointer<QStyle> base(baseStyle());
        return QIcon(new DeferredIcon([names, which, base] {
            QIcon icon;
            bool all = true;
            for (const char* const* n = names; *n && all; ++n) all = addPng(icon, *n);
            if (all) return icon;
            return base ? base->standardIcon(which) : QIcon();
        }));
    }
    return QProxyStyle::standardIcon(which, option, widget);
}
