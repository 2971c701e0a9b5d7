#pragma once
// Removing a queue this program installed, and its PPD file.
#include <QString>
#include <QStringList>

#include <functional>

namespace UtilityMod {

// Normal mode (quiet false): asks "Are you sure you want to delete this
// printer?", then takes the queue out of service and deletes it, marked in the
// PPD folder (ov::markUnderWay, WorkMark::Deletion) from before the first
// command until the queue is gone or the commands failed without changing it
// (a run that ends in between, or a command that did not answer, leaves the
// mark: the next listing finishes the deletion); when the
// deletion succeeded or CUPS no longer knows the queue, removes its PPD (under
// any letter case of its name) and then says "Printer deleted", or that the PPD
// could not be removed; "Unable to delete printer" otherwise, with the reason
// when CUPS (or the administrator helper) did not answer within the removal's
// time limit. Quiet mode: no question and no success message, and the PPD
// stays. An empty name only says "You need to select a printer". busy, when
// given, is called with true once the question is answered and with false
// before any message: the caller shows its busy window in between.
void DeletePrinter(const QString& queue, bool quiet,
                   const std::function<void(bool)>& busy = {});

}  // namespace UtilityMod

namespace ov {

// The four commands of a deletion, in order.
QList<QStringList> deletionArgvs(const QString& queue);

// How a queue's removal ended.
enum class QueueRemoval {
    Removed,     // lpadmin -x succeeded
    Refused,     // not a name CUPS could have given a queue: nothing was run
    NotStarted,  // one of the first three could not be started (or the program is closing)
    Failed,      // lpadmin -x failed (or could not be started)
    NoAnswer,    // a command did not end within the time limit: whether the queue
                 // is gone is not known (CUPS may still carry out what it was sent)
};
// What a removal saw besides its outcome.
struct QueueRemovalReport {
    int limitSeconds = 0;             // the removal's time limit
    bool helperGaveNoAnswer = false;  // NoAnswer came from the administrator helper
    bool queueChanged = false;        // cupsreject, cupsdisable or lpadmin -x succeeded
};
// Takes the queue out of service and deletes it: the four commands in order, as
// root, letting the window paint after each; stops at the first that cannot be
// started. The whole removal ends within the install's time limit
// (installTimeLimitMs): a command that runs past what is left of it ends the
// removal (NoAnswer). The PPD is left alone.
QueueRemoval removeQueue(const QString& queue, QueueRemovalReport* report = nullptr);
// What the person is told after NoAnswer.
QString removalNoAnswerMessage(const QueueRemovalReport& report);

// Removes <PPD folder>/<queue>.PPD (any letter case), the marks of a save or a
// deletion of it (ov::markName), and the leftovers of killed writes of them
// (ov::writeLeftovers) when they are regular files directly in the folder,
// never what a link points to. False when one of them could not be removed.
bool removeQueuePpd(const QString& queue);

// Finishes a deletion a run ended during (the listing's repair,
// UtilityMod::setCutOffDeletionRepair): when cupsHasIt, removeQueue, with no
// message; then, the queue gone, removeQueuePpd. True when all of it is gone.
bool finishCutOffDeletion(const QString& queue, bool cupsHasIt);

}  // namespace ov
