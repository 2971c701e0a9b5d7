#include "queues/DeletePrinter.h"

#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/AppState.h"
#include "core/CupsTools.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/SafeFiles.h"
#include "core/UiHost.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/QueueName.h"
#include "queues/Installer.h"

namespace ov {

QList<QStringList> deletionArgvs(const QString& queue) {
    return {
        {cupstool::lpoptions, QStringLiteral("-x"), queue},
        {cupstool::cupsreject, queue},
        {cupstool::cupsdisable, queue},
        {cupstool::lpadmin, QStringLiteral("-x"), queue},
    };
}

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
    // With it go the leftovers of killed writes of it and the marks of a save
    // or a deletion of it (and what killed writes of them left), which must not
    // outlive it.
    // All picked from one reading of the folder.
    const QStringList names = namesIn(folder);
    QStringList entries;
    for (const QString& own : {name, markName(WorkMark::Save, name),
                               markName(WorkMark::Deletion, name)})
        entries += namedIgnoringCaseAmong(names, own) +
                   leftoversAmong(names, own, Qt::CaseInsensitive);
    for (const QString& entry : std::as_const(entries)) {
        const QString path = QDir(folder).filePath(entry);
        struct stat st {};
        if (lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        allGone = removeFromPpdFolder(path) && allGone;
    }
    ui().pump(10);
    return allGone;
}

namespace {

// A name CUPS could never have given a queue (a leading "-" would read as an
// option) is not handed to the tools.
bool nameCupsCouldHave(const QString& queue) {
    return UtilityMod::isValidCupsQueueName(queue) && !queue.startsWith(QLatin1Char('-'));
}

}  // namespace

QueueRemoval removeQueue(const QString& queue, QueueRemovalReport* report) {
    if (!nameCupsCouldHave(queue)) return QueueRemoval::Refused;
    // The whole removal has the install's time limit: each command gets what is
    // left of it. A command that did not end in time means CUPS (or the helper
    // that runs the commands) does not answer: the rest would wait as long.
    const int limitMs = installTimeLimitMs();
    const QDeadlineTimer deadline(limitMs);
    QueueRemovalReport seen;
    seen.limitSeconds = (limitMs + 999) / 1000;
    auto answer = [&](QueueRemoval r) {
        if (report) *report = seen;
        return r;
    };
    const QList<QStringList> cmds = deletionArgvs(queue);
    CommandResult del;
    for (int i = 0; i < cmds.size(); ++i) {
        RunOptions opt;
        opt.extraEnv << QStringLiteral("LC_ALL=C");
        opt.timeoutMs = int(qMax<qint64>(1, deadline.remainingTime()));
        const CommandResult r = privilegedRunner().run(cmds.at(i), opt);
        ui().pump(1);
        if (App::quiter) return answer(QueueRemoval::NotStarted);
        if (r.timedOut) {
            seen.helperGaveNoAnswer = r.unanswered;
            return answer(QueueRemoval::NoAnswer);
        }
        if (i < cmds.size() - 1 && !r.started) return answer(QueueRemoval::NotStarted);
        // Taking the queue out of service, or deleting it, changed what CUPS
        // has (lpoptions -x changes only the default options of the queue).
        if (i > 0 && r.ok()) seen.queueChanged = true;
        if (i == cmds.size() - 1) del = r;
    }
    // A queue CUPS no longer knows is gone all the same: its PPD may go too.
    // lpadmin says so ("does not exist"); otherwise CUPS is asked, through the
    // runner the removal went through, in the time left.
    if (!del.ok() && !QString::fromUtf8(del.err + del.out)
                          .contains(QLatin1String("does not exist"), Qt::CaseInsensitive) &&
        queuePresence(queue, deadline) != QueuePresence::Absent)
        return answer(QueueRemoval::Failed);
    return answer(QueueRemoval::Removed);
}

bool finishCutOffDeletion(const QString& queue, bool cupsHasIt) {
    if (cupsHasIt && removeQueue(queue) != QueueRemoval::Removed) return false;
    return removeQueuePpd(queue);
}

QString removalNoAnswerMessage(const QueueRemovalReport& report) {
    if (report.helperGaveNoAnswer)
        return QStringLiteral(
                   "Unable to delete printer: the administrator helper did not answer within %1 "
                   "seconds, so whether CUPS deleted the printer is not known. The list of "
                   "printers shows what CUPS has once it answers.")
            .arg(report.limitSeconds);
    return QStringLiteral(
               "Unable to delete printer: CUPS did not answer within %1 seconds. It may still "
               "delete the printer when it answers again; the list of printers then shows what "
               "CUPS has.")
        .arg(report.limitSeconds);
}

}  // namespace ov

namespace UtilityMod {

void DeletePrinter(const QString& queue, bool quiet, const std::function<void(bool)>& busy) {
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
    QueueRemovalReport report;
    if (busy) busy(true);
    // The deletion is marked in the PPD folder until its outcome is known: a run
    // that ends in between (or a removal CUPS did not answer) leaves the mark,
    // and the next listing finishes the deletion.
    const QString folder = paths().ppdDir();
    const QString ppd = queue + QStringLiteral(".PPD");
    const bool marked = !quiet && nameCupsCouldHave(queue) && QFileInfo(folder).isDir() &&
                        markUnderWay(WorkMark::Deletion, folder, ppd);
    const QueueRemoval removal = removeQueue(queue, &report);
    // The PPD goes before the message that says the printer is deleted.
    const bool ppdGone = removal == QueueRemoval::Removed && !quiet ? removeQueuePpd(queue) : true;
    // Known: the queue is gone, or nothing changed it. A queue left rejecting
    // or stopped, or a command that did not answer, keeps the mark.
    if (marked && (removal == QueueRemoval::Removed ||
                   (removal != QueueRemoval::NoAnswer && !report.queueChanged)))
        clearMark(WorkMark::Deletion, folder, ppd);
    if (busy) busy(false);
    switch (removal) {
        case QueueRemoval::Removed:
            break;
        case QueueRemoval::NotStarted:
            return;
        case QueueRemoval::NoAnswer:
            ui().message(removalNoAnswerMessage(report));
            return;
        case QueueRemoval::Refused:
        case QueueRemoval::Failed:
            ui().message(QStringLiteral("Unable to delete printer"));
            return;
    }
    if (quiet) return;
    if (!ppdGone) {
        ui().message(
            QStringLiteral("The printer was deleted, but its PPD file %1 could not be removed: it "
                           "stays listed until it is removed.")
                .arg(QDir(paths().ppdDir()).filePath(queue + QStringLiteral(".PPD"))));
        return;
    }
    ui().message(QStringLiteral("Printer deleted"));
}

}  // namespace UtilityMod
