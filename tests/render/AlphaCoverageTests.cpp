// Where a picture shows and where it is opaque, measured from its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/AlphaCoverage.h"

namespace corvx::testing {
namespace {

// A 64 × 32 picture, see-through but for `shown` (alpha 128) and `opaque` (alpha 255).
std::vector<uint8_t> Picture(TexelRect shown, TexelRect opaque) {
    std::vector<uint8_t> rgba(64 * 32 * 4, 0);
    const auto paint = [&](TexelRect rect, uint8_t alpha) {
        for (int y = rect.y0; y < rect.y1; ++y)
            for (int x = rect.x0; x < rect.x1; ++x) rgba[static_cast<size_t>(y * 64 + x) * 4 + 3] = alpha;
    };
    paint(shown, 128);
    paint(opaque, 255);
    return rgba;
}

struct VisibleCase {
    const char* name;
    TexelRect asked;
    TexelRect expected;
};

TEST(AlphaCoverage, VisibleKeepsWhatShowsWithOneTexelAroundInWholeGroupsAcross) {
    const std::vector<uint8_t> rgba = Picture({20, 10, 28, 14}, {});
    const AlphaCoverage coverage = AlphaCoverage::Measure(rgba.data(), 64, 32);
    const VisibleCase cases[] = {
        // Groups of four across (20..27 shows), one texel more each way; rows 10..13, one more each way.
        {"whole picture", {0, 0, 64, 32}, {19, 9, 29, 15}},
        {"cut by the rectangle", {22, 12, 64, 32}, {22, 12, 29, 15}},
        {"nothing shows", {40, 0, 64, 32}, {40, 0, 40, 0}},
        {"rows above only", {0, 0, 64, 9}, {0, 0, 0, 0}},
        {"past the picture: as asked", {-2, 0, 64, 32}, {-2, 0, 64, 32}},
        {"empty", {5, 5, 5, 9}, {5, 5, 5, 9}},
    };
    for (const VisibleCase& c : cases) EXPECT_EQ(coverage.Visible(c.asked), c.expected) << c.name;
}

TEST(AlphaCoverage, AnUnmeasuredPictureShowsEverywhereAndIsNeverOpaque) {
    const AlphaCoverage coverage;
    EXPECT_FALSE(coverage.Measured());
    EXPECT_EQ(coverage.Visible({3, 4, 10, 12}), (TexelRect{3, 4, 10, 12}));
    EXPECT_FALSE(coverage.Opaque({3, 4, 10, 12}));
    EXPECT_FALSE(AlphaCoverage::Measure(nullptr, 10, 10).Measured());
}

TEST(AlphaCoverage, OpaqueOnlyWhereEveryTexelIsOpaque) {
    const std::vector<uint8_t> rgba = Picture({0, 0, 64, 32}, {8, 4, 40, 20});
    const AlphaCoverage coverage = AlphaCoverage::Measure(rgba.data(), 64, 32);
    EXPECT_TRUE(coverage.Opaque({8, 4, 40, 20}));
    EXPECT_TRUE(coverage.Opaque({10, 5, 11, 6}));
    EXPECT_FALSE(coverage.Opaque({7, 4, 40, 20}));  // a half-transparent column
    EXPECT_FALSE(coverage.Opaque({8, 4, 40, 21}));  // a half-transparent row
    EXPECT_FALSE(coverage.Opaque({8, 4, 40, 40}));  // past the picture
    // Half-transparent texels still show: nothing is cut.
    EXPECT_EQ(coverage.Visible({0, 0, 64, 32}), (TexelRect{0, 0, 64, 32}));
}

// Groups of eight are read at once; runs and edges must come out the same at every offset, width and
// alpha, against a texel-by-texel count.
TEST(AlphaCoverage, AgreesWithATexelByTexelCountAtEveryOffset) {
    for (const int width : {5, 8, 13, 64, 67}) {
        for (const int from : {0, 1, 7, 8, 9, 13}) {
            if (from >= width) continue;
            for (const uint8_t alpha : {uint8_t{1}, uint8_t{254}, uint8_t{255}}) {
                const int to = std::min(width, from + 11);
                std::vector<uint8_t> rgba(static_cast<size_t>(width) * 3 * 4, 0);
                for (int x = from; x < to; ++x) rgba[static_cast<size_t>(width + x) * 4 + 3] = alpha;
                const AlphaCoverage coverage = AlphaCoverage::Measure(rgba.data(), width, 3);
                SCOPED_TRACE(::testing::Message() << width << " " << from << " " << int{alpha});
                const TexelRect visible = coverage.Visible({0, 0, width, 3});
                EXPECT_EQ(visible.y0, 0);
                EXPECT_EQ(visible.y1, 3);
                EXPECT_LE(visible.x0, std::max(0, from - 1));
                EXPECT_GE(visible.x1, std::min(width, to + 1));
                EXPECT_GE(visible.x0, std::max(0, from / 8 * 8 - 1));
                EXPECT_EQ(coverage.Opaque({from, 1, to, 2}), alpha == 255);
                EXPECT_FALSE(coverage.Opaque({std::max(0, from - 1), 1, to, 2}) && from > 0);
                EXPECT_FALSE(coverage.Opaque({from, 1, to + 1, 2}) && to < width);
                EXPECT_FALSE(coverage.Opaque({from, 0, to, 2}));
            }
        }
    }
}

}  // namespace
}  // namespace corvx::testing
