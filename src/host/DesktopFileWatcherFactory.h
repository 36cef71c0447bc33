// The desktop's file watches through inotify: one watch per file, its notices on a thread of its own.
#pragma once

#include "platform/IFileWatcherFactory.h"

namespace corvx {

class DesktopFileWatcherFactory final : public IFileWatcherFactory {
public:
    // Calls back on writes that complete, creations and renames into place of `fileName` in `folder`;
    // not on deletions. Returns null when the folder cannot be watched.
    std::shared_ptr<IFileWatch> Watch(const std::string& folder, const std::string& fileName,
                                      std::function<void()> callback) override;
};

}  // namespace corvx
