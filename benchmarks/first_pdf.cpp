// The first PDF of a run as the program opens it (the PDF reader module through
// the page pictures): prints the milliseconds of that first open and render of
// page 1 on standard output. With --preload the module is loaded as the main
// window does after its first paint (preloadPdfReader), and the PDF is opened
// half a second later, as a person reaches the editor at the soonest.
//   ov-first-pdf FILE [--preload]
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

#include "controls/PagePictures.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) return 2;
    const bool preload = args.contains(QStringLiteral("--preload"));
    if (preload) ov::pages::preloadPdfReader();
    QTimer::singleShot(preload ? 500 : 0, &app, [&] {
        const auto start = std::chrono::steady_clock::now();
        const ov::pages::Loaded page = ov::pages::openPdf(args.at(1), 1);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (page.picture.isNull()) {
            std::fprintf(stderr, "%s\n", page.error.toLocal8Bit().constData());
            app.exit(1);
            return;
        }
        std::printf("%.3f\n", ms);
        app.exit(0);
    });
    return app.exec();
}
