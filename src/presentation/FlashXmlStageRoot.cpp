// The stage element of Flash-XML animations.
#include "presentation/FlashXmlStageRoot.h"

#include <cmath>

#include "content/ResourceLookup.h"
#include "presentation/FlashXmlDefinition.h"

namespace corvx {

void FlashXmlStageRoot::Update(float delta) {
    GameObject::Update(delta * PlaybackRate);
}

std::shared_ptr<FlashXmlStageRoot> FlashXmlStageRoot::Create(const FlashXmlAnimationDefinition& definition,
                                                             std::string_view textureName) {
    auto stage = std::make_shared<FlashXmlStageRoot>();
    stage->InitWithTexture(ResourceLookup::GetTexture(textureName));
    stage->SetDrawQuad(0);
    stage->color = RGBAColor{0, 0, 0, 0};
    stage->passColorToChildren = false;
    // Sizes from an editable file: anything that is not a sane size gives an empty stage.
    const auto size = [](float value) {
        const float rounded = std::nearbyint(value);
        return rounded >= 0 && rounded < 1.0e6f ? static_cast<int>(rounded) : 0;
    };
    stage->width = size(definition.Width);
    stage->height = size(definition.Height);
    return stage;
}

}  // namespace corvx
