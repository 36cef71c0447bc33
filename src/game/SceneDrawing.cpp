// How a frame of the level is drawn, part by part: the background with its panels and what the
// mechanisms show on it, the monsters and the mechanisms under the ropes, the anchors and ropes, the candies
// and what holds them, the effects and finger traces; and the background's scale for the window.
#include "game/SceneDrawing.h"

#include <cmath>
#include <limits>
#include <tuple>

#include "core/LayoutMath.h"
#include "game/BackgroundTiling.h"
#include "game/GameScene.h"

#include "game/CandyContext.h"
#include "game/FingerTraceDrawing.h"
#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "game/RopeDrawing.h"
#include "game/Star.h"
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

float SceneDrawing::CoverScale(const Texture2D* texture) const {
    if (!texture || texture->width <= 0 || texture->height <= 0) return 1;
    const float zoom = scene.sceneCamera.camera ? scene.sceneCamera.camera->zoom : 1.0f;
    if (!Usable(zoom)) return 1;
    const Rectangle view = ScreenPresentation::Current().ViewRect;
    const CoverResult cover =
        LayoutMath::Cover(static_cast<float>(texture->width), static_cast<float>(texture->height),
                          {0, 0, view.w / zoom, view.h / zoom});
    return Usable(cover.Scale) ? cover.Scale : 1.0f;
}

void SceneDrawing::UpdateBackgroundScale() {
    backgroundScale = CoverScale(scene.backgroundTexture.get());
    if (!scene.background || !scene.backgroundTexture) return;
    scene.background->scaleX = scene.background->scaleY = backgroundScale;
    scene.background->x = 1280 / backgroundScale - static_cast<float>(scene.backgroundTexture->width) / 2;
    scene.background->y = 720 / backgroundScale - static_cast<float>(scene.backgroundTexture->height) / 2;
}

void SceneDrawing::FingerTraces() {
    DrawFingerTraces(scene.input.pointerGestures);
}

void SceneDrawing::MechanismLayer(SceneDrawLayer layer) {
    for (const auto& mechanism : scene.mechanisms)
        if (mechanism) mechanism->DrawLayer(scene.context, layer);
}

void SceneDrawing::MechanismLayers(SceneDrawLayer first, SceneDrawLayer last) {
    for (auto layer = static_cast<int32_t>(first); layer <= static_cast<int32_t>(last); ++layer)
        MechanismLayer(static_cast<SceneDrawLayer>(layer));
}

void SceneDrawing::AnchorsBack() {
    // The main candy in a lantern or in a mouse's mouth cannot be reached by a gun's rope.
    const CandyContext* main =
        scene.sceneBodies.candies.empty() ? nullptr : scene.sceneBodies.candies[0].get();
    const ConstrainedPoint* carried = scene.context.MouthCarriedPoint();
    const bool inMouth = main && carried && main->WholeBody && main->WholeBody->Point.get() == carried;
    const bool gunsDisabled = main && (main->Lifecycle.Attachments.InLantern || inMouth);
    for (const auto& grab : scene.grabs) {
        if (!grab) continue;
        SetBlend(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
        if (GunSource* gun = grab->Gun()) gun->SetDisabled(gunsDisabled);
        grab->DrawBack();
    }
}

void SceneDrawing::FiredGunCups() {
    for (const auto& grab : scene.grabs) {
        GunSource* gun = grab ? grab->Gun() : nullptr;
        if (!gun || !gun->fired || !gun->cup) continue;
        SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
        gun->cup->Draw();
    }
}

void SceneDrawing::CandyBodies(bool wholeBodies) {
    const CandyContext* main =
        scene.sceneBodies.candies.empty() ? nullptr : scene.sceneBodies.candies[0].get();
    const bool handHolding = scene.starter.QuennetHandHolding();
    for (const auto& body : scene.sceneBodies.ActiveBodies()) {
        if (!body->Visual || (body->Role == CandyBody::WholeRole) != wholeBodies) continue;
        if (!wholeBodies) {
            body->Visual->Draw();
            continue;
        }
        if (const CandyContext* owner = body->Owner) {
            if (owner->selfDrawn || owner->Lifecycle.Attachments.InLantern) continue;
            if (handHolding && owner == main) continue;
        }
        body->Visual->x = body->Point->pos.X;
        body->Visual->y = body->Point->pos.Y;
        body->Visual->Draw();
        // The highlight is an invisible child of the picture, drawn here, additively, while it plays (a
        // blink that ended is not left on its last frame).
        if (const auto& highlight = body->Highlight; highlight && highlight->currentTimeline &&
                                                     highlight->currentTimeline->state != Timeline::STOPPED) {
            SetBlend(Renderer::SRC_ALPHA, Renderer::ONE);
            const bool shown = highlight->visible;
            highlight->visible = true;
            highlight->Draw();
            highlight->visible = shown;
            SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
        }
    }
}

void SceneDrawing::BackgroundLayers() {
    // The background: the repeating tile under a scale that covers the view.
    if (scene.backgroundTexture &&
        std::abs(CoverScale(scene.backgroundTexture.get()) - backgroundScale) > 0.0001f)
        UpdateBackgroundScale();
    float s = scene.background ? scene.background->scaleX : backgroundScale;
    if (!Usable(s)) s = 1;
    const Vector cameraOffset = scene.sceneCamera.camera ? scene.sceneCamera.camera->offset : Vector{0, 0};
    // The pictures of this pass keep their own colour white, so the pass's tint reaches all of them.
    Renderer::SetColor(scene.backgroundTint.ToColor());
    Renderer::PushMatrix();
    if (scene.background) {
        scene.background->UpdateWithCameraPos(cameraOffset.X / s, cameraOffset.Y / s);
        if (IRenderBackend* backend = Renderer::Backend())
            backend->Matrices.Scale(scene.background->scaleX, scene.background->scaleY, 1.0f);
        scene.background->Draw();
    }
    int32_t c0 = 0, c1 = -1;
    float tileW = 0, tileH = 0;
    if (scene.background && scene.backgroundTexture) {
        tileW = static_cast<float>(scene.backgroundTexture->width);
        tileH = static_cast<float>(scene.backgroundTexture->height);
        std::tie(c0, c1) =
            BackgroundTiling::GetSectionRange(scene.background->x, tileW, cameraOffset.X / s, kDesignWidth);
        // Panels of a tall level below the first screen: only the columns and rows the view touches.
        const int32_t panels = BackgroundTiling::ExtraPanelCount(scene.level.mapHeight);
        const std::shared_ptr<Texture2D> panel =
            panels > 0 && scene.extensionPanelOffsetY > 0 && scene.extensionPanelTexture
                ? scene.extensionPanelTexture()
                : nullptr;
        if (panel) {
            Renderer::Enable(Renderer::BLEND);
            SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
            const Rectangle source = panel->QuadRectAt(panel->quadRects.empty() ? -1 : 0);
            const auto [r0, r1] = BackgroundTiling::GetSectionRange(
                scene.background->y + scene.extensionPanelOffsetY, tileH, cameraOffset.Y / s, kDesignHeight);
            const int32_t firstPanel = std::max<int32_t>(r0, 0);
            const int32_t lastPanel = std::min<int32_t>(r1, panels - 1);
            for (int32_t i = firstPanel; i <= lastPanel; ++i)
                for (int32_t k = c0; k <= c1; ++k)
                    panel->DrawRectAtPoint(
                        source, scene.background->x + static_cast<float>(k) * tileW,
                        scene.background->y + static_cast<float>(i) * tileH + scene.extensionPanelOffsetY);
            Renderer::Disable(Renderer::BLEND);
        }
    }
    Renderer::Enable(Renderer::BLEND);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    // What the mechanisms show on the background, once per background tile in view.
    if (scene.background && scene.backgroundTexture) {
        const auto [r0, r1] =
            BackgroundTiling::GetSectionRange(scene.background->y, tileH, cameraOffset.Y / s, kDesignHeight);
        IRenderBackend* backend = Renderer::Backend();
        for (int32_t k = c0; k <= c1; ++k)
            for (int32_t r = r0; r <= r1; ++r) {
                Renderer::PushMatrix();
                if (backend)
                    backend->Matrices.Translate(static_cast<float>(k) * tileW, static_cast<float>(r) * tileH,
                                                0.0f);
                MechanismLayer(SceneDrawLayer::BackgroundTile);
                Renderer::PopMatrix();
            }
    }
    Renderer::PopMatrix();
    Renderer::SetColor(Color::White);
    Renderer::Enable(Renderer::BLEND);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
}

void SceneDrawing::MonstersAndMechanisms() {
    MechanismLayers(SceneDrawLayer::BelowStand1, SceneDrawLayer::BelowStand3);
    Renderer::SetColor(Color::White);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);

    // The monsters on their stands, with a layer between the first stand and the monsters.
    MechanismLayer(SceneDrawLayer::BelowStand4);
    const std::shared_ptr<BaseElement> firstSupport =
        scene.targetSupport
            ? scene.targetSupport
            : (!scene.targets.empty() && scene.targets[0] ? scene.targets[0]->support : nullptr);
    if (firstSupport) firstSupport->Draw();
    MechanismLayer(SceneDrawLayer::BelowMonsters);
    for (size_t i = 0; i < scene.targets.size(); ++i) {
        const auto& target = scene.targets[i];
        if (!target) continue;
        if (i > 0 && target->support) target->support->Draw();
        if (target->element) target->element->Draw();
    }
    scene.monsters.DrawOverlays();

    MechanismLayers(SceneDrawLayer::Objects1, SceneDrawLayer::Objects13);
    // Only the last mechanism that holds a candy draws what lies under it.
    const MechanismRegistry::Taken drawn = scene.mechanisms.Snapshot();
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if (!*it || !(*it)->HoldsCandy()) continue;
        (*it)->DrawLayer(scene.context, SceneDrawLayer::HeldCandyBack);
        break;
    }
    MechanismLayers(SceneDrawLayer::Objects14, SceneDrawLayer::Objects17);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    MechanismLayer(SceneDrawLayer::Objects18);
}

void SceneDrawing::AnchorsAndRopes() {
    // Anchors: all back pictures first, then each anchor with its rope, then the link rope, then the
    // cups that fired guns shot onto the candy. A rope without a drawer gets the scene's.
    if (scene.ropes) {
        for (const RopeEntry& entry : scene.ropes->Entries())
            if (entry.rope && !entry.rope->drawer) entry.rope->drawer = scene.ropeDrawer;
    }
    MechanismLayer(SceneDrawLayer::BelowAnchors);
    AnchorsBack();
    for (const auto& grab : scene.grabs) {
        if (!grab) continue;
        SetBlend(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
        grab->Draw();
    }
    SetBlend(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    DrawRope(scene.sceneBodies.connectorRope, scene.ropeDrawer);
    Renderer::SetColor(Color::White);
    FiredGunCups();
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    MechanismLayer(SceneDrawLayer::AboveAnchors);
}

void SceneDrawing::StarsAndFrontEffects() {
    for (const auto& star : scene.stars)
        if (star) star->Draw();
    if (scene.frontEffectsPool) DrawPoolChildren(*scene.frontEffectsPool);
    MechanismLayer(SceneDrawLayer::AboveStars);
}

void SceneDrawing::CandiesAndHolders() {
    // Candies: whole bodies with their highlight, what lies over a held candy, a layer over the candies,
    // then the halves of split candies.
    CandyBodies(true);
    for (const auto& mechanism : scene.mechanisms)
        if (mechanism && mechanism->HoldsCandy())
            mechanism->DrawLayer(scene.context, SceneDrawLayer::HeldCandyFront);
    MechanismLayer(SceneDrawLayer::AboveCandies);
    CandyBodies(false);

    MechanismLayers(SceneDrawLayer::AboveHalves1, SceneDrawLayer::AboveHalves3);
    // Spiders waiting on or crawling down their anchors' ropes.
    for (const auto& grab : scene.grabs) {
        if (!grab || !grab->spider || !grab->spider->animation) continue;
        if (grab->spider->state <= SpiderRider::Crawling) grab->spider->animation->Draw();
    }
}

void SceneDrawing::WorldEffects() {
    if (scene.effectsPool) DrawPoolChildren(*scene.effectsPool);
    Renderer::SetColor(Color::White);
    FingerTraces();
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
}

void SceneDrawing::ScreenOverlays() {
    MechanismLayer(SceneDrawLayer::Screen);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    if (scene.hud.labelPool) DrawPoolChildren(*scene.hud.labelPool);
}

}  // namespace corvx
