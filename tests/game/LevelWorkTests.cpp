// The work budget counts drawing as well as stepping: the level files of bench/levels (each family's
// dear draws at their caps, a designer's plausible levels) load whole or are refused whole with one line
// naming the element that takes them past and the family asking the most (the shipped levels' own check
// is LevelHostileValues.EveryNumberOfTheShippedLevelsIsReadAsWritten).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::LevelPlayer;
using testing::ScopedLogCapture;

std::filesystem::path BenchLevel(const std::string& name) {
    return std::filesystem::path(CORVX_SOURCE_DIR) / "bench/levels" / name;
}

struct BudgetCase {
    const char* file;
    // The family the refusal names as asking the most; empty: the level loads whole.
    const char* refusedFor;
};

class LevelWorkBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(LevelWorkBudget, ALevelLoadsWholeOrIsRefusedWholeWithOneLineNamingTheFamilyAskingMost) {
    const BudgetCase& c = GetParam();
    ScopedLogCapture log;
    LevelPlayer player(&LevelPlayer::UseShippedTextures);
    std::string error;
    const bool loaded = player.LoadFile(BenchLevel(c.file), &error);
    if (std::string(c.refusedFor).empty()) {
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(log->Lines("LevelBeyondBudget"), 0);
        EXPECT_EQ(log->Lines("TooManyMechanisms"), 0);
        EXPECT_FALSE(player.Scene().targets.empty());
        player.Run(30, false);
        return;
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(log->Lines("LevelBeyondBudget"), 1);
    EXPECT_TRUE(log->Contains(std::string(c.file) + ": element ", "LevelBeyondBudget"));
    EXPECT_TRUE(log->Contains("past the work a level may ask of a tick and its frame", "LevelBeyondBudget"));
    EXPECT_TRUE(log->Contains(", " + std::string(c.refusedFor) + " the most (", "LevelBeyondBudget"));
    // Nothing of it is built.
    EXPECT_TRUE(player.Scene().targets.empty());
    EXPECT_TRUE(player.Scene().grabs.empty());
    EXPECT_TRUE(player.Scene().Bodies().candies.empty());
}

INSTANTIATE_TEST_SUITE_P(BenchLevels, LevelWorkBudget,
                         ::testing::Values(BudgetCase{"plain.xml", ""}, BudgetCase{"disc_size2000.xml", ""},
                                           BudgetCase{"rope_length6666.xml", ""},
                                           BudgetCase{"ropes_5_length800.xml", ""},
                                           BudgetCase{"designer_discs.xml", ""},
                                           BudgetCase{"designer_belts_tubes.xml", ""},
                                           BudgetCase{"discs_32_size150.xml", "discs"},
                                           BudgetCase{"discs_16_size100.xml", "discs"},
                                           BudgetCase{"steam_bamboo_discs_caps.xml", "discs"},
                                           BudgetCase{"belts_32_crossing.xml", "conveyors"},
                                           BudgetCase{"belts_16_crossing.xml", "conveyors"},
                                           BudgetCase{"night_16_bulbs_radius1000.xml", "night"},
                                           BudgetCase{"many_families_under_budget.xml", "lanterns"},
                                           BudgetCase{"busiest_shipped_every_count.xml", "ropes"},
                                           BudgetCase{"twice_busiest_shipped.xml", "ropes"},
                                           BudgetCase{"one_of_every_shipped_element.xml", ""}),
                         [](const ::testing::TestParamInfo<BudgetCase>& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace corvx
