// The pieces the menu's view builders share.
#include "menus/MenuParts.h"

#include "content/ResourceLookup.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Text.h"
#include "visual/Timeline.h"
#include "visual/VBox.h"

namespace corvx::MenuParts {

std::shared_ptr<Image> MakeImage(const std::string& texture, int32_t quad) {
    auto image = std::make_shared<Image>();
    image->InitWithTexture(ResourceLookup::GetTexture(texture));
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
    turn->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 405, 75));
    turn->timelineLoopType = Timeline::REPLAY;
    return turn;
}

std::shared_ptr<Image> TurningShadow() {
    auto shadow = MakeImage("menu_bgr_shadow", 0);
    AnchorBoth(*shadow, Anchor::Center);
    shadow->scaleX = shadow->scaleY = 2;
    shadow->AddTimelinewithID(TurningTimeline(), 0);
    shadow->PlayTimeline(0);
    return shadow;
}

}  // namespace corvx::MenuParts
