// A strip of spikes (sizes 1 to 4) or an electrode (size 5): a candy touching it breaks, a bomb
// touching it explodes. A spike may follow a mover path and may carry a rotation button that turns every
// spike of its group by 90 degrees and back. An electrode switches itself on and off on a timer and is
// harmless while off; while on it hums with a looping sound.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/ValueTypes.h"
#include "game/LevelTextureSource.h"
#include "mechanisms/barriers/BarrierCollision.h"
#include "platform/ISoundInstance.h"
#include "visual/GameObject.h"

namespace corvx {

class Button;
class ISceneEffects;
class Texture2D;

// The picture of a spike: its resource and quad.
struct SpikeArt {
    const char* resource;
    int quad;
    // By the resource's name, not where its text happens to be stored.
    bool operator==(const SpikeArt& other) const {
        return quad == other.quad && std::string_view(resource) == std::string_view(other.resource);
    }
};

class Spikes : public GameObject {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    static constexpr int ElectrodeSize = 5;
    static constexpr int NoGroup = -1;
    // Groups whose buttons have pictures of their own in "obj_spikes" (quads 4 to 7).
    static constexpr int MaxButtonGroup = 2;
    static constexpr float TurnSecondsPer90 = 0.3f;
    static constexpr float ElectrodeFrameSeconds = 0.05f;
    static constexpr float CandyHitRadius = 15.0f;
    static constexpr int ElectrodeOffTimeline = 0;
    static constexpr int ElectrodeOnTimeline = 1;

    // The art of a size, grouped or not; none for a size outside 1 to 5.
    static std::optional<SpikeArt> GetSpikeTextureAndQuad(int size, bool grouped);
    // The collision length of the strip (electrodes: one length whatever their size).
    static float CollisionLength(int size, bool grouped, bool electrode);
    // Half the distance between the two edges.
    static float HalfThickness();

    // Builds the spike; false (nothing built) for a size without art. A group of 1 to MaxButtonGroup
    // gets its rotation button.
    bool InitWithPosXYWidthAndAngleToggled(int size, int group, float posX, float posY, float angleDegrees,
                                           const LevelTextureSource& textures);
    // Makes it an electrode with its times: off now, the first switch-on after off time + initial delay.
    void MakeElectrode(float initialDelay, float onTime, float offTime, ISceneEffects& effects);
    // Recomputes both edges from the position and the rotation.
    void UpdateRotation();
    // Element update (the mover paused while `frozen`), the turn, the edges, the electric cycle.
    void Step(bool frozen, float delta, ISceneEffects& effects);

    void TurnElectroOn(ISceneEffects& effects);
    void TurnElectroOff(ISceneEffects& effects);
    // Stops and forgets the electric loop (time froze).
    void SilenceElectricLoop(ISceneEffects& effects);
    // An electrode that is on and silent hums again.
    void ResumeElectricLoop(ISceneEffects& effects);
    // The 90-degree turn toward the next angle, from wherever the spike stands now.
    void RotateSpikes();

    // Whether the spike can hurt now (a spike always, an electrode while on).
    bool Armed() const { return !electrode || electricOn; }
    bool HasButton() const { return button != nullptr; }
    // Whether the world point lies on the rotation button (with the release slack when `slack`).
    bool ButtonContains(Vector world, bool slack) const;
    void PressButton(int pointer);
    // The pressing pointer is released at `world`; true when that completes a press of the button.
    bool ReleaseButton(int pointer, Vector world);
    void CancelPress();

    int groupId = NoGroup;
    int size = 0;
    float rotationRadians = 0;
    float initialDelay = 0;
    float onTime = 0;
    float offTime = 0;
    float electricTimer = 0;
    float baseAngle = 0;  // degrees
    int pressingPointer = -1;
    BarrierSegment segment1;
    BarrierSegment segment2;
    bool electrode = false;
    bool electricOn = false;
    bool rotating = false;
    bool rotated = false;
    std::shared_ptr<ISoundInstance> electricSound;
    std::shared_ptr<Button> button;

private:
    void AdvanceTurn(float delta);

    // The running turn: from and to (whole degrees), seconds done and seconds in all.
    float turnFrom = 0;
    float turnTo = 0;
    float turnElapsed = 0;
    float turnDuration = 0;
    Vector buttonHalfSize;
};

}  // namespace corvx
