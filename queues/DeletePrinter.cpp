#include "queues/DeletePrinter.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/AppState.h"
#include "core/CupsTools.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/SafeFiles.h"
#include "core/UiHost.h"
#include "ppd/QueueName.h"

namespace ov {

QList<QStringList> deletionArgvs(const QString& queue) {
    return {
        {cupstool::lpoptions, QStringLiteral("-x"), queue},
        {cupstool::cupsreject, queue},
        {cupstool::cupsdisable, queue},
        {cupstool::lpadmin, QStringLiteral("-x"), queue},
    };
}

namespace {

// lpadmin -x failed because CUPS has no such queue (any more): lpadmin says the
// printer does not exist, or the scheduler runs and lpstat calls the name an
// invalid destination (lpstat says that too when it reaches no scheduler). lpstat
// asks the scheduler the removal went to: it runs through the same runner.
bool queueUnknownToCups(const QString& queue, const CommandResult& del) {
    if (QString::fromUtf8(del.err + del.out)
            .contains(QLatin1String("does not exist"), Qt::CaseInsensitive))
        return true;
    RunOptions opt;
    opt.timeoutMs = 30000;
    opt.extraEnv << QStringLiteral("LC_ALL=C");
    if (!privilegedRunner()
             .run({cupstool::lpstat, QStringLiteral("-r")}, opt)
             .outText()
             .contains(QLatin1String("scheduler is running")))
        return false;
    const CommandResult r =
        privilegedRunner().run({cupstool::lpstat, QStringLiteral("-p"), queue}, opt);
    return r.started && !r.ok() &&
           QString::fromUtf8(r.err + r.out)
               .contains(QLatin1String("Invalid destination"), Qt::CaseInsensitive);
}

}  // namespace

// Removes <PPD folder>/<queue>.PPD, under any spelling of its letter case (CUPS
// queue names ignore case), and what killed writes of it left: plain files
// directly inside the folder, never anything a link points to.
bool removeQueuePpd(const QString& queue) {
    const QString folder = paths().ppdDir();
    const QFileInfo fi(folder);
    if (!fi.isDir()) return true;
    const QString name = queue + QStringLiteral(".PPD");
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0))) return true;
    bool allGone = true;
    // With it go the leftovers of killed writes of it, which must not outlive it.
    for (const QString& entry : entriesNamedIgnoringCase(folder, name) +
                                    writeLeftovers(folder, name, Qt::CaseInsensitive)) {
        const QString path = QDir(folder).filePath(entry);
        struct stat st {};
        if (lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!QFile::remove(path) && QFileInfo::exists(path)) {
            allGone = privilegedRunner()
                          .run({ov::cupstool::rm, QStringLiteral("-f"),
                                QStringLiteral("--"), path})
                          .ok() &&
                      allGone;
        }
    }
    ui().pump(10);
    return allGone;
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
    // A queue CUPS no longer knows is gone all the same: its PPD may go too.
    if (!del.ok() && !queueUnknownToCups(queue, del)) return QueueRemoval::Failed;
    return QueueRemoval::Removed;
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
        // Only "Yes" deletes: a window closed without an answer keeps the queue.
        if (ui().ask(QStringLiteral("Are you sure you want to delete this printer?")) !=
            Answer::Yes)
            return;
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
