#pragma once
#include <QString>

// The one hook through which texts of the user interface pass before they are
// shown; the place where a translation would be put.
namespace Translator {
// Returns the text unchanged.
inline const QString& Localise(const QString& text) {
    return text;
}

// A named text of a window or of the application ("ExtracWindow.acrossText",
// "App.backText"): the translation installed for the key owner + "." + name,
// else the English text. Only the current language has tables: any language
// code reads them (an empty code is the current language).
QString constantText(const char* owner, const char* name, const char* english,
                     const QString& language = QString());
}  // namespace Translator
