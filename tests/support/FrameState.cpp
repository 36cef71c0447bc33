// Resetting the application frame between tests.
#include "support/FrameState.h"

#include "core/FilePreferenceStore.h"
#include "core/GameLifecycle.h"
#include "core/IAssetPlatform.h"
#include "core/LanguageHelper.h"
#include "core/PlatformServices.h"
#include "core/ScreenPresentation.h"
#include "core/SoundMgr.h"
#include "game/LevelsList.h"
#include "host/CustomLevelSession.h"
#include "menus/MenuTheme.h"
#include "menus/PackConfig.h"
#include "presentation/SpecialEvents.h"

namespace corvx::testing {

void ResetFrameState() {
    GameLifecycle::Reset();
    SoundMgr::AudioBackend.reset();
    AssetPlatform::Current.reset();
    PlatformServices::Reset();
    PackConfig::ReplacePacks({});
    PackConfig::OutroVideo.reset();
    LevelsList::Reset();
    CustomLevelSession::Reset();
    MenuTheme::Value = MenuTheme::Classic;
    SpecialEvents::OverrideToday.reset();
    ScreenPresentation::SetSurfaceSize(2560, 1440, 1);
    LanguageHelper::CurrentLanguage = Language::LANGEN;
    FrameworkTypes::RetinaFlag = false;
    FrameworkTypes::PadFlag = false;
}

void FrameTest::SetUp() {
    ResetFrameState();
    PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(SaveFolder().string());
}

void FrameTest::TearDown() {
    ResetFrameState();
}

}  // namespace corvx::testing
