// Texture, font and text lookups by name.
#include "content/ResourceLookup.h"

#include <stdexcept>

#include "content/LocalizationManager.h"
#include "content/ResourceMgr.h"
#include "content/Resources.h"
#include "core/LanguageHelper.h"
#include "graphics/FontGeneric.h"
#include "graphics/Texture2D.h"

namespace corvx {

// Turns names into textures, fonts and localized text. Texture and font lookups resolve the name
// first, then ask the shared ResourceMgr, which returns its cached object or loads and keeps a new
// one, so a first request can do file work. An unusable texture name ends in an exception, while
// an unusable font name gives null. Text bypasses the resource manager and comes from
// LocalizationManager.
std::shared_ptr<Texture2D> ResourceLookup::GetTexture(std::string_view textureResourceName) {
    if (textureResourceName.empty())
        throw std::invalid_argument(
            "Texture resource name cannot be null or empty. (Parameter 'textureResourceName')");
    const std::shared_ptr<ResourceMgr> resources = ResourceMgr::Shared();
    std::string resolved;
    std::shared_ptr<FrameworkTypes> resource;
    if (ResourceMgr::TryResolveResource(textureResourceName, resolved))
        resource = resources->LoadResourceInternal(resolved, ResourceMgr::TextureKind);
    // The cast also gives null when the name is cached as something other than a texture, such as
    // a font, so that case reaches the error below.
    if (auto texture = std::dynamic_pointer_cast<Texture2D>(resource)) return texture;
    std::string shown(textureResourceName);
    const std::string localized = ResourceMgr::HandleLocalizedResource(textureResourceName);
    // The localized name is shown only when it differs from the one asked for.
    if (!localized.empty() && localized != textureResourceName) shown += " (localized: " + localized + ")";
    throw std::logic_error("Texture '" + shown +
                           "' could not be loaded. Ensure the resource name is correct and the JSON+PNG pair "
                           "exists in content/images/.");
}

std::shared_ptr<FontGeneric> ResourceLookup::GetFont(std::string_view fontResourceName) {
    std::string resolved;
    if (!ResourceMgr::TryResolveResource(fontResourceName, resolved)) return nullptr;
    // A texture's name is no font: answer nothing rather than let the font loader refuse it.
    if (!Resources::IsFont(resolved)) return nullptr;
    return std::dynamic_pointer_cast<FontGeneric>(
        ResourceMgr::Shared()->LoadResourceInternal(resolved, ResourceMgr::FontKind));
}

std::string ResourceLookup::GetString(std::string_view key, bool forceEnglish) {
    if (key.empty()) return {};
    return LocalizationManager::GetString(
        key, forceEnglish ? "en" : LanguageHelper::ToCode(LanguageHelper::CurrentLanguage));
}

}  // namespace corvx
