// File watches: a callback whenever one file of a folder is created, changed or renamed into place.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace corvx {

// Watching stops when the watch is disposed (or destroyed).
class IFileWatch {
public:
    virtual ~IFileWatch() = default;
    virtual void Dispose() = 0;
};

class IFileWatcherFactory {
public:
    virtual ~IFileWatcherFactory() = default;
    // The callback runs on a thread of the watcher; callers hand it to a locked gate of their own.
    virtual std::shared_ptr<IFileWatch> Watch(const std::string& folder, const std::string& fileName,
                                              std::function<void()> callback) = 0;
};

}  // namespace corvx
