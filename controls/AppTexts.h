#pragma once
// The application's named captions that windows below the main window use (the
// extraction editor's Back, Save, Close and Done buttons), each a localised
// text with its English fallback.
#include <QString>

namespace App {

QString backText(const QString& language = QString());   // "Back"
QString saveText(const QString& language = QString());   // "Save"
QString closeText(const QString& language = QString());  // "Close"
QString doneText(const QString& language = QString());   // "Done"

}  // namespace App
