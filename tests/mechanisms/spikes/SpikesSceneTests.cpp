// Spikes and electrodes in a played level: their art and length by size and group, the "toggled" groups,
// a candy falling onto them breaking, electrodes harmless while off and switching on their timer, the
// rotation button turning its whole group and back, the electric hum silenced while time is frozen, and
// hostile spike elements skipped or clamped with their log lines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/spikes/Spikes.h"
#include "mechanisms/spikes/SpikesMechanism.h"
#include "mechanisms/timefreeze/TimeFreezeMechanism.h"
#include "platform/ISoundInstance.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::LevelOutcome;
using testing::LevelPlayer;

// A looping sound that only remembers whether it was stopped.
class LoopStub : public ISoundInstance {
public:
    void IsLooped(bool) override {}
    void Play() override {}
    void Pause() override {}
    void Resume() override {}
    void Stop() override { stopped = true; }
    // The state follows from the flag alone, so a paused loop still reports Playing until Stop is
    // called.
    SoundState State() const override { return stopped ? SoundState::Stopped : SoundState::Playing; }
    void Dispose() override {}
    bool stopped = false;
};

// Records the looping sounds started and stopped besides the one-shot sounds.
class LoopRecordingEffects : public testing::RecordingEffects {
public:
    // The same loop goes to the caller and into `playing`, so a stop made through the caller's
    // pointer shows up in the count below.
    std::shared_ptr<ISoundInstance> PlayLooped(std::string_view name) override {
        loopsStarted.emplace_back(name);
        auto loop = std::make_shared<LoopStub>();
        playing.push_back(loop);
        return loop;
    }
    // A null sound is accepted and ignored, since a caller may have no loop to stop.
    void StopTracked(const std::shared_ptr<ISoundInstance>& sound) override {
        if (sound) sound->Stop();
    }
    // Stopped loops stay in `playing` and add 0 here. This gives the loops still sounding, while
    // the size of `loopsStarted` gives the starts so far: one loop stopped and another started
    // reads 1 here and 2 there.
    int Playing() const {
        int count = 0;
        for (const auto& loop : playing) count += loop->stopped ? 0 : 1;
        return count;
    }
    std::vector<std::string> loopsStarted;
    std::vector<std::shared_ptr<LoopStub>> playing;
};

class SpikesScene : public testing::MechanismSceneFixture {
protected:
    // The member initializer of `loops` runs before this body, so the pointer is already set. Both
    // names then share one recorder: one-shot sounds are counted through `effects`, loops through
    // `loops`.
    SpikesScene() { effects = loops; }
    // Returns the list of the first spikes mechanism found, or an empty list when the level made
    // none, so a test checks the size or uses at() before relying on an entry.
    static std::vector<std::shared_ptr<Spikes>> List(GameScene& scene) {
        for (const auto& spikes : scene.Mechanisms().InRole<SpikesMechanism>()) return spikes->List();
        return {};
    }
    std::shared_ptr<LoopRecordingEffects> loops = std::make_shared<LoopRecordingEffects>();
};

// Ungrouped spikes take quad 8 + size - 1, so size 4 gives 11; grouped ones take size - 1, so size
// 3 gives 2. Size 5 is the electrode, whose art is the same either way.
TEST_F(SpikesScene, EachSizeHasItsArtGroupedOrNotAndOtherSizesHaveNone) {
    struct Case {
        int size;
        bool grouped;
        std::optional<SpikeArt> art;
    };
    for (const Case& c :
         {Case{1, false, SpikeArt{"obj_spikes", 8}}, Case{4, false, SpikeArt{"obj_spikes", 11}},
          Case{1, true, SpikeArt{"obj_spikes", 0}}, Case{3, true, SpikeArt{"obj_spikes", 2}},
          Case{5, false, SpikeArt{"obj_electrodes", 0}}, Case{5, true, SpikeArt{"obj_electrodes", 0}},
          Case{0, false, std::nullopt}, Case{6, true, std::nullopt}, Case{-1, false, std::nullopt}})
        EXPECT_EQ(Spikes::GetSpikeTextureAndQuad(c.size, c.grouped), c.art) << c.size << " " << c.grouped;
    // Grouping shortens a size 2 edge from 333 to 319, so the length must be chosen with the same
    // grouped flag as the art.
    EXPECT_EQ(Spikes::CollisionLength(2, false, false), 333);
    EXPECT_EQ(Spikes::CollisionLength(2, true, false), 319);
    EXPECT_EQ(Spikes::CollisionLength(1, false, true), 433);
}

// A missing or empty attribute and the exact text "false" mean no group, -1. The match is
// case-sensitive: "False" is read as a number, fails and gives 0, as "abc" does. Surrounding
// spaces and a plus sign are accepted, and a negative number is kept.
TEST_F(SpikesScene, TheToggledTextGivesTheGroup) {
    struct Case {
        const char* attribute;
        int group;
    };
    for (const Case& c :
         {Case{"", -1}, Case{R"(toggled="")", -1}, Case{R"(toggled="false")", -1},
          Case{R"(toggled="False")", 0}, Case{R"(toggled=" 2 ")", 2}, Case{R"(toggled="+1")", 1},
          Case{R"(toggled="abc")", 0}, Case{R"(toggled="-3")", -3}}) {
        // The node passed below is a handle into this document, so the document has to outlive the
        // call.
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string((std::string("<spike1 ") + c.attribute + "/>").c_str()));
        EXPECT_EQ(SpikesMechanism::ToggleGroup(document.first_child()), c.group) << c.attribute;
    }
}

TEST_F(SpikesScene, ACandyFallingOntoSpikesBreaksAndTheLevelIsLost) {
    auto player = Play(R"(<candy x="426" y="100"/><spike2 x="426" y="250" size="2"/>)");
    // Checked before the run, so that the loss is not credited to a spike that was never loaded.
    ASSERT_EQ(List(player->Scene()).size(), 1u);
    const auto result = player->Run(200);
    EXPECT_EQ(result.outcome, LevelOutcome::Lost);
}

TEST_F(SpikesScene, AGroupZeroSpikeTakesTheGroupedArtButHasNoButton) {
    auto player = Play(R"(<candy x="100" y="100"/><spike3 x="426" y="250" size="3" toggled="0"/>
        <spike3 x="426" y="350" size="3" toggled="1"/><spike3 x="426" y="400" size="3"/>)");
    const auto spikes = List(player->Scene());
    ASSERT_EQ(spikes.size(), 3u);
    EXPECT_FALSE(spikes[0]->HasButton());
    EXPECT_TRUE(spikes[1]->HasButton());
    EXPECT_FALSE(spikes[2]->HasButton());
    const float grouped = Spikes::CollisionLength(3, true, false);
    // With no angle given the edge lies along X, so the difference of its end points is its whole
    // length.
    EXPECT_NEAR(spikes[0]->segment1.second.X - spikes[0]->segment1.first.X, grouped, 0.01f);
    EXPECT_NEAR(spikes[2]->segment1.second.X - spikes[2]->segment1.first.X,
                Spikes::CollisionLength(3, false, false), 0.01f);
}

TEST_F(SpikesScene, AnElectrodeIsHarmlessWhileOffAndBreaksTheCandyOnceItSwitchesOn) {
    // The candy hangs across the electrode; it switches on after off time + initial delay (1.5 s).
    auto player = Play(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>
        <electro x="426" y="150" size="5" angle="90" offTime="1" initialDelay="0.5" onTime="1"/>)");
    const auto electrode = List(player->Scene()).at(0);
    EXPECT_TRUE(electrode->electrode);
    // A step is 0.016 s, so 80 steps end before the 1.5 s switch-on, and the 40 steps run later
    // reach 1.92 s, past it.
    auto result = player->Run(80);  // 1.28 s
    EXPECT_EQ(result.outcome, LevelOutcome::Playing);
    EXPECT_FALSE(electrode->electricOn);
    EXPECT_TRUE(loops->loopsStarted.empty());
    result = player->Run(40);
    EXPECT_EQ(result.outcome, LevelOutcome::Lost);
    EXPECT_EQ(loops->loopsStarted, std::vector<std::string>{"electric"});
}

TEST_F(SpikesScene, AnElectrodeWithNoTimesSwitchesOnInItsFirstUpdate) {
    auto player = Play(R"(<candy x="100" y="100"/><electro x="600" y="300" size="5"/>)");
    const auto electrode = List(player->Scene()).at(0);
    // Loading leaves the electrode off even with zero times; it takes one update to turn it on.
    EXPECT_FALSE(electrode->electricOn);
    player->Run(1, false);
    EXPECT_TRUE(electrode->electricOn);
}

TEST_F(SpikesScene, TheButtonTurnsItsWholeGroupAQuarterAndTheNextPressBack) {
    auto player = Play(R"(<candy x="100" y="100"/><grab x="100" y="40" length="60" radius="-1"/>
        <spike2 x="400" y="300" size="2" toggled="1" angle="10"/><spike1 x="600" y="300" size="1" toggled="1"/>
        <spike1 x="700" y="300" size="1" toggled="2"/>)");
    const auto spikes = List(player->Scene());
    ASSERT_EQ(spikes.size(), 3u);
    // A tap is queued for a tick counted from the level's start and happens during a later Run.
    // That is why the second tap below, after 40 ticks, names tick 50.
    player->Tap(5, {400, 300});
    player->Run(40, false);
    // The quarter turn is added to the spike's own angle, 10 + 90, while its partner goes from 0
    // to 90.
    EXPECT_FLOAT_EQ(spikes[0]->rotation, 100);
    EXPECT_FLOAT_EQ(spikes[1]->rotation, 90);
    EXPECT_FLOAT_EQ(spikes[2]->rotation, 0);
    // Two spikes turned, but the group sounds once.
    EXPECT_EQ(effects->Count("spike_rotate_in"), 1);
    // The edges turned with the picture.
    EXPECT_NEAR(spikes[1]->segment1.first.X, spikes[1]->segment1.second.X, 0.5f);
    // This press lands on the other spike of the group, and the first one still returns to its
    // starting 10.
    player->Tap(50, {600, 300});
    player->Run(40, false);
    EXPECT_FLOAT_EQ(spikes[0]->rotation, 10);
    EXPECT_FLOAT_EQ(spikes[1]->rotation, 0);
    EXPECT_EQ(effects->Count("spike_rotate_out"), 1);
}

TEST_F(SpikesScene, RotatingAGroupTurnsEverySpikeOfItAndNoOther) {
    auto player = Play(R"(<candy x="100" y="100"/><grab x="100" y="40" length="60" radius="-1"/>
        <spike1 x="300" y="300" size="1" toggled="1"/><spike1 x="400" y="300" size="1" toggled="2"/>
        <spike1 x="500" y="300" size="1" toggled="1"/><spike1 x="600" y="300" size="1" toggled="3"/>)");
    GameScene& scene = player->Scene();
    const auto spikes = List(scene);
    ASSERT_EQ(spikes.size(), 4u);
    const auto mechanism = scene.Mechanisms().InRole<SpikesMechanism>();
    ASSERT_EQ(mechanism.size(), 1u);
    // Called directly, without a tap. The call begins a gradual turn, so the angles are read after
    // the run.
    mechanism[0]->RotateAllSpikesWithID(scene.Context(), 1);
    mechanism[0]->RotateAllSpikesWithID(scene.Context(), 4);  // no spike is in group 4
    player->Run(40, false);
    EXPECT_FLOAT_EQ(spikes[0]->rotation, 90);
    EXPECT_FLOAT_EQ(spikes[1]->rotation, 0);
    EXPECT_FLOAT_EQ(spikes[2]->rotation, 90);
    EXPECT_FLOAT_EQ(spikes[3]->rotation, 0);
}

TEST_F(SpikesScene, APressDuringATurnHeadsBackFromWhereTheSpikeStands) {
    auto player = Play(R"(<candy x="100" y="100"/><grab x="100" y="40" length="60" radius="-1"/>
        <spike1 x="600" y="300" size="1" toggled="1"/>)");
    const auto spike = List(player->Scene()).at(0);
    player->Tap(5, {600, 300});
    player->Run(15, false);  // the tap lands, and part of the turn
    const float midway = spike->rotation;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 90);
    // Tick 20 comes 5 ticks after the midway reading. The spike must end at 0, its starting angle,
    // and not a quarter turn away from `midway`.
    player->Tap(20, {600, 300});
    player->Run(40, false);
    EXPECT_FLOAT_EQ(spike->rotation, 0);
    EXPECT_FALSE(spike->rotating);
}

TEST_F(SpikesScene, FreezingTimeSilencesTheHumAndASwitchOnWhileFrozenHumsAgain) {
    auto player = Play(R"(<candy x="100" y="100"/><grab x="100" y="40" length="60" radius="-1"/>
        <electro x="600" y="300" size="5" onTime="0.5" offTime="0.5"/><pauseSwitcher x="300" y="400"/>)");
    // Off for its off time first, then on with its hum.
    player->Run(40, false);
    // 40 steps are 0.64 s, inside the first on phase, which lasts from 0.5 to 1.0 s.
    EXPECT_EQ(loops->Playing(), 1);
    player->Tap(41, {300, 400});
    player->Run(3, false);
    ASSERT_TRUE(player->Scene().Context().TimeFrozen());
    // 43 steps are 0.688 s, still within the on phase, so the silence comes from the freeze and
    // not from the electrode's own cycle.
    EXPECT_EQ(loops->Playing(), 0);
    // The electrode's cycle runs on while frozen: off, then on again with a new loop.
    player->Run(70, false);
    // 113 steps are 1.808 s, inside the second on phase from 1.5 to 2.0 s.
    EXPECT_EQ(loops->Playing(), 1);
    EXPECT_EQ(loops->loopsStarted.size(), 2u);
}

TEST_F(SpikesScene, HostileSpikeElementsAreSkippedOrClampedWithTheirLogLines) {
    testing::ScopedLogCapture log;
    auto player = Play(R"(<candy x="426" y="100"/><grab x="426" y="40" length="60" radius="-1"/>
        <spike1 x="10" y="20"/><spike2 x="10" y="20" size="0"/><spike3 x="10" y="20" size="NaN"/>
        <spike4 x="10" y="20" size="99999999999"/><electro x="10" y="20" size="6"/>
        <spike1 x="100" y="400" size="1" toggled="3"/>
        <spike2 x="inf" y="-inf" size="2" angle="2147483647"/>
        <electro x="600" y="400" size="5" onTime="NaN" offTime="-5" initialDelay="1e39"/>)");
    const auto spikes = List(player->Scene());
    // The survivors are the spike of group 3, the spike at the infinite position and the last
    // electrode. The five refused elements have a size that is missing, 0, NaN, too large, or 6.
    EXPECT_EQ(spikes.size(), 3u);
    int refused = 0, noButton = 0, clamped = 0;
    for (const auto& entry : log->Entries()) {
        if (entry.eventName == "SpikeSizeRefused") ++refused;
        if (entry.eventName == "SpikeGroupWithoutButton") ++noButton;
        if (entry.eventName == "SpikeValueClamped") ++clamped;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix "Spike". Such entries must name the level file.
        if (entry.eventName.rfind("Spike", 0) == 0) {
            EXPECT_NE(entry.message.find("test.xml"), std::string::npos) << entry.message;
        }
    }
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(noButton, 1);
    // The infinite x and y are not among these entries.
    EXPECT_EQ(clamped, 4);  // the angle and the three electrode times
    // The size check above lets the test go on after a failure; this one stops it before the
    // indexing below.
    ASSERT_EQ(spikes.size(), 3u);
    EXPECT_FALSE(spikes[0]->HasButton());
    EXPECT_EQ(spikes[2]->onTime, 0);
    EXPECT_EQ(spikes[2]->offTime, 0);
    EXPECT_EQ(spikes[2]->initialDelay, 0);  // too large for a float: read as 0
    player->Run(100, false);
    // The unusable position and angle must not leave an edge infinite or NaN after 100 updates.
    for (const auto& spike : spikes) EXPECT_TRUE(std::isfinite(spike->segment2.second.Y));
}

}  // namespace
}  // namespace corvx
