// Temporary content folders for tests that read content files.
#include "support/TempContentFolder.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

#include "app/HeadlessAssetPlatform.h"
#include "content/FileContentStore.h"
#include "content/ResourceMgr.h"
#include "platform/IAssetPlatform.h"
#include "platform/PlatformServices.h"

namespace corvx::testing {

// Gives a test its own content directory on disk and points process-wide services at it for as
// long as the object lives. The constructor creates the directory and installs a store on it,
// Write fills it, and ServeResources then swaps the resource manager and asset platform too.
// Destruction runs the other way: the derived class puts back manager and platform before the base
// puts back the store and deletes the directory.
TempContentFolder::TempContentFolder() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    // The random number keeps test processes apart, the counter the folders within one process.
    base_ = std::filesystem::temp_directory_path() /
            ("corvx-content-" + std::to_string(random()) + "-" + std::to_string(counter++));
    root_ = base_ / "content";
    std::filesystem::create_directories(root_);
    previous_ = PlatformServices::ContentStore;
    PlatformServices::ContentStore = std::make_shared<FileContentStore>(root_.string());
}

TempContentFolder::~TempContentFolder() {
    PlatformServices::ContentStore = previous_;
    std::error_code ignored;
    // With an error code passed, a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(base_, ignored);
}

void TempContentFolder::Write(std::string_view relativePath, std::string_view bytes) const {
    WriteFile(root_ / std::filesystem::path(relativePath), bytes);
}

void TempContentFolder::WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open ends up here too, since it leaves the stream in a failed state.
    if (!file) throw std::runtime_error("Could not write test file " + path.string());
}

TempResourceFolder::~TempResourceFolder() {
    // Without ServeResources nothing was saved, and restoring would install null pointers.
    if (!serving_) return;
    ResourceMgr::Shared(previousManager_);
    AssetPlatform::Current = previousPlatform_;
}

void TempResourceFolder::ServeResources() {
    // Only the first call saves; a second would record this folder's own manager and platform as
    // the previous ones.
    if (!serving_) {
        previousManager_ = ResourceMgr::Shared();
        previousPlatform_ = AssetPlatform::Current;
        serving_ = true;
    }
    ResourceMgr::Shared(std::make_shared<ResourceMgr>());
    AssetPlatform::Current = std::make_shared<HeadlessAssetPlatform>(Root().string());
}

}  // namespace corvx::testing
