// Monster sounds under a skin: optional sounds need the skin's own version, other sounds fall back to
// the plain name.
#include <gtest/gtest.h>

#include "presentation/MimboSoundResolver.h"

namespace corvx {
namespace {

TEST(MimboSoundResolver, ResolvesByKindOfSoundAndSkin) {
    MimboSkinDefinition plain;
    plain.Name = "NoSuchSkin";
    MimboSkinDefinition own = plain;
    own.UniqueSounds = {"monster_greeting", "monster_chewing"};
    struct Case {
        const MimboSkinDefinition* skin;
        const char* sound;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, "monster_chewing", "monster_chewing"},
        {nullptr, "monster_excited", std::nullopt},
        {nullptr, "monster_greeting", std::nullopt},
        {&plain, "monster_greeting", std::nullopt},
        {&plain, "monster_sad", "monster_sad"},
        // The skin lists it, but the sound table has no identifier for this skin: the plain sound.
        {&own, "monster_greeting", "monster_greeting"},
        {&own, "monster_chewing", "monster_chewing"},
        {&own, "  ", "  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MimboSoundResolver::ResolveSoundResource(c.skin, c.sound), c.expected) << c.sound;
}

TEST(MimboSoundResolver, ThemedNameNeedsASkinNameAndAKnownSound) {
    EXPECT_EQ(MimboSoundResolver::ResolveThemedSoundResourceName("", "monster_sad"), "monster_sad");
    EXPECT_EQ(MimboSoundResolver::ResolveThemedSoundResourceName("Pirate", "rope_bleak_1"), "rope_bleak_1");
}

}  // namespace
}  // namespace corvx
