// Releasing and rebuilding the engine's textures around the host's replacement of a lost graphics
// device.
#pragma once

namespace corvx {

// What Begin noted, handed back to Complete.
struct RecoveryToken {
    bool MovieActive = false;  // a movie was loaded (playing or paused) when the device was lost
    int DroppedCaptures = 0;   // screen grabs and other device-only textures given up

    bool operator==(const RecoveryToken&) const = default;
};

struct RecoveryResult {
    int ReloadedAssets = 0;   // textures loaded again from their content paths
    int RebuiltTextures = 0;  // textures made again by their rebuild functions
    int DroppedCaptures = 0;

    bool operator==(const RecoveryResult&) const = default;
};

class GraphicsRecovery {
public:
    // Pauses the runtime, drops the fade's grabs and makes every texture forget its device handle.
    static RecoveryToken Begin();
    // After the host rebound its backend: reloads path textures, rebuilds built ones, resumes the
    // runtime, and keeps a movie paused or asks the active screen to pause itself.
    static RecoveryResult Complete(const RecoveryToken& token);
};

}  // namespace corvx
