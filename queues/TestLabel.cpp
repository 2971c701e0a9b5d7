/*
 * Builds one test label and hands it to lpr for a queue. PrintTestLabel reads extrac and
 * amazSpecial from printerVars, asks for a size when there are two or more and extraction is off,
 * then does one of three things: draws a picture of the chosen label size, draws an 8.5 x 12 inch
 * page picture (pagesextract 1), or uses the extraction image the user picked. Pictures are saved
 * as a JPEG in the queues scratch folder, and the file goes to lpr with the page keyword. Three
 * function-local hooks replace the size window, the file window and the lpr runner when they are
 * set. Once past the main-window check, every path ends its progress with installStatus.
 */
#include "queues/TestLabel.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

#include <cmath>

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "core/UiHost.h"
#include "dialogs/TestFilePicker.h"
#include "dialogs/TestSizePicker.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueSamples.h"
#include "queues/Calibration.h"
#include "queues/Installer.h"

namespace ov {

namespace {

const QString kText = QStringLiteral("Test Label");
// Times r gives the margin in pixels that the text must leave on both width and height; at r = 203
// that is int(28.19) = 28, so on a 406-pixel-wide area the text may be at most 378 pixels wide.
constexpr double kMarginFactor = 0.1388888888888889;

// Reading and writing go through UtilityMod::extractionImage, so the picker window, a
// SampleFileChooser hook and the presence check all see the same path.
QString currentExtractionImage() {
    return UtilityMod::extractionImage;
}
void setCurrentExtractionImage(const QString& path) {
    UtilityMod::extractionImage = path;
}

// Each hook is a function-local static and starts empty; callers test it as a bool and fall back
// to the window or to runCommand when it is empty.
TestSizeChooser& sizeChooser() {
    static TestSizeChooser c;
    return c;
}

SampleFileChooser& fileChooser() {
    static SampleFileChooser c;
    return c;
}

TestLabelRunner& labelRunner() {
    static TestLabelRunner r;
    return r;
}

// Hands the file to lpr; true when lpr took it. Otherwise *why says what lpr
// said (its own first lines), or that it could not be run or did not end.
bool sendToQueue(const QStringList& argv, QString* why) {
    RunOptions opt;
    // lpr may take up to two minutes. LC_ALL=C keeps its messages untranslated, so the reported
    // text is the same on every desktop language.
    opt.timeoutMs = 120000;
    opt.extraEnv << QStringLiteral("LC_ALL=C");
    // lpr needs no administrator rights.
    const CommandResult r = labelRunner() ? labelRunner()(argv, opt) : runCommand(argv, opt);
    if (r.ok()) return true;
    // Standard error is preferred; standard output is used only when standard error is blank after
    // trimming.
    QString said = (r.errText().trimmed().isEmpty() ? r.outText() : r.errText()).trimmed();
    // Text from outside: a few lines of it, as plain text.
    said = said.split(QLatin1Char('\n')).mid(0, 3).join(QLatin1Char('\n')).left(400);
    // With no text from lpr, the reason comes from the run state: a timeout is checked before the
    // exit status, and "could not be run" covers a process that never started.
    if (said.isEmpty())
        said = r.timedOut  ? QStringLiteral("lpr did not end in time.")
               : r.started ? QStringLiteral("lpr ended with status %1.").arg(r.exitCode)
                           : QStringLiteral("lpr could not be run.");
    *why = said;
    return false;
}

QFont fontOfSize(int size) {
    QFont f;
    // A size of 0 or below becomes 1 pixel, because QFont rejects a non-positive pixel size.
    f.setPixelSize(qMax(1, size));
    return f;
}

struct Measure {
    int w = 0;
    int h = 0;
};

// Width of the text and height of the text wrapped at the picture's width.
Measure measureWrapped(int size, int pictureWidth) {
    const QFontMetrics fm(fontOfSize(size));
    Measure m;
    m.w = int(fm.horizontalAdvance(kText));
    // The box is pictureWidth wide (at least 1) and 2^24 pixels tall, so only the width limits the
    // wrapping and the height measures every wrapped line.
    m.h = fm.boundingRect(QRect(0, 0, qMax(1, pictureWidth), 1 << 24), Qt::TextWordWrap, kText)
              .height();
    return m;
}

// The fitting search: from 8000 down to 8, one size at a time. The measures grow
// with the size, so the largest size that fits is found by halving the range;
// the result is the size the step-by-step search stops at.
struct Fit {
    int size = 8000;
    Measure m;
};

Fit fitText(int W, int H, int pictureWidth, int r) {
    const int margin = int(r * kMarginFactor);
    Fit fit;
    {
        const QFontMetrics fm(fontOfSize(8000));
        fit.m.w = int(fm.horizontalAdvance(kText));
        fit.m.h = fm.ascent();
    }
    // A measure fits when its width is at most W - margin and its height is at most H - margin.
    auto fits = [&](const Measure& m) { return !(m.w > W - margin || m.h > H - margin); };
    if (fits(fit.m)) return fit;
    int lo = 8, hi = 7999;
    if (!fits(measureWrapped(lo, pictureWidth))) {
        // Nothing fits: the search ends at size 7, is set back to 8 and keeps the
        // last measures.
        fit.size = 8;
        fit.m = measureWrapped(7, pictureWidth);
        return fit;
    }
    while (lo < hi) {
        // The midpoint is rounded up so that lo = mid always narrows the range. For lo = 8, hi =
        // 9, mid is 9, and either branch ends the loop.
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(measureWrapped(mid, pictureWidth)))
            lo = mid;
        else
            hi = mid - 1;
    }
    fit.size = lo;
    fit.m = measureWrapped(lo, pictureWidth);
    return fit;
}

QImage blankPicture(int w, int h) {
    // The product is taken in qint64 so that two large int sides cannot overflow before the 20000
    // x 20000 pixel limit is checked.
    if (w <= 0 || h <= 0 || qint64(w) * h > qint64(20000) * 20000) return QImage();
    QImage img(w, h, QImage::Format_RGB32);
    // The allocation itself can fail for a large size; that null image goes back to the caller,
    // who treats it as a failed picture.
    if (img.isNull()) return img;
    img.fill(Qt::white);
    return img;
}

// Fits and centres the text in the W x H area at the picture's top left, wrapping at the whole
// picture's width. The pen starts at x = (W - text width) / 2 and the baseline at ascent + (H -
// text height) / 2.
void drawText(QImage& img, int W, int H, int r) {
    const Fit fit = fitText(W, H, img.width(), r);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = fontOfSize(fit.size);
    p.setFont(f);
    p.setPen(Qt::black);
    const int ascent = QFontMetrics(f).ascent();
    p.drawText(QPointF((W - fit.m.w) / 2.0, ascent + (H - fit.m.h) / 2.0), kText);
}

bool savePicture(const QImage& img, const QString& path) {
    if (img.isNull()) return false;
    // An earlier picture at the path is removed before saving. The save is a JPEG at quality 100;
    // a null image or a failed save gives false.
    if (QFile::exists(path)) {
        QFile::remove(path);
        ui().pump(0);
    }
    return img.save(path, "JPG", 100);
}

}  // namespace

int testLabelResolution(const QString& dpiSetting) {
    QString t = dpiSetting;
    t.replace(QLatin1Char(' '), QLatin1Char('x'));
    int i = 0;
    const int n = int(t.size());
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    while (i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) ++i;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) ++i;
    }
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    // Values outside ±1e9 give 0 as well, so the truncation to int cannot overflow.
    if (!ok || !(v > -1e9 && v < 1e9)) return 0;
    return int(std::trunc(v));
}

int testLabelTextSize(int areaWidth, int areaHeight, int pictureWidth, int r) {
    return fitText(areaWidth, areaHeight, pictureWidth, r).size;
}

// Sides are truncated. At 203 dpi a 4 x 6 inch label gives 812 x 1218 pixels, and the text is
// fitted to the whole picture.
QImage testLabelPicture(double widthInches, double heightInches, int r) {
    if (r <= 0) return QImage();
    const double wd = widthInches * r, hd = heightInches * r;
    // Checked while still a double so that int() only ever sees a value below 1e6.
    if (!(wd >= 1 && hd >= 1 && wd < 1e6 && hd < 1e6)) return QImage();
    QImage img = blankPicture(int(wd), int(hd));
    if (img.isNull()) return img;
    drawText(img, img.width(), img.height(), r);
    return img;
}

QImage testPagePicture(double firstWidthInches, double firstHeightInches, int r) {
    if (r <= 0) return QImage();
    // The label area is rounded rather than truncated: a 2 x 1 inch first label at 203 dpi gives a
    // 406 x 203 area on a 1725 x 2436 page.
    const double aw = std::round(firstWidthInches * r), ah = std::round(firstHeightInches * r);
    if (!(aw >= 1 && ah >= 1 && aw < 1e6 && ah < 1e6)) return QImage();
    // The page size is checked before it becomes a whole number (a huge DPI setting).
    const double pw = 8.5 * r, ph = 12.0 * r;
    if (!(pw < 1e6 && ph < 1e6)) return QImage();
    QImage img = blankPicture(int(pw), int(ph));
    if (img.isNull()) return img;
    drawText(img, int(aw), int(ah), r);
    return img;
}

QStringList testLabelArgv(const QString& queue, const QString& keyword, const QString& file) {
    // The keyword goes in as three -o options, with the file last. As a list of arguments, no
    // shell parses the queue name or the path.
    return {cupstool::lpr,
            QStringLiteral("-P"),
            queue,
            QStringLiteral("-o"),
            QStringLiteral("com.apple.print.PageToPaperMappingMediaName=") + keyword,
            QStringLiteral("-o"),
            QStringLiteral("PageSize=") + keyword,
            QStringLiteral("-o"),
            QStringLiteral("media=") + keyword,
            file};
}

// The same command as one line of text, for showing only. It is never run, and it keeps the
// doubled blanks its pieces give between options.
QString testLabelCommandText(const QString& queue, const QString& keyword, const QString& file) {
    return QStringLiteral("lpr -P ") + queue +
           QStringLiteral(" -o com.apple.print.PageToPaperMappingMediaName=") + keyword +
           QStringLiteral(" ") + QStringLiteral(" -o PageSize=") + keyword + QStringLiteral(" ") +
           QStringLiteral(" -o media=") + keyword + QStringLiteral(" ") + file;
}

// Moving an empty function into a hook brings back the default window or runner.
void setTestSizeChooser(TestSizeChooser chooser) {
    sizeChooser() = std::move(chooser);
}
void setSampleFileChooser(SampleFileChooser chooser) {
    fileChooser() = std::move(chooser);
}
void setTestLabelRunner(TestLabelRunner runner) {
    labelRunner() = std::move(runner);
}

}  // namespace ov

namespace UtilityMod {

void PrintTestLabel(const QString& queue, bool fromMaintenance) {
    using namespace ov;
    // Without a main window it returns before any progress step, so the caller's status is left as
    // it was.
    if (!MainWindow) return;
    installStatus(2);
    const int endStep = fromMaintenance ? 3 : 0;
    // A test print that cannot go on says so and still ends its progress, so the
    // page never stays on "Please Wait". In the wizard no label is waited for
    // nor asked about: the installing page goes to its hints at once.
    auto fail = [&](const QString& why = QString()) {
        ui().message(why.isEmpty() ? QStringLiteral("A test label could not be printed.")
                                   : QStringLiteral("A test label could not be printed: ") + why);
        installStatus(fromMaintenance ? 3 : kStepTestLabelNotSent);
    };

    // Both settings must exist; either one missing ends in fail() with no reason.
    const auto extracV = printerVars.Value(QStringLiteral("extrac"));
    const auto amazV = printerVars.Value(QStringLiteral("amazSpecial"));
    if (!extracV || !amazV) return fail();
    const bool extrac = extracV->toBool();
    const bool amaz = amazV->toBool();

    QString chosen = QStringLiteral("0");
    // The size question is asked only for two or more sizes outside extraction. Otherwise chosen
    // stays "0", the first size. The window's Cancel is hidden; an empty answer also picks row 0
    // below.
    if (sizes.size() >= 2 && !extrac) {
        QStringList names;
        for (const LabelSizeRef& s : sizes) names << (s ? s->Name : QString());
        if (sizeChooser()) {
            chosen = sizeChooser()(names);
        } else {
            sizeWin w(MainWindow, names, false);
            w.cancelBtn->setVisible(false);
            w.exec();
            chosen = w.response;
        }
    }

    QString file, keyword;
    bool deleteAfter = false;
    // Extraction queues and amazSpecial queues both print with the osvExtrac keyword, from a page
    // picture when pagesextract is 1 and from the user's sample document otherwise.
    if (extrac || amaz) {
        keyword = QStringLiteral("osvExtrac");
        if (App::pagesextract == 1) {
            const auto dpi = printerVars.Value(QStringLiteral("DPI"));
            if (sizes.isEmpty() || !sizes.first() || !dpi) return fail();
            const QImage page =
                testPagePicture(sizes.first()->WidthInches(), sizes.first()->HeightInches(),
                                testLabelResolution(dpi->toText()));
            file = queuesScratchDir() + QStringLiteral("/picTmp.jpg");
            if (queuesScratchDir().isEmpty() || !savePicture(page, file)) return fail();
        } else {
            auto present = [] {
                const QString img = currentExtractionImage();
                return !img.isEmpty() && QFileInfo(img).isFile();
            };
            if (!present()) {
                if (fileChooser()) {
                    fileChooser()(fromMaintenance);
                } else {
                    pdfSelect w(MainWindow, currentExtractionImage());
                    w.cancelBtn->setVisible(fromMaintenance);
                    w.exec();
                    if (!w.chosenFile.isEmpty()) setCurrentExtractionImage(w.chosenFile);
                }
            }
            // Still no document after asking: this ends at step 3 even from the installer, with
            // its own message and not fail().
            if (!present()) {
                ui().message(
                    QStringLiteral("A test label will not be printed as no PDF was selected."));
                installStatus(3);
                return;
            }
            file = currentExtractionImage();
        }
    } else {
        bool ok = true;
        // An empty answer means row 0; text that is not a number, or an index outside sizes, ends
        // in fail().
        const qint64 index = chosen.trimmed().isEmpty() ? 0 : chosen.trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index >= sizes.size() || !sizes.at(index)) return fail();
        const auto dpi = printerVars.Value(QStringLiteral("DPI"));
        if (!dpi) return fail();
        const LabelSize& size = *sizes.at(index);
        keyword = PpdPageKeyword(size);
        const QImage pic = testLabelPicture(size.WidthInches(), size.HeightInches(),
                                            testLabelResolution(dpi->toText()));
        file = queuesScratchDir() + QStringLiteral("/picTmp.jpg");
        if (queuesScratchDir().isEmpty() || !savePicture(pic, file)) return fail();
        // Only the label picture is removed after sending. The page picture stays in the scratch
        // folder, and the user's sample document is never removed.
        deleteAfter = true;
    }

    ui().pump(10);
    QString why;
    const bool sent =
        QFileInfo::exists(file) && sendToQueue(testLabelArgv(queue, keyword, file), &why);
    ui().pump(100);
    if (deleteAfter) QFile::remove(file);
    if (!sent) return fail(why);
    // The page is now this queue's sample: the queue's editor opens on it.
    if (keyword == QLatin1String("osvExtrac") && App::pagesextract != 1)
        keepQueueSample(queue, file);
    installStatus(endStep);
}

}  // namespace UtilityMod
