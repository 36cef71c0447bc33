// Rope drawing against the recording backend: the cord's stripes and outline, the highlight glow, the
// chain sprites and the cord the chain falls back to, the Christmas lights, and what a rope far longer
// than the view leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/MathHelper.h"
#include "game/RopeColorHelper.h"
#include "game/RopeDrawing.h"
#include "graphics/Renderer.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/RecordingRenderBackend.h"
#include "visual/TextureKit.h"

namespace corvx {
namespace {

using testing::MakeTexture;
using testing::RenderCall;
using testing::ScopedRecordingBackend;

struct DrawerKit {
    std::shared_ptr<Texture2D> chain;
    std::shared_ptr<Texture2D> lights;
    int skin = 0;
    bool christmas = false;

    std::shared_ptr<RopeDrawer> Make() {
        RopeDrawer::Sources sources;
        sources.texture = [this](std::string_view name) -> std::shared_ptr<Texture2D> {
            if (name == "obj_vtl_chain") return chain;
            if (name == "christmas_lights") return lights;
            return nullptr;
        };
        sources.ropeSkin = [this] { return skin; };
        sources.christmas = [this] { return christmas; };
        return std::make_shared<RopeDrawer>(sources);
    }
};

// A rope whose parts lie at the given points, linked one after another.
std::shared_ptr<Bungee> RopeThrough(const std::vector<Vector>& at) {
    auto rope = std::make_shared<Bungee>();
    for (size_t i = 0; i < at.size(); ++i) {
        auto point = std::make_shared<ConstrainedPoint>();
        point->pos = point->prevPos = at[i];
        if (i > 0)
            point->AddConstraintwithRestLengthofType(rope->parts.back().get(), 105, ConstraintType::Exact);
        rope->parts.push_back(point);
    }
    return rope;
}

Vector Flat(const Vector3& p) {
    return {p.X, p.Y};
}

std::vector<const RenderCall*> ColorStrips(testing::RecordingRenderBackend& backend) {
    std::vector<const RenderCall*> strips;
    for (const RenderCall& call : backend.calls)
        if (call.name == "DrawTriangleStrip" && !call.colorVertices.empty()) strips.push_back(&call);
    return strips;
}

class RopeDrawingTest : public ::testing::Test {
protected:
    ScopedRecordingBackend backend;
    DrawerKit kit;
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
};

TEST_F(RopeDrawingTest, ACordOfThreePartsIsStripedInThreeChunksBAB) {
    auto rope = RopeThrough({{0, 0}, {100, 50}, {200, 0}});
    kit.Make()->DrawBungee(*rope);

    // Nine samples, eight segments, one stroke each: chunks of 3, 3 and 2 segments.
    const auto strips = ColorStrips(*backend);
    ASSERT_EQ(strips.size(), 8u);
    EXPECT_EQ(rope->drawPtsCount, 18);
    const float d = 111.803f;  // first link
    const auto colors = RopeColorHelper::GetDrawColors(0, false, 1, d, Bungee::SegmentLength(),
                                                       RopeColorHelper::StretchTolerance());
    // Centre-line vertex (4) of each strip: B', then the A stripe, then the B stripe again.
    EXPECT_EQ(strips[0]->colorVertices[4].color, colors[3].ToColor());
    EXPECT_EQ(strips[2]->colorVertices[4].color, colors[3].ToColor());
    const Color a = strips[3]->colorVertices[4].color;
    EXPECT_EQ(a, strips[5]->colorVertices[4].color);
    EXPECT_NE(a, strips[2]->colorVertices[4].color);
    EXPECT_NE(strips[6]->colorVertices[4].color, a);
    // Transparent outer edges, strips drawn premultiplied.
    EXPECT_EQ(strips[0]->colorVertices[0].color, (Color{0, 0, 0, 0}));
    EXPECT_EQ(backend->Last("SetBlendFunc").args, (std::vector<std::string>{"1", "771"}));
    // The stripes share one join: each strip starts where the previous ended.
    EXPECT_EQ(strips[1]->colorVertices[4].position, strips[0]->colorVertices[5].position);
}

// The strips' vertices, one list per strip, in the order drawn.
std::vector<std::vector<VertexPositionColor>> StripVertices(testing::RecordingRenderBackend& backend) {
    std::vector<std::vector<VertexPositionColor>> strips;
    for (const RenderCall* strip : ColorStrips(backend)) strips.push_back(strip->colorVertices);
    return strips;
}

bool Meets(const std::vector<VertexPositionColor>& strip, const Rectangle& area) {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const VertexPositionColor& v : strip) {
        minX = std::min(minX, v.position.X), maxX = std::max(maxX, v.position.X);
        minY = std::min(minY, v.position.Y), maxY = std::max(maxY, v.position.Y);
    }
    return maxX >= area.x && minX <= area.x + area.w && maxY >= area.y && minY <= area.y + area.h;
}

TEST_F(RopeDrawingTest, ARopeFarLongerThanTheViewDrawsOnlyItsStrokesInViewAsTheyWere) {
    // The longest rope there is, lying as a wide zigzag mostly outside a view of 2560 by 1440 (under a
    // camera moved by (-300, 100)), highlighted and in a coloured skin: outline, glow and stripes.
    std::vector<Vector> at;
    for (int i = 0; i < Bungee::MaxParts; ++i)
        at.push_back({-3000.0f + 105.0f * static_cast<float>(i), (i % 2) * 400.0f - 200.0f});
    kit.skin = 3;
    for (const bool chain : {false, true}) {
        if (chain) kit.chain = MakeTexture(64, 64, {{0, 0, 20, 30}, {20, 0, 10, 30}});
        auto rope = RopeThrough(at);
        rope->highlighted = true;
        rope->isChain = chain;
        const auto drawer = kit.Make();
        backend->Matrices.Translate(-300, 100, 0);
        drawer->DrawBungee(*rope);
        const auto all = StripVertices(*backend);
        const std::vector<float> allPoints(rope->drawPts.begin(), rope->drawPts.begin() + rope->drawPtsCount);
        const std::vector<VertexPositionColorTexture> links =
            chain ? backend->Last("DrawTriangleList").coloredTexturedVertices
                  : std::vector<VertexPositionColorTexture>{};
        const size_t allIndices = chain ? backend->Last("DrawTriangleList").indices.size() : 0;
        backend->ClearCalls();

        const Rectangle view{0, 0, 2560, 1440};
        backend->visibleArea = view;
        drawer->DrawBungee(*rope);
        const auto shown = StripVertices(*backend);
        // The same curve is kept for cutting and lights, and every stroke meeting the view is drawn
        // exactly as before (under the camera: the recorded positions are before the model-view).
        EXPECT_EQ(std::vector<float>(rope->drawPts.begin(), rope->drawPts.begin() + rope->drawPtsCount),
                  allPoints);
        const Rectangle world{view.x + 300, view.y - 100, view.w, view.h};
        std::vector<std::vector<VertexPositionColor>> expected;
        for (const auto& strip : all)
            if (Meets(strip, world)) expected.push_back(strip);
        EXPECT_EQ(shown, expected) << (chain ? "chain" : "cord");
        if (!chain) {
            EXPECT_GE(all.size(), 3u * 1020u);
            EXPECT_LT(shown.size(), all.size() / 5);
            EXPECT_FALSE(shown.empty());
        } else {
            // The links in view, in their own colours, and only those.
            const std::vector<VertexPositionColorTexture>& drawn =
                backend->Last("DrawTriangleList").coloredTexturedVertices;
            ASSERT_FALSE(drawn.empty());
            EXPECT_GT(backend->Last("DrawTriangleList").indices.size(), 0u);
            EXPECT_LT(backend->Last("DrawTriangleList").indices.size(), allIndices / 5);
            size_t from = 0;
            while (from < links.size() && !(links[from] == drawn[0])) from += 4;
            ASSERT_LT(from, links.size());
            EXPECT_TRUE(std::equal(drawn.begin(), drawn.begin() + 4,
                                   links.begin() + static_cast<std::ptrdiff_t>(from)));
        }
        backend->visibleArea.reset();
        backend->Matrices.LoadIdentity(false);
        backend->ClearCalls();
    }
}

TEST_F(RopeDrawingTest, AHeadAndTailOnlyRopeIsNotDrawnAndKeepsNoPoints) {
    auto rope = RopeThrough({{0, 0}, {100, 0}});
    rope->drawPtsCount = 10;
    kit.Make()->DrawBungee(*rope);
    EXPECT_TRUE(ColorStrips(*backend).empty());
    EXPECT_EQ(rope->drawPtsCount, 0);
}

TEST_F(RopeDrawingTest, AColouredSkinGetsADarkOutlineUnderTheStripes) {
    kit.skin = 3;
    auto rope = RopeThrough({{0, 0}, {100, 50}, {200, 0}});
    kit.Make()->DrawBungee(*rope);
    const auto strips = ColorStrips(*backend);
    ASSERT_EQ(strips.size(), 16u);
    EXPECT_EQ(strips[0]->colorVertices[4].color, (RGBAColor{0, 0, 0, 0.4f}.ToColor()));
    // Outline half-width 7 against the stripes' 5.
    const auto width = [](const RenderCall* s) {
        return MathHelper::VectDistance(Flat(s->colorVertices[0].position),
                                        Flat(s->colorVertices[8].position));
    };
    EXPECT_NEAR(width(strips[0]), 14, 0.01);
    EXPECT_NEAR(width(strips[8]), 10, 0.01);
}

TEST_F(RopeDrawingTest, AHighlightedRopeGlowsAdditivelyAroundEachStroke) {
    auto rope = RopeThrough({{0, 0}, {100, 50}, {200, 0}});
    rope->highlighted = true;
    kit.Make()->DrawBungee(*rope);
    const auto strips = ColorStrips(*backend);
    ASSERT_EQ(strips.size(), 16u);
    // Glow then stroke for every segment; the glow is 8 vertices, 6 units wider on each side.
    EXPECT_EQ(strips[0]->colorVertices.size(), 8u);
    EXPECT_EQ(strips[1]->colorVertices.size(), 10u);
    const float glowWidth = MathHelper::VectDistance(Flat(strips[0]->colorVertices[0].position),
                                                     Flat(strips[0]->colorVertices[6].position));
    EXPECT_NEAR(glowWidth, 22, 0.01);
    const auto blends = backend->Find("SetBlendFunc");
    ASSERT_GE(blends.size(), 2u);
    EXPECT_EQ(blends[0]->args, (std::vector<std::string>{"770", "1"}));
    EXPECT_EQ(blends[1]->args, (std::vector<std::string>{"1", "771"}));
}

TEST_F(RopeDrawingTest, AChainWithoutItsPictureIsDrawnAsACordOfTwoStepsPerPart) {
    auto rope = RopeThrough({{0, 0}, {100, 50}, {200, 0}});
    rope->isChain = true;
    kit.Make()->DrawBungee(*rope);
    EXPECT_EQ(ColorStrips(*backend).size(), 4u);  // (3 - 1) x 2 segments
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);
    EXPECT_EQ(rope->drawPtsCount, 10);

    // A chain picture with a single quad is no chain picture either.
    backend->ClearCalls();
    kit.chain = MakeTexture(64, 64, {{0, 0, 20, 30}});
    kit.Make()->DrawBungee(*rope);
    EXPECT_EQ(ColorStrips(*backend).size(), 4u);
}

TEST_F(RopeDrawingTest, AChainIsOneBatchOfLinkSpritesTheFirstUnrotated) {
    kit.chain = MakeTexture(64, 64, {{0, 0, 20, 30}, {20, 0, 10, 30}});
    auto rope = RopeThrough({{0, 0}, {0, 100}, {0, 200}});
    rope->isChain = true;
    kit.Make()->DrawBungee(*rope);

    ASSERT_EQ(backend->Count("DrawTriangleList"), 1);
    const RenderCall& list = backend->Last("DrawTriangleList");
    // Four face-on links at the samples and three edge-on links between them.
    EXPECT_EQ(list.args, (std::vector<std::string>{"PositionColorTexture", "42"}));
    EXPECT_EQ(backend->Last("BindTexture").texture, kit.chain);
    const auto& v = list.coloredTexturedVertices;
    ASSERT_GE(v.size(), 28u);
    // Link 0 is axis-aligned around the head.
    EXPECT_FLOAT_EQ(v[0].position.X, -10);
    EXPECT_FLOAT_EQ(v[0].position.Y, -15);
    // Its fourth corner is the white highlight.
    EXPECT_EQ(v[3].color, Color::White);
    EXPECT_EQ(std::vector<uint16_t>(list.indices.begin(), list.indices.begin() + 6),
              (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(backend->Last("SetBlendFunc").args, (std::vector<std::string>{"1", "771"}));
    // The chain keeps no drawn curve.
    EXPECT_EQ(rope->drawPtsCount, 0);
}

TEST_F(RopeDrawingTest, ChainColoursFollowTheSeedAndTheHashRule) {
    const auto a = RopeDrawer::BuildChainSpriteColors(7, 4, 1234, 0.5f);
    EXPECT_EQ(a, RopeDrawer::BuildChainSpriteColors(7, 4, 1234, 0.5f));
    EXPECT_NE(a, RopeDrawer::BuildChainSpriteColors(7, 4, 99, 0.5f));
    for (int i = 0; i < 7; ++i) {
        const uint32_t h = RopeDrawer::HashChainSprite(1234, i);
        const RGBAColor expected = (h & 1u) ? RGBAColor{1, 1, 1, 0.5f} : [&] {
            RGBAColor tint = RopeDrawer::GetChainMaskColor(h);
            tint.a = 0.5f;
            return tint;
        }();
        EXPECT_EQ(a[static_cast<size_t>(i * 4)], expected) << i;
    }
    // The hash in 32-bit arithmetic: seed 0, sprite 0.
    uint32_t h = 19349663u;
    h ^= h >> 13;
    h *= 1540483477u;
    h ^= h >> 15;
    EXPECT_EQ(RopeDrawer::HashChainSprite(0, 0), h);
}

TEST_F(RopeDrawingTest, ChristmasLightsStopAtTheRopesRoomForLightPictures) {
    kit.christmas = true;
    kit.lights = MakeTexture(64, 16, {{0, 0, 16, 16}, {16, 0, 16, 16}});
    std::vector<Vector> points;
    for (int i = 0; i < 40; ++i) points.push_back({static_cast<float>(i) * 100, 0});
    auto rope = RopeThrough(points);
    rope->lightFrames.assign(3, 0);  // room for three pictures only
    kit.Make()->DrawBungee(*rope);
    EXPECT_EQ(rope->lightCount, 3);
    EXPECT_EQ(backend->Count("DrawTriangleStrip") - static_cast<int>(ColorStrips(*backend).size()), 3);

    // Later draws keep the number and the pictures.
    const std::vector<int> frames = rope->lightFrames;
    kit.Make()->DrawBungee(*rope);
    EXPECT_EQ(rope->lightCount, 3);
    EXPECT_EQ(rope->lightFrames, frames);
}

TEST_F(RopeDrawingTest, LightsAreSpacedEverySixthPointInsideTheMargins) {
    kit.christmas = true;
    kit.lights = MakeTexture(64, 16, {{0, 0, 16, 16}});
    auto rope = RopeThrough({{0, 0}, {100, 0}, {200, 0}, {300, 0}});  // 13 samples, 26 floats
    kit.Make()->DrawBungee(*rope);
    // Floats 8 and 20 start lights; 26 - 8 ends them.
    EXPECT_EQ(rope->lightCount, 1);
    const RenderCall& light = backend->Last("DrawTriangleStrip");
    ASSERT_EQ(light.texturedVertices.size(), 4u);
    EXPECT_FLOAT_EQ(light.texturedVertices[0].position.X, rope->drawPts[8] - 8);
}

TEST_F(RopeDrawingTest, ACutRopeFadesAfterItsCutIsSplit) {
    auto rope = RopeThrough({{0, 0}, {100, 50}, {200, 0}});
    EXPECT_FLOAT_EQ(RopeDrawer::GetCutFadeAlpha(*rope), 1);
    rope->cutIndex = 0;
    rope->removePending = true;
    rope->cutTime = 1.0f;
    EXPECT_FLOAT_EQ(RopeDrawer::GetCutFadeAlpha(*rope), 1);
    rope->removePending = false;
    EXPECT_NEAR(RopeDrawer::GetCutFadeAlpha(*rope), 1.0f / 1.95f, 1e-6);
}

TEST_F(RopeDrawingTest, ACutRopeDrawsBothPiecesAndWhiteWhileTheCutIsPending) {
    auto rope = RopeThrough({{0, 0}, {100, 50}, {200, 0}, {300, 50}, {400, 0}, {500, 50}});
    rope->cutIndex = 2;
    rope->removePending = true;
    // Parts 3.. hang loose from part 2.
    rope->parts[3]->RemoveConstraint(rope->parts[2].get());
    kit.Make()->DrawBungee(*rope);
    const auto strips = ColorStrips(*backend);
    // Two pieces of three parts: eight segments each.
    ASSERT_EQ(strips.size(), 16u);
    EXPECT_EQ(strips[0]->colorVertices[4].color, Color::White);

    backend->ClearCalls();
    rope->lowerPartHidden = true;
    kit.Make()->DrawBungee(*rope);
    EXPECT_EQ(ColorStrips(*backend).size(), 8u);
}

}  // namespace
}  // namespace corvx
