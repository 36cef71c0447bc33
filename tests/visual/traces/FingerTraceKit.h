// Finger trace test fixture: the two trace atlases served by the application's resource manager, a
// recording backend, a seeded generator, a fixed swipe and compact readings of what a trace drew.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "content/ResourceMgr.h"
#include "core/MathHelper.h"
#include "core/SharedRandom.h"
#include "support/RecordingRenderBackend.h"
#include "visual/TextureKit.h"
#include "visual/traces/FingerTrace.h"

namespace corvx::testing {

// The number of quads the content generator guarantees for an atlas.
inline int GeneratedQuadCount(const std::string& atlas) {
    std::ifstream in(std::filesystem::path(CORVX_SOURCE_DIR) / "tools/contentgen/quad_counts.json");
    return nlohmann::json::parse(in).at(atlas).get<int>();
}

// "traces_qvr2" with exactly the generated quads, 32 x 32 each in rows of 8, untrimmed: a style that
// used a quad the content lacks fails to draw.
inline std::shared_ptr<Texture2D> MakeTraceAtlas() {
    const int count = GeneratedQuadCount("traces_qvr2");
    std::vector<Rectangle> quads;
    for (int q = 0; q < count; ++q) quads.push_back({32.0f * (q % 8), 32.0f * (q / 8), 32, 32});
    return MakeTexture(256, 32 * (count / 8 + 1), quads);
}

// "traces_qvr2_glow" with the generated quads of 64 x 64, each trimmed from an 80 x 80 frame at offset
// (4, 10), so a glow centred on its frame has its quad's centre 4 left of and 2 below the frame's.
inline std::shared_ptr<Texture2D> MakeGlowAtlas() {
    const int count = GeneratedQuadCount("traces_qvr2_glow");
    std::vector<Rectangle> quads;
    for (int q = 0; q < count; ++q) quads.push_back({64.0f * q, 0, 64, 64});
    auto texture = MakeTexture(64 * count, 64, quads);
    texture->quadOffsets.assign(count, {4, 10});
    texture->preCutSizes.assign(count, {80, 80});
    texture->preCutSize = {80, 80};
    return texture;
}

class FingerTraceTestBase : public ::testing::Test {
protected:
    ScopedRecordingBackend backend;
    std::shared_ptr<Texture2D> traces = MakeTraceAtlas();
    std::shared_ptr<Texture2D> glow = MakeGlowAtlas();

    void SetUp() override {
        SharedRandom::Seed(2024);
        Application::ResetSharedState();
        auto& loaded = Application::SharedResourceMgr()->resources;
        loaded["traces_qvr2"] = traces;
        loaded["traces_qvr2_glow"] = glow;
    }
    void TearDown() override { Application::ResetSharedState(); }

    // Six points 50 apart along y = 100, left to right: five segments, 250 units in all.
    static void Swipe(FingerTrace& trace) {
        for (int i = 0; i < 6; ++i) trace.Append(100.0f + 50.0f * i, 100);
    }

    std::string TextureName(const std::shared_ptr<Texture2D>& texture) const {
        if (texture == traces) return "traces";
        if (texture == glow) return "glow";
        return texture ? "other" : "null";
    }

    // The backend calls in a short form: "blend 770,1", "tex glow", "sprite" (a textured quad),
    // "ribbon 22" (coloured strip vertices), "bolt 12" (coloured textured indices).
    std::string DrawSummary() const {
        std::string text;
        for (const RenderCall& call : backend.get()->calls) {
            if (!text.empty()) text += " | ";
            if (call.name == "SetBlendFunc")
                text += "blend " + call.args.at(0) + "," + call.args.at(1);
            else if (call.name == "BindTexture")
                text += "tex " + TextureName(call.texture);
            else if (call.name == "DrawTriangleStrip" && call.args.at(0) == "PositionNormalTexture")
                text += "sprite";
            else if (call.name == "DrawTriangleStrip")
                text += "ribbon " + call.args.at(1);
            else if (call.name == "DrawTriangleList")
                text += "bolt " + call.args.at(1);
            else
                text += call.ToString();
        }
        return text;
    }

    // Where a recorded textured quad's centre landed on screen.
    static Vector DrawnCentre(const RenderCall& call) {
        Vector3 sum;
        for (int v = 0; v < 4; ++v) {
            const Vector3 p = call.modelView.TransformPoint(call.texturedVertices.at(v).position);
            sum.X += p.X / 4;
            sum.Y += p.Y / 4;
        }
        return {sum.X, sum.Y};
    }
};

inline void ExpectNear(Vector actual, Vector expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.X, expected.X, tolerance) << "x of " << actual;
    EXPECT_NEAR(actual.Y, expected.Y, tolerance) << "y of " << actual;
}

}  // namespace corvx::testing
