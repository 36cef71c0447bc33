// The ghost's bubble: its clouds and the look of a candy inside it.
#include "mechanisms/ghosts/GhostBubble.h"

#include "mechanisms/ghosts/CandyInGhostBubbleAnimation.h"
#include "mechanisms/ghosts/GhostClouds.h"
#include "visual/Image.h"

namespace corvx {

GhostBubbleLook::GhostBubbleLook(std::shared_ptr<Texture2D> ghostTexture)
    : ghostPictures(std::move(ghostTexture)) {}

void GhostBubbleLook::Dress(BaseElement& bubble) {
    auto made = GhostClouds::AddTo(bubble, ghostPictures, GhostClouds::BubbleClouds());
    // The first three are kept; the others live on as children only.
    for (size_t k = 0; k < made.size() && k < 3; ++k) clouds.push_back(made[k]);
}

std::shared_ptr<Animation> GhostBubbleLook::CandyPicture(const CandyBubbleDresser& dressAsBubble) const {
    return CandyInGhostBubbleAnimation::Create(dressAsBubble, ghostPictures);
}

GhostBubble::GhostBubble(std::shared_ptr<IFormBubble> formBubble, std::shared_ptr<GhostBubbleLook> formLook)
    : bubble(std::move(formBubble)), look(std::move(formLook)) {}

}  // namespace corvx
