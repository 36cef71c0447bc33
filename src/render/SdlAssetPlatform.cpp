// Loading, uploading, tinting and freeing content images; fonts come from the font cache.
#include "render/SdlAssetPlatform.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "content/IContentStore.h"
#include "content/Resources.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/BoundedFile.h"
#include "core/ImageHeader.h"
#include "core/LanguageHelper.h"
#include "core/Log.h"
#include "graphics/PremultipliedTint.h"
#include "render/ImageDownscale.h"
#include "render/PngCodec.h"
#include "render/SdlFont.h"
#include "render/SdlFontCache.h"
#include "render/SdlResourceRegistry.h"
#include "render/SdlTexture.h"
#include "render/UsableProcessors.h"
#include "render/opengl/FixedFunctionTexturing.h"
#include "render/software/SoftwareTextureAccess.h"

namespace corvx {

class SdlAssetPlatformLog {
public:
    static constexpr LogEvent TextureMissing{263524396, "TextureMissing", LogLevel::Warning,
                                             "Texture '{Path}' is not in the content tree."};
    static constexpr LogEvent TextureReloadFailed{
        1435978594, "TextureReloadFailed", LogLevel::Warning,
        "Texture '{Path}' could not be read again for the larger window; it stays as it was."};
};

namespace {

// A missing file is an absent image, not an error.
class MissingFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<uint8_t> ReadWhole(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) throw MissingFile("No file '" + file + "'.");
    // Bounded like every content file: a huge file is refused by name, not read into memory.
    const std::string bytes = BoundedFile::Read(file, BoundedFile::ContentFileLimit);
    return {bytes.begin(), bytes.end()};
}

int DefaultSlots() {
    // The processors this process may use: on a two-core machine (or two cores of a larger one) one decode
    // at a time leaves the other core to the game and the driver, and holds fewer pictures decoded ahead.
    return std::clamp(UsableProcessorCount() - 1, 1, 2);
}

// Gives the whole pages inside [from, to) back to the system: they read as zeros afterwards. Used on
// pixels already copied to the device, which nothing reads again.
void ReleasePages(uint8_t* from, uint8_t* to) {
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

bool EndsWithAppIgnoringCase(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".app";
}

}  // namespace

SdlAssetPlatform::SdlAssetPlatform(std::shared_ptr<IContentStore> store, SDL_Renderer* renderer,
                                   bool premultipliedTextures, std::shared_ptr<SdlResourceRegistry> registry,
                                   int decodeSlots)
    : store_(std::move(store)),
      renderer_(renderer),
      premultiplied_(premultipliedTextures),
      registry_(std::move(registry)),
      fonts_(std::make_unique<SdlFontCache>(store_)) {
    // Pictures decoded ahead are shrunk on the decoding thread too, to the scale of the moment.
    queue_ = std::make_unique<SdlImageDecodeQueue>(
        [this](const std::string& path) { return ReadAndShrink(path, uploadScale_.load()); },
        decodeSlots < 1 ? DefaultSlots() : decodeSlots, DecodeAheadBudgetBytes,
        [this](const std::string& path) { return DecodedBytes(path); });
}

SdlAssetPlatform::~SdlAssetPlatform() {
    Dispose();
}

std::string SdlAssetPlatform::ResolveContentRoot(const std::string& baseFolder) {
    const std::filesystem::path base = std::filesystem::absolute(baseFolder);
    for (std::filesystem::path folder = base; !folder.empty(); folder = folder.parent_path()) {
        if (folder.filename() == "Contents" &&
            EndsWithAppIgnoringCase(folder.parent_path().filename().string())) {
            return (folder / "Resources" / "content").string();
        }
        if (folder == folder.parent_path()) break;
    }
    return (base / "content").string();
}

void SdlAssetPlatform::ThrowIfDisposed() const {
    if (disposed_) throw std::logic_error("The asset platform was disposed.");
}

std::shared_ptr<DecodedImage> SdlAssetPlatform::ReadAndDecode(const std::string& path) const {
    const std::vector<uint8_t> bytes = ReadWhole(store_->Resolve(path + ".png"));
    ImageHeader::CheckPng(bytes, path + ".png");
    return SdlImageDecodeQueue::DecodeRaster(bytes);
}

std::shared_ptr<DecodedImage> SdlAssetPlatform::ReadAndShrink(const std::string& path, float scale) const {
    const std::vector<uint8_t> bytes = ReadWhole(store_->Resolve(path + ".png"));
    ImageHeader::CheckPng(bytes, path + ".png");
    return SdlImageDecodeQueue::DecodeRaster(bytes, scale);
}

int64_t SdlAssetPlatform::DecodedBytes(const std::string& path) {
    std::ifstream file(store_->Resolve(path + ".png"), std::ios::binary);
    std::array<uint8_t, 24> head{};
    if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) return 0;
    const std::optional<ImageHeader::Size> size = ImageHeader::ReadPngSize(head);
    if (!size || size->width < 1 || size->height < 1 || size->width > ImageHeader::MaxSide ||
        size->height > ImageHeader::MaxSide)
        return 0;
    const float scale = uploadScale_.load();
    return int64_t{ImageDownscale::ScaledSide(static_cast<int>(size->width), scale)} *
           ImageDownscale::ScaledSide(static_cast<int>(size->height), scale) * 4;
}

bool SdlAssetPlatform::FitsScale(const DecodedImage& image, float scale) {
    return image.width == ImageDownscale::ScaledSide(image.SourceWidth(), scale) &&
           image.height == ImageDownscale::ScaledSide(image.SourceHeight(), scale);
}

void SdlAssetPlatform::SetUploadScale(float pixelsPerUnit) {
    const float scale = ImageDownscale::UploadScale(pixelsPerUnit);
    uploadScale_.store(scale);
    if (disposed_) return;
    // A window grown past the scale pictures were uploaded at would show them blurred: those are read
    // and uploaded again. A smaller window keeps what it has (it only costs memory until the next load).
    for (auto& [path, loaded] : textures_) {
        if (loaded.scale >= scale) continue;
        const std::shared_ptr<SdlTexture>& texture = loaded.texture;
        if (texture->TexelWidth() >= texture->Width() && texture->TexelHeight() >= texture->Height()) {
            loaded.scale = scale;  // already at full size: nothing sharper to upload
            continue;
        }
        std::shared_ptr<DecodedImage> image;
        try {
            image = ReadAndShrink(path, scale);
        } catch (const std::exception& error) {
            Log::WriteException(*Log::For("Content.Resources"), SdlAssetPlatformLog::TextureReloadFailed,
                                error, path);
            continue;
        }
        if (image->SourceWidth() != texture->Width() || image->SourceHeight() != texture->Height()) {
            // The file changed size under a running game; the old upload matches the quads still.
            continue;
        }
        const bool opaque = IsOpaque(*image);
        AlphaCoverage alpha = opaque
                                  ? AlphaCoverage{}
                                  : AlphaCoverage::Measure(image->rgba.data(), image->width, image->height);
        SDL_Texture* uploaded = Upload(renderer_, *image, premultiplied_);
        if (!uploaded) continue;
        texture->Replace(uploaded, image->width, image->height, opaque);
        if (!opaque) texture->SetAlpha(std::move(alpha));
        loaded.scale = scale;
    }
}

float SdlAssetPlatform::UploadScale() const {
    return uploadScale_.load();
}

bool SdlAssetPlatform::IsOpaque(const DecodedImage& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

SDL_Texture* SdlAssetPlatform::Upload(SDL_Renderer* renderer, DecodedImage& image, bool premultiply) {
    if (!renderer || image.width < 1 || image.height < 1) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, TextureAccessFor(renderer),
                                             image.width, image.height);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // A band of rows at a time, each band's memory given back once the device holds a copy: a large atlas
    // is never held twice at once, which would only raise the peak of a level's loading. Premultiplied
    // in place, band by band, for the same reason.
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    const int bandRows = std::max(1, static_cast<int>(UploadBandBytes / rowBytes));
    uint8_t* pixels = image.rgba.data();
    for (int row = 0; row < image.height; row += bandRows) {
        const int rows = std::min(bandRows, image.height - row);
        uint8_t* band = pixels + static_cast<size_t>(row) * rowBytes;
        const size_t bandBytes = static_cast<size_t>(rows) * rowBytes;
        if (premultiply) {
            for (size_t i = 0; i + 3 < bandBytes; i += 4) {
                const unsigned a = band[i + 3];
                if (a == 255) continue;
                for (size_t k = 0; k < 3; ++k)
                    band[i + k] = static_cast<uint8_t>((band[i + k] * a + 127) / 255);
            }
        }
        const SDL_Rect area{0, row, image.width, rows};
        SDL_UpdateTexture(texture, &area, band, image.width * 4);
        ReleasePages(band, band + bandBytes);
    }
    FixedFunctionTexturing::Restore(renderer, texture);
    return texture;
}

void SdlAssetPlatform::SavePng(const DecodedImage& image, const std::string& file) {
    PngCodec::Write(image, file);
}

std::shared_ptr<SdlTexture> SdlAssetPlatform::LoadTexture(const std::string& path) {
    ThrowIfDisposed();
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.texture;
    const float scale = uploadScale_.load();
    std::shared_ptr<DecodedImage> image = queue_->Take(path);
    // Decoded for a window of another size: read again at this one's.
    if (image && !FitsScale(*image, scale)) image.reset();
    if (!image) {
        std::vector<uint8_t> bytes;
        try {
            bytes = ReadWhole(store_->Resolve(path + ".png"));
        } catch (const MissingFile& missing) {
            Log::WriteException(*Log::For("Content.Resources"), SdlAssetPlatformLog::TextureMissing, missing,
                                path);
            return nullptr;
        }
        // The header first: a size no texture has is refused before a decoder allocates for it.
        ImageHeader::CheckPng(bytes, path + ".png");
        try {
            image = SdlImageDecodeQueue::DecodeRaster(bytes, scale);
        } catch (const std::runtime_error&) {
            throw InvalidDataError("Could not decode PNG '" + path + "'.");
        }
    }
    const bool opaque = IsOpaque(*image);
    // Measured before the upload, which gives the pixels' memory back as it goes.
    AlphaCoverage alpha =
        opaque ? AlphaCoverage{} : AlphaCoverage::Measure(image->rgba.data(), image->width, image->height);
    SDL_Texture* uploaded = Upload(renderer_, *image, premultiplied_);
    if (!uploaded) throw std::runtime_error("Could not upload PNG '" + path + "'.");
    // The picture keeps its file's size: quads and texture coordinates are worked out from it.
    auto texture =
        std::make_shared<SdlTexture>(uploaded, image->SourceWidth(), image->SourceHeight(), image->width,
                                     image->height, registry_ ? registry_->TrackDurable(path) : 0, opaque);
    texture->SetTracksTexels();
    if (!opaque) texture->SetAlpha(std::move(alpha));
    image.reset();  // the device holds the pixels now
    textures_.emplace(path, Loaded{texture, scale});
    return texture;
}

std::shared_ptr<ITextureHandle> SdlAssetPlatform::Load(const std::string& path) {
    return LoadTexture(path);
}

std::optional<PixelSize> SdlAssetPlatform::ImageDimensions(const std::string& path) {
    auto texture = LoadTexture(path);
    if (!texture) return std::nullopt;
    return PixelSize{texture->Width(), texture->Height()};
}

std::shared_ptr<ITextureHandle> SdlAssetPlatform::TintedRegion(const std::shared_ptr<ITextureHandle>& source,
                                                               int x, int y, int width, int height,
                                                               RGBAColor tint) {
    ThrowIfDisposed();
    auto texture = std::dynamic_pointer_cast<SdlTexture>(source);
    if (!texture) return nullptr;
    // Textures live on the device only; the region is read again from the image the texture came from.
    auto entry = std::find_if(textures_.begin(), textures_.end(),
                              [&](const auto& e) { return e.second.texture == texture; });
    if (entry == textures_.end()) return nullptr;
    if (x < 0 || y < 0 || width < 1 || height < 1 || int64_t{x} + width > texture->Width() ||
        int64_t{y} + height > texture->Height()) {
        return nullptr;
    }
    std::shared_ptr<DecodedImage> image;
    try {
        image = ReadAndDecode(entry->first);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (int64_t{x} + width > image->width || int64_t{y} + height > image->height) return nullptr;
    DecodedImage region{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int row = 0; row < height; ++row) {
        const uint8_t* from = image->rgba.data() + (static_cast<size_t>(y + row) * image->width + x) * 4;
        std::copy(from, from + static_cast<size_t>(width) * 4,
                  region.rgba.data() + static_cast<size_t>(row) * width * 4);
    }
    PremultipliedTint::Apply(region.rgba, tint.r, tint.g, tint.b);
    if (!premultiplied_) {
        // Straight-alpha devices: the tinted colour itself, with the image's alpha.
        for (size_t i = 0; i + 3 < region.rgba.size(); i += 4) {
            region.rgba[i] = static_cast<uint8_t>(std::clamp(tint.r * 255.0f + 0.5f, 0.0f, 255.0f));
            region.rgba[i + 1] = static_cast<uint8_t>(std::clamp(tint.g * 255.0f + 0.5f, 0.0f, 255.0f));
            region.rgba[i + 2] = static_cast<uint8_t>(std::clamp(tint.b * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }
    SDL_Texture* uploaded = Upload(renderer_, region, false);
    if (!uploaded) throw std::runtime_error("Could not upload a tinted region.");
    const int32_t generation = registry_ && premultiplied_ ? registry_->TrackTransient() : 0;
    return std::make_shared<SdlTexture>(uploaded, width, height, generation);
}

void SdlAssetPlatform::PrepareImage(const std::string& path) {
    ThrowIfDisposed();
    if (textures_.contains(path)) return;
    queue_->Prepare(path);
}

bool SdlAssetPlatform::IsImageReady(const std::string& path) {
    return textures_.contains(path) || queue_->IsReady(path);
}

void SdlAssetPlatform::DiscardPreparedImage(const std::string& path) {
    queue_->Discard(path);
}

int64_t SdlAssetPlatform::TakePeakPreparedPixelBytes() {
    return queue_->TakePeakPreparedPixelBytes();
}

void SdlAssetPlatform::FreeImage(const std::string& path) {
    queue_->Discard(path);
    auto it = textures_.find(path);
    if (it == textures_.end()) return;
    std::shared_ptr<SdlTexture> texture = std::move(it->second.texture);
    textures_.erase(it);
    texture->Dispose();
}

std::shared_ptr<FontGeneric> SdlAssetPlatform::Font(const std::string& name) {
    ThrowIfDisposed();
    const FontConfiguration configuration =
        Resources::FontConfig::GetConfiguration(name, LanguageHelper::CurrentLanguage);
    return fonts_->Load(configuration);
}

void SdlAssetPlatform::ClearFontCache() {
    fonts_->Clear();
}

void SdlAssetPlatform::DiscardDeviceResources() {
    for (auto& [path, loaded] : textures_) loaded.texture->Dispose();
    textures_.clear();
    fonts_->DiscardDeviceResources();
}

void SdlAssetPlatform::SetRenderer(SDL_Renderer* renderer, bool premultipliedTextures) {
    renderer_ = renderer;
    premultiplied_ = premultipliedTextures;
}

void SdlAssetPlatform::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    queue_->Dispose();
    for (auto& [path, loaded] : textures_) loaded.texture->Dispose();
    textures_.clear();
    fonts_->Clear();
}

}  // namespace corvx
