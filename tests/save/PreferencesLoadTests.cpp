// Loading the preference files from a real folder: first start, lost or corrupt files, interrupted
// writes, hostile slot file names, conversions and the rewrite they trigger.
#include <gtest/gtest.h>

#include "save/PreferenceKeys.h"
#include "save/PreferencesFixture.h"
#include "support/CapturingLog.h"

using namespace corvx;
using corvx::testing::PreferencesTest;
using corvx::testing::ScopedLogCapture;
using nlohmann::json;

namespace {
// Runs loading against real files and checks the values in memory, the files left on disk and the
// log. A test lays out files with Write, then calls LoadPreferences, or constructs a Preferences,
// which also applies the defaults, and reads values back through static getters. Saving is a
// separate step: changed tables reach the disk when a save has been requested and Update runs. The
// exception is a load that converts, moves or renames data, which writes the result itself and
// leaves the request set if that fails.
const std::string kSlot0 =
    "{\"STARS_0_0\":3,\"STARS_0_1\":2,\"SCORE_0_0\":4100,\"UNLOCKED_0_0\":true,\"UNLOCKED_0_1\":true}";
const std::string kSlot1 = "{\"STARS_2_0\":1,\"UNLOCKED_2_0\":true}";
// Every value is already in its own kind and no key is game data, so loading this text gives no
// cause for a rewrite.
const std::string kGlobal =
    "{\"MUSIC_ON\":false,\"PREFS_EXIST\":true,\"PREFS_VERSION\":2,\"PREFS_WINDOW_WIDTH\":1280,\"SOUND_ON\":"
    "true}";
}  // namespace

class PreferencesLoad : public PreferencesTest {};

// The order matters: the load finds nothing, InitializeGameDefaults returns true for a first start
// and only requests a save, and the file appears with the next Update.
TEST_F(PreferencesLoad, FirstStartWithoutFilesAppliesEveryDefaultAndWritesOnTheFirstUpdate) {
    UseStandardPacks();
    Preferences::LoadPreferences();
    EXPECT_TRUE(Preferences::InitializeGameDefaults());
    EXPECT_TRUE(Preferences::GameSaveRequested);
    EXPECT_FALSE(Exists("qvr_preferences.json"));

    Preferences::Update(false);
    const json global = ReadJson("qvr_preferences.json");
    EXPECT_EQ(global["PREFS_EXIST"], true);
    EXPECT_EQ(global["PREFS_VERSION"], 2);
    EXPECT_EQ(global["PREFS_GAME_STARTS"], 0);
    EXPECT_EQ(global["PREFS_LEVELS_WON"], 0);
    for (const char* key : {"SOUND_ON", "MUSIC_ON", "PREFS_VTL_VOICE_ON", "PREFS_RPC_ENABLED",
                            "PREFS_UPDATE_CHECK", "PREFS_GAME_CENTER_ENABLED"})
        EXPECT_EQ(global[key], true) << key;
    for (const char* key :
         {"PREFS_ROPES_CUT", "PREFS_SELECTED_CANDY", "PREFS_LAST_BOX", "PREFS_LAST_GAMEPACK"})
        EXPECT_EQ(global[key], 0) << key;
    // A SHA-256 hash has 32 bytes, which makes 64 hexadecimal digits.
    EXPECT_EQ(global["PREFS_SCORE_HASH"].get<std::string>().size(), 64u);
    // Keys name the pack first and the level second. Pack 0 opens slot 0 and pack 2 opens slot 1,
    // so each slot starts with the first level of its own first pack unlocked.
    EXPECT_EQ(Read("qvrsave_slot00.json"), "{\"UNLOCKED_0_0\":true}");
    EXPECT_EQ(Read("qvrsave_slot01.json"), "{\"UNLOCKED_2_0\":true}");
    EXPECT_FALSE(Exists("qvrsave_slot02.json"));  // only a coming-soon pack uses slot 2
}

// Without the settings file PREFS_EXIST is missing, just as on a first start. The defaults must
// then fill in the settings only and leave the loaded slot tables alone.
TEST_F(PreferencesLoad, ALostSettingsFileKeepsTheProgressOfEverySlot) {
    UseStandardPacks();
    Write("qvrsave_slot00.json", kSlot0);
    Write("qvrsave_slot01.json", kSlot1);
    // The capture has to exist before the constructor runs, since the load logs from inside it.
    ScopedLogCapture capture;
    Preferences preferences;  // loads and applies the defaults
    EXPECT_TRUE(capture->Contains("default settings restored", "SettingsRestored"));
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);
    // Pack 0 has 3 and 2 stars in kSlot0, which makes 5.
    EXPECT_EQ(Preferences::GetTotalStarsInBox(0), 5);
    EXPECT_TRUE(Preferences::GetBooleanForKey(PreferenceKeys::SoundOn));
    EXPECT_TRUE(Preferences::GetBooleanForKey(PreferenceKeys::Exist));

    Preferences::Update(true);
    // Compared as parsed JSON because kSlot0 does not list its keys in the sorted order the writer
    // uses.
    EXPECT_EQ(ReadJson("qvrsave_slot00.json"), json::parse(kSlot0));
    EXPECT_EQ(ReadJson("qvrsave_slot01.json"), json::parse(kSlot1));
    EXPECT_EQ(ReadJson("qvr_preferences.json")["PREFS_EXIST"], true);
}

TEST_F(PreferencesLoad, ACorruptSettingsFileIsKeptAsideAndTheProgressStays) {
    UseStandardPacks();
    // The text breaks off inside a value, so parsing fails as a whole and the complete PREFS_EXIST
    // entry before the break is not used either.
    const std::string broken = "{\"PREFS_EXIST\":true,\"SOUND_ON\":fal";
    Write("qvr_preferences.json", broken);
    Write("qvrsave_slot00.json", kSlot0);
    Write("qvrsave_slot01.json", kSlot1);
    ScopedLogCapture capture;
    Preferences preferences;
    EXPECT_TRUE(capture->Contains("Cannot load the global preferences file", "GlobalLoadFailed"));
    // The line about the file set aside says why.
    EXPECT_TRUE(
        capture->Contains("as qvr_preferences.json.corrupt instead of overwriting it "
                          "(qvr_preferences.json is not valid JSON: ",
                          "FileSetAside"));
    EXPECT_EQ(Read("qvr_preferences.json.corrupt"), broken);
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_1"), 2);
    EXPECT_EQ(Preferences::GetBoxIntForKey(1, "STARS_2_0"), 1);

    // Writes a fresh settings file under the normal name. SOUND_ON is true from the defaults, not
    // from the broken text, and the copy set aside must keep its exact bytes.
    Preferences::Update(true);
    EXPECT_EQ(ReadJson("qvr_preferences.json")["SOUND_ON"], true);
    EXPECT_EQ(ReadJson("qvrsave_slot00.json"), json::parse(kSlot0));
    EXPECT_EQ(Read("qvr_preferences.json.corrupt"), broken);

    // A second start reads the new settings; the kept copy is left alone.
    Preferences::LoadPreferences();
    EXPECT_TRUE(Preferences::GetBooleanForKey(PreferenceKeys::Exist));
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);
}

TEST_F(PreferencesLoad, ACorruptSlotFileIsKeptAsideUnderAFreeNameAndTheOthersLoad) {
    Write("qvr_preferences.json", kGlobal);
    // This is valid JSON, for which the reader returns false without throwing. The loader has to
    // notice the wrong shape itself and treat the file like a corrupt one.
    Write("qvrsave_slot00.json", "[\"not an object\"]");
    // The usual name for the copy is taken, so the new one gets a number in its name and the older
    // copy is not overwritten.
    Write("qvrsave_slot00.json.corrupt", "older");
    Write("qvrsave_slot01.json", kSlot1);
    ScopedLogCapture capture;
    Preferences::LoadPreferences();
    EXPECT_TRUE(capture->Contains("Cannot load preference file qvrsave_slot00.json", "SlotLoadFailed"));
    EXPECT_TRUE(
        capture->Contains("as qvrsave_slot00.json.1.corrupt instead of overwriting it "
                          "(qvrsave_slot00.json does not hold a JSON object)",
                          "FileSetAside"));
    EXPECT_EQ(Read("qvrsave_slot00.json.corrupt"), "older");
    EXPECT_EQ(Read("qvrsave_slot00.json.1.corrupt"), "[\"not an object\"]");
    // The file was moved, not copied, and the load does not put an empty one in its place.
    EXPECT_FALSE(Exists("qvrsave_slot00.json"));
    EXPECT_EQ(Preferences::GetBoxIntForKey(1, "STARS_2_0"), 1);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::WindowWidth), 1280);
}

TEST_F(PreferencesLoad, AnInterruptedWriteLeavesTheLastGoodState) {
    // A process killed after writing the temporary files and before renaming them.
    Write("qvr_preferences.json", kGlobal);
    Write("qvrsave_slot00.json", kSlot0);
    // One temporary file is cut short and the other is empty. Only the final names are read, so
    // neither can damage the good files beside them.
    Write("qvr_preferences.json.tmp", "{\"MUSIC_ON\":tr");
    Write("qvrsave_slot00.json.tmp", "");
    // Leftover temporary files are no reason for a warning, so nothing may be captured from this
    // level up.
    ScopedLogCapture capture(LogLevel::Warning);
    Preferences::LoadPreferences();
    EXPECT_TRUE(capture->Entries().empty());
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::MusicOn));
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);

    // One setting and one slot value change, so both files are written again and both leftover
    // temporary files have to be gone afterwards.
    Preferences::SetBooleanForKey(true, PreferenceKeys::MusicOn, true);
    Preferences::SetBoxIntForKey(0, "STARS_0_2", 1);
    Preferences::RequestSave();
    Preferences::Update(false);
    EXPECT_FALSE(Exists("qvr_preferences.json.tmp"));
    EXPECT_FALSE(Exists("qvrsave_slot00.json.tmp"));
    Preferences::LoadPreferences();
    EXPECT_TRUE(Preferences::GetBooleanForKey(PreferenceKeys::MusicOn));
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_2"), 1);
}

// The slot list reaches up to the highest slot number found, so a name such as slot 2000000000
// would ask for two billion tables if it were accepted. Numbers above MaxSaveSlot are ignored with
// a log line.
TEST_F(PreferencesLoad, HostileSlotFileNamesAreIgnored) {
    Write("qvr_preferences.json", kGlobal);
    for (const char* name : {"qvrsave_slot2000000000.json", "qvrsave_slot1000.json", "qvrsave_slot.json",
                             "qvrsave_slot-1.json", "qvrsave_slot1a.json", "qvrsave_slot99999999999.json"})
        Write(name, "{\"STARS_9_9\":3}");
    // The highest number that still loads: slot 999 makes BoxCount 1000, one more than
    // MaxSaveSlot.
    Write("qvrsave_slot999.json", "{\"STARS_9_9\":1}");
    ScopedLogCapture capture;
    Preferences::LoadPreferences();
    EXPECT_TRUE(capture->Contains("Ignoring save file qvrsave_slot2000000000.json", "SlotFileIgnored"));
    EXPECT_TRUE(capture->Contains("Ignoring save file qvrsave_slot1000.json", "SlotFileIgnored"));
    EXPECT_EQ(Preferences::BoxCount(), Preferences::MaxSaveSlot + 1);
    EXPECT_EQ(Preferences::GetBoxIntForKey(999, "STARS_9_9"), 1);
    // Slots 0 and 1 show that the data of a refused file does not end up under another number, for
    // example from "-1" or "1a".
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_9_9"), 0);
    EXPECT_EQ(Preferences::GetBoxIntForKey(1, "STARS_9_9"), 0);
}

TEST_F(PreferencesLoad, ASlotFileUnderAnotherNameIsRewrittenUnderItsOwnAndRemoved) {
    Write("qvr_preferences.json", kGlobal);
    // All three names parse to slot 7. The values 1, 2 and 3 under STARS_5_0 show which file won,
    // and STARS_5_1 is found only in an old file.
    Write("QVRSAVE_SLOT7.JSON", "{\"STARS_5_0\":1,\"STARS_5_1\":2}");
    Write("qvrsave_slot7.json", "{\"STARS_5_0\":2}");
    Write("qvrsave_slot07.json", "{\"STARS_5_0\":3}");
    ScopedLogCapture capture;
    Preferences::LoadPreferences();
    // The slot's own file wins; keys only the old files hold are kept.
    EXPECT_EQ(Preferences::GetBoxIntForKey(7, "STARS_5_0"), 3);
    EXPECT_EQ(Preferences::GetBoxIntForKey(7, "STARS_5_1"), 2);
    // Slot 7 is the highest, so the list covers slots 0 to 7.
    EXPECT_EQ(Preferences::BoxCount(), 8);
    EXPECT_FALSE(Exists("QVRSAVE_SLOT7.JSON"));
    EXPECT_FALSE(Exists("qvrsave_slot7.json"));
    // The merged table is already on disk when the load returns, which is what allows the old
    // files to be removed.
    EXPECT_EQ(Read("qvrsave_slot07.json"), "{\"STARS_5_0\":3,\"STARS_5_1\":2}");
    EXPECT_TRUE(
        capture->Contains("QVRSAVE_SLOT7.JSON was rewritten as qvrsave_slot07.json", "OldSlotFileRemoved"));

    // Newer progress is not overridden by the old file on a later start.
    Preferences::SetBoxIntForKey(7, "STARS_5_1", 3);
    Preferences::RequestSave();
    Preferences::Update(false);
    Preferences::LoadPreferences();
    EXPECT_EQ(Preferences::GetBoxIntForKey(7, "STARS_5_1"), 3);
}

TEST_F(PreferencesLoad, OldSlotFilesStayUntilTheirSlotIsWritten) {
    Write("QVRSAVE_SLOT2.JSON", "{\"STARS_1_0\":3}");
    // The slot's own name taken by a folder (not empty) makes the rewrite fail.
    Write("qvrsave_slot02.json/inside", "x");
    ScopedLogCapture capture;
    Preferences::LoadPreferences();
    EXPECT_TRUE(capture->Contains("Cannot write the migrated preference files", "MigratedWriteFailed"));
    // The request stays set after the failure, so a later Update tries again without a new change.
    EXPECT_TRUE(Preferences::GameSaveRequested);
    // At this point the old file is the only copy of the progress on disk.
    EXPECT_TRUE(Exists("QVRSAVE_SLOT2.JSON"));

    // With the name free again, the pending request is enough for Update to write the slot, and
    // only then is the old file deleted.
    std::filesystem::remove_all(Folder() / "qvrsave_slot02.json");
    Preferences::Update(false);
    EXPECT_FALSE(Exists("QVRSAVE_SLOT2.JSON"));
    EXPECT_EQ(Read("qvrsave_slot02.json"), "{\"STARS_1_0\":3}");
}

// The settings file says nothing about a slot, so game data found in it goes to slot 0. The load
// writes both files before it returns and leaves no save pending.
TEST_F(PreferencesLoad, GameDataInTheSettingsFileMovesToSlotZeroAtOnce) {
    Write("qvr_preferences.json", "{\"SOUND_ON\":true,\"STARS_0_0\":3,\"UNLOCKED_0_0\":true}");
    Write("qvrsave_slot01.json", "{\"STARS_2_0\":1}");
    Preferences::LoadPreferences();
    EXPECT_FALSE(Preferences::GameSaveRequested);
    EXPECT_EQ(Read("qvr_preferences.json"), "{\"SOUND_ON\":true}");
    EXPECT_EQ(Read("qvrsave_slot00.json"), "{\"STARS_0_0\":3,\"UNLOCKED_0_0\":true}");
    EXPECT_EQ(Read("qvrsave_slot01.json"), "{\"STARS_2_0\":1}");
}

TEST_F(PreferencesLoad, ConvertedValuesAreRewrittenInTheirOwnKind) {
    // The three numbers take different paths: 2 stays a number, 0 becomes false, and 5000000000
    // needs int64_t.
    Write("qvr_preferences.json", "{\"MUSIC_ON\":2,\"SOUND_ON\":0,\"PREFS_BIG\":5000000000}");
    Write("qvrsave_slot03.json", "{\"UNLOCKED_3_5\":1,\"UNLOCKED_3_6\":0,\"SCORE_3_5\":1.5}");
    Preferences::LoadPreferences();
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::SoundOn));
    // A stored 2 reads as false through the bool getter although it is not zero, while the int
    // getter still returns 2.
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::MusicOn));
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::MusicOn), 2);
    // 5000000000 minus 4294967296 is 705032704. Only the returned value is cut; the file keeps the
    // full number.
    EXPECT_EQ(Preferences::GetIntForKey("PREFS_BIG"), 705032704);  // low 32 bits of 5000000000
    EXPECT_TRUE(Preferences::GetBoxBoolForKey(3, "UNLOCKED_3_5"));
    EXPECT_EQ(Read("qvr_preferences.json"), "{\"MUSIC_ON\":2,\"PREFS_BIG\":5000000000,\"SOUND_ON\":false}");
    // SCORE_3_5 was 1.5, which is not a whole number. The reader refuses it, so it is gone once
    // the file is rewritten.
    EXPECT_EQ(Read("qvrsave_slot03.json"), "{\"UNLOCKED_3_5\":true,\"UNLOCKED_3_6\":false}");
    // Slots 0 to 2 exist as empty tables and are written as such.
    EXPECT_EQ(Preferences::BoxCount(), 4);
    for (const char* name : {"qvrsave_slot00.json", "qvrsave_slot01.json", "qvrsave_slot02.json"})
        EXPECT_EQ(Read(name), "{}") << name;
}

// Slot 3 exists only in memory here. The load empties its table but does not shorten the list, so
// BoxCount stays 4 although the highest file belongs to slot 1.
TEST_F(PreferencesLoad, ALoadReplacesWhatWasInMemoryAndKeepsTheSlotList) {
    Write("qvrsave_slot01.json", kSlot1);
    Preferences::SetStringForKey("x", PreferenceKeys::Locale, false);
    Preferences::SetBoxIntForKey(3, "STARS_9_0", 3);
    Preferences::LoadPreferences();
    EXPECT_EQ(Preferences::GetStringForKey(PreferenceKeys::Locale), "");
    EXPECT_EQ(Preferences::GetBoxIntForKey(3, "STARS_9_0"), 0);
    EXPECT_EQ(Preferences::BoxCount(), 4);
    EXPECT_EQ(Preferences::GetBoxIntForKey(1, "STARS_2_0"), 1);
    // The load cleared the changed marks: nothing is written.
    Preferences::RequestSave();
    Preferences::Update(false);
    EXPECT_FALSE(Exists("qvr_preferences.json"));
    EXPECT_FALSE(Exists("qvrsave_slot03.json"));
}
