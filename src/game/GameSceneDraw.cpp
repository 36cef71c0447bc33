// How the scene draws a frame, layer by layer, and how it lays the background, the HUD stars and the
// level title out for the window.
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
    const float zoom = sceneCamera.camera ? sceneCamera.camera->zoom : 1.0f;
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
    if (gravity) gravity->RelayoutEarthPictures({background->x, background->y});
}

void GameScene::Relayout() {
    sceneCamera.ApplyCameraFit(ScreenPresentation::Current());
    hud.RelayoutHud();
    UpdateBackgroundScale();
}

void GameScene::DrawCuts() {
    DrawFingerTraces(input.pointerGestures);
}

void GameScene::DrawMechanismLayer(SceneDrawLayer layer) {
    for (const auto& mechanism : mechanisms)
        if (mechanism) mechanism->DrawLayer(context, layer);
}

void GameScene::DrawAnchorsBack() {
    // The main candy in a lantern or in a mouse's mouth cannot be reached by a gun's rope.
    const CandyContext* main = sceneBodies.candies.empty() ? nullptr : sceneBodies.candies[0].get();
    const ConstrainedPoint* carried = context.MouthCarriedPoint();
    const bool inMouth = main && carried && main->WholeBody && main->WholeBody->Point.get() == carried;
    const bool gunsDisabled = main && (main->Lifecycle.Attachments.InLantern || inMouth);
    for (const auto& grab : grabs) {
        if (!grab) continue;
        SetBlend(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
        if (GunSource* gun = grab->Gun()) gun->SetDisabled(gunsDisabled);
        grab->DrawBack();
    }
}

void GameScene::DrawFiredGunCups() {
    for (const auto& grab : grabs) {
        GunSource* gun = grab ? grab->Gun() : nullptr;
        if (!gun || !gun->fired || !gun->cup) continue;
        SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
        gun->cup->Draw();
    }
}

void GameScene::DrawCandyBodies(bool wholeBodies) {
    const CandyContext* main = sceneBodies.candies.empty() ? nullptr : sceneBodies.candies[0].get();
    const bool handHolding = QuennetHandHolding();
    for (const auto& body : sceneBodies.ActiveBodies()) {
        if (!body->Visual || (body->Role == CandyBody::WholeRole) != wholeBodies) continue;
        if (!wholeBodies) {
            body->Visual->Draw();
            continue;
        }
        if (const CandyContext* owner = body->Owner) {
            if (owner->isLightEmitter || owner->Lifecycle.Attachments.InLantern) continue;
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

void GameScene::Draw() {
    Renderer::Clear(0);
    PreDraw();
    if (sceneCamera.camera) sceneCamera.camera->ApplyCameraTransformation();
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::Disable(Renderer::BLEND);

    DrawBackgroundLayers();
    DrawMonstersAndMechanisms();
    DrawAnchorsAndRopes();
    // The stars, the effects in front of them, the rockets.
    for (const auto& star : stars)
        if (star) star->Draw();
    if (frontEffectsPool) DrawPoolChildren(*frontEffectsPool);
    DrawMechanismLayer(SceneDrawLayer::Rockets);

    DrawCandiesAndHolders();
    DrawWorldEffects();
    if (sceneCamera.camera) sceneCamera.camera->CancelCameraTransformation();

    // The parts that stay on the screen: the freeze waves, the level title, then the scene's visible
    // children (the HUD).
    DrawMechanismLayer(SceneDrawLayer::PauseSwitcherWaves);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    if (hud.labelPool) DrawPoolChildren(*hud.labelPool);
    PostDraw();
}

void GameScene::DrawBackgroundLayers() {
    // The background: the repeating tile under a scale that covers the view.
    if (backgroundTexture &&
        std::abs(GetBackgroundCoverScale(backgroundTexture.get()) - backgroundScale) > 0.0001f)
        UpdateBackgroundScale();
    float s = background ? background->scaleX : backgroundScale;
    if (!Usable(s)) s = 1;
    const Vector cameraOffset = sceneCamera.camera ? sceneCamera.camera->offset : Vector{0, 0};
    // The pictures of this pass keep their own colour white, so the pass's tint reaches all of them.
    Renderer::SetColor(backgroundTint.ToColor());
    Renderer::PushMatrix();
    if (background) {
        background->UpdateWithCameraPos(cameraOffset.X / s, cameraOffset.Y / s);
        if (IRenderBackend* backend = Renderer::Backend())
            backend->Matrices.Scale(background->scaleX, background->scaleY, 1.0f);
        background->Draw();
    }
    int32_t c0 = 0, c1 = -1;
    float tileW = 0, tileH = 0;
    if (background && backgroundTexture) {
        tileW = static_cast<float>(backgroundTexture->width);
        tileH = static_cast<float>(backgroundTexture->height);
        std::tie(c0, c1) =
            BackgroundTiling::GetSectionRange(background->x, tileW, cameraOffset.X / s, kDesignWidth);
        // Panels of a tall level below the first screen: only the columns and rows the view touches.
        const int32_t panels = BackgroundTiling::ExtraPanelCount(level.mapHeight);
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
    // The gravity switch's earth pictures, once per background tile in view.
    if (auto* earth = dynamic_cast<ILevelMechanism*>(gravity.get());
        earth && background && backgroundTexture) {
        const auto [r0, r1] =
            BackgroundTiling::GetSectionRange(background->y, tileH, cameraOffset.Y / s, kDesignHeight);
        IRenderBackend* backend = Renderer::Backend();
        for (int32_t k = c0; k <= c1; ++k)
            for (int32_t r = r0; r <= r1; ++r) {
                Renderer::PushMatrix();
                if (backend)
                    backend->Matrices.Translate(static_cast<float>(k) * tileW, static_cast<float>(r) * tileH,
                                                0.0f);
                earth->DrawLayer(context, SceneDrawLayer::EarthPictures);
                Renderer::PopMatrix();
            }
    }
    Renderer::PopMatrix();
    Renderer::SetColor(Color::White);
    Renderer::Enable(Renderer::BLEND);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
}

void GameScene::DrawMonstersAndMechanisms() {
    DrawMechanismLayer(SceneDrawLayer::Pollen);
    DrawMechanismLayer(SceneDrawLayer::GravityButtons);
    DrawMechanismLayer(SceneDrawLayer::MouseHoles);
    Renderer::SetColor(Color::White);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);

    // The monsters on their stands, the water's back between the first stand and the first monster.
    DrawMechanismLayer(SceneDrawLayer::RocketLayer);
    const std::shared_ptr<BaseElement> firstSupport =
        targetSupport ? targetSupport : (!targets.empty() && targets[0] ? targets[0]->support : nullptr);
    if (firstSupport) firstSupport->Draw();
    DrawMechanismLayer(SceneDrawLayer::WaterBack);
    for (size_t i = 0; i < targets.size(); ++i) {
        const auto& target = targets[i];
        if (!target) continue;
        if (i > 0 && target->support) target->support->Draw();
        if (target->element) target->element->Draw();
    }
    monsters.DrawOverlays();

    for (const SceneDrawLayer layer :
         {SceneDrawLayer::TutorialTexts, SceneDrawLayer::Tutorials, SceneDrawLayer::AntPaths,
          SceneDrawLayer::Razors, SceneDrawLayer::Discs, SceneDrawLayer::Conveyors, SceneDrawLayer::Bubbles,
          SceneDrawLayer::Pumps, SceneDrawLayer::Spikes, SceneDrawLayer::TimeFreezeSwitches,
          SceneDrawLayer::Bouncers, SceneDrawLayer::BambooTubes, SceneDrawLayer::HandsBack})
        DrawMechanismLayer(layer);
    // Only the last hand that holds a candy shows its claw under it.
    const MechanismRegistry::List drawn = mechanisms.Snapshot();
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if (!*it || !(*it)->HoldsCandy()) continue;
        (*it)->DrawLayer(context, SceneDrawLayer::HeldClawBack);
        break;
    }
    for (const SceneDrawLayer layer : {SceneDrawLayer::Mice, SceneDrawLayer::Socks,
                                       SceneDrawLayer::SteamTubesBack, SceneDrawLayer::Lanterns})
        DrawMechanismLayer(layer);
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    DrawMechanismLayer(SceneDrawLayer::Ghosts);
}

void GameScene::DrawAnchorsAndRopes() {
    // Anchors: all back pictures first, then each anchor with its rope, then the link rope, then the
    // cups that fired guns shot onto the candy. A rope without a drawer gets the scene's.
    if (ropes) {
        for (const RopeEntry& entry : ropes->Entries())
            if (entry.rope && !entry.rope->drawer) entry.rope->drawer = ropeDrawer;
    }
    DrawMechanismLayer(SceneDrawLayer::Stains);
    DrawAnchorsBack();
    for (const auto& grab : grabs) {
        if (!grab) continue;
        SetBlend(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
        grab->Draw();
    }
    SetBlend(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    DrawRope(sceneBodies.connectorRope, ropeDrawer);
    Renderer::SetColor(Color::White);
    DrawFiredGunCups();
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    DrawMechanismLayer(SceneDrawLayer::LightEmitterLights);
}

void GameScene::DrawCandiesAndHolders() {
    // Candies: whole bodies with their highlight, the held candies' fingers, the snails, then the halves
    // of split candies.
    DrawCandyBodies(true);
    for (const auto& mechanism : mechanisms)
        if (mechanism && mechanism->HoldsCandy()) mechanism->DrawLayer(context, SceneDrawLayer::HandFingers);
    DrawMechanismLayer(SceneDrawLayer::Snails);
    DrawCandyBodies(false);

    DrawMechanismLayer(SceneDrawLayer::WaterFront);
    DrawMechanismLayer(SceneDrawLayer::LightEmitterBottles);
    DrawMechanismLayer(SceneDrawLayer::SteamTubesFront);
    // Spiders waiting on or crawling down their anchors' ropes.
    for (const auto& grab : grabs) {
        if (!grab || !grab->spider || !grab->spider->animation) continue;
        if (grab->spider->state <= SpiderRider::Crawling) grab->spider->animation->Draw();
    }
}

void GameScene::DrawWorldEffects() {
    if (effectsPool) DrawPoolChildren(*effectsPool);
    Renderer::SetColor(Color::White);
    DrawCuts();
    SetBlend(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
}

}  // namespace corvx
