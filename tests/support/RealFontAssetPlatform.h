// The headless asset platform with the game's real fonts: pictures stay headless (sizes from the content's
// atlases, nothing decoded), but every text is measured with the shipped font files, so a menu built on it
// lays its texts out exactly as the window does in each language.
#pragma once

#include <memory>
#include <string>

#include "app/HeadlessAssetPlatform.h"
#include "content/FileContentStore.h"
#include "content/Resources.h"
#include "core/LanguageHelper.h"
#include "render/SdlFont.h"
#include "render/SdlFontCache.h"

namespace corvx::testing {

class RealFontAssetPlatform : public HeadlessAssetPlatform {
public:
    RealFontAssetPlatform() : fonts_(std::make_shared<FileContentStore>(CORVX_CONTENT_DIR)) {}

    std::shared_ptr<FontGeneric> Font(const std::string& name) override {
        return fonts_.Load(Resources::FontConfig::GetConfiguration(name, LanguageHelper::CurrentLanguage));
    }
    void ClearFontCache() override { fonts_.Clear(); }

private:
    SdlFontCache fonts_;
};

}  // namespace corvx::testing
