// The desktop asset platform: content images decoded (ahead of use on worker threads) and uploaded as
// SDL textures, tinted copies of image regions, and the vector fonts.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "platform/IAssetPlatform.h"
#include "render/SdlImageDecodeQueue.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace corvx {

class IContentStore;
class SdlResourceRegistry;
class SdlFontCache;
class SdlTexture;

class SdlAssetPlatform : public IAssetPlatform {
public:
    // `premultipliedTextures` follows the render backend (see SdlRenderBackend::PremultipliedTextures).
    // The registry may be null. `decodeSlots` < 1 picks clamp(processors − 1, 1, 2).
    SdlAssetPlatform(std::shared_ptr<IContentStore> store, SDL_Renderer* renderer, bool premultipliedTextures,
                     std::shared_ptr<SdlResourceRegistry> registry, int decodeSlots = 0);
    ~SdlAssetPlatform() override;

    // The "content" folder of an installed game: inside a "Contents" folder of a folder ending in ".app"
    // it is Contents/Resources/content, otherwise the base folder's "content".
    static std::string ResolveContentRoot(const std::string& baseFolder);

    std::optional<PixelSize> ImageDimensions(const std::string& path) override;
    // Null (after a warning) when the PNG is missing; a PNG that cannot be decoded raises
    // std::runtime_error "Could not decode PNG '<path>'.".
    std::shared_ptr<ITextureHandle> Load(const std::string& path) override;
    std::shared_ptr<ITextureHandle> TintedRegion(const std::shared_ptr<ITextureHandle>& source, int x, int y,
                                                 int width, int height, RGBAColor tint) override;
    void PrepareImage(const std::string& path) override;
    bool IsImageReady(const std::string& path) override;
    void DiscardPreparedImage(const std::string& path) override;
    int64_t TakePeakPreparedPixelBytes() override;
    // From the PNG header, at the upload scale of the moment.
    int64_t DecodedBytes(const std::string& path) override;
    void FreeImage(const std::string& path) override;
    std::shared_ptr<FontGeneric> Font(const std::string& name) override;
    void ClearFontCache() override;
    void DiscardDeviceResources() override;
    // Pictures are uploaded no larger than the window shows them: at `pixelsPerUnit` window pixels per
    // picture pixel (rounded up to an eighth, at most 1). Pictures uploaded for a smaller window than
    // this are read and uploaded again; the sizes the engine sees (ImageDimensions) never change.
    void SetUploadScale(float pixelsPerUnit);
    // The scale new uploads are made at.
    float UploadScale() const;
    // A replacement device after recovery.
    void SetRenderer(SDL_Renderer* renderer, bool premultipliedTextures);
    void Dispose();

    // Writes straight RGBA pixels as a PNG file (screenshots); raises std::runtime_error naming the file.
    static void SavePng(const DecodedImage& image, const std::string& file);
    // Uploads straight RGBA pixels as a texture (premultiplied first when the device blends that way),
    // a band of UploadBandBytes at a time. The image is used up: its pixel memory is given back to the
    // system as the bands reach the device, so only its size is left to read afterwards.
    static SDL_Texture* Upload(SDL_Renderer* renderer, DecodedImage& image, bool premultiply);
    static constexpr size_t UploadBandBytes = size_t{1} << 20;
    // The pixels decoded ahead of their upload (beyond the picture the loader waits for): small pictures
    // run ahead together, a large one waits until the pictures before it are uploaded.
    static constexpr int64_t DecodeAheadBudgetBytes = int64_t{4} << 20;

private:
    // A loaded picture and the upload scale it was made for.
    struct Loaded {
        std::shared_ptr<SdlTexture> texture;
        float scale = 1;
    };

    std::shared_ptr<SdlTexture> LoadTexture(const std::string& path);
    std::shared_ptr<DecodedImage> ReadAndDecode(const std::string& path) const;
    std::shared_ptr<DecodedImage> ReadAndShrink(const std::string& path, float scale) const;
    // Whether a decoded (possibly shrunk) picture has the size it takes at `scale`.
    static bool FitsScale(const DecodedImage& image, float scale);
    static bool IsOpaque(const DecodedImage& image);
    void ThrowIfDisposed() const;

    std::shared_ptr<IContentStore> store_;
    SDL_Renderer* renderer_;
    bool premultiplied_;
    std::shared_ptr<SdlResourceRegistry> registry_;
    std::map<std::string, Loaded> textures_;
    // Read by the decoding threads as they shrink what they decoded.
    std::atomic<float> uploadScale_{1};
    std::unique_ptr<SdlImageDecodeQueue> queue_;
    std::unique_ptr<SdlFontCache> fonts_;
    bool disposed_ = false;
};

}  // namespace corvx
