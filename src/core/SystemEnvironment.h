// What the engine asks of the operating system: environment variables, the program's own file, the
// user's login name and home folder, memory use, the durable replacement of a file, and handing a
// link or folder to the desktop. The host
// installs the real answers at start (host/posix); until then a stand-in answers that nothing is
// known and writes files with the standard library alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace corvx {

class ISystemEnvironment {
public:
    virtual ~ISystemEnvironment() = default;

    // The variable's value; empty when unset.
    virtual std::string GetVariable(std::string_view name) const = 0;
    // The running program's file; empty when unknown.
    virtual std::filesystem::path ExecutablePath() const = 0;
    // The account's login name; empty when unknown.
    virtual std::string LoginName() const = 0;
    // $HOME, else the account's home folder; empty when unknown.
    virtual std::string HomeFolder() const = 0;
    // Bytes in use on the heap and resident bytes of the process; 0 when unknown.
    virtual int64_t HeapBytes() const = 0;
    virtual int64_t ResidentBytes() const = 0;
    // Writes `bytes` to a new temporary file beside `target` (a unique name, created exclusively, so
    // that two copies of the game never write through one file and a planted link is never followed),
    // flushes it to the disk, renames it over `target` and flushes the folder entry, so that a crash at
    // any moment leaves either the old or the new file. Throws std::system_error naming the file;
    // `target` is untouched and the temporary removed on failure. Where the folder can be locked against
    // other copies of the game, the lock is tried without waiting: while another process holds it the
    // call throws a std::system_error that IsFolderBusy recognises and writes nothing.
    virtual void ReplaceFile(const std::filesystem::path& target, std::string_view bytes) const = 0;
    // As ReplaceFile, for the last save before the process ends, which may not wait: a folder locked by
    // another process is written all the same (the exclusive temporary and the rename need no lock),
    // only the clean-up of leftovers that needs the lock is skipped.
    virtual void ReplaceFileEvenIfLocked(const std::filesystem::path& target, std::string_view bytes) const {
        ReplaceFile(target, bytes);
    }
    // Removes what writes killed before their rename left in `folder`: "<name>.tmp" and
    // "<name>.<anything>.tmp" for every name `isOwnFile` accepts. A temporary that another running copy
    // of the game is writing now is kept, and nothing is removed while another copy holds the folder's
    // lock. The stand-in knows no locks and removes nothing.
    virtual void RemoveLeftoverTemporaries(const std::filesystem::path& folder,
                                           const std::function<bool(std::string_view)>& isOwnFile) const {
        (void)folder;
        (void)isOwnFile;
    }
    // True for ReplaceFile's failure while another process holds the folder's lock.
    static bool IsFolderBusy(const std::system_error& error) {
        return error.code() == std::errc::resource_unavailable_try_again;
    }
    // Hands the heap's free pages back to the system. Called once after each screen change, when the
    // last screen's pictures and buffers are gone; never per frame.
    virtual void ReturnFreedHeap() const {}
    // Hands a link or a folder to the desktop's default handler without waiting for it; false when it
    // could not be started. The caller has already checked that the target is one it may open.
    virtual bool OpenWithDefaultHandler(const std::string& target) const {
        (void)target;
        return false;
    }
};

class SystemEnvironment {
public:
    // The installed environment, or the stand-in.
    static const ISystemEnvironment& Current();
    // Installs the host's environment; null restores the stand-in.
    static void Install(std::shared_ptr<const ISystemEnvironment> environment);
};

}  // namespace corvx
