#pragma once
// The PPD file of a queue: the template zpl.ppd with its placeholders replaced,
// in one fixed order, by values and generated blocks made from the queue's
// settings (UtilityMod::printerVars) and label sizes (UtilityMod::sizes).
//
// Building the text (BuildPPDText) is separate from writing the file (MakePPD),
// so tests and benchmarks can build text without touching the disk.
//
// Outside values never change the shape of the PPD: a value that would end a
// quoted string or a line (a '"', a control character, a line end), a choice
// keyword outside letters, digits and "._+-", or a size name that the reader
// could not take back whole is refused with an error naming the setting; text
// that an earlier step inserts is never expanded by a later step.
#include <QSize>
#include <QString>

#include "catalogue/LabelSize.h"

namespace UtilityMod {

// The outcome of one build.
struct PpdText {
    bool ok = false;
    QString error;     // why the build stopped (for the person), when !ok
    QString text;      // the finished PPD
    QString fileName;  // its file name, e.g. "ShipLabel2.PPD"
};

// Builds the PPD of the current settings and sizes from templateText (the
// template zpl.ppd when empty). Like the writer, it records DPIOpts (from DPI
// when missing or empty) and, for the "FIN" language, Language in printerVars;
// it changes nothing else (label sizes included).
PpdText BuildPPDText(const QString& templateText = QString());

// Builds the PPD and writes it atomically into the PPD folder
// (ov::paths().ppdDir()) under installedQueueName() + ".PPD"; records its path in
// PPDLoc.
// On failure nothing is written, PPDLoc keeps its value, and the reason is put
// into *error when given, otherwise shown to the person through ov::ui().
bool MakePPD(QString* error = nullptr);

// Writes data as dir/fileName so that readers see the old file or the new one,
// never a part: directly (a new temporary file in dir, opened without following
// a link, synced, renamed over the name, mode 0644), or, asAdministrator,
// from a private copy with no name (read as /proc/<pid>/fd/<n>) that the
// administrator runner installs ("/usr/bin/install -m 0644 -o root -g root <copy>
// <dir>/<ov::temporaryName(fileName)>", then "/bin/mv -f -T" onto the file). Any
// other file of dir whose name differs from fileName only in letter case is
// removed (CUPS queue names ignore case), and so are the leftovers of killed
// writes of the name (ov::writeLeftovers) and those of any name left more than ten
// minutes ago (ov::staleWriteLeftovers), and the ".NAME.new" copies earlier
// versions staged, on the same terms. MakePPD goes through the administrator
// when the folder is not ours to write.
bool WritePPDFile(const QString& dir, const QString& fileName, const QByteArray& data,
                  bool asAdministrator, QString* why);

// One page-size block of the PPD: sections 1 (*PageSize), 2 (*PageRegion),
// 3 (*ImageableArea), 4 (*PaperDimension) and 7 (the queue's own sizes, one
// "*PageSet=" line each, read back by the queue-options reader; the default
// size carries the mark ",def" after its continuous value). Every section
// lists a page-size keyword once: a later size with a keyword already listed
// is left out (the first one stays). Any other number gives empty text. A
// default index past the end of the list, or a section that would have no
// default entry, is an error (empty text and *error set).
QString MakeSizes(int section, QString* error = nullptr);

// The page-size keyword a size has in the PPD being built for the current
// settings: its InternalName, or, in the Dymo edition while installing (and
// extraction not forced), the keyword of the size 6 mm smaller each way. The
// test print names its page with it. The size itself is never changed.
QString PpdPageKeyword(const LabelSize& size);

// The page of the "Choose Label Size Here" entry, in points: the system's
// default paper (/etc/papersize: letter 612 x 792, otherwise A4 595 x 842)
// unless set here (an empty size restores the system's).
QSize defaultPageSetup();
void setDefaultPageSetup(const QSize& points);

// File name of the program in the driver's Utility folder (the "@!APPLOC" value).
inline constexpr const char* kUtilityProgramName = "ostrevane-utility";

}  // namespace UtilityMod
