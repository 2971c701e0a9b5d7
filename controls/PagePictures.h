#pragma once
// Turning a file into the page picture of the extraction canvas: PDF pages
// rendered in process (the PDF reader module) at one pixel per point, picture files read
// with a size bound, the white underlay, and the quarter turns and scaling.
#include <QImage>
#include <QString>

#include <memory>

#include "controls/PdfDocument.h"

namespace ov::pages {

// Largest page picture taken, in pixels (128 MiB at four bytes a pixel); a larger
// page or picture is refused with a message instead of exhausting memory.
inline constexpr qint64 kMaxPixels = 32LL * 1024 * 1024;
// The decoder's allocation bound for picture files, in MiB (process-wide).
inline constexpr int kAllocationLimitMB = 128;
// Longest side the painter can handle.
inline constexpr int kMaxSide = 32767;

enum class Kind { Rejected, Pdf, Picture };
// The kind of file by the extension of its name (HelperMod::Extension), case
// ignored: "PDF"; "JPG", "JPEG", "PNG", "TIFF" for pictures ("tif" is rejected);
// anything else, or no extension, is rejected.
Kind kindOf(const QString& path);
bool isPdf(const QString& path);

// An opened PDF, shared between the canvas and its loading thread (documents
// are used by one thread at a time: the canvas's loads run in order).
using DocumentRef = std::shared_ptr<PdfDocument>;

struct Loaded {
    QImage picture;        // the page or picture as read (null on failure)
    DocumentRef document;  // the PDF the picture came from (null for a picture)
    int pages = 0;         // the PDF's page count
    QString error;         // what went wrong, for the person; empty on success
};

// Opens a PDF (with the render settings the canvas uses) and renders page `page`
// (from 1). A file that is no PDF, a locked one and one without pages fail.
Loaded openPdf(const QString& path, int page);
// Renders page `page` (from 1) of an opened document at 72 per inch to exactly
// its size in points with the fractions dropped (A4: 595 x 841).
Loaded renderPage(const DocumentRef& document, int page);
// Reads a picture file, refusing one above kMaxPixels before decoding it.
Loaded readPicture(const QString& path);
// Sets the picture decoder's process-wide allocation bound to kAllocationLimitMB
// (a smaller bound set elsewhere is kept). Call on the user-interface thread
// before reading pictures.
void applyAllocationLimit();
// The bare document open with the canvas's render settings (for comparisons);
// null when the file is no PDF or the reader module cannot be loaded (then
// *error, when given, says why).
DocumentRef loadDocument(const QString& path, QString* error = nullptr);
// Loads the PDF reader module and keeps its state set up for the run (the
// reader's font and character tables, which it otherwise sets up at an open
// while no document is open): false when the module or that entry is missing.
bool keepPdfReaderReady();
// keepPdfReaderReady on a thread of its own, so that the first PDF opened waits
// for neither (once; the first open waits for a load under way).
void preloadPdfReader();
// Where the PDF reader module is looked for: next to the program, then in
// ../lib/ostrevane from it and in the installed lib/ostrevane (the program's
// copy in the driver tree finds it there).
QStringList pdfReaderPlaces();

// The picture on an opaque white background: transparent parts show white. An
// opaque picture (Poppler draws PDF pages on white paper) is returned as it is.
QImage onWhite(const QImage& picture);

// The displayed picture: `page` turned clockwise by rotation (0, 90, 180, 270;
// other values are taken as 0), then scaled by percent / 100 to the turned size
// with each side truncated (at least 1 px, and within kMaxPixels). Pixel (x, y)
// of a W x H page lands at (H-1-y, x) for 90, (W-1-x, H-1-y) for 180 and
// (y, W-1-x) for 270. 32 bits a pixel, no alpha channel.
QImage turnAndScale(const QImage& page, qint64 rotation, double percent);

}  // namespace ov::pages
