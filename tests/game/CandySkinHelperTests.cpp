// The candy skin textures by skin number.
#include <gtest/gtest.h>

#include "game/CandySkinHelper.h"

using namespace corvx;

namespace {

// Checks a table of skin numbers against the resource names returned: skin 8 gives number 09 and
// skin 51 gives 52, while 52 and -3 lie outside the range and get skin 0's name.
TEST(CandySkinHelper, SkinsNameTheirAtlasWithTwoDigitsAndUnknownSkinsFallBackToTheFirst) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "candies/obj_candy_01_new"}, {1, "candies/obj_candy_02"},  {8, "candies/obj_candy_09"},
        {9, "candies/obj_candy_10"},     {51, "candies/obj_candy_52"}, {52, "candies/obj_candy_01_new"},
        {-3, "candies/obj_candy_01_new"}};
    for (const auto& [skin, name] : cases) EXPECT_EQ(CandySkinHelper::GetCandyResource(skin), name) << skin;
}

}  // namespace
