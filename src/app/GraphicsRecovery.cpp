// Device loss handling over the registry of live textures.
#include "app/GraphicsRecovery.h"

#include "app/Application.h"
#include "app/GameLifecycle.h"
#include "app/RootController.h"
#include "audio/MovieMgr.h"
#include "graphics/Texture2D.h"
#include "platform/IAssetPlatform.h"
#include "platform/IVideoPlayer.h"

namespace corvx {

// Carries the textures over a device loss in two halves: Begin pauses the runtime and empties the
// handles, and Complete fills them and resumes. Both walk the registry of live textures. One with
// a path is loaded again, one with a rebuild function is made again, and one with neither stays
// without a handle and counts as dropped if it had one.
RecoveryToken GraphicsRecovery::Begin() {
    RecoveryToken token;
    const auto& player = Application::SharedMovieMgr()->Player();
    // Read before PauseRuntime, which pauses the movie manager as well.
    token.MovieActive = player && player->IsPlaying();
    GameLifecycle::PauseRuntime();
    if (const auto root = Application::CurrentRootController())
        token.DroppedCaptures = root->DropTransitionCaptures();
    for (Texture2D* texture : Texture2D::Registered()) {
        if (texture->path) {
            // The device is gone with everything on it; the handle only needs forgetting.
            texture->handle.reset();
        } else if (texture->handle) {
            texture->handle->Dispose();
            texture->handle.reset();
            if (!texture->rebuildHandle) ++token.DroppedCaptures;
        }
    }
    return token;
}

RecoveryResult GraphicsRecovery::Complete(const RecoveryToken& token) {
    RecoveryResult result;
    result.DroppedCaptures = token.DroppedCaptures;
    const std::shared_ptr<IAssetPlatform> platform = AssetPlatform::Current;
    for (Texture2D* texture : Texture2D::Registered()) {
        if (!texture->path) continue;
        texture->handle = platform ? platform->Load(*texture->path) : nullptr;
        // Counts each path texture, even when the load gave a null handle.
        ++result.ReloadedAssets;
    }
    // A separate pass, so that path textures have been loaded again before a rebuild function
    // runs.
    for (Texture2D* texture : Texture2D::Registered()) {
        if (texture->path || !texture->rebuildHandle) continue;
        texture->handle = texture->rebuildHandle();
        ++result.RebuiltTextures;
    }
    GameLifecycle::ResumeRuntime();
    if (token.MovieActive) {
        // ResumeRuntime has just resumed the movie manager, so the movie is paused again here.
        Application::SharedMovieMgr()->Pause();
    } else if (const auto root = Application::CurrentRootController(); root && root->activeChildID != -1) {
        if (const auto child = root->GetChild(root->activeChildID)) child->EnsurePaused();
    }
    return result;
}

}  // namespace corvx
