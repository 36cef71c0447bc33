// A texture: an image uploaded through the asset platform together with its quads (pixel rectangles,
// texture coordinates, trim offsets and untrimmed sizes), and the process-wide registry of live
// textures that graphics recovery walks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FrameworkTypes.h"
#include "core/ValueTypes.h"
#include "platform/ITextureHandle.h"

namespace corvx {

// A size in pixels or design units truncated toward zero, saturating at the int range (NaN gives 0),
// so that a huge value from an atlas cannot overflow.
int TruncateSize(float value);

// Ownership: hold textures by std::shared_ptr (make them with std::make_shared) so that drawing can
// bind them. The registry only links live textures and never owns them: a texture leaves it on Unreg,
// on Dispose and when it is destroyed.
class Texture2D : public FrameworkTypes, public std::enable_shared_from_this<Texture2D> {
public:
    using FrameworkTypes::Dispose;

    Texture2D() = default;
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // The platform texture; null on the headless platform and after Dispose.
    std::shared_ptr<ITextureHandle> handle;
    // The content path the image was loaded from; empty for render targets and wrapped handles.
    std::optional<std::string> path;
    // Per quad: normalised texture coordinates, trim offset inside the untrimmed frame (pixels) and
    // pixel rectangle inside the image.
    std::vector<Quad2D> quads;
    std::vector<Vector> quadOffsets;
    std::vector<Rectangle> quadRects;
    // Per quad: the untrimmed frame size; empty when the atlas gives none, and a component of 0 or
    // less means none for that quad.
    std::vector<Vector> preCutSizes;
    // Registry links; null at the ends and while not registered.
    Texture2D* next = nullptr;
    Texture2D* prev = nullptr;
    int width = 0;  // pixels
    int height = 0;
    float maxS = 1;  // texture coordinates of the image's far corner
    float maxT = 1;
    // Divisors of the drawn size, set by the atlas loader together with `scaled`.
    float scaleDivisorX = 1;
    float scaleDivisorY = 1;
    // 0: the texture has no quads and is drawn whole.
    int quadsCount = 0;
    // Drawn size of the whole texture.
    int realWidth = 0;
    int realHeight = 0;
    // Reciprocals of the drawn size, turning pixels into texture coordinates; 0 for an empty image.
    float invWidth = 0;
    float invHeight = 0;
    bool scaled = false;
    // Untrimmed size of the whole image; VectUndefined when there is none.
    Vector preCutSize = VectUndefined;
    // Makes the handle again after a device loss, for textures that have no path (tinted regions).
    std::function<std::shared_ptr<ITextureHandle>()> rebuildHandle;

    // Draws one whole frame for a screen grab with no view transition running. The lifecycle installs
    // it; without it a grab takes whatever the render target holds.
    static inline std::function<void()> drawFrameForCapture;

    // Registers and loads the image at a content path. Null when the asset platform does not know the
    // image; the texture then leaves the registry again. A failure of the platform's Load propagates,
    // also leaving the registry.
    Texture2D* InitWithPath(const std::string& contentPath);
    // Registers a texture around a device handle (render targets, video frames, tinted regions).
    Texture2D* InitWithHandle(std::shared_ptr<ITextureHandle> deviceHandle, int pixelWidth, int pixelHeight);
    // Registers a texture holding a capture of one whole frame.
    Texture2D* InitFromPixels(int pixelWidth, int pixelHeight);

    // New quad arrays of `count` entries; a negative count gives none.
    void SetQuadsCapacity(int count);
    // Quad `index` becomes the pixel rectangle (x, y, w, h) with no trim offset. Raises
    // std::out_of_range for an index outside the quads.
    void SetQuadAt(int index, float x, float y, float w, float h);
    void CalculateForQuickDrawing();
    void ImageLoaded(int pixelWidth, int pixelHeight);

    // A quad's pixel rectangle, texture coordinates and trim offset. Quad -1, and quad 0 of a texture
    // without quads (a background image), stand for the whole texture. Any other index outside the
    // quads raises std::out_of_range; a texture with rectangles but no offsets has offset (0, 0).
    Rectangle QuadRectAt(int quad) const;
    Quad2D QuadCoordsAt(int quad) const;
    Vector QuadOffsetAt(int quad) const;
    // True when QuadRectAt would answer for the quad.
    bool HasQuad(int quad) const;

    // The whole texture at its drawn size.
    void DrawAtPoint(float x, float y);
    // One quad at its rectangle's size (see QuadRectAt for the quads that exist).
    void DrawQuadAtPoint(int quad, float x, float y);
    // Any pixel rectangle of the image at its own size.
    void DrawRectAtPoint(const Rectangle& rect, float x, float y);

    // Appends the texture at the registry's tail; nothing when it is registered already.
    void Reg();
    // Unlinks the texture and clears its links; nothing when it is not registered.
    void Unreg();
    bool IsRegistered() const { return registered_; }
    // The live textures from the registry's head, in registration order.
    static std::vector<Texture2D*> Registered();
    // Called when the runtime pauses and resumes; textures keep everything.
    static void SuspendAll() {}
    static void ResumeAll() {}

protected:
    // Releases the handle (a loaded image through the asset platform's FreeImage, any other handle by
    // disposing it) and leaves the registry, so that recovery never reloads a released image.
    void Dispose(bool disposing) override;

private:
    void ReleaseHandle();
    void Bind();
    // Draws the four vertices of a quad from the cache.
    static void DrawTexturedQuad(float x, float y, float w, float h, float left, float top, float right,
                                 float bottom);

    bool registered_ = false;
    static inline Texture2D* head_ = nullptr;
    static inline Texture2D* tail_ = nullptr;
};

}  // namespace corvx
