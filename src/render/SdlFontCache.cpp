// Reading font files through the content store and sharing faces and fonts.
#include "render/SdlFontCache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "content/IContentStore.h"
#include "content/Resources.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/BoundedFile.h"
#include "render/SdlFont.h"
#include "render/SdlFontFace.h"

namespace corvx {

namespace {

std::string ColorText(Color c) {
    return std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) + "," +
           std::to_string(c.A);
}

}  // namespace

SdlFontCache::SdlFontCache(std::shared_ptr<IContentStore> store) : store_(std::move(store)) {}

std::string SdlFontCache::Describe(const FontEffectSettings& e) {
    std::ostringstream text;
    text << e.strokeWidth << ";" << e.shadowOffsetX << ";" << e.shadowOffsetY << ";" << e.strokeEnabled << ";"
         << e.shadowEnabled << ";" << ColorText(e.strokeColor) << ";" << ColorText(e.shadowColor);
    return text.str();
}

std::string SdlFontCache::Key(const FontConfiguration& c) {
    std::ostringstream text;
    text.precision(9);
    text << c.fontFile << "|" << c.fontHeight << "|" << c.lineOffset << "|" << c.extraHeight << "|"
         << ColorText(c.textColor) << "|" << Describe(c.effects);
    return text.str();
}

std::shared_ptr<SdlFontFace> SdlFontCache::GetTypeface(const std::string& path) {
    if (auto it = faces_.find(path); it != faces_.end()) return it->second;
    const std::string file = store_->Resolve(path);
    std::error_code error;
    // A missing, huge or broken font is content that cannot be used: the run ends naming the file.
    if (!std::filesystem::is_regular_file(file, error))
        throw InvalidDataError("Font file '" + path + "' is missing.");
    std::shared_ptr<SdlFontFace> face;
    try {
        // Bounded like every content file: a huge file is refused by name. The face reads the file on
        // demand, so a large fallback font holds only what its drawn glyphs needed.
        face = std::make_shared<SdlFontFace>(file, path, BoundedFile::ContentFileLimit);
    } catch (const std::exception& ex) {
        throw InvalidDataError("Font file '" + path + "' cannot be used: " + ex.what());
    }
    faces_.emplace(path, face);
    return face;
}

std::shared_ptr<SdlFont> SdlFontCache::Load(const FontConfiguration& configuration) {
    const std::string key = Key(configuration);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        if (it->second->IsReady()) return it->second;
        fonts_.erase(it);
    }
    std::vector<std::shared_ptr<SdlFontFace>> chain{GetTypeface("fonts/" + configuration.fontFile)};
    for (const std::string& fallback : Resources::FontConfig::FallbackFiles(configuration.fontFile)) {
        try {
            chain.push_back(GetTypeface("fonts/" + fallback));
        } catch (const std::exception&) {
            // A fallback that is not installed only narrows what can be drawn.
        }
    }
    auto font = std::make_shared<SdlFont>(std::move(chain), configuration);
    fonts_.emplace(key, font);
    return font;
}

void SdlFontCache::Clear() {
    for (auto& [key, font] : fonts_) font->Dispose();
    fonts_.clear();
    faces_.clear();
}

void SdlFontCache::DiscardDeviceResources() {
    for (auto& [key, font] : fonts_) font->DiscardDeviceResources();
}

}  // namespace corvx
