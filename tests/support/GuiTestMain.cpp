// Test main for tests that use windows: one application object, scripted mode, no person needed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/App.h"
#include "platform/Testing.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::InitApplication(argc, argv);
    platform::testing::SetScriptedMode(true);
    return RUN_ALL_TESTS();
}
