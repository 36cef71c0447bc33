// The look of a candy sitting in a ghost's bubble: the candy's bubble loop with the ghost's five bubble
// clouds round it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "visual/Animation.h"

namespace corvx {

class Texture2D;

class CandyInGhostBubbleAnimation : public Animation {
public:
    using FrameworkTypes::Dispose;

    // The candy's bubble as `dressAsBubble` makes it (hidden, centred on its parent, its loop playing)
    // with the clouds added; none when the dresser fails (no bubble pictures). Without the ghost's
    // pictures it is the plain bubble.
    static std::shared_ptr<CandyInGhostBubbleAnimation> Create(
        const std::function<bool(Animation&)>& dressAsBubble, const std::shared_ptr<Texture2D>& ghostTexture);
    void AddSupportingCloudsTimelines(const std::shared_ptr<Texture2D>& ghostTexture);

    const std::vector<std::shared_ptr<Image>>& Clouds() const { return clouds; }

protected:
    void Dispose(bool disposing) override;

private:
    std::vector<std::shared_ptr<Image>> clouds;
};

}  // namespace corvx
