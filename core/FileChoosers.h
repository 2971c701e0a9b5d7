#pragma once
// Where the program's file choosers open. A chooser given a folder that is not
// there opens in the program's working folder, which means nothing to the
// person: these keep to folders that exist.
#include <QString>

namespace ov {

// The user's Documents folder when it exists, else the home folder.
QString documentsFolder();
// Where a file chooser opens for start (a folder, or a suggested file in one):
// a folder that is not there gives way to the home folder; an open chooser
// suggests only a file that exists, a save chooser keeps the suggested name.
QString chooserStart(const QString& start, bool save);

}  // namespace ov
