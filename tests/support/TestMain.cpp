// Test entry point: runs every GoogleTest suite with the real system environment installed, as the
// game itself does at start, and returns the process-wide state to an unstarted engine around every
// test, so that no test depends on what ran before it (the suite runs shuffled).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/ProcessState.h"
#include "host/posix/PosixSystemEnvironment.h"

namespace {

class ProcessStateReset : public ::testing::EmptyTestEventListener {
public:
    // The brief output leaves the order out; a failure seen only in one order needs its seed.
    void OnTestIterationStart(const ::testing::UnitTest& unit, int) override {
        if (::testing::GTEST_FLAG(shuffle))
            std::printf("Shuffled: rerun this order with --gtest_shuffle --gtest_random_seed=%d\n",
                        unit.random_seed());
    }
    void OnTestStart(const ::testing::TestInfo&) override { corvx::ProcessState::Reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { corvx::ProcessState::Reset(); }
};

// SDL loads libudev for gamepad hot-plugging and unloads it again when the gamepad tests quit their
// subsystem. The library has thread-local storage, and the leak checker's scan at exit walks the
// thread-local blocks it saw handed out, the unloaded library's stale one included: now and then that
// scan crashed the test process after every test had passed. Kept loaded for the whole run, nothing is
// unloaded while the tests run. (Without libudev SDL finds gamepads another way; nothing to keep then.)
void KeepSdlsUdevLoaded() {
    dlopen("libudev.so.1", RTLD_NOW | RTLD_NODELETE);
}

}  // namespace

int main(int argc, char** argv) {
    KeepSdlsUdevLoaded();
    // The seasons follow a fixed day in July unless the caller chose one: no test depends on the date
    // it runs on (a test that needs a season sets it itself).
    setenv("CORVX_SEASON_DAY", "2026-07-15", 0);
    ::testing::InitGoogleTest(&argc, argv);
    corvx::PosixSystemEnvironment::InstallForProcess();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return RUN_ALL_TESTS();
}
