// The HUD stars and the level title: made, emptied, filled, laid out for the window and faded in and out.
#include "game/SceneHud.h"

#include "content/ResourceLookup.h"
#include "core/FrameworkTypes.h"
#include "core/LanguageHelper.h"
#include "core/LayoutMath.h"
#include "core/ParsingHelpers.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/KeyFrame.h"
#include "visual/Text.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Builds the three HUD stars and the level title and fits both to the window. The stars are made
// once and then reused: emptied at a level's start, filled one by one, and laid out again from
// their stored size. The title is made anew for each showing and found again by its name in
// `labelPool`, so a layout change during the fade still reaches it. Without a label pool there is
// no title, and the stars work as before.
constexpr const char* kLabelFont = "big_font";

}  // namespace

// The first line is the large one and the second the small one above it. "First Snip", "Level" and
// "1 - 3" give "First Snip" with "Level 1 - 3". Without a name they give "1 - 3" with "Level". A
// custom level shows its name alone, and without a name both lines are empty, so no title appears.
LevelLabel::Lines LevelLabel::Resolve(bool customLevel, const std::string& displayName,
                                      const std::string& levelWord, const std::string& numberText) {
    const bool named = !ParsingHelpers::IsBlank(displayName);
    if (customLevel) return named ? Lines{displayName, std::nullopt} : Lines{std::nullopt, std::nullopt};
    if (named) return {displayName, levelWord + " " + numberText};
    return {numberText, levelWord};
}

void SceneHud::CreateHudStars(BaseElement& parent) {
    // The first slot answers for all three, since the loop fills them in one go.
    if (hudStars[0]) return;
    const std::shared_ptr<Texture2D> hud = ResourceLookup::GetTexture("hud_ui");
    for (int i = 0; i < 3; ++i) {
        auto star = std::make_shared<Animation>();
        star->InitWithTexture(hud);
        star->SetDrawQuad(1);
        star->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.05f, Timeline::PLAY_ONCE, 11, 1, 11);
        // Index 10 is the last of the eleven frames, so the filling pauses itself on the full
        // star.
        star->SetActionTargetParamSubParamAtIndexforAnimation("ACTION_PAUSE_TIMELINE", star, 0, 0, 10, 0);
        // Kept as whole numbers for RelayoutHud, which works from this unscaled size. The stars
        // share one texture, so it does not matter that the last one writes it.
        hudStarWidth = static_cast<int32_t>(star->width);
        hudStarHeight = static_cast<int32_t>(star->height);
        star->anchor = Anchor::Center;
        // The anchor is the centre, so a width of 80 puts the stars at 40, 120 and 200.
        star->x = static_cast<float>(hudStarWidth / 2 + hudStarWidth * i);
        star->y = static_cast<float>(hudStarHeight / 2);
        parent.AddChild(star);
        hudStars[static_cast<size_t>(i)] = star;
    }
}

void SceneHud::InitializeHUDStars() {
    for (const auto& star : hudStars) {
        if (!star) continue;
        // A filling still running would go on changing the quad after the star was emptied, so its
        // timeline is stopped first.
        if (star->currentTimeline) {
            star->currentTimeline->state = Timeline::STOPPED;
            star->currentTimeline->DeactivateTracks();
        }
        star->SetDrawQuad(1);
    }
}

void SceneHud::FillHudStar(int32_t collected) {
    // `collected` counts from 1: the first star fills slot 0, and 0 or 4 does nothing.
    if (collected >= 1 && collected <= static_cast<int32_t>(hudStars.size()))
        if (const auto& hud = hudStars[static_cast<size_t>(collected - 1)]) hud->PlayTimeline(0);
}

void SceneHud::RelayoutHud() {
    const float f = ContentFit::Scale();
    PlaceLevelLabel();
    for (int i = 0; i < 3; ++i) {
        const auto& star = hudStars[static_cast<size_t>(i)];
        if (!star) continue;
        // Computed from the stored size and not from the current place, so repeated calls do not
        // add up. With a width of 80 and a scale of 0.5 the centres are 20, 60 and 100.
        star->x = static_cast<float>(hudStarWidth * i + hudStarWidth / 2) * f;
        star->y = static_cast<float>(hudStarHeight) * 0.5f * f;
        star->scaleX = star->scaleY = f;
    }
}

void SceneHud::PlaceLevelLabel() {
    if (!labelPool) return;
    const std::shared_ptr<BaseElement> label = labelPool->GetChildWithName("levelLabel");
    if (!label) return;
    const float f = ContentFit::Scale();
    label->scaleX = label->scaleY = f;
    // The label shrinks about its middle, which would move its left edge inward, so x makes up for
    // it. With a width of 200 and a scale of 0.5, x is 20 - 50 = -30 and the drawn edge lies at
    // 20. The y below does the same for the bottom edge.
    label->x = 40 * f - (label->width / 2.0f) * (1 - f);
    // Room under the last line for the letters that reach below it (a "p" of "First Snip").
    constexpr float margin = 20.0f;
    label->y = FrameworkTypes::VisibleBounds().h - margin * f + (label->height / 2.0f) * (1 - f);
}

void SceneHud::ShowLevelLabel(const LevelLabel::Lines& lines) {
    if (!labelPool || !lines.first) return;
    auto label = Text::CreateWithFontandString(kLabelFont, *lines.first);
    label->name = "levelLabel";
    label->anchor = Anchor::BottomLeft;
    if (lines.second) {
        auto second = Text::CreateWithFontandString(kLabelFont, *lines.second);
        second->anchor = Anchor::BottomLeft;
        // The second line's bottom edge rests on the first line's top edge.
        second->parentAnchor = Anchor::TopLeft;
        const bool chinese = LanguageHelper::IsCurrentAny({Language::LANGZH, Language::LANGZHTW});
        // The smaller line sits clear above the first one (the Chinese faces carry less room above).
        second->y = chinese ? 3.0f : 0.0f;
        second->scaleX = second->scaleY = 0.7f;
        second->rotationCenterX = -second->width / 2.0f;  // scaled about its left edge
        label->AddChild(second);
    }
    // Each time counts from the key before it: 0.5 s clear, 0.5 s fading in, 1 s shown and 0.5 s
    // fading out, 2.5 s in all.
    auto fade = std::make_shared<Timeline>(5);
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 0}, 0));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 0}, 0.5f));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0.5f));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 1.0f));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 0}, 0.5f));
    fade->delegate = labelPool;
    label->AddTimelinewithID(fade, 0);
    // Clear from the start, so the title cannot flash before its timeline takes its first step.
    label->color = {1, 1, 1, 0};
    labelPool->AddChild(label);
    label->PlayTimeline(0);
    // Comes last because the label is looked up by name in the pool and is not found before it has
    // been added.
    PlaceLevelLabel();
}

}  // namespace corvx
