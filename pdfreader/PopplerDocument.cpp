// The PDF reader module: the page pictures' PdfDocument over Poppler-Qt6.
#include <poppler-qt6.h>

#include <QFile>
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

}  // namespace

extern "C" Q_DECL_EXPORT ov::pages::PdfDocument* ovOpenPdf(const char* utf8Path) {
    std::unique_ptr<Poppler::Document> doc = open(QString::fromUtf8(utf8Path));
    return doc ? new PopplerDocument(std::move(doc)) : nullptr;
}
