// Hears the key frames of the monsters' idle loops for the scene: each monster's backend is initialised
// with it, and it hands every key frame to GameScene::TargetIdleKeyFrame. The scene owns it; the
// timelines hold it weakly, so a scene that is gone is never called.
#pragma once

#include "visual/ITimelineDelegate.h"

namespace corvx {

class GameScene;

class TargetIdleListener final : public ITimelineDelegate {
public:
    explicit TargetIdleListener(GameScene& scene) : scene_(scene) {}
    void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Timeline*) override {}

private:
    GameScene& scene_;
};

}  // namespace corvx
