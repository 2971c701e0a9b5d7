/*
 * Looks up a named text through Qt's installed translators, with the owner as the context, the
 * English text as the source and "owner.name" as the disambiguation. QCoreApplication::translate
 * returns the English text when no translation matches, and the language argument is not used.
 */
#include "controls/Translator.h"

#include <QByteArray>
#include <QCoreApplication>

namespace Translator {

QString constantText(const char* owner, const char* name, const char* english, const QString&) {
    const QByteArray key = QByteArray(owner) + '.' + name;
    return QCoreApplication::translate(owner, english, key.constData());
}

}  // namespace Translator
