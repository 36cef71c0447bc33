// The level box: the count-up of the star bonus and the time into the score, its texts, confetti after
// three stars, the playtest box with only REPLAY, clamped star counts and the controller that leaves
// after quitting.
#include "menus/BoxOpenClose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <vector>

#include "content/ResourceLookup.h"
#include "core/TimerManager.h"
#include "presentation/HalloweenBatSwarm.h"
#include "presentation/SpecialEvents.h"
#include "support/CapturingLog.h"
#include "support/MenuFixture.h"
#include "visual/Button.h"
#include "visual/DesignExtent.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/Text.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class RecordingDelegate : public IButtonDelegation {
public:
    void OnButtonPressed(int buttonId) override { pressed.push_back(buttonId); }
    std::vector<int> pressed;
};

// Stands in for the game controller: counts how often it is told to leave.
class LeavingController : public ViewController {
public:
    using ViewController::ViewController;
    void Deactivate() override { ++deactivations; }
    int deactivations = 0;
};

TEST(BoxTimeText, RoundsHalvesToEvenAndPadsSeconds) {
    const std::pair<float, const char*> cases[] = {{75.4f, "1:15"}, {8.5f, "0:08"}, {9.5f, "0:10"},
                                                   {0, "0:00"},     {0.5f, "0:00"}, {59.5f, "1:00"},
                                                   {600, "10:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(BoxOpenClose::TimeText(seconds), text) << seconds;
}

TEST(BoxLevelResultRecord, AddsTheTimeBonusOnlyUnderThirtySeconds) {
    EXPECT_EQ(BoxLevelResult::From(12.0f, 2), (BoxLevelResult{12.0f, 2, 2000, 1800, 3800}));
    EXPECT_EQ(BoxLevelResult::From(29.5f, 3).score, 3050);
    EXPECT_EQ(BoxLevelResult::From(45, 1), (BoxLevelResult{45, 1, 1000, 0, 1000}));
}

class Box : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        StartWith({{0, 8, 0}});
    }
    void TearDown() override {
        if (box) box->Dispose();
        box.reset();
        MenuFixture::TearDown();
    }
    std::shared_ptr<BoxOpenClose> Make(bool playtest) {
        box = std::make_shared<BoxOpenClose>();
        box->InitWithButtonDelegate(delegate, &game, playtest);
        return box;
    }
    // The box's update and the delayed calls, as a frame runs them.
    void Step(float seconds, float dt = 0.01f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            box->Update(dt);
            TimerManager::Update(dt);
        }
    }
    std::string TextOf(const std::string& name) const {
        return std::dynamic_pointer_cast<Text>(box->resultGroup->GetChildWithName(name))->text;
    }
    float AlphaOf(const std::string& name) const { return box->resultGroup->GetChildWithName(name)->color.a; }
    std::set<int> ButtonIds() const {
        std::set<int> ids;
        for (size_t i = 0; i < box->resultGroup->children.SlotCount(); ++i)
            if (const auto button =
                    std::dynamic_pointer_cast<Button>(box->resultGroup->children.SlotAt(i).element))
                ids.insert(button->buttonId);
        return ids;
    }
    static std::string Loc(std::string_view key) { return ResourceLookup::GetString(key, false); }
    // The result group's children of one kind, in child order.
    template <typename T>
    std::vector<std::shared_ptr<T>> ChildrenOf() const {
        std::vector<std::shared_ptr<T>> found;
        for (size_t i = 0; i < box->resultGroup->children.SlotCount(); ++i)
            if (auto child = std::dynamic_pointer_cast<T>(box->resultGroup->children.SlotAt(i).element))
                found.push_back(child);
        return found;
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    LeavingController game{nullptr};
    std::shared_ptr<BoxOpenClose> box;
};

TEST_F(Box, CountsTheStarBonusThenTheTimeIntoTheScoreThenShowsTheFinalScore) {
    Make(false);
    box->ShowResult(2, false);
    box->LevelWon(BoxLevelResult::From(12.0f, 2));  // 2000 + 1800 = 3800
    EXPECT_TRUE(box->resultGroup->IsEnabled());
    EXPECT_FALSE(box->resultGroup->GetChildWithName("scoreValue")->visible);

    Step(0.01f);  // the first update sets the star bonus row up at once
    EXPECT_EQ(box->countPhase, 1);
    EXPECT_EQ(TextOf("dataTitle"), Loc("STAR_BONUS"));
    EXPECT_EQ(TextOf("dataValue"), "2000");
    EXPECT_EQ(TextOf("scoreValue"), "0");
    Step(0.5f);
    EXPECT_LT(AlphaOf("dataTitle"), 0);  // invisible for 0.8 s
    Step(0.55f);                         // 1.06 s: faded in, counting
    EXPECT_EQ(box->countPhase, 2);
    EXPECT_NEAR(AlphaOf("scoreValue"), 1, 1e-4);
    Step(0.5f);  // half-way through the star bonus
    const int shownScore = std::stoi(TextOf("scoreValue"));
    const int shownBonus = std::stoi(TextOf("dataValue"));
    EXPECT_GT(shownScore, 800);
    EXPECT_LT(shownScore, 1200);
    EXPECT_LE(shownScore + shownBonus, 2000);  // both truncated
    Step(0.5f);                                // 2.06 s: fading out
    EXPECT_EQ(box->countPhase, 3);
    EXPECT_EQ(TextOf("scoreValue"), "2000");
    Step(0.2f);  // 2.26 s: the time row
    EXPECT_EQ(box->countPhase, 4);
    EXPECT_EQ(TextOf("dataTitle"), Loc("TIME"));
    EXPECT_EQ(TextOf("dataValue"), "0:12");
    Step(0.7f);  // 2.96 s: counting the time down
    EXPECT_EQ(box->countPhase, 5);
    const int midScore = std::stoi(TextOf("scoreValue"));
    EXPECT_GT(midScore, 2000);
    EXPECT_LT(midScore, 3800);
    Step(0.5f);  // 3.46 s: the final score replaces the running value
    EXPECT_EQ(box->countPhase, 6);
    EXPECT_EQ(TextOf("scoreValue"), "3800");
    EXPECT_EQ(TextOf("dataValue"), "0:00");
    Step(0.2f);
    EXPECT_EQ(box->countPhase, 7);
    EXPECT_EQ(TextOf("dataTitle"), Loc("FINAL_SCORE"));
    EXPECT_EQ(TextOf("dataValue"), "");
    Step(0.2f);
    EXPECT_EQ(box->countPhase, 8);
    EXPECT_FALSE(box->resultStamp->visible);  // no new best asked for
    EXPECT_NEAR(AlphaOf("dataTitle"), 1, 1e-4);
}

TEST_F(Box, AWinAfterThirtySecondsKeepsTheStarBonusAsTheScore) {
    Make(false);
    box->ShowResult(1, false);
    box->LevelWon(BoxLevelResult::From(75.4f, 1));
    Step(2.3f);
    EXPECT_EQ(TextOf("dataValue"), "1:15");
    Step(0.6f);
    EXPECT_EQ(box->countPhase, 5);
    EXPECT_EQ(TextOf("scoreValue"), "1000");
    Step(2);
    EXPECT_EQ(TextOf("scoreValue"), "1000");
}

TEST_F(Box, ANewBestShowsTheStampAtTheEnd) {
    Make(false);
    box->ShowResult(3, true);
    EXPECT_TRUE(box->stampWanted);
    box->LevelWon(BoxLevelResult::From(8.5f, 3));
    Step(3.7f);
    EXPECT_FALSE(box->resultStamp->visible);
    Step(0.2f);
    EXPECT_TRUE(box->resultStamp->IsEnabled());
}

TEST_F(Box, ThreeStarsShowerConfettiOnceTheBoxHasClosed) {
    for (const auto& [stars, particles] : {std::pair{3, 70}, std::pair{2, 0}, std::pair{0, 0}}) {
        Make(false);
        int closed = 0;
        box->boxClosedCallback = [&closed] { ++closed; };
        box->ShowResult(stars, false);
        box->LevelWon(BoxLevelResult::From(9.5f, stars));
        Step(0.3f);
        EXPECT_EQ(box->confettiLayer->ChildsCount(), 0);
        Step(0.3f);  // closed after 0.5 s, then the delayed follow-up
        EXPECT_EQ(closed, 1) << stars;
        EXPECT_EQ(box->confettiLayer->ChildsCount(), particles) << stars;

        // Restarting opens the box; when it is open the confetti and the result are gone.
        box->LevelStart();
        Step(0.6f);
        EXPECT_EQ(box->confettiLayer->ChildsCount(), 0);
        EXPECT_FALSE(box->resultGroup->IsEnabled());
        EXPECT_EQ(box->GetChild(0), nullptr);  // the cover animation is removed
        box->Dispose();
    }
}

TEST_F(Box, APlaytestHasOnlyReplayAndNeverTheStamp) {
    Make(true);
    EXPECT_EQ(ButtonIds(), (std::set<int>{BoxOpenClose::ReplayId}));
    box->ShowResult(3, true);
    EXPECT_FALSE(box->stampWanted);
    box->Dispose();

    Make(false);
    EXPECT_EQ(ButtonIds(),
              (std::set<int>{BoxOpenClose::ReplayId, BoxOpenClose::NextId, BoxOpenClose::MenuId}));
}

TEST_F(Box, StarsAndTitleFollowTheStarsAndOutOfRangeCountsAreClamped) {
    Make(false);
    struct Case {
        int32_t stars;
        int32_t won;
        const char* title;
        bool clamped;
    };
    for (const Case c : {Case{0, 0, "LEVEL_CLEARED1", false}, Case{2, 2, "LEVEL_CLEARED3", false},
                         Case{3, 3, "LEVEL_CLEARED4", false}, Case{9, 3, "LEVEL_CLEARED4", true},
                         Case{-4, 0, "LEVEL_CLEARED1", true}}) {
        ScopedLogCapture log;
        box->ShowResult(c.stars, false);
        int won = 0;
        for (int i = 1; i <= 3; ++i) {
            const auto star = std::dynamic_pointer_cast<Image>(
                box->resultGroup->GetChildWithName("star" + std::to_string(i)));
            won += star->quadToDraw == 13 ? 1 : 0;
            EXPECT_TRUE(star->quadToDraw == 13 || star->quadToDraw == 14);
        }
        EXPECT_EQ(won, c.won) << c.stars;
        EXPECT_EQ(TextOf("passText"), Loc(c.title)) << c.stars;
        EXPECT_EQ(box->confettiWanted, c.won == 3);
        EXPECT_EQ(log->Contains("", "StarsClamped"), c.clamped) << c.stars;
    }
}

TEST_F(Box, QuittingLeavesThroughTheControllerItWasMadeForOnceClosed) {
    Make(false);
    LeavingController other{nullptr};
    box->LevelQuit();
    EXPECT_FALSE(box->resultGroup->visible);  // hidden at once
    Step(0.3f);
    EXPECT_EQ(game.deactivations, 0);  // not before the box has closed
    Step(0.3f);
    EXPECT_EQ(game.deactivations, 1);
    EXPECT_EQ(other.deactivations, 0);
}

// The game screen drives the box through its ResultsBox face: stars and title first, then the record
// flag and its follow-up, then the win.
TEST_F(Box, TheGameScreensCallsReachTheBox) {
    for (const bool playtest : {false, true}) {
        Make(playtest);
        ResultsBox& face = *box;
        face.ShowStars(3, "LEVEL_CLEARED4");
        EXPECT_EQ(TextOf("passText"), Loc("LEVEL_CLEARED4"));
        EXPECT_EQ(face.shownStars, 3);
        face.newRecord = true;
        int closed = 0;
        face.boxClosed = [&closed] { ++closed; };
        face.LevelWon(LevelResult{12.0f, 3, 3000, 1800, 4800});
        EXPECT_EQ(box->levelResult, (BoxLevelResult{12.0f, 3, 3000, 1800, 4800}));
        EXPECT_EQ(box->stampWanted, !playtest) << playtest;  // a record, never in a playtest
        EXPECT_TRUE(box->confettiWanted);
        EXPECT_TRUE(face.won);
        Step(0.6f);
        EXPECT_EQ(closed, 1) << playtest;  // raised once, after the closing
        EXPECT_EQ(box->confettiLayer->ChildsCount(), BoxOpenClose::ConfettiCount);
        Step(4.0f);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(box->resultStamp->visible, !playtest);

        face.LayoutBox(1000.7f, 500.2f, 0.5f);
        EXPECT_EQ(box->width, 1000);
        EXPECT_EQ(box->height, 500);
        EXPECT_FLOAT_EQ(box->resultGroup->scaleX, 0.5f);
        box->Dispose();
    }
}

TEST_F(Box, QuittingRaisesBoxClosedOnceClosedThenLeaves) {
    Make(false);
    std::vector<std::string> order;
    box->boxClosed = [this, &order] { order.push_back("closed/" + std::to_string(game.deactivations)); };
    box->LevelQuit();
    Step(0.3f);
    EXPECT_TRUE(order.empty());
    Step(0.3f);
    EXPECT_EQ(order, (std::vector<std::string>{"closed/0"}));  // before the one deactivation
    EXPECT_EQ(game.deactivations, 1);
}

TEST_F(Box, ButtonsReportTheirIdsToTheDelegate) {
    Make(false);
    for (size_t i = 0; i < box->resultGroup->children.SlotCount(); ++i)
        if (const auto button =
                std::dynamic_pointer_cast<Button>(box->resultGroup->children.SlotAt(i).element))
            if (const auto target = button->delegate.lock()) target->OnButtonPressed(button->buttonId);
    std::sort(delegate->pressed.begin(), delegate->pressed.end());
    EXPECT_EQ(delegate->pressed, (std::vector<int>{5, 8, 9}));
}

// REPLAY, MENU and NEXT stand in one row: each button keeps clear of its neighbours, so no caption is
// drawn over by the next button.
TEST_F(Box, TheResultButtonsStandSideBySideWithoutOverlapping) {
    Make(false);
    auto buttons = ChildrenOf<Button>();
    ASSERT_EQ(buttons.size(), 3u);
    std::sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a->x < b->x; });
    EXPECT_EQ(buttons[0]->buttonId, 8);  // REPLAY on the left
    EXPECT_EQ(buttons[1]->buttonId, 5);  // MENU in the middle, where a playtest's lone REPLAY stands
    EXPECT_EQ(buttons[2]->buttonId, 9);  // NEXT on the right
    for (size_t i = 0; i + 1 < buttons.size(); ++i) {
        EXPECT_FLOAT_EQ(buttons[i]->y, buttons[i + 1]->y);
        // Centre-anchored: the gap between two centres must hold half of each button.
        const float halves = static_cast<float>(buttons[i]->width + buttons[i + 1]->width) * 0.5f;
        EXPECT_GE(buttons[i + 1]->x - buttons[i]->x, halves) << "buttons " << i << " and " << i + 1;
    }
}

// Where an element of the result group stands on a 2560x1440 screen, relative to the middle of the closed
// cover (its round emblem).
Vector FromCoverMiddle(const BoxOpenClose& box, const BaseElement& element) {
    return {box.resultGroup->x + element.x - 1280, box.resultGroup->y + element.y - 720};
}

TEST_F(Box, APlaytestsLoneReplayStandsInTheMiddleUnderTheCover) {
    Make(true);
    box->FitTo({0, 0, 2560, 1440}, 1);
    const auto buttons = ChildrenOf<Button>();
    ASSERT_EQ(buttons.size(), 1u);
    const auto& replay = buttons.front();
    EXPECT_NEAR(FromCoverMiddle(*box, *replay).X, 0, 1);
    EXPECT_GT(FromCoverMiddle(*box, *replay).Y, 0);  // below the texts
}

// The cover's emblem is a disc of radius 372 about the middle; the rows of the count-up stand in one column
// down its middle, the final score's title right above the score, all inside the disc.
TEST_F(Box, TheCountUpRowsStandDownTheMiddleOfTheCoversEmblem) {
    Make(false);
    box->FitTo({0, 0, 2560, 1440}, 1);
    box->ShowResult(3, false);
    box->LevelWon(BoxLevelResult::From(12, 3));
    Step(0.01f);
    const auto title = box->resultGroup->GetChildWithName("dataTitle");
    const auto value = box->resultGroup->GetChildWithName("dataValue");
    const auto score = box->resultGroup->GetChildWithName("scoreValue");
    const Vector starRow = FromCoverMiddle(*box, *title);
    EXPECT_LT(starRow.Y, FromCoverMiddle(*box, *value).Y);
    EXPECT_LT(FromCoverMiddle(*box, *value).Y, FromCoverMiddle(*box, *score).Y);
    Step(6);
    ASSERT_EQ(TextOf("dataTitle"), Loc("FINAL_SCORE"));
    const Vector finalTitle = FromCoverMiddle(*box, *title);
    const Vector finalScore = FromCoverMiddle(*box, *score);
    EXPECT_LT(finalTitle.Y, finalScore.Y);
    for (const Vector at : {starRow, finalTitle, finalScore}) {
        EXPECT_NEAR(at.X, 0, 1);
        // Half a line (small_font is 72 high, the digits 100) still inside the disc.
        EXPECT_LT(std::abs(at.Y) + 50, 372) << at.Y;
    }
}

TEST_F(Box, TheLevelsTitleGoesOnTheRibbonAndShrinksToFitBetweenItsEnds) {
    Make(false);
    box->FitTo({0, 0, 2560, 1440}, 1);
    std::shared_ptr<Image> ribbon;
    for (const auto& image : ChildrenOf<Image>())
        if (image->quadToDraw == 15) ribbon = image;
    ASSERT_NE(ribbon, nullptr);
    const auto title = std::dynamic_pointer_cast<Text>(box->resultGroup->GetChildWithName("levelTitle"));
    ASSERT_NE(title, nullptr);
    for (const std::string& text : {std::string("Level 1-4: The Other Side"), std::string(60, 'W')}) {
        box->ShowLevelTitle(text);
        EXPECT_EQ(title->text, text);
        EXPECT_EQ(box->shownLevelTitle, text);
        EXPECT_FLOAT_EQ(title->x, ribbon->x);
        EXPECT_FLOAT_EQ(title->y, ribbon->y);
        EXPECT_GT(title->width, 0);
        EXPECT_LE(static_cast<float>(title->width) * title->scaleX, static_cast<float>(ribbon->width) - 200)
            << text;
    }
}

TEST_F(Box, ASecondWinRestartsTheCountUpAndReplacesTheCover) {
    Make(false);
    box->ShowResult(2, false);
    box->LevelWon(BoxLevelResult::From(12, 2));
    Step(2.5f);
    const auto firstLayer = box->openCloseLayer;
    box->LevelWon(BoxLevelResult::From(20, 1));
    EXPECT_NE(box->openCloseLayer, firstLayer);
    EXPECT_EQ(box->countPhase, -1);
    Step(0.01f);
    EXPECT_EQ(TextOf("dataValue"), "1000");
}

TEST_F(Box, AtHalloweenBatsTakeTheConfettisPlaceAndACostumeStickerStandsBesideTheResult) {
    using namespace std::chrono;
    SpecialEvents::OverrideToday = local_days{2026y / 10 / 15};
    for (const auto& [stars, swarms] : {std::pair{3, 1}, std::pair{1, 0}}) {
        SCOPED_TRACE(stars);
        Make(false);
        box->ShowResult(stars, false);
        box->LevelWon(BoxLevelResult::From(9.5f, stars));
        Step(0.6f);
        // The panel as the box measured it: without the sticker and bats it has added since.
        box->confettiLayer->visible = false;
        const auto extent = DesignExtent::Measure(box->resultGroup);
        box->confettiLayer->visible = true;
        std::vector<std::shared_ptr<HalloweenBatSwarm>> found;
        std::vector<std::shared_ptr<Image>> stickers;
        for (size_t i = 0; i < box->confettiLayer->children.SlotCount(); ++i) {
            const auto child = box->confettiLayer->children.SlotAt(i).element;
            if (auto swarm = std::dynamic_pointer_cast<HalloweenBatSwarm>(child))
                found.push_back(swarm);
            else if (auto image = std::dynamic_pointer_cast<Image>(child))
                stickers.push_back(image);
        }
        EXPECT_EQ(static_cast<int>(found.size()), swarms);  // and no confetti particle
        EXPECT_EQ(box->confettiLayer->ChildsCount(), swarms + static_cast<int>(stickers.size()));
        ASSERT_EQ(stickers.size(), 1u);
        const auto& sticker = stickers[0];
        EXPECT_EQ(sticker->texture, ResourceLookup::GetTexture("menu_result_screen_halloween"));
        // Clear of the result panel by the 40-unit gap on one side.
        const float halfW = static_cast<float>(sticker->width) * sticker->scaleX / 2;
        const float halfH = static_cast<float>(sticker->height) * sticker->scaleY / 2;
        const bool clear = sticker->x + halfW <= extent.x || sticker->x - halfW >= extent.x + extent.w ||
                           sticker->y + halfH <= extent.y || sticker->y - halfH >= extent.y + extent.h;
        EXPECT_TRUE(clear) << sticker->x << ", " << sticker->y << " beside " << extent.ToString();
        if (!found.empty()) {
            Step(0.5f);
            int bats = 0;
            for (int layer = 0; layer < 3; ++layer) bats += found[0]->LayerContainer(layer)->ChildsCount();
            EXPECT_EQ(bats, 70);
        }
        box->Dispose();
    }
}

TEST_F(Box, TheResultPanelFadesInOnlyOnceTheBoxHasClosedOverTheLevel) {
    Make(false);
    box->ShowResult(2, false);
    box->LevelWon(BoxLevelResult::From(12, 2));
    Step(0.4f);  // the cover still swings shut: nothing of the panel shows over the level
    EXPECT_EQ(box->resultGroup->color.a, 0);
    Step(0.35f);  // closed at 0.5 s, fading in since
    EXPECT_GT(box->resultGroup->color.a, 0);
    EXPECT_LT(box->resultGroup->color.a, 1);
    Step(0.4f);
    EXPECT_NEAR(box->resultGroup->color.a, 1, 1e-4f);
}

}  // namespace
