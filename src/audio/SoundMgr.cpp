// Sound manager: effect cache, tracked instances, voice line, music and nested pausing.
#include "audio/SoundMgr.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "content/ContentPaths.h"
#include "content/ResourceMgr.h"
#include "content/Resources.h"
#include "core/ParsingHelpers.h"
#include "core/ProcessSlots.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

// Plays effects, loops, voice lines and music through the installed audio backend and tracks the
// started instances. Starting an effect checks the name and the matching preference, sweeps
// finished instances from the target list, then lets TryPlay fetch the effect from the cache,
// start an instance and list it. Music bypasses the cache and the lists. The static operations use
// the shared manager's lists, while pausing, suspending and freeing work on the manager they are
// called on. Loops can be held by pause levels and by the effects suspension, and both must end
// before they resume.
std::shared_ptr<ILogger> Logger() {
    return Log::For("Media.Sound");
}

// A function-local static is built on first use, so access does not depend on the initialization
// order of other source files.
std::shared_ptr<SoundMgr>& SharedSlot() {
    static std::shared_ptr<SoundMgr> slot;
    return slot;
}

void LogBackendFailure(const std::exception& ex, std::string_view operation) {
    Log::WriteException(*Logger(), SoundMgrLog::BackendCallFailed, ex, operation);
}

// An instance whose state cannot be read counts as finished, so that it is cleaned up.
SoundState StateOf(const std::shared_ptr<ISoundInstance>& instance) {
    if (!instance) return SoundState::Stopped;
    try {
        return instance->State();
    } catch (const std::exception& ex) {
        LogBackendFailure(ex, "read state");
        return SoundState::Stopped;
    }
}

// The upper bound is count - 1, so 3 names ask for 0 to 2. Callers must rule out an empty list
// first, since a count of 0 would ask for 0 to -1.
int UniformIndex(size_t count) {
    return MathHelper::RND_RANGE(0, static_cast<int>(count) - 1);
}

}  // namespace

std::string ActiveSound::ToString() const {
    // The null test comes first because typeid on a dereferenced null pointer to a polymorphic
    // type throws.
    const auto describe = [](const auto& pointer) {
        return pointer ? ReadableTypeName(typeid(*pointer)) : std::string("null");
    };
    return "ActiveSound { Owner = " + describe(Owner) + ", Instance = " + describe(Instance) + " }";
}

const std::shared_ptr<SoundMgr>& SoundMgr::Shared() {
    auto& slot = SharedSlot();
    // Creation goes through the setter so that the resource manager receives the new manager as
    // its sound cache too.
    if (!slot) Shared(std::make_shared<SoundMgr>());
    return slot;
}

void SoundMgr::Shared(std::shared_ptr<SoundMgr> manager) {
    // This must precede the move below, which leaves the parameter null.
    ResourceMgr::SetSoundCache(manager);
    SharedSlot() = std::move(manager);
}

// ---- Playing

void SoundMgr::PlaySound(std::string_view name) {
    PlaySoundTracked(name);
}

std::shared_ptr<ISoundInstance> SoundMgr::PlaySoundTracked(std::string_view name) {
    if (ParsingHelpers::IsBlank(name) || !Preferences::GetBooleanForKey(PreferenceKeys::SoundOn))
        return nullptr;
    auto& list = Shared()->effects;
    // Finished one-shots are swept when the next sound starts, not when they end, so a stopped
    // instance can stay listed until then.
    ClearStopped(list);
    return TryPlay(name, false, list);
}

std::shared_ptr<ISoundInstance> SoundMgr::PlaySoundLooped(std::string_view name) {
    if (ParsingHelpers::IsBlank(name) || !Preferences::GetBooleanForKey(PreferenceKeys::SoundOn) ||
        !LoopedSoundsAllowed)
        return nullptr;
    auto& list = Shared()->loops;
    ClearStopped(list);
    return TryPlay(name, true, list);
}

void SoundMgr::PlayVoice(std::string_view name) {
    if (ParsingHelpers::IsBlank(name) || !Preferences::GetBooleanForKey(PreferenceKeys::VoiceOn)) return;
    if (voice && StateOf(voice) == SoundState::Playing) return;
    auto& list = Shared()->effects;
    ClearStopped(list);
    // A failed start stores null here, so StopVoice then has nothing to stop and the next line is
    // not blocked.
    voice = TryPlay(name, false, list);
}

void SoundMgr::StopVoice() {
    if (!voice) return;
    StopTrackedSound(Shared()->effects, voice);
    voice.reset();
}

void SoundMgr::PlayRandomSound(const std::vector<std::string>& names) {
    std::vector<const std::string*> playable;
    // Blank names are dropped before the draw so that they use up no chance: "a", "" and "b" leave
    // two candidates. The pointers refer into the caller's vector, which outlives this call.
    for (const auto& name : names)
        if (!ParsingHelpers::IsBlank(name)) playable.push_back(&name);
    if (playable.empty()) return;
    PlaySoundTracked(*playable[UniformIndex(playable.size())]);
}

void SoundMgr::PlayMimboSound(std::string_view name, const MimboSoundResolve& resolve) {
    if ((name == "monster_excited" || name == "monster_greeting") && UniformIndex(2) == 0) return;
    // Without a resolver the name itself is the resource. An empty answer from the resolver ends
    // the call silently.
    const std::optional<std::string> resource = resolve ? resolve(name) : std::optional<std::string>(name);
    if (resource) PlaySoundTracked(*resource);
}

void SoundMgr::PlayRandomMimboSound(const MimboSoundResolve& resolve, const std::vector<std::string>& names) {
    if (names.empty()) return;
    // Two names that map to the same resource both stay in, so that resource is twice as likely to
    // be drawn as one named once. The coin toss of PlayMimboSound plays no part here.
    std::vector<std::string> mapped;
    mapped.reserve(names.size());
    for (const std::string& name : names) {
        // A name the skin plays nothing for takes no part in the draw.
        const std::optional<std::string> resource =
            resolve ? resolve(name) : std::optional<std::string>(name);
        if (resource) mapped.push_back(*resource);
    }
    PlayRandomSound(mapped);
}

void SoundMgr::PlayMusic(std::string_view name) {
    // The music preference is checked here and not in PlayMusicCore, so a direct call to the
    // latter plays regardless of the setting.
    if (!Preferences::GetBooleanForKey(PreferenceKeys::MusicOn) || ParsingHelpers::IsBlank(name)) return;
    PlayMusicCore(name);
}

void SoundMgr::PlayRandomMusic(const std::vector<std::string>& names) {
    if (names.empty()) return;
    size_t choice = UniformIndex(names.size());
    // The cap ends the loop even when every name is the same. With two different names a repeat
    // needs five equal draws in a row, a chance of 1 in 32.
    for (int redraw = 0; redraw < 4 && names[choice] == lastRandomMusic && names.size() > 1; ++redraw)
        choice = UniformIndex(names.size());
    // Recorded before PlayMusic checks the preference, so a choice made with music switched off
    // still counts as the previous one.
    lastRandomMusic = names[choice];
    PlayMusic(lastRandomMusic);
}

void SoundMgr::StopMusic() {
    if (!AudioBackend) return;
    try {
        AudioBackend->StopMusic();
    } catch (const std::exception& ex) {
        LogBackendFailure(ex, "stop music");
    }
}

void SoundMgr::StopTrackedSound(std::vector<ActiveSound>& list,
                                const std::shared_ptr<ISoundInstance>& instance) {
    if (!instance) return;
    const auto held = instance;  // the caller's reference may live inside the list
    Release(held);
    // Removal shifts later entries forward, so a reference into the list could come to mean
    // another instance midway; the copy keeps the comparison fixed.
    std::erase_if(list, [&](const ActiveSound& entry) { return entry.Instance == held; });
}

void SoundMgr::StopLoopedSounds() {
    StopList(Shared()->loops);
}

// ---- Helpers

std::shared_ptr<ISoundInstance> SoundMgr::TryPlay(std::string_view name, bool looped,
                                                  std::vector<ActiveSound>& list) {
    auto effect = Shared()->GetSound(name);
    if (!effect) return nullptr;
    std::shared_ptr<ISoundInstance> instance;
    try {
        instance = effect->CreateInstance();
        if (!instance) throw std::runtime_error("The audio backend created no instance");
        instance->IsLooped(looped);
        instance->Play();
        // Listed only after Play succeeded, with the effect beside it so that FreeSound can find
        // every instance of that effect.
        list.push_back({effect, instance});
        return instance;
    } catch (const std::exception& ex) {
        Log::WriteException(*Logger(), SoundMgrLog::PlayFailed, ex, name);
        // An instance that never made it into a list would otherwise never be freed.
        if (instance) Release(instance);
        return nullptr;
    }
}

void SoundMgr::ClearStopped(std::vector<ActiveSound>& list) {
    // Finished instances are collected first and released after the removal, so the list is
    // already in its final shape when the backend is called.
    std::vector<std::shared_ptr<ISoundInstance>> finished;
    std::erase_if(list, [&](const ActiveSound& entry) {
        if (StateOf(entry.Instance) != SoundState::Stopped) return false;
        finished.push_back(entry.Instance);
        return true;
    });
    for (const auto& instance : finished) Release(instance);
}

void SoundMgr::Release(const std::shared_ptr<ISoundInstance>& instance) {
    if (!instance) return;
    try {
        if (instance->State() != SoundState::Stopped) instance->Stop();
        instance->Dispose();
    } catch (const std::exception& ex) {
        LogBackendFailure(ex, "release");
    }
}

void SoundMgr::StopAndRemoveByOwner(std::vector<ActiveSound>& list,
                                    const std::shared_ptr<ISoundEffect>& owner) {
    std::vector<std::shared_ptr<ISoundInstance>> owned;
    std::erase_if(list, [&](const ActiveSound& entry) {
        if (entry.Owner != owner) return false;
        owned.push_back(entry.Instance);
        return true;
    });
    for (const auto& instance : owned) Release(instance);
}

void SoundMgr::StopList(std::vector<ActiveSound>& list) {
    auto released = std::move(list);
    // A moved-from vector has an unspecified content, so it is cleared explicitly before any
    // instance is released.
    list.clear();
    for (const auto& entry : released) Release(entry.Instance);
}

void SoundMgr::ChangeListState(std::vector<ActiveSound>& list, SoundState from, SoundState to) {
    if (to == SoundState::Stopped) return;
    // Iterating over a copy keeps the loop valid, and the instances alive, should the list change
    // during a backend call. An exception leaves the remaining entries untouched.
    const auto snapshot = list;
    for (const auto& entry : snapshot) {
        if (!entry.Instance || entry.Instance->State() != from) continue;
        if (to == SoundState::Paused)
            entry.Instance->Pause();
        else
            entry.Instance->Resume();
    }
}

void SoundMgr::PlayMusicCore(std::string_view name) {
    if (!AudioBackend) return;
    const std::string key = ResourceMgr::HandleLocalizedResource(name);
    if (key.empty()) return;
    // Stopping comes after the key check, so a name that resolves to nothing leaves the current
    // music running.
    StopMusic();
    const std::string path = ContentPaths::Join({"sounds", key});
    try {
        AudioBackend->PlayMusic(AudioBackend->LoadMusic(path), true);
    } catch (const std::exception& ex) {
        Log::WriteException(*Logger(), SoundMgrLog::MusicFailed, ex, path);
    }
}

// ---- Instance operations

std::string SoundMgr::SoundKey(std::string_view name) {
    if (name.empty()) return {};
    std::string key = ResourceMgr::HandleLocalizedResource(name);
    // Clearing the key for music makes both GetSound and FreeSound ignore such names.
    if (Resources::IsMusic(key)) key.clear();
    return key;
}

std::shared_ptr<ISoundEffect> SoundMgr::GetSound(std::string_view name) {
    const std::string key = SoundKey(name);
    if (key.empty()) return nullptr;
    if (const auto cached = sounds.find(key); cached != sounds.end()) return cached->second;
    try {
        // A missing backend is raised as an exception so that it shares the once-per-key logging
        // of a failed load.
        if (!AudioBackend) throw std::runtime_error("No audio backend is installed");
        auto effect = AudioBackend->LoadSound(ContentPaths::GetSoundEffectPath(key));
        if (!effect) throw std::runtime_error("The audio backend loaded nothing");
        sounds.emplace(key, effect);
        return effect;
    } catch (const std::exception& ex) {
        // The insertion reports true only for a key not yet in the set, so three failures of one
        // key give one log entry.
        if (failedSounds.insert(key).second) Log::WriteException(*Logger(), SoundMgrLog::LoadFailed, ex, key);
        return nullptr;
    }
}

void SoundMgr::FreeSound(std::string_view name) {
    const std::string key = SoundKey(name);
    if (key.empty()) return;
    const auto cached = sounds.find(key);
    if (cached == sounds.end()) return;
    // This copy keeps the effect alive after its cache entry is erased. Its instances in both
    // lists are released before the effect itself is disposed.
    const auto effect = cached->second;
    sounds.erase(cached);
    StopAndRemoveByOwner(effects, effect);
    StopAndRemoveByOwner(loops, effect);
    try {
        effect->Dispose();
    } catch (const std::exception& ex) {
        LogBackendFailure(ex, "free a sound");
    }
}

void SoundMgr::StopAllSounds() {
    StopList(effects);
    StopList(loops);
    // With the depth back at 0, an UnpauseCore that belongs to an earlier pause returns without
    // effect.
    pauseDepth = 0;
    musicPauseStack.clear();
    effectsSuspended = false;
}

void SoundMgr::PauseCore() {
    bool musicPaused = false;
    try {
        if (pauseDepth == 0) ChangeListState(loops, SoundState::Playing, SoundState::Paused);
        if (AudioBackend && AudioBackend->MusicState() == SoundState::Playing) {
            AudioBackend->PauseMusic();
            // Set only after PauseMusic returned, so a level whose pause failed will not try to
            // resume the music.
            musicPaused = true;
        }
    } catch (const std::exception& ex) {
        LogBackendFailure(ex, "pause");
    }
    // Counted even when the backend failed, so that the matching UnpauseCore still ends this level.
    musicPauseStack.push_back(musicPaused);
    // The stack and the depth grow together. Two pauses over playing music give true, false and
    // depth 2; the first unpause pops false and leaves the music paused, the second pops true and
    // resumes it.
    ++pauseDepth;
}

void SoundMgr::UnpauseCore() {
    // An unmatched call is ignored, which keeps the depth from going negative.
    if (pauseDepth == 0) return;
    --pauseDepth;
    bool musicWasPlaying = false;
    if (!musicPauseStack.empty()) {
        musicWasPlaying = musicPauseStack.back();
        musicPauseStack.pop_back();
    }
    try {
        // If the suspension is still on when the last level ends, the loops stay paused and
        // RestoreSoundEffectsCore resumes them later.
        if (pauseDepth == 0 && !effectsSuspended)
            ChangeListState(loops, SoundState::Paused, SoundState::Playing);
        // The state is checked again because the music may have been stopped or replaced during
        // the pause.
        if (musicWasPlaying && AudioBackend && AudioBackend->MusicState() == SoundState::Paused)
            AudioBackend->ResumeMusic();
    } catch (const std::exception& ex) {
        LogBackendFailure(ex, "resume");
    }
}

void SoundMgr::SuspendSoundEffectsCore() {
    // Set before the backend is called, so the suspension holds even if pausing a loop fails.
    effectsSuspended = true;
    try {
        ChangeListState(loops, SoundState::Playing, SoundState::Paused);
    } catch (const std::exception& ex) {
        LogBackendFailure(ex, "suspend effects");
    }
}

void SoundMgr::RestoreSoundEffectsCore() {
    effectsSuspended = false;
    // Under an open pause level the loops stay paused; with the flag now cleared, the last
    // UnpauseCore resumes them.
    if (pauseDepth > 0) return;
    try {
        ChangeListState(loops, SoundState::Paused, SoundState::Playing);
    } catch (const std::exception& ex) {
        LogBackendFailure(ex, "resume effects");
    }
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("SoundMgr", ProcessSlots::Phase::State, [] {
        // Passing null also detaches the old manager from the resource manager. The next call to
        // Shared without arguments builds a fresh one.
        SoundMgr::Shared(nullptr);
        SoundMgr::AudioBackend.reset();
        SoundMgr::voice.reset();
        SoundMgr::lastRandomMusic.clear();
        SoundMgr::LoopedSoundsAllowed = true;
    });
}  // namespace

}  // namespace corvx
