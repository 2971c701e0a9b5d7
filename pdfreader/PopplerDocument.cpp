// The PDF reader module: the page pictures' PdfDocument over Poppler-Qt6.
#include <poppler-qt6.h>

#include <QString>
#include <memory>

#include "controls/PdfDocument.h"

namespace {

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
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(QString::fromUtf8(utf8Path));
    return doc ? new PopplerDocument(std::move(doc)) : nullptr;
}
