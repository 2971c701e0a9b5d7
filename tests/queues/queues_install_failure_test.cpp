// What an install that fails says: lpadmin's answer, and, when lpadmin gave up
// without a message it knows or did not answer in time, what the scheduler was
// seen doing (gone, not answering, with or without the queue). The
// administrator runner is faked.
#include <gtest/gtest.h>

#include <optional>

#include "core/AppState.h"
#include "core/CupsTools.h"
#include "ppd/PrinterVars.h"
#include "queues/Installer.h"
#include "support/TestEnv.h"

using UtilityMod::printerVars;

namespace {

ov::CommandResult answer(int exitCode, const QByteArray& err, bool timedOut = false) {
    ov::CommandResult r;
    r.started = true;
    r.exitCode = exitCode;
    r.timedOut = timedOut;
    r.err = err;
    return r;
}

ov::CommandResult said(const QByteArray& out, bool timedOut = false) {
    ov::CommandResult r = answer(timedOut ? -1 : 0, {}, timedOut);
    r.out = out;
    return r;
}

}  // namespace

TEST(InstallFailure, SaysWhatTheSchedulerDid) {
    const ov::CommandResult running = said("scheduler is running\n");
    const ov::CommandResult unknownQueue =
        answer(1, "lpstat: Invalid destination name in list \"ShipLabels\".\n");
    struct Case {
        const char* what;
        ov::CommandResult lpadmin;
        ov::CommandResult lpstat;  // of "lpstat -r", when it is asked
        bool asked;
        QString message;
        // After a time-out: "lpstat -p" of the queue is asked too, with this
        // answer; refreshed when CUPS has the queue.
        std::optional<ov::CommandResult> queueAnswer = std::nullopt;
        int refreshed = 0;
    } const cases[] = {
        {"scheduler killed during the install", answer(1, "lpadmin: Success\n"),
         said("scheduler is not running\n"), true, ov::schedulerNotRunningMessage()},
        {"connection dropped, scheduler gone", answer(1, "lpadmin: Broken pipe\n"),
         said("scheduler is not running\n"), true, ov::schedulerNotRunningMessage()},
        {"scheduler stuck after lpadmin gave up", answer(1, "lpadmin: Success\n"), said({}, true),
         true, ov::schedulerNoAnswerMessage(10)},
        {"lpadmin not answered in time, CUPS lacks the queue", answer(-1, {}, true), running, true,
         ov::schedulerNoAnswerMessage(120), unknownQueue},
        {"lpadmin not answered in time, CUPS has the queue", answer(-1, {}, true), running, true,
         "The install was not confirmed: the printing system (CUPS) did not answer within 120 "
         "seconds. CUPS has the queue \"ShipLabels\" now, so its settings are kept: print a "
         "test label to check it.",
         said("printer ShipLabels is idle.\n"), 1},
        {"lpadmin not answered in time, CUPS still silent", answer(-1, {}, true), said({}, true),
         true,
         "Whether the printer was installed is not known: the printing system (CUPS) did not "
         "answer within 120 seconds, and CUPS could not be asked afterwards. The list of "
         "printers shows what CUPS has once it answers."},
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
        const QStringList look = {QString(ov::cupstool::lpstat), "-p", "ShipLabels"};
        fake.runner.handler = [&c, &look, &fake](const QStringList& argv) {
            // The first look, before lpadmin: no such queue yet.
            if (argv == look && fake.runner.calls.size() == 1) return answer(1, {});
            if (argv.first() == ov::cupstool::lpadmin) return c.lpadmin;
            return argv == look && c.queueAnswer ? *c.queueAnswer : c.lpstat;
        };
        EXPECT_FALSE(UtilityMod::Installprinter(1, true));
        EXPECT_EQ(ui.ui.messages, QStringList({c.message}));
        // The look for the queue, lpadmin, and the look at the scheduler when asked.
        ASSERT_GE(fake.runner.calls.size(), 2);
        EXPECT_EQ(fake.runner.calls[1].value(0), ov::cupstool::lpadmin);
        QList<QStringList> expected = {look, fake.runner.calls.value(1)};
        if (c.asked) expected << QStringList({QString(ov::cupstool::lpstat), "-r"});
        if (c.queueAnswer)
            expected << QStringList({QString(ov::cupstool::lpstat), "-p", "ShipLabels"});
        EXPECT_EQ(fake.runner.calls, expected);
        EXPECT_EQ(refreshes, c.refreshed);
        ov::setInstalledQueuesRefresher({});
    }
}

TEST(InstallFailure, TimeLimitCanBeSetAndRestored) {
    EXPECT_EQ(ov::installTimeLimitMs(), 120000);
    ov::setInstallTimeLimitMs(2500);
    EXPECT_EQ(ov::installTimeLimitMs(), 2500);
    EXPECT_EQ(ov::schedulerNoAnswerMessage(3),
              "The printer was not installed: the printing system (CUPS) did not answer within 3 "
              "seconds. Make sure CUPS is running and answers, then install the printer again.");
    ov::setInstallTimeLimitMs(0);
    EXPECT_EQ(ov::installTimeLimitMs(), 120000);
}
