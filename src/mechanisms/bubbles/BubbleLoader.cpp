// The bubble's level element.
#include "mechanisms/bubbles/BubbleLoader.h"

#include <memory>

#include "game/GameScene.h"
#include "game/LevelObjectFactory.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleMechanism.h"

namespace corvx {

namespace {

std::shared_ptr<BubbleMechanism> LevelBubbles(GameScene& scene) {
    for (const auto& mechanism : scene.mechanisms)
        if (auto bubbles = std::dynamic_pointer_cast<BubbleMechanism>(mechanism)) return bubbles;
    auto bubbles = std::make_shared<BubbleMechanism>(scene.textures ? scene.textures("obj_bubble") : nullptr);
    scene.AddMechanism(bubbles);
    return bubbles;
}

}  // namespace

void BubbleLoader::Register(GameScene& scene) {
    scene.Factory().Register(
        "bubble", [](GameScene& scene, const pugi::xml_node& element, const LevelPlacement& placement) {
            const auto mechanism = LevelBubbles(scene);
            auto bubble = std::make_shared<Bubble>();
            bubble->InitAt(scene.textures ? scene.textures("obj_bubble") : nullptr, placement.Place(element));
            mechanism->Add(bubble);
        });
}

}  // namespace corvx
