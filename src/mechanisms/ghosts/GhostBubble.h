// A ghost's bubble form: a real bubble of the level, made by the bubbles' form maker (it catches and lifts
// a candy like any other), wearing the ghost's look: ghostly clouds round it, and a candy it holds wears
// the ghost's bubble. Once burst (caught a candy, or the ghost moved on) only its base is drawn.
#pragma once

#include <memory>
#include <vector>

#include "mechanisms/forms/FormRoles.h"
#include "mechanisms/ghosts/GhostForm.h"

namespace corvx {

class Image;
class Texture2D;

// The ghost's look on a bubble: the five bubble clouds (the first three kept), and the candy's picture.
class GhostBubbleLook : public IFormLook {
public:
    explicit GhostBubbleLook(std::shared_ptr<Texture2D> ghostTexture);

    void Dress(BaseElement& bubble) override;
    std::shared_ptr<Animation> CandyPicture(const CandyBubbleDresser& dressAsBubble) const override;

    const std::vector<std::shared_ptr<Image>>& Clouds() const { return clouds; }

private:
    std::shared_ptr<Texture2D> ghostPictures;
    std::vector<std::shared_ptr<Image>> clouds;
};

// The form as the ghost keeps it.
class GhostBubble : public IGhostApparition {
public:
    GhostBubble(std::shared_ptr<IFormBubble> bubble, std::shared_ptr<GhostBubbleLook> look);

    BaseElement& Element() override { return bubble->Element(); }
    const std::shared_ptr<IFormBubble>& Bubble() const { return bubble; }
    const std::vector<std::shared_ptr<Image>>& Clouds() const { return look->Clouds(); }

private:
    std::shared_ptr<IFormBubble> bubble;
    std::shared_ptr<GhostBubbleLook> look;
};

}  // namespace corvx
