// The wings a flying candy flaps while it keeps formation with its leader.
#pragma once

#include <memory>

namespace corvx {

class Animation;
class BaseElement;
class Texture2D;

class FlyingCandyWings {
public:
    static constexpr float Scale = 0.8f;
    static constexpr float FrameSeconds = 0.02f;
    static constexpr int FlapFrames = 4;  // quads 0 to 3
    static constexpr int BodyQuad = 4;

    // The flapping wings from the wing picture (none without it), centred on the candy's picture and added
    // to it as a child; they play their flap at once.
    static std::shared_ptr<Animation> Create(BaseElement& candyPicture,
                                             const std::shared_ptr<Texture2D>& wings);
};

}  // namespace corvx
