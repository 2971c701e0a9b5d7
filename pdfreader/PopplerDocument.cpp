// The PDF reader module: the page pictures' PdfDocument over Poppler-Qt6.
#include <poppler-qt6.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <memory>

#include "controls/PdfDocument.h"

namespace {

// Files up to this size are read in one go and opened from memory: Poppler reads
// an opened file a few hundred bytes a call, and for a small PDF those calls take
// a good part of the whole load. Larger files are read as Poppler needs them.
constexpr qint64 kReadWholeBytes = 16LL * 1024 * 1024;

std::unique_ptr<Poppler::Document> open(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() <= kReadWholeBytes) {
        const QByteArray data = file.readAll();
        if (data.size() == file.size()) return Poppler::Document::loadFromData(data);
    }
    file.close();
    return Poppler::Document::load(path);
}

class PopplerDocument final : public ov::pages::PdfDocument {
public:
    explicit PopplerDocument(std::unique_ptr<Poppler::Document> doc) : m_doc(std::move(doc)) {
        m_doc->setRenderHint(Poppler::Document::Antialiasing);
        m_doc->setRenderHint(Poppler::Document::TextAntialiasing);
    }
    bool isLocked() const override { return m_doc->isLocked(); }
    int numPages() const override { return m_doc->numPages(); }
    QSizeF pageSize(int index) const override {
        const std::unique_ptr<Poppler::Page> p = m_doc->page(index);
        return p ? p->pageSizeF() : QSizeF();
    }
    QImage render(int index, int w, int h) const override {
        const std::unique_ptr<Poppler::Page> p = m_doc->page(index);
        return p ? p->renderToImage(72.0, 72.0, 0, 0, w, h) : QImage();
    }

private:
    std::unique_ptr<Poppler::Document> m_doc;
};

// A PDF of one empty page, its cross-reference table counted out.
QByteArray emptyPagePdf() {
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < 3; ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (qsizetype at : offsets)
        pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    pdf +=
        "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

// Poppler's process-wide state lives while any of its documents does: one
// document of an empty page, rendered once, is kept for the run (never freed,
// so nothing of it is torn down while the program ends).
extern "C" Q_DECL_EXPORT void ovKeepPdfReaderReady() {
    static const PopplerDocument* const kept = []() -> const PopplerDocument* {
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(emptyPagePdf());
        if (!doc) return nullptr;
        const auto* ready = new PopplerDocument(std::move(doc));
        ready->render(0, 1, 1);
        return ready;
    }();
    (void)kept;
}

extern "C" Q_DECL_EXPORT ov::pages::PdfDocument* ovOpenPdf(const char* utf8Path) {
    std::unique_ptr<Poppler::Document> doc = open(QString::fromUtf8(utf8Path));
    return doc ? new PopplerDocument(std::move(doc)) : nullptr;
}
