// The ghostly clouds around every form a ghost takes: small pictures of "obj_ghost" that swell, shrink
// and wobble round their place for as long as the form is shown. Each form has its own table of clouds.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

class BaseElement;
class Image;
class Texture2D;

struct GhostCloud {
    int frame = 0;     // quad of "obj_ghost"
    Vector offset;     // from the owner's centre
    float scale0 = 1;  // scales of the loop: s0, s1, s2, s1, s0
    float scale1 = 1;
    float scale2 = 1;
    float step = 0.5f;   // seconds between key frames
    Vector wobble;       // position key frames: offset + w, offset, offset - w, offset, offset + w
    float rotation = 0;  // degrees, held for the whole loop
};

class GhostClouds {
public:
    // The looping timeline's id on each cloud.
    static constexpr int LoopTimeline = 0;

    // The clouds of a ghost's bubble (and of a candy sitting in one) and of its anchor.
    static std::span<const GhostCloud> BubbleClouds();
    static std::span<const GhostCloud> GrabClouds();
    // The four clouds of a ghost's bouncer turned `angle` degrees: A and B (lying behind the bar) sit
    // 94.86833 units from its centre at angle + 170 and angle + 10 degrees, C and D below it.
    static std::array<GhostCloud, 4> BouncerClouds(float angle);

    // A cloud centred on `owner` at its offset, its loop playing; none without a texture holding its quad.
    static std::shared_ptr<Image> Make(const std::shared_ptr<Texture2D>& ghostTexture,
                                       const GhostCloud& cloud);
    // Makes each cloud and adds it as a child of `owner`; answers the clouds made, in order.
    static std::vector<std::shared_ptr<Image>> AddTo(BaseElement& owner,
                                                     const std::shared_ptr<Texture2D>& ghostTexture,
                                                     std::span<const GhostCloud> clouds);
};

}  // namespace corvx
