// Sound effects, looped sounds, voice lines and music by resource name over the host's audio backend:
// the effect cache, the one-shot and looped instance lists and the nested runtime pause.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/ResourceMgr.h"
#include "core/FrameworkTypes.h"
#include "core/Log.h"
#include "platform/IAudioBackend.h"
#include "platform/ISoundEffect.h"
#include "platform/ISoundInstance.h"

namespace corvx {

class SoundMgrLog {
public:
    static constexpr LogEvent LoadFailed{1061, "LoadFailed", LogLevel::Warning,
                                         "Could not load sound '{ResourceName}'"};
    static constexpr LogEvent MusicFailed{1062, "MusicFailed", LogLevel::Warning,
                                          "Could not play music '{MusicPath}'"};
    static constexpr LogEvent PlayFailed{1063, "PlayFailed", LogLevel::Debug,
                                         "Could not play sound '{ResourceName}'"};
    static constexpr LogEvent BackendCallFailed{1064, "BackendCallFailed", LogLevel::Debug,
                                                "Audio backend refused to {Operation}"};
};

// A started instance together with the effect it was created from.
struct ActiveSound {
    std::shared_ptr<ISoundEffect> Owner;
    std::shared_ptr<ISoundInstance> Instance;

    bool operator==(const ActiveSound&) const = default;
    std::string ToString() const;
};

class SoundMgr : public FrameworkTypes, public IPackSoundCache {
public:
    // Installed by the bootstrap; empty without audio (headless, or no sound device).
    static inline std::shared_ptr<IAudioBackend> AudioBackend;
    // The current voice line; it also sits in `effects` while it plays.
    static inline std::shared_ptr<ISoundInstance> voice;
    static inline std::string lastRandomMusic;
    // Cleared from a won level until the next level starts, so no loop starts in between.
    static inline bool LoopedSoundsAllowed = true;

    // The process-wide manager, created on first use; the static operations below work on it.
    static const std::shared_ptr<SoundMgr>& Shared();
    // Replaces the process-wide manager (the launch step, and tests wanting a fresh one).
    // The shared manager is also the resource manager's cache for the sounds named in packs.
    static void Shared(std::shared_ptr<SoundMgr> manager);

    // ---- Playing (static; blank names play nothing, each answers null when nothing started)
    static void PlaySound(std::string_view name);
    // A one-shot effect; needs "SOUND_ON".
    static std::shared_ptr<ISoundInstance> PlaySoundTracked(std::string_view name);
    // A looped effect; needs "SOUND_ON" and LoopedSoundsAllowed. Keep the instance to stop it.
    static std::shared_ptr<ISoundInstance> PlaySoundLooped(std::string_view name);
    // Needs "PREFS_VTL_VOICE_ON"; nothing while the previous voice line is still playing.
    static void PlayVoice(std::string_view name);
    static void StopVoice();
    // One of the non-blank names, chosen uniformly from the shared random generator.
    static void PlayRandomSound(const std::vector<std::string>& names);
    // Monster sounds. `resolve` maps a monster sound name to the resource the monster's skin plays for
    // it, or none when that skin plays nothing for it (the skin resolver lives with the monster skins,
    // above this layer). "monster_excited" and "monster_greeting" play only on one side of a fair coin
    // tossed first; every other name always plays, tracked.
    using MimboSoundResolve = std::function<std::optional<std::string>(std::string_view name)>;
    static void PlayMimboSound(std::string_view name, const MimboSoundResolve& resolve);
    // Every name mapped through `resolve`, then one of them played as PlayRandomSound does; nothing for
    // no names.
    static void PlayRandomMimboSound(const MimboSoundResolve& resolve, const std::vector<std::string>& names);
    // Needs "MUSIC_ON"; the music always loops.
    static void PlayMusic(std::string_view name);
    // Avoids repeating the previous choice: up to 4 redraws when it comes up again.
    static void PlayRandomMusic(const std::vector<std::string>& names);
    static void StopMusic();
    // Releases the instance and removes its entries (by identity) from the list; null does nothing.
    static void StopTrackedSound(std::vector<ActiveSound>& list,
                                 const std::shared_ptr<ISoundInstance>& instance);
    static void StopLoopedSounds();

    // ---- Helpers of the above
    static std::shared_ptr<ISoundInstance> TryPlay(std::string_view name, bool looped,
                                                   std::vector<ActiveSound>& list);
    // Releases and removes every entry whose instance is missing or stopped.
    static void ClearStopped(std::vector<ActiveSound>& list);
    // Stops (unless stopped) and disposes the instance; failures are logged.
    static void Release(const std::shared_ptr<ISoundInstance>& instance);
    static void StopAndRemoveByOwner(std::vector<ActiveSound>& list,
                                     const std::shared_ptr<ISoundEffect>& owner);
    static void StopList(std::vector<ActiveSound>& list);
    // Pauses (to Paused) or resumes (to Playing) every instance now in state `from`; raises what the
    // backend raises.
    static void ChangeListState(std::vector<ActiveSound>& list, SoundState from, SoundState to);
    static void PlayMusicCore(std::string_view name);

    // ---- Instance operations
    // Loads on first use and caches under the localized name; null for music names and on failure
    // (the first failure of a name is logged, and nothing is cached, so a later call tries again).
    std::shared_ptr<ISoundEffect> GetSound(std::string_view name);
    // Drops the cached effect, stopping every instance created from it.
    void FreeSound(std::string_view name);
    // The resource manager's pack loads and frees.
    void CachePackSound(const std::string& name) override { GetSound(name); }
    void FreePackSound(const std::string& name) override { FreeSound(name); }
    // Releases every instance and forgets the pause levels; the cache and the music stay.
    void StopAllSounds();
    // Runtime pause levels nest: loops pause at the first level and resume when the last one ends
    // (unless suspended); the music resumes at the level that paused it.
    void PauseCore();
    void UnpauseCore();
    // The sound switch of the pause and options menus: holds looped sounds until restored.
    void SuspendSoundEffectsCore();
    void RestoreSoundEffectsCore();

    std::map<std::string, std::shared_ptr<ISoundEffect>, std::less<>> sounds;
    std::vector<ActiveSound> effects;  // one-shot instances, the voice line among them
    std::vector<ActiveSound> loops;
    std::vector<bool> musicPauseStack;  // per pause level: whether that level paused playing music
    std::set<std::string, std::less<>> failedSounds;
    int pauseDepth = 0;
    bool effectsSuspended = false;

private:
    // The key a name is cached under; empty when the name stands for no effect.
    static std::string SoundKey(std::string_view name);
};

}  // namespace corvx
