// What an install that fails says: lpadmin's answer, and, when lpadmin gave up
// without a message it knows, what the scheduler was seen doing (gone, or not
// answering). The administrator runner is faked.
#include <gtest/gtest.h>

#include "core/AppState.h"
#include "core/CupsTools.h"
#include "ppd/PrinterVars.h"
#include "queues/Installer.h"
#include "support/TestEnv.h"

using UtilityMod::printerVars;

namespace {

// Builds a started command result with the given exit code, stderr text and time-out flag, leaving
// stdout empty; the cases use it for lpadmin's answer and for the failed queue lookup.
ov::CommandResult answer(int exitCode, const QByteArray& err, bool timedOut = false) {
    ov::CommandResult r;
    r.started = true;
    r.exitCode = exitCode;
    r.timedOut = timedOut;
    r.err = err;
    return r;
}

// Builds a result whose stdout is the given text: a timed-out one gets exit code -1 with empty
// output, which stands for a scheduler that did not answer "lpstat -r"; otherwise the exit code is
// 0.
ov::CommandResult said(const QByteArray& out, bool timedOut = false) {
    ov::CommandResult r = answer(timedOut ? -1 : 0, {}, timedOut);
    r.out = out;
    return r;
}

}  // namespace

// In each case lpadmin fails, and the test checks the single message shown, the exact commands run
// and their order, and that the installed-queue refresher never fires.
TEST(InstallFailure, SaysWhatTheSchedulerDid) {
    const ov::CommandResult running = said("scheduler is running\n");
    // The asked field says whether "lpstat -r" must follow lpadmin: it is false for a timed-out
    // lpadmin and for the "Unable to connect" answer, which map straight to a message without
    // asking the scheduler.
    struct Case {
        const char* what;
        ov::CommandResult lpadmin;
        ov::CommandResult lpstat;  // of "lpstat -r", when it is asked
        bool asked;
        QString message;
    } const cases[] = {
        {"scheduler killed during the install", answer(1, "lpadmin: Success\n"),
         said("scheduler is not running\n"), true, ov::schedulerNotRunningMessage()},
        {"connection dropped, scheduler gone", answer(1, "lpadmin: Broken pipe\n"),
         said("scheduler is not running\n"), true, ov::schedulerNotRunningMessage()},
        {"scheduler stuck after lpadmin gave up", answer(1, "lpadmin: Success\n"), said({}, true),
         true, ov::schedulerNoAnswerMessage(10)},
        {"lpadmin not answered in time", answer(-1, {}, true), running, false,
         ov::schedulerNoAnswerMessage(120)},
        {"scheduler not running before",
         answer(1,
                "lpadmin: Unable to connect to server: Connection "
                "refused\n"),
         running, false, ov::installFailureMessage(0) + "\r\r" + ov::unreachableSchedulerNote()},
        {"an unknown remark of a running scheduler",
         answer(1, "lpadmin: Bad device-uri scheme \"nosuch\".\n"), running, true,
         "An error occurred Code: 99 \r\rlpadmin: Bad device-uri scheme \"nosuch\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from reset state with a fresh fake UI and runner, so messages and
        // recorded calls from an earlier case cannot leak into this one.
        App::resetForTests();
        ov::test::ScopedUi ui;
        ov::test::ScopedFakeRunner fake;
        int refreshes = 0;
        ov::setInstalledQueuesRefresher([&refreshes] { ++refreshes; });
        UtilityMod::SetPrintSetDefaults();
        printerVars.setValue("PPDLoc", "/p/ShipLabels.PPD");
        printerVars.setValue("Name", "Ship Labels");
        printerVars.setValue("Address", "ZD420");
        printerVars.setValue("Backend", "vusb://ZD420?serial=42");
        // The lookup uses "ShipLabels", the Name setting with its space removed.
        const QStringList look = {QString(ov::cupstool::lpstat), "-p", "ShipLabels"};
        // The lookup gets exit 1 (no such queue), so the install goes on to lpadmin; any other
        // command that is not lpadmin receives the case's lpstat answer.
        fake.runner.handler = [&c, &look](const QStringList& argv) {
            if (argv == look) return answer(1, {});  // no such queue yet
            return argv.first() == ov::cupstool::lpadmin ? c.lpadmin : c.lpstat;
        };
        // Installprinter reports the failed install by returning false.
        EXPECT_FALSE(UtilityMod::Installprinter(1, true));
        EXPECT_EQ(ui.ui.messages, QStringList({c.message}));
        // The look for the queue, lpadmin, and the look at the scheduler when asked.
        ASSERT_GE(fake.runner.calls.size(), 2);
        EXPECT_EQ(fake.runner.calls[1].value(0), ov::cupstool::lpadmin);
        // The lpadmin arguments are taken from the recorded call itself, so only the order and the
        // surrounding lpstat commands are compared here, not lpadmin's full argument list.
        QList<QStringList> expected = {look, fake.runner.calls.value(1)};
        if (c.asked) expected << QStringList({QString(ov::cupstool::lpstat), "-r"});
        EXPECT_EQ(fake.runner.calls, expected);
        EXPECT_EQ(refreshes, 0);
        // The refresher is cleared before the next case because its lambda captures a counter
        // local to this iteration.
        ov::setInstalledQueuesRefresher({});
    }
}

TEST(InstallFailure, TimeLimitCanBeSetAndRestored) {
    // The default is 120000 ms, the 120 seconds named in the lpadmin time-out case above.
    EXPECT_EQ(ov::installTimeLimitMs(), 120000);
    ov::setInstallTimeLimitMs(2500);
    EXPECT_EQ(ov::installTimeLimitMs(), 2500);
    // The message takes its number in seconds, independent of the limit just set.
    EXPECT_EQ(ov::schedulerNoAnswerMessage(3),
              "The printer was not installed: the printing system (CUPS) did not answer within 3 "
              "seconds. Make sure CUPS is running and answers, then install the printer again.");
    // Setting zero brings back the 120000 default, so a test that changes the limit can reset it
    // this way.
    ov::setInstallTimeLimitMs(0);
    EXPECT_EQ(ov::installTimeLimitMs(), 120000);
}
