// The preference store on a folder: atomic replacement of files and the listing of slot files.
#include "save/FilePreferenceStore.h"

#include <stdexcept>
#include <system_error>

#include "core/SystemEnvironment.h"
#include "save/SaveFolder.h"

namespace corvx {

namespace {

// A plain file name: no folder part, not "." or "..", so a write cannot leave the store's folder.
bool IsPlainFileName(std::string_view name) {
    // A NUL is refused too: system calls end a path there and would reach a shorter name.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

void FilePreferenceStore::WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    SystemEnvironment::Current().ReplaceFile(target, bytes);
}

// Checks the name before touching the disk, so a refused name creates no folder.
std::filesystem::path FilePreferenceStore::PrepareFolder(const std::string& fileName) const {
    if (!IsPlainFileName(fileName)) throw std::invalid_argument("Not a plain file name: '" + fileName + "'");
    const std::filesystem::path folder(directory_);
    std::error_code error;
    // An existing folder is no error here, though the call then returns false; hence the test of
    // `error` and not of the result.
    std::filesystem::create_directories(folder, error);
    if (error) throw std::system_error(error, "Cannot create the folder " + folder.string());
    return folder / fileName;
}

void FilePreferenceStore::Write(const std::string& fileName, const std::string& text) {
    WriteFileAtomically(PrepareFolder(fileName), text);
}

void FilePreferenceStore::WriteEvenIfLocked(const std::string& fileName, const std::string& text) {
    SystemEnvironment::Current().ReplaceFileEvenIfLocked(PrepareFolder(fileName), text);
}

std::vector<std::string> FilePreferenceStore::EnumerateBoxSlots() const {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(directory_, error);
    // A missing or unreadable folder counts as having no slots.
    if (error) return names;
    constexpr std::string_view prefix = "qvrsave_slot", suffix = ".json";
    for (const std::filesystem::directory_iterator end; it != end;) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // The shortest match is "qvrsave_slot.json", 12 + 5 = 17 characters with nothing between;
        // reading a slot number from the name is left to the caller. An entry whose type cannot be
        // read is skipped, not thrown on.
        if (name.size() >= prefix.size() + suffix.size() && StartsWithIgnoringAsciiCase(name, prefix) &&
            EndsWithIgnoringAsciiCase(name, suffix) && it->is_regular_file(typeError))
            names.push_back(name);
        // Advancing through `error` avoids the exception `++it` could throw; after a failure the
        // names gathered so far are still returned.
        it.increment(error);
        if (error) break;
    }
    // Directory order is unspecified, so a caller that depends on order must sort.
    return names;
}

}  // namespace corvx
