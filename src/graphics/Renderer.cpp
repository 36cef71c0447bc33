// Forwards of the drawing front end to the installed render backend, and the quad filling.
#include "graphics/Renderer.h"

#include <algorithm>

#include "core/ProcessSlots.h"
#include "platform/IRenderBackend.h"
#include "platform/PlatformServices.h"

namespace corvx {

namespace {

// `count` limited to what the span holds, never negative.
template <typename T>
int Clamped(std::span<T> items, int count) {
    // The size is capped before the cast so that it cannot turn negative, which would also break
    // the bounds of std::clamp. For a span of 4, a count of 6 gives 4 and a count of -1 gives 0.
    return std::clamp(count, 0, static_cast<int>(std::min<size_t>(items.size(), INT32_MAX)));
}

// Fixes the corner order for both fill methods in one place: the index passed to emit is the
// vertex's position within its quad, and emit decides what gets stored there.
void CopyCorners(const Quad3D& p, const Quad2D& t, auto&& emit) {
    emit(0, Vector3{p.tlX, p.tlY, p.tlZ}, Vector{t.tlX, t.tlY});
    emit(1, Vector3{p.trX, p.trY, p.trZ}, Vector{t.trX, t.trY});
    emit(2, Vector3{p.blX, p.blY, p.blZ}, Vector{t.blX, t.blY});
    emit(3, Vector3{p.brX, p.brY, p.brZ}, Vector{t.brX, t.brY});
}

}  // namespace

IRenderBackend* Renderer::Backend() {
    // The pointer is non-owning and looked up anew on each call, so a backend installed or removed
    // later takes effect at the next operation. Holding on to the result would lose that.
    return PlatformServices::RenderBackend.get();
}

bool Renderer::IsAvailable() {
    return Backend() != nullptr;
}

void Renderer::Enable(int capability) {
    // Texture2D::Bind passes TEXTURE_2D, which falls through here without effect.
    if (auto* backend = Backend(); backend && capability == BLEND) backend->BlendingEnabled = true;
}

void Renderer::Disable(int capability) {
    auto* backend = Backend();
    if (!backend) return;
    if (capability == BLEND) {
        backend->BlendingEnabled = false;
    } else if (capability == SCISSOR_TEST) {
        // The flush has to come first, because quads still pending would otherwise be drawn with
        // the scissor already gone.
        backend->FlushQuads();
        backend->EndScissor();
    }
}

void Renderer::SetMatrixMode(int mode) {
    // Any value other than PROJECTION counts as model-view.
    if (auto* backend = Backend()) backend->ProjectionMode = mode == PROJECTION;
}

void Renderer::LoadIdentity() {
    // Which matrix is reset depends on the last SetMatrixMode call, so callers set the mode before
    // this.
    if (auto* backend = Backend()) backend->Matrices.LoadIdentity(backend->ProjectionMode);
}

void Renderer::PushMatrix() {
    if (auto* backend = Backend()) backend->Matrices.Push();
}

void Renderer::PopMatrix() {
    if (auto* backend = Backend()) backend->Matrices.Pop();
}

void Renderer::Skew(float xDegrees, float yDegrees) {
    if (auto* backend = Backend()) backend->Matrices.Skew(xDegrees, yDegrees);
}

void Renderer::SetColor(Color color) {
    if (auto* backend = Backend()) backend->CurrentColor = color;
}

Color Renderer::GetCurrentColor() {
    auto* backend = Backend();
    return backend ? backend->CurrentColor : Color::White;
}

void Renderer::SetClearColor(Color color) {
    // Channels are widened to unsigned before shifting, since 255 << 24 does not fit a signed int.
    // Opaque red becomes 0xFFFF0000.
    if (auto* backend = Backend())
        backend->ClearColor =
            uint32_t(color.A) << 24 | uint32_t(color.R) << 16 | uint32_t(color.G) << 8 | color.B;
}

void Renderer::Clear(int mask) {
    if (auto* backend = Backend()) backend->Clear(mask);
}

void Renderer::SetBlendFunc(int src, int dst) {
    // Recorded outside the backend check. Assigning these fields directly changes the record but
    // does not reach the backend.
    blendSrc = src;
    blendDst = dst;
    if (auto* backend = Backend()) backend->SetBlendFunc(src, dst);
}

void Renderer::BindTexture(const std::shared_ptr<Texture2D>& texture) {
    if (auto* backend = Backend()) backend->BindTexture(texture);
}

void Renderer::SetViewport(int x, int y, int width, int height) {
    if (auto* backend = Backend()) backend->SetViewport(x, y, width, height);
}

void Renderer::SetScissor(float x, float y, float w, float h) {
    if (auto* backend = Backend()) backend->SetScissor(x, y, w, h);
}

void Renderer::EndScissor() {
    // Unlike Disable(SCISSOR_TEST), this requests no flush of its own before ending the scissor.
    if (auto* backend = Backend()) backend->EndScissor();
}

void Renderer::DrawTriangleStrip(std::span<const VertexPositionColor> vertices, int count) {
    if (auto* backend = Backend()) backend->DrawTriangleStrip(vertices, Clamped(vertices, count));
}

void Renderer::DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices, int count) {
    if (auto* backend = Backend()) backend->DrawTriangleStrip(vertices, Clamped(vertices, count));
}

void Renderer::DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                                std::span<const uint16_t> indices, int indexCount) {
    // The limit applies to the number of indices, not to their values: those are passed on as they
    // are, so callers must keep each one below vertices.size().
    if (auto* backend = Backend()) backend->DrawTriangleList(vertices, indices, Clamped(indices, indexCount));
}

void Renderer::DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                                std::span<const uint16_t> indices, int indexCount) {
    if (auto* backend = Backend()) backend->DrawTriangleList(vertices, indices, Clamped(indices, indexCount));
}

void Renderer::DrawTriangleList(std::span<const VertexPositionColor> vertices,
                                std::span<const uint16_t> indices, int indexCount) {
    if (auto* backend = Backend()) backend->DrawTriangleList(vertices, indices, Clamped(indices, indexCount));
}

void Renderer::DrawLineStrip(std::span<const VertexPositionColor> vertices, int count) {
    if (auto* backend = Backend()) backend->DrawLineStrip(vertices, Clamped(vertices, count));
}

void Renderer::FillTexturedVertices(std::span<const Quad3D> positions, std::span<const Quad2D> coordinates,
                                    std::span<VertexPositionNormalTexture> out, int count) {
    // Dividing by 4 rounds down, so a quad is never written partially. A negative count is raised
    // to 0 before the conversion to size_t, which would otherwise make it enormous. With 3
    // positions, 3 coordinates, room for 10 vertices and a count of 5, two quads are filled.
    size_t quads =
        std::min({positions.size(), coordinates.size(), out.size() / 4, size_t(std::max(count, 0))});
    for (size_t i = 0; i < quads; ++i) {
        CopyCorners(positions[i], coordinates[i], [&](int k, Vector3 position, Vector uv) {
            // Quad i owns slots 4i to 4i + 3, so quad 2 fills 8 to 11.
            out[4 * i + k] = {position, fillNormal, uv};
        });
    }
}

void Renderer::FillTexturedColoredVertices(std::span<const Quad3D> positions,
                                           std::span<const Quad2D> coordinates,
                                           std::span<const RGBAColor> colors,
                                           std::span<VertexPositionColorTexture> out, int count) {
    // Colours are counted per vertex, so they too are divided by 4: seven colours are enough for
    // one quad.
    size_t quads = std::min({positions.size(), coordinates.size(), colors.size() / 4, out.size() / 4,
                             size_t(std::max(count, 0))});
    for (size_t i = 0; i < quads; ++i) {
        CopyCorners(positions[i], coordinates[i], [&](int k, Vector3 position, Vector uv) {
            // The colour index matches the output index, so colours must be supplied in the corner
            // order tl, tr, bl, br.
            out[4 * i + k] = {position, colors[4 * i + k].ToColor(), uv};
        });
    }
}

std::shared_ptr<ITextureHandle> Renderer::DetachRenderTarget() {
    auto* backend = Backend();
    // A null result is a normal outcome that callers must accept; Texture2D::InitFromPixels stores
    // it and still records its size.
    return backend ? backend->DetachRenderTarget() : nullptr;
}

void Renderer::ResetRenderTarget() {
    // Texture2D::InitFromPixels calls this straight after detaching, once the drawn content has
    // been taken over.
    if (auto* backend = Backend()) backend->ResetRenderTarget();
}

void Renderer::CopyFromRenderTargetToScreen() {
    if (auto* backend = Backend()) backend->CopyFromRenderTargetToScreen();
}

void Renderer::BeginFrame() {
    if (auto* backend = Backend()) backend->BeginFrame();
}

void Renderer::EndFrame() {
    if (auto* backend = Backend()) backend->EndFrame();
}

void Renderer::FlushQuads() {
    if (auto* backend = Backend()) backend->FlushQuads();
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("Renderer", ProcessSlots::Phase::State, [] {
        // Restores the two recorded factors, the only mutable state this class holds itself, to
        // their initial values. The backend is not told, so its own blend function stays as it was
        // until the next SetBlendFunc.
        Renderer::blendSrc = Renderer::ONE;
        Renderer::blendDst = Renderer::ONE_MINUS_SRC_ALPHA;
    });
}  // namespace

}  // namespace corvx
