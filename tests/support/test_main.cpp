// Test entry point: every test program gets an application object (widgets on
// the offscreen platform) before the tests run, and reaches no web site but
// those it starts on loopback.
#include <gtest/gtest.h>
#include <QApplication>

#include "core/PrivilegedRunner.h"
#include "core/Proxy.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Administrator commands run directly, as whoever runs the tests: a test never
    // asks for a password (as a user, the private cupsd needs no more).
    ov::setDefaultPrivilegedRunnerFactory([] { return new ov::DirectRunner(); });
    ProxyMod::setLoopbackOnly(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
