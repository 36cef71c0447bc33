// The first screen of the game (root child 0): on white, a loader bar while the start-up screen's and
// the menu's resources load; then the maker's splash with a legal disclaimer under it. When the splash
// ends or is touched the screen asks to leave, and the root fades into the menu it built as soon as the
// resources were loaded. It also starts the optional online services.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/IResourceMgrDelegate.h"
#include "core/Log.h"
#include "menus/SplashAnimation.h"
#include "screens/ViewController.h"
#include "visual/ITimelineDelegate.h"

namespace corvx {

class Text;

class StartupControllerLog {
public:
    static constexpr LogEvent SplashSkipped{1281, "SplashSkipped", LogLevel::Error,
                                            "Skipping the start-up splash: {Reason}"};
};

// Where the splash and its disclaimer go in the visible rectangle.
struct SplashLayout {
    Rectangle Splash;
    float DisclaimerScale = 0;
    float DisclaimerWrapWidth = 0;
    float DisclaimerY = 0;

    static SplashLayout For(const Rectangle& visible, float splashWidth, float splashHeight);
    bool operator==(const SplashLayout&) const = default;
};

class StartupController : public ViewController, public IResourceMgrDelegate {
public:
    using FrameworkTypes::Dispose;

    static constexpr int32_t StartupView = 1;
    static constexpr int32_t LoadingPhase = 0;
    static constexpr int32_t SplashPhase = 1;
    // Seconds the disclaimer takes to fade at the splash's end; the splash length without a timeline 0.
    static constexpr float DisclaimerFadeLead = 0.25f;
    static constexpr float DefaultSplashSeconds = 3.214f;
    static constexpr const char* SplashFile = "images/animations/brenn_splash.xml";
    // The splash's picture: loaded behind the bar with the other packs, not before the first frame.
    static constexpr const char* SplashPicture = "brennix_logo_anim";

    explicit StartupController(ViewController* parentController);
    ~StartupController() override;

    void Activate() override;
    void Update(float delta) override;
    void Relayout(const ViewportLayoutSnapshot& snapshot) override;
    bool TouchesBeganwithEvent(const TouchList& touches) override;
    // Makes this screen the resource manager's delegate and starts loading the five start-up packs.
    void MoviePlaybackFinished();
    void AllResourcesLoaded() override;

    void StartSplashAnimation();
    void UpdateSplashLayout();
    void EnsureDisclaimerText();
    void UpdateDisclaimerAlpha();
    void SplashTimelineFinished();
    void Draw();

    // The packs loaded behind the bar, in order, each ending with an empty entry.
    static std::vector<std::vector<std::string>> StartupPacks(const std::vector<std::string>& menuPack);

    // Reads the splash animation.
    std::shared_ptr<ISplashAnimationLoader> splashLoader = std::make_shared<FlashXmlSplashLoader>();
    std::shared_ptr<BaseElement> splash;
    std::shared_ptr<Text> disclaimer;
    int32_t phase = LoadingPhase;
    float shownProgress = 0;
    float splashTime = 0;
    float splashDuration = DefaultSplashSeconds;
    float splashWidth = 0;
    float splashHeight = 0;
    float disclaimerFadeTime = 0;
    bool resourcesLoaded = false;
    // Set when the splash ended or was skipped; the screen then leaves at its next update.
    bool splashFinished = false;

protected:
    void Dispose(bool disposing) override;

private:
    // Hears the end of the splash's timeline 0; cut off when the screen is disposed.
    class SplashListener;
    std::shared_ptr<SplashListener> listener;
};

}  // namespace corvx
