/*
 * Each caption asks Translator::constantText for its key in group "App", passing the English
 * fallback and the requested language (empty by default).
 */
#include "controls/AppTexts.h"

#include "controls/Translator.h"

namespace App {

QString backText(const QString& language) {
    return Translator::constantText("App", "backText", "Back", language);
}
QString saveText(const QString& language) {
    return Translator::constantText("App", "saveText", "Save", language);
}
QString closeText(const QString& language) {
    return Translator::constantText("App", "closeText", "Close", language);
}
QString doneText(const QString& language) {
    return Translator::constantText("App", "doneText", "Done", language);
}

}  // namespace App
