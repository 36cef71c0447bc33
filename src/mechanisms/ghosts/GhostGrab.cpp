// The ghost's anchor: its clouds and its drawing.
#include "mechanisms/ghosts/GhostGrab.h"

#include "graphics/Renderer.h"
#include "mechanisms/ghosts/GhostClouds.h"
#include "physics/Bungee.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// Drawn with premultiplied blending, so the tint is premultiplied too: a fading anchor darkens as it
// turns transparent instead of glowing.
void DrawTinted(const std::shared_ptr<Image>& image, RGBAColor colour) {
    // The hook's pictures are hidden children: the anchor draws them itself, never its child walk.
    if (!image) return;
    image->color = {colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a};
    image->Draw();
}

}  // namespace

void GhostGrab::InitWithPosition(float posX, float posY, const std::shared_ptr<Texture2D>& ghostTexture,
                                 RGBAColor circleColor) {
    x = posX;
    y = posY;
    circle = circleColor;
    clouds = GhostClouds::AddTo(*this, ghostTexture, GhostClouds::GrabClouds());
}

void GhostGrab::DrawBack() {}

void GhostGrab::Draw() {
    if (!visible) return;
    CalculateTopLeft();
    PreDraw();
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    DrawTinted(backImage, color);
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    DrawGrabCircle({circle.r, circle.g, circle.b, color.a});
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
    if (const std::shared_ptr<Bungee>& rope = ropeAttachment.rope) rope->Draw();
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    DrawTinted(frontImage, color);
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    // The clouds fade with the anchor.
    Renderer::SetColor(color.ToColor());
    PostDraw();
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
}

}  // namespace corvx
