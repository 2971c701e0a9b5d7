#pragma once
// The administrator runner of the program run as root (commands run directly,
// with this process's environment), recording each command; and what an install
// is held to whichever way it asks whether CUPS has the queue.
#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/CommandRunner.h"
#include "core/PrivilegedRunner.h"

namespace ov::test {

class RecordingDirectRunner : public ov::DirectRunner {
public:
    QList<QStringList> calls;
    ov::CommandResult run(const QStringList& argv, const ov::RunOptions& opt = {}) override {
        calls << argv;
        return ov::DirectRunner::run(argv, opt);
    }
};

// Installs queue q three times with install (which gives the commands it ran):
// new, it is made accepting and enabled ("-E"); paused and rejecting, it stays
// so; deleted behind the program's back, it is made anew, accepting and
// enabled. lpadmin is the only command each time. tool runs a CUPS tool against
// the server the install reaches.
inline void expectInstallFollowsWhatCupsHolds(
    const QString& q, const std::function<QList<QStringList>()>& install,
    const std::function<ov::CommandResult(const QStringList&)>& tool) {
    auto once = [&] {
        const QList<QStringList> calls = install();
        EXPECT_EQ(calls.size(), 1);
        return calls.value(0);
    };
    auto lpstat = [&](const QStringList& args) {
        return tool(QStringList{"lpstat"} + args).outText();
    };
    EXPECT_EQ(once().mid(0, 4), QStringList({"/usr/sbin/lpadmin", "-p", q, "-E"}));
    EXPECT_TRUE(lpstat({"-p", q}).contains("enabled since")) << lpstat({"-p", q}).toStdString();

    ASSERT_TRUE(tool({"cupsdisable", q}).ok());
    ASSERT_TRUE(tool({"cupsreject", q}).ok());
    EXPECT_FALSE(once().contains("-E"));
    EXPECT_TRUE(lpstat({"-p", q}).contains("disabled")) << lpstat({"-p", q}).toStdString();
    EXPECT_TRUE(lpstat({"-a", q}).contains(q + " not accepting requests since"));

    // lpadmin without "-E" would leave a new queue stopped and rejecting.
    ASSERT_TRUE(tool({"lpadmin", "-x", q}).ok());
    EXPECT_EQ(once().value(3), "-E");
    EXPECT_TRUE(lpstat({"-p", q}).contains("printer " + q + " is idle.  enabled since"))
        << lpstat({"-p", q}).toStdString();
    EXPECT_TRUE(lpstat({"-a", q}).contains(q + " accepting requests since"));
}

}  // namespace ov::test
