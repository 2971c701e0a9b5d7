#pragma once
// The raw commands of the maintenance page's "Calibrate Media" and "Reset
// Printer To Defaults", by printer language, and which of the two buttons a
// language allows.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ov {

// What "Calibrate Media" sends for a language (codes compared without regard to
// case): the language's command followed by CR LF; CR LF alone for a language
// without one. cupsModel78 picks the longer ZPL command.
QByteArray calibrateCommandBytes(const QString& language, bool cupsModel78);

// What "Reset Printer To Defaults" sends: the language's command, then CR LF.
QByteArray resetCommandBytes(const QString& language);

// Whether a queue of this language gets "Reset Printer To Defaults" and
// "Calibrate Media" enabled.
struct LanguageButtons {
    bool reset = false;
    bool calibrate = false;
};
LanguageButtons languageButtons(const QString& language);

// The argv of "Upload File": /usr/bin/lpr -l -P queue path (unfiltered, as the user).
QStringList fileSendArgv(const QString& queue, const QString& path);

// Prints a file unchanged to queue as the user. Empty when lpr took it,
// otherwise why not (lpr's complaint, a file that is gone or no regular file, a
// queue name CUPS could not have given).
QString sendFileRaw(const QString& queue, const QString& path);

}  // namespace ov
