// Textures and fonts loaded by name: name resolution with the language-dependent names, packs loaded
// at once or incrementally behind a loading screen, freeing, prefetching and background decoding.
#pragma once

#include <string>
#include <string_view>

#include "core/FrameworkTypes.h"

namespace corvx {

class ResourceMgr : public FrameworkTypes {
public:
    // False for an empty name and for names that are neither "menu_strings" nor in the registry;
    // otherwise `resolved` is the name to queue, load, cache and free.
    static bool TryResolveResource(std::string_view name, std::string& resolved);
    // The current language's version of a language-dependent name; any other name unchanged.
    static std::string HandleLocalizedResource(std::string_view name);
    // Quad indices of the results stamp and of the HUD button in "hud_ui" for the current language.
    static int GetResultStampQuad();
    static int GetHudButtonQuadOffset();
};

}  // namespace corvx
