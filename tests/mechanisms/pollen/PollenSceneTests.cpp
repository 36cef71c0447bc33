// The pollen along the bee paths: a dot every 44 units from each segment's start, a short segment one
// dot at its start, none along a hidden path, every dot in view drawn, and a path too long for the
// pollen cut short at the most dots with a log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/pollen/PollenDrawer.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

class PollenScene : public testing::MechanismSceneFixture {
protected:
    static std::shared_ptr<PollenDrawer> Drawer(GameScene& scene) {
        for (const auto& drawer : scene.Mechanisms().InRole<PollenDrawer>()) return drawer;
        return nullptr;
    }
};

TEST_F(PollenScene, ASegmentGetsADotEvery44UnitsFromItsStartAndAShortOneADotAtItsStart) {
    struct Case {
        Vector to;
        int dots;
    };
    for (const Case& c :
         {Case{{100, 0}, 3}, Case{{0, 88}, 3}, Case{{43, 0}, 1}, Case{{0, 0}, 1}, Case{{44, 0}, 2}}) {
        PollenDrawer drawer(LevelTextureSource{}, 7);
        drawer.FillWithPolenFromPathIndexToPathIndex({{10, 20}, {10 + c.to.X, 20 + c.to.Y}}, 0, 1);
        ASSERT_EQ(drawer.Dots().size(), static_cast<size_t>(c.dots)) << c.to;
        for (size_t i = 0; i < drawer.Dots().size(); ++i) {
            const auto& dot = drawer.Dots()[i];
            const float along = 44.0f * static_cast<float>(i);
            const float length = std::hypot(c.to.X, c.to.Y);
            const Vector expected = length > 0
                                        ? Vector{10 + c.to.X / length * along, 20 + c.to.Y / length * along}
                                        : Vector{10, 20};
            EXPECT_LE(std::fabs(dot.x - expected.X), 2.0f);
            EXPECT_LE(std::fabs(dot.y - expected.Y), 2.0f);
            EXPECT_EQ(dot.parentIndex, 0);
            // Each dot pulses within its bounds, never above full size or brightness.
            EXPECT_LE(dot.scaleX, 1.0f);
            EXPECT_GE(dot.alpha, 0.3f);
            EXPECT_LE(dot.alpha, 1.0f);
        }
    }
}

TEST_F(PollenScene, ABeePathGetsItsPollenAndAHiddenOneNone) {
    auto player =
        Play(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1" path="90,0"/>)");
    const auto drawer = Drawer(player->Scene());
    ASSERT_TRUE(drawer);
    // 90 level units are 270 world units: dots at 0, 44, ... 264.
    EXPECT_EQ(drawer->Dots().size(), 7u);
    const auto before = drawer->Dots();
    player->Run(30, false);
    EXPECT_NE(drawer->Dots()[0].alpha, before[0].alpha);  // they pulse
    drawer->Draw();

    auto hidden = Play(R"(<candy x="426" y="150"/>
        <grab x="426" y="40" length="110" radius="-1" path="90,0" hidePath="true"/>)");
    EXPECT_FALSE(Drawer(hidden->Scene()));
}

TEST_F(PollenScene, EveryDotIsDrawnTheLastOneAndALonelyOneToo) {
    // One dot (a segment shorter than the spacing), three, and a bee path's seven.
    for (const Vector to : {Vector{10, 0}, Vector{100, 0}, Vector{270, 0}}) {
        PollenDrawer drawer(testing::LevelPlayer::ShippedTextures(), 3);
        drawer.FillWithPolenFromPathIndexToPathIndex({{10, 20}, {10 + to.X, 20 + to.Y}}, 0, 1);
        ASSERT_FALSE(drawer.Dots().empty());
        testing::ScopedRecordingBackend backend;
        drawer.Draw();
        EXPECT_EQ(backend->Count("DrawTriangleStrip"), static_cast<int>(drawer.Dots().size())) << to;
    }
}

TEST_F(PollenScene, OnlyTheDotsInViewAreDrawnAsTheyWere) {
    // The most dots there are, along a line running far out of a view of 2560 by 1440.
    PollenDrawer drawer(testing::LevelPlayer::ShippedTextures(), 5);
    drawer.FillWithPolenFromPathIndexToPathIndex({{-5000, 700}, {2000000, 700}}, 0, 1);
    ASSERT_EQ(drawer.Dots().size(), static_cast<size_t>(PollenDrawer::MaxDots));
    testing::ScopedRecordingBackend backend;
    drawer.Draw();
    const auto all = backend->Find("DrawTriangleStrip");
    ASSERT_EQ(all.size(), drawer.Dots().size());
    std::vector<std::vector<Vector3>> atStart;
    for (const testing::RenderCall* dot : all)
        atStart.push_back({dot->texturedVertices.at(0).position, dot->texturedVertices.at(3).position});
    backend->ClearCalls();

    backend->visibleArea = Rectangle{0, 0, 2560, 1440};
    drawer.Draw();
    std::vector<std::vector<Vector3>> drawn;
    for (const testing::RenderCall* dot : backend->Find("DrawTriangleStrip"))
        drawn.push_back({dot->texturedVertices.at(0).position, dot->texturedVertices.at(3).position});
    // The dots across the view's 2560 units, 44 apart, each exactly where the full drawing put it.
    EXPECT_GE(drawn.size(), 2560u / 44u);
    EXPECT_LE(drawn.size(), 2560u / 44u + 4u);
    EXPECT_TRUE(std::search(atStart.begin(), atStart.end(), drawn.begin(), drawn.end()) != atStart.end());
    for (const auto& dot : drawn) {
        EXPECT_GT(dot[1].X, -100.0f);  // the view, give or take a dot's reach
        EXPECT_LT(dot[0].X, 2660.0f);
    }
}

TEST_F(PollenScene, APathTooLongForThePollenGetsTheMostDotsAndOneLogLineNamingTheLevel) {
    struct Case {
        std::string path;
        size_t dots;
        int logLines;
    };
    // 90 level units get 7 dots; three legs of 13000 units, each as far as a path may reach, want about 2600.
    for (const Case& c : {Case{"90,0", 7, 0}, Case{"13000,0,0,0,13000,0", PollenDrawer::MaxDots, 1}}) {
        testing::ScopedLogCapture log;
        auto player = Play(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1" path=")" +
                           c.path + R"("/>)");
        const auto drawer = Drawer(player->Scene());
        ASSERT_TRUE(drawer) << c.path;
        EXPECT_EQ(drawer->Dots().size(), c.dots) << c.path;
        int lines = 0;
        for (const auto& entry : log->Entries()) {
            if (entry.eventName != "PollenDotsCapped") continue;
            ++lines;
            EXPECT_NE(entry.message.find("test.xml"), std::string::npos) << entry.message;
        }
        EXPECT_EQ(lines, c.logLines) << c.path;
    }
}

}  // namespace
}  // namespace corvx
