// The surface a graphics device hands the SDL render backend: its SDL renderer and what that renderer
// can blend.
#pragma once

#include "platform/IRenderBackend.h"

struct SDL_Renderer;

namespace corvx {

class ISdlSurface : public IRenderSurface {
public:
    virtual SDL_Renderer* Renderer() const = 0;
    // Whether the renderer accepts composed blend modes (the "software" driver does not).
    virtual bool SupportsCustomBlendModes() const = 0;
};

}  // namespace corvx
