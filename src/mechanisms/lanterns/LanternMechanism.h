// The level's lanterns as one network: a dark lantern swallows a candy within reach (82 units, 96 with
// the mobile model); every lantern then glows with it and a tap on one (within 85 units) lets it out
// there. After a release the lanterns stay lit for half a second. The captured candy and the pending
// catch belong to the level: a new level starts with neither.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"

namespace corvx {

class CandyBody;
class ConstrainedPoint;
class Lantern;
class MechanismContext;

// The catch rule: a dark lantern, no candy in the lanterns yet, this candy not in them, within reach.
struct LanternCapture {
    static bool ShouldCapture(bool lanternIsDark, bool anyCandyInLantern, bool allowed, bool candyInLantern,
                              bool withinReach) {
        return lanternIsDark && !anyCandyInLantern && allowed && !candyInLantern && withinReach;
    }
    static float Reach();
    static constexpr float TapReach = 85.0f;
};

class LanternMechanism : public ILevelMechanism,
                         public ICandyHolder,
                         public std::enable_shared_from_this<LanternMechanism> {
public:
    static constexpr int PurposeLantern = 14;
    static constexpr float CompleteDelay = 0.05f;
    static constexpr float RevealDelay = 0.1f;
    static constexpr float ReleaseDelay = 0.01f;
    static constexpr float DarkenDelay = 0.5f;

    void Add(std::shared_ptr<Lantern> lantern);
    const std::vector<std::shared_ptr<Lantern>>& Lanterns() const { return lanterns; }
    const std::shared_ptr<ConstrainedPoint>& CapturedCandy() const { return captured; }

    // The candy enters the lanterns at `lantern`: it rests there, and every lantern lights up.
    void CaptureCandy(MechanismContext& context, const std::shared_ptr<ConstrainedPoint>& point,
                      Lantern& lantern);

    // Movers phase: the lanterns move, hold the candy and catch one.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;
    // A captured candy that leaves play: the lanterns forget it and go dark at once.
    void LetGoOfCandy(MechanismContext& context, ConstrainedPoint& point,
                      const CandyAttachmentSnapshot& detached, CandyLetGo why) override;

private:
    struct PendingCapture {
        std::shared_ptr<ConstrainedPoint> point;
        std::shared_ptr<Lantern> lantern;
    };

    void Catch(MechanismContext& context, const std::shared_ptr<CandyBody>& body,
               const std::shared_ptr<Lantern>& lantern);
    void CompletePendingCapture(MechanismContext& context, const std::shared_ptr<PendingCapture>& record);
    void InitiateRelease(MechanismContext& context, const std::shared_ptr<Lantern>& lantern);
    static void Reveal(MechanismContext& context, const std::shared_ptr<ConstrainedPoint>& point);

    std::vector<std::shared_ptr<Lantern>> lanterns;
    std::shared_ptr<ConstrainedPoint> captured;
    std::shared_ptr<PendingCapture> pending;
};

}  // namespace corvx
