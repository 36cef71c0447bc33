// What rides on the anchors' ropes: spiders and suction mounts. The anchor owns both (Grab::spider,
// Grab::mount); this mechanism moves them in the step right after the anchors and their ropes.
//   - A spider waits on its anchor until the anchor holds a rope to a candy a spider may take; it then
//     wakes, crawls down the rope and steals the candy when it arrives (the level is lost 2 s later),
//     unless the rope is cut first, which makes it fall.
//   - A suction mount holds its anchor on the wall; a tap on it kicks it off (leaving a stain while any
//     are left) so the anchor hangs on its rope like a weight; a later tap anywhere else lets every kicked
//     mount stick again where it is, 0.05 s later and only inside the map.
// Every level whose anchors carry a spider or a mount gets one (JoinLevel).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "game/LevelMechanism.h"

namespace corvx {

class Grab;
class Image;
class SpiderRider;
class SuctionMount;
class Texture2D;

class RopeRiders : public ILevelMechanism {
public:
    static constexpr float SpiderSpeed = 117.0f;        // level units a second
    static constexpr float MobileSpiderSpeed = 135.0f;  // with the mobile physics model
    static constexpr float KickSquare = 140.0f;
    static constexpr float LossDelay = 2.0f;

    // Adds the mechanism to a level whose anchors carry a spider or a suction mount.
    static void JoinLevel(MechanismContext& context);

    // Places the spider on the rope `crawled` units from its head (the links' lengths, each counted at
    // least 70 (60 with the mobile physics model)); true once it is past the last link (it sits on the tail).
    static bool PlaceOnRope(const Grab& anchor, SpiderRider& spider, bool turn);

    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) override;
    void TouchUp(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    struct Stain {
        Vector at;
        float alpha = 0;
    };
    const std::vector<Stain>& Stains() const { return stains; }

private:
    void StepSpider(MechanismContext& context, Grab& anchor, float delta);
    void SpiderWon(MechanismContext& context, Grab& anchor);
    void SpiderBusted(MechanismContext& context, Grab& anchor);
    static bool InKickSquare(const Grab& anchor, Vector world);

    std::vector<Stain> stains;
    std::shared_ptr<Image> stainPicture;
    std::set<const SpiderRider*> fallen;  // busted spiders whose fall has been shown
    // The kicked mounts each held pointer's press set sticking again: its release kicks none of them.
    std::map<int32_t, std::set<const SuctionMount*>> armedByPress;
};

}  // namespace corvx
