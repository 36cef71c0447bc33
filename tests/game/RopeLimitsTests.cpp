// A level file asking for hundreds of ropes: the ropes a level ties, in all and on one candy, stop at
// the level limits with one log line, so that the quadratic rope work cannot hang the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ScreenPresentation.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/Grab.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;
using testing::ScopedLogCapture;

class RopeLimits : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
};

TEST_F(RopeLimits, ALevelTiesNoMoreRopesThanItsLimitsAndLogsOnce) {
    const struct {
        const char* name;
        int candies;
        int grabsPerCandy;
        size_t ropes;         // tied in all
        size_t mostOnACandy;  // on the candy with most
    } cases[] = {
        {"a few", 1, 4, 4, 4},
        {"hundreds on one candy", 1, 300, GameSceneLimits::MaxRopesPerCandy,
         GameSceneLimits::MaxRopesPerCandy},
        // Each candy's ropes up to its limit: short ropes on a few candies are well inside the budget.
        {"many candies", 4, 30, 4 * GameSceneLimits::MaxRopesPerCandy, GameSceneLimits::MaxRopesPerCandy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string objects;
        for (int candy = 0; candy < c.candies; ++candy) {
            const std::string number = std::to_string(candy + 1);
            const std::string x = std::to_string(100 + candy * 120);
            objects += "<candy x=\"" + x + "\" y=\"200\" candyNumber=\"" + number + "\"/>";
            for (int i = 0; i < c.grabsPerCandy; ++i)
                objects += "<grab x=\"" + std::to_string(60 + candy * 120 + i % 80) +
                           "\" y=\"60\" length=\"150\" radius=\"-1\" candyNumber=\"" + number + "\"/>";
        }
        ScopedLogCapture log;
        LevelPlayer player;
        ASSERT_TRUE(player.LoadText(Level(objects)));
        player.Run(30, false);  // the ropes work on the candies for half a second
        std::map<const ConstrainedPoint*, size_t> perCandy;
        size_t ropes = 0;
        for (const auto& grab : player.Scene().grabs)
            if (const auto rope = grab->Rope()) {
                ++ropes;
                ++perCandy[rope->tail.get()];
            }
        size_t most = 0;
        for (const auto& [candy, count] : perCandy) most = std::max(most, count);
        EXPECT_EQ(ropes, c.ropes);
        EXPECT_EQ(most, c.mostOnACandy);
        int logged = 0;
        for (const auto& entry : log->Entries()) logged += entry.eventName == "TooManyRopes";
        EXPECT_EQ(logged, ropes == static_cast<size_t>(c.candies * c.grabsPerCandy) ? 0 : 1);
    }
}

// The limit on one candy counts the candy a rope ends on, not the text of its number: spellings that
// reach the same candy ("1", " 1", "a" and "A"), and numbers no candy has (the first candy takes those).
TEST_F(RopeLimits, ACandysRopesCountHoweverItsNumberIsSpelled) {
    const struct {
        const char* name;
        std::string candies;
        std::vector<const char*> spellings;  // nullptr: no candyNumber at all
    } cases[] = {
        {"the first candy by any name", R"(<candy x="300" y="200"/>)", {nullptr, "", "0", "00", " 0"}},
        {"padded numbers",
         R"(<candy x="200" y="200" candyNumber="2"/><candy x="500" y="200" candyNumber="1"/>)",
         {"1", " 1", "1 ", "\t1"}},
        {"any case", R"(<candy x="300" y="200" candyNumber="a"/>)", {"a", "A", " A "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string objects = c.candies;
        for (int i = 0; i < 120; ++i) {
            const char* number = c.spellings[static_cast<size_t>(i) % c.spellings.size()];
            objects += "<grab x=\"" + std::to_string(200 + i) + "\" y=\"60\" length=\"150\" radius=\"-1\"" +
                       (number ? " candyNumber=\"" + std::string(number) + "\"" : std::string()) + "/>";
        }
        ScopedLogCapture log;
        LevelPlayer player;
        ASSERT_TRUE(player.LoadText(Level(objects)));
        std::map<const ConstrainedPoint*, size_t> perCandy;
        for (const auto& grab : player.Scene().grabs)
            if (const auto rope = grab->Rope()) ++perCandy[rope->tail.get()];
        ASSERT_EQ(perCandy.size(), 1u);
        EXPECT_EQ(perCandy.begin()->second, GameSceneLimits::MaxRopesPerCandy);
        EXPECT_TRUE(log->Contains("", "TooManyRopes"));
    }
}

// The longest rope the level's work budget takes (20000 units, far longer than the window is high): its
// curve gathers in the window, and a frame told what the window shows leaves none of its strokes out.
TEST_F(RopeLimits, ALevelOfTheLongestRopesLosesNoStrokeInView) {
    constexpr int kRopes = 1;
    std::string objects;
    for (int i = 0; i < kRopes; ++i) {
        const std::string number = std::to_string(i + 1), x = std::to_string(40 + i * 50);
        objects += "<candy x=\"" + x + "\" y=\"200\" candyNumber=\"" + number + "\"/><grab x=\"" + x +
                   "\" y=\"40\" length=\"6666\" radius=\"-1\" candyNumber=\"" + number + "\"/>";
    }
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(objects)));
    player.Run(30, false);
    size_t longest = 0;
    for (const auto& grab : player.Scene().grabs)
        if (const auto rope = grab->Rope()) longest = std::max(longest, rope->parts.size());
    EXPECT_GT(longest, 180u);

    const auto strokes = [&](std::optional<Rectangle> view) {
        testing::ScopedRecordingBackend backend;
        backend->visibleArea = view;
        player.Scene().Draw();
        int count = 0;
        for (const testing::RenderCall* strip : backend->Find("DrawTriangleStrip"))
            count += strip->colorVertices.size() == 10;
        return count;
    };
    const int everything = strokes(std::nullopt);
    const int inView = strokes(ScreenPresentation::Current().ViewRect);
    EXPECT_GE(everything, kRopes * 180 * 4);
    EXPECT_EQ(inView, everything);
}

}  // namespace
}  // namespace corvx
