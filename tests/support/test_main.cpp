// Test entry point: every test program gets an application object (widgets on
// the offscreen platform) before the tests run, and reaches no web site but
// those it starts on loopback.
#include <gtest/gtest.h>
#include <QApplication>

#include "core/Proxy.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProxyMod::setLoopbackOnly(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
