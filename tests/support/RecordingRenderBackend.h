// A render backend for tests that records every call with its arguments and the drawing state at the
// time of the call, plus a scope that installs one as the process's backend.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MatrixStack.h"
#include "platform/IRenderBackend.h"

namespace corvx::testing {

// One recorded backend call. `args` holds the arguments as text (numbers in their shortest form,
// draws as the vertex kind and the count); the vertex data of a draw is copied (first `count` only).
struct RenderCall {
    std::string name;
    std::vector<std::string> args;

    // Drawing state when the call was made.
    Matrix modelView;
    Color currentColor;
    bool blendingEnabled = true;

    std::vector<VertexPositionColor> colorVertices;                   // untextured strips, lists and lines
    std::vector<VertexPositionNormalTexture> texturedVertices;        // textured strips and lists
    std::vector<VertexPositionColorTexture> coloredTexturedVertices;  // coloured textured lists
    std::vector<uint16_t> indices;       // the first indexCount indices of a list
    std::shared_ptr<Texture2D> texture;  // BindTexture's argument

    // "SetBlendFunc(770, 771)"
    std::string ToString() const;
};

// A texture handle that counts its disposals.
class RecordingTextureHandle : public ITextureHandle {
public:
    explicit RecordingTextureHandle(std::string label = {}) : label(std::move(label)) {}
    void Dispose() override { ++disposeCount; }

    std::string label;
    int disposeCount = 0;
};

class RecordingRenderBackend : public IRenderBackend {
public:
    std::vector<RenderCall> calls;
    // What DetachRenderTarget hands out (null by default); each call hands it out once.
    std::shared_ptr<ITextureHandle> detachResult;
    // What VisibleArea answers: none by default, so that drawing code leaves nothing out.
    std::optional<Rectangle> visibleArea;

    // The names of the calls in order.
    std::vector<std::string> Names() const;
    // Every call whose name is `name`.
    std::vector<const RenderCall*> Find(const std::string& name) const;
    // The textured draws made while `texture` was the bound texture, in order.
    std::vector<const RenderCall*> TexturedDrawsOf(const std::shared_ptr<Texture2D>& texture) const;
    int Count(const std::string& name) const;
    // The last call named `name`; fails the current test and returns an empty call when there is none.
    const RenderCall& Last(const std::string& name) const;
    // One call per line, as RenderCall::ToString.
    std::string Summary() const;
    void ClearCalls() { calls.clear(); }

    std::optional<Rectangle> VisibleArea() const override { return visibleArea; }
    void SetViewport(int x, int y, int width, int height) override;
    void Clear(int mask) override;
    void SetBlendFunc(int src, int dst) override;
    void BindTexture(const std::shared_ptr<Texture2D>& texture) override;
    void SetScissor(float x, float y, float w, float h) override;
    void EndScissor() override;
    void DrawTriangleStrip(std::span<const VertexPositionColor> vertices, int count) override;
    void DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices, int count) override;
    void DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                          std::span<const uint16_t> indices, int indexCount) override;
    void DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                          std::span<const uint16_t> indices, int indexCount) override;
    void DrawTriangleList(std::span<const VertexPositionColor> vertices, std::span<const uint16_t> indices,
                          int indexCount) override;
    void DrawLineStrip(std::span<const VertexPositionColor> vertices, int count) override;
    std::shared_ptr<ITextureHandle> DetachRenderTarget() override;
    void ResetRenderTarget() override;
    void CopyFromRenderTargetToScreen() override;
    void FlushQuads() override;
    void BeginFrame() override;
    void EndFrame() override;
    void DiscardDeviceResources() override;
    void Rebind(IRenderSurface& surface) override;

private:
    RenderCall& Record(std::string name, std::vector<std::string> args = {});
    // Lists keep every vertex (indices may point anywhere in the array) and the first indexCount indices.
    template <typename Vertex>
    void RecordList(const char* kind, std::vector<Vertex> RenderCall::*field,
                    std::span<const Vertex> vertices, std::span<const uint16_t> indices, int indexCount);
};

// Installs a fresh recording backend into PlatformServices::RenderBackend and resets the renderer's
// blend factors; restores an empty slot and the default factors afterwards.
class ScopedRecordingBackend {
public:
    ScopedRecordingBackend();
    ~ScopedRecordingBackend();
    ScopedRecordingBackend(const ScopedRecordingBackend&) = delete;
    ScopedRecordingBackend& operator=(const ScopedRecordingBackend&) = delete;

    RecordingRenderBackend& operator*() { return *backend_; }
    RecordingRenderBackend* operator->() { return backend_.get(); }
    std::shared_ptr<RecordingRenderBackend> get() const { return backend_; }

private:
    std::shared_ptr<RecordingRenderBackend> backend_;
};

}  // namespace corvx::testing
