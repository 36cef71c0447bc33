// The level's gravity and its switch: the base vector from the level's settings, whether it is turned
// upside down now, the toggle buttons that turn it and the earth pictures that turn with it (a pack that
// shows the earth behind its levels, read with the level's map). One lives as long as its scene; each
// level build empties it and each level start sets it upright again. Only the vertical component ever
// flips; the vector it answers is written into the physics points' gravity.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "core/ValueTypes.h"
#include "game/LevelMechanism.h"
#include "game/LevelMechanismServices.h"
#include "game/LevelTextureSource.h"

namespace corvx {

class BaseElement;
class ToggleButton;
struct LevelPlacement;

// An earth picture of the background and where it was put, relative to the background.
struct EarthAnimationPlacement {
    std::shared_ptr<BaseElement> Image;
    Vector AuthoredPosition;
    bool operator==(const EarthAnimationPlacement& other) const {
        return Image == other.Image && AuthoredPosition.X == other.AuthoredPosition.X &&
               AuthoredPosition.Y == other.AuthoredPosition.Y;
    }
};

class GravityState : public IGravityState,
                     public ILevelMechanism,
                     public std::enable_shared_from_this<GravityState> {
public:
    // Rotation of an earth picture while gravity points up, and how long the turn takes.
    static constexpr float EarthTurnDegrees = 180.0f;
    static constexpr float EarthTurnSeconds = 0.3f;
    // The earth picture among the switch's pictures ("obj_star_idle").
    static constexpr int EarthQuad = 23;
    // World units per second squared; about fifty times the mobile model's own gravity.
    static constexpr float MaxComponent = IGravityState::MaxComponent;

    // --- IGravityState ---
    void BeginLoad() override;
    // A component that is not a finite number takes the default (x 0, y the model's own gravity); a
    // larger one than MaxComponent is clamped to it, so the points never integrate NaN or infinity.
    void SetLevelGravity(Vector gravity) override;
    Vector LevelGravity() const override { return base; }
    void RemoveButtonsFrom(BaseElement& parent) override;
    bool IsInverted() const override { return inverted; }
    void StartLevel() override;

    // The level's map read (any other setting is not the gravity's): when the level's pack shows the
    // earth behind its levels, one earth picture at the pack's place from the background's corner and
    // one more beyond each side where the map outgrows the first screen, drawn on the background.
    static void ReadSettings(MechanismContext& context, const pugi::xml_node& setting,
                             const LevelPlacement& placement);
    // The pack being played shows the earth behind its levels, at `place` from the background's corner
    // (at the corner when none).
    void ShowPackEarth(bool shown, std::optional<Vector> place);
    // One more earth picture at `offset` from the pack's place, when the pack shows the earth; it turns
    // over with gravity.
    void AddEarthPicture(const LevelTextureSource& textures, Vector offset);
    // The background moved or was rescaled: the earth pictures follow its corner.
    void RelayoutEarthPictures(Vector backgroundCorner);

    // (base x, base y), or (base x, -base y) while inverted.
    Vector CurrentVector() const;
    void Toggle();
    // Writes CurrentVector into the physics and brings the buttons' faces and the earth pictures in
    // line with the inverted flag; animated turns play the pictures' timelines, otherwise they jump.
    void Synchronize(bool animate);
    // Whether the face a button shows now covers the world point (no release margin); first hit wins.
    bool IsInToggleTouchZone(Vector world) const;

    // A switch button of the level; a button already held is not added twice.
    void AddButton(const std::shared_ptr<ToggleButton>& button);
    const std::vector<std::shared_ptr<ToggleButton>>& Buttons() const { return buttons; }
    int32_t PressingPointer() const { return pressingPointer; }

    // An earth picture of the background (none is ignored); its position now is its authored one.
    void AddEarthAnimation(const std::shared_ptr<BaseElement>& picture);
    // Every picture goes to (x, y) + its authored position.
    void RelayoutEarthAnimations(float x, float y);
    const std::vector<EarthAnimationPlacement>& EarthPlacements() const { return earth; }

    // Registers this state with the level's mechanisms once per level (steps, touches, drawing).
    void JoinLevel(MechanismContext& context);

    // --- ILevelMechanism ---
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) override;
    void TouchUp(MechanismContext& context, Vector world, int32_t index) override;
    void CancelTouches(MechanismContext& context) override;
    bool SuppressesRopeHighlight(const MechanismContext& context, Vector world) const override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

private:
    std::vector<EarthAnimationPlacement> earth;
    bool earthJoined = false;  // the earth's drawing joined the level's mechanisms
    bool packEarth = false;    // the pack's levels show the earth
    std::optional<Vector> packEarthPlace;
    std::vector<std::shared_ptr<ToggleButton>> buttons;
    int32_t pressingPointer = -1;
    bool inverted = false;
    Vector base;
    bool joined = false;
};

}  // namespace corvx
