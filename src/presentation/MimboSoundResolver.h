// Which sound resource a monster sound plays under a monster skin: the skin's own version when it has
// one, the plain sound otherwise, and nothing for the optional sounds a skin does not have.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "audio/SoundMgr.h"
#include "presentation/MimboSkinDefinition.h"

namespace corvx {

class MimboSoundResolver {
public:
    // `skin` is none for the classic monster. Blank names come back unchanged; "monster_excited" and
    // "monster_greeting" give none unless the skin lists them as its own.
    static std::optional<std::string> ResolveSoundResource(const MimboSkinDefinition* skin,
                                                           std::string_view sound);
    // "OW" + skin name + the sound's suffix when the sound table knows that identifier, else the name.
    static std::string ResolveThemedSoundResourceName(std::string_view skinName, std::string_view sound);
    // The resolver SoundMgr's monster sounds take, bound to a skin (none: the classic monster). The skin
    // must outlive the returned function's calls.
    static SoundMgr::MimboSoundResolve For(const MimboSkinDefinition* skin);
};

}  // namespace corvx
