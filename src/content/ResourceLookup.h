// Looking up a loaded texture, font or localized text by its resource name or key, through the shared
// resource manager and the localization tables.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace corvx {

class FontGeneric;
class Texture2D;

class ResourceLookup {
public:
    // Never null: a blank name raises std::invalid_argument, a name that gives no texture
    // std::logic_error.
    static std::shared_ptr<Texture2D> GetTexture(std::string_view textureResourceName);
    // Null for a name that does not resolve or names no font.
    static std::shared_ptr<FontGeneric> GetFont(std::string_view fontResourceName);
    // The localized text in the current language, or in English when forced; empty for a blank key.
    static std::string GetString(std::string_view key, bool forceEnglish);
};

}  // namespace corvx
