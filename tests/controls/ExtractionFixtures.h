#pragma once
// Fixtures of the extraction-control tests: PDFs made with QPdfWriter (known page
// sizes, coloured marks, several pages), a hand-written PDF for exact fractional
// page sizes, and waiting for the canvas to finish loading.
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <QSizeF>
#include <QTest>
#include <QWheelEvent>

#include "controls/SelectCanvas.h"

namespace extest {

// One page: its size in points and coloured marks in points from its top-left.
struct Page {
    QSizeF size;
    QList<QPair<QRect, QColor>> marks;
};

// Writes a PDF with QPdfWriter, one point per painter unit.
inline bool writePdf(const QString& path, const QList<Page>& pages) {
    QPdfWriter w(path);
    w.setResolution(72);
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setPageSize(QPageSize(pages.first().size, QPageSize::Point));
    QPainter g(&w);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            w.setPageSize(QPageSize(pages[i].size, QPageSize::Point));
            w.newPage();
        }
        for (const auto& m : pages[i].marks) g.fillRect(m.first, m.second);
    }
    return g.end();
}

// A PDF written by hand: pages with exact (fractional) media boxes, an optional
// /Rotate, and a content stream per page (PDF operators, origin bottom-left).
struct RawPage {
    QString mediaBox;  // "0 0 595.276 841.89"
    QString content;   // "1 0 0 rg 10 10 20 20 re f"
    int rotate = 0;
};
inline QByteArray rawPdf(const QList<RawPage>& pages) {
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    auto obj = [&](const QByteArray& body) {
        offsets.append(out.size());
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    QByteArray kids;
    for (qsizetype i = 0; i < pages.size(); ++i) kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    obj("<< /Type /Catalog /Pages 2 0 R >>");
    obj("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>");
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [" +
                          pages[i].mediaBox.toLatin1() + "] /Contents " +
                          QByteArray::number(4 + 2 * i) + " 0 R";
        if (pages[i].rotate) page += " /Rotate " + QByteArray::number(pages[i].rotate);
        obj(page + " >>");
        const QByteArray c = pages[i].content.toLatin1();
        obj("<< /Length " + QByteArray::number(c.size()) + " >>\nstream\n" + c + "\nendstream");
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A mouse event straight to a widget (its coordinates): moves carry the buttons
// held, presses and releases the left button.
inline void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A wheel event with the given angle delta (120 a notch).
inline void wheel(QWidget* w, QPoint angle) {
    QWheelEvent e(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), angle, Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Waits (events running) until the canvas has finished loading and raised
// FileDropped for a new file.
inline bool waitLoaded(SelectCanvas* c, int ms = 20000) {
    for (int waited = 0; (c->loading() || c->fileDroppedPending()) && waited < ms; waited += 5)
        QTest::qWait(5);
    QTest::qWait(1);
    return !c->loading() && !c->fileDroppedPending();
}

// Colours compared channel by channel within a tolerance.
inline bool near(QRgb a, QColor b, int tol = 3) {
    return qAbs(qRed(a) - b.red()) <= tol && qAbs(qGreen(a) - b.green()) <= tol &&
           qAbs(qBlue(a) - b.blue()) <= tol;
}

}  // namespace extest
