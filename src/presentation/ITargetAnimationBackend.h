// How the gameplay scene (and a skin preview) drives one monster's animation, whichever backend draws
// it: the classic sprite sheets or a Flash-XML skin.
#pragma once

#include <functional>
#include <memory>

#include "presentation/TargetAnimationState.h"

namespace corvx {

class BaseElement;
class ITimelineDelegate;
struct MimboSkinDefinition;

class ITargetAnimationBackend {
public:
    // Takes (minimum, maximum) and answers a whole number between them, both included.
    using RandomRange = std::function<int(int, int)>;

    virtual ~ITargetAnimationBackend();

    // `owner` hears every key frame of the idle loop; starts the first animation.
    virtual void Initialize(const std::shared_ptr<ITimelineDelegate>& owner) = 0;
    // States the skin has no animation for are ignored.
    virtual void Play(TargetAnimationState state) = 0;
    virtual void PlayRandomIdleVariant(const RandomRange& randomRange) = 0;
    virtual bool IsPlaying(TargetAnimationState state) const = 0;
    // How long the scene waits, after telling the monster to fall asleep, before the sleep phase.
    virtual float GetSleepPulseDelaySeconds() const = 0;
    virtual void SetSleepOverlayVisible(bool visible) = 0;
    // Draws what belongs to the monster but is not below its display element (sleep overlays, hat).
    virtual void DrawSleepOverlays() = 0;
    // The display element: the scene adds it to its tree and positions it.
    virtual std::shared_ptr<BaseElement> Element() const = 0;
    // The skin the monster's sounds resolve through; none for the classic monster.
    virtual const MimboSkinDefinition* SkinDefinition() const { return nullptr; }
};

}  // namespace corvx
