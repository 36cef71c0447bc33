// Test entry point: runs every GoogleTest suite with the real system environment installed, as the
// game itself does at start.
#include <gtest/gtest.h>

#include "host/posix/PosixSystemEnvironment.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    corvx::PosixSystemEnvironment::InstallForProcess();
    return RUN_ALL_TESTS();
}
