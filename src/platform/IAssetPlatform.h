// The asset platform as the core uses it: image sizes, image loading and background decoding, tinted
// image regions and fonts; plus the process-wide slot that holds the installed platform.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/ValueTypes.h"
#include "platform/ITextureHandle.h"

namespace corvx {

class FontGeneric;

// An image's size in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;

    bool operator==(const PixelSize&) const = default;
};

// Paths are content paths without the ".png" extension, which the platform adds when it reads a file.
class IAssetPlatform {
public:
    virtual ~IAssetPlatform() = default;

    // The image's pixel size; empty when the platform does not know the image.
    virtual std::optional<PixelSize> ImageDimensions(const std::string& path) = 0;
    // The uploaded image, or null (the headless platform loads nothing).
    virtual std::shared_ptr<ITextureHandle> Load(const std::string& path) = 0;
    // A new texture holding the pixel region (x, y, width, height) of a loaded image with the tint
    // applied, or null.
    virtual std::shared_ptr<ITextureHandle> TintedRegion(const std::shared_ptr<ITextureHandle>& source, int x,
                                                         int y, int width, int height, RGBAColor tint) = 0;
    // Starts decoding the image in the background unless it is loaded; at most one pending decode per path.
    virtual void PrepareImage(const std::string& path) = 0;
    // True when the image is loaded, has no pending decode, or its decode finished (in any way).
    virtual bool IsImageReady(const std::string& path) = 0;
    // Abandons a pending or finished background decode that was not taken.
    virtual void DiscardPreparedImage(const std::string& path) = 0;
    // The largest number of decoded pixel bytes that waited for upload since the previous call; resets
    // the peak to the current amount.
    virtual int64_t TakePeakPreparedPixelBytes() = 0;
    // The bytes the image's pixels take decoded for upload, read from its file's header without decoding
    // it; 0 when unknown (the default).
    virtual int64_t DecodedBytes(const std::string& path) {
        (void)path;
        return 0;
    }
    // Releases a loaded image.
    virtual void FreeImage(const std::string& path) = 0;
    // The font of a font resource name for the current language.
    virtual std::shared_ptr<FontGeneric> Font(const std::string& name) = 0;
    // Drops every cached font so that the next request builds it anew.
    virtual void ClearFontCache() = 0;
    // Drops everything tied to a lost graphics device.
    virtual void DiscardDeviceResources() = 0;
};

// The process-wide asset platform, installed once at start-up; empty until then (and in tests that
// need none), in which case no image is known.
class AssetPlatform {
public:
    static inline std::shared_ptr<IAssetPlatform> Current;
};

}  // namespace corvx
