// The pictures of "obj_bubble" that are not the bubble itself: the bubble a caught candy-like body wears
// (the candy, a light bulb, an axe, a bomb) and the burst shown where a bubble pops.
#pragma once

#include <memory>

#include "core/ValueTypes.h"

namespace corvx {

class Animation;
class AnimationsPool;
class Texture2D;

class BubbleAnimationFactory {
public:
    // The body's bubble: frames 4 to 16, 0.05 s apart, looping; centred on its parent, hidden until the
    // body sits in a bubble. Its loop runs from the start, so it is in motion the moment it shows. None
    // without a texture that has the bubble's quads.
    static std::shared_ptr<Animation> CreateBubble(const std::shared_ptr<Texture2D>& bubbleTexture);
    // Makes `animation` such a bubble (a ghost's bubble look builds on it); false without the quads.
    static bool DressAsCandyBubble(Animation& animation, const std::shared_ptr<Texture2D>& bubbleTexture);
    // The burst of a popping bubble centred at `at`: frames 18 to 29, 0.05 s apart, once, as a child of
    // the pool, which drops it when its timeline ends. None (and nothing added) without the quads.
    static std::shared_ptr<Animation> SpawnPop(AnimationsPool& pool,
                                               const std::shared_ptr<Texture2D>& bubbleTexture, Vector at);

    static constexpr int CandyLoopFirstQuad = 4;
    static constexpr int CandyLoopFrames = 13;
    static constexpr int PopFirstQuad = 18;
    static constexpr int PopFrames = 12;
    static constexpr float FrameDelay = 0.05f;
};

}  // namespace corvx
