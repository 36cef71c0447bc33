// The asset platform of runs without a window: image sizes come from "images/image_dimensions.json"
// instead of decoding images, nothing is uploaded, and every font is a HeadlessFont.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/IAssetPlatform.h"

namespace corvx {

// A member a content document must have is missing.
class KeyNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A member holds a value of the wrong form.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HeadlessAssetPlatform : public IAssetPlatform {
public:
    // Reads the manifest below the content root beside the executable.
    HeadlessAssetPlatform();
    // Reads the manifest below another content root (an absolute folder).
    explicit HeadlessAssetPlatform(std::string contentRoot);

    // Backslashes count as "/" and a leading "images/" (exact case) is ignored. The manifest is read on
    // the first call; a malformed one raises here, on every call until it reads.
    std::optional<PixelSize> ImageDimensions(const std::string& path) override;

    // Picture sizes by path below images/.
    using Manifest = std::map<std::string, PixelSize, std::less<>>;
    // Reads "image_dimensions.json" (any text encoding); raises the content errors naming the problem,
    // a negative or non-32-bit size included.
    static Manifest ParseManifest(std::string_view bytes);
    std::shared_ptr<ITextureHandle> Load(const std::string& path) override;
    std::shared_ptr<ITextureHandle> TintedRegion(const std::shared_ptr<ITextureHandle>& source, int x, int y,
                                                 int width, int height, RGBAColor tint) override;
    void PrepareImage(const std::string& path) override;
    bool IsImageReady(const std::string& path) override;
    void DiscardPreparedImage(const std::string& path) override;
    int64_t TakePeakPreparedPixelBytes() override { return 0; }
    void FreeImage(const std::string& path) override;
    // A font name without a configuration raises std::invalid_argument "Unknown font: <name>".
    std::shared_ptr<FontGeneric> Font(const std::string& name) override;
    void ClearFontCache() override {}
    void DiscardDeviceResources() override {}

    // Image path (without "images/") to size. A missing file gives an empty manifest. Raises
    // KeyNotFoundError without "images" or without a "w" or "h", FormatError when "images" is not an
    // object or a size is not a 32-bit integer.
    void LoadManifest();

private:
    std::string contentRoot_;
    std::optional<Manifest> manifest_;
};

}  // namespace corvx
