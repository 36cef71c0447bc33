// Image: quad selection, untrimmed frames, drawing, hit testing and the quad geometry helpers.
#include "visual/Image.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "content/ResourceLookup.h"
#include "graphics/Renderer.h"
#include "visual/KeyFrame.h"

namespace corvx {

namespace {

// Shows a whole texture or one of its quads, with quadToDraw as the switch: -1 stands for the
// whole texture. Choosing a quad also sets the element's size, either to the trimmed quad or, once
// restoreCutTransparency is on, to the untrimmed frame. Drawing and hit testing then shift the
// quad by its offset inside that frame. The geometry helpers work on a given texture, and their
// overloads by name look the texture up first.
bool IsOpaqueWhite(const RGBAColor& c) {
    return c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1;
}

}  // namespace

std::shared_ptr<Image> Image::InitWithTexture(std::shared_ptr<Texture2D> newTexture) {
    if (!newTexture)
        throw std::logic_error(
            "Failed to initialize Image: texture is null. The texture resource may not exist or failed to "
            "load.");
    texture = std::move(newTexture);
    // Cleared before SetDrawQuad, so that the size comes from the new texture's quad.
    // DoRestoreCutTransparency therefore has to be called after this method, and again after each
    // new set-up.
    restoreCutTransparency = false;
    if (texture->quadsCount == 0) {
        quadToDraw = -1;
        width = texture->realWidth;
        height = texture->realHeight;
    } else {
        SetDrawQuad(0);
    }
    return SharedAs<Image>();
}

void Image::SetDrawQuad(int quad) {
    quadToDraw = quad;
    // Without a texture the quad is remembered, but the size stays as it was.
    if (!texture) return;
    if (restoreCutTransparency) {
        // The result is ignored on purpose of the rule that a quad without its own untrimmed size
        // keeps the current width and height.
        ApplyPerQuadPreCutSize(quad);
        return;
    }
    const Rectangle rect = texture->QuadRectAt(quad);
    width = TruncateSize(rect.w);
    height = TruncateSize(rect.h);
}

bool Image::ApplyPerQuadPreCutSize(int quad) {
    if (!texture || quad < 0 || quad >= static_cast<int>(texture->preCutSizes.size())) return false;
    const Vector size = texture->preCutSizes[quad];
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(size.X > 0) || !(size.Y > 0)) return false;
    width = TruncateSize(size.X);
    height = TruncateSize(size.Y);
    return true;
}

void Image::DoRestoreCutTransparency() {
    // An undefined common size leaves the image in trimmed mode, even if the texture lists sizes
    // per quad.
    if (!texture || VectEqual(texture->preCutSize, VectUndefined)) return;
    restoreCutTransparency = true;
    // The quad's own untrimmed size wins; the texture's common size is the fallback, also for
    // quadToDraw -1.
    if (ApplyPerQuadPreCutSize(quadToDraw)) return;
    width = TruncateSize(texture->preCutSize.X);
    height = TruncateSize(texture->preCutSize.Y);
}

void Image::PreDraw() {
    BaseElement::PreDraw();
    // Set after the base PreDraw, so the tint is the later of the two. The comparison with white
    // is exact: an alpha of 0.99 still sets the colour.
    if (tintWithColor && !IsOpaqueWhite(color)) Renderer::SetColor(color.ToColor());
}

void Image::Draw() {
    PreDraw();
    if (texture) {
        if (quadToDraw == -1)
            texture->DrawAtPoint(drawX, drawY);
        else
            DrawQuad(quadToDraw);
    }
    PostDraw();
}

// In untrimmed mode the offset puts the quad back in its place within the frame: drawX 100 and an
// offset of 7 draw it at 107.
void Image::DrawQuad(int quad) {
    if (!texture) return;
    float left = drawX;
    float top = drawY;
    if (restoreCutTransparency) {
        const Vector offset = texture->QuadOffsetAt(quad);
        left += offset.X;
        top += offset.Y;
    }
    texture->DrawQuadAtPoint(quad, left, top);
}

// Tests the visible quad, not the element's width and height, so the restored transparent margin
// does not count as a hit. All four edges are inside, and scale and rotation are not considered.
bool Image::PointInDrawQuad(float px, float py) {
    if (!texture) return false;
    // Refreshes drawX and drawY, so the test does not depend on an earlier draw.
    CalculateTopLeft();
    Rectangle area;
    if (quadToDraw == -1) {
        area = {drawX, drawY, static_cast<float>(texture->realWidth),
                static_cast<float>(texture->realHeight)};
    } else {
        if (!texture->HasQuad(quadToDraw)) return false;
        const Rectangle rect = texture->QuadRectAt(quadToDraw);
        area = {drawX, drawY, rect.w, rect.h};
        if (restoreCutTransparency) {
            const Vector offset = texture->QuadOffsetAt(quadToDraw);
            area.x += offset.X;
            area.y += offset.Y;
        }
    }
    return px >= area.x && px <= area.x + area.w && py >= area.y && py <= area.y + area.h;
}

bool Image::HandleAction(const ActionData& data) {
    // The base class goes first; an action it handles never reaches the quad switch below.
    if (BaseElement::HandleAction(data)) return true;
    if (data.actionName == "ACTION_SET_DRAWQUAD") {
        SetDrawQuad(data.actionParam);
        return true;
    }
    return false;
}

void Image::Dispose(bool disposing) {
    // Drops only this image's reference; other holders of the texture keep it.
    if (disposing) texture.reset();
    BaseElement::Dispose(disposing);
}

// ---- Quad geometry

Vector Image::GetQuadSize(const Texture2D& source, int quad) {
    // A texture without quads counts as one piece, and the quad index is ignored.
    if (source.quadRects.empty())
        return {static_cast<float>(source.realWidth), static_cast<float>(source.realHeight)};
    const Rectangle rect = source.QuadRectAt(quad);
    return {rect.w, rect.h};
}

Vector Image::GetQuadOffset(const Texture2D& source, int quad) {
    return source.QuadOffsetAt(quad);
}

// Half sizes are rounded up: offset (10, 4) and size 15 by 20 give the centre (18, 14).
Vector Image::GetQuadCenter(const Texture2D& source, int quad) {
    const Vector offset = GetQuadOffset(source, quad);
    const Vector size = GetQuadSize(source, quad);
    return {offset.X + std::ceil(size.X / 2), offset.Y + std::ceil(size.Y / 2)};
}

// The vector leads from quadA to quadB: offsets (10, 10) and (30, 5) give (20, -5).
Vector Image::GetRelativeQuadOffset(const Texture2D& source, int quadA, int quadB) {
    return VectSub(GetQuadOffset(source, quadB), GetQuadOffset(source, quadA));
}

// Writes the element's x and y only; its anchors still decide what that position is measured from.
void Image::SetElementPositionWithQuadOffset(BaseElement& element, const Texture2D& source, int quad) {
    const Vector offset = GetQuadOffset(source, quad);
    element.x = offset.X;
    element.y = offset.Y;
}

void Image::SetElementPositionWithRelativeQuadOffset(BaseElement& element, const Texture2D& source, int quadA,
                                                     int quadB) {
    const Vector offset = GetRelativeQuadOffset(source, quadA, quadB);
    element.x = offset.X;
    element.y = offset.Y;
}

// ---- By resource name

namespace {

std::shared_ptr<Texture2D> NamedTexture(std::string_view textureName) {
    // The lookup raises for an unknown name; a null answer is refused the same way.
    std::shared_ptr<Texture2D> found = ResourceLookup::GetTexture(textureName);
    if (!found) throw std::logic_error("Texture '" + std::string(textureName) + "' could not be loaded.");
    return found;
}

}  // namespace

std::shared_ptr<Image> Image::InitializeFromResource(std::string_view textureName, int quad) {
    InitWithTexture(NamedTexture(textureName));
    // -1 is the whole texture here as everywhere, also for an atlas (InitWithTexture picked quad 0).
    SetDrawQuad(quad);
    return SharedAs<Image>();
}

std::shared_ptr<Image> Image::FromResource(std::string_view textureName) {
    auto image = std::make_shared<Image>();
    // Passing -1 selects the whole texture even when it has quads.
    image->InitializeFromResource(textureName, -1);
    return image;
}

Vector Image::GetQuadSize(std::string_view textureName, int quad) {
    // The temporary pointer owns the texture until the full expression ends, so the reference is
    // valid throughout the call, and the result is returned by value.
    return GetQuadSize(*NamedTexture(textureName), quad);
}

Vector Image::GetQuadOffset(std::string_view textureName, int quad) {
    return GetQuadOffset(*NamedTexture(textureName), quad);
}

Vector Image::GetQuadCenter(std::string_view textureName, int quad) {
    return GetQuadCenter(*NamedTexture(textureName), quad);
}

Vector Image::GetRelativeQuadOffset(std::string_view textureName, int quadA, int quadB) {
    return GetRelativeQuadOffset(*NamedTexture(textureName), quadA, quadB);
}

void Image::SetElementPositionWithQuadOffset(BaseElement& element, std::string_view textureName, int quad) {
    SetElementPositionWithQuadOffset(element, *NamedTexture(textureName), quad);
}

void Image::SetElementPositionWithRelativeQuadOffset(BaseElement& element, std::string_view textureName,
                                                     int quadA, int quadB) {
    SetElementPositionWithRelativeQuadOffset(element, *NamedTexture(textureName), quadA, quadB);
}

}  // namespace corvx
