#pragma once
// Small module services: the PDF page splitter, hexadecimal byte text and
// choosing a pop-up row by its text.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QComboBox;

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

// Selects the first row whose text equals text (letter case ignored), walking
// the rows in order; when no row matches the last row stays selected. A menu
// without rows is left alone.
void setpopupitem(QComboBox* menu, const QString& text);

}  // namespace UtilityMod
