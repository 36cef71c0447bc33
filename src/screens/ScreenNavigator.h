// What a screen may ask of the controller at the top of the tree: which screen is active, leaving,
// the fade between views, and the few hand-overs between screens (the menu's resources, the level to
// play). The root controller implements it; screens reach it through ViewController::Root().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentPaths.h"

namespace corvx {

class MovieMgr;
class View;
class ViewController;

class ScreenNavigator {
public:
    // Transition kinds for the next change of screen.
    static constexpr int32_t NoTransition = -1;
    static constexpr int32_t FadeTransition = 4;

    virtual ~ScreenNavigator() = default;

    // The screen that is ticked and receives input; null for none, never the root itself.
    virtual ViewController* ActiveController() const = 0;
    virtual void SetActiveController(ViewController* controller) = 0;
    // The active screen asked to leave; the root deactivates it at the end of the tick.
    virtual void RequestDeactivation() = 0;
    // A controller showed or hid a view (the root fades between them).
    virtual void OnControllerViewShow(View* view) = 0;
    virtual void OnControllerViewHide(View* view) = 0;
    virtual void SetTransitionType(int32_t type) = 0;
    virtual int32_t TransitionType() const = 0;

    // ---- Hand-overs between screens
    // The resource pack of the menu, which the start-up screen loads behind its splash.
    virtual const std::vector<std::string>& MenuResourcePack() const = 0;
    // Builds the menu and loading screens ahead of their use.
    virtual void PrebuildMenuControllers() = 0;
    // The level the menu chose: its save slot, pack, level, file name and loaded document.
    virtual void SelectLevelToPlay(int32_t saveSlot, int32_t pack, int32_t level, std::string mapName,
                                   XmlContent map) = 0;
    // The pack the player is in (the one last played, or the one the menu opens on).
    virtual int32_t CurrentPack() const { return 0; }
    // Builds the loading screen again (its text follows a new language).
    virtual void RecreateLoadingController() {}
    // The movie manager the menu plays its movies through; none when there is none.
    virtual std::shared_ptr<MovieMgr> MovieManager() const { return nullptr; }
};

}  // namespace corvx
