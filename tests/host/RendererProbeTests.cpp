// The out-of-process OpenGL check: when it runs, and how a child that fails, talks a lot or hangs is
// reported.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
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

TEST(RendererProbe, AChildThatClosedItsOutputIsStillAwaitedToItsEnd) {
    // Nothing left to drain: the wait rests on the child's end alone, and its code is still judged.
    EXPECT_EQ(FailureOf("/bin/sh", {"-c", "exec >&- 2>&-; sleep 0.3; exit 4"}),
              "OpenGL validation process exited with code 4; skipping OpenGL.");
    EXPECT_EQ(FailureOf("/bin/sh", {"-c", "exec >&- 2>&-; sleep 30"}, 300ms),
              "OpenGL validation process timed out; skipping OpenGL.");
}

TEST(RendererProbe, AnEndedChildWhoseOutputALeftoverHoldsOpenIsJudgedByItsCode) {
    // The child exits at once; a process it left behind keeps both pipes open far beyond the second the
    // drains get after the exit.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureOf("/bin/sh", {"-c", "sleep 20 & exit 0"}), "");
    EXPECT_EQ(FailureOf("/bin/sh", {"-c", "echo broken >&2; sleep 20 & exit 2"}),
              "OpenGL validation process exited with code 2; skipping OpenGL.");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
}

TEST(RendererProbe, AChildStartedOnOneThreadIsAwaitedOnAnother) {
    RendererProbe::Child child = RendererProbe::Start("/bin/sh", {"-c", "echo gone >&2; exit 5"});
    auto answer =
        std::async(std::launch::async, [&child] { RendererProbe::Await(child, RendererProbe::Timeout); });
    try {
        answer.get();
        FAIL() << "a failing child passed";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "OpenGL validation process exited with code 5; skipping OpenGL. gone");
    }
    EXPECT_THROW(RendererProbe::Start("/nonexistent/corvx", {}), std::runtime_error);
    RendererProbe::Child passing = RendererProbe::Start("/bin/true", {});
    EXPECT_NO_THROW(RendererProbe::Await(passing, RendererProbe::Timeout));
}

// A passing child's GL_RENDERER line reaches the parent, whatever else the child wrote around it.
TEST(RendererProbe, APassingChildsRendererLineIsAnswered) {
    const std::string output = RendererProbe::Run(
        "/bin/sh",
        {"-c", "echo SDL says hello; echo 'GL_RENDERER=llvmpipe (LLVM 15.0.6, 256 bits) '; echo bye"},
        5000ms);
    EXPECT_EQ(RendererProbe::ReportedRenderer(output), "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(RendererProbe::ReportedRenderer("GL_RENDERER=NVIDIA GeForce RTX 3060/PCIe/SSE2"),
              "NVIDIA GeForce RTX 3060/PCIe/SSE2");
    // An older child, or one that said nothing: no renderer, so OpenGL is kept.
    EXPECT_EQ(RendererProbe::ReportedRenderer(RendererProbe::Run("/bin/true", {}, 5000ms)), "");
    EXPECT_EQ(RendererProbe::ReportedRenderer("renderer llvmpipe\nXGL_RENDERER=swrast\n"), "");
}

}  // namespace
}  // namespace corvx
