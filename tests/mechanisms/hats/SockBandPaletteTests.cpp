// The hats' band colours: the seed file kept in the save folder (read, replaced, or left alone with a
// warning when it cannot be used), the palette a seed gives and the colour of each group.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "core/PerceptualColor.h"
#include "mechanisms/hats/SockBandPalette.h"
#include "save/FilePreferenceStore.h"
#include "save/PreferencesFixture.h"
#include "support/CapturingLog.h"

namespace corvx {
namespace {

namespace fs = std::filesystem;

// Reads in binary so the trailing newline is compared byte for byte on any platform. A file that
// can't be opened gives an empty string, which fails the comparisons below.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The accepted range is that of an unsigned 64-bit integer: 18446744073709551615 is 2^64 - 1 and
// parses, while one more must be refused rather than wrap round to 0. Whitespace is dropped at the
// ends only, so "1 2" fails, and so does a sign of either kind.
TEST(SockBandSeedTest, ParsesTrimmedDecimalDigitsOnly) {
    struct Case {
        std::string text;
        bool parses;
        uint64_t seed;
    };
    for (const Case& c :
         {Case{"42\n", true, 42}, Case{"  18446744073709551615 \r\n", true, 18446744073709551615ull},
          Case{"18446744073709551616", false, 0}, Case{"-1", false, 0}, Case{"+1", false, 0},
          Case{"0x10", false, 0}, Case{"", false, 0}, Case{" \n", false, 0}, Case{"1 2", false, 0},
          Case{"0", true, 0}}) {
        // Starts at a value no case expects, so the "0" case passes only if Parse really writes
        // its result.
        uint64_t seed = 7;
        EXPECT_EQ(SockBandSeed::Parse(c.text, seed), c.parses) << c.text;
        if (c.parses) {
            EXPECT_EQ(seed, c.seed) << c.text;
        }
    }
}

TEST(SockBandSeedTest, WithoutASaveFolderTheFixedSeedIsUsed) {
    EXPECT_EQ(SockBandSeed::Read(nullptr), 0x5CA1AB1E5EEDull);
}

// The steps share one file and depend on their order: draw and save, read back, spoil, replace,
// then supply a valid seed by hand.
TEST(SockBandSeedTest, AMissingOrBrokenFileGetsANewSeedWrittenAndAGoodOneIsKept) {
    testing::TempFolder dir;
    FilePreferenceStore store(dir.Path().string());
    const fs::path file = dir.Path() / "hatseed.txt";
    const uint64_t drawn = SockBandSeed::Read(&store);
    EXPECT_GE(drawn, 1u);
    EXPECT_LE(drawn, (uint64_t{1} << 63) - 2);
    EXPECT_EQ(ReadText(file), std::to_string(drawn) + "\n");
    EXPECT_EQ(SockBandSeed::Read(&store), drawn);  // the same on every run
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next Read.
    std::ofstream(file, std::ios::trunc) << "not a number";
    const uint64_t replaced = SockBandSeed::Read(&store);
    EXPECT_EQ(ReadText(file), std::to_string(replaced) + "\n");
    std::ofstream(file, std::ios::trunc) << " 12345 \n";
    EXPECT_EQ(SockBandSeed::Read(&store), 12345u);
}

// A directory under the seed file's name can be neither read nor overwritten as a file. Read must
// still return a usable seed and leave the directory in place.
TEST(SockBandSeedTest, AFolderInPlaceOfTheFileGivesAnUnsavedSeedAndAWarning) {
    testing::ScopedLogCapture log;
    testing::TempFolder dir;
    FilePreferenceStore store(dir.Path().string());
    fs::create_directory(dir.Path() / "hatseed.txt");
    const uint64_t seed = SockBandSeed::Read(&store);
    EXPECT_GE(seed, 1u);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "hatseed.txt"));
    EXPECT_TRUE(log->Contains("hatseed.txt", "SockBandSeedUnsaved"));
}

TEST(SockBandSeedTest, AnUnwritableSaveFolderGivesAnUnsavedSeedAndAWarning) {
    testing::ScopedLogCapture log;
    testing::TempFolder dir;
    // The save folder's place is taken by a plain file: nothing can be written below it.
    std::ofstream(dir.Path() / "blocked") << "x";
    FilePreferenceStore store((dir.Path() / "blocked" / "save").string());
    EXPECT_NO_THROW(SockBandSeed::Read(&store));
    EXPECT_TRUE(log->Contains("hatseed.txt", "SockBandSeedUnsaved"));
}

// Parse accepts 0, so Generate has to give a palette for it too.
TEST(SockBandPaletteTest, TheSameSeedGivesTheSamePaletteAndZeroStandsForTheGoldenSeed) {
    const auto a = SockBandPalette::Generate(12345);
    const auto b = SockBandPalette::Generate(12345);
    const auto c = SockBandPalette::Generate(54321);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(SockBandPalette::Generate(0), SockBandPalette::Generate(11400714819323198485ull));
}

TEST(SockBandPaletteTest, FixedEntriesThenFourOpaqueColoursAwayFromTheDarkReferences) {
    const auto palette = SockBandPalette::Generate(101849430384365ull);
    EXPECT_EQ(palette[0], (RGBAColor{1.0f, 48 / 255.0f, 20 / 255.0f, 1}));
    EXPECT_EQ(palette[1], (RGBAColor{135 / 255.0f, 1.0f, 0, 1}));
    // Holds only red, green and blue; alpha is checked separately in the loop.
    std::set<std::tuple<float, float, float>> distinct;
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(palette[i].a, 1.0f);
        distinct.insert({palette[i].r, palette[i].g, palette[i].b});
    }
    EXPECT_EQ(distinct.size(), 4u);
    // The set catches only exact duplicates; the spread also rules out colours that are nearly
    // alike.
    EXPECT_GT(SockBandPalette::Spread(palette), 5.0);
    const RGBAColor toned = SockBandPalette::BandTone(palette[2]);
    EXPECT_FLOAT_EQ(toned.r, palette[2].r * 0.763f);
    EXPECT_EQ(toned.a, 1.0f);
}

// From group 2 up the entry is 2 + (group - 2) % 4: group 9 gives 2 + 7 % 4 = 5, and 2147483647
// gives 2 + 1 = 3. Negative groups share entry 0.
TEST(SockBandPaletteTest, GroupsTakeTheirEntryAndFromTwoUpCycleThroughFour) {
    const auto palette = SockBandPalette::Generate(99);
    struct Case {
        int group;
        int entry;
    };
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 5},
                          Case{6, 2}, Case{9, 5}, Case{2147483647, 3}})
        EXPECT_EQ(SockBandPalette::ColorForGroup(palette, c.group), palette[c.entry]) << c.group;
}

TEST(SockBandPaletteTest, HsvConversionCoversEverySector) {
    struct Case {
        double hue;
        RGBAColor rgb;
    };
    // Hue 359.9 lies 0.1 degrees short of a full turn, so blue is 0.1 / 60 = 0.0016667. That
    // exceeds the 1e-3 tolerance, so rounding the hue to pure red would fail.
    for (const Case& c :
         {Case{0, {1, 0, 0, 1}}, Case{120, {0, 1, 0, 1}}, Case{240, {0, 0, 1, 1}}, Case{60, {1, 1, 0, 1}},
          Case{300, {1, 0, 1, 1}}, Case{359.9, {1, 0, 0.0016667f, 1}}}) {
        const RGBAColor got = SockBandPalette::FromHsv(c.hue, 1, 1);
        EXPECT_NEAR(got.r, c.rgb.r, 1e-3) << c.hue;
        EXPECT_NEAR(got.g, c.rgb.g, 1e-3) << c.hue;
        EXPECT_NEAR(got.b, c.rgb.b, 1e-3) << c.hue;
    }
}

}  // namespace
}  // namespace corvx
