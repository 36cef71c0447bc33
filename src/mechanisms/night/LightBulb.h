// A light bulb: a glass bottle with a firefly inside and a soft glow around it, hung and carried like a
// candy (it is the picture of its own candy body) but never eaten. Its glow reaches three times its lit
// radius across; the night lighting draws the glow under the stars and the bottle over the candies.
#pragma once

#include <memory>
#include <string>

#include "game/LevelTextureSource.h"
#include "game/MechanismLinks.h"
#include "visual/GameObject.h"

namespace corvx {

class Animation;
class CandyContext;
class ConstrainedPoint;
class Image;

class LightBulb : public GameObject, public INumberedBody {
public:
    static constexpr float GlowAlpha = 0.6f;
    static constexpr float FireflyFrameSeconds = 0.05f;
    static constexpr int FireflyFirstQuad = 3;
    static constexpr int FireflyFrames = 40;
    static constexpr int Quads = 43;

    // Builds the glow, bottle and firefly from "obj_lighter" (none of them without it) and the bubble
    // overlays from the bubble pictures.
    void Build(float litRadius, std::shared_ptr<ConstrainedPoint> point, std::string number,
               const LevelTextureSource& textures);
    // The glow's diameter becomes three times the lit radius (nothing while the glow has no width).
    void ApplyGlowScale();
    // Follows the physics point.
    void SyncToConstraint();
    // The candy context that stands for the bulb; a back-link that never owns.
    void SetCandyOwner(CandyContext* candyOwner) { owner = candyOwner; }
    // The bulb a context stands for: its whole body's picture when that is a bulb; none.
    static LightBulb* Of(const CandyContext& candy);

    // Shown while its candy is present and not inside a transport; decides the bubble overlays.
    bool PrepareToDraw();
    void DrawLight();
    void DrawBottleAndFirefly();

    float LitRadius() const { return litRadius; }
    // Anchors name a bulb by "bulbNumber" (with "bindBulb").
    std::string_view NumberAttribute() const override { return "bulbNumber"; }
    const std::string& Number() const override { return number; }
    const std::shared_ptr<Image>& Glow() const { return glow; }
    const std::shared_ptr<Animation>& Firefly() const { return firefly; }
    const std::shared_ptr<Animation>& BubbleOverlay() const { return bubble; }
    const std::shared_ptr<Animation>& GhostBubbleOverlay() const { return ghostBubble; }

private:
    // Draws the bulb with only the given parts shown.
    void DrawParts(bool light, bool bottle);

    float litRadius = 0;
    std::shared_ptr<ConstrainedPoint> point;
    std::string number;
    CandyContext* owner = nullptr;
    std::shared_ptr<Image> glow;
    std::shared_ptr<Animation> firefly;
    std::shared_ptr<Image> bottleBack;
    std::shared_ptr<Image> bottleFront;
    std::shared_ptr<Animation> bubble;
    std::shared_ptr<Animation> ghostBubble;
};

}  // namespace corvx
