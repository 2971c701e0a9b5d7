// The raw send's command and the queue names it refuses before running anything.
#include <gtest/gtest.h>

#include "settings/PrinterRawSend.h"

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
