// A monster animation backend that draws nothing and records what the scene asked of it: every state
// played, the idle variants, the sleep overlay switches and draws. It counts the state it was last told
// to play (the idle loop after Initialize) as the one playing. Made `skinned`, it stands for a monster
// drawn by a skin.
#pragma once

#include <memory>
#include <vector>

#include "presentation/ITargetAnimationBackend.h"
#include "presentation/MimboSkinDefinition.h"
#include "visual/BaseElement.h"
#include "visual/ITimelineDelegate.h"

namespace corvx::testing {

class RecordingTargetBackend : public ITargetAnimationBackend {
public:
    explicit RecordingTargetBackend(std::shared_ptr<BaseElement> element, bool skinned = false)
        : element_(std::move(element)), skinned_(skinned) {}

    void Initialize(const std::shared_ptr<ITimelineDelegate>& owner) override {
        this->owner = owner;
        ++initializeCount;
        current = TargetAnimationState::IdleLoop;
    }
    void Play(TargetAnimationState state) override {
        played.push_back(state);
        current = state;
    }
    void PlayRandomIdleVariant(const RandomRange& randomRange) override {
        ++idleVariants;
        if (randomRange) (void)randomRange(1, 3);
    }
    bool IsPlaying(TargetAnimationState state) const override { return current == state; }
    float GetSleepPulseDelaySeconds() const override { return 0.35f; }
    void SetSleepOverlayVisible(bool visible) override { overlayVisible.push_back(visible); }
    void DrawSleepOverlays() override { ++overlayDraws; }
    std::shared_ptr<BaseElement> Element() const override { return element_; }
    const MimboSkinDefinition* SkinDefinition() const override { return skinned_ ? &skin_ : nullptr; }

    std::vector<TargetAnimationState> played;
    std::vector<bool> overlayVisible;
    std::weak_ptr<ITimelineDelegate> owner;
    TargetAnimationState current = TargetAnimationState::IdleLoop;
    int initializeCount = 0;
    int idleVariants = 0;
    int overlayDraws = 0;

private:
    std::shared_ptr<BaseElement> element_;
    bool skinned_ = false;
    MimboSkinDefinition skin_;
};

}  // namespace corvx::testing
