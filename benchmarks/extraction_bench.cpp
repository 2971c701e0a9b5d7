// The extraction editor's canvas and label preview on an A4 PDF page with a
// 4 x 6 in frame.
//  - Loading a PDF's page in the editor window, opened as the set-up wizard
//    opens it (the shared editor with its guide, the queue's 4 x 6 in label
//    size), from the PDF given to it to the window's frame with the page
//    painted on screen (the canvas's first paint of the page), beside its
//    anchor: a bare Poppler open and render of the same page (on the canvas's
//    loading thread, as below) and the paint of that picture on a plain widget
//    of the canvas's size. For a 4 x 6 in label page and an A4 page. Goal: at
//    most 1.2 x the anchor. The repeats question the editor asks after a new
//    PDF covers the window in the frame after the page's; the time until that
//    frame too is painted is a row of its own (counters question_shown_ms,
//    question_shown_ratio: it beside the anchor; goal question_shown_goal,
//    1.2). And, for reference, the floor of one frame holding both page and
//    question (counters question_ms, question_ratio): the bare render handed
//    back and shown, plus the frame of the window under the question painted
//    again with nothing new to show.
//  - Loading the page and painting canvas and preview, from the call to the
//    screen, beside its anchor (a bare Poppler open and render of the same page
//    at 72 per inch with the same render settings, on the canvas's loading
//    thread), measured in turns within the same run. Goal: at most 1.2 x the
//    anchor ("ratio_to_goal" <= 1). Measured in turn with them, for reference:
//    the same bare render started on the loading thread and handed back to the
//    user-interface thread as a load is, then copied onto a plain widget of the
//    canvas's size (counters handoff_ms, handoff_ratio: it beside the anchor),
//    the least any load off the user-interface thread costs here.
//  - One drag step of the page (mouse move, canvas and preview repainted), on
//    the bare controls and in the editor window with its label strip shown
//    for two labels across. Goal: under 16.7 ms, so dragging keeps 60 frames
//    a second.
#include <benchmark/benchmark.h>
#include <poppler-qt6.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

#include "Goals.h"
#include "controls/LocalisedControls.h"
#include "controls/PreviewControl.h"
#include "controls/SelectControl.h"
#include "dialogs/InstructionsWindow.h"
#include "extraction/ExtracWindow.h"
#include "ppd/PrinterVars.h"

namespace {

using ovbench::Clock;
using ovbench::median;
using ovbench::msSince;

// An A4 page holding a 4 x 6 in shipping label (boxes, text and bars) beside a
// packing slip; or the 4 x 6 in label page alone.
struct LabelPdf {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("label.pdf"));
    explicit LabelPdf(bool a4 = true) {
        QPdfWriter w(path);
        w.setResolution(72);
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setPageSize(a4 ? QPageSize(QPageSize::A4)
                         : QPageSize(QSizeF(4, 6), QPageSize::Inch, QString(),
                                     QPageSize::ExactMatch));
        QPainter g(&w);
        g.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        const QRect label = a4 ? QRect(40, 40, 288, 432) : QRect(0, 0, 287, 431);
        g.drawRect(label);
        for (int i = 0; i < 12; ++i)
            g.drawText(label.left() + 12, label.top() + 24 + i * 16,
                       QStringLiteral("Line %1 of the address 1234 Some Street").arg(i + 1));
        for (int b = 0; b < 60; ++b)
            g.fillRect(label.left() + 20 + b * 4, label.top() + 260, (b % 3) + 1, 90, Qt::black);
        if (!a4) return;
        g.drawText(360, 80, QStringLiteral("Packing slip, order 000123"));
        for (int i = 0; i < 30; ++i) g.drawLine(360, 100 + i * 20, 560, 100 + i * 20);
    }
};

// Waits (events running) until the canvas has shown the page it loads.
bool waitForPage(SelectCanvas* c) {
    if (c->loading()) {
        QEventLoop wait;
        QObject::connect(c, &SelectCanvas::loadingChanged, &wait, [&](bool busy) {
            if (!busy) wait.quit();
        });
        wait.exec();
    }
    return !c->image.isNull();
}

// The controls as the editor holds them: the preview repaints after each paint
// of the canvas.
struct Editor {
    QWidget host;
    SelectControl* select = new SelectControl(&host);
    PreviewControl* preview = new PreviewControl(&host);
    Editor() {
        host.resize(894, 770);
        preview->move(76, 530);
        preview->previewCanvas()->setSelectionCanvas(select->editCanvas());
        QObject::connect(select, &SelectControl::RedrewCanvas, preview->previewCanvas(),
                         qOverload<>(&QWidget::update));
        host.show();
        QApplication::processEvents();
        select->setLabelSize(4, 6, QStringLiteral("in"));
    }
    // Load, wait for the page, and paint canvas and preview on screen.
    bool loadAndPaint(const QString& pdf) {
        SelectCanvas* c = select->editCanvas();
        c->setImageLocation(pdf);
        waitForPage(c);
        c->repaint();
        preview->previewCanvas()->repaint();
        return !c->image.isNull();
    }
};

// Poppler sets up its process-wide state (font lists, character maps) when a
// document is opened while none is, and drops it when the last one closes. The
// anchor keeps a document of its own open, as a program that has shown a PDF
// does, so its figure does not hang on whether the canvas still holds a page.
struct PopplerInUse {
    std::unique_ptr<Poppler::Document> kept;
    explicit PopplerInUse(const QString& pdf) : kept(Poppler::Document::load(pdf)) {}
};

// The bare open and render: page 1 at 72 per inch with the canvas's settings.
QImage bareRender(const QString& pdf) {
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    return doc->page(0)->renderToImage(72.0, 72.0);
}

void barePopplerRender(const QString& pdf) {
    const QImage img = bareRender(pdf);
    benchmark::DoNotOptimize(img.constBits());
}

// The anchor, timed on the thread that renders the canvas's pages (its loading
// thread). This shared machine runs some processors slower than
// others for seconds at a time; on the main thread the anchor would meet other
// speeds than the canvas's renders, and the ratio would follow the scheduler.
double anchorOn(ov::LoadingThread& loadingThread, const QString& pdf) {
    double ms = 0;
    loadingThread.start([&] {
        const auto t0 = Clock::now();
        barePopplerRender(pdf);
        ms = msSince(t0);
    });
    loadingThread.waitForDone();
    return ms;
}

// A plain widget of the canvas's size that shows a page where the canvas puts it
// (frame centred, page corner on the frame's).
struct PlainPage : QWidget {
    QImage page;
    explicit PlainPage(QSize size) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(size);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.fillRect(rect(), Qt::black);
        g.drawImage(QPoint((width() - 288) / 2, (height() - 432) / 2), page);
    }
};

// The bare render as an off-thread load must run it: started on the loading
// thread, handed back as one queued call, shown on the plain widget.
double handedOff(ov::LoadingThread& loadingThread, PlainPage& shown, const QString& pdf) {
    const auto t0 = Clock::now();
    QEventLoop back;
    loadingThread.start([&] {
        QImage img = bareRender(pdf);
        QMetaObject::invokeMethod(
            &shown,
            [&shown, &back, img = std::move(img)] {
                shown.page = img;
                back.quit();
            },
            Qt::QueuedConnection);
    });
    back.exec();
    shown.repaint();
    return msSince(t0);
}

// Notes the canvas's first paint after its page was handed back (the load
// ended), when its window began that paint (its update request), and the
// question's first paint after it.
struct PaintAfterLoad : QObject {
    bool loaded = false, painted = false, questionPainted = false;
    Clock::time_point handedBack, windowPaint;
    QWidget* question;
    PaintAfterLoad(SelectCanvas* c, QWidget* window, QWidget* question) : question(question) {
        c->installEventFilter(this);
        window->installEventFilter(this);
        question->installEventFilter(this);
        QObject::connect(c, &SelectCanvas::loadingChanged, this, [this](bool busy) {
            if (busy || loaded) return;
            loaded = true;
            handedBack = Clock::now();
        });
    }
    void reset() { loaded = painted = questionPainted = false; }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest && loaded && !painted) windowPaint = Clock::now();
        if (e->type() == QEvent::Paint && loaded && qobject_cast<SelectCanvas*>(o)) painted = true;
        if (e->type() == QEvent::Paint && painted && o == question) questionPainted = true;
        return false;
    }
};

// The page loaded in the editor window as a person sees it: the PDF given to
// the open editor (as a PDF opened on the program is), its page rendered, and
// the window painted with it; then the frame of the repeats question it asks
// after a new PDF. Beside it the bare open, render and paint of the same page.
void BM_LoadPageInEditorWindow(benchmark::State& state, bool a4) {
    LabelPdf pdf(a4);
    PopplerInUse poppler(pdf.path);
    UtilityMod::sizes = {UtilityMod::makeLabelSize(QStringLiteral("4 x 6"), 4, 6, 0, false)};
    // As the wizard opens it (shown modally there; shown here so the benchmark
    // drives it), its guide beside it.
    QPointer<ExtracWindow> editor = ExtracWindow::shared();
    if (!editor) {
        state.SkipWithError("the editor did not open");
        return;
    }
    editor->show();
    QApplication::processEvents();
    SelectCanvas* c = editor->SelectControl1->editCanvas();
    ov::LoadingThread& loadingThread = c->loadingThread();
    QWidget* backdrop = editor->findChild<QWidget*>(QStringLiteral("repeatsBack"));
    QWidget* question = editor->findChild<QWidget*>(QStringLiteral("repeatsPopup"));
    if (!backdrop || !question) {
        state.SkipWithError("the editor has no backdrop or pop-up for its question");
        return;
    }
    PaintAfterLoad shown(c, editor, question);
    // Where the time after the render goes: from the page handed back to the
    // window painted, and the window's paint itself.
    // And, not timed in the figure, the same frame painted once more with
    // nothing new to show (the page and everything under the question's
    // backdrop, as the frame after the load paints them): the least that frame
    // costs while the question is laid over the whole window.
    std::vector<double> afterLoad, windowPaint, questionShown, questionPaint;
    const auto ours = [&] {
        // The person answered the question of the load before ("No"), and the
        // window is painted without it (not timed).
        editor->repeatsNBtn->click();
        QApplication::processEvents();
        shown.reset();
        const auto t0 = Clock::now();
        ExtracWindow::documentOpened(pdf.path);
        if (!waitForPage(c)) return -1.0;
        while (!shown.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = msSince(t0);
        afterLoad.push_back(msSince(shown.handedBack));
        windowPaint.push_back(msSince(shown.windowPaint));
        // The question's frame after the page's.
        while (!shown.questionPainted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        questionShown.push_back(msSince(t0));
        // The frame again: the page's canvas and all under the question's
        // backdrop. (A repaint of the window alone paints neither the canvas
        // nor the question laid over it.)
        QCoreApplication::processEvents();  // the veil's first frame over
        const auto t1 = Clock::now();
        c->update();
        backdrop->repaint();
        questionPaint.push_back(msSince(t1));
        return ms;
    };
    PlainPage plain(c->size());
    plain.move(0, 800);
    plain.show();
    QApplication::processEvents();
    std::vector<double> handoffs;
    const auto anchor = [&] {
        handoffs.push_back(handedOff(loadingThread, plain, pdf.path));
        plain.page = QImage();
        plain.repaint();
        double renderMs = 0;
        QImage page;
        loadingThread.start([&] {
            const auto t0 = Clock::now();
            page = bareRender(pdf.path);
            renderMs = msSince(t0);
        });
        loadingThread.waitForDone();
        const auto t1 = Clock::now();
        plain.page = page;
        plain.repaint();
        return renderMs + msSince(t1);
    };
    ovbench::interleaved(state, ours, anchor, 1.2,
                         "<= 1.2 x bare Poppler open, render and paint",
                         "the page did not load");
    const double h = median(handoffs), a = state.counters["anchor_ms"];
    state.counters["handoff_ms"] = h;
    state.counters["handoff_ratio"] = a > 0 ? h / a : 0;
    state.counters["after_load_ms"] = median(afterLoad);
    state.counters["window_paint_ms"] = median(windowPaint);
    const double shownMs = median(questionShown);
    // A row of its own in the table: what the person waits for before answering.
    state.counters["question_shown_ms"] = shownMs;
    state.counters["question_shown_ratio"] = a > 0 ? shownMs / a : 0;
    state.counters["question_shown_goal"] = 1.2;
    // The floor under the question: the bare render handed back and shown, plus
    // that repaint of the window under the question.
    const double q = h + median(questionPaint);
    state.counters["question_ms"] = q;
    state.counters["question_ratio"] = a > 0 ? q / a : 0;
    editor->close();
    instrWin::closeShared();
    QApplication::processEvents();
}
BENCHMARK_CAPTURE(BM_LoadPageInEditorWindow, editor window 4x6 in label page, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_LoadPageInEditorWindow, editor window A4 page, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

void BM_BarePopplerRender(benchmark::State& state) {
    LabelPdf pdf;
    PopplerInUse poppler(pdf.path);
    for (auto _ : state) barePopplerRender(pdf.path);
}
BENCHMARK(BM_BarePopplerRender)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LoadPageAndPaintCanvasAndPreview(benchmark::State& state) {
    LabelPdf pdf;
    PopplerInUse poppler(pdf.path);
    Editor editor;
    ov::LoadingThread& loadingThread = editor.select->editCanvas()->loadingThread();
    // Ours and the anchor in turns (each first every other time), so both see
    // the same machine load.
    const auto ours = [&] {
        const auto t0 = Clock::now();
        return editor.loadAndPaint(pdf.path) ? msSince(t0) : -1.0;
    };
    PlainPage plain(editor.select->editCanvas()->size());
    plain.move(0, 800);
    plain.show();
    std::vector<double> handoffs;
    const auto anchor = [&] {
        handoffs.push_back(handedOff(loadingThread, plain, pdf.path));
        return anchorOn(loadingThread, pdf.path);
    };
    ovbench::interleaved(state, ours, anchor, 1.2, "<= 1.2 x bare Poppler open and render",
                         "the page did not load");
    const double h = median(handoffs), a = state.counters["anchor_ms"];
    state.counters["handoff_ms"] = h;
    state.counters["handoff_ratio"] = a > 0 ? h / a : 0;
    state.counters["ours_ms"] = state.counters["measured_ms"];
    state.counters["ratio_to_goal"] = state.counters["ratio"] / 1.2;
}
BENCHMARK(BM_LoadPageAndPaintCanvasAndPreview)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

// Drag steps of the page: each a mouse move, then the canvas and the preview
// repainted, as the screen shows them.
void dragSteps(benchmark::State& state, SelectCanvas* c, QWidget* preview) {
    auto send = [c](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), c->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(c, &e);
    };
    const QPoint start(int(c->viewX) + 100, int(c->viewY) + 100);
    send(QEvent::MouseMove, start, Qt::NoButton);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    std::vector<double> steps;
    int step = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        send(QEvent::MouseMove, start + QPoint(step % 2 ? 3 : -3, step % 3), Qt::LeftButton);
        c->repaint();
        preview->repaint();
        steps.push_back(msSince(t0));
        ++step;
    }
    send(QEvent::MouseButtonRelease, start, Qt::NoButton);
    ovbench::reportAgainstLimit(state, steps, 16.7, "< 16.7 ms a step (60 frames a second)");
    std::sort(steps.begin(), steps.end());
    const double p99 =
        steps.empty() ? 0 : steps[std::min(steps.size() - 1, steps.size() * 99 / 100)];
    state.counters["step_ms"] = median(steps);
    state.counters["p99_step_ms"] = p99;
    state.counters["ratio_to_goal"] = median(steps) / 16.7;
}

void BM_DragStep(benchmark::State& state) {
    LabelPdf pdf;
    Editor editor;
    if (!editor.loadAndPaint(pdf.path)) {
        state.SkipWithError("the page did not load");
        return;
    }
    dragSteps(state, editor.select->editCanvas(), editor.preview->previewCanvas());
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same drag in the editor window with two labels across the page: the
// label strip under the shortened canvas repaints at every step.
void BM_DragStepInEditorWithLabelStrip(benchmark::State& state) {
    LabelPdf pdf;
    UtilityMod::sizes = {UtilityMod::makeLabelSize(QStringLiteral("4 x 6"), 4, 6, 0, false)};
    ExtracWindow editor;
    editor.show();
    QApplication::processEvents();
    SelectCanvas* c = editor.SelectControl1->editCanvas();
    c->setImageLocation(pdf.path);
    if (!waitForPage(c)) {
        state.SkipWithError("the page did not load");
        return;
    }
    // "Yes", two across, "Done": the strip shows two labels.
    editor.repeatsYBtn->click();
    editor.accrFld->setText(QStringLiteral("2"));
    editor.repeatsPopDoneBtn->click();
    QApplication::processEvents();
    if (!editor.multipleLabels() || editor.PreviewControl1->isHidden()) {
        state.SkipWithError("the label strip is not shown");
        return;
    }
    c->repaint();
    editor.PreviewControl1->previewCanvas()->repaint();
    state.counters["labels_in_strip"] =
        double(editor.PreviewControl1->previewCanvas()->tileLefts().size());
    dragSteps(state, c, editor.PreviewControl1->previewCanvas());
    instrWin::closeShared();
}
BENCHMARK(BM_DragStepInEditorWithLabelStrip)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
