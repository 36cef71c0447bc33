// The recording audio backend for tests.
#include "support/FakeAudioBackend.h"

#include <stdexcept>

namespace corvx::testing {

namespace {

// Plays no sound: calls only move a state between stopped, playing and paused, and are counted or
// listed for the tests. Paths are stored with forward slashes, so a test can look up either
// spelling in one form. Failure switches throw before the state changes.
std::string Slashed(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace

void FakeSoundInstance::Play() {
    if (failPlay) throw std::runtime_error("play refused");
    ++playCount;
    state = SoundState::Playing;
}

void FakeSoundInstance::Pause() {
    if (failPause) throw std::runtime_error("pause refused");
    ++pauseCount;
    // The call is counted even when nothing is playing, but a stopped instance stays stopped.
    if (state == SoundState::Playing) state = SoundState::Paused;
}

void FakeSoundInstance::Resume() {
    ++resumeCount;
    if (state == SoundState::Paused) state = SoundState::Playing;
}

void FakeSoundInstance::Stop() {
    ++stopCount;
    state = SoundState::Stopped;
}

std::shared_ptr<ISoundInstance> FakeSoundEffect::CreateInstance() {
    if (failCreate) throw std::runtime_error("no free voice");
    auto instance = std::make_shared<FakeSoundInstance>();
    // The switch is copied once, so changing it on the effect later does not reach instances
    // already created.
    instance->failPlay = failPlay;
    instances.push_back(instance);
    return instance;
}

std::shared_ptr<ISoundEffect> FakeAudioBackend::LoadSound(const std::string& path) {
    const std::string slashed = Slashed(path);
    // Recorded before the existence check, so failed requests are listed too.
    soundLoads.push_back(slashed);
    // With a content root the disk alone decides and missingSounds is ignored.
    const bool exists = contentRoot ? std::filesystem::is_regular_file(*contentRoot / (slashed + ".wav"))
                                    : !missingSounds.contains(slashed);
    if (!exists) throw std::runtime_error("Audio file not found: " + slashed + ".wav");
    auto effect = std::make_shared<FakeSoundEffect>(slashed);
    effects.push_back(effect);
    return effect;
}

std::shared_ptr<IMusicHandle> FakeAudioBackend::LoadMusic(const std::string& path) {
    const std::string slashed = Slashed(path);
    musicLoads.push_back(slashed);
    if (failMusicLoad) throw std::runtime_error("Could not load audio '" + slashed + "'");
    // The .flac file wins, and .wav is tried only when it is absent. Without a content root
    // nothing is checked and the name always ends in .flac.
    std::string file = slashed + ".flac";
    if (contentRoot && !std::filesystem::is_regular_file(*contentRoot / file)) {
        if (!std::filesystem::is_regular_file(*contentRoot / (slashed + ".wav")))
            throw std::runtime_error("Audio file not found: " + file);
        file = slashed + ".wav";
    }
    return std::make_shared<FakeMusic>(file);
}

void FakeAudioBackend::PlayMusic(const std::shared_ptr<IMusicHandle>& music, bool loop) {
    auto track = std::dynamic_pointer_cast<FakeMusic>(music);
    // The cast gives null for a null handle as well as a foreign one, and throwing here leaves the
    // current track untouched.
    if (!track) throw std::invalid_argument("Could not start music: not a track of this backend");
    currentMusic = track;
    musicPlays.push_back(track->file);
    musicLooped = loop;
    musicState = SoundState::Playing;
}

void FakeAudioBackend::StopMusic() {
    ++musicStops;
    currentMusic.reset();
    musicState = SoundState::Stopped;
}

void FakeAudioBackend::PauseMusic() {
    if (musicState == SoundState::Playing) musicState = SoundState::Paused;
}

void FakeAudioBackend::ResumeMusic() {
    if (musicState == SoundState::Paused) musicState = SoundState::Playing;
}

std::shared_ptr<FakeSoundEffect> FakeAudioBackend::Effect(const std::string& path) const {
    // The path is compared as given, so it needs forward slashes. If one path was loaded twice,
    // the earliest effect is returned.
    for (const auto& effect : effects)
        if (effect->path == path) return effect;
    return nullptr;
}

}  // namespace corvx::testing
