// The recording render backend and its installing scope.
#include "support/RecordingRenderBackend.h"

#include <gtest/gtest.h>

#include "graphics/Renderer.h"
#include "platform/PlatformServices.h"

namespace corvx::testing {

namespace {

// Turns the backend calls defined here into entries of one log, `calls`, and answers a test's
// questions about it. Each override goes through Record, which appends an entry stamped with the
// current drawing state; draws and texture binds then attach their data to the entry it returns.
// The query methods scan that log in call order, apart from Last, which searches from the end.
// ScopedRecordingBackend puts a fresh backend into the process-wide slot, so that drawing code
// reaches the log without being handed it.
std::string Number(float value) {
    return FormatFloat(value);
}

// Clamps the count to what the span holds: of four items, a count of 6 copies four and a count of
// -1 copies none. The entry's `args` still show the count the caller asked for.
template <typename T>
std::vector<T> FirstOf(std::span<const T> items, int count) {
    size_t n = std::min<size_t>(items.size(), size_t(std::max(count, 0)));
    return std::vector<T>(items.begin(), items.begin() + n);
}

}  // namespace

std::string RenderCall::ToString() const {
    std::string text = name + "(";
    // The separator goes before every argument but the first, so a call without arguments reads
    // "EndScissor()".
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ", ";
        text += args[i];
    }
    return text + ")";
}

std::vector<std::string> RecordingRenderBackend::Names() const {
    std::vector<std::string> names;
    names.reserve(calls.size());
    for (const RenderCall& call : calls) names.push_back(call.name);
    return names;
}

// The pointers lead into `calls`. Recording another call may move the entries and ClearCalls
// destroys them, so read the result before drawing more.
std::vector<const RenderCall*> RecordingRenderBackend::Find(const std::string& name) const {
    std::vector<const RenderCall*> found;
    for (const RenderCall& call : calls)
        if (call.name == name) found.push_back(&call);
    return found;
}

std::vector<const RenderCall*> RecordingRenderBackend::TexturedDrawsOf(
    const std::shared_ptr<Texture2D>& texture) const {
    std::vector<const RenderCall*> found;
    bool bound = false;
    for (const RenderCall& call : calls) {
        // Each bind decides anew, so binding another texture, or null, ends the run of matching
        // draws. Draws made before the first bind in the log are left out.
        if (call.name == "BindTexture") bound = call.texture == texture;
        // Only the PositionNormalTexture draws fill `texturedVertices`; lists with coloured
        // textured vertices are not found here, nor are draws that copied no vertices.
        if (bound && !call.texturedVertices.empty()) found.push_back(&call);
    }
    return found;
}

int RecordingRenderBackend::Count(const std::string& name) const {
    return static_cast<int>(Find(name).size());
}

const RenderCall& RecordingRenderBackend::Last(const std::string& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == name) return *it;
    // This failure does not end the test, so a reference still has to be returned. The empty call
    // is static so that it outlives this method.
    ADD_FAILURE() << "no call named " << name << " among:\n" << Summary();
    static const RenderCall empty;
    return empty;
}

std::string RecordingRenderBackend::Summary() const {
    std::string text;
    for (const RenderCall& call : calls) text += call.ToString() + "\n";
    return text;
}

// `field` selects the vertex vector of the entry to fill, which lets the three list overloads
// share this body. The count in `args` is the number of indices, not of vertices.
template <typename Vertex>
void RecordingRenderBackend::RecordList(const char* kind, std::vector<Vertex> RenderCall::*field,
                                        std::span<const Vertex> vertices, std::span<const uint16_t> indices,
                                        int indexCount) {
    RenderCall& call = Record("DrawTriangleList", {kind, std::to_string(indexCount)});
    (call.*field).assign(vertices.begin(), vertices.end());
    call.indices = FirstOf(indices, indexCount);
}

// The matrix, colour and blending flag are copied, so later state changes leave the entry as it
// was. The returned reference is good only until the next call is recorded, since appending may
// move the entries; callers fill in their data at once.
RenderCall& RecordingRenderBackend::Record(std::string name, std::vector<std::string> args) {
    RenderCall& call = calls.emplace_back();
    call.name = std::move(name);
    call.args = std::move(args);
    call.modelView = Matrices.ModelView;
    call.currentColor = CurrentColor;
    call.blendingEnabled = BlendingEnabled;
    return call;
}

void RecordingRenderBackend::SetViewport(int x, int y, int width, int height) {
    Record("SetViewport",
           {std::to_string(x), std::to_string(y), std::to_string(width), std::to_string(height)});
}

void RecordingRenderBackend::Clear(int mask) {
    Record("Clear", {std::to_string(mask)});
}

void RecordingRenderBackend::SetBlendFunc(int src, int dst) {
    Record("SetBlendFunc", {std::to_string(src), std::to_string(dst)});
}

void RecordingRenderBackend::BindTexture(const std::shared_ptr<Texture2D>& texture) {
    // The text only tells a texture from null. The pointer kept beside it is what TexturedDrawsOf
    // compares, and it keeps the texture alive as long as the entry.
    Record("BindTexture", {texture ? "texture" : "null"}).texture = texture;
}

void RecordingRenderBackend::SetScissor(float x, float y, float w, float h) {
    Record("SetScissor", {Number(x), Number(y), Number(w), Number(h)});
}

void RecordingRenderBackend::EndScissor() {
    Record("EndScissor");
}

void RecordingRenderBackend::DrawTriangleStrip(std::span<const VertexPositionColor> vertices, int count) {
    Record("DrawTriangleStrip", {"PositionColor", std::to_string(count)}).colorVertices =
        FirstOf(vertices, count);
}

void RecordingRenderBackend::DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices,
                                               int count) {
    Record("DrawTriangleStrip", {"PositionNormalTexture", std::to_string(count)}).texturedVertices =
        FirstOf(vertices, count);
}

void RecordingRenderBackend::DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                                              std::span<const uint16_t> indices, int indexCount) {
    RecordList("PositionNormalTexture", &RenderCall::texturedVertices, vertices, indices, indexCount);
}

void RecordingRenderBackend::DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                                              std::span<const uint16_t> indices, int indexCount) {
    RecordList("PositionColorTexture", &RenderCall::coloredTexturedVertices, vertices, indices, indexCount);
}

void RecordingRenderBackend::DrawTriangleList(std::span<const VertexPositionColor> vertices,
                                              std::span<const uint16_t> indices, int indexCount) {
    RecordList("PositionColor", &RenderCall::colorVertices, vertices, indices, indexCount);
}

void RecordingRenderBackend::DrawLineStrip(std::span<const VertexPositionColor> vertices, int count) {
    Record("DrawLineStrip", {"PositionColor", std::to_string(count)}).colorVertices =
        FirstOf(vertices, count);
}

std::shared_ptr<ITextureHandle> RecordingRenderBackend::DetachRenderTarget() {
    Record("DetachRenderTarget");
    // Handing out the handle empties the slot, so a second detach returns null unless the test
    // sets `detachResult` again.
    return std::exchange(detachResult, nullptr);
}

void RecordingRenderBackend::ResetRenderTarget() {
    Record("ResetRenderTarget");
}
void RecordingRenderBackend::CopyFromRenderTargetToScreen() {
    Record("CopyFromRenderTargetToScreen");
}
void RecordingRenderBackend::FlushQuads() {
    Record("FlushQuads");
}
void RecordingRenderBackend::BeginFrame() {
    Record("BeginFrame");
}
void RecordingRenderBackend::EndFrame() {
    Record("EndFrame");
}
void RecordingRenderBackend::DiscardDeviceResources() {
    Record("DiscardDeviceResources");
}
void RecordingRenderBackend::Rebind(IRenderSurface&) {
    Record("Rebind");
}

ScopedRecordingBackend::ScopedRecordingBackend() : backend_(std::make_shared<RecordingRenderBackend>()) {
    PlatformServices::RenderBackend = backend_;
    // The blend factors are static and would otherwise carry over from whatever drew before this
    // scope.
    Renderer::blendSrc = Renderer::ONE;
    Renderer::blendDst = Renderer::ONE_MINUS_SRC_ALPHA;
}

ScopedRecordingBackend::~ScopedRecordingBackend() {
    // The slot is emptied only while it still holds this backend, so one installed later by other
    // code stays in place.
    if (PlatformServices::RenderBackend == backend_) PlatformServices::RenderBackend.reset();
    Renderer::blendSrc = Renderer::ONE;
    Renderer::blendDst = Renderer::ONE_MINUS_SRC_ALPHA;
}

}  // namespace corvx::testing
