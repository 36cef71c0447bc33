// The element that holds the parts of a Flash-XML animation: its whole tree, the stage's own timelines
// included, runs at a playback rate, so a skin can play a timeline slowly.
#pragma once

#include <memory>
#include <string_view>

#include "visual/GameObject.h"

namespace corvx {

struct FlashXmlAnimationDefinition;

class FlashXmlStageRoot : public GameObject {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    float PlaybackRate = 1;

    // The tree advances by delta × PlaybackRate.
    void Update(float delta) override;

    // A stage for a definition: the texture's quad 0 as its invisible own image (fully transparent, not
    // passing its colour to the parts), sized to the animation (rounded, halves to even).
    static std::shared_ptr<FlashXmlStageRoot> Create(const FlashXmlAnimationDefinition& definition,
                                                     std::string_view textureName);
};

}  // namespace corvx
