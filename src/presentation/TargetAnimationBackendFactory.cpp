// The monster's backend: the classic sprite sheets for skin 0, the skin's Flash-XML animation otherwise.
#include "presentation/TargetAnimationBackendFactory.h"

#include "presentation/FlashXmlTargetAnimationBackend.h"
#include "presentation/MimboSkinRegistry.h"
#include "presentation/OriginalTargetAnimationBackend.h"

namespace corvx {

int32_t TargetAnimationBackendFactory::ResolveSkinIndex(int32_t targetType, int32_t flashSkinCount,
                                                        int32_t selectedSkinIndex) {
    // With 3 Flash-XML skins, 1 gives skin 0, 4 gives skin 3, and 0, 5 or a negative value falls
    // back to the selected index. The comparison is done in 64 bits so that adding 1 cannot
    // overflow for the largest skin count.
    if (targetType >= 1 && static_cast<int64_t>(targetType) <= static_cast<int64_t>(flashSkinCount) + 1)
        return targetType - 1;
    return selectedSkinIndex;
}

int32_t TargetAnimationBackendFactory::SkinIndexForTarget(int32_t targetType) {
    return ResolveSkinIndex(targetType, static_cast<int32_t>(MimboSkinRegistry::Skins().size()),
                            MimboSkinRegistry::GetSelectedSkinIndex());
}

std::shared_ptr<ITargetAnimationBackend> TargetAnimationBackendFactory::CreateForTarget(
    int32_t targetType, bool sleep, bool xmas, bool hat, bool hatGreeting, bool vantrelIdle) {
    const int32_t skin = SkinIndexForTarget(targetType);
    // Skin 0 is handled before the registry is asked for an XML definition. For the other skins
    // the five flags have no effect.
    if (skin == 0)
        return std::make_shared<OriginalTargetAnimationBackend>(sleep, xmas, hat, hatGreeting, vantrelIdle);
    return std::make_shared<FlashXmlTargetAnimationBackend>(MimboSkinRegistry::GetXmlSkinDefinition(skin));
}

}  // namespace corvx
