// The out-of-process OpenGL check: when it runs, and how a child that fails, talks a lot or hangs is
// reported.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "host/posix/RendererProbe.h"

namespace corvx {
namespace {

using K = GraphicsBackendKind;
using namespace std::chrono_literals;

std::string FailureOf(const std::string& program, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout = 5000ms) {
    try {
        RendererProbe::Run(program, arguments, timeout);
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    return "";
}

TEST(RendererProbe, RunsOnlyForOpenGlInTheAutomaticChoiceOnLinux) {
    EXPECT_TRUE(RendererProbe::Required("linux", std::nullopt, K::OpenGL));
    EXPECT_FALSE(RendererProbe::Required("linux", K::OpenGL, K::OpenGL));
    EXPECT_FALSE(RendererProbe::Required("linux", std::nullopt, K::Software));
    EXPECT_FALSE(RendererProbe::Required("macos", std::nullopt, K::OpenGL));
}

TEST(RendererProbe, ASucceedingChildPasses) {
    EXPECT_EQ(FailureOf("/bin/true", {}), "");
}

TEST(RendererProbe, AFailingChildIsQuotedWithItsCodeAndStandardError) {
    EXPECT_EQ(FailureOf("/bin/sh", {"-c", "echo '  no GL here  ' >&2; exit 3"}),
              "OpenGL validation process exited with code 3; skipping OpenGL. no GL here");
    EXPECT_EQ(FailureOf("/bin/false", {}), "OpenGL validation process exited with code 1; skipping OpenGL.");
}

TEST(RendererProbe, AChildThatCannotStartIsReported) {
    EXPECT_EQ(FailureOf("/nonexistent/corvx", {}), "Could not start the OpenGL validation process.");
}

TEST(RendererProbe, MuchOutputDoesNotHangTheWait) {
    EXPECT_EQ(
        FailureOf("/bin/sh", {"-c", "head -c 2000000 /dev/zero; head -c 2000000 /dev/zero >&2; exit 0"}), "");
}

TEST(RendererProbe, AChildThatNeverEndsIsKilledAtTheTimeOut) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureOf("/bin/sleep", {"30"}, 300ms),
              "OpenGL validation process timed out; skipping OpenGL.");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace
}  // namespace corvx
