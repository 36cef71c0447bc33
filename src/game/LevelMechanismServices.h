// What the application hands the scene when the game is put together: the mechanism catalog (the
// loaders of the level elements that mechanisms build) and the mechanisms the scene's level build makes
// itself rather than through an element loader: the rising water and the level's gravity. Until they
// are given the scene loads no mechanism, keeps the level's gravity itself and has no water.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "core/ValueTypes.h"
#include "game/LevelObjectFactory.h"
#include "game/LevelTextureSource.h"

namespace corvx {

class BaseElement;
class CandyContext;
class MechanismContext;
struct LevelPlacement;

class IWaterElement {
public:
    virtual ~IWaterElement() = default;
    // World position of the water's left edge and its surface.
    virtual void SetPosition(float x, float surfaceY) = 0;
    // World units per second the water sinks at (0: it stays).
    virtual void SetSinkSpeed(float speed) { (void)speed; }
    // Stops its floating items and marks it ending; then the scene drops it.
    virtual void End() = 0;
};

class IGravityState {
public:
    // The largest gravity component a level may give, either way (world units per second squared).
    static constexpr float MaxComponent = 100000.0f;

    virtual ~IGravityState() = default;
    // Forgets the previous level's buttons and earth pictures.
    virtual void BeginLoad() = 0;
    // The level's gravity in world units per second squared, y downward.
    virtual void SetLevelGravity(Vector gravity) = 0;
    virtual Vector LevelGravity() const = 0;
    // Takes the gravity buttons out of the scene when a level is hidden.
    virtual void RemoveButtonsFrom(BaseElement& scene) = 0;
    // Gravity points up now (a switch turned it).
    virtual bool IsInverted() const { return false; }
    // A level starts with its own gravity, upright, whatever the last one ended with.
    virtual void StartLevel() {}
    // The pack being played shows the earth behind its levels, at `place` from the background's corner
    // (at the corner when none); set by the game for its pack and kept from level to level.
    virtual void ShowPackEarth(bool /*shown*/, std::optional<Vector> /*place*/) {}
    // One more earth picture at `offset` from the pack's place, when the pack shows the earth; it turns
    // over with gravity.
    virtual void AddEarthPicture(const LevelTextureSource&, Vector /*offset*/) {}
    // The background moved or was rescaled: the earth pictures follow its corner.
    virtual void RelayoutEarthPictures(Vector /*backgroundCorner*/) {}
};

struct LevelMechanismServices {
    // Element name -> loader, for every element a mechanism family builds; the scene adds its own.
    LevelObjectFactory catalog;
    // (width, height) in world units -> the water, or none when it cannot be made.
    std::function<std::shared_ptr<IWaterElement>(float width, float height)> createWater;
    // None: the scene's own record of the level's gravity.
    std::shared_ptr<IGravityState> gravity;
    // Run once the level's objects are loaded: mechanisms every level has whatever its elements (the
    // night lighting and the monsters' sleep); none: nothing more.
    std::function<void(MechanismContext& context)> levelBuilt;
    // Run once the level's settings placed the candies, with those the level marks as driven: they fly
    // in formation (mechanisms/flying); none: they stay ordinary candies.
    std::function<void(MechanismContext& context, const std::vector<std::shared_ptr<CandyContext>>& driven)>
        candiesPlaced;
    // Receives the level's tutorial elements, in document order, after every other element was built
    // (the level's tutorials, game/tutorials/SceneTutorials.h); none: the level plays without them.
    std::function<void(MechanismContext& context, const std::vector<pugi::xml_node>& elements,
                       const LevelPlacement& placement, bool twoParts)>
        loadTutorials;
};

}  // namespace corvx
