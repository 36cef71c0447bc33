// The audio output the host installs for the sound manager: effect loading and the one music voice.
// Every operation may raise; the sound manager logs and swallows what it raises.
#pragma once

#include <memory>
#include <string>

#include "platform/ISoundEffect.h"
#include "platform/ISoundInstance.h"

namespace corvx {

// An opaque music track; what it holds is the backend's business.
class IMusicHandle {
public:
    virtual ~IMusicHandle() = default;
};

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    // A content path without extension; raises for a missing or unreadable file.
    virtual std::shared_ptr<ISoundEffect> LoadSound(const std::string& path) = 0;
    // A content path without extension (the backend picks the file); raises when it cannot be loaded.
    virtual std::shared_ptr<IMusicHandle> LoadMusic(const std::string& path) = 0;
    // Starts the track, replacing any other music; raises when it cannot.
    virtual void PlayMusic(const std::shared_ptr<IMusicHandle>& music, bool loop) = 0;
    // Does nothing when no music plays.
    virtual void StopMusic() = 0;
    // Stopped when there is no music.
    virtual SoundState MusicState() const = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
};

}  // namespace corvx
