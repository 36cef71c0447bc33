// The look of a night level (its "gameDesign" says "nightLevel"): its monsters start asleep and its
// stars show whether a bulb's light reaches them, dim and unlit until it does (NightStarLook). It joins
// the level with the level's settings, before the objects are built; the night lighting finds it there.
#pragma once

#include <memory>

#include <pugixml.hpp>

#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"
#include "game/Star.h"

namespace corvx {

class Animation;
class Texture2D;
struct LevelPlacement;

class NightLevelLook : public ILevelMechanism, public ILevelLook {
public:
    // A night level's settings add its look to the level (any other setting is not the night's).
    static void ReadSettings(MechanismContext& context, const pugi::xml_node& setting,
                             const LevelPlacement& placement);

    bool MonstersStartAsleep() const override { return true; }
    void DressStar(Star& star) override;
};

// A star of a night level: a dim body of "obj_star_night" and a dark layer over the sparkle, which fade
// toward the light or the dark by a tenth a step, and a burst (with a sound) whenever light reaches the
// star or leaves it. Its first state is taken without show: an unlit start puts the bright pictures out
// at once.
class NightStarLook : public IStarLook {
public:
    // Alpha the night pictures change by per update.
    static constexpr float FadeStep = 0.1f;
    // Quads of "obj_star_night": the dark layer 1-18, the light going out 19-24, coming on 25-30.
    static constexpr int QuadsNeeded = 31;

    std::shared_ptr<Image> Body(const LevelTextureSource& textures) override;
    void AddLayers(Star& star) override;
    void Update(Star& star) override;
    void LitChanged(Star& star, bool lit, bool first) override;

    // alpha = clamp(alpha + delta, 0, 1); nothing for none.
    static void AdjustAlpha(BaseElement* element, float delta);

    std::shared_ptr<Animation> darkLayer;
    std::shared_ptr<Animation> lightOn;
    std::shared_ptr<Animation> lightOff;

private:
    // The body, the sparkle and the dark layer are shown.
    void ShowPictures(Star& star) const;

    std::shared_ptr<Texture2D> texture;  // "obj_star_night" when it has its quads; none else
};

}  // namespace corvx
