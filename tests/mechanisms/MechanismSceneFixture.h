// The shared set-up of the mechanism families' scene tests: a level of given objects played through the
// harness with the game's catalog and shipped pictures, its sounds recorded, the physics globals reset.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/SceneEffects.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/LevelPlayer.h"

namespace corvx::testing {

class RecordingEffects : public ISceneEffects {
public:
    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }
    std::vector<std::string> sounds;
};

class MechanismSceneFixture : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }

    // A level of the given objects, with the game's mechanism catalog and recorded sounds.
    std::unique_ptr<LevelPlayer> Play(const std::string& objects) {
        auto player = std::make_unique<LevelPlayer>([this](GameScene& scene) {
            scene.textures = LevelPlayer::ShippedTextures();
            scene.effects = effects;
        });
        EXPECT_TRUE(player->LoadText(Level(objects)));
        return player;
    }

    static CandyBody& MainBody(GameScene& scene) { return *scene.Bodies().candies.at(0)->WholeBody; }

    std::shared_ptr<RecordingEffects> effects = std::make_shared<RecordingEffects>();
};

}  // namespace corvx::testing
