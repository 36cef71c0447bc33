// Headless asset platform: the image size manifest and the do-nothing image operations.
#include "app/HeadlessAssetPlatform.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/ContentPaths.h"
#include "content/ResourceMgr.h"
#include "content/Resources.h"
#include "core/BoundedFile.h"
#include "core/JsonNesting.h"
#include "core/LanguageHelper.h"
#include "graphics/Texture2D.h"
#include "visual/HeadlessFont.h"

namespace corvx {

namespace {

// Stands in for a real asset platform by answering size questions from a JSON manifest and giving
// null handles for textures. ImageDimensions loads the manifest on first use, and ParseManifest
// turns its text into a map from image path to size, stopping at the first fault. The map is kept
// for later lookups. Fonts share no state with it: they check their name and fetch a placeholder
// texture through the resource manager.
constexpr std::string_view kImagesPrefix = "images/";

int ReadSize(const nlohmann::json& entry, const std::string& image, const char* member) {
    const auto found = entry.find(member);
    if (found == entry.end())
        throw KeyNotFoundError("Image '" + image + "' in image_dimensions.json has no \"" + member + "\".");
    // The range is tested on the JSON value, because get<int> does not check it: 4294967297 would
    // come out as 1.
    if (!found->is_number_integer() || *found < std::numeric_limits<int>::min() ||
        *found > std::numeric_limits<int>::max())
        throw FormatError("Image '" + image + "' in image_dimensions.json has a \"" + member +
                          "\" that is not a 32-bit integer.");
    // Zero is accepted as a size.
    if (*found < 0)
        throw FormatError("Image '" + image + "' in image_dimensions.json has a negative \"" + member +
                          "\".");
    return found->get<int>();
}

}  // namespace

HeadlessAssetPlatform::HeadlessAssetPlatform()
    : HeadlessAssetPlatform(ContentPaths::GetContentRootAbsolute()) {}

HeadlessAssetPlatform::HeadlessAssetPlatform(std::string contentRoot)
    : contentRoot_(std::move(contentRoot)) {}

HeadlessAssetPlatform::Manifest HeadlessAssetPlatform::ParseManifest(std::string_view bytes) {
    Manifest sizes;
    const std::string text = ContentPaths::DecodeText(bytes);
    // The nesting is checked on the plain text, before the parser builds a document from it.
    JsonNesting::Check(text, "image_dimensions.json");
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& ex) {
        // Named like the manifest's other faults, so the run ends with the file's name, not an abort.
        throw FormatError(std::string("image_dimensions.json is not valid JSON: ") + ex.what());
    }
    if (!document.is_object() || !document.contains("images"))
        throw KeyNotFoundError("image_dimensions.json has no \"images\" member.");
    const nlohmann::json& images = document["images"];
    if (!images.is_object())
        throw FormatError("The \"images\" member of image_dimensions.json is not an object.");
    for (const auto& [image, entry] : images.items()) {
        // An entry that is not an object has no members to look up, so it is reported as lacking
        // "w".
        if (!entry.is_object())
            throw KeyNotFoundError("Image '" + image + "' in image_dimensions.json has no \"w\".");
        // Braces evaluate from left to right, so an entry without both members is reported for
        // "w".
        sizes.insert_or_assign(image, PixelSize{ReadSize(entry, image, "w"), ReadSize(entry, image, "h")});
    }
    return sizes;
}

void HeadlessAssetPlatform::LoadManifest() {
    const std::filesystem::path file =
        std::filesystem::path(contentRoot_) / "images" / "image_dimensions.json";
    std::error_code missing;
    // The member is assigned only after a successful parse, so a malformed file leaves it unset
    // and the next size question reads the file again. A missing file stores an empty map, which
    // counts as loaded and is not looked for again.
    manifest_ = std::filesystem::exists(file, missing)
                    ? ParseManifest(BoundedFile::Read(file, BoundedFile::ContentFileLimit))
                    : Manifest();
}

std::optional<PixelSize> HeadlessAssetPlatform::ImageDimensions(const std::string& path) {
    if (!manifest_) LoadManifest();
    std::string key = path;
    // Slashes are unified before the prefix test, or "images\" would not match. For example,
    // "images\menu\bg.png" is looked up as "menu/bg.png".
    std::replace(key.begin(), key.end(), '\\', '/');
    if (key.starts_with(kImagesPrefix)) key.erase(0, kImagesPrefix.size());
    const auto found = manifest_->find(key);
    if (found == manifest_->end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<ITextureHandle> HeadlessAssetPlatform::Load(const std::string& path) {
    (void)path;
    return nullptr;
}

std::shared_ptr<ITextureHandle> HeadlessAssetPlatform::TintedRegion(
    const std::shared_ptr<ITextureHandle>& source, int x, int y, int width, int height, RGBAColor tint) {
    (void)source, (void)x, (void)y, (void)width, (void)height, (void)tint;
    return nullptr;
}

void HeadlessAssetPlatform::PrepareImage(const std::string& path) {
    (void)path;
}

bool HeadlessAssetPlatform::IsImageReady(const std::string& path) {
    (void)path;
    // Ready at once, because PrepareImage starts no work to wait for.
    return true;
}

void HeadlessAssetPlatform::DiscardPreparedImage(const std::string& path) {
    (void)path;
}

void HeadlessAssetPlatform::FreeImage(const std::string& path) {
    (void)path;
}

std::shared_ptr<FontGeneric> HeadlessAssetPlatform::Font(const std::string& name) {
    // Called only for the exception it raises on an unknown name; its result is not used.
    Resources::FontConfig::GetConfiguration(name, LanguageHelper::CurrentLanguage);
    // The texture is loaded when the font calls this function, not here, and from the resource
    // manager that is current at that moment. A resource that is not a Texture2D gives null.
    return std::make_shared<HeadlessFont>([] {
        return std::dynamic_pointer_cast<Texture2D>(ResourceMgr::Shared()->LoadResourceInternal(
            HeadlessFont::PlaceholderTextureName, ResourceMgr::TextureKind));
    });
}

}  // namespace corvx
