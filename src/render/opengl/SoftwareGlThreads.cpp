// The thread count asked of Mesa's llvmpipe.
#include "render/opengl/SoftwareGlThreads.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "render/UsableProcessors.h"

namespace corvx::SoftwareGlThreads {

namespace {
// llvmpipe takes no more than this many.
constexpr int kMostThreads = 16;
}  // namespace

std::optional<int> Wanted(const char* current, int usableProcessors) {
    if (current && *current) return std::nullopt;
    return std::clamp(usableProcessors + 1, 2, kMostThreads);
}

std::optional<int> Configure() {
    const std::optional<int> wanted = Wanted(std::getenv(Variable), UsableProcessorCount());
    // Not overwriting: a count the player set stays.
    if (wanted) setenv(Variable, std::to_string(*wanted).c_str(), 0);
    return wanted;
}

}  // namespace corvx::SoftwareGlThreads
