// Hears the key frames of the monsters' idle loops for the scene: each monster's backend is initialised
// with it, and it hands every key frame to SceneMonsters::IdleKeyFrame. The scene's monsters own it; the
// timelines hold it weakly, so a scene that is gone is never called.
#pragma once

#include "visual/ITimelineDelegate.h"

namespace corvx {

class SceneMonsters;

class TargetIdleListener final : public ITimelineDelegate {
public:
    explicit TargetIdleListener(SceneMonsters& monsters) : monsters_(monsters) {}
    void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Timeline*) override {}

private:
    SceneMonsters& monsters_;
};

}  // namespace corvx
