// The candy's bubble and the pop burst.
#include "mechanisms/bubbles/BubbleAnimationFactory.h"

#include "graphics/Texture2D.h"
#include "mechanisms/bubbles/Bubble.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Builds two animations from the bubble texture: a looping one for a body to wear and a one-shot
// burst placed in a pool. Both begin with the same centring step, which refuses a missing texture
// or one with fewer than 30 quads, so the quad numbers used later stay in range and callers get
// false or null instead of a picture. The worn one is returned hidden, for its user to attach and
// show. The burst is handed to the pool before it starts playing.
bool Centre(Animation& animation, const std::shared_ptr<Texture2D>& texture) {
    if (!texture || texture->quadsCount < Bubble::QuadsNeeded) return false;
    animation.InitWithTexture(texture);
    // The whole texture until the first frame is set.
    animation.quadToDraw = -1;
    animation.anchor = Anchor::Center;
    animation.parentAnchor = Anchor::Center;
    return true;
}

std::shared_ptr<Animation> CentredOn(const std::shared_ptr<Texture2D>& texture) {
    auto animation = std::make_shared<Animation>();
    return Centre(*animation, texture) ? animation : nullptr;
}

}  // namespace

std::shared_ptr<Animation> BubbleAnimationFactory::CreateBubble(
    const std::shared_ptr<Texture2D>& bubbleTexture) {
    auto animation = std::make_shared<Animation>();
    return DressAsCandyBubble(*animation, bubbleTexture) ? animation : nullptr;
}

bool BubbleAnimationFactory::DressAsCandyBubble(Animation& animation,
                                                const std::shared_ptr<Texture2D>& bubbleTexture) {
    if (!Centre(animation, bubbleTexture)) return false;
    // The last quad is inclusive, hence the minus one: 4 + 13 - 1 = 16.
    animation.AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, FrameDelay, Timeline::REPLAY,
                                                                    CandyLoopFrames, CandyLoopFirstQuad,
                                                                    CandyLoopFirstQuad + CandyLoopFrames - 1);
    animation.PlayTimeline(0);
    animation.visible = false;
    return true;
}

std::shared_ptr<Animation> BubbleAnimationFactory::SpawnPop(AnimationsPool& pool,
                                                            const std::shared_ptr<Texture2D>& bubbleTexture,
                                                            Vector at) {
    auto animation = CentredOn(bubbleTexture);
    if (!animation) return nullptr;
    // Undoes the parent centring from the shared step, since `at` places the burst; its own centre
    // anchor stays.
    animation->parentAnchor = Anchor::None;
    animation->x = at.X;
    animation->y = at.Y;
    animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
        0, FrameDelay, Timeline::PLAY_ONCE, PopFrames, PopFirstQuad, PopFirstQuad + PopFrames - 1);
    // Timeline 0 exists only once the animation above has been added, so the delegate is set after
    // that call and before playing.
    animation->timelines[0]->delegate = pool.SharedAs<AnimationsPool>();
    pool.AddChild(animation);
    animation->PlayTimeline(0);
    return animation;
}

}  // namespace corvx
