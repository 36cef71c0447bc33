// Resetting the process-wide state.
#include "app/ProcessState.h"

#include "app/GameLifecycle.h"
#include "app/playtest/CustomLevelSession.h"
#include "audio/SoundMgr.h"
#include "content/LocalizationManager.h"
#include "content/PackConfig.h"
#include "core/FrameworkTypes.h"
#include "core/LanguageHelper.h"
#include "game/ResultsBox.h"
#include "graphics/Renderer.h"
#include "levels/LevelsList.h"
#include "menus/LoadingController.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "platform/IAssetPlatform.h"
#include "platform/PlatformServices.h"
#include "presentation/FlashXmlImporter.h"
#include "presentation/MenuTheme.h"
#include "presentation/MimboSkinRegistry.h"
#include "presentation/SpecialEvents.h"

namespace corvx {

void ProcessState::Reset() {
    // The application first: disposing the root and the managers may still reach the slots below.
    GameLifecycle::Reset();
    SoundMgr::Shared(nullptr);
    SoundMgr::AudioBackend.reset();
    SoundMgr::voice.reset();
    SoundMgr::lastRandomMusic.clear();
    SoundMgr::LoopedSoundsAllowed = true;
    LocalizationManager::ClearCache();
    PackConfig::Reset();
    ResultsBox::Create = nullptr;
    LoadingView::LastCandyFrame = LoadingView::FirstCandyFrame;
    LevelsList::Reset();
    MenuTheme::Value = MenuTheme::Classic;
    SpecialEvents::OverrideToday.reset();
    FlashXmlImporter::ClearCache();
    MimboSkinRegistry::Reset();
    CustomLevelSession::Reset();
    LanguageHelper::CurrentLanguage = Language::LANGEN;
    FrameworkTypes::RetinaFlag = false;
    FrameworkTypes::PadFlag = false;
    ActivePhysicsConstants::Reset();
    Bungee::Reset();
    ConstrainedPoint::globalGravity = Vector{0.0f, 0.0f};
    ConstrainedPoint::globalGravityIsZero = false;
    Renderer::blendSrc = Renderer::ONE;
    Renderer::blendDst = Renderer::ONE_MINUS_SRC_ALPHA;
    AssetPlatform::Current.reset();
    PlatformServices::Reset();
}

}  // namespace corvx
