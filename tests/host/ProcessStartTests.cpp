// Helper programs get their arguments as a vector: text a shell would act on arrives untouched.
#include <gtest/gtest.h>

#include "host/posix/ProcessStart.h"
#include "save/PreferencesFixture.h"

using namespace corvx;
using namespace corvx::testing;

// The file name holds a semicolon, two command substitutions and quotes, so a shell would split it
// and create the injected files in the working directory. One entry in the folder shows that the
// name stayed whole.
TEST(ProcessStart, ArgumentsReachTheProgramWithoutAShell) {
    TempFolder folder;
    const auto odd = folder.Path() / "a; touch injected $(touch injected2) 'q'";
    EXPECT_EQ(ProcessStart::RunAndWait("touch", {odd.string()}), 0);
    EXPECT_TRUE(std::filesystem::exists(odd));
    EXPECT_FALSE(std::filesystem::exists("injected"));
    EXPECT_FALSE(std::filesystem::exists("injected2"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    EXPECT_EQ(ProcessStart::RunAndWait("false", {}), 1);
    // A program that cannot be started gives -1, distinct from an exit code.
    EXPECT_EQ(ProcessStart::RunAndWait("corvx-no-such-program-anywhere", {}), -1);
    EXPECT_FALSE(ProcessStart::StartDetached("corvx-no-such-program-anywhere", {}));
}
