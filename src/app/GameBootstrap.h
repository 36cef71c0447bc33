// The one call with which a host starts the engine.
#pragma once

#include <memory>

#include "core/LanguageHelper.h"

namespace corvx {

class IAssetPlatform;
class IAudioBackend;

class GameBootstrap {
public:
    // Installs the asset platform and audio backend (null: no audio), reads the preference files,
    // starts the runtime and applies the surface size (window units, pixel width over window width).
    // A second call replaces the platform slots, reloads the preferences and applies the size, but
    // leaves the running application alone.
    static void Initialize(std::shared_ptr<IAssetPlatform> assetPlatform,
                           std::shared_ptr<IAudioBackend> audioBackend, int width, int height,
                           Language systemLanguage, float pixelScale);
};

}  // namespace corvx
