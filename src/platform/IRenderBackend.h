// The drawing backend as the engine uses it: the shared drawing state that Renderer and drawing code
// read and write, and the operations Renderer forwards to.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/MatrixStack.h"
#include "core/ValueTypes.h"
#include "platform/ITextureHandle.h"

namespace corvx {

class Texture2D;

// The drawing surface of a graphics device, handed to Rebind after a device replacement; what it holds
// is the backend's business.
class IRenderSurface {
public:
    virtual ~IRenderSurface() = default;
};

class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;

    // ---- Drawing state
    MatrixStack Matrices;
    // When off the backend draws with source factor ONE and replaces the destination.
    bool BlendingEnabled = true;
    // True while the matrix mode is the projection.
    bool ProjectionMode = false;
    // Tint of the textured draws that carry no colour of their own.
    Color CurrentColor = Color::White;
    // ARGB, alpha in the high byte; used by Clear.
    uint32_t ClearColor = 0xFF000000u;

    // The rectangle of the design plane (where positions land after the model-view) whose draws can reach
    // the target's pixels, or none when the backend cannot tell. Drawing code may leave out what lies wholly
    // outside it, and must draw everything when there is none.
    virtual std::optional<Rectangle> VisibleArea() const { return std::nullopt; }

    // ---- Operations. Blend factors are GL codes (1 ONE, 770 SRC_ALPHA, 771 ONE_MINUS_SRC_ALPHA).
    // Vertex and index spans hold at least `count` entries; the draws read only the first `count`.

    // Surface pixels; called every frame, so an unchanged size must be cheap.
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // Fills the current target with ClearColor; pending draws are flushed first.
    virtual void Clear(int mask) = 0;
    virtual void SetBlendFunc(int src, int dst) = 0;
    // Null draws untextured; a texture whose handle belongs to a replaced device has its draws dropped
    // until something else is bound.
    virtual void BindTexture(const std::shared_ptr<Texture2D>& texture) = 0;
    // Design units; replaces any previous rectangle until EndScissor.
    virtual void SetScissor(float x, float y, float w, float h) = 0;
    virtual void EndScissor() = 0;
    // Untextured strip, each vertex in its own colour; fewer than 3 vertices draw nothing.
    virtual void DrawTriangleStrip(std::span<const VertexPositionColor> vertices, int count) = 0;
    // Textured strip in CurrentColor; nothing while its alpha is 0.
    virtual void DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices, int count) = 0;
    // Indexed textured triangles in CurrentColor; nothing while its alpha is 0.
    virtual void DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                                  std::span<const uint16_t> indices, int indexCount) = 0;
    // Indexed textured triangles with per-vertex colours.
    virtual void DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                                  std::span<const uint16_t> indices, int indexCount) = 0;
    // Indexed untextured triangles with per-vertex colours.
    virtual void DrawTriangleList(std::span<const VertexPositionColor> vertices,
                                  std::span<const uint16_t> indices, int indexCount) = 0;
    // Connected segments one unit wide, anti-aliased.
    virtual void DrawLineStrip(std::span<const VertexPositionColor> vertices, int count) = 0;
    // What was drawn into the offscreen target since it was created; ends that target. Null when none.
    virtual std::shared_ptr<ITextureHandle> DetachRenderTarget() = 0;
    // Ends the offscreen target without keeping it; the next SetViewport starts a fresh one.
    virtual void ResetRenderTarget() = 0;
    virtual void CopyFromRenderTargetToScreen() = 0;
    // Puts every pending draw on the target; needed before work that bypasses the batch.
    virtual void FlushQuads() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Drops everything tied to a lost graphics device.
    virtual void DiscardDeviceResources() = 0;
    // Draws on the replacement device's surface from now on; called after DiscardDeviceResources.
    virtual void Rebind(IRenderSurface& surface) = 0;
};

}  // namespace corvx
