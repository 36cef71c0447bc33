// The start of a built level: the HUD stars emptied, the camera placed (or the intro pan begun), the
// counters reset and the fading level title.
#include <string>

#include "content/ResourceLookup.h"
#include "core/LanguageHelper.h"
#include "core/ParsingHelpers.h"
#include "game/CandySkinHelper.h"
#include "game/GameScene.h"
#include "game/QuennetHandIntro.h"
#include "graphics/Camera2D.h"
#include "presentation/MenuTheme.h"
#include "save/Preferences.h"
#include "visual/AnimationsPool.h"
#include "visual/KeyFrame.h"
#include "visual/Text.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

constexpr const char* kLabelFont = "big_font";

}  // namespace

void GameScene::StartLevel() {
    InitializeHUDStars();
    StartCamera();
    starsCollected = 0;
    levelTime = 0;
    ShowLevelLabel();
    StartQuennetHand();
}

bool GameScene::QuennetHandHolding() const {
    return handIntro && handIntro->Holding();
}

void GameScene::StartQuennetHand() {
    handIntro.reset();
    QuennetHandIntro::Conditions conditions;
    conditions.vantrelTheme = MenuTheme::IsVantrel();
    conditions.twoParts = twoParts;
    conditions.candyCount = static_cast<int>(candies.size());
    conditions.level = levelStart.level;
    conditions.mapPicker = levelStart.mapPicker;
    conditions.playtest = levelStart.playtest;
    conditions.restartDimRunning = levelFlow.restartDimPhase != LevelFlowState::NoDim;
    if (!QuennetHandIntro::ShouldRun(conditions) || !effectsPool) return;
    auto intro = std::make_shared<QuennetHandIntro>();
    const float cameraTop = camera ? camera->offset.Y : 0.0f;
    intro->Start(*effectsPool,
                 CandySkinHelper::GetCandyResource(Preferences::GetIntForKey("PREFS_SELECTED_CANDY")),
                 candies[0]->WholeBody->Point->pos, cameraTop);
    handIntro = intro;
}

std::optional<std::string> GameScene::ResolveLevelDisplayName() const {
    if (levelName && !ParsingHelpers::IsBlank(*levelName)) return ResourceLookup::GetString(*levelName, false);
    // A playtest level without a title is named by its file.
    if (!levelStart.playtest) return std::nullopt;
    const std::string name = ResolveMapName(loadedLevelName, "");
    if (ParsingHelpers::IsBlank(name)) return std::nullopt;
    return name;
}

void GameScene::ShowLevelLabel() {
    if (!labelPool) return;
    const std::string numberText =
        std::to_string(levelStart.pack + 1) + " - " + std::to_string(levelStart.level + 1);
    const LevelLabel::Lines lines =
        LevelLabel::Resolve(levelStart.playtest, ResolveLevelDisplayName().value_or(""),
                            ResourceLookup::GetString("LEVEL", false), numberText);
    if (!lines.first) return;

    auto label = Text::CreateWithFontandString(kLabelFont, *lines.first);
    label->name = "levelLabel";
    label->anchor = Anchor::BottomLeft;
    if (lines.second) {
        auto second = Text::CreateWithFontandString(kLabelFont, *lines.second);
        second->anchor = Anchor::BottomLeft;
        second->parentAnchor = Anchor::TopLeft;
        const bool chinese = LanguageHelper::IsCurrentAny({Language::LANGZH, Language::LANGZHTW});
        second->y = chinese ? 3.0f : 30.0f;
        second->scaleX = second->scaleY = 0.7f;
        second->rotationCenterX = -second->width / 2.0f;  // scaled about its left edge
        label->AddChild(second);
    }
    auto fade = std::make_shared<Timeline>(5);
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 0}, 0));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 0}, 0.5f));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0.5f));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 1.0f));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 0}, 0.5f));
    fade->delegate = labelPool;
    label->AddTimelinewithID(fade, 0);
    label->color = {1, 1, 1, 0};
    labelPool->AddChild(label);
    label->PlayTimeline(0);
    PlaceLevelLabel();
}

}  // namespace corvx
