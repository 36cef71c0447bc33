// A screen view's drawing frame.
#include "screens/View.h"

#include "core/ScreenPresentation.h"
#include "graphics/Renderer.h"

namespace corvx {

// Sizes the view from the layout current at construction; later changes arrive through
// ViewController::Relayout.
View::View() {
    const Rectangle view = ScreenPresentation::Current().ViewRect;
    width = static_cast<int>(view.w);
    height = static_cast<int>(view.h);
}

void View::Draw() {
    Renderer::SetColor(Color::White);
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::Enable(Renderer::BLEND);
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    // PreDraw and PostDraw share the white colour and blend state set above, so children start
    // from a known state.
    PreDraw();
    PostDraw();
    Renderer::Disable(Renderer::TEXTURE_2D);
    Renderer::Disable(Renderer::BLEND);
}

}  // namespace corvx
