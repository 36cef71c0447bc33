// The element that draws one quad of a texture, or the whole texture, optionally at the quad's trim
// offset inside its untrimmed frame; plus the quad geometry helpers that place elements by quads.
#pragma once

#include <memory>
#include <string_view>

#include "core/ValueTypes.h"
#include "graphics/Texture2D.h"
#include "visual/BaseElement.h"

namespace corvx {

class Image : public BaseElement {
public:
    using FrameworkTypes::Dispose;

    // The quad drawn; -1 draws the whole texture.
    int quadToDraw = -1;
    // Shared, not owned: textures belong to the resource manager.
    std::shared_ptr<Texture2D> texture;
    // The element has the untrimmed frame size and each quad is drawn at its trim offset.
    bool restoreCutTransparency = false;
    // The element's colour tints red, green and blue too.
    bool tintWithColor = false;

    // Sizes the image to quad 0, or to the whole texture when it has no quads, and returns the image.
    // A null texture raises std::logic_error.
    virtual std::shared_ptr<Image> InitWithTexture(std::shared_ptr<Texture2D> newTexture);
    // Switches to a quad and takes its size (its untrimmed size while restoring cut transparency).
    // An index outside the texture's quads raises std::out_of_range.
    virtual void SetDrawQuad(int quad);
    // Restores the untrimmed frame when the texture has an untrimmed size; nothing otherwise.
    virtual void DoRestoreCutTransparency();
    // Draws a quad at the image's top-left (plus its trim offset while restoring cut transparency).
    virtual void DrawQuad(int quad);

    // Takes the quad's own untrimmed size when the texture gives a positive one; false otherwise.
    bool ApplyPerQuadPreCutSize(int quad);
    // Whether the point (absolute design units) lies on the drawn quad, edges included.
    bool PointInDrawQuad(float px, float py);

    void PreDraw() override;
    void Draw() override;
    // The base actions, then "ACTION_SET_DRAWQUAD" with the quad in actionParam.
    bool HandleAction(const ActionData& data) override;

    // Quad geometry of a texture. The size is the quad rectangle's, or the whole texture's when the
    // texture has no quad rectangles; the offset is (0, 0) when it has no offsets.
    static Vector GetQuadSize(const Texture2D& texture, int quad);
    static Vector GetQuadOffset(const Texture2D& texture, int quad);
    // Offset plus half the size, halves rounded up.
    static Vector GetQuadCenter(const Texture2D& texture, int quad);
    // offset(quadB) - offset(quadA).
    static Vector GetRelativeQuadOffset(const Texture2D& texture, int quadA, int quadB);
    static void SetElementPositionWithQuadOffset(BaseElement& element, const Texture2D& texture, int quad);
    static void SetElementPositionWithRelativeQuadOffset(BaseElement& element, const Texture2D& texture,
                                                         int quadA, int quadB);

    // The same by texture resource name, looked up through the resource manager. A quad of -1 is the
    // whole texture everywhere. A name that gives no texture raises std::logic_error naming it.
    // Initialises this image with the named texture showing the quad (-1: the whole texture).
    std::shared_ptr<Image> InitializeFromResource(std::string_view textureName, int quad = -1);
    // A new image of the whole named texture.
    static std::shared_ptr<Image> FromResource(std::string_view textureName);
    static Vector GetQuadSize(std::string_view textureName, int quad);
    static Vector GetQuadOffset(std::string_view textureName, int quad);
    static Vector GetQuadCenter(std::string_view textureName, int quad);
    static Vector GetRelativeQuadOffset(std::string_view textureName, int quadA, int quadB);
    static void SetElementPositionWithQuadOffset(BaseElement& element, std::string_view textureName,
                                                 int quad);
    static void SetElementPositionWithRelativeQuadOffset(BaseElement& element, std::string_view textureName,
                                                         int quadA, int quadB);

protected:
    // Drops the texture reference (never disposes the texture), then as BaseElement.
    void Dispose(bool disposing) override;
};

}  // namespace corvx
