// The start of a built level: the HUD stars emptied, the camera placed (or the intro pan begun), the
// counters reset, the candies' highlight and first blink, the hand intro and the fading level title.
#include "game/SceneLevelStart.h"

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

// Puts a freshly built level into its starting state and runs the small introductions on top of
// it. StartLevel needs the level's bodies, camera and dispatcher to exist already. It attaches the
// highlights the later blink plays, places the camera before the hand intro reads its offset, and
// shows the title. The hand intro lives in `handIntro`, is replaced at each start, and moves on
// when its finished timelines are passed to TryAdvanceQuennetHand.
constexpr const char* kHighlightTexture = "candies/obj_candy_fx";
constexpr float CandyBlinkDelay = 1.0f;

}  // namespace

void SceneLevelStart::StartLevel() {
    // The mechanisms hear of the level first, before the camera is placed and the counters are set
    // back.
    for (const auto& listener : scene.mechanisms.InRole<ILevelStartListener>())
        listener->LevelLoaded(scene.context);
    scene.hud.InitializeHUDStars();
    // Must happen before the blink comes due, since DoCandyBlink passes over a candy without a
    // highlight.
    AttachCandyHighlights();
    scene.sceneCamera.StartCamera(scene.sceneBodies.CameraFocusPoint().get(), scene.level.mapWidth,
                                  scene.level.mapHeight);
    scene.level.starsCollected = 0;
    if (PlatformServices::RichPresence)
        PlatformServices::RichPresence->SetLevelPresence(scene.levelStart.pack, scene.levelStart.level, 0,
                                                         false, scene.level.name, std::nullopt, std::nullopt);
    scene.level.levelTime = 0;
    scene.gravity->StartLevel();
    // The blink waits one second on the dispatcher and is dropped if the scene has gone by then.
    scene.dispatcher->CallObjectSelectorParamafterDelay(
        [this, weak = std::weak_ptr<BaseElement>(scene.sceneElement.shared_from_this())](
            const DelayedDispatcher::DispatchParam&) {
            // The scene owns this start: while the scene lives, so does it.
            if (weak.lock()) DoCandyBlink();
        },
        {}, CandyBlinkDelay);
    ShowLevelLabel();
    scene.input.ResetGestures();
    if (scene.input.clickToCut) scene.cutting.ResetHighlight();
    // A press held over from the previous screen must not act on the new level.
    if (PlatformServices::Cursor) PlatformServices::Cursor->ResetInput();
    // Needs the camera placed by StartCamera above, because the hand is started with the camera's
    // vertical offset.
    StartQuennetHand();
}

// Only candies in one piece with a picture get a highlight. One that already has it is skipped, so
// a second call does not stack another on top.
void SceneLevelStart::AttachCandyHighlights() {
    for (const auto& candy : scene.sceneBodies.candies) {
        CandyBody* body = candy ? candy->WholeBody.get() : nullptr;
        if (!body || body->Highlight || !body->Visual) continue;
        // Both the texture source and the texture may be missing. The candy then simply has no
        // highlight.
        const std::shared_ptr<Texture2D> texture =
            scene.textures ? scene.textures(kHighlightTexture) : nullptr;
        if (!texture) continue;
        auto highlight = std::make_shared<Animation>();
        highlight->InitWithTexture(texture);
        // Timeline 0 is the candy's blink: quads 0 to 9 at 0.07 s each, about 0.7 s, played once
        // by DoCandyBlink.
        highlight->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.07f, Timeline::PLAY_ONCE, 10, 0,
                                                                         9);
        // Timeline 1 names quad 10 for both its frames, so what changes over time is the colour
        // fade added below.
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
        // The highlight becomes a child of the candy's picture and so moves with it, while the
        // pointer stored next lets it be played and marks the candy as done.
        body->Visual->AddChild(highlight);
        body->Highlight = highlight;
    }
}

// A candy without a whole body, or without a highlight, is passed over.
void SceneLevelStart::DoCandyBlink() {
    for (const auto& candy : scene.sceneBodies.candies) {
        const CandyBody* body = candy ? candy->WholeBody.get() : nullptr;
        if (body && body->Highlight) body->Highlight->PlayTimeline(0);
    }
}

// Answers true only for a timeline that ran on the hand's container, which is then passed on to
// the intro. For others it answers false and does nothing, so the caller can handle them itself.
bool SceneLevelStart::TryAdvanceQuennetHand(Timeline* timeline) {
    if (!handIntro || !handIntro->Container() || !timeline ||
        timeline->element != handIntro->Container().get())
        return false;
    handIntro->TimelineFinished(timeline);
    return true;
}

// The pointer is borrowed: StartQuennetHand lets go of the old intro, so it should not be kept
// across a level start.
QuennetHandIntro* SceneLevelStart::RunningHand() const {
    return handIntro && handIntro->Running() ? handIntro.get() : nullptr;
}

bool SceneLevelStart::QuennetHandHolding() const {
    return handIntro && handIntro->Holding();
}

void SceneLevelStart::StartQuennetHand() {
    // Dropped before the conditions are checked, so a level that does not qualify is not left with
    // the previous level's hand.
    handIntro.reset();
    QuennetHandIntro::Conditions conditions;
    conditions.vantrelTheme = MenuTheme::IsVantrel();
    conditions.twoParts = scene.sceneBodies.twoParts;
    conditions.candyCount = static_cast<int>(scene.sceneBodies.candies.size());
    conditions.level = scene.levelStart.level;
    conditions.mapPicker = scene.levelStart.mapPicker;
    conditions.playtest = scene.levelStart.playtest;
    // True when the level is being started during a restart fade, which lets ShouldRun tell a
    // retry from a first visit.
    conditions.restartDimRunning = scene.outcome.levelFlow.restartDimPhase != LevelFlowState::NoDim;
    // Start takes the pool by reference, so there is no intro without one.
    if (!QuennetHandIntro::ShouldRun(conditions) || !scene.effectsPool) return;
    auto intro = std::make_shared<QuennetHandIntro>();
    const float cameraTop = scene.sceneCamera.camera ? scene.sceneCamera.camera->offset.Y : 0.0f;
    // The first candy's whole body and point are used as given here. ShouldRun therefore has to
    // refuse a level with no candy or with a candy in two parts, which is why both go into the
    // conditions.
    intro->Start(*scene.effectsPool,
                 CandySkinHelper::GetCandyResource(Preferences::GetIntForKey(PreferenceKeys::SelectedCandy)),
                 scene.sceneBodies.candies[0]->WholeBody->Point->pos, cameraTop);
    // Stored only once started, so RunningHand and QuennetHandHolding do not see an intro halfway
    // through its setup.
    handIntro = intro;
}

// The level's own name wins and is used as a key for the string lookup. A blank one counts as
// none, and then only a playtest level gets a substitute.
std::optional<std::string> SceneLevelStart::ResolveLevelDisplayName() const {
    if (scene.level.name && !ParsingHelpers::IsBlank(*scene.level.name))
        return ResourceLookup::GetString(*scene.level.name, false);
    // A playtest level without a title is named by its file.
    if (!scene.levelStart.playtest) return std::nullopt;
    // Passes an empty fallback, so a file that gives no name ends as no name at all.
    const std::string name = SceneOutcome::ResolveMapName(scene.outcome.loadedLevelName, "");
    if (ParsingHelpers::IsBlank(name)) return std::nullopt;
    return name;
}

void SceneLevelStart::ShowLevelLabel() {
    if (!scene.hud.labelPool) return;
    // Pack and level count from 0, so pack 0 and level 2 read "1 - 3".
    const std::string numberText =
        std::to_string(scene.levelStart.pack + 1) + " - " + std::to_string(scene.levelStart.level + 1);
    // A playtest counts as a custom level: it shows its name alone, or no title when it has none.
    // A missing name is passed on as an empty string, which Resolve treats as blank.
    scene.hud.ShowLevelLabel(LevelLabel::Resolve(scene.levelStart.playtest,
                                                 ResolveLevelDisplayName().value_or(""),
                                                 ResourceLookup::GetString("LEVEL", false), numberText));
}

}  // namespace corvx
