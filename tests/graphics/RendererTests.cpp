// Renderer: silence without a backend, forwarding and state changes with the recording backend,
// and quad filling.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/Renderer.h"
#include "platform/IRenderBackend.h"
#include "platform/PlatformServices.h"
#include "support/RecordingRenderBackend.h"

using namespace corvx;
using corvx::testing::RecordingTextureHandle;
using corvx::testing::ScopedRecordingBackend;

// With the backend slot empty, drawing and state calls must return quietly, and the getters need
// an answer of their own: white for the current colour, null for the detached target.
TEST(Renderer, DoesNothingWithoutABackend) {
    PlatformServices::RenderBackend.reset();
    std::vector<VertexPositionColor> strip(4);
    EXPECT_FALSE(Renderer::IsAvailable());
    Renderer::Enable(Renderer::BLEND);
    Renderer::Disable(Renderer::SCISSOR_TEST);
    Renderer::SetMatrixMode(Renderer::PROJECTION);
    Renderer::LoadIdentity();
    Renderer::PushMatrix();
    Renderer::PopMatrix();
    Renderer::SetColor({1, 2, 3, 4});
    Renderer::DrawTriangleStrip(strip, 4);
    Renderer::BeginFrame();
    Renderer::EndFrame();
    EXPECT_EQ(Renderer::GetCurrentColor(), Color::White);
    EXPECT_EQ(Renderer::DetachRenderTarget(), nullptr);

    // The blend factors live in static members of Renderer, which is why they can be read back
    // with no backend to record them.
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE);
    EXPECT_EQ(Renderer::blendSrc, 770);  // kept without a backend too
    EXPECT_EQ(Renderer::blendDst, 1);
    // The static pair outlives this test, so 770 and 1 are replaced before another test runs.
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
}

TEST(Renderer, ForwardsCallsInOrderWithTheirArguments) {
    ScopedRecordingBackend backend;
    std::vector<VertexPositionColor> strip(5);
    auto handle = std::make_shared<RecordingTextureHandle>("grab");
    // The recorder hands this out when the target is detached, so the same pointer coming back
    // shows that Renderer returns the backend's result unchanged.
    backend->detachResult = handle;

    Renderer::BeginFrame();
    Renderer::SetBlendFunc(770, 771);
    Renderer::Clear(0);
    Renderer::SetScissor(1, 2, 3.5f, 4);
    Renderer::DrawTriangleStrip(strip, 9);  // more than the array holds: clamped
    Renderer::Disable(Renderer::SCISSOR_TEST);
    EXPECT_EQ(Renderer::DetachRenderTarget(), handle);
    Renderer::ResetRenderTarget();
    Renderer::CopyFromRenderTargetToScreen();
    Renderer::EndFrame();

    // The whole log is compared, so an extra, missing or reordered call fails as well. Ending the
    // scissor is the one call here that becomes two: quads still queued were issued under the clip
    // rectangle and have to be drawn while it applies.
    EXPECT_EQ(backend->Summary(),
              "BeginFrame()\n"
              "SetBlendFunc(770, 771)\n"
              "Clear(0)\n"
              "SetScissor(1, 2, 3.5, 4)\n"
              "DrawTriangleStrip(PositionColor, 5)\n"
              "FlushQuads()\n"  // flushed before the scissor ends
              "EndScissor()\n"
              "DetachRenderTarget()\n"
              "ResetRenderTarget()\n"
              "CopyFromRenderTargetToScreen()\n"
              "EndFrame()\n");
    // The recorded call carries the vertices themselves, five of them, not just the clamped count.
    EXPECT_EQ(backend->Last("DrawTriangleStrip").colorVertices.size(), 5u);
    EXPECT_EQ(Renderer::blendSrc, 770);
}

TEST(Renderer, CapabilitiesOnlySwitchBlending) {
    ScopedRecordingBackend backend;
    // Blending is on at this point, and none of these values may turn it off.
    for (int capability : {Renderer::TEXTURE_2D, Renderer::SCISSOR_TEST, 7}) {
        Renderer::Enable(capability);
        EXPECT_TRUE(backend->BlendingEnabled);
    }
    Renderer::Disable(Renderer::TEXTURE_2D);
    EXPECT_TRUE(backend->BlendingEnabled);
    // None of the switches so far reaches the log. SCISSOR_TEST leaves entries only when it is
    // disabled, as the forwarding test shows.
    EXPECT_TRUE(backend->calls.empty()) << backend->Summary();

    Renderer::Disable(Renderer::BLEND);
    EXPECT_FALSE(backend->BlendingEnabled);
    std::vector<VertexPositionNormalTexture> quad(4);
    Renderer::DrawTriangleStrip(quad, 4);
    // The recorder stores the blending state with each draw, so this reads the value the draw was
    // made under, not the current one.
    EXPECT_FALSE(backend->Last("DrawTriangleStrip").blendingEnabled);
    Renderer::Enable(Renderer::BLEND);
    EXPECT_TRUE(backend->BlendingEnabled);
}

TEST(Renderer, ColoursAndClearColour) {
    ScopedRecordingBackend backend;
    Renderer::SetColor({10, 20, 30, 40});
    EXPECT_EQ(Renderer::GetCurrentColor(), (Color{10, 20, 30, 40}));
    Renderer::SetClearColor({17, 34, 51, 68});
    // Alpha goes in the top byte, followed by red, green and blue: 68 is 0x44, 17 is 0x11, 34 is
    // 0x22 and 51 is 0x33.
    EXPECT_EQ(backend->ClearColor, 0x44112233u);
}

// The mode decides which matrix LoadIdentity resets, while PushMatrix and PopMatrix work on the
// model-view in either mode.
TEST(Renderer, MatrixModeSelectsTheMatrixButPushSavesTheModelView) {
    ScopedRecordingBackend backend;
    MatrixStack& matrices = backend->Matrices;
    // Both matrices start away from identity, so a reset of the wrong one shows up.
    matrices.Translate(5, 6, 0);
    matrices.Projection.at(0, 0) = 3;

    Renderer::SetMatrixMode(Renderer::PROJECTION);
    EXPECT_TRUE(backend->ProjectionMode);
    Renderer::PushMatrix();  // still the model-view
    Renderer::LoadIdentity();
    EXPECT_EQ(matrices.Projection, Matrix::Identity());
    EXPECT_NE(matrices.ModelView, Matrix::Identity());

    Renderer::SetMatrixMode(Renderer::MODELVIEW);
    Renderer::LoadIdentity();
    EXPECT_EQ(matrices.ModelView, Matrix::Identity());
    // The copy saved in projection mode comes back here, with its translation of 5 and 6 in row 3.
    Renderer::PopMatrix();
    EXPECT_EQ(matrices.ModelView.at(3, 0), 5);
    EXPECT_EQ(matrices.ModelView.at(3, 1), 6);
    // One push was made and already popped, so this pop has nothing to restore.
    Renderer::PopMatrix();  // empty: unchanged
    EXPECT_EQ(matrices.ModelView.at(3, 0), 5);
}

// Each quad becomes four vertices in the order top-left, top-right, bottom-left, bottom-right,
// which a triangle strip needs to cover the rectangle. The normal is (0, 0, 1) throughout, and z
// comes from the position quad.
TEST(Renderer, FillTexturedVerticesCopiesCornersInStripOrder) {
    std::vector<Quad3D> positions{Quad3D::MakeQuad3D(0, 0, 1, 10, 20), Quad3D::MakeQuad3D(100, 100, 0, 1, 1)};
    // Quad2D takes a corner and a size, so the second one reaches from 0.5 to 0.5 + 0.5 = 1.
    std::vector<Quad2D> coordinates{Quad2D(0, 0, 0.5f, 0.25f), Quad2D(0.5f, 0.5f, 0.5f, 0.5f)};
    std::vector<VertexPositionNormalTexture> out(8);
    Renderer::FillTexturedVertices(positions, coordinates, out, 2);

    const VertexPositionNormalTexture expectedFirst[] = {
        {{0, 0, 1}, {0, 0, 1}, {0, 0}},
        {{10, 0, 1}, {0, 0, 1}, {0.5f, 0}},
        {{0, 20, 1}, {0, 0, 1}, {0, 0.25f}},
        {{10, 20, 1}, {0, 0, 1}, {0.5f, 0.25f}},
    };
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], expectedFirst[k]) << k;
    // Index 7 is 4 * 1 + 3, the bottom-right corner of the second quad: position 100 + 1 = 101 on
    // both axes, texture coordinate 1.
    EXPECT_EQ(out[7], (VertexPositionNormalTexture{{101, 101, 0}, {0, 0, 1}, {1, 1}}));
}

TEST(Renderer, FillTexturedColoredVerticesTakesOneColourPerVertex) {
    std::vector<Quad3D> positions{Quad3D::MakeQuad3D(0, 0, 0, 2, 2)};
    std::vector<Quad2D> coordinates{Quad2D(0, 0, 1, 1)};
    std::vector<RGBAColor> colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
    std::vector<VertexPositionColorTexture> out(4);
    Renderer::FillTexturedColoredVertices(positions, coordinates, colors, out, 1);
    EXPECT_EQ(out[0].color, (Color{255, 0, 0, 255}));
    EXPECT_EQ(out[2].color, (Color{0, 0, 255, 255}));
    // Colour channels from 0 to 1 are scaled to bytes and truncated: 0.5 * 255 = 127.5 becomes
    // 127.
    EXPECT_EQ(out[3], (VertexPositionColorTexture{{2, 2, 0}, {255, 255, 255, 127}, {1, 1}}));
}

TEST(Renderer, FillNeverWritesPastTheArrays) {
    std::vector<Quad3D> positions(3, Quad3D::MakeQuad3D(1, 1, 0, 1, 1));
    std::vector<Quad2D> coordinates(3, Quad2D(0, 0, 1, 1));
    // Six slots divided by four give one whole quad. A second would need slots 4 to 7, so it is
    // dropped entirely and slot 4 keeps its default value.
    std::vector<VertexPositionNormalTexture> out(6);  // room for one whole quad only
    Renderer::FillTexturedVertices(positions, coordinates, out, 3);
    EXPECT_EQ(out[3].position, (Vector3{2, 2, 0}));
    EXPECT_EQ(out[4], VertexPositionNormalTexture{});
    Renderer::FillTexturedVertices(positions, coordinates, out, -1);  // no effect, no crash
}

// Each recorded draw holds a copy of its vertices, indices, colour and model-view, so state
// changed afterwards does not alter it.
TEST(Renderer, DrawsCarryTheirDataAndTheStateAtTheTimeOfTheCall) {
    ScopedRecordingBackend backend;
    std::vector<VertexPositionColorTexture> vertices(4);
    vertices[3].color = {1, 2, 3, 4};
    std::vector<uint16_t> indices{0, 1, 2, 2, 1, 3};
    std::vector<VertexPositionColor> line(2);

    Renderer::SetColor({9, 9, 9, 9});
    backend->Matrices.Translate(7, 0, 0);
    Renderer::BindTexture(nullptr);
    Renderer::SetViewport(0, 0, 640, 360);
    // The index vector holds 6 entries, so 6 is the count that gets recorded.
    Renderer::DrawTriangleList(vertices, indices, 12);  // more indices than given: clamped
    Renderer::SetColor(Color::White);
    Renderer::DrawLineStrip(line, 2);

    // SetColor has no entry of its own here; it shows only as the currentColor stored with each
    // draw.
    EXPECT_EQ(backend->Names(),
              (std::vector<std::string>{"BindTexture", "SetViewport", "DrawTriangleList", "DrawLineStrip"}));
    EXPECT_EQ(backend->Last("BindTexture").ToString(), "BindTexture(null)");
    EXPECT_EQ(backend->Last("SetViewport").ToString(), "SetViewport(0, 0, 640, 360)");
    const auto& list = backend->Last("DrawTriangleList");
    EXPECT_EQ(list.ToString(), "DrawTriangleList(PositionColorTexture, 6)");
    EXPECT_EQ(list.indices, indices);
    EXPECT_EQ(list.coloredTexturedVertices.at(3).color, (Color{1, 2, 3, 4}));
    EXPECT_EQ(list.currentColor, (Color{9, 9, 9, 9}));
    EXPECT_EQ(list.modelView.at(3, 0), 7);
    EXPECT_EQ(backend->Last("DrawLineStrip").currentColor, Color::White);
    EXPECT_EQ(backend->Count("DrawTriangleStrip"), 0);
}
