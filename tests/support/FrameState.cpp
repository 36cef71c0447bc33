// Resetting the application frame between tests.
#include "support/FrameState.h"

#include "app/GameLifecycle.h"
#include "app/playtest/CustomLevelSession.h"
#include "audio/SoundMgr.h"
#include "content/PackConfig.h"
#include "core/LanguageHelper.h"
#include "core/ScreenPresentation.h"
#include "levels/LevelsList.h"
#include "platform/IAssetPlatform.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"
#include "save/FilePreferenceStore.h"

namespace corvx::testing {

// The typed settings at the end have no reset call of their own here, so each is assigned its
// start value directly.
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
    // Installed after ResetFrameState, which resets the platform services, so the store set here
    // is the one the test body sees.
    PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(SaveFolder().string());
}

// GoogleTest calls this before the fixture is destroyed, so the frame is reset while the temporary
// save folder still exists.
void FrameTest::TearDown() {
    ResetFrameState();
}

}  // namespace corvx::testing
