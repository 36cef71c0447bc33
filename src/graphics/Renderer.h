// The static immediate-mode drawing front end. It keeps almost no state of its own: it reads and
// writes the drawing state of the installed render backend and forwards each draw to it. Without a
// backend (the headless run) every operation does nothing and returns its neutral result.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/ValueTypes.h"
#include "platform/ITextureHandle.h"

namespace corvx {

class IRenderBackend;
class Texture2D;

class Renderer {
public:
    // Capabilities.
    static constexpr int TEXTURE_2D = 0;
    static constexpr int BLEND = 1;
    static constexpr int SCISSOR_TEST = 4;
    // Matrix modes.
    static constexpr int MODELVIEW = 14;
    static constexpr int PROJECTION = 15;
    // Blend factors.
    static constexpr int ONE = 1;
    static constexpr int SRC_ALPHA = 770;
    static constexpr int ONE_MINUS_SRC_ALPHA = 771;

    // The blend factors last set through SetBlendFunc, kept also without a backend.
    static inline int blendSrc = ONE;
    static inline int blendDst = ONE_MINUS_SRC_ALPHA;
    // Written into every filled vertex.
    static constexpr Vector3 fillNormal{0, 0, 1};

    // The installed backend, or null.
    static IRenderBackend* Backend();
    static bool IsAvailable();

    // BLEND switches blending; every other capability changes nothing (texturing follows the bound
    // texture, a scissor is set with SetScissor).
    static void Enable(int capability);
    // BLEND switches blending off; SCISSOR_TEST flushes pending quads, then ends the scissor, so that
    // draws issued under it stay clipped.
    static void Disable(int capability);
    static void SetMatrixMode(int mode);
    // Resets the matrix the current mode selects.
    static void LoadIdentity();
    // Saves the model-view whatever the matrix mode.
    static void PushMatrix();
    // An empty stack leaves everything unchanged.
    static void PopMatrix();
    static void Skew(float xDegrees, float yDegrees);
    static void SetColor(Color color);
    // Opaque white without a backend.
    static Color GetCurrentColor();
    // Stored as ARGB: A << 24 | R << 16 | G << 8 | B.
    static void SetClearColor(Color color);
    static void Clear(int mask);
    static void SetBlendFunc(int src, int dst);
    static void BindTexture(const std::shared_ptr<Texture2D>& texture);
    static void SetViewport(int x, int y, int width, int height);
    static void SetScissor(float x, float y, float w, float h);
    static void EndScissor();

    // Draws forward at most as many vertices (indices) as the span holds.
    static void DrawTriangleStrip(std::span<const VertexPositionColor> vertices, int count);
    static void DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices, int count);
    static void DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                                 std::span<const uint16_t> indices, int indexCount);
    static void DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                                 std::span<const uint16_t> indices, int indexCount);
    static void DrawTriangleList(std::span<const VertexPositionColor> vertices,
                                 std::span<const uint16_t> indices, int indexCount);
    static void DrawLineStrip(std::span<const VertexPositionColor> vertices, int count);

    // Four vertices per quad (tl, tr, bl, br: a two-triangle strip) with the normal (0, 0, 1). Fills at
    // most as many quads as every span has room for. Needs no backend.
    static void FillTexturedVertices(std::span<const Quad3D> positions, std::span<const Quad2D> coordinates,
                                     std::span<VertexPositionNormalTexture> out, int count);
    // As above with one colour per vertex, four per quad.
    static void FillTexturedColoredVertices(std::span<const Quad3D> positions,
                                            std::span<const Quad2D> coordinates,
                                            std::span<const RGBAColor> colors,
                                            std::span<VertexPositionColorTexture> out, int count);
    // Always empty: callers that would cache it keep nothing.
    static std::span<const VertexPositionNormalTexture> GetLastVertices_PositionNormalTexture() { return {}; }

    // What was drawn into the offscreen target, or null (also without a backend).
    static std::shared_ptr<ITextureHandle> DetachRenderTarget();
    static void ResetRenderTarget();
    static void CopyFromRenderTargetToScreen();
    static void BeginFrame();
    static void EndFrame();
    static void FlushQuads();
};

}  // namespace corvx
