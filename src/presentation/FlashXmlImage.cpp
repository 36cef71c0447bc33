// Atlas quads shown at the stage scale.
#include "presentation/FlashXmlImage.h"

#include "graphics/QuadVertexCache.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"

namespace corvx {

// Sizes and draws an atlas quad with its measures divided by the atlas scale. The part's size is
// either the quad's own or, once cut transparency is restored, that of the uncut picture, and
// DrawQuad then shifts the quad to its place inside it.
void FlashXmlImage::SetDrawQuad(int quad) {
    if (texture && !texture->HasQuad(quad)) {
        quadToDraw = quad;
        width = 0;
        height = 0;
        return;
    }
    Image::SetDrawQuad(quad);
    // With restored transparency the size belongs to the whole uncut picture, so changing the quad
    // must not shrink it to the trimmed rectangle.
    if (!texture || restoreCutTransparency) return;
    const Rectangle rect = texture->QuadRectAt(quad);
    width = TruncateSize(rect.w / AtlasScale);
    height = TruncateSize(rect.h / AtlasScale);
}

void FlashXmlImage::DoRestoreCutTransparency() {
    if (!texture || VectEqual(texture->preCutSize, VectUndefined)) return;
    restoreCutTransparency = true;
    width = TruncateSize(texture->preCutSize.X / AtlasScale);
    height = TruncateSize(texture->preCutSize.Y / AtlasScale);
}

void FlashXmlImage::DrawQuad(int quad) {
    if (!texture || !texture->HasQuad(quad)) return;
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::BindTexture(texture);
    const Rectangle rect = texture->QuadRectAt(quad);
    const Quad2D coords = texture->QuadCoordsAt(quad);
    float left = drawX;
    float top = drawY;
    // The trimmed quad starts some way inside the uncut picture: an offset of 39 atlas units moves
    // it 25 stage units.
    if (restoreCutTransparency) {
        const Vector offset = texture->QuadOffsetAt(quad);
        left += offset.X / AtlasScale;
        top += offset.Y / AtlasScale;
    }
    Renderer::DrawTriangleStrip(
        QuadVertexCache::GetTexturedQuad(left, top, rect.w / AtlasScale, rect.h / AtlasScale, coords.tlX,
                                         coords.tlY, coords.brX, coords.brY),
        4);
}

}  // namespace corvx
