// The classic monster: frame sequences from its sprite sheets, a blink overlay, two "Z"s while it
// sleeps on night levels, the Christmas sheets, the January hat and the alternative theme's idle sheet.
#pragma once

#include <array>
#include <memory>

#include "presentation/ITargetAnimationBackend.h"

namespace corvx {

class Animation;
class BaseElement;
class CharAnimations;
class Image;

class OriginalTargetAnimationBackend final : public ITargetAnimationBackend {
public:
    // One row of the "Z" cycle.
    struct ZzzPhase {
        int next;
        float duration;  // seconds
        float scaleFrom, scaleTo;
        float rotationFrom, rotationTo;  // degrees
        bool visible;
        float alphaFrom, alphaTo;
    };
    static const std::array<ZzzPhase, 5>& ZzzPhases();

    OriginalTargetAnimationBackend(bool sleep, bool xmas, bool hat, bool hatGreeting, bool vantrelIdle);
    ~OriginalTargetAnimationBackend() override;

    void Initialize(const std::shared_ptr<ITimelineDelegate>& owner) override;
    void Play(TargetAnimationState state) override;
    void PlayRandomIdleVariant(const RandomRange& randomRange) override;
    bool IsPlaying(TargetAnimationState state) const override;
    float GetSleepPulseDelaySeconds() const override;
    void SetSleepOverlayVisible(bool visible) override;
    void DrawSleepOverlays() override;
    std::shared_ptr<BaseElement> Element() const override;

    // "char_animations_vantrel" timeline 17; the scene plays it when the idle monster is tapped.
    void PlayVantrelTapIdle();
    // Every update while time is not frozen: brings the hat back once its greeting was played over.
    void UpdateAdditionalOverlays();
    void SyncSleepOverlayPosition(float x, float y);
    // Moves one "Z" through its cycle by `delta` seconds and applies the phase's look.
    static void AdvanceZzzState(BaseElement& element, int& phase, float& time, float delta);

    std::shared_ptr<CharAnimations> Animations;
    std::shared_ptr<Image> Hat;
    std::shared_ptr<Animation> BlinkAnimation;
    std::shared_ptr<Image> ZzzOverlayFirst;
    std::shared_ptr<Image> ZzzOverlaySecond;
    int ZzzPhaseFirst = 0;
    int ZzzPhaseSecond = 4;
    float ZzzTimeFirst = 0;
    float ZzzTimeSecond = 0;
    bool SleepEnabled = false;
    bool XmasEnabled = false;
    bool HatEnabled = false;
    bool HatGreetingPending = false;
    bool HatGreetingPlayed = false;
    bool UsesVantrelIdle = false;

private:
    void ConfigureTargetResources();
    void ConfigureTargetTimelines();
    void ConfigureTargetTransitions();
    void CreateHollinHat();
    void AttachHollinGreetingHandoff();
    void CreateBlinkAnimation();
    std::shared_ptr<Image> CreateZzzOverlay();
    // Idle variation two: 68, 69..83, 68, 69..83 after its first frame 68.
    static std::vector<int> BuildComplexIdleTailSequence();
};

}  // namespace corvx
