// The places a save folder may go, as this platform finds them, and the letter-case rules of the
// save folder's file names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvx {

// Folders tried in order for the save folder; an empty one is passed over.
struct SaveFolderPlaces {
    std::string BaseFolder;       // the folder that holds the program
    std::string DocumentsFolder;  // the user's documents folder
    std::string LocalDataFolder;  // the user's local application-data folder

    bool operator==(const SaveFolderPlaces&) const = default;

    // This process: the program's folder; $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR entry of
    // "user-dirs.dirs" in $XDG_CONFIG_HOME (else $HOME/.config), else $HOME/Documents; $XDG_DATA_HOME
    // (else $HOME/.local/share). A variable that is not an absolute path is passed over.
    static SaveFolderPlaces FromEnvironment();
    // The XDG_DOCUMENTS_DIR entry of a "user-dirs.dirs" text with $HOME expanded; empty when absent.
    static std::string ParseDocumentsDir(std::string_view userDirsText, std::string_view home);
};

// Once: the sentence telling the player where progress is kept when the usual save folder could not be
// written at start; none when it could, and none again after the first call.
std::optional<std::string> TakeSaveFolderMovedNotice();

// The folders whose save files are read and carried over at load because the game could not save in
// them this start (the usual save folder, a full or read-only one, and the program's folder when that
// folder could not be made), in the order tried; empty when the usual folder was used.
std::vector<std::string> SaveFoldersToCarryOver();

// The save folders the start-up would have chosen after `folder` (the documents folder, then the local
// data folder), in its order; empty when `folder` is not one the start-up tried. Where progress goes
// when the save folder keeps failing during play.
std::vector<std::string> SaveFoldersAfter(const std::string& folder);

// The notice's path broken after its separators into lines of at most `width` characters, so that the
// popup can show a long path whole (a path holds no spaces to wrap at).
std::string BreakPathIntoLines(std::string_view path, size_t width);

// ASCII letters compared without regard to case; other bytes compared exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix);

}  // namespace corvx
