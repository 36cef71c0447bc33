// Choosing the save folder once per process, moving files left beside the program into it, and the
// start-up notes kept until logging exists.
#include "save/SaveFolder.h"

#include "core/BoundedFile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>

#include "core/SystemEnvironment.h"
#include "platform/PlatformServices.h"
#include "save/FilePreferenceStore.h"
#include "save/Preferences.h"

namespace fs = std::filesystem;

namespace corvx {

namespace {

// Chooses the folder that saves are kept in, remembers it for the process, and records the
// passed-over folders whose files still have to be read. SaveDirectory leads the way: holding the
// folder lock, it gathers the possible places from the environment and tries them in order, and
// the first one that passes a real write test wins. When that is the folder beside the program,
// old files are moved into it. Messages from this phase go to a separate list with its own lock,
// until DrainStartupDiagnostics hands them over.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The lock covers all members. DetermineSaveDirectory uses them without locking because
// SaveDirectory already holds the lock; std::mutex is not recursive, so code reached from there
// must not call SaveDirectory or another function that takes it.
struct SaveFolderState {
    std::mutex lock;
    std::optional<std::string> directory;
    // Where progress went when the usual folder could not be written; shown to the player once.
    std::optional<std::string> movedNotice;
    // Folders passed over whose save files are read at load.
    std::vector<std::string> carryFrom;
    // Every save folder the start-up would try, in its order.
    std::vector<std::string> candidates;
};

SaveFolderState& FolderState() {
    // A local static is built on first use, and safely so when several threads arrive at once, so
    // the order of static initialization across source files does not matter.
    static SaveFolderState state;
    return state;
}

// Notes have a lock of their own because NoteStartup is called while the folder lock is held;
// sharing one mutex would deadlock.
struct NotesState {
    std::mutex lock;
    std::vector<StartupDiagnostic> notes;
};

NotesState& Notes() {
    static NotesState state;
    return state;
}

// An XDG variable counts only when it holds an absolute path.
std::string AbsoluteEnv(const char* name) {
    std::string value = SystemEnvironment::Current().GetVariable(name);
    return (!value.empty() && value.front() == '/') ? value : std::string();
}

// Two device values fill the upper and lower half of the seed, and the low four bits of each draw
// pick one digit. The text only has to keep the probe files of simultaneous starts apart.
std::string RandomHex32() {
    std::random_device device;
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (char& c : text) c = digits[generator() & 15];
    return text;
}

void RemoveLeftoverProbes(const std::string& folder) {
    // A probe lives for microseconds; one older than a minute was left by a start that was killed. A
    // younger one may belong to another copy of the game starting right now and is left alone.
    constexpr std::string_view prefix = ".write_test_";
    // This is the clock that last_write_time uses, so the two times can be compared directly.
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // A folder that cannot be opened, or an error while advancing, ends the loop quietly: the
    // cleanup is optional and must not stop the folder test.
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code entryError;
        // symlink_status does not follow links, so a link that happens to bear a probe's name is
        // left alone.
        if (!fs::is_regular_file(it->symlink_status(entryError)) || entryError) continue;
        const auto written = fs::last_write_time(it->path(), entryError);
        if (!entryError && written < cutoff) fs::remove(it->path(), entryError);
    }
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
    // The size test has to come first: with a longer suffix the unsigned subtraction below would
    // wrap around.
    return text.size() >= suffix.size() &&
           EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// The first well-formed entry decides, even when its value is unusable and the result is empty.
// With home "/home/u", the line XDG_DOCUMENTS_DIR="$HOME/Docs" gives "/home/u/Docs". An empty
// result makes the caller use its own default.
std::string SaveFolderPlaces::ParseDocumentsDir(std::string_view userDirsText, std::string_view home) {
    std::istringstream lines{std::string(userDirsText)};
    std::string line;
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR";
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        size_t pos = line.find_first_not_of(" \t", start + key.size());
        // Requiring the equals sign right after the key and its blanks also rules out longer names
        // that merely begin with the key.
        if (pos == std::string::npos || line[pos] != '=') continue;
        pos = line.find_first_not_of(" \t", pos + 1);
        if (pos == std::string::npos || line[pos] != '"') continue;
        const size_t close = line.find('"', pos + 1);
        if (close == std::string::npos) continue;
        std::string value = line.substr(pos + 1, close - pos - 1);
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            // The 5 is the length of "$HOME"; what follows, including its slash, is kept.
            value = std::string(home) + value.substr(5);
        }
        if (value.empty() || value.front() != '/') return {};
        return value;
    }
    return {};
}

// A place that cannot be determined stays empty, and DetermineSaveDirectory leaves empty places
// out.
SaveFolderPlaces SaveFolderPlaces::FromEnvironment() {
    SaveFolderPlaces places;
    const fs::path program = SystemEnvironment::Current().ExecutablePath();
    if (!program.empty()) places.BaseFolder = program.parent_path().string();

    const std::string home = AbsoluteEnv("HOME");
    std::string configHome = AbsoluteEnv("XDG_CONFIG_HOME");
    if (configHome.empty() && !home.empty()) configHome = home + "/.config";
    // The desktop's variable first (an absolute path only), then its settings file.
    places.DocumentsFolder = AbsoluteEnv("XDG_DOCUMENTS_DIR");
    if (places.DocumentsFolder.empty() && !configHome.empty()) {
        // Only a regular file of sensible size: a FIFO here would hang the start for ever.
        std::string text;
        try {
            text = BoundedFile::Read(fs::path(configHome) / "user-dirs.dirs", BoundedFile::SmallTextLimit);
        } catch (const std::exception& ex) {
            std::error_code ignored;
            // A missing file is normal and gets no note; only one that exists but could not be
            // read is mentioned. Either way the text stays empty and the default under the home
            // folder applies.
            if (fs::exists(fs::path(configHome) / "user-dirs.dirs", ignored))
                Preferences::NoteStartup(LogLevel::Warning,
                                         std::string("Ignoring the desktop's folder settings: ") + ex.what());
        }
        places.DocumentsFolder = ParseDocumentsDir(text, home);
    }
    if (places.DocumentsFolder.empty() && !home.empty()) places.DocumentsFolder = home + "/Documents";

    places.LocalDataFolder = AbsoluteEnv("XDG_DATA_HOME");
    if (places.LocalDataFolder.empty() && !home.empty()) places.LocalDataFolder = home + "/.local/share";
    return places;
}

std::string StartupDiagnostic::ToString() const {
    return "StartupDiagnostic { Level = " + std::string(LogLevelName(Level)) + ", Message = " + Message +
           " }";
}

std::string Preferences::SaveDirectory() {
    SaveFolderState& state = FolderState();
    std::lock_guard guard(state.lock);
    // The lock is held during the whole choice, so two threads cannot probe and migrate at the
    // same time; the second one waits and gets the stored answer.
    if (!state.directory) {
        state.directory = DetermineSaveDirectory(SaveFolderPlaces::FromEnvironment());
        NoteStartup(LogLevel::Information, "Using save directory: " + *state.directory);
    }
    return *state.directory;
}

// The next SaveDirectory call chooses afresh. A store already created by Store() is not replaced
// and keeps the folder it was given.
void Preferences::ForgetSaveDirectory() {
    SaveFolderState& state = FolderState();
    std::lock_guard guard(state.lock);
    state.directory.reset();
    state.movedNotice.reset();
    state.carryFrom.clear();
    state.candidates.clear();
}

std::vector<std::string> SaveFoldersToCarryOver() {
    SaveFolderState& state = FolderState();
    std::lock_guard guard(state.lock);
    return state.carryFrom;
}

// With candidates A, B and C, asking for B gives C. The text has to match a candidate exactly; the
// "." used as last resort is not one and gives an empty list.
std::vector<std::string> SaveFoldersAfter(const std::string& folder) {
    SaveFolderState& state = FolderState();
    std::lock_guard guard(state.lock);
    const auto at = std::find(state.candidates.begin(), state.candidates.end(), folder);
    if (at == state.candidates.end()) return {};
    return {at + 1, state.candidates.end()};
}

// Breaks after separators where possible: "/home/user/x" at width 7 becomes "/home/" and "user/x",
// since "user/" would bring the first line to 11.
std::string BreakPathIntoLines(std::string_view path, size_t width) {
    // With a width of 0 the cutting loop below would remove nothing from a piece and never end.
    width = std::max<size_t>(width, 1);
    std::string text;
    size_t lineLength = 0;
    size_t start = 0;
    while (start < path.size()) {
        // One piece: up to and including the next separator.
        size_t end = path.find('/', start);
        end = end == std::string_view::npos ? path.size() : end + 1;
        std::string_view piece = path.substr(start, end - start);
        start = end;
        // After this test the piece either fits on the rest of the line or starts an empty one, so
        // lineLength never exceeds width and the subtraction below cannot wrap.
        if (lineLength > 0 && lineLength + piece.size() > width) {
            text.push_back('\n');
            lineLength = 0;
        }
        // A piece longer than a line is cut.
        while (piece.size() > width - lineLength) {
            // Reached only at the start of a line: a piece of 10 at width 4 becomes 4, 4 and a
            // rest of 2.
            text.append(piece.substr(0, width - lineLength));
            text.push_back('\n');
            piece.remove_prefix(width - lineLength);
            lineLength = 0;
        }
        text.append(piece);
        lineLength += piece.size();
    }
    return text;
}

// A store set beforehand is used as it is, and then no folder is chosen here. Otherwise the first
// call makes the choice, with its probing and migration.
std::shared_ptr<IPreferenceStore> Preferences::Store() {
    if (!PlatformServices::PreferenceStore)
        PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(SaveDirectory());
    return PlatformServices::PreferenceStore;
}

// Call only with the folder lock held: it changes the shared notice and lists. It always returns a
// folder, in the worst case the current one, which is not tested.
std::string Preferences::DetermineSaveDirectory(const SaveFolderPlaces& places) {
    auto candidate = [](const std::string& place) {
        // An empty place has to stay empty; joined with the folder name it would become a path
        // relative to the current directory.
        return place.empty() ? std::string() : (fs::path(place) / SaveFolderName).string();
    };
    // The first folder tried that could not be written: progress kept elsewhere must not seem lost, so
    // the move is logged naming both folders and told to the player once.
    std::string refused;
    auto moved = [&refused](const std::string& folder) {
        // Nothing was refused when the first folder tried is the one in use, and then there is no
        // move to report.
        if (refused.empty()) return;
        NoteStartup(LogLevel::Warning, "The save folder " + refused +
                                           " cannot be written (full or read-only); progress is kept in " +
                                           folder + " now");
        // The popup's box is narrow and wraps at spaces only: only where progress is kept now (the log
        // names both folders), on short lines broken after the path's separators.
        FolderState().movedNotice = "Progress is now kept in\n" + BreakPathIntoLines(folder, NoticePathWidth);
    };
    // Progress on disk is never hidden: a folder passed over that can still be read is read at load.
    std::vector<std::string>& carry = FolderState().carryFrom;
    carry.clear();
    std::vector<std::string>& candidates = FolderState().candidates;
    candidates.clear();
    const bool besideProgram = !places.BaseFolder.empty() && !IsInsideMacAppBundle(places.BaseFolder);
    // The full list is recorded before anything is tried, so that SaveFoldersAfter can also name
    // the places behind the chosen one.
    for (const std::string& place :
         {besideProgram ? places.BaseFolder : std::string(), places.DocumentsFolder, places.LocalDataFolder})
        if (!place.empty()) candidates.push_back(candidate(place));
    auto passOver = [&](const std::string& folder) {
        // Only the first refusal is kept, as that is the folder where the player would expect the
        // progress.
        if (refused.empty()) refused = folder;
        std::error_code error;
        // A folder that could not even be created holds no saves, so only existing ones are kept
        // for reading.
        if (fs::is_directory(folder, error)) carry.push_back(folder);
    };
    if (besideProgram) {
        const std::string folder = candidate(places.BaseFolder);
        if (TryCreateDirectory(folder)) {
            // Files are moved only after the folder has passed the write test.
            MigrateOldSaveFiles(places.BaseFolder, folder);
            return folder;
        }
        passOver(folder);
        // Files an older version left beside the program could not be moved into that folder.
        std::error_code error;
        if (fs::is_directory(places.BaseFolder, error)) carry.push_back(places.BaseFolder);
    }
    for (const std::string& place : {places.DocumentsFolder, places.LocalDataFolder}) {
        const std::string folder = candidate(place);
        if (folder.empty()) continue;
        if (TryCreateDirectory(folder)) {
            moved(folder);
            return folder;
        }
        passOver(folder);
    }
    NoteStartup(LogLevel::Warning, "All save directory options failed, using current directory");
    // The full path is reported because the "." returned below would tell the reader of the
    // message nothing.
    moved(fs::current_path().string());
    return ".";
}

// An existing folder still has to pass the write test, since it may be read-only or on a full
// disk.
bool Preferences::TryCreateDirectory(const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (error) return false;
    }
    return IsDirectoryWritable(folder);
}

bool Preferences::IsDirectoryWritable(const std::string& folder) {
    RemoveLeftoverProbes(folder);
    const fs::path probe = fs::path(folder) / (".write_test_" + RandomHex32());
    bool written;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        out << "test";
        // Four bytes normally stay in the stream's buffer until the close, so a full disk shows
        // only here. The state is therefore checked after closing and not after the output.
        out.close();
        written = !out.fail();
    }
    std::error_code error;
    // Removal is tried even after a failed write, since an empty probe may have been created. A
    // folder where files can be written but not deleted is refused as well.
    const bool removed = fs::remove(probe, error) && !error;
    return written && removed;
}

std::optional<std::string> TakeSaveFolderMovedNotice() {
    SaveFolderState& state = FolderState();
    std::lock_guard guard(state.lock);
    std::optional<std::string> notice = std::move(state.movedNotice);
    // Moving out of an optional leaves it engaged, so without this reset the next call would
    // return a second, emptied notice.
    state.movedNotice.reset();
    return notice;
}

// Looks for a MacOS folder inside Contents inside a folder ending in .app, at the given folder or
// at any level above it. "/Applications/Game.app/Contents/MacOS" matches, and so does a subfolder
// of it.
bool Preferences::IsInsideMacAppBundle(const std::string& folder) {
    fs::path path = fs::path(folder).lexically_normal();
    if (path.filename().empty()) path = path.parent_path();
    while (!path.empty()) {
        const fs::path contents = path.parent_path();
        if (EqualsIgnoringAsciiCase(path.filename().string(), "MacOS") &&
            EqualsIgnoringAsciiCase(contents.filename().string(), "Contents") &&
            EndsWithIgnoringAsciiCase(contents.parent_path().filename().string(), ".app"))
            return true;
        // The root is its own parent, so without this the loop would never end for an absolute
        // path.
        if (contents == path) break;
        path = contents;
    }
    return false;
}

void Preferences::MigrateOldSaveFiles(const std::string& baseFolder, const std::string& saveFolder) {
    std::vector<std::string> names{std::string(GlobalFileName)};
    std::error_code error;
    if (fs::is_directory(baseFolder, error)) {
        std::vector<std::string> slotNames = FilePreferenceStore(baseFolder).EnumerateBoxSlots();
        // Sorting makes the result independent of the directory's order. Of two names that differ
        // only in case, the one with the earlier capital is taken and the other is skipped below.
        std::sort(slotNames.begin(), slotNames.end());
        for (const std::string& name : slotNames) {
            int32_t slot = 0;
            const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                return EqualsIgnoringAsciiCase(n, name);
            });
            // The parsed number is not used; the call only confirms that the name is a slot
            // file's.
            if (!known && TryParseBoxSlotFromFileName(name, slot)) names.push_back(name);
        }
    }
    for (const std::string& name : names) {
        const fs::path from = fs::path(baseFolder) / name;
        const fs::path to = fs::path(saveFolder) / name;
        std::error_code existsError;
        // A file already in the save folder wins. On POSIX systems the rename would silently
        // replace it, so the old file stays where it is instead.
        if (!fs::exists(from, existsError) || fs::exists(to, existsError)) continue;
        std::error_code moveError;
        // A rename cannot cross file systems. A failure leaves the file in its place, adds a note
        // and does not keep the other files from being moved.
        fs::rename(from, to, moveError);
        if (moveError)
            NoteStartup(LogLevel::Warning, "Failed to migrate " + name + ": " + moveError.message());
        else
            NoteStartup(LogLevel::Information, "Migrated " + name + " to new save directory");
    }
}

void Preferences::NoteStartup(LogLevel level, std::string message) {
    NotesState& state = Notes();
    std::lock_guard guard(state.lock);
    state.notes.push_back({level, std::move(message)});
}

std::vector<StartupDiagnostic> Preferences::DrainStartupDiagnostics() {
    NotesState& state = Notes();
    std::lock_guard guard(state.lock);
    std::vector<StartupDiagnostic> drained = std::move(state.notes);
    // A moved-from vector is only guaranteed to be valid, not empty; clearing it makes sure that
    // no note is delivered twice.
    state.notes.clear();
    return drained;
}

}  // namespace corvx
