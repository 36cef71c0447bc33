// Recovering from a lost graphics device: textures from content paths are loaded again, built ones
// rebuilt, captures dropped, and the runtime paused around the replacement.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/GraphicsRecovery.h"
#include "app/RootController.h"
#include "graphics/Texture2D.h"
#include "platform/IVideoPlayer.h"
#include "platform/PlatformServices.h"
#include "support/FakeAssetPlatform.h"
#include "support/FrameState.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class PausableScreen : public ViewController {
public:
    using ViewController::ViewController;
    bool EnsurePaused() override { return ++pauses, true; }
    int pauses = 0;
};

class LoadedMoviePlayer : public IVideoPlayer {
public:
    void Play(const std::string&, bool) override {}
    void Stop() override {}
    void Pause() override { ++pauses; }
    void Resume() override { ++resumes; }
    bool IsPlaying() const override { return true; }
    bool IsPaused() const override { return pauses > resumes; }
    std::shared_ptr<IVideoFrameTexture> GetTexture() override { return nullptr; }
    bool IsTextureReady() const override { return false; }
    void Start() override {}
    void Update() override {}
    void Dispose() override {}
    int pauses = 0;
    int resumes = 0;
};

class GraphicsRecoveryTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        platform->AddImage("images/backdrop", 64, 32);
    }
    void Start() {
        GameBootstrap::Initialize(platform, nullptr, 2560, 1440, Language::LANGEN, 1);
        screen = std::make_shared<PausableScreen>(Root().get());
        Root()->InstallChild(Root()->activeChildID, screen);
    }
    static std::shared_ptr<RootController> Root() { return Application::CurrentRootController(); }
    static std::shared_ptr<Texture2D> Built(std::function<std::shared_ptr<ITextureHandle>()> rebuild) {
        auto texture = std::make_shared<Texture2D>();
        texture->InitWithHandle(std::make_shared<RecordingTextureHandle>("built"), 8, 8);
        texture->rebuildHandle = std::move(rebuild);
        return texture;
    }

    std::shared_ptr<FakeAssetPlatform> platform = std::make_shared<FakeAssetPlatform>();
    std::shared_ptr<PausableScreen> screen;
};

TEST_F(GraphicsRecoveryTest, PathTexturesAreReloadedBuiltOnesRebuiltAndCapturesDropped) {
    Start();
    auto loaded = std::make_shared<Texture2D>();
    ASSERT_NE(loaded->InitWithPath("images/backdrop"), nullptr);
    const auto oldLoadedHandle = std::dynamic_pointer_cast<RecordingTextureHandle>(loaded->handle);
    auto rebuilt = std::make_shared<RecordingTextureHandle>("rebuilt");
    const auto tinted = Built([rebuilt] { return rebuilt; });
    const auto oldTintedHandle = std::dynamic_pointer_cast<RecordingTextureHandle>(tinted->handle);
    const auto capture = Built(nullptr);
    Root()->outgoingGrab = Built(nullptr);

    const RecoveryToken token = GraphicsRecovery::Begin();
    EXPECT_TRUE(GameLifecycle::IsPaused());
    EXPECT_FALSE(token.MovieActive);
    EXPECT_EQ(token.DroppedCaptures, 2);  // the fade's grab and the capture without a rebuild
    EXPECT_EQ(loaded->handle, nullptr);
    EXPECT_EQ(oldLoadedHandle->disposeCount, 0);  // gone with its device, never disposed
    EXPECT_EQ(oldTintedHandle->disposeCount, 1);
    EXPECT_EQ(capture->handle, nullptr);
    EXPECT_EQ(Root()->outgoingGrab, nullptr);

    const RecoveryResult result = GraphicsRecovery::Complete(token);
    EXPECT_EQ(result, (RecoveryResult{1, 1, 2}));
    ASSERT_NE(loaded->handle, nullptr);
    EXPECT_NE(loaded->handle, oldLoadedHandle);
    EXPECT_EQ(tinted->handle, rebuilt);
    EXPECT_EQ(capture->handle, nullptr);
    EXPECT_FALSE(GameLifecycle::IsPaused());
    EXPECT_EQ(screen->pauses, 1);  // the active screen is asked to pause itself
}

TEST_F(GraphicsRecoveryTest, ALoadedMovieStaysPausedInsteadOfPausingTheScreen) {
    auto player = std::make_shared<LoadedMoviePlayer>();
    PlatformServices::VideoPlayerFactory = [player] { return player; };
    Start();
    const RecoveryToken token = GraphicsRecovery::Begin();
    EXPECT_TRUE(token.MovieActive);
    GraphicsRecovery::Complete(token);
    EXPECT_TRUE(player->IsPaused());
    EXPECT_EQ(screen->pauses, 0);
}

TEST_F(GraphicsRecoveryTest, WithoutAnAssetPlatformPathTexturesStayEmptyButAreCounted) {
    Start();
    auto loaded = std::make_shared<Texture2D>();
    ASSERT_NE(loaded->InitWithPath("images/backdrop"), nullptr);
    const RecoveryToken token = GraphicsRecovery::Begin();
    AssetPlatform::Current.reset();
    EXPECT_EQ(GraphicsRecovery::Complete(token).ReloadedAssets, 1);
    EXPECT_EQ(loaded->handle, nullptr);
}

}  // namespace
