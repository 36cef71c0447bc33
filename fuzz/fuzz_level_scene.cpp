// libFuzzer target: a level file played as the game plays it: read into a real scene that has the
// game's mechanism catalog, then stepped 120 ticks (two seconds) with a swipe across the middle of the
// screen halfway. Whatever the file asks, the load and every tick end: no crash, no hang, no sanitizer
// finding. The seed corpus holds one small level per mechanism family.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "FuzzTempFolder.h"
#include "app/MechanismCatalogInstall.h"
#include "game/GameScene.h"
#include "game/GameSceneDelegate.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "platform/PlatformServices.h"
#include "save/FilePreferenceStore.h"

using namespace corvx;

namespace {

constexpr int kTicks = 120;

// The scene's owner as the harness plays it: no overlay, wins ignored.
class QuietDelegate : public IGameSceneDelegate {
public:
    void LevelWon(const LevelResult&) override {}
    int32_t OverlayMode() const override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // What the scene saves (the hats' band seed) goes to a temporary folder, never the current one.
    if (!PlatformServices::PreferenceStore)
        PlatformServices::PreferenceStore =
            std::make_shared<FilePreferenceStore>(fuzz::TempFolder().string());
    auto document = std::make_shared<pugi::xml_document>();
    if (!document->load_buffer(data, size)) return 0;
    QuietDelegate delegate;
    auto scene = std::make_shared<GameScene>(MechanismServices());
    scene->Link(&delegate);
    try {
        scene->XmlLoaderFinishedWithfromwithSuccess(XmlContent(document), "maps/fuzz.xml", true);
        if (scene->Outcome().levelBuilt) {
            for (int tick = 0; tick < kTicks; ++tick) {
                // A cut across the screen's middle, so ropes and what they hold move too.
                if (tick == kTicks / 2) scene->TouchDownXYIndex(100, 240, 0);
                if (tick > kTicks / 2 && tick < kTicks / 2 + 6)
                    scene->TouchMoveXYIndex(100.0f + 140.0f * static_cast<float>(tick - kTicks / 2), 240, 0);
                if (tick == kTicks / 2 + 6) scene->TouchUpXYIndex(800, 240, 0);
                scene->Update(1.0f / 60.0f);
            }
        }
    } catch (const std::exception&) {
        // A refused document is a fine outcome; a crash or a hang is not.
    }
    scene->Link(nullptr);
    scene->Dispose();
    ActivePhysicsConstants::Reset();
    Bungee::Reset();
    return 0;
}
