// One extra sprite sheet of the classic monster, a child of its CharAnimations.
#pragma once

#include "visual/Animation.h"

namespace corvx {

class CharAnimationLayer : public Animation {
public:
    // "ACTION_PLAY_TIMELINE" with parameter 1 first makes the parent (the main sheet) fully
    // transparent; every other action is handled as by an image.
    bool HandleAction(const ActionData& data) override;
};

}  // namespace corvx
