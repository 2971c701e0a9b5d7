#pragma once
// Creating (or re-creating) the CUPS queue of the printer described by
// UtilityMod::printerVars: queue name, device URI, the one lpadmin command of
// the install kind (its "-E" makes a new queue accept jobs and enables it; it
// is left out for a queue that exists, which keeps its state and jobs), the
// judgement of its answer, calibration offer and the first test print.
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/CommandRunner.h"
#include "ppd/QueueName.h"

namespace UtilityMod {

// Install kinds: 1 USB and shared printers (and every other connection),
// 2 LPR/LPD, 3 IPP, 4 raw socket, 5 Bonjour, 7 SMB, 8 ZSB.
// wizard: true when the set-up wizard installs a new printer, false for a
// reinstall from the maintenance page. The PPD (PPDLoc) must already be written.
// True when the queue exists afterwards; false when the install stopped before
// (no name, a missing setting, lpadmin refused, the administrator prompt
// dismissed), after its message.
bool Installprinter(int installKind, bool wizard);

}  // namespace UtilityMod

namespace ov {

// The one lpadmin command of an install.
struct InstallCommand {
    QStringList argv;   // what runs
    QString text;       // the command line as written for this form (logs, tests)
    QString queueName;  // the CUPS queue the install works on from here on
    QString deviceUri;  // the -v value
    bool localPort = false;
};

// Builds the command of an install from UtilityMod::printerVars, with the
// settings changes the install makes (Name under the UPS rule, the Location
// default, QueueName normalised). nullopt when the install stops here: the name
// is empty (after "You need to enter a printer name") or a needed setting is
// missing (silently).
std::optional<InstallCommand> buildInstallCommand(int installKind);

// lpadmin's answer as the outcome check reads it: standard error then standard
// output, the CUPS 2.4 deprecation notices removed, line feeds turned into
// carriage returns, trimmed.
QString lpadminAnswer(const CommandResult& result);

// The code of the first lpadmin message found in the answer (letter case
// ignored); -1 when none matches.
int lpadminErrorCode(const QString& answer);

// The message shown for a known lpadmin failure with its code.
QString installFailureMessage(int code);

// Technical-support address named in the failure message.
QString supportAddress();

// How long lpadmin may take to create the queue: 120 s unless set (tests set it
// shorter); 0 restores the default. Past it the install reports that the
// printing system did not answer.
void setInstallTimeLimitMs(int ms);
int installTimeLimitMs();
// Runs an install's lpadmin command line through the administrator runner,
// within the install's time limit and with its messages in English (as
// lpadminAnswer reads them).
CommandResult runInstallCommand(const QStringList& argv);

// The scheduler as "lpstat -r" (through the administrator runner, 10 s at most)
// sees it: asked when lpadmin failed without one of its known messages.
// Anything but a clear "not running" or no answer counts as running.
enum class SchedulerState { Running, NotRunning, NoAnswer };
SchedulerState schedulerState();

// What the install says when the scheduler was seen not running, or did not
// answer within seconds; and the line added to the failure message of code 0
// (lpadmin could not connect to the scheduler).
QString schedulerNotRunningMessage();
QString schedulerNoAnswerMessage(int seconds);
QString unreachableSchedulerNote();

// Whether CUPS knows the queue as "lpstat -p queue" through the administrator
// runner tells, within timeoutMs: asked in this process over IPP when the runner's
// commands reach the server this process reaches (they share its environment),
// else, or when libcups is not there, with lpstat through the runner. No answer
// in time counts as no queue.
bool queueExists(const QString& queue, int timeoutMs = 30000);
// The install's own limit for that look: a scheduler that does not answer within
// seconds will not take lpadmin either, whose time limit then says so.
constexpr int kLookLimitMs = 10000;

// The same look, asked ahead: when it is asked of CUPS in this process, it starts
// on a thread of its own as this is made, so that the install writes the queue's
// PPD meanwhile; with any other runner it is asked when its answer is taken. The
// time limit counts from when this is made. A look not taken is abandoned: it
// ends at its next moment of waiting.
class QueueLookAhead {
public:
    QueueLookAhead(const QString& queue, int timeoutMs);
    ~QueueLookAhead();
    QueueLookAhead(const QueueLookAhead&) = delete;
    QueueLookAhead& operator=(const QueueLookAhead&) = delete;

    const QString& queue() const { return m_queue; }
    // Whether CUPS has the queue, as queueExists tells; the windows paint (and
    // take no input) while it is waited for.
    bool answer();

private:
    struct Look;
    QString m_queue;
    QDeadlineTimer m_deadline;
    std::shared_ptr<Look> m_look;  // null: nothing asked ahead
};

// Whether CUPS has the queue, asked through the administrator runner (the
// scheduler its commands reach) within the deadline: "lpstat -r", then
// "lpstat -p queue". Unknown when the scheduler does not say it runs, or an
// answer does not come or says neither (lpstat calls a name an invalid
// destination also when it reaches no scheduler).
enum class QueuePresence { Present, Absent, Unknown };
QueuePresence queuePresence(const QString& queue, const QDeadlineTimer& deadline);

// How an install ended. Unconfirmed: lpadmin's answer did not come (CUPS or the
// administrator helper did not answer in time) but CUPS has the queue now;
// Unknown: no answer, and CUPS could not be asked either.
enum class InstallOutcome { Installed, NotInstalled, Unconfirmed, Unknown };
// UtilityMod::Installprinter with its outcome: after a time-out nothing is
// judged before CUPS is asked whether it has the queue.
// When look (asked ahead) is of the queue the install makes, its answer says
// whether the queue exists; otherwise that is looked up here.
InstallOutcome installQueue(int installKind, bool wizard, QueueLookAhead* look = nullptr);

// Progress of an install or test print on the main window. Steps: 2 test print
// in progress, 1 installation complete, 0 end of the wizard's test print (the
// label was sent), 3 back to the maintenance page, kStepTestLabelNotSent the
// wizard's test print sent no label (no wait and no question: the hints on a
// label that did not print, then the completion page). Shown only while
// UtilityMod::MainWindow is set: through the handler the wizard installs, else
// as progress text.
constexpr int kStepTestLabelNotSent = 4;
using InstallStatusHandler = std::function<void(int step)>;
void setInstallStatusHandler(InstallStatusHandler handler);
void installStatus(int step);

// The refresh of the installed queues run after an install (the discovery's
// listing after an install, UtilityMod::ListInstalledPrintersAfterInstall,
// unless replaced, e.g. by tests).
using InstalledQueuesRefresher = std::function<void()>;
void setInstalledQueuesRefresher(InstalledQueuesRefresher refresher);
void refreshInstalledQueues();

}  // namespace ov
