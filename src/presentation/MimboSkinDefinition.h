// One monster skin of the skin manifest, as far as the monster sounds and the level start read it: its
// name, the sounds it has its own versions of and whether it greets by itself.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace corvx {

struct MimboSkinDefinition {
    std::string Name;                       // the skin's name, used to build its sound identifiers
    std::vector<std::string> UniqueSounds;  // resolved sound names this skin has its own version of
    bool StartWithGreeting = false;         // "startWithGreeting": the skin greets by itself at level start

    // Exact, case-sensitive.
    bool HasUniqueSound(std::string_view sound) const {
        return std::find(UniqueSounds.begin(), UniqueSounds.end(), sound) != UniqueSounds.end();
    }
};

}  // namespace corvx
