// What the windowed host hands each SDL event to, and ticks once a frame: the input router.
#pragma once

#include <SDL.h>

namespace corvx {

class HostEventSink {
public:
    virtual ~HostEventSink() = default;
    // Answers true when the event was used.
    virtual bool HandleEvent(const SDL_Event& event) = 0;
    // Once a host frame, before the game's update; dt in seconds.
    virtual void Update(double dt) = 0;
};

}  // namespace corvx
