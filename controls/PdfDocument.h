#pragma once
// An opened PDF as the page pictures use it. The reader itself (Poppler) lives
// in a module of its own, loaded at the first PDF, so that the program does not
// load Poppler and its libraries at every start.
#include <QImage>
#include <QSizeF>

namespace ov::pages {

class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    virtual bool isLocked() const = 0;
    virtual int numPages() const = 0;
    // The size in points of page `index` (from 0); empty when it cannot be read.
    virtual QSizeF pageSize(int index) const = 0;
    // Page `index` rendered at 72 per inch (antialiased, text too), the area from
    // its top-left corner of w x h pixels; null on failure.
    virtual QImage render(int index, int w, int h) const = 0;
};

}  // namespace ov::pages

// The module's entries. Open: opens the PDF at a UTF-8 path, nullptr when it
// cannot be opened; the caller owns the document. Keep ready: sets up the
// reader's process-wide state (its font and character tables) and keeps it for
// the run; the reader otherwise sets it up at each open made while no document
// is open, and drops it with the last document closed.
extern "C" {
using OvOpenPdfFn = ov::pages::PdfDocument* (*)(const char* utf8Path);
using OvKeepPdfReaderReadyFn = void (*)();
}
inline constexpr const char* kOvOpenPdfSymbol = "ovOpenPdf";
inline constexpr const char* kOvKeepPdfReaderReadySymbol = "ovKeepPdfReaderReady";
