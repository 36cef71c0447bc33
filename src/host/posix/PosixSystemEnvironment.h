// The system environment of a POSIX system with Linux's /proc: environment variables, the program's
// file, the account, memory use and durable file replacement (fsync and rename).
#pragma once

#include "core/SystemEnvironment.h"

namespace corvx {

class PosixSystemEnvironment final : public ISystemEnvironment {
public:
    std::string GetVariable(std::string_view name) const override;
    // /proc/self/exe.
    std::filesystem::path ExecutablePath() const override;
    std::string LoginName() const override;
    std::string HomeFolder() const override;
    // mallinfo2's bytes in use (small blocks and mapped ones).
    int64_t HeapBytes() const override;
    // VmRSS of /proc/self/status.
    int64_t ResidentBytes() const override;
    // malloc_trim: free pages anywhere in the heap, not only above the trim threshold at its top.
    void ReturnFreedHeap() const override;
    // Under an advisory lock (flock) on the target's folder, tried without waiting, so that two copies
    // of the game write one file at a time; leftovers of writes that were killed ("<name>.*.tmp") are
    // removed first. The temporary is locked (flock) while it is written, so that a clean-up in another
    // copy can tell it from a leftover.
    void ReplaceFile(const std::filesystem::path& target, std::string_view bytes) const override;
    void ReplaceFileEvenIfLocked(const std::filesystem::path& target, std::string_view bytes) const override;
    // Under the folder's lock, tried without waiting (skipped while another copy holds it); a temporary
    // is removed only when no process holds the lock its writer takes on it, so a write that is under way
    // in another copy is never cut short.
    void RemoveLeftoverTemporaries(const std::filesystem::path& folder,
                                   const std::function<bool(std::string_view)>& isOwnFile) const override;
    // "xdg-open" with the target as its one argument, started without a shell and not waited for.
    bool OpenWithDefaultHandler(const std::string& target) const override;

    // Installs a PosixSystemEnvironment as the process's system environment.
    static void InstallForProcess();

private:
    static void Replace(const std::filesystem::path& target, std::string_view bytes, bool evenIfLocked);
};

}  // namespace corvx
