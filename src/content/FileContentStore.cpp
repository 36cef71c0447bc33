// Content paths resolved below one root folder, and the process-wide default content store.
#include "content/FileContentStore.h"

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "content/ContentPaths.h"
#include "platform/PlatformServices.h"

namespace corvx {

// Maps relative content paths to files below one root and supplies the process-wide store that
// does so. Resolve unifies separators before its checks, so they see the path in the form that is
// joined. GetContentStore builds a store on the executable's content folder unless one is already
// set.
FileContentStore::FileContentStore(std::string root) : root_(std::move(root)) {}

std::string FileContentStore::Resolve(std::string_view relativePath) const {
    constexpr char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    std::string path(relativePath);
    for (char& c : path)
        if (c == '\\' || c == '/') c = separator;
    if (path.find('\0') != std::string::npos)
        throw std::invalid_argument("Content path '" + path.substr(0, path.find('\0')) +
                                    "' contains a NUL character.");
    // On Windows a path with a leading separator but no drive is not absolute, hence the second
    // test.
    if (std::filesystem::path(path).is_absolute() || (!path.empty() && path.front() == separator))
        throw std::invalid_argument("Content path '" + path +
                                    "' is absolute; content paths are relative to the content folder.");
    // Compares whole components, so a name such as "a..b" passes.
    for (const auto& part : std::filesystem::path(path))
        if (part == "..")
            throw std::invalid_argument("Content path '" + path +
                                        "' leaves the content folder through '..'.");
    // An empty root leaves the path relative to the working folder.
    if (root_.empty() || path.empty()) return root_ + path;
    return root_.back() == separator ? root_ + path : root_ + separator + path;
}

std::shared_ptr<IContentStore> PlatformServices::GetContentStore() {
    // Worker threads (level scans, localization loads) may ask first; create the default store once.
    static std::mutex creation;
    std::lock_guard lock(creation);
    if (!ContentStore)
        ContentStore = std::make_shared<FileContentStore>(ContentPaths::GetContentRootAbsolute());
    return ContentStore;
}

}  // namespace corvx
