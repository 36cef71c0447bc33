// The pieces the menu's view builders share.
#include "menus/MenuParts.h"

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "save/Preferences.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Text.h"
#include "visual/Timeline.h"
#include "visual/VBox.h"

namespace corvx::MenuParts {

// Builds the images, texts, containers and timelines that menu views are put together from, and
// opens packs once enough stars are collected. The builders return new objects and leave adding
// them to a parent to the caller; the shadow combines the image, anchor and timeline helpers and
// is already playing when returned. The pack rule stands apart, as it reads and writes saved
// progress instead of creating anything.
std::shared_ptr<Image> MakeImage(const std::string& texture, int32_t quad) {
    auto image = std::make_shared<Image>();
    image->InitWithTexture(ResourceLookup::GetTexture(texture));
    // A negative quad selects none, so the image stays as the texture set it up.
    if (quad >= 0) image->SetDrawQuad(quad);
    return image;
}

std::shared_ptr<Image> MakeUntrimmed(const std::string& texture, int32_t quad) {
    auto image = MakeImage(texture, quad);
    image->DoRestoreCutTransparency();
    return image;
}

std::shared_ptr<Text> MakeText(const std::string& font, const std::string& string) {
    return Text::CreateWithFontandString(font, string);
}

std::string Localized(std::string_view key) {
    return ResourceLookup::GetString(key, false);
}

// Sets the same point on the element and its parent, so that with Center, for example, the two
// centres coincide.
void AnchorBoth(BaseElement& element, int8_t anchor) {
    element.anchor = anchor;
    element.parentAnchor = anchor;
}

std::shared_ptr<VBox> CenteredColumn() {
    auto column = std::make_shared<VBox>(20, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::Center);
    return column;
}

std::shared_ptr<FittedGroup> NewGroup() {
    auto group = std::make_shared<FittedGroup>();
    AnchorBoth(*group, Anchor::TopLeft);
    return group;
}

std::shared_ptr<Timeline> TurningTimeline() {
    auto turn = std::make_shared<Timeline>(3);
    turn->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 45, 0));
    // From 45 to 405 is exactly one full turn, so the replay starts at the angle where the last
    // pass ended and shows no jump. Linear steps keep the speed even across that seam.
    turn->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 405, 75));
    turn->timelineLoopType = Timeline::REPLAY;
    return turn;
}

std::shared_ptr<Image> TurningShadow() {
    auto shadow = MakeImage("menu_bgr_shadow", 0);
    AnchorBoth(*shadow, Anchor::Center);
    shadow->scaleX = shadow->scaleY = 2;
    // The timeline must be registered under id 0 before PlayTimeline(0) can find it.
    shadow->AddTimelinewithID(TurningTimeline(), 0);
    shadow->PlayTimeline(0);
    return shadow;
}

void OpenPackWithEnoughStars(int32_t pack, int32_t packs, int32_t slot) {
    // The range test comes first because pack later indexes the pack list; packs must not exceed
    // that list's size. Pack 0 is never touched here.
    if (pack > 0 && pack < packs &&
        Preferences::GetUnlockedForPackLevel(slot, pack, 0) == UNLOCKEDSTATE::LOCKED &&
        Preferences::GetTotalStarsInBox(slot) >= PackConfig::Packs()[static_cast<size_t>(pack)].UnlockStars)
        Preferences::SetUnlockedForPackLevel(slot, UNLOCKEDSTATE::JUSTUNLOCKED, pack, 0);
}

std::shared_ptr<Timeline> LockFade() {
    auto fade = std::make_shared<Timeline>(3);
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{1, 1, 1, 1}, 0));
    // All four channels drop to 0, not just alpha. The scale frames below use the same times, so
    // growth and fade stay in step.
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{0, 0, 0, 0}, 1.5f));
    fade->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1, 1, 0));
    fade->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 2, 2, 1.5f));
    return fade;
}

std::shared_ptr<Timeline> BoxBounce() {
    auto bounce = std::make_shared<Timeline>(4);
    bounce->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1, 1, 0));
    // Width and height change in opposite directions, which keeps the area nearly constant (0.95 *
    // 1.05 = 0.9975). The last frame returns to 1, 1 so the box is not left distorted.
    bounce->AddKeyFrame(KeyFrame::MakeScale(Transition::EaseOut, 0.95f, 1.05f, 0.15f));
    bounce->AddKeyFrame(KeyFrame::MakeScale(Transition::EaseOut, 1.05f, 0.95f, 0.2f));
    bounce->AddKeyFrame(KeyFrame::MakeScale(Transition::EaseOut, 1, 1, 0.25f));
    return bounce;
}

}  // namespace corvx::MenuParts
