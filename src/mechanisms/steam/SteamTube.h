// A steam tube: a pipe with a valve whose taps cycle its jet through three heights. A candy in the jet is
// lifted and braked toward the jet's axis; above the jet's top the push fades quickly. It may ride a
// conveyor belt.
#pragma once

#include <memory>
#include <string_view>

#include "core/DelayedDispatcher.h"
#include "core/ValueTypes.h"
#include "mechanisms/transport/TransporterItem.h"
#include "visual/BaseElement.h"
#include "visual/ITimelineDelegate.h"

namespace corvx {

class Image;
class Texture2D;

// What the jet knows of one point, in world units.
struct SteamJetInput {
    Vector tube;             // the tube's position
    float angleDegrees = 0;  // the tube's rotation
    float scale = 3;         // the level's coordinate scale
    float height = 0;        // the modulated jet height
    Vector position;         // the point's
    Vector velocity;
    float weight = 1;
    bool gravityInverted = false;
};

class SteamTube : public BaseElement,
                  public ITimelineDelegate,
                  public CarriedItem,
                  public ITransporterScaleAware {
public:
    using FrameworkTypes::Dispose;

    // Quads of "obj_pipe": the pipe, the valve, then three eleven-frame puff loops.
    static constexpr int PipeQuad = 0;
    static constexpr int ValveQuad = 1;
    static constexpr int QuadsNeeded = 35;
    static constexpr int PuffFrames = 11;
    static constexpr float PuffCycle = 0.6f;
    static constexpr int Levels = 3;

    // The jet's height (before the scale) and its puffs at each steam level.
    static float LevelHeight(int level);
    static int LevelPuffs(int level);
    // The impulse (world units, before ApplyImpulseDelta) the jet gives one point; (0, 0) outside it.
    static Vector JetImpulse(const SteamJetInput& in);

    float tubeScale = 3;
    DelayedDispatcher dispatcher;
    std::shared_ptr<Image> pipe;
    std::shared_ptr<Image> valve;
    std::shared_ptr<BaseElement> backPuffs;
    std::shared_ptr<BaseElement> frontPuffs;
    int steamLevel = 0;
    float steamTime = 0;

    // The tube at (x, y) turned `angle` degrees, with the pictures of `texture` (none, or one without
    // the tube's quads: a bare tube that still blows).
    void InitWithPositionAngle(float x, float y, float angle, float scale,
                               const std::shared_ptr<Texture2D>& texture);
    // The valve tap: answers the sound of the change, or an empty name when the press missed the valve.
    std::string_view OnValveTouchDownXY(float px, float py);
    float GetCurrentHeight() const;
    float GetCurrentHeightModulated() const;
    // The puffs of the current level; the old ones finish their cycle and go.
    void AdjustSteam();
    // One scene step of the tube: its pictures, its dispatcher and the steam time.
    void Update(float delta) override;
    // The pipe, the valve and the puffs behind the candies; then the puffs in front of them.
    void DrawBack();
    void DrawFront();

    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) override {}
    // A puff that stopped looping leaves its layer.
    void TimelineFinished(Timeline* timeline) override;

    // ---- carried
    Vector BindPoint() const override;
    void SetBindPoint(Vector point) override;
    TransporterItemFigures BeltFigures() const override { return TransporterItemTable::SteamTube; }
    void ApplyTransporterScale(float scale) override { scaleX = scaleY = scale; }

protected:
    void Dispose(bool disposing) override;

private:
    void StartPuff(const std::shared_ptr<BaseElement>& container);
    std::shared_ptr<Texture2D> pictures;
};

}  // namespace corvx
