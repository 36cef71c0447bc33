// The installed system environment and the stand-in used before the host installs one.
#include "core/SystemEnvironment.h"

#include <atomic>
#include <cstdio>
#include <system_error>

namespace corvx {

namespace {

// Knows nothing of the system; replaces files through the standard library, without flushing them.
class StandInEnvironment final : public ISystemEnvironment {
public:
    std::string GetVariable(std::string_view) const override { return {}; }
    std::filesystem::path ExecutablePath() const override { return {}; }
    std::string LoginName() const override { return {}; }
    std::string HomeFolder() const override { return {}; }
    int64_t HeapBytes() const override { return 0; }
    int64_t ResidentBytes() const override { return 0; }

    void ReplaceFile(const std::filesystem::path& target, std::string_view bytes) const override {
        static std::atomic<uint64_t> counter{0};
        std::filesystem::path temporary;
        std::FILE* out = nullptr;
        for (int attempt = 0; attempt < 100 && !out; ++attempt) {
            temporary = target;
            temporary += "." + std::to_string(counter.fetch_add(1)) + ".tmp";
            // "x": created exclusively, never through an existing file or link.
            out = std::fopen(temporary.c_str(), "wbx");
        }
        if (!out)
            throw std::system_error(std::make_error_code(std::errc::io_error),
                                    "Cannot create " + temporary.string());
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        const bool closed = std::fclose(out) == 0;
        if (!written || !closed) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw std::system_error(std::make_error_code(std::errc::io_error),
                                    "Cannot write " + temporary.string());
        }
        std::error_code error;
        std::filesystem::rename(temporary, target, error);
        if (error) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw std::system_error(error, "Cannot replace " + target.string());
        }
    }
};

std::shared_ptr<const ISystemEnvironment>& Installed() {
    static std::shared_ptr<const ISystemEnvironment> installed;
    return installed;
}

}  // namespace

const ISystemEnvironment& SystemEnvironment::Current() {
    static const StandInEnvironment standIn;
    const std::shared_ptr<const ISystemEnvironment> installed = std::atomic_load(&Installed());
    // The host installs its environment once at start and never removes it while threads run, so
    // the reference stays valid for the caller.
    return installed ? *installed : standIn;
}

void SystemEnvironment::Install(std::shared_ptr<const ISystemEnvironment> environment) {
    std::atomic_store(&Installed(), std::move(environment));
}

}  // namespace corvx
