// The game view's drawing order and its two full-view layers.
#include "game/GameView.h"

#include "core/FrameworkTypes.h"
#include "game/GameScene.h"
#include "game/GameViewDim.h"
#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"
#include "platform/ICursorService.h"
#include "platform/PlatformServices.h"

namespace corvx {

namespace {

void CoverView(RGBAColor colour) {
    const Rectangle view = FrameworkTypes::VisibleBounds();
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    DrawHelper::DrawSolidRectWOBorder(0, 0, view.w, view.h, colour);
}

}  // namespace

void GameView::Draw() {
    if (PlatformServices::Cursor) PlatformServices::Cursor->Visible(true);
    Renderer::SetColor(Color::White);
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::Enable(Renderer::BLEND);
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    PreDraw();
    // By id: a child whose id lies beyond the number of children (an earlier one removed) still draws.
    const int count = ChildsCount();
    int seen = 0;
    for (int id = 0; seen < count && id <= MaxChildId; ++id) {
        const std::shared_ptr<BaseElement> child = GetChild(id);
        if (child) ++seen;
        if (child && child->visible) {
            if (id == PausedChild) {
                CoverView({0.1f, 0.1f, 0.1f, 0.5f});
                Renderer::SetColor(Color::White);
            }
            child->Draw();
        }
        if (id == EasterEggAfterChild && drawEasterEgg) drawEasterEgg();
    }
    RestoreTransformations();
    RestoreColor();

    // The restart dim: to white over the first half, back over the second.
    if (const std::shared_ptr<GameScene> owner = scene.lock()) {
        if (const std::optional<RGBAColor> dim = GameViewDim::Color(owner->Outcome().levelFlow)) {
            Renderer::Disable(Renderer::TEXTURE_2D);
            Renderer::Enable(Renderer::BLEND);
            CoverView(*dim);
            Renderer::SetColor(Color::White);
            Renderer::Enable(Renderer::TEXTURE_2D);
        }
    }
    Renderer::Disable(Renderer::TEXTURE_2D);
    Renderer::Disable(Renderer::BLEND);
}

}  // namespace corvx
