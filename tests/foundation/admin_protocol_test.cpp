// The byte protocol with the root helper: round trips, partial frames, and frames
// that can never be valid (which end the helper with an error, not a crash).
#include <gtest/gtest.h>
#include <QProcess>

#include "core/AdminProtocol.h"
#include "support/TestEnv.h"

using namespace ov::adminproto;

TEST(AdminProtocol, RoundTripsAndPartialFrames) {
    Request q;
    q.timeoutMs = 1234;
    // The argument with an embedded NUL and the empty last argument check that each argument is
    // framed by its length, not by a terminator.
    q.argv = {"/bin/echo", std::string("a\0b", 3), ""};
    q.env = {"A=1"};
    q.workingDir = "/tmp";
    q.input = std::string(5000, 'x');
    const std::string frame = encodeRequest(q);
    // Every seventh prefix, including the empty one at cut 0, must read as not yet complete, so a
    // reader waits for more bytes instead of rejecting the frame.
    for (std::size_t cut = 0; cut < frame.size(); cut += 7) {
        std::size_t used = 0;
        bool malformed = false;
        EXPECT_FALSE(decodeRequest(frame.substr(0, cut), used, malformed).has_value());
        EXPECT_FALSE(malformed) << cut;
    }
    std::size_t used = 0;
    bool malformed = false;
    // The trailing "OVRQ" stands for the start of the next frame; used must stop at frame.size()
    // so a caller can carry the leftover bytes forward.
    const auto back = decodeRequest(frame + "OVRQ", used, malformed);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(used, frame.size());
    EXPECT_EQ(back->argv, q.argv);
    EXPECT_EQ(back->env, q.env);
    EXPECT_EQ(back->input, q.input);
    EXPECT_EQ(back->timeoutMs, 1234u);

    Response r;
    r.started = true;
    r.exitCode = -1;
    // A lone "\xc3" is not valid UTF-8 on its own; the round trip checks that output is kept as
    // raw bytes.
    r.out = "\xc3";
    r.err = "e";
    const auto rb = decodeResponse(encodeResponse(r), used, malformed);
    ASSERT_TRUE(rb.has_value());
    EXPECT_EQ(rb->exitCode, -1);
    EXPECT_EQ(rb->out, "\xc3");
}

TEST(AdminProtocol, BrokenFramesAreRecognised) {
    std::size_t used = 0;
    bool malformed = false;
    EXPECT_FALSE(decodeRequest("XXXXsomething", used, malformed).has_value());
    EXPECT_TRUE(malformed);
    std::string noArgs = "OVRQ";
    // Unlike a short prefix, this frame must come back as malformed, so the caller rejects it
    // instead of waiting for more bytes.
    putU32(noArgs, 0);
    putU32(noArgs, 0);
    EXPECT_FALSE(decodeRequest(noArgs, used, malformed).has_value());
    EXPECT_TRUE(malformed);
    std::string huge = "OVRQ";
    putU32(huge, 0);
    putU32(huge, 1);
    putU32(huge, 0xffffffffu);  // an argument longer than any allowed
    EXPECT_FALSE(decodeRequest(huge, used, malformed).has_value());
    EXPECT_TRUE(malformed);
    EXPECT_FALSE(decodeResponse("OVHI\0\0\0\1", used, malformed).has_value());
    EXPECT_TRUE(malformed);

    // The helper itself refuses such input and ends with an error.
    QProcess helper;
    helper.start(ov::test::buildDir() + "/bin/ostrevane-root-helper", {});
    ASSERT_TRUE(helper.waitForStarted());
    helper.write(QByteArray::fromStdString(huge));
    helper.closeWriteChannel();
    ASSERT_TRUE(helper.waitForFinished(10000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    // The helper is expected to exit normally with status 3 on the oversized argument, after it
    // has already written its greeting.
    EXPECT_EQ(helper.exitCode(), 3);
    EXPECT_TRUE(helper.readAllStandardOutput().startsWith("OVHI"));
    EXPECT_TRUE(helper.readAllStandardError().contains("malformed request"));
}
