/*
 * Prepares a PDF's page files by running the staged pdfsplit program into an emptied scratch
 * folder, and decodes blank-separated hexadecimal text into bytes.
 */
#include "queues/ModuleServices.h"

#include <QDir>
#include <QFileInfo>

#include "core/AppState.h"
#include "core/CommandRunner.h"
#include "core/SafeFiles.h"

namespace UtilityMod {

QStringList pdfSplitArgv(const QString& pdfPath) {
    return {reasourcesLoc() + QStringLiteral("/pdfsplit"), pdfPath, pdfTmp() + QLatin1Char('/')};
}

void pdfToPng(const QString& pdfPath) {
    const QString dir = pdfTmp();
    // Stale pages of an earlier document must not survive into this one.
    QDir(dir).removeRecursively();
    // The folder is emptied and made before the PDF is checked, so a missing PDF still leaves it
    // empty; the splitter's result is not looked at.
    if (!ov::makeFolders(dir, 0700)) return;
    if (!QFileInfo(pdfPath).isFile()) return;
    ov::RunOptions opt;
    opt.timeoutMs = 120000;
    ov::runCommand(pdfSplitArgv(pdfPath), opt);
}

QByteArray usbhexconverter(const QString& hexText) {
    QByteArray out;
    const QStringList tokens = hexText.split(QLatin1Char(' '));
    // The last token is never decoded: "4a 4c 0a " gives 4A 4C 0A, "4a 4c" only 4A.
    for (int i = 0; i + 1 < tokens.size(); ++i) {
        const QString& t = tokens.at(i);
        if (t.isEmpty() || t.size() % 2 != 0) continue;
        bool valid = true;
        for (const QChar c : t) {
            const char16_t u = c.unicode();
            if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) {
                valid = false;
                break;
            }
        }
        if (valid) out += QByteArray::fromHex(t.toLatin1());
    }
    return out;
}

}  // namespace UtilityMod
