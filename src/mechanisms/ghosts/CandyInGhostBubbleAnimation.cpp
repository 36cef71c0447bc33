// The ghost bubble a candy wears.
#include "mechanisms/ghosts/CandyInGhostBubbleAnimation.h"

#include "mechanisms/ghosts/GhostClouds.h"
#include "visual/Image.h"

namespace corvx {

// Builds the picture in two steps on one object: the caller's dresser turns a blank animation into
// the candy's bubble, then the ghost's clouds are added to it.
std::shared_ptr<CandyInGhostBubbleAnimation> CandyInGhostBubbleAnimation::Create(
    const std::function<bool(Animation&)>& dressAsBubble, const std::shared_ptr<Texture2D>& ghostTexture) {
    auto animation = std::make_shared<CandyInGhostBubbleAnimation>();
    // An empty function is caught first, as calling it would throw.
    if (!dressAsBubble || !dressAsBubble(*animation)) return nullptr;
    animation->AddSupportingCloudsTimelines(ghostTexture);
    return animation;
}

void CandyInGhostBubbleAnimation::AddSupportingCloudsTimelines(
    const std::shared_ptr<Texture2D>& ghostTexture) {
    clouds = GhostClouds::AddTo(*this, ghostTexture, GhostClouds::BubbleClouds());
}

void CandyInGhostBubbleAnimation::Dispose(bool disposing) {
    // Lets go of these handles before the base class disposes of the animation.
    if (disposing) clouds.clear();
    Animation::Dispose(disposing);
}

}  // namespace corvx
