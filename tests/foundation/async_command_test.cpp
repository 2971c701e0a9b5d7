// Programs started without waiting: output, status, input, a program that
// cannot start, the time limit and cancelling.
#include <gtest/gtest.h>

#include <QTest>

#include <optional>

#include "core/CommandRunner.h"

namespace {

// Starts argv, turns the event loop until the callback has stored a result or waitMs passes, and
// checks the command no longer runs; returns nullopt if no result came.
std::optional<ov::CommandResult> runToEnd(const QStringList& argv, const ov::RunOptions& opt = {},
                                          int waitMs = 10000) {
    std::optional<ov::CommandResult> got;
    auto c = ov::startCommand(
        argv, [&](const ov::CommandResult& r) { got = r; }, opt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, waitMs));
    EXPECT_FALSE(c->running());
    return got;
}

}  // namespace

TEST(AsyncCommand, ResultsLikeTheWaitingRunner) {
    auto r = runToEnd({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->started);
    EXPECT_EQ(r->exitCode, 3);
    EXPECT_EQ(r->out, "out\n");
    EXPECT_EQ(r->err, "err\n");
    EXPECT_FALSE(r->ok());

    ov::RunOptions in;
    // The length 7 is given because the literal holds a NUL byte: 1 escape byte, the NUL and 5
    // letters; without it the array would stop at the NUL.
    in.input = QByteArray("\x1b\0bytes", 7);
    r = runToEnd({"/bin/cat"}, in);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->out, in.input);

    // Shows that the child sees LC_ALL set to C.
    r = runToEnd({"/bin/sh", "-c", "echo $LC_ALL"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->out, "C\n");

    r = runToEnd({"/nonexistent/program"});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->started);
    EXPECT_EQ(r->exitCode, -1);

    // An empty argument list still yields a result, marked as not started.
    r = runToEnd({});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->started);
}

TEST(AsyncCommand, TimeLimitAndCancel) {
    ov::RunOptions quick;
    quick.timeoutMs = 200;
    // The 5000 ms wait is far above the 200 ms limit, so the runner's limit ends the sleep first.
    auto r = runToEnd({"/bin/sleep", "5"}, quick, 5000);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->timedOut);
    EXPECT_FALSE(r->ok());

    bool called = false;
    auto c =
        ov::startCommand({"/bin/sleep", "5"}, [&](const ov::CommandResult&) { called = true; });
    QTest::qWait(100);
    EXPECT_TRUE(c->running());
    // Cancelling takes effect at once, and the wait below shows the callback never comes.
    c->cancel();
    EXPECT_FALSE(c->running());
    QTest::qWait(100);
    EXPECT_FALSE(called);
    // Destroying a running one stops it too, without a call.
    c = ov::startCommand({"/bin/sleep", "5"}, [&](const ov::CommandResult&) { called = true; });
    c.reset();
    QTest::qWait(100);
    EXPECT_FALSE(called);
}
