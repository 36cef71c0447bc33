// An audio backend for tests: effects and music are records that remember every call, optionally
// checked against real files in a content folder, with switches that make calls fail.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/IAudioBackend.h"

namespace corvx::testing {

class FakeSoundInstance : public ISoundInstance {
public:
    void IsLooped(bool value) override { looped = value; }
    void Play() override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    SoundState State() const override { return state; }
    void Dispose() override { ++disposeCount; }

    // A one-shot instance reaching its end.
    void Finish() { state = SoundState::Stopped; }

    bool looped = false;
    SoundState state = SoundState::Stopped;  // not started yet
    int playCount = 0;
    int pauseCount = 0;
    int resumeCount = 0;
    int stopCount = 0;
    int disposeCount = 0;
    bool failPlay = false;   // Play raises
    bool failPause = false;  // Pause raises
};

class FakeSoundEffect : public ISoundEffect {
public:
    explicit FakeSoundEffect(std::string path) : path(std::move(path)) {}

    std::shared_ptr<ISoundInstance> CreateInstance() override;
    void Dispose() override { ++disposeCount; }

    std::string path;
    std::vector<std::shared_ptr<FakeSoundInstance>> instances;
    int disposeCount = 0;
    bool failCreate = false;  // CreateInstance raises
    bool failPlay = false;    // the created instances raise on Play
};

class FakeMusic : public IMusicHandle {
public:
    explicit FakeMusic(std::string file) : file(std::move(file)) {}
    std::string file;  // the path with the extension the backend chose
};

class FakeAudioBackend : public IAudioBackend {
public:
    FakeAudioBackend() = default;
    // Loads only what exists below this content root, choosing extensions as the desktop backend does.
    explicit FakeAudioBackend(std::filesystem::path contentRoot) : contentRoot(std::move(contentRoot)) {}

    std::shared_ptr<ISoundEffect> LoadSound(const std::string& path) override;
    std::shared_ptr<IMusicHandle> LoadMusic(const std::string& path) override;
    void PlayMusic(const std::shared_ptr<IMusicHandle>& music, bool loop) override;
    void StopMusic() override;
    SoundState MusicState() const override { return musicState; }
    void PauseMusic() override;
    void ResumeMusic() override;

    // The effect loaded from a path, or null.
    std::shared_ptr<FakeSoundEffect> Effect(const std::string& path) const;

    std::optional<std::filesystem::path> contentRoot;
    std::set<std::string> missingSounds;  // paths LoadSound refuses (without a content root)
    std::vector<std::string> soundLoads;  // every path asked for, in order, failures included
    std::vector<std::shared_ptr<FakeSoundEffect>> effects;

    std::vector<std::string> musicLoads;
    std::vector<std::string> musicPlays;  // the file of every started track
    std::shared_ptr<FakeMusic> currentMusic;
    SoundState musicState = SoundState::Stopped;
    bool musicLooped = false;
    int musicStops = 0;
    bool failMusicLoad = false;
};

}  // namespace corvx::testing
