// Build-time tool: renders the program's own drawings (driver/pictures/*.svg) into
// the pictures and icons the program and the driver carry, under the file names
// the program asks for. Where the desktop's icon theme has a fitting icon the
// program shows that one instead (controls/Pictures.cpp); these files stand in
// for it when the theme lacks it.
//   ov_picture_maker <svg-folder> <resources-folder>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

namespace {

struct Picture {
    const char* file;    // path below the resources folder, exactly as the program names it
    const char* format;  // "PNG" or "JPG" (a name without extension still holds a PNG)
    int width;
    int height;
    const char* svg;     // drawing in the svg folder
    const char* accent;  // colour put in for "@BODY@"
    int marks;           // guide pages: the step, shown as that many filled marks
    int drawingSize;     // 0: the drawing fills the picture; else its size, centred
};

constexpr const char* kGrey = "#8a949e";
constexpr const char* kBlue = "#327bbc";
constexpr const char* kDark = "#3d4650";

// Sizes follow where the program draws them: status marks 25-30 px, tab icons drawn
// into 30 px squares, guide pages into the 742 x 495 picture area of the guide window.
const Picture kPictures[] = {
    {"exclaim.png", "PNG", 25, 25, "warning.svg", kDark, 0, 0},
    {"tick.png", "PNG", 25, 25, "tick.svg", kDark, 0, 0},
    {"cross.png", "PNG", 26, 26, "cross.svg", kDark, 0, 0},
    {"paused.png", "PNG", 30, 30, "pause.svg", kDark, 0, 0},
    {"resume.png", "PNG", 30, 30, "play.svg", kDark, 0, 0},
    {"Add.png", "PNG", 60, 60, "tab-install.svg", kGrey, 0, 0},
    {"AddOn.png", "PNG", 60, 60, "tab-install.svg", kBlue, 0, 0},
    {"Maintenance.png", "PNG", 60, 60, "tab-maintenance.svg", kGrey, 0, 0},
    {"MaintenanceOn.png", "PNG", 60, 60, "tab-maintenance.svg", kBlue, 0, 0},
    {"authTick.png", "PNG", 65, 65, "tick.svg", kDark, 0, 0},
    {"custStep1.jpg", "JPG", 742, 495, "guide-step.svg", kBlue, 1, 0},
    {"custStep2.jpg", "JPG", 742, 495, "guide-step.svg", kBlue, 2, 0},
    {"custStep3.jpg", "JPG", 742, 495, "guide-step.svg", kBlue, 3, 0},
    {"custStep4.jpg", "JPG", 742, 495, "guide-step.svg", kBlue, 4, 0},
    {"custStepPre.jpg", "JPG", 742, 495, "label-roll.svg", kBlue, 0, 320},
    {"extracPrinSet.jpg", "JPG", 560, 495, "guide-printer-settings.svg", kBlue, 0, 0},
    {"printerbox", "PNG", 96, 96, "label-printer.svg", kDark, 0, 0},
    {"Ostrevane/Icons/ostrevane-label-printer.png", "PNG", 128, 128, "label-printer.svg", kDark, 0,
     0},
    {"Ostrevane/Icons/ostrevane-receipt-printer.png", "PNG", 128, 128, "receipt-printer.svg", kDark,
     0, 0},
    {"Ostrevane/Icons/ostrevane-colour-printer.png", "PNG", 128, 128, "colour-printer.svg", kDark,
     0, 0},
    // The program's own icon (its desktop entry and password prompt), in the icon
    // theme folder beside the resources folder: share/icons/hicolor.
    {"../icons/hicolor/48x48/apps/ostrevane-utility.png", "PNG", 48, 48, "label-printer.svg", kBlue,
     0, 0},
    {"../icons/hicolor/64x64/apps/ostrevane-utility.png", "PNG", 64, 64, "label-printer.svg", kBlue,
     0, 0},
    {"../icons/hicolor/128x128/apps/ostrevane-utility.png", "PNG", 128, 128, "label-printer.svg",
     kBlue, 0, 0},
    {"../icons/hicolor/256x256/apps/ostrevane-utility.png", "PNG", 256, 256, "label-printer.svg",
     kBlue, 0, 0},
};

QByteArray drawing(const QDir& svgDir, const Picture& p, QString* error) {
    QFile f(svgDir.filePath(QString::fromLatin1(p.svg)));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.fileName() + QStringLiteral(": ") + f.errorString();
        return {};
    }
    QByteArray svg = f.readAll();
    svg.replace("@BODY@", p.accent);
    QByteArray marks;
    for (int i = 0; i < p.marks; ++i)
        marks += "<circle cx=\"" + QByteArray::number(600 + i * 22) +
                 "\" cy=\"60\" r=\"8\" fill=\"" + p.accent + "\"/>";
    svg.replace("@MARKS@", marks);
    return svg;
}

bool paint(const QDir& svgDir, const Picture& p, QImage* out, QString* error) {
    const QByteArray svg = drawing(svgDir, p, error);
    if (svg.isEmpty()) return false;
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        *error = QString::fromLatin1(p.svg) + QStringLiteral(": not a drawing");
        return false;
    }
    const bool photo = p.format[0] == 'J';
    QImage img(p.width, p.height, photo ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    img.fill(photo ? QColor(0xf4, 0xf6, 0xf8) : QColor(Qt::transparent));
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    if (p.drawingSize > 0) {
        const int s = p.drawingSize;
        renderer.render(&painter, QRectF((p.width - s) / 2.0, (p.height - s) / 2.0, s, s));
    } else {
        renderer.render(&painter, QRectF(0, 0, p.width, p.height));
    }
    painter.end();
    *out = img;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: ov_picture_maker <svg-folder> <resources-folder>\n");
        return 2;
    }
    const QDir svgDir(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (const Picture& p : kPictures) {
        const QString path = out.filePath(QString::fromLatin1(p.file));
        QImage img;
        QString error;
        if (!paint(svgDir, p, &img, &error)) {
            std::fprintf(stderr, "ov_picture_maker: %s\n", qPrintable(error));
            return 1;
        }
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
            !img.save(path, p.format, p.format[0] == 'J' ? 90 : -1)) {
            std::fprintf(stderr, "ov_picture_maker: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
