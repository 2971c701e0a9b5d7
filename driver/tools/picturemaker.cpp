// Build-time tool: paints the plain stand-in pictures and icons the program shows
// into the resources folder (each a coloured rectangle carrying its own name).
//   ov_picture_maker <resources-folder>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>

namespace {

struct Picture {
    const char* file;    // path below the resources folder, exactly as the program names it
    const char* format;  // "PNG" or "JPG" (a name without extension still holds a PNG)
    int width;
    int height;
    QRgb colour;
};

// Sizes follow where the program draws them: status marks 25-30 px, tab icons drawn
// into 30 px squares, guide pages into the 742 x 495 picture area of the guide window.
const Picture kPictures[] = {
    {"exclaim.png", "PNG", 25, 25, 0xffe8a317},
    {"tick.png", "PNG", 25, 25, 0xff3c9d3c},
    {"cross.png", "PNG", 26, 26, 0xffc8332b},
    {"paused.png", "PNG", 30, 30, 0xff6d7b8a},
    {"resume.png", "PNG", 30, 30, 0xff2f8fce},
    {"Add.png", "PNG", 60, 60, 0xff8a949e},
    {"AddOn.png", "PNG", 60, 60, 0xff327bbc},
    {"Maintenance.png", "PNG", 60, 60, 0xff8a949e},
    {"MaintenanceOn.png", "PNG", 60, 60, 0xff327bbc},
    {"authTick.png", "PNG", 65, 65, 0xff3c9d3c},
    {"custStep1.jpg", "JPG", 742, 495, 0xffdce8f4},
    {"custStep2.jpg", "JPG", 742, 495, 0xffd8eede},
    {"custStep3.jpg", "JPG", 742, 495, 0xfff4ead6},
    {"custStep4.jpg", "JPG", 742, 495, 0xffeadcf0},
    {"custStepPre.jpg", "JPG", 742, 495, 0xffe4e4e4},
    {"extracPrinSet.jpg", "JPG", 560, 495, 0xfff0f0dc},
    {"printerbox", "PNG", 477, 414, 0xffeef2f6},
    {"Ostrevane/Icons/ostrevane-label-printer.png", "PNG", 128, 128, 0xff327bbc},
    {"Ostrevane/Icons/ostrevane-receipt-printer.png", "PNG", 128, 128, 0xff2d3136},
    {"Ostrevane/Icons/ostrevane-colour-printer.png", "PNG", 128, 128, 0xffbc3278},
};

QImage paint(const Picture& p) {
    QImage img(p.width, p.height, QImage::Format_ARGB32);
    img.fill(QColor::fromRgba(p.colour));
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 0, 0, 160));
    painter.drawRect(0, 0, p.width - 1, p.height - 1);
    const QString name = QFileInfo(QString::fromLatin1(p.file)).completeBaseName();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qBound(6, p.height / 8, 28));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(2, 2, p.width - 4, p.height - 4), Qt::AlignCenter | Qt::TextWrapAnywhere,
                     name);
    painter.end();
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ov_picture_maker <resources-folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const Picture& p : kPictures) {
        const QString path = out.filePath(QString::fromLatin1(p.file));
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
            !paint(p).save(path, p.format, p.format[0] == 'J' ? 85 : -1)) {
            std::fprintf(stderr, "ov_picture_maker: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
