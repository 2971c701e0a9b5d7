// The raw send's command and the queue names it refuses before running anything;
// the send of a secret, whose job number lp tells.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "settings/PrinterRawSend.h"
#include "settings/SpoolPurge.h"
#include "support/SilentCups.h"

TEST(RawSendCommand, ArgvAndRefusedNames) {
    EXPECT_EQ(ov::rawSendArgv("Shop;rm -rf"),
              QStringList({"/usr/bin/lpr", "-l", "-P", "Shop;rm -rf"}));
    // Names CUPS could never have given a queue are refused without running lpr.
    for (const QString& bad :
         {QString(), QString("two words"), QString("a/b"), QString("q\nx"), QString(128, 'q')}) {
        const QString why = ov::sendRawToQueue(bad, "~JC\r\n");
        EXPECT_TRUE(why.endsWith("is not the name of a printer queue.")) << why.toStdString();
    }
    // A sender put in place takes every send; an empty one restores lpr.
    QStringList seen;
    ov::setRawSender([&](const QString& q, const QByteArray& b) {
        seen << q + ":" + QString::fromLatin1(b.toHex());
        return QString("held");
    });
    EXPECT_EQ(ov::sendRawToQueue("Q", "\x1b"), "held");
    ov::setRawSender({});
    EXPECT_EQ(seen, QStringList({"Q:1b"}));
    EXPECT_FALSE(ov::sendRawToQueue("", "x").isEmpty());
}

TEST(SecretSend, ArgvJobNumberAndRefusedNames) {
    EXPECT_EQ(ov::secretSendArgv("Shop;rm -rf"),
              QStringList({"/usr/bin/lp", "-d", "Shop;rm -rf", "-o", "raw"}));
    const struct {
        const char* out;
        int job;
    } cases[] = {
        {"request id is Rudev-42 (0 file(s))\n", 42},
        {"request id is my-queue-7-x-1234 (1 file(s))\n", 1234},
        {"request id is Q-  (0 file(s))\n", 0},
        {"", 0},
        {"lp: Error - The printer or class does not exist.\n", 0},
        {"request id is Q-99999999999 (0 file(s))\n", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ov::jobIdFromLpOutput(c.out), c.job) << c.out;
    EXPECT_EQ(ov::purgeEndedJob(0), -1);

    const QString why = ov::sendSecretToQueue("a/b", "^WX09,secret\r\n");
    EXPECT_TRUE(why.endsWith("is not the name of a printer queue.")) << why.toStdString();
    // A sender put in place takes it as it takes every raw send.
    QByteArray seen;
    ov::setRawSender([&](const QString&, const QByteArray& b) {
        seen = b;
        return QString();
    });
    EXPECT_EQ(ov::sendSecretToQueue("Q", "k"), QString());
    ov::setRawSender({});
    EXPECT_EQ(seen, "k");
}

// A scheduler that takes the connection and never answers (stopped, or hung):
// the watch waiting for it ends with the program at once, not when libcups gives
// up a minute later.
TEST(SecretSend, AWatchEndsPromptlyWhileCupsDoesNotAnswer) {
    ov::test::SilentCups cups;
    ASSERT_TRUE(cups.listening());
    ov::watchAndPurgeJob(7);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // its request is under way
    const auto start = std::chrono::steady_clock::now();
    ov::endWatches();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(15));  // libcups alone waits a minute
}
