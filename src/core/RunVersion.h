// The version text this run goes by: the build's own, or the one a scripted windowed run pretends
// ("--sdl-version"), so that the notices tied to a version can be run for real.
#pragma once

#include <string>

namespace corvx {

class RunVersion {
public:
    // The pretended version when one is set, else AppVersion::Current().
    static std::string Current();
    static void Pretend(std::string version);
    static void Reset();
};

}  // namespace corvx
