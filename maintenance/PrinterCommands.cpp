/*
 * Turns a printer language code into the raw bytes of a calibrate or reset command, decides which
 * of those two buttons apply, and sends a file unfiltered to a queue through lpr. Codes match
 * without regard to case, each command gets CR LF appended, and a language with no row yields CR
 * LF alone. sendFileRaw checks the queue name and the file before running fileSendArgv's command
 * line, and it turns any failure into a message.
 */
#include "maintenance/PrinterCommands.h"

#include <QFileInfo>

#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "ppd/QueueName.h"

namespace ov {

namespace {

struct Row {
    const char* language;
    QByteArray command;
};

const QByteArray kCrLf("\r\n");

// The first case-insensitive match wins: "tspl" in the reset table gives INITIALPRINTER plus CR
// LF, while "XYZ" gives CR LF alone.
QByteArray lookUp(const QList<Row>& table, const QString& language) {
    for (const Row& r : table)
        if (language.compare(QLatin1String(r.language), Qt::CaseInsensitive) == 0)
            return r.command + kCrLf;
    return kCrLf;
}

}  // namespace

QByteArray calibrateCommandBytes(const QString& language, bool cupsModel78) {
    static const QList<Row> table = {
        {"E", QByteArray("xa")},
        {"D", QByteArray("\x02K}Q")},
        {"TSPL", QByteArray("AUTODETECT")},
        {"FIN", QByteArray("TESTFEED\r\n")},
    };
    // Z is kept out of the table because its bytes depend on cupsModel78; either variant already
    // ends in CR LF and then gets a second one.
    if (language.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        const QByteArray z = cupsModel78 ? QByteArray(
                                               "\x10"
                                               "CT~~CD,~CC^~CT~\r\n~JC\r\n")
                                         : QByteArray("~JC\r\n");
        return z + kCrLf;
    }
    return lookUp(table, language);
}

QByteArray resetCommandBytes(const QString& language) {
    static const QList<Row> table = {
        {"E", QByteArray("^default")},  {"Z", QByteArray("~JR")},
        {"D", QByteArray("\x01#")},     {"EZ", QByteArray("~Z")},
        {"CAB", QByteArray("r")},       {"DPC", QByteArray("RESET")},
        {"TPCL", QByteArray("\x1bWR")}, {"TSPL", QByteArray("INITIALPRINTER")},
        {"IPL", QByteArray("D")},       {"FIN", QByteArray("REBOOT")},
    };
    return lookUp(table, language);
}

LanguageButtons languageButtons(const QString& language) {
    static const char* const calibrating[] = {"E", "Z", "D", "TSPL"};
    static const char* const resetOnly[] = {"EZ", "CAB", "DPC", "TPCL", "IPL", "FIN"};
    LanguageButtons b;
    // The two lists share no code, so a language enables both buttons, reset only, or, if
    // unlisted, neither.
    for (const char* l : calibrating)
        if (language.compare(QLatin1String(l), Qt::CaseInsensitive) == 0)
            b.reset = b.calibrate = true;
    for (const char* l : resetOnly)
        if (language.compare(QLatin1String(l), Qt::CaseInsensitive) == 0) b.reset = true;
    return b;
}

QStringList fileSendArgv(const QString& queue, const QString& path) {
    return {cupstool::lpr, QStringLiteral("-l"), QStringLiteral("-P"), queue, path};
}

QString sendFileRaw(const QString& queue, const QString& path) {
    // A name starting with '-' is refused so that lpr cannot read the queue as an option.
    if (!UtilityMod::isValidCupsQueueName(queue) || queue.startsWith(QLatin1Char('-')))
        return QStringLiteral("\"%1\" is not the name of a printer queue.").arg(queue);
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.isFile())
        return QStringLiteral("The file %1 is no longer there.").arg(path);
    RunOptions opt;
    // lpr gets at most 60 seconds.
    opt.timeoutMs = 60000;
    const CommandResult r = runCommand(fileSendArgv(queue, file.absoluteFilePath()), opt);
    if (r.ok()) return QString();
    const QString err = r.errText().trimmed();
    // lpr's trimmed error output is preferred; with none, exit code 1 reads "lpr ended with status
    // 1."
    return err.isEmpty() ? QStringLiteral("lpr ended with status %1.").arg(r.exitCode) : err;
}

}  // namespace ov
