// Trace styles by skin index: what each style shows and draws for one fixed swipe, the fallback for
// unknown indices, the preferred style, and long swipes through every style.
#include "visual/traces/FingerTraceFactory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <typeindex>
#include <vector>

#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/traces/FingerTraceKit.h"
#include "visual/traces/LightningFingerTrace.h"
#include "visual/traces/ParticleFingerTrace.h"
#include "visual/traces/RibbonFingerTraceStyles.h"

namespace corvx {
namespace {

// Rounds to two decimals before formatting, so small float errors stay out of the expected
// strings: 125 / 112 = 1.11607 becomes 112 / 100 and reads 1.12.
std::string Number(float value) {
    return FormatFloat(std::round(value * 100) / 100);
}

std::string Point(Vector v) {
    return "(" + Number(v.X) + "," + Number(v.Y) + ")";
}

// The sprites in drawing order. Sparks are random in place and quad, so only their kind and blend
// show ("Spark+" is additive); the other sprites show where they are.
std::string SpriteSummary(const FingerTraceSnapshot& snapshot) {
    std::string text;
    for (const FingerTraceSpritePose& s : snapshot.sprites) {
        // The separator goes in front of every sprite but the first, so a snapshot without sprites
        // gives the empty string that style 0 expects.
        if (!text.empty()) text += " | ";
        switch (s.Kind) {
            case FingerTraceSpriteKind::Spark:
                text += s.BlendMode == FingerTraceBlendMode::Additive ? "Spark+" : "Spark";
                break;
            case FingerTraceSpriteKind::Head:
            case FingerTraceSpriteKind::Body:
                // The quad of a head or body piece varies from run to run of the flicker, so it
                // stays out of the text and the swipe test checks its range instead.
                text += std::string(s.Kind == FingerTraceSpriteKind::Head ? "Head " : "Body ") +
                        Point(s.Position) + " r" + Number(s.Rotation) + " s" + Number(s.Scale);
                break;
            case FingerTraceSpriteKind::Glow:
                // A glow's quad is fixed for each style, so it can be part of the text, along with
                // the shift along the sprite's own y axis.
                text += "Glow#" + std::to_string(s.QuadIndex) + " " + Point(s.Position) + " r" +
                        Number(s.Rotation) + " a" + Number(s.Alpha) + " ty" + Number(s.TranslateY);
                break;
        }
    }
    return text;
}

struct StyleCase {
    int index;
    std::type_index type;
    // The swipe's five segments have 6 endpoints, which is the count for styles 1 and 2; the
    // ribbon styles sample more densely, 2 * 6 - 1 = 11.
    int points;          // sampled centre line
    // The range 0 to -1 is empty: no quad index is both at least 0 and at most -1, so a spark in
    // style 0 would fail the check.
    int sparkQuadFirst;  // every spark draws a quad in this range
    int sparkQuadLast;
    // Compared with SpriteSummary, so the order of the sprites matters as well as their values.
    const char* sprites;
    // Compared with DrawSummary, so blend changes, texture binds and draws must all come in this
    // order, with no extra call.
    const char* draws;
};

// Ribbon draws end the same way: the strip over the sprites, then the neutral state.
#define RIBBON " | blend 770,771 | ribbon 22 | blend 1,771"

// The draw column can be derived from the others: a ribbon has two vertices per point, 2 * 11 =
// 22, and the bolt six indices per piece, 2 * 6 = 12. Style 2 is the odd one: its head and body
// pieces are drawn together as the bolt, and its glow is drawn without being listed as a sprite.
const StyleCase kStyles[] = {
    {0, typeid(ClassicFingerTrace), 11, 0, -1, "", "blend 770,771 | ribbon 22 | blend 1,771"},
    {1, typeid(BubbleFingerTrace), 6, 5, 8, "Spark+ | Spark+",
     "blend 770,1 | tex traces | sprite | tex traces | sprite | blend 1,771"},
    {2, typeid(LightningFingerTrace), 6, 24, 26, "Head (175,100) r90 s1 | Body (300,100) r90 s1.12 | Spark+",
     "blend 1,771 | tex glow | sprite | blend 1,771 | tex traces | bolt 12 | blend 1,771 | "
     "blend 770,1 | tex traces | sprite | blend 1,771"},
    {3, typeid(StarFingerTrace), 11, 0, 4, "Spark+ | Glow#0 (300,100) r90 a1 ty48",
     "blend 770,1 | tex traces | sprite | blend 1,771 | tex glow | sprite | blend 1,771" RIBBON},
    {4, typeid(WinterFingerTrace), 11, 9, 13, "Spark+ | Glow#1 (300,100) r90 a1 ty48",
     "blend 770,1 | tex traces | sprite | blend 1,771 | tex glow | sprite | blend 1,771" RIBBON},
    {5, typeid(RedFingerTrace), 11, 27, 29, "Spark+ | Spark",
     "blend 770,1 | tex traces | sprite | blend 1,771 | tex traces | sprite | blend 1,771" RIBBON},
    {6, typeid(EasterFingerTrace), 11, 52, 61, "Spark | Glow#2 (300,100) r90 a1 ty50",
     "blend 1,771 | tex traces | sprite | tex glow | sprite | blend 1,771" RIBBON},
    {7, typeid(MimboBirthdayFingerTrace), 11, 43, 51, "Spark | Glow#2 (300,100) r90 a1 ty50",
     "blend 1,771 | tex traces | sprite | tex glow | sprite | blend 1,771" RIBBON},
    {8, typeid(BackToSchoolFingerTrace), 11, 39, 42, "Spark | Glow#2 (300,100) r90 a1 ty50",
     "blend 1,771 | tex traces | sprite | tex glow | sprite | blend 1,771" RIBBON},
    {9, typeid(AlphabetFingerTrace), 11, 62, 66, "Spark | Glow#2 (300,100) r90 a1 ty50",
     "blend 1,771 | tex traces | sprite | tex glow | sprite | blend 1,771" RIBBON},
    {10, typeid(Easter2016FingerTrace), 11, 30, 38, "Spark | Glow#2 (300,100) r90 a1 ty50",
     "blend 1,771 | tex traces | sprite | tex glow | sprite | blend 1,771" RIBBON},
};

#undef RIBBON

class FingerTraceFactoryTest : public testing::FingerTraceTestBase {};

TEST_F(FingerTraceFactoryTest, EachStyleShowsAndDrawsTheFixedSwipe) {
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE("style " + std::to_string(c.index));
        // The backend is shared by all the cases, and DrawSummary reads every recorded call, so
        // the previous style's calls must go first.
        backend->ClearCalls();
        auto trace = FingerTraceFactory::Create(c.index);
        // Applied to a reference to a polymorphic object, typeid reports the type that was really
        // created; on the smart pointer it would only name the pointer type.
        const FingerTrace& object = *trace;
        EXPECT_EQ(std::type_index(typeid(object)), c.type);

        Swipe(*trace);  // (100, 100) to (350, 100) in five moves
        // The step is short enough for all five segments to survive, as the first point still
        // being (100, 100) shows. It can't be dropped: the lightning style has no quads for its
        // bolt before its first Update.
        trace->Update(0.03f);
        const FingerTraceSnapshot& snapshot = *trace->snapshot;
        EXPECT_EQ(static_cast<int>(snapshot.points.size()), c.points);
        // This one stops the test on failure, because front() and back() on an empty vector are
        // undefined.
        ASSERT_FALSE(snapshot.points.empty());
        EXPECT_EQ(snapshot.points.front(), (Vector{100, 100}));
        testing::ExpectNear(snapshot.points.back(), {350, 100});
        EXPECT_EQ(SpriteSummary(snapshot), c.sprites);
        for (const FingerTraceSpritePose& sprite : snapshot.sprites) {
            if (sprite.Kind == FingerTraceSpriteKind::Spark) {
                EXPECT_GE(sprite.QuadIndex, c.sparkQuadFirst);
                EXPECT_LE(sprite.QuadIndex, c.sparkQuadLast);
                // Emitted at the finger a moment ago.
                EXPECT_LT(MathHelper::VectDistance(sprite.Position, {350, 100}), 40) << sprite;
            }
            // Head quads are picked at random from 20 to 23 and body quads from 14 to 19, so only
            // the range can be checked.
            if (sprite.Kind == FingerTraceSpriteKind::Head) {
                EXPECT_TRUE(sprite.QuadIndex >= 20 && sprite.QuadIndex <= 23) << sprite;
            }
            if (sprite.Kind == FingerTraceSpriteKind::Body) {
                EXPECT_TRUE(sprite.QuadIndex >= 14 && sprite.QuadIndex <= 19) << sprite;
            }
        }

        trace->Draw();
        // Nothing was cleared since the trace was created, so this also shows that creating,
        // swiping and updating make no backend calls.
        EXPECT_EQ(DrawSummary(), c.draws);
        // The cast gives null for styles 1 and 2, which draw no ribbon.
        if (auto* ribbon = dynamic_cast<RibbonFingerTrace*>(trace.get())) {
            // Sprites are triangle strips too; the last strip is the ribbon because it is drawn
            // after them.
            const auto& strip = backend->Last("DrawTriangleStrip").colorVertices;
            EXPECT_EQ(strip.front().color, ribbon->GetRibbonColor(0).ToColor()) << "tail";
            EXPECT_EQ(strip.back().color, ribbon->GetRibbonColor(1).ToColor()) << "head";
        }
    }
}

TEST_F(FingerTraceFactoryTest, AnyOtherIndexGivesTheClassicRibbon) {
    // Covers both neighbours of the valid range 0 to 10 and the extremes of the type.
    for (int32_t index : {-1, 11, 12, 1000, INT_MIN, INT_MAX}) {
        auto trace = FingerTraceFactory::Create(index);
        const FingerTrace& object = *trace;
        EXPECT_EQ(std::type_index(typeid(object)), std::type_index(typeid(ClassicFingerTrace))) << index;
    }
}

TEST_F(FingerTraceFactoryTest, TheSelectedStyleComesFromThePreferences) {
    // Preferences are static and outlive a test. The reset at the end runs even after a failed
    // EXPECT, since that doesn't leave the function.
    Preferences::Reset();
    Preferences::SetIntForKey(2, PreferenceKeys::SelectedTrace, false);
    EXPECT_NE(dynamic_cast<LightningFingerTrace*>(FingerTraceFactory::CreateSelected().get()), nullptr);
    // An unknown stored value gets the same fallback as an unknown index passed to Create.
    Preferences::SetIntForKey(42, PreferenceKeys::SelectedTrace, false);
    EXPECT_NE(dynamic_cast<ClassicFingerTrace*>(FingerTraceFactory::CreateSelected().get()), nullptr);
    Preferences::Reset();
}

TEST_F(FingerTraceFactoryTest, EveryStyleKeepsUpWithALongSwipe) {
    for (int index = 0; index < FingerTraceFactory::StyleCount; ++index) {
        SCOPED_TRACE("style " + std::to_string(index));
        auto trace = FingerTraceFactory::Create(index);
        // Five seconds of zig-zag at two moves a frame, drawn every frame: the trail stays as long as
        // its segments live.
        for (int frame = 0; frame < 300; ++frame) {
            for (int move = 0; move < 2; ++move) {
                // Steps run from 0 to 599. The x position grows by 6 per move and jumps from 2394
                // back to 0 at step 400, while y switches between 300 and 340 every seven moves.
                const int step = frame * 2 + move;
                trace->Append(float(step % 400) * 6, float((step / 7) % 2) * 40 + 300);
            }
            trace->Update(1.0f / 60);
            backend->ClearCalls();
            trace->Draw();
        }
        // At two moves a frame, a lightning segment with the longest life of 0.25 s lasts 15
        // frames, so about 30 segments are alive at once.
        EXPECT_LE(trace->segments.size(), 32u);
        if (dynamic_cast<RibbonFingerTrace*>(trace.get())) {
            EXPECT_EQ(backend->Last("DrawTriangleStrip").colorVertices.size(),
                      2 * trace->snapshot->points.size());
        }

        // Then a burst of moves within one frame.
        for (int move = 1; move <= 30; ++move) trace->Append(float(move) * 9, float(move % 3) * 12);
        trace->Update(0.001f);
        backend->ClearCalls();
        trace->Draw();
        if (dynamic_cast<RibbonFingerTrace*>(trace.get())) {
            // Joined segments have one more endpoint than their number, and the ribbon samples 2 *
            // endpoints - 1 points: five segments give 11.
            EXPECT_EQ(trace->snapshot->points.size(), 2 * (trace->segments.size() + 1) - 1);
            EXPECT_EQ(backend->Last("DrawTriangleStrip").colorVertices.size(),
                      2 * trace->snapshot->points.size());
        }
        trace->EndStroke();
        // Half a second without moves; Update keeps ageing the segments although the stroke has
        // ended.
        for (int frame = 0; frame < 30; ++frame) trace->Update(1.0f / 60);
        EXPECT_TRUE(trace->segments.empty()) << "the trail fades out by itself";
    }
}

}  // namespace
}  // namespace corvx
