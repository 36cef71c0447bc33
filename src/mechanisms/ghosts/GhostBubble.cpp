// The ghost's bubble: its clouds, its drawing and the look of a candy inside it.
#include "mechanisms/ghosts/GhostBubble.h"

#include "mechanisms/ghosts/CandyInGhostBubbleAnimation.h"
#include "mechanisms/ghosts/GhostClouds.h"
#include "visual/Image.h"

namespace corvx {

void GhostBubble::Init(const std::shared_ptr<Texture2D>& bubbleTexture,
                       const std::shared_ptr<Texture2D>& ghostTexture, Vector position) {
    bubblePictures = bubbleTexture;
    ghostPictures = ghostTexture;
    InitAt(bubbleTexture, position);
    ride.scale = 1;
}

void GhostBubble::AddSupportingCloudsTimelines() {
    auto made = GhostClouds::AddTo(*this, ghostPictures, GhostClouds::BubbleClouds());
    // The first three are kept; the others live on as children only.
    for (size_t k = 0; k < made.size() && k < 3; ++k) clouds.push_back(made[k]);
}

void GhostBubble::Draw() {
    Image::PreDraw();
    DrawBase();
    if (popped) {
        RestoreTransformations();
        RestoreColor();
        return;
    }
    PostDraw();
}

std::shared_ptr<Animation> GhostBubble::CreateCandyPicture() const {
    return CandyInGhostBubbleAnimation::Create(bubblePictures, ghostPictures);
}

void GhostBubble::Dispose(bool disposing) {
    if (disposing) clouds.clear();
    Bubble::Dispose(disposing);
}

}  // namespace corvx
