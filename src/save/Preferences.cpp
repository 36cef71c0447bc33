// Preferences: the tables with their changed marks, typed access, loading, lazy saving with retries.
#include "save/Preferences.h"

#include "core/BoundedFile.h"
#include "core/JsonNesting.h"
#include "core/SystemEnvironment.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/ProcessSlots.h"
#include "platform/PlatformServices.h"
#include "save/FilePreferenceStore.h"
#include "save/IPreferenceStore.h"
#include "save/PreferencesState.h"
#include "save/SaveFolder.h"

namespace fs = std::filesystem;

namespace corvx {

PreferencesState& PreferencesState::Get() {
    static PreferencesState state;
    return state;
}

namespace {

std::shared_ptr<ILogger> Logger() {
    return Log::For("Preferences");
}

class PreferencesSaveLog {
public:
    static constexpr LogEvent SaveFolderBusy{
        1730419263, "SaveFolderBusy", LogLevel::Warning,
        "Another program holds the save folder's lock; the save is tried again on a later frame"};
};

int64_t NowMilliseconds() {
    if (Preferences::MonotonicMilliseconds) return Preferences::MonotonicMilliseconds();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int32_t ReadInt(const PreferenceTable& table, std::string_view key) {
    const auto it = table.find(key);
    if (it == table.end()) return 0;
    if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
    // The low 32 bits, as the two's complement conversion gives them.
    if (const auto* v = std::get_if<int64_t>(&it->second)) return static_cast<int32_t>(*v);
    return 0;
}

bool ReadBool(const PreferenceTable& table, std::string_view key) {
    const auto it = table.find(key);
    if (it == table.end()) return false;
    const auto* v = std::get_if<bool>(&it->second);
    return v && *v;
}

std::string ReadString(const PreferenceTable& table, std::string_view key) {
    const auto it = table.find(key);
    if (it == table.end()) return {};
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

const PreferenceTable* BoxOrNull(int32_t slot) {
    const auto& boxes = PreferencesState::Get().boxData;
    return (slot >= 0 && static_cast<size_t>(slot) < boxes.size()) ? &boxes[slot] : nullptr;
}

std::string ReadTextFile(const fs::path& path) {
    return BoundedFile::Read(path, BoundedFile::SaveFileLimit);
}

// Reads a preference file's document; anything but a JSON object is an unreadable file.
nlohmann::json ReadDocument(const fs::path& path) {
    const std::string text = ReadTextFile(path);
    JsonNesting::Check(text, path.filename().string());
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& ex) {
        throw std::runtime_error(path.filename().string() + " is not valid JSON: " + ex.what());
    }
    if (!document.is_object())
        throw std::runtime_error(path.filename().string() + " does not hold a JSON object");
    return document;
}

}  // namespace

Preferences::Preferences() {
    LoadPreferences();
    InitializeGameDefaults();
}

void Preferences::Reset() {
    PreferencesState::Get() = PreferencesState{};
    GameSaveRequested = false;
    RootSelectedPack = nullptr;
    MonotonicMilliseconds = nullptr;
    ForgetSaveDirectory();
    DrainStartupDiagnostics();
}

// ---- Global table --------------------------------------------------------------------------------

int32_t Preferences::GetIntForKey(std::string_view key) {
    return ReadInt(PreferencesState::Get().globalValues, key);
}

bool Preferences::GetBooleanForKey(std::string_view key) {
    return ReadBool(PreferencesState::Get().globalValues, key);
}

std::string Preferences::GetStringForKey(std::string_view key) {
    return ReadString(PreferencesState::Get().globalValues, key);
}

void Preferences::StoreGlobal(const std::string& key, PreferenceValue value, bool requestSave) {
    PreferencesState& state = PreferencesState::Get();
    state.globalValues.insert_or_assign(key, std::move(value));
    state.globalDirty = true;
    if (requestSave) RequestSave();
}

void Preferences::SetIntForKey(int32_t value, const std::string& key, bool requestSave) {
    StoreGlobal(key, value, requestSave);
}

void Preferences::CountOne(const std::string& key, bool requestSave) {
    const int32_t count = GetIntForKey(key);
    StoreGlobal(key, count == std::numeric_limits<int32_t>::max() ? count : count + 1, requestSave);
}

void Preferences::SetBooleanForKey(bool value, const std::string& key, bool requestSave) {
    StoreGlobal(key, value, requestSave);
}

void Preferences::SetStringForKey(const std::string& value, const std::string& key, bool requestSave) {
    StoreGlobal(key, value, requestSave);
}

// ---- Save slots ----------------------------------------------------------------------------------

PreferenceTable& Preferences::EnsureBoxData(int32_t slot) {
    if (slot < 0 || slot > MaxSaveSlot)
        throw std::out_of_range("Save slot " + std::to_string(slot) + " out of range");
    auto& boxes = PreferencesState::Get().boxData;
    if (boxes.size() <= static_cast<size_t>(slot)) boxes.resize(static_cast<size_t>(slot) + 1);
    return boxes[slot];
}

int32_t Preferences::BoxCount() {
    return static_cast<int32_t>(PreferencesState::Get().boxData.size());
}

int32_t Preferences::GetBoxIntForKey(int32_t slot, std::string_view key) {
    const PreferenceTable* box = BoxOrNull(slot);
    return box ? ReadInt(*box, key) : 0;
}

bool Preferences::GetBoxBoolForKey(int32_t slot, std::string_view key) {
    const PreferenceTable* box = BoxOrNull(slot);
    return box && ReadBool(*box, key);
}

std::string Preferences::GetBoxStringForKey(int32_t slot, std::string_view key) {
    const PreferenceTable* box = BoxOrNull(slot);
    return box ? ReadString(*box, key) : std::string();
}

bool Preferences::CheckSlot(int32_t slot, std::string_view key) {
    if (slot >= 0 && slot <= MaxSaveSlot) return true;
    Log::Write(*Logger(), PreferencesLog::SlotOutOfRange, key, slot, MaxSaveSlot);
    return false;
}

void Preferences::StoreInBox(int32_t slot, const std::string& key, PreferenceValue value) {
    if (!CheckSlot(slot, key)) return;
    EnsureBoxData(slot).insert_or_assign(key, std::move(value));
    PreferencesState::Get().dirtyBoxes.insert(slot);
}

void Preferences::SetBoxIntForKey(int32_t slot, const std::string& key, int32_t value) {
    StoreInBox(slot, key, value);
}

void Preferences::SetBoxBoolForKey(int32_t slot, const std::string& key, bool value) {
    StoreInBox(slot, key, value);
}

void Preferences::SetBoxStringForKey(int32_t slot, const std::string& key, const std::string& value) {
    StoreInBox(slot, key, value);
}

void Preferences::RemoveBoxKey(int32_t slot, std::string_view key) {
    auto& boxes = PreferencesState::Get().boxData;
    if (slot < 0 || static_cast<size_t>(slot) >= boxes.size()) return;
    const auto it = boxes[slot].find(key);
    if (it == boxes[slot].end()) return;
    boxes[slot].erase(it);
    PreferencesState::Get().dirtyBoxes.insert(slot);
}

void Preferences::ClearAllBoxData() {
    for (PreferenceTable& box : PreferencesState::Get().boxData) box.clear();
    MarkAllDirty();
}

void Preferences::MarkAllDirty() {
    PreferencesState& state = PreferencesState::Get();
    state.globalDirty = true;
    for (int32_t i = 0; i < BoxCount(); ++i) state.dirtyBoxes.insert(i);
}

// ---- Saving --------------------------------------------------------------------------------------

void Preferences::RequestSave() {
    GameSaveRequested = true;
}

void Preferences::WritePreferenceFiles() {
    PreferencesState& state = PreferencesState::Get();
    const std::shared_ptr<IPreferenceStore> store = Store();
    const auto write = [&](const std::string& name, const std::string& text) {
        if (state.writeEvenIfLocked)
            store->WriteEvenIfLocked(name, text);
        else
            store->Write(name, text);
    };
    // Slot files first: when progress moves out of the settings file into a slot file, the slot file
    // is on the disk before the settings file forgets it, so a kill between the two loses nothing.
    for (int32_t i = 0; i < BoxCount(); ++i) {
        if (!state.dirtyBoxes.contains(i)) continue;
        write(GetBoxSaveFileName(i), SerializeToJson(state.boxData[i]));
        state.dirtyBoxes.erase(i);
        RemoveOldSlotFiles(i);
    }
    if (state.globalDirty) {
        write(std::string(GlobalFileName), SerializeToJson(state.globalValues));
        state.globalDirty = false;
    }
}

namespace {

// Why a save failed, in the player's words; the log keeps the system's own.
std::string SaveFailureReason(const std::exception& failure) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
        const std::error_code code = system->code();
        if (code == std::errc::no_space_on_device) return "the disk is full";
        if (code == std::errc::read_only_file_system) return "the disk is read-only";
        if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
            return "the folder cannot be written";
    }
    return "the files cannot be written";
}

}  // namespace

std::optional<std::string> Preferences::TakeSaveFailedNotice() {
    return std::exchange(PreferencesState::Get().saveFailedNotice, std::nullopt);
}

bool Preferences::SaveFailing() {
    return PreferencesState::Get().saveFailing;
}

bool Preferences::MoveToNextSaveFolder(const std::exception& failure) {
    const std::shared_ptr<IPreferenceStore> failing = Store();
    const std::string from = failing->Directory();
    PreferencesState& state = PreferencesState::Get();
    for (const std::string& folder : SaveFoldersAfter(from)) {
        if (!TryCreateDirectory(folder)) continue;
        PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(folder);
        // Only the changed files would be written: the new folder needs every one. Its mark first, so
        // that a later start in the old folder finds the progress here.
        MarkAllDirty();
        try {
            Store()->Write(std::string(MovedHereFileName),
                           "Progress was moved here from " + from +
                               " because it could not be saved there; it goes back once that folder can be "
                               "written again.\n");
            WritePreferenceFiles();
        } catch (const std::exception&) {
            continue;
        }
        // Names read in the old folder have no file in this one.
        state.oldSlotFiles.clear();
        const std::string reason = SaveFailureReason(failure);
        Log::Write(*Logger(), PreferencesLog::SaveFolderMoved, from, reason, folder);
        // The popup's box is narrow and wraps at spaces only: the folder on short lines.
        state.saveFailedNotice = static_cast<char>(std::toupper(static_cast<unsigned char>(reason.front()))) +
                                 reason.substr(1) + ".\nProgress is now kept in\n" +
                                 BreakPathIntoLines(folder, NoticePathWidth);
        return true;
    }
    PlatformServices::PreferenceStore = failing;
    return false;
}

void Preferences::Update(bool force) {
    if (!GameSaveRequested) return;
    PreferencesState& state = PreferencesState::Get();
    if (!force && state.saveRetryCount > 0 && NowMilliseconds() < state.nextSaveRetryTime) return;
    // Saving succeeded somewhere: the request is done and a spell of failures is over.
    const auto saved = [&state] {
        GameSaveRequested = false;
        state.saveRetryCount = 0;
        state.saveFailing = false;
    };
    const auto failed = [&state, force, &saved](const std::exception& ex) {
        if (force || state.saveFailing) {
            // The last save, or another try while the progress is in memory only: nothing comes after it
            // to retry, so another folder is tried at once.
            if (MoveToNextSaveFolder(ex)) {
                saved();
                return;
            }
            if (force)
                Log::WriteException(*Logger(), PreferencesLog::SaveLostAtExit, ex, Store()->Directory());
            // Already told and logged: the progress stays in memory and the next change tries again.
            GameSaveRequested = false;
            state.saveRetryCount = 0;
            return;
        }
        state.saveRetryCount += 1;
        if (state.saveRetryCount >= MaxSaveAttempts) {
            Log::WriteException(*Logger(), PreferencesLog::SaveGaveUp, ex, state.saveRetryCount);
            if (MoveToNextSaveFolder(ex)) {
                saved();
                return;
            }
            GameSaveRequested = false;
            state.saveRetryCount = 0;
            state.saveFailing = true;
            // The popup's box is narrow and wraps at spaces only: the folder on short lines.
            state.saveFailedNotice =
                "Cannot save progress in\n" + BreakPathIntoLines(Store()->Directory(), NoticePathWidth) +
                "\n(" + SaveFailureReason(ex) + ").\nNo folder can take it: it is in memory only.";
        } else {
            state.nextSaveRetryTime = NowMilliseconds() + (FirstRetryWaitMs << (state.saveRetryCount - 1));
            Log::WriteException(*Logger(), PreferencesLog::SaveRetrying, ex, state.saveRetryCount,
                                MaxSaveAttempts);
        }
    };
    // The last save (forced, at the end) cannot wait for a later frame, so it writes also while another
    // program holds the folder's lock.
    state.writeEvenIfLocked = force;
    try {
        WritePreferenceFiles();
        state.folderBusyLogged = false;
        if (state.saveFailing) {
            Log::Write(*Logger(), PreferencesLog::SaveRecovered, Store()->Directory());
            state.saveFailedNotice.reset();
        }
        saved();
    } catch (const std::system_error& ex) {
        if (ISystemEnvironment::IsFolderBusy(ex)) {
            // Another program holds the folder's lock: nothing was written and nothing is lost; the
            // save is tried again on the next update, without waiting here and without counting as a
            // failed attempt.
            if (!state.folderBusyLogged)
                Log::WriteException(*Logger(), PreferencesSaveLog::SaveFolderBusy, ex);
            state.folderBusyLogged = true;
        } else {
            failed(ex);
        }
    } catch (const std::exception& ex) {
        failed(ex);
    }
    state.writeEvenIfLocked = false;
}

bool PreferencesSaveGate::Tick(int64_t nowMs) {
    if (nowMs < nextFlushMs_) return false;
    Preferences::Update(false);
    nextFlushMs_ = nowMs + IntervalMs;
    return true;
}

// A slot file that was read under another name than its own (other letter case, other zero padding)
// would be read again on the next start and could override newer progress; once the slot's own file
// is written, the old name goes.
void Preferences::RemoveOldSlotFiles(int32_t slot) {
    PreferencesState& state = PreferencesState::Get();
    const auto it = state.oldSlotFiles.find(slot);
    if (it == state.oldSlotFiles.end()) return;
    const fs::path folder(Store()->Directory());
    const fs::path current = folder / GetBoxSaveFileName(slot);
    for (const std::string& name : it->second) {
        std::error_code error;
        // On a file system that ignores letter case the old name may be the file just written.
        if (fs::equivalent(folder / name, current, error)) continue;
        fs::remove(folder / name, error);
        if (error)
            Log::WriteException(*Logger(), PreferencesLog::OldSlotFileRemoveFailed, std::system_error(error),
                                name);
        else
            Log::Write(*Logger(), PreferencesLog::OldSlotFileRemoved, name, GetBoxSaveFileName(slot));
    }
    state.oldSlotFiles.erase(it);
}

// ---- Loading -------------------------------------------------------------------------------------

namespace {

// Copies set aside as "<name>.<suffix>", "<name>.1.<suffix>", ...: the newest few are kept.
std::vector<fs::path> AsideCopies(const fs::path& folder, const std::string& fileName,
                                  const std::string& suffix) {
    std::vector<fs::path> copies;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return copies;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        const std::string name = it->path().filename().string();
        if (name == fileName + "." + suffix) {
            copies.push_back(it->path());
            continue;
        }
        const std::string head = fileName + ".", tail = "." + suffix;
        if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string number = name.substr(head.size(), name.size() - head.size() - tail.size());
        if (number.find_first_not_of("0123456789") == std::string::npos) copies.push_back(it->path());
    }
    return copies;
}

// Removes the oldest copies until there is room for one more.
void MakeRoomForAsideCopy(const fs::path& folder, const std::string& fileName, const std::string& suffix) {
    std::vector<fs::path> copies = AsideCopies(folder, fileName, suffix);
    if (static_cast<int32_t>(copies.size()) < Preferences::KeptAsideCopies) return;
    std::vector<std::pair<fs::file_time_type, fs::path>> byAge;
    for (fs::path& copy : copies) {
        std::error_code error;
        byAge.emplace_back(fs::last_write_time(copy, error), std::move(copy));
    }
    std::sort(byAge.begin(), byAge.end());
    for (size_t i = 0; i + Preferences::KeptAsideCopies <= byAge.size(); ++i) {
        std::error_code error;
        fs::remove(byAge[i].second, error);
    }
}

}  // namespace

std::string Preferences::KeepAside(const std::string& fileName, const std::string& suffix, bool move) {
    const fs::path folder(Store()->Directory());
    MakeRoomForAsideCopy(folder, fileName, suffix);
    std::error_code error;
    for (int n = 0; n < 1000; ++n) {
        const std::string aside =
            fileName + (n == 0 ? std::string() : "." + std::to_string(n)) + "." + suffix;
        // Any entry at the name, a dangling link included, is kept; only a free name is used.
        std::error_code statusError;
        if (fs::symlink_status(folder / aside, statusError).type() != fs::file_type::not_found) continue;
        if (move)
            fs::rename(folder / fileName, folder / aside, error);
        else
            fs::copy_file(folder / fileName, folder / aside, fs::copy_options::none, error);
        if (error) break;
        return aside;
    }
    if (!error) error = std::make_error_code(std::errc::file_exists);
    throw std::system_error(error, "Cannot keep " + fileName + " aside");
}

// Moves an unreadable file aside as "<name>.corrupt" (the newest few such copies are kept) so that
// the next save cannot overwrite what may still be recovered from it.
void Preferences::SetAside(const std::string& fileName, const std::string& reason) {
    try {
        Log::Write(*Logger(), PreferencesLog::FileSetAside, fileName, KeepAside(fileName, "corrupt", true),
                   reason);
    } catch (const std::system_error& ex) {
        Log::WriteException(*Logger(), PreferencesLog::SetAsideFailed, ex, fileName, reason);
    }
}

namespace {

bool IsProgressCount(std::string_view key) {
    return key.starts_with("STARS_") || key.starts_with("SCORE_");
}

std::optional<int64_t> WholeNumber(const PreferenceValue& value) {
    if (const auto* v = std::get_if<int32_t>(&value)) return *v;
    if (const auto* v = std::get_if<int64_t>(&value)) return *v;
    return std::nullopt;
}

// Adds to `into` what `from` holds beyond it; true when anything changed.
bool MergeCarried(PreferenceTable& into, const PreferenceTable& from, bool progress) {
    bool changed = false;
    for (const auto& [key, value] : from) {
        const auto found = into.find(key);
        if (found == into.end()) {
            into.emplace(key, value);
            changed = true;
            continue;
        }
        if (!progress) continue;
        if (IsProgressCount(key)) {
            const auto had = WholeNumber(found->second), old = WholeNumber(value);
            if (old && (!had || *old > *had)) {
                found->second = value;
                changed = true;
            }
        } else if (key.starts_with("UNLOCKED_") && !key.starts_with("UNLOCKED_STATE_")) {
            const auto* old = std::get_if<bool>(&value);
            const auto* had = std::get_if<bool>(&found->second);
            if (old && *old && !(had && *had)) {
                found->second = true;
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace

bool Preferences::CarryOverFrom(const std::string& oldFolder) {
    PreferencesState& state = PreferencesState::Get();
    std::vector<std::pair<int32_t, std::string>> files;
    std::error_code error;
    if (fs::is_regular_file(fs::path(oldFolder) / GlobalFileName, error))
        files.emplace_back(0, std::string(GlobalFileName));
    for (std::string& name : FilePreferenceStore(oldFolder).EnumerateBoxSlots()) {
        int32_t slot = 0;
        if (TryParseBoxSlotFromFileName(name, slot) && slot <= MaxSaveSlot)
            files.emplace_back(slot, std::move(name));
    }
    bool changed = false;
    for (const auto& [slot, name] : files) {
        PreferenceTable global, box;
        try {
            RouteJsonObject(ReadDocument(fs::path(oldFolder) / name), global, box,
                            (fs::path(oldFolder) / name).string());
        } catch (const std::exception& ex) {
            // Read only: an unreadable file there is not set aside, it is not this folder's.
            Log::WriteException(*Logger(), PreferencesLog::CarryOverUnreadable, ex, name, oldFolder);
            continue;
        }
        if (MergeCarried(state.globalValues, global, false)) {
            state.globalDirty = true;
            changed = true;
        }
        if (!box.empty() && MergeCarried(EnsureBoxData(slot), box, true)) {
            state.dirtyBoxes.insert(slot);
            changed = true;
        }
    }
    return changed;
}

// Reads one file into the tables; false, after logging and setting the file aside, when it cannot be
// read or parsed. Nothing of a file is stored unless the whole document parsed.
bool Preferences::LoadFile(const std::string& fileName, PreferenceTable& slotTable, bool& converted) {
    try {
        const nlohmann::json document = ReadDocument(fs::path(Store()->Directory()) / fileName);
        converted = RouteJsonObject(document, PreferencesState::Get().globalValues, slotTable,
                                    (fs::path(Store()->Directory()) / fileName).string()) ||
                    converted;
        return true;
    } catch (const std::exception& ex) {
        if (fileName == GlobalFileName)
            Log::WriteException(*Logger(), PreferencesLog::GlobalLoadFailed, ex);
        else
            Log::WriteException(*Logger(), PreferencesLog::SlotLoadFailed, ex, fileName);
        SetAside(fileName, ex.what());
        return false;
    }
}

void Preferences::LoadPreferences() {
    PreferencesState& state = PreferencesState::Get();
    state.globalValues.clear();
    for (PreferenceTable& box : state.boxData) box.clear();
    state.globalDirty = false;
    state.dirtyBoxes.clear();
    state.oldSlotFiles.clear();
    state.anyFileFound = false;

    const std::shared_ptr<IPreferenceStore> store = Store();
    const fs::path folder(store->Directory());
    // Every start, whatever kind (windowed, headless, playtest), first clears what a killed save left.
    SystemEnvironment::Current().RemoveLeftoverTemporaries(folder, [](std::string_view name) {
        int32_t slot = 0;
        return name == GlobalFileName || TryParseBoxSlotFromFileName(name, slot);
    });
    bool needsRewrite = false;
    std::error_code error;
    if (fs::exists(folder / GlobalFileName, error)) {
        state.anyFileFound = true;
        PreferenceTable& slot0 = EnsureBoxData(0);
        LoadFile(std::string(GlobalFileName), slot0, needsRewrite);
        // Game-data keys in the global file belong in slot 0's own file.
        needsRewrite = needsRewrite || !slot0.empty();
    }

    // Files under another name than their slot's own are read first, so that the slot's own file
    // (the one this game writes) wins where both hold a key.
    struct SlotFile {
        int32_t slot;
        std::string name;
        bool own;
    };
    std::vector<SlotFile> files;
    for (std::string& name : store->EnumerateBoxSlots()) {
        int32_t slot = 0;
        if (!TryParseBoxSlotFromFileName(name, slot)) continue;
        if (slot > MaxSaveSlot) {
            Log::Write(*Logger(), PreferencesLog::SlotFileIgnored, name, MaxSaveSlot);
            continue;
        }
        const bool own = name == GetBoxSaveFileName(slot);
        files.push_back({slot, std::move(name), own});
    }
    std::sort(files.begin(), files.end(), [](const SlotFile& a, const SlotFile& b) {
        return std::tie(a.own, a.slot, a.name) < std::tie(b.own, b.slot, b.name);
    });
    for (const SlotFile& file : files) {
        state.anyFileFound = true;
        if (LoadFile(file.name, EnsureBoxData(file.slot), needsRewrite) && !file.own) {
            state.oldSlotFiles[file.slot].push_back(file.name);
            state.dirtyBoxes.insert(file.slot);
        }
    }

    // Progress left in a folder the game could not save in this start is read too, so that the player
    // never sees less than is on disk; the next save writes it into this folder.
    bool carried = false;
    for (const std::string& old : SaveFoldersToCarryOver()) {
        std::error_code sameError;
        if (fs::equivalent(old, folder, sameError)) continue;
        if (CarryOverFrom(old)) {
            carried = true;
            if (state.carryLogged.insert(old).second)
                Log::Write(*Logger(), PreferencesLog::ProgressCarriedOver, old, folder.string());
        }
    }
    // Progress moved during play to a later folder, because this one kept failing, comes back once
    // this folder can be written again: read like the folders passed over, and that folder's mark is
    // removed once the progress is saved here.
    std::vector<std::string> cameBack;
    for (const std::string& later : SaveFoldersAfter(folder.string())) {
        std::error_code error;
        if (!fs::is_regular_file(fs::path(later) / MovedHereFileName, error) ||
            fs::equivalent(later, folder, error))
            continue;
        cameBack.push_back(later);
        if (CarryOverFrom(later)) {
            carried = true;
            if (state.carryLogged.insert(later).second)
                Log::Write(*Logger(), PreferencesLog::ProgressCarriedOver, later, folder.string());
        }
    }
    if (carried) {
        state.anyFileFound = true;
        RequestSave();
    }
    if (!cameBack.empty()) {
        try {
            WritePreferenceFiles();
            for (const std::string& later : cameBack) {
                std::error_code error;
                fs::remove(fs::path(later) / MovedHereFileName, error);
            }
        } catch (const std::exception& ex) {
            // The marks stay: the next start carries the progress back again.
            Log::WriteException(*Logger(), PreferencesLog::MigratedWriteFailed, ex);
        }
    }

    if (needsRewrite) MarkAllDirty();
    if (needsRewrite || !state.oldSlotFiles.empty()) {
        try {
            WritePreferenceFiles();
        } catch (const std::exception& ex) {
            Log::WriteException(*Logger(), PreferencesLog::MigratedWriteFailed, ex);
            RequestSave();
        }
    }
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("Preferences", ProcessSlots::Phase::State, &Preferences::Reset);
}  // namespace

}  // namespace corvx
