#include "queues/DeletePrinter.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"
#include "ppd/QueueName.h"

namespace ov {

QList<QStringList> deletionArgvs(const QString& queue) {
    return {
        {QStringLiteral("/usr/bin/lpoptions"), QStringLiteral("-x"), queue},
        {QStringLiteral("/usr/sbin/cupsreject"), queue},
        {QStringLiteral("/usr/sbin/cupsdisable"), queue},
        {QStringLiteral("/usr/sbin/lpadmin"), QStringLiteral("-x"), queue},
    };
}

void removeQueuePpd(const QString& queue) {
    const QString folder = paths().ppdDir();
    const QFileInfo fi(folder);
    if (!fi.isDir()) return;
    const QString name = queue + QStringLiteral(".PPD");
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0))) return;
    const QString path = QDir(folder).filePath(name);
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (!QFile::remove(path) && QFileInfo::exists(path)) {
        privilegedRunner().run(
            {QStringLiteral("/bin/rm"), QStringLiteral("-f"), QStringLiteral("--"), path});
    }
    ui().pump(10);
}

QueueRemoval removeQueue(const QString& queue) {
    // A name CUPS could never have given a queue (a leading "-" would read as an
    // option) is not handed to the tools.
    if (!UtilityMod::isValidCupsQueueName(queue) || queue.startsWith(QLatin1Char('-')))
        return QueueRemoval::Refused;
    RunOptions opt;
    opt.extraEnv << QStringLiteral("LC_ALL=C");
    const QList<QStringList> cmds = deletionArgvs(queue);
    for (int i = 0; i < 3; ++i) {
        const CommandResult r = privilegedRunner().run(cmds.at(i), opt);
        ui().pump(1);
        if (!r.started || App::quiter) return QueueRemoval::NotStarted;
    }
    const CommandResult del = privilegedRunner().run(cmds.at(3), opt);
    ui().pump(1);
    if (App::quiter) return QueueRemoval::NotStarted;
    return del.ok() ? QueueRemoval::Removed : QueueRemoval::Failed;
}

}  // namespace ov

namespace UtilityMod {

void DeletePrinter(const QString& queue, bool quiet) {
    using namespace ov;
    if (queue.isEmpty()) {
        ui().message(QStringLiteral("You need to select a printer"));
        return;
    }
    if (!quiet) {
        App::retstr.clear();
        if (!ui().ask(QStringLiteral("Are you sure you want to delete this printer?"))) return;
    }
    switch (removeQueue(queue)) {
        case QueueRemoval::Removed:
            break;
        case QueueRemoval::NotStarted:
            return;
        case QueueRemoval::Refused:
        case QueueRemoval::Failed:
            ui().message(QStringLiteral("Unable to delete printer"));
            return;
    }
    if (quiet) return;
    ui().message(QStringLiteral("Printer deleted"));
    removeQueuePpd(queue);
}

}  // namespace UtilityMod
