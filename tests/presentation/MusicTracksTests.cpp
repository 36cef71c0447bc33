// The music choice: theme x season x pack -> the menu's track and the levels' tracks, with the warnings.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "content/PackConfig.h"
#include "presentation/MenuTheme.h"
#include "presentation/MusicTracks.h"
#include "presentation/SpecialEvents.h"
#include "support/CapturingLog.h"
#include "support/FrameState.h"

using namespace corvx;
using namespace corvx::testing;
using namespace std::chrono;

namespace {

using Tracks = std::vector<std::string>;
// The comparisons are by position, so the order of the tracks counts as well as their names.
const Tracks kOriginal{"game_music", "game_music2", "game_music3", "game_music4", "game_music_remake"};

// The packs every case plays: what each one configures for its music.
PackDefinition WithMusic(std::vector<std::string> musicPack, std::vector<std::string> musicList) {
    // Only the two music lists differ between the packs. The other fields are the same filler for
    // each.
    PackDefinition pack{0, 3, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}};
    pack.MusicPack = std::move(musicPack);
    pack.MusicList = std::move(musicList);
    return pack;
}
// The values are indices into the list that SetUp passes to ReplacePacks, so both must keep the
// same order. The expected messages also contain them: Neither is pack 5 and OutsideTheList is 6,
// one past the last pack.
enum Pack : int32_t {
    MusicPackOnly,      // "qvr_original"
    MusicPackAndList,   // the music pack wins over the list
    OtherCase,          // "QVR_Original": unknown, the list is not consulted
    UnknownPack,        // "elsewhere" with a list
    BlankPackWithList,  // only blank music pack entries, a list with blanks between
    Neither,            // no music at all
    OutsideTheList,     // an index past the last pack
};

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits only.
struct MusicCase {
    const char* name;
    int32_t theme;
    unsigned month;
    int32_t pack;
    std::string menu;
    Tracks game;
    std::string warning;  // event name, or empty when nothing is logged
    std::string message;
};

// Months 3, 4 and 6 have no season. Christmas and the Vantrel theme replace the level tracks too,
// so even a pack without music logs nothing there. Halloween replaces only the menu track, so the
// pack's own lists are still read and can still warn.
const std::vector<MusicCase> kCases{
    {"NoOverrideMenuPlaysTheDefault", MenuTheme::Classic, 3, MusicPackOnly, "menu_music", kOriginal, "", ""},
    {"MusicPackGivesItsFiveTracks", MenuTheme::Classic, 6, MusicPackOnly, "menu_music", kOriginal, "", ""},
    {"MusicPackWinsOverTheList", MenuTheme::Classic, 6, MusicPackAndList, "menu_music", kOriginal, "", ""},
    {"OtherLetterCaseIsUnknown",
     MenuTheme::Classic,
     6,
     OtherCase,
     "menu_music",
     {},
     "UnknownMusicPack",
     "Unknown musicPack 'QVR_Original'"},
    {"UnknownMusicPackIgnoresTheList",
     MenuTheme::Classic,
     6,
     UnknownPack,
     "menu_music",
     {},
     "UnknownMusicPack",
     "Unknown musicPack 'elsewhere'"},
    {"BlankMusicPackFallsToTheList",
     MenuTheme::Classic,
     6,
     BlankPackWithList,
     "menu_music",
     {"game_music3", "game_music4"},
     "",
     ""},
    {"NeitherWarnsWithThePackIndex",
     MenuTheme::Classic,
     6,
     Neither,
     "menu_music",
     {},
     "MissingMusicList",
     "Missing either musicPack or musicList for pack 5."},
    {"OutsideTheListIsAPackWithoutMusic",
     MenuTheme::Classic,
     6,
     OutsideTheList,
     "menu_music",
     {},
     "MissingMusicList",
     "Missing either musicPack or musicList for pack 6."},
    {"ChristmasInDecember",
     MenuTheme::Classic,
     12,
     MusicPackOnly,
     "menu_music_xmas",
     {"game_music_xmas"},
     "",
     ""},
    {"ChristmasInJanuaryWhateverThePack",
     MenuTheme::Classic,
     1,
     Neither,
     "menu_music_xmas",
     {"game_music_xmas"},
     "",
     ""},
    {"HalloweenKeepsThePacksOwnMusic",
     MenuTheme::Classic,
     10,
     BlankPackWithList,
     "menu_music_halloween",
     {"game_music3", "game_music4"},
     "",
     ""},
    {"HalloweenStillWarnsForAPackWithout",
     MenuTheme::Classic,
     10,
     Neither,
     "menu_music_halloween",
     {},
     "MissingMusicList",
     "Missing either musicPack or musicList for pack 5."},
    {"VantrelOutranksChristmas",
     MenuTheme::Vantrel,
     12,
     MusicPackOnly,
     "menu_music_vtl",
     {"game_music_vtl"},
     "",
     ""},
    {"VantrelOutranksHalloween",
     MenuTheme::Vantrel,
     10,
     UnknownPack,
     "menu_music_vtl",
     {"game_music_vtl"},
     "",
     ""},
    {"VantrelInSpring", MenuTheme::Vantrel, 4, Neither, "menu_music_vtl", {"game_music_vtl"}, "", ""},
};

// Serves both the table-driven test and the plain ones below. The plain tests have no parameter,
// so they must not call GetParam().
class MusicChoice : public FrameTest, public ::testing::WithParamInterface<MusicCase> {
protected:
    void SetUp() override {
        // The override hides the base class's SetUp, which would not run without this call.
        FrameTest::SetUp();
        // The position in this list is the pack's index. The blank strings among the entries are
        // there to be skipped: the fifth pack's list comes out as game_music3 and game_music4.
        PackConfig::ReplacePacks({
            WithMusic({"qvr_original", ""}, {""}),
            WithMusic({"qvr_original", ""}, {"game_music2", ""}),
            WithMusic({"QVR_Original", ""}, {"game_music2", ""}),
            WithMusic({"elsewhere", ""}, {"game_music2", ""}),
            WithMusic({" ", "", ""}, {"game_music3", " ", "game_music4", ""}),
            WithMusic({""}, {""}),
        });
    }
};

TEST_P(MusicChoice, MenuAndGameTracks) {
    const MusicCase& c = GetParam();
    MenuTheme::Value = c.theme;
    // Noon on the 15th lies far from both ends of the month, so only the month decides the season.
    SpecialEvents::OverrideToday = local_days{2026y / month{c.month} / 15} + hours{12};
    // Capturing starts after the setup, so the entries come from the two lookups below and nothing
    // else.
    ScopedLogCapture log;
    EXPECT_EQ(MusicTracks::Menu(), c.menu);
    EXPECT_EQ(MusicTracks::Game(c.pack), c.game);
    const auto entries = log->Entries();
    if (c.warning.empty()) {
        // The message after << is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(entries.empty()) << entries.front().message;
        return;
    }
    // Menu() must stay silent and Game() must warn once. The ASSERT also guards the indexing
    // below.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "Game.Music");
    EXPECT_EQ(entries[0].level, LogLevel::Warning);
    EXPECT_EQ(entries[0].eventName, c.warning);
    EXPECT_EQ(entries[0].message, c.message);
}

INSTANTIATE_TEST_SUITE_P(ThemeSeasonPack, MusicChoice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MusicCase>& info) {
                             // Gives readable test names, such as
                             // ThemeSeasonPack/MusicChoice.MenuAndGameTracks/ChristmasInDecember,
                             // in place of bare numbers.
                             return std::string(info.param.name);
                         });

TEST_F(MusicChoice, AChangeOfMonthTakesEffectAtTheNextChoice) {
    // The two dates are one hour apart, on either side of midnight. The track changes without any
    // reset, so the season is worked out on each call, and Christmas starts with the first moment
    // of 1 December.
    SpecialEvents::OverrideToday = local_days{2026y / 11 / 30} + hours{23};
    EXPECT_EQ(MusicTracks::Menu(), "menu_music");
    SpecialEvents::OverrideToday = local_days{2026y / 12 / 1};
    EXPECT_EQ(MusicTracks::Menu(), "menu_music_xmas");
    // Christmas is the second record in the list and Halloween the third; the test below relies on
    // the same order.
    EXPECT_EQ(MusicTracks::ActiveOverride(), MusicTracks::Overrides()[1]);
}

TEST_F(MusicChoice, OverridesAreRecordsWithTheirTextForm) {
    // IsActive in the text depends on the date, so a day in October has to be set before the
    // record is read.
    SpecialEvents::OverrideToday = local_days{2026y / 10 / 3};
    const auto& halloween = MusicTracks::Overrides()[2];
    // Halloween has no level tracks of its own, so nothing stands between the two spaces after
    // "Game =".
    EXPECT_EQ(halloween.ToString(),
              "MusicOverride { IsActive = True, Menu = menu_music_halloween, Game =  }");
    EXPECT_NE(MusicTracks::Overrides()[0], MusicTracks::Overrides()[1]);
    EXPECT_EQ(MusicTracks::MusicPacks().at("qvr_original"), kOriginal);
}

}  // namespace
