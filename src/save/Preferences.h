// The game's persistent store: the global settings table and one progress table per save slot, their
// JSON files in the save folder, lazy saving with retries, defaults, totals and unlock states.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Log.h"

namespace corvx {

class IPreferenceStore;
struct SaveFolderPlaces;

// A stored value: int32, int64, bool or text.
using PreferenceValue = std::variant<int32_t, int64_t, bool, std::string>;
// Keys compared exactly, letter case included.
using PreferenceTable = std::map<std::string, PreferenceValue, std::less<>>;

enum class UNLOCKEDSTATE : int32_t { LOCKED = 0, UNLOCKED = 1, JUSTUNLOCKED = 2, JUSTUNLOCKEDWITHCHEAT = 3 };

// A note made before logging exists; the program's entry logs it once logging is set up.
struct StartupDiagnostic {
    LogLevel Level = LogLevel::Information;
    std::string Message;

    bool operator==(const StartupDiagnostic&) const = default;
    std::string ToString() const;
};

class PreferencesLog {
public:
    static constexpr LogEvent SaveGaveUp{1031, "SaveGaveUp", LogLevel::Error,
                                         "Cannot save preferences, giving up after {Attempts} attempts"};
    static constexpr LogEvent SaveRetrying{
        1032, "SaveRetrying", LogLevel::Warning,
        "Cannot save preferences (attempt {Attempt} of {MaxAttempts}), retrying shortly"};
    static constexpr LogEvent SaveRecovered{1056, "SaveRecovered", LogLevel::Information,
                                            "Preferences saved again in {Folder} after failed saves"};
    static constexpr LogEvent SaveLostAtExit{
        1057, "SaveLostAtExit", LogLevel::Error,
        "Cannot save preferences in {Folder} before the game ends; the changes since the last save are lost"};
    static constexpr LogEvent SaveFolderMoved{
        1058, "SaveFolderMoved", LogLevel::Warning,
        "The save folder {OldFolder} cannot be written ({Reason}); progress is kept in {Folder} now"};
    static constexpr LogEvent GlobalLoadFailed{1033, "GlobalLoadFailed", LogLevel::Error,
                                               "Cannot load the global preferences file"};
    static constexpr LogEvent SlotLoadFailed{1034, "SlotLoadFailed", LogLevel::Error,
                                             "Cannot load preference file {FileName}"};
    static constexpr LogEvent MigratedWriteFailed{1035, "MigratedWriteFailed", LogLevel::Error,
                                                  "Cannot write the migrated preference files"};
    static constexpr LogEvent FileSetAside{1036, "FileSetAside", LogLevel::Warning,
                                           "Kept the unreadable preference file {FileName} as {SetAsideName} "
                                           "instead of overwriting it ({Reason})"};
    static constexpr LogEvent SetAsideFailed{1037, "SetAsideFailed", LogLevel::Error,
                                             "Cannot keep the preference file {FileName} aside ({Reason})"};
    static constexpr LogEvent SlotFileIgnored{
        1038, "SlotFileIgnored", LogLevel::Warning,
        "Ignoring save file {FileName}: save slots run from 0 to {MaxSlot}"};
    static constexpr LogEvent SlotOutOfRange{
        1039, "SlotOutOfRange", LogLevel::Warning,
        "Ignoring a change of {Key} in save slot {Slot}: save slots run from 0 to {MaxSlot}"};
    static constexpr LogEvent ValueIgnored{
        1044, "ValueIgnored", LogLevel::Warning,
        "Ignoring the saved value of {Key} in {FileName}: {Value} is not a whole number"};
    static constexpr LogEvent ValueOutOfRange{
        1059, "ValueOutOfRange", LogLevel::Warning,
        "The saved value of {Key} in {FileName} is {Value}, outside {Least} to {Most}; it is read as {Kept}"};
    static constexpr LogEvent ProgressReset{
        1047, "ProgressReset", LogLevel::Warning,
        "Saved scores are beyond what the levels can give; progress reset to a new game. The old save "
        "files were kept as {KeptFiles}"};
    static constexpr LogEvent SettingsRestored{
        1040, "SettingsRestored", LogLevel::Warning,
        "The settings were missing or unreadable; default settings restored, saved progress kept"};
    static constexpr LogEvent ProgressCarriedOver{
        1048, "ProgressCarriedOver", LogLevel::Warning,
        "Progress and settings found in {OldFolder} were carried over to {Folder}"};
    static constexpr LogEvent CarryOverUnreadable{
        1049, "CarryOverUnreadable", LogLevel::Warning,
        "Cannot read {FileName} in the former save folder {OldFolder}; it is left as it is"};
    static constexpr LogEvent OldSlotFileRemoved{
        1045, "OldSlotFileRemoved", LogLevel::Information,
        "Save file {FileName} was rewritten as {NewFileName} and removed"};
    static constexpr LogEvent OldSlotFileRemoveFailed{1046, "OldSlotFileRemoveFailed", LogLevel::Warning,
                                                      "Cannot remove the old save file {FileName}"};
};

// Every member is process-wide; the object exists so that the launch step has one construction that
// loads the files and applies the defaults. All table operations belong to the main thread.
class Preferences {
public:
    // Loads the files, then applies the defaults (InitializeGameDefaults).
    Preferences();

    static constexpr int32_t MaxSaveAttempts = 5;
    static constexpr int64_t FirstRetryWaitMs = 250;
    // Highest save slot number: slot files and slot changes beyond it are ignored with a warning, so a
    // stray file name or a bad pack setting cannot make the slot list grow without bound.
    static constexpr int32_t MaxSaveSlot = 999;
    static constexpr std::string_view GlobalFileName = "qvr_preferences.json";
    static constexpr std::string_view SaveFolderName = "Corvanta_SaveData";
    // Left in a folder that took the progress during play because the save folder kept failing; while
    // it is there, a start that can write an earlier folder again carries the progress back.
    static constexpr std::string_view MovedHereFileName = "progress-moved-here.txt";
    // The most a level gives: its stars, and its score (three stars and the whole time bonus). A saved
    // value beyond them was not earned in play and is read as the nearest that can be.
    static constexpr int32_t MaxLevelStars = 3;
    static constexpr int32_t MaxLevelScore = 6000;
    // The longest line of a path in the notice of a moved save folder.
    static constexpr size_t NoticePathWidth = 18;

    // A save was asked for and has not been carried out; may be set directly.
    static inline bool GameSaveRequested = false;

    // Seams to parts of the game that are wired in at start-up. `RootSelectedPack` gives the root
    // controller's selected pack and is empty while there is no root controller;
    // `MonotonicMilliseconds` replaces the steady clock (tests).
    static inline std::function<int32_t()> RootSelectedPack;
    static inline std::function<int64_t()> MonotonicMilliseconds;

    // Global table. A missing key, or one that holds another kind, gives 0, false or the empty text;
    // an int64 read as int32 gives its low 32 bits.
    static int32_t GetIntForKey(std::string_view key);
    static bool GetBooleanForKey(std::string_view key);
    static std::string GetStringForKey(std::string_view key);
    static void SetIntForKey(int32_t value, const std::string& key, bool requestSave);
    static void SetBooleanForKey(bool value, const std::string& key, bool requestSave);
    static void SetStringForKey(const std::string& value, const std::string& key, bool requestSave);
    // Adds one to the counter under `key` (0 when missing); a counter at the largest int32 stays there.
    static void CountOne(const std::string& key, bool requestSave);

    // Save slots. Getters on a slot without a table give the default and do not grow the list;
    // setters on a slot outside 0..MaxSaveSlot are ignored with a warning.
    // The slot's table, growing the list to it; throws std::out_of_range outside 0..MaxSaveSlot.
    static PreferenceTable& EnsureBoxData(int32_t slot);
    static int32_t BoxCount();
    static int32_t GetBoxIntForKey(int32_t slot, std::string_view key);
    static bool GetBoxBoolForKey(int32_t slot, std::string_view key);
    static std::string GetBoxStringForKey(int32_t slot, std::string_view key);
    static void SetBoxIntForKey(int32_t slot, const std::string& key, int32_t value);
    static void SetBoxBoolForKey(int32_t slot, const std::string& key, bool value);
    static void SetBoxStringForKey(int32_t slot, const std::string& key, const std::string& value);
    static void RemoveBoxKey(int32_t slot, std::string_view key);
    static void ClearAllBoxData();
    static void MarkAllDirty();

    // Saving and loading.
    static void RequestSave();
    // Carries out a requested save; failures are retried after 250, 500, 1000 and 2000 ms (a forced
    // update does not wait). After the fifth, and when the last save fails, the whole progress is written
    // into the next folder the start-up would choose (SaveFoldersAfter) and kept there from then on; the
    // player is told once where (TakeSaveFailedNotice). When no folder takes it, the changed marks stay:
    // the progress lives in memory only, each later request tries once more (quietly), the player is told
    // so once, until a save gets through again. A forced update is the last save: its failure is logged
    // as lost.
    static void Update(bool force);
    // The sentence for the player once saves were given up: where progress is kept now, or that it is
    // in memory only, where saving fails and why; none otherwise, and none again until a save has got
    // through and another spell of failures began.
    static std::optional<std::string> TakeSaveFailedNotice();
    // True from a given-up save until the next one that gets through.
    static bool SaveFailing();
    // Writes the files whose table changed; a failure stops the pass and is thrown.
    static void WritePreferenceFiles();
    // Replaces every table with the files' contents. A file that cannot be read or parsed is logged
    // and renamed with a ".corrupt" suffix, so that the next save does not overwrite it.
    static void LoadPreferences();

    // Save folder and start-up notes.
    static std::string SaveDirectory();
    static std::shared_ptr<IPreferenceStore> Store();
    static std::string DetermineSaveDirectory(const SaveFolderPlaces& places);
    static bool TryCreateDirectory(const std::string& folder);
    static bool IsDirectoryWritable(const std::string& folder);
    static bool IsInsideMacAppBundle(const std::string& folder);
    static void MigrateOldSaveFiles(const std::string& baseFolder, const std::string& saveFolder);
    static void NoteStartup(LogLevel level, std::string message);
    static std::vector<StartupDiagnostic> DrainStartupDiagnostics();

    // Files and JSON.
    static std::string GetBoxSaveFileName(int32_t slot);
    static bool TryParseBoxSlotFromFileName(std::string_view fileName, int32_t& slot);
    static bool IsGameDataKey(std::string_view key);
    static std::string SerializeToJson(const PreferenceTable& table);
    // Throws nlohmann::json::parse_error on text that is not strict JSON, storing nothing; a root that
    // is not an object stores nothing and gives false. True when a stored value was converted. Values
    // dropped or brought into range are logged naming the key and `fileName`.
    static bool DeserializeFromJsonRouted(std::string_view text, PreferenceTable& globalTable,
                                          PreferenceTable& slotTable,
                                          std::string_view fileName = "the preferences document");
    static bool TryReadJsonValue(std::string_view key, const nlohmann::json& element, PreferenceValue& value,
                                 bool& converted, std::string_view fileName = "the preferences document");

    // Game data.
    static std::string GetPackLevelKey(std::string_view prefix, int32_t pack, int32_t level);
    static UNLOCKEDSTATE GetUnlockedForPackLevel(int32_t slot, int32_t pack, int32_t level);
    static void SetUnlockedForPackLevel(int32_t slot, UNLOCKEDSTATE state, int32_t pack, int32_t level);
    static std::string UnlockedStateName(UNLOCKEDSTATE state);
    static int32_t GetTotalStars();
    static int32_t GetTotalStarsInBox(int32_t slot);
    static int32_t GetTotalStarsInPack(int32_t slot, int32_t pack);
    static int32_t GetTotalScore();
    static bool IsPackPerfect(int32_t slot, int32_t pack);
    static int32_t GetLastGamePack();
    static int32_t GetLastBox();
    static bool IsSlotEntryPack(int32_t pack);
    // Every pack of the pack list, those without levels included.
    static int32_t PackListSize();
    static void EnsureSlotEntryPacksUnlocked();
    static void SetScoreHash();

    // Defaults. InitializeGameDefaults gives true on the first start: no settings and no preference
    // file at all. Settings lost while progress files exist get their defaults back without a reset.
    static bool InitializeGameDefaults();
    static void ResetToDefaults();
    static void ResetMusicSound();
    static void EnsureVoicePreference();
    static void SetRpcPreferenceInJson();
    static void SetUpdateCheckPreferenceInJson();

    // Empties every table, mark, request, note and the chosen save folder (tests run each case on a
    // clean process state).
    static void Reset();

    // How many set-aside copies of one file are kept ("<name>.corrupt", "<name>.1.corrupt", ...).
    static constexpr int32_t KeptAsideCopies = 5;

private:
    static void ForgetSaveDirectory();
    static bool CheckSlot(int32_t slot, std::string_view key);
    static void StoreInBox(int32_t slot, const std::string& key, PreferenceValue value);
    static void StoreGlobal(const std::string& key, PreferenceValue value, bool requestSave);
    static void ApplyGlobalDefaults(bool onlyMissing);
    static bool ScoresLookTampered();
    static bool RouteJsonObject(const nlohmann::json& object, PreferenceTable& globalTable,
                                PreferenceTable& slotTable, std::string_view fileName);
    static bool LoadFile(const std::string& fileName, PreferenceTable& slotTable, bool& converted);
    static void SetAside(const std::string& fileName, const std::string& reason);
    // Writes the whole progress into the first folder after the store's that takes it and keeps the
    // store there, logging the move and telling the player; false, with the store as it was, when none
    // takes it.
    static bool MoveToNextSaveFolder(const std::exception& failure);
    // Reads the save files of a folder the game could not save in (never writing there) and adds what
    // the tables lack or hold less of: unknown keys, more stars, a better score, an unlocked level. True
    // when the tables changed.
    static bool CarryOverFrom(const std::string& folder);
    // Moves (or copies) the store's file `fileName` to the first free "<name>[.N].<suffix>" after
    // removing the oldest such copies beyond KeptAsideCopies; the name used. Throws std::system_error.
    static std::string KeepAside(const std::string& fileName, const std::string& suffix, bool move);
    // Before a reset of the progress: a copy of every slot file is kept as "<name>.reset".
    static std::vector<std::string> KeepSlotFilesBeforeReset();
    static void RemoveOldSlotFiles(int32_t slot);
};

// Paces the host's saves: Preferences::Update(false) at most once a second, the first one a second
// after construction, so that a burst of changes costs one write per changed file.
class PreferencesSaveGate {
public:
    static constexpr int64_t IntervalMs = 1000;

    explicit PreferencesSaveGate(int64_t nowMs) : nextFlushMs_(nowMs + IntervalMs) {}
    // Runs Update(false) when a second has passed since the last one; true when it ran.
    bool Tick(int64_t nowMs);

private:
    int64_t nextFlushMs_;
};

}  // namespace corvx
