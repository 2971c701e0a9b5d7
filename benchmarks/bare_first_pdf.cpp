// The anchor of the first PDF of a run: a bare Poppler program's first open and
// render of page 1 (the page pictures' render settings), in milliseconds on
// standard output.
//   ov-bare-first-pdf FILE
#include <poppler-qt6.h>

#include <QApplication>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Poppler::Document> doc =
        Poppler::Document::load(QString::fromLocal8Bit(argv[1]));
    if (!doc) return 1;
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    const QImage img = page ? page->renderToImage(72.0, 72.0) : QImage();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (img.isNull()) return 1;
    std::printf("%.3f\n", ms);
    return 0;
}
