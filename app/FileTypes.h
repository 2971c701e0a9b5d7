#pragma once
// The two kinds of document the program declares at start-up: its settings
// export file and PDF. On this desktop the declaration is the .desktop file's
// MimeType line; in the program they give the file-dialog filters.
#include <QList>
#include <QString>
#include <QStringList>

namespace FileTypes {

struct FileType {
    QString name;
    QString extensions;  // ";"-separated, each with its dot
    QString typeCode;
    QString creatorCode;
    QString mimeType;
    bool imported = false;
    QString conformsTo;
    QString identifier;

    QStringList extensionList() const;
    // "Printer Prefs (*.PPrf *.pprf *.PPRF)"
    QString nameFilter() const;
};

// Defines and registers both types (once; a second call does nothing).
void _Initialize();
const FileType& PrinterPrefs();
const FileType& Pdf();
// The registered types, in the order of registration.
const QList<FileType>& registered();

}  // namespace FileTypes
