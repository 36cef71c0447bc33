// The classic backend for skin 0. No Flash-XML skins are registered yet, so every target resolves to
// the classic monster.
#include "presentation/TargetAnimationBackendFactory.h"

#include "presentation/OriginalTargetAnimationBackend.h"

namespace corvx {

namespace {
// Until the skin registry answers: no Flash-XML skins, and the player's choice is the classic monster.
constexpr int32_t RegisteredFlashSkins = 0;
constexpr int32_t SelectedSkin = 0;
}  // namespace

int32_t TargetAnimationBackendFactory::ResolveSkinIndex(int32_t targetType, int32_t flashSkinCount,
                                                        int32_t selectedSkinIndex) {
    if (targetType >= 1 && static_cast<int64_t>(targetType) <= static_cast<int64_t>(flashSkinCount) + 1)
        return targetType - 1;
    return selectedSkinIndex;
}

int32_t TargetAnimationBackendFactory::SkinIndexForTarget(int32_t targetType) {
    return ResolveSkinIndex(targetType, RegisteredFlashSkins, SelectedSkin);
}

std::shared_ptr<ITargetAnimationBackend> TargetAnimationBackendFactory::CreateForTarget(
    int32_t targetType, bool sleep, bool xmas, bool hat, bool hatGreeting, bool vantrelIdle) {
    const int32_t skin = SkinIndexForTarget(targetType);
    // Skin 0, and any skin without a Flash-XML backend to show it, is the classic monster.
    (void)skin;
    return std::make_shared<OriginalTargetAnimationBackend>(sleep, xmas, hat, hatGreeting, vantrelIdle);
}

}  // namespace corvx
