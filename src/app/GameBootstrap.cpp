// Engine start-up order.
#include "app/GameBootstrap.h"

#include "app/GameLifecycle.h"
#include "audio/SoundMgr.h"
#include "platform/IAssetPlatform.h"
#include "save/Preferences.h"

namespace corvx {

void GameBootstrap::Initialize(std::shared_ptr<IAssetPlatform> assetPlatform,
                               std::shared_ptr<IAudioBackend> audioBackend, int width, int height,
                               Language systemLanguage, float pixelScale) {
    AssetPlatform::Current = std::move(assetPlatform);
    SoundMgr::AudioBackend = std::move(audioBackend);
    // Every preference file is read before anything looks at a preference.
    Preferences::LoadPreferences();
    GameLifecycle::InitRuntime(systemLanguage);
    GameLifecycle::MarkStarted();
    GameLifecycle::OnSurfaceChanged(width, height, pixelScale);
}

}  // namespace corvx
