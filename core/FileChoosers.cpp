/*
 * Works out where file choosers open, falling back to the home folder when the Documents folder or
 * the start folder does not exist.
 */
#include "core/FileChoosers.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ov {

QString documentsFolder() {
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !d.isEmpty() && QFileInfo(d).isDir() ? d : QDir::homePath();
}

QString chooserStart(const QString& start, bool save) {
    if (start.isEmpty()) return QDir::homePath();
    const QFileInfo fi(start);
    if (fi.isDir()) return fi.absoluteFilePath();
    const QString folder =
        QFileInfo(fi.absolutePath()).isDir() ? fi.absolutePath() : QDir::homePath();
    // A save to /gone/a.pdf keeps the name and opens at the home folder's a.pdf.
    if (save || fi.isFile()) return folder + QLatin1Char('/') + fi.fileName();
    return folder;
}

}  // namespace ov
