// An easter egg that counts what the scene and the game screen ask of it; it plays from a trigger until
// it is cancelled or stopped.
#pragma once

#include "game/SceneEasterEgg.h"

namespace corvx::testing {

class RecordingEasterEgg : public ISceneEasterEgg {
public:
    bool IsPlaying() const override { return playing; }
    bool TryTrigger() override {
        ++triggers;
        playing = true;
        return true;
    }
    bool Cancel() override {
        ++cancels;
        playing = false;
        return true;
    }
    void Stop() override {
        ++stops;
        playing = false;
    }
    bool playing = false;
    int triggers = 0, cancels = 0, stops = 0;
};

}  // namespace corvx::testing
