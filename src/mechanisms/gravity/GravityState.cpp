// The gravity state: the vector it writes into the physics, the switch buttons' faces and touch zones,
// the earth pictures (made from the level's map, drawn on the background) and their turn, and the
// press-release rule of a tap on a switch.
#include "mechanisms/gravity/GravityState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <tuple>

#include "content/PackConfig.h"
#include "game/LevelPlacement.h"
#include "game/MechanismContext.h"
#include "game/SceneEffects.h"
#include "graphics/Camera2D.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "physics/MaterialPoint.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"
#include "visual/ToggleButton.h"

namespace corvx {

namespace {

// Keeps a base vector and an inverted flag, and pushes the outcome through Synchronize into the
// static gravity of ConstrainedPoint, the buttons' faces and the rotation of the earth pictures.
// BeginLoad empties the state before a level is read, reading fills it, and StartLevel writes it
// out upright. A touch going down only records its pointer; the flip comes in TouchUp. The earth
// pictures are drawn by a second mechanism that shares this state, while Step here advances their
// timelines.
constexpr int kEarthBackTimeline = 0;
constexpr int kEarthTurnTimeline = 1;

// The earth pictures on the background: drawn on each background tile in view, following the
// background's corner. The gravity state keeps and turns them.
class EarthPicturesOnBackground : public ILevelMechanism {
public:
    // Shares ownership of the state. The state keeps only the earthJoined flag and no pointer
    // back, so the two do not hold each other alive.
    explicit EarthPicturesOnBackground(std::shared_ptr<GravityState> state) : state(std::move(state)) {}
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override {
        if (layer != SceneDrawLayer::BackgroundTile) return;
        // The places are worked out anew before each draw, so the pictures stay on the background
        // when its corner has moved.
        state->RelayoutEarthPictures(context.BackgroundCorner());
        for (const auto& placement : state->EarthPlacements()) placement.Image->Draw();
    }

private:
    std::shared_ptr<GravityState> state;
};

// The face a switch shows: the second while it is enabled, otherwise the first.
Button* ShownFace(const ToggleButton& button) {
    // The enabled flag of the second face is the switch's position; Synchronize compares the same
    // flag with inverted. The result can be null, which the caller checks.
    if (button.button2 && button.button2->IsEnabled()) return button.button2.get();
    return button.button1.get();
}

}  // namespace

// Writes nothing into the physics: the static gravity keeps its former value until Synchronize
// runs. The pack's earth flag and place also stay, since ReadSettings sets them anew before it
// adds pictures.
void GravityState::BeginLoad() {
    base = {};
    inverted = false;
    pressingPointer = -1;
    earth.clear();
    earthJoined = false;
    buttons.clear();
    // With the flag down, JoinLevel registers the state again for the new level.
    joined = false;
}

void GravityState::StartLevel() {
    inverted = false;
    pressingPointer = -1;
    Synchronize(false);
}

// Has to run before BeginLoad, which clears the list walked here. The buttons stay in that list,
// so they outlive their removal from the parent.
void GravityState::RemoveButtonsFrom(BaseElement& parent) {
    for (const auto& button : buttons)
        if (button && button->parent == &parent) parent.RemoveChild(button.get());
}

void GravityState::SetLevelGravity(Vector gravity) {
    const auto sane = [](float value, float fallback) {
        // Tested before the clamp because NaN fails both of clamp's comparisons and would come out
        // unchanged. Infinity takes the fallback too, not the limit.
        if (!std::isfinite(value)) return fallback;
        return std::clamp(value, -MaxComponent, MaxComponent);
    };
    // Chosen at the moment of the call, so the physics model must be selected before the level's
    // gravity is set.
    const float ownY = ActivePhysicsConstants::UseMobilePhysicsModel() ? MaterialPoint::MobileGravity
                                                                       : MaterialPoint::DesktopGravity;
    base = {sane(gravity.X, 0.0f), sane(gravity.Y, ownY)};
}

Vector GravityState::CurrentVector() const {
    // A base of (50, 300) gives (50, -300) while inverted; the sideways pull stays as it is.
    return inverted ? Vector{base.X, -base.Y} : base;
}

void GravityState::Toggle() {
    inverted = !inverted;
    Synchronize(true);
}

// Can be called repeatedly: the buttons are compared with the flag before they are toggled, and
// the rest is plain assignment when nothing is animated.
void GravityState::Synchronize(bool animate) {
    const Vector v = CurrentVector();
    ConstrainedPoint::globalGravity = v;
    // Must be refreshed together with the vector. Inverting a zero Y gives -0, which still
    // compares equal to 0, so a level without gravity stays marked as such.
    ConstrainedPoint::globalGravityIsZero = v.X == 0.0f && v.Y == 0.0f;
    for (const auto& button : buttons)
        if (button && button->button2 && button->button2->IsEnabled() != inverted) button->Toggle();
    for (const auto& placement : earth) {
        BaseElement& picture = *placement.Image;
        const int timeline = inverted ? kEarthTurnTimeline : kEarthBackTimeline;
        // A picture without the wanted timeline falls through to the jump below, so it still ends
        // at the right angle.
        if (animate && picture.timelines.count(timeline) != 0) {
            picture.PlayTimeline(timeline);
            continue;
        }
        // A turn still under way is stopped and dropped before the angle is set; otherwise the
        // next Update in Step would go on turning the picture away from it.
        if (picture.currentTimeline) picture.currentTimeline->DeactivateTracks();
        picture.currentTimeline.reset();
        picture.currentTimelineId = -1;
        picture.rotation = inverted ? EarthTurnDegrees : 0.0f;
    }
}

bool GravityState::IsInToggleTouchZone(Vector world) const {
    for (const auto& button : buttons) {
        if (!button) continue;
        Button* face = ShownFace(*button);
        if (!face) continue;
        // The switches are not in the element tree's update: their corners are worked out here.
        button->CalculateTopLeft();
        face->CalculateTopLeft();
        if (face->IsInTouchZoneXYforTouchDown(world.X, world.Y, true)) return true;
    }
    return false;
}

void GravityState::AddButton(const std::shared_ptr<ToggleButton>& button) {
    // A button listed twice would be toggled there and back in Toggle's wake or drawn twice, so
    // the list holds each one once.
    if (!button || std::find(buttons.begin(), buttons.end(), button) != buttons.end()) return;
    buttons.push_back(button);
}

void GravityState::AddEarthAnimation(const std::shared_ptr<BaseElement>& picture) {
    if (!picture) return;
    // Takes the present x and y as the authored place, so the caller must position the picture
    // first; later layouts overwrite x and y.
    earth.push_back({picture, {picture->x, picture->y}});
}

void GravityState::ReadSettings(MechanismContext& context, const pugi::xml_node& setting,
                                const LevelPlacement&) {
    if (std::strcmp(setting.name(), "map") != 0) return;
    auto* state = dynamic_cast<GravityState*>(&context.Gravity());
    // Without pictures there is no earth to show (a level built without its textures).
    if (!state || !context.Textures()) return;
    bool shown = false;
    std::optional<Vector> place;
    try {
        shown = PackConfig::GetEarthBg(context.PackIndex());
        place = PackConfig::GetEarthBgPosition(context.PackIndex());
    } catch (const std::exception&) {
        // Without the pack list (a level played on its own, whose reading failed) no pack shows the earth.
    }
    // Has to come before the AddEarthPicture calls, which do nothing unless the pack's flag is
    // set.
    state->ShowPackEarth(shown, place);
    const Vector tile = context.BackgroundTileSize();
    const Vector map = context.MapSize();
    // The extra pictures sit one background tile further on. With the pack's place at (100, 50)
    // and a tile 320 wide, the picture to the right is authored at (420, 50).
    if (map.X > LevelPlacement::DesignWidth) state->AddEarthPicture(context.Textures(), {tile.X, 0});
    if (map.Y > LevelPlacement::DesignHeight) state->AddEarthPicture(context.Textures(), {0, tile.Y});
    state->AddEarthPicture(context.Textures(), {0, 0});
    // One drawing mechanism serves the whole list, so it joins once, and only when there is a
    // picture to draw.
    if (state->earth.empty() || state->earthJoined) return;
    state->earthJoined = true;
    context.AddMechanism(std::make_shared<EarthPicturesOnBackground>(state->shared_from_this()));
}

void GravityState::ShowPackEarth(bool shown, std::optional<Vector> place) {
    packEarth = shown;
    packEarthPlace = place;
}

void GravityState::AddEarthPicture(const LevelTextureSource& textures, Vector offset) {
    if (!packEarth) return;
    const std::shared_ptr<Texture2D> texture = textures ? textures("obj_star_idle") : nullptr;
    // Quads count from 0, so an atlas with exactly EarthQuad pictures does not contain this one.
    if (!texture || EarthQuad >= texture->quadsCount) return;
    auto picture = std::make_shared<Image>();
    picture->InitWithTexture(texture);
    picture->SetDrawQuad(EarthQuad);
    picture->anchor = Anchor::Center;
    // Turning over when gravity points up, and back when it points down again.
    for (const auto& [id, from, to] : {std::tuple{kEarthTurnTimeline, 0.0f, EarthTurnDegrees},
                                       std::tuple{kEarthBackTimeline, EarthTurnDegrees, 0.0f}}) {
        auto timeline = std::make_shared<Timeline>(2);
        timeline->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, from, 0));
        timeline->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, to, EarthTurnSeconds));
        picture->AddTimelinewithID(timeline, id);
    }
    const Vector at = packEarthPlace.value_or(Vector{0, 0});
    picture->x = at.X + offset.X;
    picture->y = at.Y + offset.Y;
    // Comes last because the position set just above is what gets recorded as the authored one.
    AddEarthAnimation(picture);
}

void GravityState::RelayoutEarthPictures(Vector backgroundCorner) {
    RelayoutEarthAnimations(backgroundCorner.X, backgroundCorner.Y);
}

void GravityState::RelayoutEarthAnimations(float x, float y) {
    for (const auto& placement : earth) {
        // Computed from the authored place and not added to the current x, so repeated calls do
        // not drift: authored 100 with the corner at -30 gives 70 each time.
        placement.Image->x = x + placement.AuthoredPosition.X;
        placement.Image->y = y + placement.AuthoredPosition.Y;
    }
}

void GravityState::JoinLevel(MechanismContext& context) {
    if (joined) return;
    joined = true;
    context.AddMechanism(shared_from_this());
}

void GravityState::Step(MechanismContext&, MechanismPhase phase, float delta) {
    // Answering to a single phase keeps the same delta from being counted again in the other
    // phases of a step.
    if (phase != MechanismPhase::BeforeCamera1) return;
    for (const auto& placement : earth) placement.Image->Update(delta);
}

MechanismTouch GravityState::TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) {
    // The scene hands no touch to the mechanisms while the intro pan runs.
    if (context.Playing() && IsInToggleTouchZone(world)) pressingPointer = index;
    // Declined even when a switch was hit, so the press does not keep the touch from others. A
    // second finger on a switch replaces the first as the pressing one.
    return MechanismTouch::Declined;
}

void GravityState::TouchUp(MechanismContext& context, Vector world, int32_t index) {
    if (index != pressingPointer) return;
    // Cleared before the zone is tested, so a finger lifted off the switch ends the press without
    // flipping.
    pressingPointer = -1;
    if (!IsInToggleTouchZone(world)) return;
    Toggle();
    context.FireTutorial(TutorialEvent::GravityFlip);
    // Read after Toggle, so the sound matches the new direction.
    context.Effects().PlaySoundTracked(inverted ? "gravity_on" : "gravity_off");
}

void GravityState::CancelTouches(MechanismContext&) {
    pressingPointer = -1;
}

bool GravityState::SuppressesRopeHighlight(const MechanismContext&, Vector world) const {
    return IsInToggleTouchZone(world);
}

void GravityState::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::BelowStand2) return;
    for (const auto& button : buttons) {
        if (!button) continue;
        button->PreDraw();
        button->PostDraw();
    }
}

}  // namespace corvx
