// What a screen may ask of the controller at the top of the tree: which screen is active, leaving,
// the fade between views, and the few hand-overs between screens (the menu's resources, the level to
// play). The root controller implements it; screens reach it through ViewController::Root().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/ContentPaths.h"

namespace corvx {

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

    // ---- Hand-overs between screens
    // The resource pack of the menu, which the start-up screen loads behind its splash.
    virtual const std::vector<std::string>& MenuResourcePack() const = 0;
    // Builds the menu and loading screens ahead of their use.
    virtual void PrebuildMenuControllers() = 0;
    // The level the menu chose: its save slot, pack, level, file name and loaded document.
    virtual void SelectLevelToPlay(int32_t saveSlot, int32_t pack, int32_t level, std::string mapName,
                                   XmlContent map) = 0;
};

}  // namespace corvx
