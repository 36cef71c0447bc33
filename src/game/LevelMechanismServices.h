// What the application hands the scene when the game is put together: the mechanism catalog (the
// loaders of the level elements that mechanisms build), the level's gravity, and the families' calls at
// the points of a level build where mechanisms join that no element of their own brings (the level's
// settings read, the candies placed, the objects loaded). Until they are given the scene loads no
// mechanism and keeps the level's gravity itself.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "core/ValueTypes.h"
#include "game/LevelObjectFactory.h"

namespace corvx {

class BaseElement;
class CandyContext;
class MechanismContext;
struct LevelPlacement;

class IGravityState {
public:
    // The largest gravity component a level may give, either way (world units per second squared).
    static constexpr float MaxComponent = 100000.0f;

    virtual ~IGravityState() = default;
    // Forgets the previous level's own state.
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
};

struct LevelMechanismServices {
    // Element name -> loader, for every element a mechanism family builds; the scene adds its own.
    LevelObjectFactory catalog;
    // Run for the level's "map" and its "gameDesign" (the last of each) right after the scene read its
    // own settings from it, with where the level's objects go from then on: a family reads the settings
    // that are its own there and adds what they make (the water, the earth behind a pack's levels).
    std::vector<std::function<void(MechanismContext& context, const pugi::xml_node& setting,
                                   const LevelPlacement& placement)>>
        settingsRead;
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
