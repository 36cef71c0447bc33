// The thread count asked of Mesa's llvmpipe: one more than the usable processors, never over its own
// limit, and never in place of a count the player set.
#include <gtest/gtest.h>

#include <optional>

#include "render/opengl/SoftwareGlThreads.h"

namespace corvx {
namespace {

TEST(SoftwareGlThreads, OneMoreThanTheProcessorsUnlessAlreadyChosen) {
    struct Case {
        const char* current;
        int processors;
        std::optional<int> wanted;
    };
    const Case cases[] = {
        {nullptr, 1, 2},
        {nullptr, 2, 3},
        {nullptr, 4, 5},
        {nullptr, 64, 16},
        {"", 2, 3},  // set but empty: llvmpipe would take its own default
        {"2", 2, std::nullopt},
        {"1", 8, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current ? c.current : "(unset)") + " on " + std::to_string(c.processors));
        EXPECT_EQ(SoftwareGlThreads::Wanted(c.current, c.processors), c.wanted);
    }
}

}  // namespace
}  // namespace corvx
