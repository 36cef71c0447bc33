// What the core asks of the desktop host application: links, movie frames, leaving, pressed keys.
#pragma once

#include <set>
#include <string>

#include "core/TouchTypes.h"

namespace corvx {

// Empty in a headless run; screens offer their quit buttons only when a host is there.
class IHostApp {
public:
    virtual ~IHostApp() = default;
    // Opens the link with the system's default handler; a failure is the host's to log.
    virtual void OpenUrl(const std::string& url) = 0;
    // Draws the movie player's current frame over opaque black and handles a press during the movie.
    virtual void DrawMovie() = 0;
    // Ends the host loop after the current pass.
    virtual void Exit() = 0;
    // Keys pressed since the last tick; the host empties the set after each tick, and a screen that
    // handles a key removes it.
    virtual std::set<KeyCode>& PressedKeys() = 0;
};

}  // namespace corvx
