// Sound manager over a recording audio backend: the switches, the lists, the voice line, nested
// pausing, freeing, random choices and the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundMgr.h"
#include "content/Resources.h"
#include "core/LanguageHelper.h"
#include "core/MathHelper.h"
#include "core/SharedRandom.h"
#include "platform/PlatformServices.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/CapturingLog.h"
#include "support/FakeAudioBackend.h"

namespace corvx {
namespace {

using testing::FakeAudioBackend;
using testing::FakeSoundInstance;
using testing::ScopedLogCapture;

// Plays sounds, voice lines and music through the shared sound manager and compares its lists and
// counters with what a fake backend recorded. Play calls are static and reach the manager through
// Shared, while pausing and freeing are called on the instance itself. A play loads an effect by
// path, creates an instance from it and lists that instance under effects or loops. The switches,
// the backend, the voice slot and the loop gate are static, so the fixture sets them before each
// test and clears the audio state afterwards.
class SoundMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::Reset();
        PlatformServices::Reset();
        LanguageHelper::CurrentLanguage = Language::LANGEN;
        for (const char* key : {PreferenceKeys::SoundOn, PreferenceKeys::MusicOn, PreferenceKeys::VoiceOn})
            Preferences::SetBooleanForKey(true, key, false);
        backend = std::make_shared<FakeAudioBackend>();
        SoundMgr::AudioBackend = backend;
        // A new manager starts with an empty effect cache, empty lists and no pause levels, so
        // counts in a test begin at zero.
        SoundMgr::Shared(std::make_shared<SoundMgr>());
        SoundMgr::voice.reset();
        SoundMgr::lastRandomMusic.clear();
        SoundMgr::LoopedSoundsAllowed = true;
    }
    // Drops the manager and the backend, which would otherwise stay reachable through static
    // pointers in later tests, and opens the loop gate again for a test that failed while it was
    // shut.
    void TearDown() override {
        SoundMgr::Shared(nullptr);
        SoundMgr::AudioBackend.reset();
        SoundMgr::voice.reset();
        SoundMgr::LoopedSoundsAllowed = true;
        Preferences::Reset();
    }

    static SoundMgr& Mgr() { return *SoundMgr::Shared(); }
    // Gives null both for a null instance and for one of another type, so tests that go on to use
    // the result check it first.
    static std::shared_ptr<FakeSoundInstance> Fake(const std::shared_ptr<ISoundInstance>& instance) {
        return std::dynamic_pointer_cast<FakeSoundInstance>(instance);
    }
    // Every instance the backend created, from every effect.
    std::vector<std::shared_ptr<FakeSoundInstance>> AllInstances() const {
        std::vector<std::shared_ptr<FakeSoundInstance>> all;
        for (const auto& effect : backend->effects)
            all.insert(all.end(), effect->instances.begin(), effect->instances.end());
        return all;
    }

    std::shared_ptr<FakeAudioBackend> backend;
};

TEST_F(SoundMgrTest, EffectsPlayFromTheEffectsFolderAndAreLoadedOnce) {
    // Two plays of one name give two instances of a single loaded effect: one entry in soundLoads,
    // two in the effects list.
    const auto first = Fake(SoundMgr::PlaySoundTracked("tap"));
    const auto second = Fake(SoundMgr::PlaySoundTracked("tap"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(backend->soundLoads, std::vector<std::string>{"sounds/sfx/tap"});
    EXPECT_FALSE(first->looped);
    EXPECT_EQ(first->state, SoundState::Playing);
    EXPECT_EQ(Mgr().effects.size(), 2u);
    EXPECT_TRUE(Mgr().loops.empty());
}

TEST_F(SoundMgrTest, SoundSwitchOffPlaysAndLoadsNothing) {
    // Only the sound switch changes. The empty load list shows that it is consulted before the
    // effect is fetched, not just before it is started.
    Preferences::SetBooleanForKey(false, PreferenceKeys::SoundOn, false);
    EXPECT_EQ(SoundMgr::PlaySoundTracked("tap"), nullptr);
    EXPECT_EQ(SoundMgr::PlaySoundLooped("electric"), nullptr);
    SoundMgr::PlaySound("tap");
    SoundMgr::PlayRandomSound({"tap", "button"});
    EXPECT_TRUE(backend->soundLoads.empty());
    EXPECT_TRUE(Mgr().effects.empty());
    EXPECT_TRUE(Mgr().loops.empty());
}

TEST_F(SoundMgrTest, BlankNamesPlayNothing) {
    for (const char* name : {"", " ", "\t\n"}) {
        EXPECT_EQ(SoundMgr::PlaySoundTracked(name), nullptr) << '"' << name << '"';
        EXPECT_EQ(SoundMgr::PlaySoundLooped(name), nullptr) << '"' << name << '"';
        SoundMgr::PlayVoice(name);
        SoundMgr::PlayMusic(name);
    }
    // With every name blank there is nothing left to draw from, and the call must end without a
    // choice.
    SoundMgr::PlayRandomSound({"", "  ", "\t"});
    EXPECT_TRUE(backend->soundLoads.empty());
    EXPECT_TRUE(backend->musicLoads.empty());
    EXPECT_EQ(SoundMgr::voice, nullptr);
}

TEST_F(SoundMgrTest, MusicNamesAreNotEffects) {
    // The name belongs to a music track, so it is refused before the backend is asked, which the
    // empty load list proves.
    EXPECT_EQ(Mgr().GetSound("menu_music"), nullptr);
    EXPECT_EQ(Mgr().GetSound(""), nullptr);
    EXPECT_TRUE(backend->soundLoads.empty());
}

TEST_F(SoundMgrTest, AFailedLoadIsLoggedOnceAndTriedAgainEachTime) {
    ScopedLogCapture log;
    backend->missingSounds.insert("sounds/sfx/tap");
    EXPECT_EQ(SoundMgr::PlaySoundTracked("tap"), nullptr);
    EXPECT_EQ(SoundMgr::PlaySoundTracked("tap"), nullptr);
    // A failure is not cached: both plays reach the backend, so soundLoads holds two attempts
    // while the log keeps one entry for them.
    EXPECT_EQ(backend->soundLoads.size(), 2u);
    const auto entries = log->Entries();
    ASSERT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const auto& e) { return e.eventName == "LoadFailed"; }),
              1);
    EXPECT_TRUE(log->Contains("Could not load sound 'tap'", "LoadFailed"));
    EXPECT_NE(entries[0].exception.find("Audio file not found"), std::string::npos);
    EXPECT_EQ(entries[0].category, "Media.Sound");

    // With the file back, the same manager loads it at once, so the earlier failures have left no
    // mark that blocks the name.
    backend->missingSounds.clear();
    EXPECT_NE(SoundMgr::PlaySoundTracked("tap"), nullptr);
}

TEST_F(SoundMgrTest, WithoutABackendNothingPlaysAndNothingBreaks) {
    ScopedLogCapture log;
    SoundMgr::AudioBackend.reset();
    EXPECT_EQ(SoundMgr::PlaySoundTracked("tap"), nullptr);
    EXPECT_EQ(SoundMgr::PlaySoundTracked("tap"), nullptr);
    SoundMgr::PlayMusic("menu_music");
    SoundMgr::StopMusic();
    // The pause pair must work without a backend too, and the level still has to be counted up and
    // down again.
    Mgr().PauseCore();
    Mgr().UnpauseCore();
    EXPECT_EQ(Mgr().pauseDepth, 0);
    const auto entries = log->Entries();
    // Two failed plays, the music calls and the pause pair together leave a single entry, the one
    // for the first failed load.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].eventName, "LoadFailed");
}

TEST_F(SoundMgrTest, FinishedOneShotsStayListedUntilTheNextPlayIntoTheirList) {
    const auto first = Fake(SoundMgr::PlaySoundTracked("tap"));
    const auto loop = Fake(SoundMgr::PlaySoundLooped("electric"));
    // The instance ends by itself. Nothing sweeps the list at that moment, so it remains listed
    // and undisposed until another one-shot is played.
    first->Finish();
    EXPECT_EQ(Mgr().effects.size(), 1u);
    EXPECT_EQ(first->disposeCount, 0);

    // This play sweeps the effects list first: the finished instance is disposed without a Stop
    // call and the new one takes its place, leaving the size at 1. The loops list is not touched
    // by it.
    SoundMgr::PlaySoundTracked("button");
    EXPECT_EQ(first->disposeCount, 1);
    EXPECT_EQ(first->stopCount, 0);  // already stopped
    ASSERT_EQ(Mgr().effects.size(), 1u);
    EXPECT_NE(Mgr().effects[0].Instance, first);
    EXPECT_EQ(Mgr().loops.size(), 1u);
    EXPECT_EQ(loop->disposeCount, 0);
}

TEST_F(SoundMgrTest, LoopedSoundsLoopAndWaitForTheNextLevelAfterAWin) {
    const auto loop = Fake(SoundMgr::PlaySoundLooped("electric"));
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->looped);
    ASSERT_EQ(Mgr().loops.size(), 1u);
    EXPECT_EQ(Mgr().loops[0].Owner, backend->Effect("sounds/sfx/electric"));

    // A won level stops the loops and keeps new ones from starting until the next level begins.
    SoundMgr::StopLoopedSounds();
    // Stopping and forbidding are two steps: the call above ends the loops that run now, and this
    // flag refuses new ones. One-shots ignore the flag, as the tap below shows.
    SoundMgr::LoopedSoundsAllowed = false;
    EXPECT_EQ(loop->stopCount, 1);
    EXPECT_EQ(loop->disposeCount, 1);
    EXPECT_TRUE(Mgr().loops.empty());
    EXPECT_EQ(SoundMgr::PlaySoundLooped("electric"), nullptr);
    EXPECT_NE(SoundMgr::PlaySoundTracked("tap"), nullptr);

    SoundMgr::LoopedSoundsAllowed = true;
    EXPECT_NE(SoundMgr::PlaySoundLooped("electric"), nullptr);
}

TEST_F(SoundMgrTest, StopTrackedSoundRemovesThatInstanceOnly) {
    const auto a = SoundMgr::PlaySoundLooped("electric");
    const auto b = SoundMgr::PlaySoundLooped("electric");
    // Both loops come from the same effect, so the entry has to be found by its instance and not
    // by its owner.
    SoundMgr::StopTrackedSound(Mgr().loops, a);
    ASSERT_EQ(Mgr().loops.size(), 1u);
    EXPECT_EQ(Mgr().loops[0].Instance, b);
    EXPECT_EQ(Fake(a)->disposeCount, 1);
    EXPECT_EQ(Fake(b)->state, SoundState::Playing);
    // A null instance is ignored. The list must keep its entry, since the next call reads
    // loops[0].
    SoundMgr::StopTrackedSound(Mgr().loops, nullptr);
    // The caller may hand in the list's own reference.
    SoundMgr::StopTrackedSound(Mgr().loops, Mgr().loops[0].Instance);
    EXPECT_TRUE(Mgr().loops.empty());
    EXPECT_EQ(Fake(b)->disposeCount, 1);
}

TEST_F(SoundMgrTest, OnlyOneVoiceLinePlaysAtATime) {
    SoundMgr::PlayVoice("voice_start_01");
    const auto first = Fake(SoundMgr::voice);
    ASSERT_TRUE(first);

    // While a line is playing, a new one is dropped rather than queued, and its effect is not even
    // loaded, so the backend knows no such effect.
    SoundMgr::PlayVoice("voice_start_02");
    EXPECT_EQ(SoundMgr::voice, first);
    EXPECT_EQ(backend->Effect("sounds/sfx/voice_start_02"), nullptr);

    // A paused line does not block the next one.
    first->Pause();
    // The slot still points at the paused line. What blocks a new line is the Playing state, not
    // merely a filled slot.
    SoundMgr::PlayVoice("voice_start_02");
    const auto second = Fake(SoundMgr::voice);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);

    // Nor does a finished one.
    second->Finish();
    SoundMgr::PlayVoice("voice_start_03");
    const auto third = Fake(SoundMgr::voice);
    ASSERT_TRUE(third);
    EXPECT_NE(third, second);

    // Stopping has to clear the static slot, stop and dispose the instance, and leave no entry for
    // it in the effects list. An entry left behind would refer to a disposed instance.
    SoundMgr::StopVoice();
    EXPECT_EQ(SoundMgr::voice, nullptr);
    EXPECT_EQ(third->state, SoundState::Stopped);
    EXPECT_EQ(third->disposeCount, 1);
    EXPECT_TRUE(std::none_of(Mgr().effects.begin(), Mgr().effects.end(),
                             [&](const ActiveSound& e) { return e.Instance == third; }));
    SoundMgr::PlayVoice("voice_start_01");
    EXPECT_NE(SoundMgr::voice, nullptr);
}

TEST_F(SoundMgrTest, VoiceLinesFollowTheirOwnSwitch) {
    Preferences::SetBooleanForKey(false, PreferenceKeys::VoiceOn, false);
    SoundMgr::PlayVoice("voice_start_01");
    EXPECT_EQ(SoundMgr::voice, nullptr);

    // The switches are now the other way round: voice on, sound off. The line must still play, so
    // the voice path may not go through the sound switch.
    Preferences::SetBooleanForKey(true, PreferenceKeys::VoiceOn, false);
    Preferences::SetBooleanForKey(false, PreferenceKeys::SoundOn, false);
    SoundMgr::PlayVoice("voice_start_01");
    EXPECT_NE(SoundMgr::voice, nullptr);
}

// Looped sounds through nested pause levels; each row is one call and the state of the loop after it.
TEST_F(SoundMgrTest, PauseLevelsNest) {
    // A loop may sound only when pauseDepth is 0 and the effects are not suspended. Pause levels
    // are counted, while the suspension is a separate on/off state that leaves the depth alone, so
    // either can hold the loop while the other lets go.
    const auto loop = Fake(SoundMgr::PlaySoundLooped("electric"));
    SoundMgr& mgr = Mgr();
    enum Call { Pause, Unpause, Suspend, Restore };
    const struct {
        Call call;
        SoundState loopState;
        int depth;
    } script[] = {
        {Pause, SoundState::Paused, 1},    {Pause, SoundState::Paused, 2},
        {Unpause, SoundState::Paused, 1},  {Unpause, SoundState::Playing, 0},
        {Unpause, SoundState::Playing, 0},  // one more does nothing
        {Suspend, SoundState::Paused, 0},  {Pause, SoundState::Paused, 1},
        {Unpause, SoundState::Paused, 0},  // the sound switch still holds it
        {Restore, SoundState::Playing, 0}, {Pause, SoundState::Paused, 1},
        {Restore, SoundState::Paused, 1},  // a pause level still holds it
        {Unpause, SoundState::Playing, 0},
    };
    int step = 0;
    for (const auto& row : script) {
        switch (row.call) {
            case Pause:
                mgr.PauseCore();
                break;
            case Unpause:
                mgr.UnpauseCore();
                break;
            case Suspend:
                mgr.SuspendSoundEffectsCore();
                break;
            case Restore:
                mgr.RestoreSoundEffectsCore();
                break;
        }
        // The step number counts from 0 and names the failing row, since every row reports from
        // this same line.
        EXPECT_EQ(loop->state, row.loopState) << "step " << step;
        EXPECT_EQ(mgr.pauseDepth, row.depth) << "step " << step;
        ++step;
    }
    // The loop is resumed after steps 3, 8 and 11, when the last thing holding it goes away. The
    // surplus unpause at step 4 must not resume it again, which its Playing state alone would not
    // reveal.
    EXPECT_EQ(loop->resumeCount, 3);
}

TEST_F(SoundMgrTest, OneShotEffectsPlayOutThroughAPause) {
    const auto effect = Fake(SoundMgr::PlaySoundTracked("tap"));
    // Both ways of holding sounds are applied, and neither may touch the one-shot. The pause count
    // is checked as well, because a pause followed by a resume would leave the state at Playing.
    Mgr().PauseCore();
    Mgr().SuspendSoundEffectsCore();
    EXPECT_EQ(effect->state, SoundState::Playing);
    EXPECT_EQ(effect->pauseCount, 0);
}

TEST_F(SoundMgrTest, MusicResumesAtThePauseLevelThatPausedIt) {
    // Each pause level remembers whether it found the music playing. Here the first level finds it
    // playing and the second finds it already paused, so the first unpause ends the inner level
    // without resuming and only the second one starts the music again.
    SoundMgr::PlayMusic("menu_music");
    SoundMgr& mgr = Mgr();
    mgr.PauseCore();  // finds the music playing
    mgr.PauseCore();  // finds it paused
    EXPECT_EQ(backend->musicState, SoundState::Paused);
    mgr.UnpauseCore();
    EXPECT_EQ(backend->musicState, SoundState::Paused);
    mgr.UnpauseCore();
    EXPECT_EQ(backend->musicState, SoundState::Playing);

    // A level that found the music stopped leaves music started meanwhile alone.
    SoundMgr::StopMusic();
    mgr.PauseCore();
    SoundMgr::PlayMusic("game_music");
    // Pauses the backend directly, behind the manager's back. If the closing level resumed any
    // paused music instead of looking at what it had found, this track would wrongly start.
    backend->PauseMusic();
    mgr.UnpauseCore();
    EXPECT_EQ(backend->musicState, SoundState::Paused);
}

TEST_F(SoundMgrTest, StopAllSoundsReleasesEverythingAndForgetsThePauseLevels) {
    const auto effect = Fake(SoundMgr::PlaySoundTracked("tap"));
    const auto loop = Fake(SoundMgr::PlaySoundLooped("electric"));
    SoundMgr::PlayMusic("menu_music");
    SoundMgr& mgr = Mgr();
    // Sets up both kinds of hold, so the test can show that StopAllSounds clears the depth, the
    // music stack and the suspension along with the lists. A leftover level would keep later loops
    // paused.
    mgr.PauseCore();
    mgr.SuspendSoundEffectsCore();

    mgr.StopAllSounds();
    EXPECT_TRUE(mgr.effects.empty());
    EXPECT_TRUE(mgr.loops.empty());
    EXPECT_EQ(mgr.pauseDepth, 0);
    EXPECT_TRUE(mgr.musicPauseStack.empty());
    EXPECT_FALSE(mgr.effectsSuspended);
    EXPECT_EQ(effect->disposeCount, 1);
    EXPECT_EQ(loop->disposeCount, 1);
    // The loaded effects stay cached, tap and electric, so playing them again needs no new load.
    // Only their instances are released.
    EXPECT_EQ(mgr.sounds.size(), 2u);
    EXPECT_EQ(backend->musicState, SoundState::Paused);  // the music is left alone
}

TEST_F(SoundMgrTest, FreeSoundStopsEveryInstanceOfThatEffect) {
    // One effect is placed in both lists and a second one beside it, so freeing has to search
    // loops and effects alike and match by owner.
    const auto loop = Fake(SoundMgr::PlaySoundLooped("electric"));
    const auto once = Fake(SoundMgr::PlaySoundTracked("electric"));
    const auto other = Fake(SoundMgr::PlaySoundTracked("tap"));
    const auto effect = backend->Effect("sounds/sfx/electric");

    Mgr().FreeSound("electric");
    EXPECT_EQ(loop->stopCount, 1);
    EXPECT_EQ(loop->disposeCount, 1);
    EXPECT_EQ(once->disposeCount, 1);
    EXPECT_TRUE(Mgr().loops.empty());
    ASSERT_EQ(Mgr().effects.size(), 1u);
    EXPECT_EQ(Mgr().effects[0].Instance, other);
    // The effect itself is disposed along with its instances and leaves the cache. A cached entry
    // would hand a disposed effect to the next play.
    EXPECT_EQ(effect->disposeCount, 1);
    EXPECT_FALSE(Mgr().sounds.contains("electric"));
    EXPECT_EQ(other->state, SoundState::Playing);

    // Freeing twice or freeing what was never loaded does nothing; the next play loads it again.
    Mgr().FreeSound("electric");
    Mgr().FreeSound("button");
    EXPECT_EQ(effect->disposeCount, 1);
    SoundMgr::PlaySoundTracked("electric");
    // One load from the first play and one after the free. The one-shot played at the start shared
    // the loop's load.
    EXPECT_EQ(std::count(backend->soundLoads.begin(), backend->soundLoads.end(), "sounds/sfx/electric"), 2);
}

TEST_F(SoundMgrTest, RandomSoundsSkipBlankNames) {
    // A fixed seed makes the draws repeatable. Both names have to come up for the assertion below;
    // if they are equally likely, 20 draws miss one of them in about 2 of 1,048,576 cases.
    SharedRandom::Seed(7);
    for (int i = 0; i < 20; ++i) SoundMgr::PlayRandomSound({"", "tap", " ", "button"});
    const auto tap = backend->Effect("sounds/sfx/tap");
    const auto button = backend->Effect("sounds/sfx/button");
    ASSERT_TRUE(tap && button);
    // The sum equals the number of calls, so a blank name is left out before the draw. Drawing it
    // and then playing nothing would give fewer than 20 instances.
    EXPECT_EQ(tap->instances.size() + button->instances.size(), 20u);
    EXPECT_EQ(backend->effects.size(), 2u);
    SoundMgr::PlayRandomSound({});
    EXPECT_EQ(backend->effects.size(), 2u);
}

TEST_F(SoundMgrTest, RandomMusicAvoidsRepeatingTheLastChoice) {
    SoundMgr::PlayRandomMusic({"menu_music"});
    // With a single name every redraw gives the same one. The call must still end and play it,
    // which is why redrawing needs a limit.
    SoundMgr::PlayRandomMusic({"menu_music"});
    EXPECT_EQ(backend->musicPlays.size(), 2u);
    EXPECT_EQ(SoundMgr::lastRandomMusic, "menu_music");

    // Two names alternate; a repeat needs the last name to come up on all five draws (1 in 32).
    SharedRandom::Seed(12345);
    // Forgets the two menu plays above, so the size and the pairs counted below belong to the 640
    // calls alone.
    backend->musicPlays.clear();
    const int calls = 640;
    for (int i = 0; i < calls; ++i) SoundMgr::PlayRandomMusic({"game_music", "game_music2"});
    ASSERT_EQ(backend->musicPlays.size(), static_cast<size_t>(calls));
    int repeats = 0;
    // Starts at 1 to compare neighbours, 639 pairs in all. At 1 in 32 that gives about 20 repeats
    // with a standard deviation near 4.4, so the bounds of 5 and 45 leave more than three
    // deviations on either side.
    for (size_t i = 1; i < backend->musicPlays.size(); ++i)
        if (backend->musicPlays[i] == backend->musicPlays[i - 1]) ++repeats;
    EXPECT_GT(repeats, 5);   // the redraws are capped
    EXPECT_LT(repeats, 45);  // about 20 expected; unlimited repeats would give about 320
}

TEST_F(SoundMgrTest, RandomMusicRemembersItsChoiceWithTheMusicSwitchOff) {
    Preferences::SetBooleanForKey(false, PreferenceKeys::MusicOn, false);
    // The choice is stored although nothing is loaded, so remembering it must not depend on the
    // music actually starting.
    SoundMgr::PlayRandomMusic({"game_music"});
    EXPECT_EQ(SoundMgr::lastRandomMusic, "game_music");
    EXPECT_TRUE(backend->musicLoads.empty());
}

TEST_F(SoundMgrTest, MusicLoopsFromTheSoundsFolderAndStopsTheOldFirst) {
    SoundMgr::PlayMusic("menu_music");
    SoundMgr::PlayMusic("game_music");
    EXPECT_EQ(backend->musicLoads, (std::vector<std::string>{"sounds/menu_music", "sounds/game_music"}));
    // Every PlayMusic stops the backend's music before it starts its own, even the first one with
    // nothing playing, which makes two stops for two calls.
    EXPECT_EQ(backend->musicStops, 2);
    EXPECT_TRUE(backend->musicLooped);
    EXPECT_EQ(backend->musicState, SoundState::Playing);
}

TEST_F(SoundMgrTest, MusicThatCannotLoadIsLoggedWithItsPath) {
    ScopedLogCapture log;
    SoundMgr::PlayMusic("menu_music");
    // Set only after the first track is playing, so the failure strikes while there is old music
    // to stop.
    backend->failMusicLoad = true;
    SoundMgr::PlayMusic("game_music");
    EXPECT_TRUE(log->Contains("Could not play music 'sounds/game_music'", "MusicFailed"));
    EXPECT_EQ(backend->musicState, SoundState::Stopped);  // the old music was stopped first
}

TEST_F(SoundMgrTest, AnInstanceThatCannotStartIsLoggedAndFreed) {
    ScopedLogCapture log;
    // Loads the effect without playing it, because the fake effect must exist before its failure
    // flag can be set.
    ASSERT_NE(Mgr().GetSound("tap"), nullptr);
    backend->Effect("sounds/sfx/tap")->failPlay = true;
    EXPECT_EQ(SoundMgr::PlaySoundTracked("tap"), nullptr);
    EXPECT_TRUE(log->Contains("Could not play sound 'tap'", "PlayFailed"));
    EXPECT_TRUE(Mgr().effects.empty());
    // The instance was created before its start failed, so the manager has to dispose it itself:
    // it never enters a list from which a later sweep could free it.
    ASSERT_EQ(backend->Effect("sounds/sfx/tap")->instances.size(), 1u);
    EXPECT_EQ(backend->Effect("sounds/sfx/tap")->instances[0]->disposeCount, 1);

    // Now the failure comes a step earlier, with no instance made at all, and the caller must get
    // null just the same.
    backend->Effect("sounds/sfx/tap")->failCreate = true;
    EXPECT_EQ(SoundMgr::PlaySoundLooped("tap"), nullptr);
    EXPECT_TRUE(Mgr().loops.empty());
}

// A loop that refuses to pause must not leave the pause level uncounted: the matching unpause still
// resumes the loops that did pause.
TEST_F(SoundMgrTest, ARefusedPauseStillCountsAsAPauseLevel) {
    ScopedLogCapture log;
    const auto good = Fake(SoundMgr::PlaySoundLooped("electric"));
    const auto stubborn = Fake(SoundMgr::PlaySoundLooped("rocket_fly"));
    stubborn->failPause = true;

    Mgr().PauseCore();
    EXPECT_TRUE(log->Contains("Audio backend refused to pause", "BackendCallFailed"));
    EXPECT_EQ(good->state, SoundState::Paused);
    EXPECT_EQ(Mgr().pauseDepth, 1);

    // The stubborn loop never paused, so this unpause meets one paused and one playing loop. The
    // depth has to reach 0 for either to count as free again.
    Mgr().UnpauseCore();
    EXPECT_EQ(good->state, SoundState::Playing);
    EXPECT_EQ(Mgr().pauseDepth, 0);
}

TEST_F(SoundMgrTest, ActiveSoundTextNamesItsParts) {
    // A default entry has neither owner nor instance, and its text must say null for both instead
    // of following the pointers.
    const ActiveSound empty;
    EXPECT_EQ(empty.ToString(), "ActiveSound { Owner = null, Instance = null }");
    SoundMgr::PlaySoundTracked("tap");
    const std::string text = Mgr().effects.at(0).ToString();
    // A search from the back that is limited to position 0 tests for a prefix. The rest is checked
    // in pieces because the exact text of the two parts is not fixed here.
    EXPECT_EQ(text.rfind("ActiveSound { Owner = ", 0), 0u);
    EXPECT_NE(text.find("FakeSoundEffect"), std::string::npos);
    EXPECT_NE(text.find(", Instance = "), std::string::npos);
}

// The generated content has every effect as a WAV and every music track in the sounds folder.
TEST_F(SoundMgrTest, GeneratedContentHoldsWhatTheManagerAsksFor) {
    // Replaces the fixture's backend with one that looks at the real content folder. The manager
    // from SetUp can stay, since it has loaded nothing yet.
    backend = std::make_shared<FakeAudioBackend>(CORVX_CONTENT_DIR);
    SoundMgr::AudioBackend = backend;
    for (const auto& row : Resources::Snd::Rows) EXPECT_NE(Mgr().GetSound(row.Name), nullptr) << row.Name;
    for (const auto& row : Resources::Music::Rows) {
        // A track that fails to load is logged, not thrown, so the state has to tell. Playing
        // cannot be left over from the previous track, because that one is stopped first.
        SoundMgr::PlayMusic(row.Name);
        EXPECT_EQ(backend->musicState, SoundState::Playing) << row.Name;
    }
}

}  // namespace
}  // namespace corvx
