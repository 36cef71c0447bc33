// The preference store on a folder of the file system, replacing files atomically.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "save/IPreferenceStore.h"

namespace corvx {

class FilePreferenceStore : public IPreferenceStore {
public:
    explicit FilePreferenceStore(std::string directory) : directory_(std::move(directory)) {}

    std::string Directory() const override { return directory_; }
    // Creates the folder when missing, then replaces the file atomically (WriteFileAtomically).
    void Write(const std::string& fileName, const std::string& text) override;
    void WriteEvenIfLocked(const std::string& fileName, const std::string& text) override;
    // Regular files of the folder itself whose names match "qvrsave_slot*.json", letter case ignored;
    // empty when the folder does not exist.
    std::vector<std::string> EnumerateBoxSlots() const override;

    // Writes `bytes` to a new temporary file beside `target` (a unique name, created exclusively),
    // flushes it to the disk, renames it over `target` and flushes the folder entry, so that a crash
    // at any moment leaves either the old or the new file. Throws std::system_error naming the file;
    // the old file is untouched on failure.
    static void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

private:
    std::filesystem::path PrepareFolder(const std::string& fileName) const;

    std::string directory_;
};

}  // namespace corvx
