// The scene's one-shot Flash-XML effects as the game installs them: an axe's chain cut and a bomb's
// explosion appear in the scene's effects pool and leave it when their animation ends; a file that
// cannot be read is reported once and the level plays on.
#include <gtest/gtest.h>

#include <memory>

#include "app/SceneFlashEffects.h"
#include "content/ResourceLookup.h"
#include "game/GameScene.h"
#include "presentation/AtlasSheets.h"
#include "presentation/FlashXmlStageRoot.h"
#include "support/CapturingLog.h"
#include "visual/AnimationsPool.h"

namespace corvx {
namespace {

// The image starts at 60,50, which is not the middle of the 120 by 120 stage, so the test can tell
// the anchor from the centre. The stage's own timeline runs to 0.5 s, beyond the image's 0.3 s.
const char* const ChainCut = R"(<FlashAnimation width="120" height="120" src="fx_cut_chain">
  <Image name="flash" src="fx_cut_chain" quadToDraw="1"><Timeline ID="0"><Pos>60,50(0)@0+70,40(0)@0.3</Pos></Timeline></Image>
  <Timeline ID="0"><Action>AC_SV,self,0,1(0)@0+AC_SV,self,0,1(0)@0.5</Action></Timeline>
</FlashAnimation>)";

// Here the image stands at 150,150, the exact middle of the stage, and the timeline runs to 0.8 s.
const char* const Explosion = R"(<FlashAnimation width="300" height="300" src="fx_explosion">
  <Image name="boom" src="fx_explosion" quadToDraw="1"><Timeline ID="0"><Pos>150,150(0)@0</Pos></Timeline></Image>
  <Timeline ID="0"><Action>AC_SV,self,0,1(0)@0+AC_SV,self,0,1(0)@0.8</Action></Timeline>
</FlashAnimation>)";

class SceneEffects : public ::testing::Test {
protected:
    void SetUp() override {
        sheets.Add("fx_cut_chain", 6);
        sheets.Add("fx_explosion", 3);
        scene = std::make_shared<GameScene>();
        scene->textures = [](std::string_view name) { return ResourceLookup::GetTexture(name); };
        effects = std::make_shared<SceneFlashEffects>(scene->textures);
        // The scene reaches its effects through this member. The chain cut test spawns through the
        // scene's context and so depends on it.
        scene->effects = effects;
    }
    std::shared_ptr<FlashXmlStageRoot> Effect(int id) {
        // A child of another kind gives null, which lets callers search the pool for a stage.
        return std::dynamic_pointer_cast<FlashXmlStageRoot>(scene->effectsPool->GetChild(id));
    }
    void Run(float seconds) {
        // Only the pool is advanced, not the scene. The steps overshoot slightly: 0.6 s takes 38
        // steps, or 0.608 s.
        for (float t = 0; t < seconds; t += 0.016f) scene->effectsPool->Update(0.016f);
    }

    // Declared ahead of the scene and the effects, so it is destroyed after them.
    testing::AtlasSheets sheets;
    testing::ScopedLogCapture log;
    std::shared_ptr<GameScene> scene;
    std::shared_ptr<SceneFlashEffects> effects;
};

TEST_F(SceneEffects, AChainCutPlaysAtItsStageAnchorAndRetiresItself) {
    sheets.content.Write("images/animations/fx_cut_chain.xml", ChainCut);
    scene->Context().SpawnChainCutEffectAt({400, 500}, nullptr);
    std::shared_ptr<FlashXmlStageRoot> cut;
    // The pool may hold other children besides the stage, so the first eight ids are searched. For
    // the same reason the count is later compared with its earlier value and not with 0.
    for (int id = 0; id < 8 && !cut; ++id) cut = Effect(id);
    ASSERT_NE(cut, nullptr);
    // The draw position is worked out only on this call, so it has to come before the two checks.
    cut->CalculateTopLeft();
    EXPECT_EQ(cut->drawX, 400 - 60);
    EXPECT_EQ(cut->drawY, 500 - 50);
    const int before = scene->effectsPool->ChildsCount();
    Run(0.6f);
    EXPECT_EQ(cut->parent, nullptr);
    EXPECT_LT(scene->effectsPool->ChildsCount(), before);
}

TEST_F(SceneEffects, AnExplosionIsCentredOnTheBomb) {
    sheets.content.Write("images/animations/fx_explosion.xml", Explosion);
    effects->SpawnExplosion(*scene->effectsPool, {800, 300});
    ASSERT_EQ(scene->effectsPool->ChildsCount(), 1);
    const auto boom = Effect(0);
    ASSERT_NE(boom, nullptr);
    boom->CalculateTopLeft();
    EXPECT_EQ(boom->drawX, 800 - 150);
    EXPECT_EQ(boom->drawY, 300 - 150);
    Run(0.9f);
    EXPECT_EQ(scene->effectsPool->ChildsCount(), 0);
}

TEST_F(SceneEffects, AnEffectThatCannotBeReadIsReportedOnceAndLeftOut) {
    // No XML was written for this test, so both spawns fail to read the file, yet only the first
    // may be logged.
    effects->SpawnExplosion(*scene->effectsPool, {800, 300});
    effects->SpawnExplosion(*scene->effectsPool, {800, 300});
    EXPECT_EQ(scene->effectsPool->ChildsCount(), 0);
    int reports = 0;
    for (const auto& entry : log->Entries())
        if (entry.eventName == "EffectUnavailable") {
            EXPECT_NE(entry.message.find("fx_explosion.xml"), std::string::npos);
            ++reports;
        }
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace corvx
