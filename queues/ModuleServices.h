#pragma once
// Small module services: the PDF page splitter and hexadecimal byte text.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace UtilityMod {

// The splitter call for one document: the staged "pdfsplit" program, the PDF
// and the scratch folder followed by "/".
QStringList pdfSplitArgv(const QString& pdfPath);

// Splits the PDF into 1.pdf, 2.pdf, ... in pdfTmp() (emptied and made first).
// Nothing is reported; the caller counts the page files.
void pdfToPng(const QString& pdfPath);

// "4a 4c 0a " -> 4A 4C 0A. Tokens are separated by single blanks; the piece after
// the last blank is not decoded; empty tokens add nothing. A token that is not
// made of pairs of hexadecimal digits adds nothing either.
QByteArray usbhexconverter(const QString& hexText);

}  // namespace UtilityMod
