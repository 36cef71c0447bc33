// Texture loading, quads, single-quad drawing and the registry of live textures.
#include "graphics/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/ProcessSlots.h"
#include "graphics/QuadVertexCache.h"
#include "graphics/Renderer.h"
#include "platform/IAssetPlatform.h"

namespace corvx {

namespace {

// The whole image as a quad of a texture that has none.
bool StandsForWholeTexture(const Texture2D& texture, int quad) {
    // Quad 0 has two meanings: the whole image while no quads are defined, and the first defined
    // quad afterwards. -1 means the whole image in both cases.
    return quad == -1 || (quad == 0 && texture.quadRects.empty());
}

}  // namespace

int TruncateSize(float value) {
    // std::clamp would let NaN through, and converting NaN to int is undefined. Other values lose
    // their fraction toward zero: 640.9 gives 640 and -3.7 gives -3.
    if (std::isnan(value)) return 0;
    // 2147483520 is the largest float below 2^31.
    return static_cast<int>(std::clamp(value, -2147483648.0f, 2147483520.0f));
}

Texture2D::~Texture2D() {
    // Both steps do nothing when repeated, so destruction after an explicit Dispose releases
    // nothing twice.
    ReleaseHandle();
    Unreg();
}

void Texture2D::Dispose(bool disposing) {
    if (disposing) {
        ReleaseHandle();
        Unreg();
    }
    FrameworkTypes::Dispose(disposing);
}

void Texture2D::ReleaseHandle() {
    if (!handle) return;
    // The member is emptied before anything is released, so a repeated call returns early, while
    // the local keeps the handle alive until the end of this method.
    std::shared_ptr<ITextureHandle> released = std::exchange(handle, nullptr);
    // The path decides who releases the image: one loaded by path goes back to the platform under
    // that path, while a handle passed in or captured is disposed here.
    if (path) {
        if (auto platform = AssetPlatform::Current) platform->FreeImage(*path);
    } else {
        released->Dispose();
    }
}

// ---- Creation

Texture2D* Texture2D::InitWithPath(const std::string& contentPath) {
    path = contentPath;
    Reg();
    std::shared_ptr<IAssetPlatform> platform = AssetPlatform::Current;
    // A missing platform is treated like unknown dimensions, so past the check below platform is
    // known to be non-null.
    std::optional<PixelSize> size = platform ? platform->ImageDimensions(contentPath) : std::nullopt;
    if (!size) {
        Unreg();
        return nullptr;
    }
    try {
        handle = platform->Load(contentPath);
    } catch (...) {
        // Undoes the registration made above, so a failed load leaves no entry in the list while
        // the exception goes on to the caller.
        Unreg();
        throw;
    }
    // Size and extents must be set before CalculateForQuickDrawing, which derives the drawn size
    // and the inverses from them.
    ImageLoaded(size->width, size->height);
    quadsCount = 0;
    CalculateForQuickDrawing();
    return this;
}

Texture2D* Texture2D::InitWithHandle(std::shared_ptr<ITextureHandle> deviceHandle, int pixelWidth,
                                     int pixelHeight) {
    Reg();
    // No path is recorded here, so ReleaseHandle disposes this handle itself: the texture takes
    // over responsibility for it.
    handle = std::move(deviceHandle);
    ImageLoaded(pixelWidth, pixelHeight);
    quadsCount = 0;
    CalculateForQuickDrawing();
    return this;
}

Texture2D* Texture2D::InitFromPixels(int pixelWidth, int pixelHeight) {
    Reg();
    // The order matters: the hook draws the frame, detaching takes what was drawn, and only then
    // is the target reset.
    if (drawFrameForCapture) drawFrameForCapture();
    handle = Renderer::DetachRenderTarget();
    Renderer::ResetRenderTarget();
    ImageLoaded(pixelWidth, pixelHeight);
    quadsCount = 0;
    CalculateForQuickDrawing();
    return this;
}

void Texture2D::ImageLoaded(int pixelWidth, int pixelHeight) {
    width = pixelWidth;
    height = pixelHeight;
    maxS = 1;
    maxT = 1;
}

void Texture2D::CalculateForQuickDrawing() {
    const float divisorX = scaled ? scaleDivisorX : 1.0f;
    const float divisorY = scaled ? scaleDivisorY : 1.0f;
    // The drawn size is truncated, but the inverses below use the unrounded one. A scaled image
    // 101 wide with divisor 2 gets realWidth 50 and invWidth 1 / 50.5.
    realWidth = static_cast<int>(static_cast<float>(width) * maxS / divisorX);
    realHeight = static_cast<int>(static_cast<float>(height) * maxT / divisorY);
    const float drawnWidth = static_cast<float>(width) / divisorX;
    const float drawnHeight = static_cast<float>(height) / divisorY;
    // An empty image has no texture coordinates to speak of; 0 keeps them finite.
    invWidth = drawnWidth > 0 ? 1.0f / drawnWidth : 0.0f;
    invHeight = drawnHeight > 0 ? 1.0f / drawnHeight : 0.0f;
}

// ---- Quads

void Texture2D::SetQuadsCapacity(int count) {
    // Discards all earlier quads and keeps the three arrays equally long. A count of 0 or less
    // empties them, after which quad 0 means the whole image again.
    quadsCount = count > 0 ? count : 0;
    quads.assign(quadsCount, Quad2D{});
    quadRects.assign(quadsCount, Rectangle{});
    quadOffsets.assign(quadsCount, Vector{});
}

void Texture2D::SetQuadAt(int index, float x, float y, float w, float h) {
    if (index < 0 || index >= static_cast<int>(quads.size()) || index >= static_cast<int>(quadRects.size()) ||
        index >= static_cast<int>(quadOffsets.size()))
        throw std::out_of_range("Texture quad " + std::to_string(index) + " is outside its quads");
    // Uses the inverses as they stand, so CalculateForQuickDrawing must have run before. With a
    // drawn width of 200, x 50 and w 20 become 0.25 and 0.1.
    quads[index] = Quad2D(x * invWidth, y * invHeight, w * invWidth, h * invHeight);
    quadRects[index] = {x, y, w, h};
    // Defining a quad again clears its offset, so an offset has to be set after this call.
    quadOffsets[index] = {0, 0};
}

bool Texture2D::HasQuad(int quad) const {
    // Accepts the same indices that QuadRectAt can answer without throwing.
    return StandsForWholeTexture(*this, quad) || (quad >= 0 && quad < static_cast<int>(quadRects.size()));
}

Rectangle Texture2D::QuadRectAt(int quad) const {
    if (StandsForWholeTexture(*this, quad))
        return {0, 0, static_cast<float>(realWidth), static_cast<float>(realHeight)};
    // at() throws for an index past the end, and also for a negative one, which converts to a huge
    // unsigned value.
    return quadRects.at(quad);
}

Quad2D Texture2D::QuadCoordsAt(int quad) const {
    if (StandsForWholeTexture(*this, quad)) return Quad2D(0, 0, maxS, maxT);
    return quads.at(quad);
}

Vector Texture2D::QuadOffsetAt(int quad) const {
    if (StandsForWholeTexture(*this, quad) || quadOffsets.empty()) return {0, 0};
    return quadOffsets.at(quad);
}

// ---- Drawing

void Texture2D::Bind() {
    Renderer::Enable(Renderer::TEXTURE_2D);
    // The lock gives null unless a shared_ptr owns this texture, so drawing relies on textures
    // being created through one.
    Renderer::BindTexture(weak_from_this().lock());
}

void Texture2D::DrawTexturedQuad(float x, float y, float w, float h, float left, float top, float right,
                                 float bottom) {
    // The vertices sit in the shared quad array, so they are handed to the renderer at once and
    // not kept.
    Renderer::DrawTriangleStrip(QuadVertexCache::GetTexturedQuad(x, y, w, h, left, top, right, bottom), 4);
}

void Texture2D::DrawAtPoint(float x, float y) {
    Bind();
    DrawTexturedQuad(x, y, static_cast<float>(realWidth), static_cast<float>(realHeight), 0, 0, maxS, maxT);
}

void Texture2D::DrawQuadAtPoint(int quad, float x, float y) {
    // Both lookups come before Bind, so an invalid quad throws without changing the bound texture.
    // The quad's stored offset is not added to the position.
    const Rectangle rect = QuadRectAt(quad);
    const Quad2D coords = QuadCoordsAt(quad);
    Bind();
    DrawTexturedQuad(x, y, rect.w, rect.h, coords.tlX, coords.tlY, coords.brX, coords.brY);
}

void Texture2D::DrawRectAtPoint(const Rectangle& rect, float x, float y) {
    // The rectangle is in drawn units and need not be a defined quad; it is not clipped to the
    // image.
    const float left = rect.x * invWidth;
    const float top = rect.y * invHeight;
    Bind();
    DrawTexturedQuad(x, y, rect.w, rect.h, left, top, left + rect.w * invWidth, top + rect.h * invHeight);
}

// ---- Registry

void Texture2D::Reg() {
    // Lets an Init method run again on a registered texture; linking it twice would corrupt the
    // list.
    if (registered_) return;
    prev = tail_;
    next = nullptr;
    if (tail_)
        tail_->next = this;
    else
        head_ = this;
    tail_ = this;
    registered_ = true;
}

void Texture2D::Unreg() {
    if (!registered_) return;
    // A missing neighbour means this texture was at that end of the list, so head_ or tail_ moves
    // instead.
    if (prev)
        prev->next = next;
    else
        head_ = next;
    if (next)
        next->prev = prev;
    else
        tail_ = prev;
    prev = nullptr;
    next = nullptr;
    registered_ = false;
}

// Gives a snapshot in registration order. The pointers own nothing, so each is usable only as long
// as its texture lives.
std::vector<Texture2D*> Texture2D::Registered() {
    std::vector<Texture2D*> live;
    for (Texture2D* texture = head_; texture; texture = texture->next) live.push_back(texture);
    return live;
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered = ProcessSlots::Register(
    "Texture2D", ProcessSlots::Phase::State, [] { Texture2D::drawFrameForCapture = nullptr; });
}  // namespace

}  // namespace corvx
