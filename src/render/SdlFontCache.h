// Fonts shared by configuration and faces shared by file, for one asset platform.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "content/FontConfiguration.h"

namespace corvx {

class IContentStore;
class SdlFont;
class SdlFontFace;

class SdlFontCache {
public:
    explicit SdlFontCache(std::shared_ptr<IContentStore> store);

    // The font of a configuration; equal configurations share one font. Its chain is the configured
    // file followed by the other shipped fonts, so that Latin letters, digits and punctuation missing
    // from a CJK face come from the Latin face. A configured file that is missing or unreadable raises
    // std::runtime_error naming it; a missing fallback is left out of the chain.
    std::shared_ptr<SdlFont> Load(const FontConfiguration& configuration);
    // The face of a content path ("fonts/<file>"), read once.
    std::shared_ptr<SdlFontFace> GetTypeface(const std::string& path);
    // Text that tells two effect settings apart.
    static std::string Describe(const FontEffectSettings& effects);
    static std::string Key(const FontConfiguration& configuration);
    // Disposes every font and forgets every face.
    void Clear();
    // Drops the glyph atlases (device loss).
    void DiscardDeviceResources();
    size_t FontCount() const { return fonts_.size(); }

private:
    std::shared_ptr<IContentStore> store_;
    std::map<std::string, std::shared_ptr<SdlFontFace>> faces_;
    std::map<std::string, std::shared_ptr<SdlFont>> fonts_;
};

}  // namespace corvx
