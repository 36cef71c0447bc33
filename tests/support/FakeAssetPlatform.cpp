// The fake asset platform.
#include "support/FakeAssetPlatform.h"

#include <stdexcept>

namespace corvx::testing {

// Answers from the size table alone: a path has an image only if a test listed it, and each handle
// handed out is also kept for inspection. The scope object puts one such platform into the global
// slot and empties it on destruction.
std::optional<PixelSize> FakeAssetPlatform::ImageDimensions(const std::string& path) {
    auto found = sizes.find(path);
    if (found == sizes.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<ITextureHandle> FakeAssetPlatform::Load(const std::string& path) {
    // Checked first, so a path set to fail throws even when it is unlisted.
    if (failLoadFor && *failLoadFor == path) throw std::runtime_error("Could not decode PNG '" + path + "'.");
    if (loadNothing || !sizes.contains(path)) return nullptr;
    auto handle = std::make_shared<RecordingTextureHandle>(path);
    loaded.emplace_back(path, handle);
    return handle;
}

ScopedFakeAssetPlatform::ScopedFakeAssetPlatform() : platform_(std::make_shared<FakeAssetPlatform>()) {
    AssetPlatform::Current = platform_;
}

ScopedFakeAssetPlatform::~ScopedFakeAssetPlatform() {
    AssetPlatform::Current.reset();
}

}  // namespace corvx::testing
