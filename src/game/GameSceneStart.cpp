// The start of a built level: the HUD stars emptied, the camera placed (or the intro pan begun), the
// counters reset and the fading level title.
#include <string>

#include "content/ResourceLookup.h"
#include "core/MathHelper.h"
#include "core/ParsingHelpers.h"
#include "game/CandySkinHelper.h"
#include "game/GameScene.h"
#include "game/QuennetHandIntro.h"
#include "game/SceneEffects.h"
#include "graphics/Camera2D.h"
#include "platform/ICursorService.h"
#include "platform/IRichPresence.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

constexpr const char* kHighlightTexture = "candies/obj_candy_fx";
constexpr float CandyBlinkDelay = 1.0f;

}  // namespace

void GameScene::StartLevel() {
    for (const auto& listener : mechanisms.InRole<ILevelStartListener>()) listener->LevelLoaded(context);
    hud.InitializeHUDStars();
    AttachCandyHighlights();
    sceneCamera.StartCamera(sceneBodies.CameraFocusPoint().get(), level.mapWidth, level.mapHeight);
    mouthCloseCount = 0;
    level.starsCollected = 0;
    if (PlatformServices::RichPresence)
        PlatformServices::RichPresence->SetLevelPresence(levelStart.pack, levelStart.level, 0, false,
                                                         level.name, std::nullopt, std::nullopt);
    level.levelTime = 0;
    gravity->StartLevel();
    dispatcher->CallObjectSelectorParamafterDelay(
        [weak = std::weak_ptr<BaseElement>(shared_from_this())](const DelayedDispatcher::DispatchParam&) {
            if (const auto self = weak.lock()) static_cast<GameScene&>(*self).Selector_doCandyBlink();
        },
        {}, CandyBlinkDelay);
    ShowLevelLabel();
    input.ResetGestures();
    if (input.clickToCut) cutting.ResetHighlight();
    // A press held over from the previous screen must not act on the new level.
    if (PlatformServices::Cursor) PlatformServices::Cursor->ResetInput();
    StartQuennetHand();
}

void GameScene::AttachCandyHighlights() {
    for (const auto& candy : sceneBodies.candies) {
        CandyBody* body = candy ? candy->WholeBody.get() : nullptr;
        if (!body || body->Highlight || !body->Visual) continue;
        const std::shared_ptr<Texture2D> texture = textures ? textures(kHighlightTexture) : nullptr;
        if (!texture) continue;
        auto highlight = std::make_shared<Animation>();
        highlight->InitWithTexture(texture);
        highlight->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.07f, Timeline::PLAY_ONCE, 10, 0,
                                                                         9);
        highlight->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(1, 0.3f, Timeline::PLAY_ONCE, 2, 10,
                                                                         -1, {10});
        // The star blink also fades out over its first 0.2 s.
        if (const auto it = highlight->timelines.find(1); it != highlight->timelines.end() && it->second) {
            it->second->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0));
            it->second->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 0}, 0.2f));
        }
        highlight->visible = false;
        highlight->anchor = highlight->parentAnchor = Anchor::Center;
        highlight->scaleX = highlight->scaleY = 0.71f;
        body->Visual->AddChild(highlight);
        body->Highlight = highlight;
    }
}

void GameScene::DoCandyBlink() {
    for (const auto& candy : sceneBodies.candies) {
        const CandyBody* body = candy ? candy->WholeBody.get() : nullptr;
        if (body && body->Highlight) body->Highlight->PlayTimeline(0);
    }
}

void GameScene::Selector_doCandyBlink() {
    DoCandyBlink();
}

bool GameScene::TryAdvanceQuennetHand(Timeline* timeline) {
    if (!handIntro || !handIntro->Container() || !timeline ||
        timeline->element != handIntro->Container().get())
        return false;
    handIntro->TimelineFinished(timeline);
    return true;
}

void GameScene::TimelineFinished(Timeline* timeline) {
    if (!timeline || TryAdvanceQuennetHand(timeline)) return;
    if (!sceneBodies.candies.empty() && sceneBodies.candies[0] && sceneBodies.candies[0]->WholeBody &&
        sceneBodies.candies[0]->WholeBody->Visual &&
        timeline->element == sceneBodies.candies[0]->WholeBody->Visual.get())
        sceneBodies.candies[0]->RestoreLooks();
}

void GameScene::TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame&, int index) {
    // A monster's idle loop that reports to the scene keeps the same cadence as one that reports to its
    // own listener.
    monsters.IdleKeyFrame(timeline, index, nightLevel);
}

bool GameScene::QuennetHandHolding() const {
    return handIntro && handIntro->Holding();
}

void GameScene::StartQuennetHand() {
    handIntro.reset();
    QuennetHandIntro::Conditions conditions;
    conditions.vantrelTheme = MenuTheme::IsVantrel();
    conditions.twoParts = twoParts;
    conditions.candyCount = static_cast<int>(sceneBodies.candies.size());
    conditions.level = levelStart.level;
    conditions.mapPicker = levelStart.mapPicker;
    conditions.playtest = levelStart.playtest;
    conditions.restartDimRunning = outcome.levelFlow.restartDimPhase != LevelFlowState::NoDim;
    if (!QuennetHandIntro::ShouldRun(conditions) || !effectsPool) return;
    auto intro = std::make_shared<QuennetHandIntro>();
    const float cameraTop = sceneCamera.camera ? sceneCamera.camera->offset.Y : 0.0f;
    intro->Start(*effectsPool,
                 CandySkinHelper::GetCandyResource(Preferences::GetIntForKey(PreferenceKeys::SelectedCandy)),
                 sceneBodies.candies[0]->WholeBody->Point->pos, cameraTop);
    handIntro = intro;
}

std::optional<std::string> GameScene::ResolveLevelDisplayName() const {
    if (level.name && !ParsingHelpers::IsBlank(*level.name))
        return ResourceLookup::GetString(*level.name, false);
    // A playtest level without a title is named by its file.
    if (!levelStart.playtest) return std::nullopt;
    const std::string name = SceneOutcome::ResolveMapName(outcome.loadedLevelName, "");
    if (ParsingHelpers::IsBlank(name)) return std::nullopt;
    return name;
}

void GameScene::ShowLevelLabel() {
    if (!hud.labelPool) return;
    const std::string numberText =
        std::to_string(levelStart.pack + 1) + " - " + std::to_string(levelStart.level + 1);
    hud.ShowLevelLabel(LevelLabel::Resolve(levelStart.playtest, ResolveLevelDisplayName().value_or(""),
                                           ResourceLookup::GetString("LEVEL", false), numberText));
}

void GameScene::FireTutorial(TutorialEvent event, const CandyBody* body) {
    for (const auto& tutorials : mechanisms.InRole<ITutorialEventSink>())
        tutorials->FireTutorialEvent(event, body);
}

}  // namespace corvx
