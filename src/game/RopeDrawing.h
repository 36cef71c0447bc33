// How a rope is drawn: a striped two-coloured cord with anti-aliased edges, a dark outline for the
// coloured skins, a glow while highlighted and Christmas lights in the season; a chain rope as a row of
// link sprites, or as a cord when the chain picture is missing. One drawer serves every rope of a scene
// and keeps only scratch state between ropes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/ValueTypes.h"
#include "graphics/ViewCull.h"
#include "physics/Bungee.h"

namespace corvx {

class Texture2D;

// One link picture of a chain rope: `kind` is the chain texture's quad (0 the ring seen face on, 1 the
// ring seen edge on), `angle` in radians, (x, y) its centre and `quad` its four rotated corners.
struct ChainSprite {
    int kind = 0;
    float angle = 0;
    float x = 0;
    float y = 0;
    Quad3D quad;
};

class RopeDrawer : public IBungeeDrawer {
public:
    // The renderer colour at the start of every rope draw.
    static constexpr Color RopeColor{0, 0, 102, 255};
    static constexpr float CordHalfWidth = 5.0f;
    static constexpr float OutlineHalfWidth = 7.0f;
    // Floats of the curve skipped before the first light and after the last, and the spacing of lights
    // (one every sixth curve point).
    static constexpr int LightsMargin = 8;
    static constexpr int LightSpacing = 12;

    // Where the drawer finds its pictures, the player's rope skin and the season. The defaults ask the
    // resource manager (a missing picture answers null), the preference "PREFS_SELECTED_ROPE" and the
    // calendar.
    struct Sources {
        std::function<std::shared_ptr<Texture2D>(std::string_view)> texture;
        std::function<int()> ropeSkin;
        std::function<bool()> christmas;
    };

    RopeDrawer();
    explicit RopeDrawer(Sources sources);

    // The whole rope: both pieces of a cut one (the lower unless hidden).
    void DrawBungee(Bungee& rope) override;
    // The cord over `count` control points with `segmentsPerPoint` curve steps per point; records the
    // drawn curve in the rope's draw points.
    void DrawCord(Bungee& rope, std::span<const Vector> points, int count, int segmentsPerPoint);
    // The chain; a cord of 2 steps per point when "obj_vtl_chain" is missing or has fewer than 2 quads.
    void DrawChain(Bungee& rope, std::span<const Vector> points, int count, int segmentsPerPoint);
    void DrawChristmasLights(Bungee& rope, float alpha);

    // 1 while the rope is intact or its cut is pending, else cutTime / 1.95.
    static float GetCutFadeAlpha(const Bungee& rope);

    // Join state of a stroke: the previous segment's end edge; prevPlusX == -1 starts a new stroke.
    struct StrokeJoin {
        float prevPlusX = -1, prevPlusY = 0, prevMinusX = 0, prevMinusY = 0;
    };
    // One stroke segment from (x1, y1) to (x2, y2) joined to the previous one: the additive glow band
    // when highlighted, then the stroke with transparent outer edges. Leaves the blend (ONE, 771).
    void DrawAntialiasedLineContinued(float x1, float y1, float x2, float y2, float halfWidth,
                                      StrokeJoin& join, bool highlighted, RGBAColor color);

    // Chain geometry and colours.
    static std::vector<ChainSprite> BuildChainSpritePlan(std::span<const Vector> points, int count,
                                                         int segmentsPerPoint, float w0, float h0, float w1,
                                                         float h1);
    static std::vector<RGBAColor> BuildChainSpriteColors(int spriteCount, int kindZeroCount, int seed,
                                                         float alpha);
    static uint32_t HashChainSprite(int seed, int index);
    static RGBAColor GetChainMaskColor(uint32_t hash);
    static float GetChainAngle(float x1, float y1, float x2, float y2);
    static Quad3D CreateCenteredRotatedQuad(float cx, float cy, float w, float h, float angle);
    static Vector RotateAround(float cx, float cy, float x, float y, float angle);
    // For sprite i the indices 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1.
    static void BuildQuadIndices(std::vector<uint16_t>& out, int spriteCount);

    // What the window shows, taken as each rope's drawing starts: stroke segments and chain links wholly
    // outside it are left out (so a rope far longer than the window costs what its part in view costs),
    // everything else is drawn as ever. Shows everything until a rope is drawn.
    ViewCull view;

    // Christmas light state while one rope is drawn.
    int lightsStart = LightsMargin;
    int lightsEndTrim = LightsMargin;
    int lightIndex = 0;
    int lightsCarry = 0;

private:
    void DrawPiece(Bungee& rope, std::span<const Vector> points);
    std::shared_ptr<Texture2D> Texture(std::string_view name) const;

    Sources sources;
    std::vector<Vector> piecePoints;
    std::vector<Vector> samples;
    std::array<float, 16> glowPoints{};
    std::array<RGBAColor, 8> glowColors{};
    std::array<float, 20> strokePoints{};
    std::array<RGBAColor, 10> strokeColors{};
    std::vector<Quad3D> chainQuads;
    std::vector<Quad2D> chainCoords;
    std::vector<RGBAColor> chainColors;
    std::vector<VertexPositionColorTexture> chainVertices;
    std::vector<uint16_t> chainIndices;
};

}  // namespace corvx
