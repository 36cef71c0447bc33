// An asset platform for tests that knows image sizes by path without decoding anything, hands out
// counting texture handles and records what it was asked; plus a scope that installs one.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/IAssetPlatform.h"
#include "support/RecordingRenderBackend.h"

namespace corvx::testing {

class FakeAssetPlatform : public IAssetPlatform {
public:
    // Image sizes by content path; a path not listed is unknown.
    std::map<std::string, PixelSize> sizes;
    // Load hands out no handle while set (the headless platform's behaviour).
    bool loadNothing = false;
    // Load raises std::runtime_error for this path.
    std::optional<std::string> failLoadFor;

    // Every handle Load made, by path in load order.
    std::vector<std::pair<std::string, std::shared_ptr<RecordingTextureHandle>>> loaded;
    std::vector<std::string> freed;

    void AddImage(const std::string& path, int width, int height) { sizes[path] = {width, height}; }

    std::optional<PixelSize> ImageDimensions(const std::string& path) override;
    std::shared_ptr<ITextureHandle> Load(const std::string& path) override;
    std::shared_ptr<ITextureHandle> TintedRegion(const std::shared_ptr<ITextureHandle>&, int, int, int, int,
                                                 RGBAColor) override {
        return nullptr;
    }
    void PrepareImage(const std::string&) override {}
    bool IsImageReady(const std::string&) override { return true; }
    void DiscardPreparedImage(const std::string&) override {}
    int64_t TakePeakPreparedPixelBytes() override { return 0; }
    void FreeImage(const std::string& path) override { freed.push_back(path); }
    std::shared_ptr<FontGeneric> Font(const std::string&) override { return nullptr; }
    void ClearFontCache() override {}
    void DiscardDeviceResources() override {}
};

// Installs a fresh fake as the process's asset platform and empties the slot again afterwards.
class ScopedFakeAssetPlatform {
public:
    ScopedFakeAssetPlatform();
    ~ScopedFakeAssetPlatform();
    ScopedFakeAssetPlatform(const ScopedFakeAssetPlatform&) = delete;
    ScopedFakeAssetPlatform& operator=(const ScopedFakeAssetPlatform&) = delete;

    FakeAssetPlatform& operator*() { return *platform_; }
    FakeAssetPlatform* operator->() { return platform_.get(); }

private:
    std::shared_ptr<FakeAssetPlatform> platform_;
};

}  // namespace corvx::testing
