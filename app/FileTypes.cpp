/*
 * Builds the program's two document types once, in a registry made on first use, and hands them
 * out by reference. _Initialize fills the prefs and pdf slots and appends each to the list.
 * PrinterPrefs and Pdf call it themselves, so they work before any start-up call. registered()
 * does not call it, and its list stays empty until _Initialize has run.
 */
#include "app/FileTypes.h"

namespace FileTypes {

namespace {
struct Registry {
    FileType prefs;
    FileType pdf;
    QList<FileType> list;
    bool done = false;
};
Registry& reg() {
    static Registry r;
    return r;
}
// The name is the key: a type whose name is already listed is dropped, so the list keeps the first
// one registered under that name.
void registerType(const FileType& t) {
    for (const FileType& f : reg().list)
        if (f.name == t.name) return;
    reg().list << t;
}
}  // namespace

QStringList FileType::extensionList() const {
    // ".PPrf;.pprf;.PPRF" gives three entries; the empty pieces left by ";;" or a trailing ";" are
    // skipped.
    return extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString FileType::nameFilter() const {
    QStringList globs;
    for (const QString& e : extensionList()) globs << QLatin1Char('*') + e;
    return name + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void _Initialize() {
    Registry& r = reg();
    if (r.done) return;
    r.done = true;
    FileType& p = r.prefs;
    p.name = QStringLiteral("Printer Prefs");
    p.extensions = QStringLiteral(".PPrf;.pprf;.PPRF");
    p.typeCode = QStringLiteral("TEXT");
    p.creatorCode = QStringLiteral("????");
    p.mimeType = QString();
    p.imported = false;
    p.conformsTo = QStringLiteral("public.data, public.content");
    p.identifier = QStringLiteral("com.ostrevane-works.pprf");
    registerType(p);
    FileType& d = r.pdf;
    d.name = QStringLiteral("application/pdf");
    d.extensions = QStringLiteral(".pdf");
    d.typeCode = QStringLiteral("PDF ");
    d.creatorCode = QStringLiteral("prvw");
    d.mimeType = QString();
    d.imported = true;
    d.conformsTo = QStringLiteral("public.data, public.composite-content");
    d.identifier = QStringLiteral("com.adobe.pdf");
    registerType(d);
}

const FileType& PrinterPrefs() {
    _Initialize();
    return reg().prefs;
}
const FileType& Pdf() {
    _Initialize();
    return reg().pdf;
}
const QList<FileType>& registered() {
    return reg().list;
}

}  // namespace FileTypes
