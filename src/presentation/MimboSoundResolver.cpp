// Monster sound names under a skin.
#include "presentation/MimboSoundResolver.h"

#include <array>
#include <utility>

#include "content/Resources.h"
#include "core/ParsingHelpers.h"

namespace corvx {

namespace {

// Maps a plain monster sound name to the resource a skin plays in its place. For binds a skin into
// a callback around ResolveSoundResource, which checks whether the skin owns the sound and passes
// owned ones to ResolveThemedSoundResourceName. That method finds the suffix in this table and
// asks Resources whether the composed identifier exists, falling back to the plain name if not.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kSoundSuffixes{{
    {"monster_chewing", "Chewing"},
    {"monster_close", "MouthClose"},
    {"monster_open", "MouthOpen"},
    {"monster_sad", "Sad"},
    {"monster_excited", "Excited"},
    {"monster_greeting", "Greeting"},
    {"monster_sleep01", "Sleep01"},
    {"monster_sleep02", "Sleep02"},
    {"monster_sleep03", "Sleep03"},
}};

bool IsOptionalSound(std::string_view sound) {
    return sound == "monster_excited" || sound == "monster_greeting";
}

}  // namespace

std::optional<std::string> MimboSoundResolver::ResolveSoundResource(const MimboSkinDefinition* skin,
                                                                    std::string_view sound) {
    if (ParsingHelpers::IsBlank(sound)) return std::string(sound);
    const bool own = skin && skin->HasUniqueSound(sound);
    // Must come before the plain-name fallback at the end, or a skin without its own version would
    // play the plain sound instead of none. A null skin owns nothing, so it gets none here too.
    if (IsOptionalSound(sound) && !own) return std::nullopt;
    if (own) return ResolveThemedSoundResourceName(skin->Name, sound);
    return std::string(sound);
}

std::string MimboSoundResolver::ResolveThemedSoundResourceName(std::string_view skinName,
                                                               std::string_view sound) {
    if (ParsingHelpers::IsBlank(skinName)) return std::string(sound);
    for (const auto& [name, suffix] : kSoundSuffixes) {
        if (name != sound) continue;
        std::string resolved;
        // For a skin named "Foo", "monster_open" becomes "OWFooMouthOpen".
        const std::string identifier = "OW" + std::string(skinName) + std::string(suffix);
        if (Resources::TryResolveSoundIdentifier(identifier, resolved)) return resolved;
        return std::string(sound);
    }
    return std::string(sound);
}

SoundMgr::MimboSoundResolve MimboSoundResolver::For(const MimboSkinDefinition* skin) {
    return [skin](std::string_view sound) { return ResolveSoundResource(skin, sound); };
}

}  // namespace corvx
