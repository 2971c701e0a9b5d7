#pragma once
#include <QString>

// The one hook through which texts of the user interface pass before they are
// shown; the place where a translation would be put.
namespace Translator {
// Returns the text unchanged.
inline const QString& Localise(const QString& text) {
    return text;
}
}  // namespace Translator
