// How the scene draws a frame, layer by layer, and how it lays the background, the HUD stars and the
// level title out for the window.
#include <cmath>
#include <limits>

#include "content/ResourceLookup.h"
#include "core/FrameworkTypes.h"
#include "core/LanguageHelper.h"
#include "core/LayoutMath.h"
#include "game/BackgroundTiling.h"
#include "game/GameScene.h"

#include "game/Grab.h"
#include "game/Star.h"
#include "game/RopeDrawing.h"
#include "graphics/Camera2D.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "physics/Bungee.h"
#include "platform/IRenderBackend.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/KeyFrame.h"
#include "visual/TileMap.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

constexpr float kDesignWidth = 2560.0f;
constexpr float kDesignHeight = 1440.0f;

bool Usable(float value) {
    return value > 0 && std::isfinite(value);
}

void SetBlend(int src, int dst) {
    Renderer::SetBlendFunc(src, dst);
}

// An invisible pool draws only here: its own transformation and its children.
void DrawPoolChildren(BaseElement& pool) {
    pool.PreDraw();
    pool.PostDraw();
}

void DrawRope(const std::shared_ptr<Bungee>& rope, const std::shared_ptr<RopeDrawer>& drawer) {
    if (!rope) return;
    if (!rope->drawer) rope->drawer = drawer;
    rope->Draw();
}

}  // namespace

std::pair<int32_t, int32_t> BackgroundTiling::GetSectionRange(float origin, float size, float start,
                                                              float length) {
    if (!Usable(size)) return {0, 0};
    const auto toInt = [](double v) {
        if (std::isnan(v)) return int32_t{0};
        constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(std::clamp(v, lo, hi));
    };
    const int32_t first = toInt(std::floor((static_cast<double>(start) - origin) / size));
    const int32_t last = toInt(std::ceil((static_cast<double>(start) + length - 0.001 - origin) / size) - 1);
    return {first, std::max(first, last)};
}

int32_t BackgroundTiling::ExtraPanelCount(float mapHeight) {
    const float n = std::ceil(mapHeight / kDesignHeight - 0.001f);
    if (!(n >= 2)) return 0;
    return static_cast<int32_t>(std::min(n - 1, 1000.0f));
}

float GameScene::GetBackgroundCoverScale(const Texture2D* texture) const {
    if (!texture || texture->width <= 0 || texture->height <= 0) return 1;
    const float zoom = camera ? camera->zoom : 1.0f;
    if (!Usable(zoom)) return 1;
    const Rectangle view = ScreenPresentation::Current().ViewRect;
    const CoverResult cover =
        LayoutMath::Cover(static_cast<float>(texture->width), static_cast<float>(texture->height),
                          {0, 0, view.w / zoom, view.h / zoom});
    return Usable(cover.Scale) ? cover.Scale : 1.0f;
}

void GameScene::UpdateBackgroundScale() {
    backgroundScale = GetBackgroundCoverScale(backgroundTexture.get());
    if (!background || !backgroundTexture) return;
    background->scaleX = background->scaleY = backgroundScale;
    background->x = 1280 / backgroundScale - static_cast<float>(backgroundTexture->width) / 2;
    background->y = 720 / backgroundScale - static_cast<float>(backgroundTexture->height) / 2;
}

void GameScene::CreateHudStars() {
    if (hudStars[0]) return;
    const std::shared_ptr<Texture2D> hud = ResourceLookup::GetTexture("hud_ui");
    for (int i = 0; i < 3; ++i) {
        auto star = std::make_shared<Animation>();
        star->InitWithTexture(hud);
        star->SetDrawQuad(1);
        star->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.05f, Timeline::PLAY_ONCE, 11, 1, 11);
        star->SetActionTargetParamSubParamAtIndexforAnimation("ACTION_PAUSE_TIMELINE", star, 0, 0, 10, 0);
        hudStarWidth = static_cast<int32_t>(star->width);
        hudStarHeight = static_cast<int32_t>(star->height);
        star->anchor = Anchor::Center;
        star->x = static_cast<float>(hudStarWidth / 2 + hudStarWidth * i);
        star->y = static_cast<float>(hudStarHeight / 2);
        AddChild(star);
        hudStars[static_cast<size_t>(i)] = star;
    }
}

void GameScene::InitializeHUDStars() {
    for (const auto& star : hudStars) {
        if (!star) continue;
        if (star->currentTimeline) {
            star->currentTimeline->state = Timeline::STOPPED;
            star->currentTimeline->DeactivateTracks();
        }
        star->SetDrawQuad(1);
    }
}

void GameScene::RelayoutHud() {
    const float f = ContentFit::Scale();
    PlaceLevelLabel();
    for (int i = 0; i < 3; ++i) {
        const auto& star = hudStars[static_cast<size_t>(i)];
        if (!star) continue;
        star->x = static_cast<float>(hudStarWidth * i + hudStarWidth / 2) * f;
        star->y = static_cast<float>(hudStarHeight) * 0.5f * f;
        star->scaleX = star->scaleY = f;
    }
    UpdateBackgroundScale();
}

void GameScene::PlaceLevelLabel() {
    if (!labelPool) return;
    const std::shared_ptr<BaseElement> label = labelPool->GetChildWithName("levelLabel");
    if (!label) return;
    const float f = ContentFit::Scale();
    label->scaleX = label->scaleY = f;
    label->x = 40 * f - (label->width / 2.0f) * (1 - f);
    const float margin = LanguageHelper::IsCurrentAny({Language::LANGZH, Language::LANGZHTW}) ? 20.0f : 5.0f;
    label->y = FrameworkTypes::VisibleBounds().h - margin * f + (label->height / 2.0f) * (1 - f);
}

void GameScene::DrawCuts() {
    // The finger traces come with the pointer gestures.
}

void GameScene::Draw() {
    Renderer::Clear(0);
    PreDraw();
    if (camera) camera->ApplyCameraTransformation();
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::Disable(Renderer::BLEND);

    // The background: the repeating tile under a scale that covers the view.
    if (backgroundTexture &&
        std::abs(GetBackgroundCoverScale(backgroundTexture.get()) - backgroundScale) > 0.0001f)
        UpdateBackgroundScale();
    float s = background ? background->scaleX : backgroundScale;
    if (!Usable(s)) s = 1;
    const Vector cameraOffset = camera ? camera->offset : Vector{0, 0};
    Renderer::PushMatrix();
    if (background) {
        background->UpdateWithCameraPos(cameraOffset.X / s, cameraOffset.Y / s);
        if (IRenderBackend* backend = Renderer::Backend())
            backend->Matrices.Scale(background->scaleX, background->scaleY, 1.0f);
        background->Draw();
    }
    if (background && backgroundTexture) {
        const float tileW = static_cast<float>(backgroundTexture->width);
        const float tileH = static_cast<float>(backgroundTexture->height);
        const auto [c0, c1] =
            BackgroundTiling::GetSectionRange(background->x, tileW, cameraOffset.X / s, kDesignWidth);
        // Panels of a tall level below the first screen: only the columns and rows the view touches.
        const int32_t panels = BackgroundTiling::ExtraPanelCount(mapHeight);
        const std::shared_ptr<Texture2D> panel =
            panels > 0 && extensionPanelOffsetY > 0 && extensionPanelTexture ? extensionPanelTexture()
                                                                             : nullptr;
        if (panel) {
            Renderer::Enable(Renderer::BLEND);
            SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
            const Rectangle source = panel->QuadRectAt(panel->quadRects.empty() ? -1 : 0);
            const auto [r0, r1] = BackgroundTiling::GetSectionRange(background->y + extensionPanelOffsetY,
                                                                    tileH, cameraOffset.Y / s, kDesignHeight);
            const int32_t firstPanel = std::max<int32_t>(r0, 0);
            const int32_t lastPanel = std::min<int32_t>(r1, panels - 1);
            for (int32_t i = firstPanel; i <= lastPanel; ++i)
                for (int32_t k = c0; k <= c1; ++k)
                    panel->DrawRectAtPoint(
                        source, background->x + static_cast<float>(k) * tileW,
                        background->y + static_cast<float>(i) * tileH + extensionPanelOffsetY);
            Renderer::Disable(Renderer::BLEND);
        }
    }
    Renderer::Enable(Renderer::BLEND);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    Renderer::PopMatrix();
    Renderer::Enable(Renderer::BLEND);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    Renderer::SetColor(Color::White);

    // Anchors, each drawing its own rope between its back and front pictures; a rope without a drawer
    // gets the scene's.
    if (ropes) {
        for (const RopeEntry& entry : ropes->Entries())
            if (entry.rope && !entry.rope->drawer) entry.rope->drawer = ropeDrawer;
    }
    for (const auto& grab : grabs) {
        if (!grab) continue;
        SetBlend(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
        grab->Draw();
    }
    SetBlend(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    DrawRope(connectorRope, ropeDrawer);
    Renderer::SetColor(Color::White);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);

    for (const auto& star : stars)
        if (star) star->Draw();
    // The monsters on their supports.
    for (const auto& target : targets) {
        if (!target) continue;
        if (target->support) target->support->Draw();
        if (target->element) target->element->Draw();
    }
    DrawTargetOverlays();
    if (frontEffectsPool) DrawPoolChildren(*frontEffectsPool);

    // Candies: whole bodies with their highlight, then the halves of split candies.
    const std::vector<std::shared_ptr<CandyBody>> bodies = ActiveCandyBodies();
    for (const auto& body : bodies) {
        if (body->Role != CandyBody::WholeRole || !body->Visual) continue;
        if (QuennetHandHolding() && !candies.empty() && body == candies[0]->WholeBody) continue;
        body->Visual->x = body->Point->pos.X;
        body->Visual->y = body->Point->pos.Y;
        body->Visual->Draw();
    }
    for (const auto& body : bodies)
        if (body->Role != CandyBody::WholeRole && body->Visual) body->Visual->Draw();

    if (effectsPool) DrawPoolChildren(*effectsPool);
    Renderer::SetColor(Color::White);
    DrawCuts();
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    if (camera) camera->CancelCameraTransformation();

    // The parts that stay on the screen: the level title, then the scene's visible children.
    if (labelPool) DrawPoolChildren(*labelPool);
    PostDraw();
}

}  // namespace corvx
