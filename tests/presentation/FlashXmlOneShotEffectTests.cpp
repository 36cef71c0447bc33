// One-shot Flash-XML effects: where a spawned stage stands, the timeline it plays, and how a pool
// retires it when its root timeline ends (or keeps it when the id has none); the stage's playback rate.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "presentation/AtlasSheets.h"
#include "presentation/FlashXmlImage.h"
#include "presentation/FlashXmlImporter.h"
#include "presentation/FlashXmlOneShotEffect.h"
#include "presentation/FlashXmlStageRoot.h"
#include "visual/AnimationsPool.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

// Two parts; timeline 0 has a root timeline of 0.5 s, timeline 3 only part timelines.
const char* const Burst = R"(<FlashAnimation width="120.5" height="81" src="fx_explosion">
  <Image name="flash" src="fx_explosion" quadToDraw="1">
    <Timeline ID="3"><Scale>1,1(0)@0</Scale></Timeline>
    <Timeline ID="0"><Pos>40,30(0)@0+60,20(0)@0.4</Pos></Timeline>
  </Image>
  <Image name="smoke" src="fx_explosion" quadToDraw="2">
    <Timeline ID="0"><Pos>10,10(0)@0</Pos></Timeline>
    <Timeline ID="3"><Pos>10,10(0)@0+10,0(0)@2</Pos></Timeline>
  </Image>
  <Timeline ID="0"><Action>AC_SV,self,0,1(0)@0+AC_SV,self,0,1(0)@0.5</Action></Timeline>
</FlashAnimation>)";

class OneShotEffect : public ::testing::Test {
protected:
    void SetUp() override {
        sheets.Add("fx_explosion", 3);
        pool = std::make_shared<AnimationsPool>();
    }
    void WriteEffect(const std::string& file, const std::string& text) {
        sheets.content.Write("images/animations/" + file, text);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) pool->Update(0.05f);
    }

    testing::AtlasSheets sheets;
    std::shared_ptr<AnimationsPool> pool;
};

TEST_F(OneShotEffect, TheStageAnchorIsTheFirstPositionOfTheFirstPart) {
    WriteEffect("burst.xml", Burst);
    const FlashXmlOneShotEffect effect("burst.xml", "fx_explosion", false);
    // Timeline 3 comes first in the file and has no position: timeline 0's first key frame counts.
    EXPECT_EQ(effect.StageAnchor(), (Vector{40, 30}));

    const auto stage = effect.SpawnInto(*pool, 0, 500, 300, 30);
    EXPECT_EQ(pool->GetChild(0), stage);
    EXPECT_TRUE(stage->hasCustomAnchor);
    EXPECT_EQ(stage->customAnchorX, 40);
    EXPECT_EQ(stage->width, 120);  // 120.5 rounds half to even
    EXPECT_EQ(stage->height, 81);
    EXPECT_EQ(stage->rotation, 30);
    stage->CalculateTopLeft();
    // The anchor point of the animation lands on the spawn point.
    EXPECT_EQ(stage->drawX, 500 - 40);
    EXPECT_EQ(stage->drawY, 300 - 30);
    // The stage's own picture is never seen; the parts keep their own colour.
    EXPECT_EQ(stage->color.a, 0);
    EXPECT_FALSE(stage->passColorToChildren);
}

TEST_F(OneShotEffect, WithoutPositionsTheAnchorIsTheStageCentreAndCentredSpawnsUseTheCentre) {
    WriteEffect("still.xml", R"(<FlashAnimation width="90" height="50" src="fx_explosion">
        <Image src="fx_explosion"><Timeline ID="0"><Scale>1,1(0)@0</Scale></Timeline></Image>
        </FlashAnimation>)");
    WriteEffect("empty.xml", R"(<FlashAnimation width="30" height="10" src="fx_explosion"/>)");
    EXPECT_EQ(FlashXmlOneShotEffect("still.xml", "fx_explosion", false).StageAnchor(), (Vector{45, 25}));
    EXPECT_EQ(FlashXmlOneShotEffect("empty.xml", "fx_explosion", false).StageAnchor(), (Vector{15, 5}));

    const auto stage =
        FlashXmlOneShotEffect("still.xml", "fx_explosion", true).SpawnInto(*pool, 0, 200, 100, 0);
    EXPECT_EQ(stage->anchor, Anchor::Center);
    EXPECT_EQ(stage->parentAnchor, Anchor::TopLeft);
    stage->CalculateTopLeft();
    EXPECT_EQ(stage->drawX, 200 - 45);
    EXPECT_EQ(stage->drawY, 100 - 25);
}

TEST_F(OneShotEffect, ASpawnPlaysItsIdOnThePartsThatHaveItAndRetiresWhenItsRootTimelineEnds) {
    WriteEffect("burst.xml", Burst);
    const FlashXmlOneShotEffect effect("burst.xml", "fx_explosion", true);
    const auto first = effect.SpawnInto(*pool, 0, 100, 100, 0);
    const auto second = effect.SpawnInto(*pool, 0, 300, 100, 0);
    EXPECT_EQ(pool->GetChild(1), second);  // each spawn under the lowest free id
    ASSERT_EQ(first->ChildsCount(), 2);
    for (const int part : {0, 1}) {
        const auto image = std::dynamic_pointer_cast<FlashXmlImage>(first->GetChild(part));
        EXPECT_TRUE(image->visible);
        EXPECT_EQ(image->currentTimelineId, 0);
    }
    EXPECT_EQ(first->currentTimelineId, 0);

    Run(0.4f);
    EXPECT_EQ(pool->ChildsCount(), 2);
    Run(0.3f);
    EXPECT_EQ(pool->ChildsCount(), 0);  // both removed after their 0.5 s
    EXPECT_EQ(first->parent, nullptr);
}

TEST_F(OneShotEffect, AnIdWithoutARootTimelineStaysWithItsParent) {
    WriteEffect("burst.xml", Burst);
    const FlashXmlOneShotEffect effect("burst.xml", "fx_explosion", true);
    const auto stage = effect.SpawnInto(*pool, 3, 100, 100, 0);
    EXPECT_EQ(stage->currentTimelineId, -1);
    Run(3);
    EXPECT_EQ(pool->ChildsCount(), 1);
    // Its parts played their own timelines to the end all the same.
    const auto smoke = std::dynamic_pointer_cast<FlashXmlImage>(stage->GetChild(1));
    EXPECT_EQ(smoke->y, 0);
}

TEST_F(OneShotEffect, OneParseServesEverySpawnAndABrokenFileThrowsTheImportersError) {
    WriteEffect("burst.xml", Burst);
    const int before = FlashXmlImporter::ParseCount();
    const FlashXmlOneShotEffect a("burst.xml", "fx_explosion", true);
    const FlashXmlOneShotEffect b("burst.xml", "fx_explosion", false);
    for (int i = 0; i < 3; ++i) a.SpawnInto(*pool, 0, 0, 0, 0);
    EXPECT_EQ(FlashXmlImporter::ParseCount(), before + 1);
    EXPECT_EQ(a.Definition(), b.Definition());

    WriteEffect("broken.xml", R"(<FlashAnimation src="fx_explosion"><Image src="fx_explosion">
        <Timeline ID="0"><Pos>1,1@0</Pos></Timeline></Image></FlashAnimation>)");
    EXPECT_THROW(FlashXmlOneShotEffect("broken.xml", "fx_explosion", true), FlashXmlTokenError);
    EXPECT_ANY_THROW(FlashXmlOneShotEffect("missing.xml", "fx_explosion", true));
}

TEST_F(OneShotEffect, TheStageRunsItsWholeTreeAtItsPlaybackRate) {
    WriteEffect("burst.xml", Burst);
    const FlashXmlOneShotEffect effect("burst.xml", "fx_explosion", true);
    const auto slow = effect.SpawnInto(*pool, 0, 0, 0, 0);
    const auto normal = effect.SpawnInto(*pool, 0, 0, 0, 0);
    slow->PlaybackRate = 0.5f;
    Run(0.7f);
    // Half speed: 0.35 s of its 0.5 s root timeline have passed, so only the other one is gone.
    EXPECT_EQ(pool->ChildsCount(), 1);
    EXPECT_EQ(pool->GetChild(0), slow);
    const auto flash = std::dynamic_pointer_cast<FlashXmlImage>(slow->GetChild(0));
    EXPECT_NEAR(flash->x, 40 + 20 * (0.35f / 0.4f), 1.5f);
    Run(0.4f);
    EXPECT_EQ(pool->ChildsCount(), 0);
}

}  // namespace
}  // namespace corvx
