#pragma once
// The PPD templates of the resources folder, each read once and kept for the
// whole run: zpl.ppd (every queue's PPD) and pdf.ppd (the temporary command
// queue of the media-type window).
#include <QByteArray>
#include <QString>

namespace _x_zpl {

// The whole template as text (UTF-8), or empty text when it could not be read or
// is empty. The file is read at the first call only, whatever its outcome; later
// calls return the same text without touching the disk.
QString zpl();
// The same template as the bytes of the file, unchanged.
QByteArray zplBytes();

// The file that the first read takes: UtilityMod::reasourcesLoc() + "/zpl.ppd"
// unless set. Setting a path (empty: the default again) forgets what was read, so
// the next call reads anew (tests).
QString templatePath();
void setTemplatePath(const QString& path);

}  // namespace _x_zpl

namespace _x_pdf {

// pdf.ppd, read once as zpl.ppd is: as text, as the file's bytes, and where.
QString pdf();
QByteArray pdfBytes();
QString templatePath();
void setTemplatePath(const QString& path);
// How often the file has been read in this run (tests).
int reads();

}  // namespace _x_pdf
