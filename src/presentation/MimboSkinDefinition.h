// One monster skin of the skin manifest: its Flash-XML file, the timeline each monster state plays,
// how timelines follow each other, which play slowly, the sounds it has its own versions of and
// whether it greets by itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/TargetAnimationState.h"

namespace corvx {

struct MimboSkinDefinition {
    std::string Id;                // "MIMBO_PIRATE"; some ids are treated specially
    std::string Name;              // the skin's word in its sound identifiers; may be empty
    std::string AnimationXmlPath;  // absolute path of the skin's Flash-XML file
    std::map<TargetAnimationState, int32_t> Timelines;  // state -> timeline id
    std::map<int32_t, int32_t> Followups;               // timeline id -> the one started when it ends
    std::vector<int32_t> IdleVariants;                  // random idle variations
    std::vector<int32_t> SlowTimelines;                 // played at the slow rate
    std::vector<std::string> UniqueSounds;  // resolved sound names this skin has its own version of
    int32_t IdleToSleepTrimFrames = 0;      // frames (1/30 s) of the idle-to-sleep timeline skipped
    bool StartWithGreeting = false;         // the skin greets by itself at level start

    // -1 when the skin has no timeline for the state.
    int32_t GetTimelineId(TargetAnimationState state) const {
        const auto found = Timelines.find(state);
        return found == Timelines.end() ? -1 : found->second;
    }
    // Exact, case-sensitive.
    bool HasUniqueSound(std::string_view sound) const {
        return std::find(UniqueSounds.begin(), UniqueSounds.end(), sound) != UniqueSounds.end();
    }
};

}  // namespace corvx
