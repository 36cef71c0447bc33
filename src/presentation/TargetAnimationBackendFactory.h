// Chooses and builds the animation backend of one monster.
#pragma once

#include <cstdint>
#include <memory>

namespace corvx {

class ITargetAnimationBackend;

class TargetAnimationBackendFactory {
public:
    // `targetType` is the level's "targetType" (0 when absent): 1 forces the classic monster, i + 1
    // the Flash-XML skin i, and 0 or any value beyond the skins the player's choice. The flags go to
    // the classic backend.
    static std::shared_ptr<ITargetAnimationBackend> CreateForTarget(int32_t targetType, bool sleep, bool xmas,
                                                                    bool hat, bool hatGreeting,
                                                                    bool vantrelIdle);
    // The skin index for a target type, given the number of Flash-XML skins and the player's choice;
    // 0 is the classic monster.
    static int32_t ResolveSkinIndex(int32_t targetType, int32_t flashSkinCount, int32_t selectedSkinIndex);
    // The skin a level's "targetType" shows with the skins registered now and the player's choice.
    static int32_t SkinIndexForTarget(int32_t targetType);
};

}  // namespace corvx
