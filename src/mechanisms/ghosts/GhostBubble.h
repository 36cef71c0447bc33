// A ghost's bubble form: a bubble like any other (it catches a candy and lifts it), with ghostly clouds
// round it; a candy it holds wears the ghost's bubble look. Once popped (caught a candy, or the ghost
// moved on) only its base is drawn.
#pragma once

#include <memory>
#include <vector>

#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/ghosts/GhostForm.h"

namespace corvx {

class Image;

class GhostBubble : public Bubble, public IGhostApparition {
public:
    // A bubble at `position` (random base picture, floating overlay) with the five bubble clouds.
    void Init(const std::shared_ptr<Texture2D>& bubbleTexture, const std::shared_ptr<Texture2D>& ghostTexture,
              Vector position);
    void AddSupportingCloudsTimelines();

    // The base unless hidden; the overlay and clouds only while not popped.
    void Draw() override;
    std::shared_ptr<Animation> CreateCandyPicture() const override;
    BaseElement& Element() override { return *this; }

    const std::vector<std::shared_ptr<Image>>& Clouds() const { return clouds; }

protected:
    void Dispose(bool disposing) override;

private:
    std::shared_ptr<Texture2D> bubblePictures;
    std::shared_ptr<Texture2D> ghostPictures;
    std::vector<std::shared_ptr<Image>> clouds;
};

}  // namespace corvx
