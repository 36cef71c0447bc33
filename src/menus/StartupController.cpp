// The start-up screen: loading behind the bar, the splash, the disclaimer and leaving.
#include "menus/StartupController.h"

#include <algorithm>

#include "audio/SoundMgr.h"
#include "content/ResourceLookup.h"
#include "content/ResourceMgr.h"
#include "core/LayoutMath.h"
#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "platform/ICursorService.h"
#include "platform/IRichPresence.h"
#include "platform/IUpdateService.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "save/Preferences.h"
#include "visual/Text.h"
#include "visual/Timeline.h"

namespace corvx {

// Reports the end of the splash's timeline through a plain pointer it does not own. Dispose clears
// the pointer, so an end reported later does nothing.
class StartupController::SplashListener : public ITimelineDelegate {
public:
    explicit SplashListener(StartupController* owner) : screen(owner) {}
    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) override {}
    void TimelineFinished(Timeline*) override {
        if (screen) screen->SplashTimelineFinished();
    }
    StartupController* screen;
};

namespace {

// The screen's only view: it draws what the controller says.
class StartupView : public View {
public:
    explicit StartupView(StartupController* owner) : screen(owner) {}
    void Draw() override {
        if (screen) screen->Draw();
    }
    StartupController* screen;
};

}  // namespace

// Fits the splash by the smaller ratio, so that neither side outgrows the visible rectangle. A
// splash without width or height gets the default layout, before any division. With 1920x1080
// visible and a 2560x1440 splash, fit is 0.75; a placed height of 1080 makes u 0.75 and the text
// scale 0.4875.
SplashLayout SplashLayout::For(const Rectangle& visible, float splashWidth, float splashHeight) {
    SplashLayout layout;
    if (splashWidth <= 0 || splashHeight <= 0) return layout;
    const float fit = std::min(visible.w / splashWidth, visible.h / splashHeight);
    layout.Splash = LayoutMath::PlaceBox(splashWidth, splashHeight, visible, fit);
    const float u = layout.Splash.h / 1440.0f;
    layout.DisclaimerScale = 0.65f * u;
    // In the text's own units, before scaling. Multiplied by DisclaimerScale, u cancels out: lines
    // get 0.9 * 0.65 = 0.585 of the visible width whatever the splash's size.
    layout.DisclaimerWrapWidth = u > 0 ? 0.9f * visible.w / u : 0;
    layout.DisclaimerY = layout.Splash.y + layout.Splash.h - 35 * u;
    return layout;
}

StartupController::StartupController(ViewController* parentController)
    : ViewController(parentController), listener(std::make_shared<SplashListener>(this)) {
    views[StartupView] = std::make_shared<corvx::StartupView>(this);
}

StartupController::~StartupController() {
    Dispose(true);
}

// The destructor runs this as well, so it may run twice; the null checks and resets let the second
// pass go by. The pointers back to this screen are cleared before the splash is released.
void StartupController::Dispose(bool disposing) {
    if (disposing) {
        // The resource manager only points at its delegate; it must not call a screen that is gone.
        const auto& resources = ResourceMgr::Shared();
        if (resources && resources->resourcesDelegate == this) resources->resourcesDelegate = nullptr;
        if (listener) listener->screen = nullptr;
        if (const auto view = std::dynamic_pointer_cast<corvx::StartupView>(views[StartupView]))
            view->screen = nullptr;
        if (splash) splash->Dispose();
        splash.reset();
        disclaimer.reset();
    }
    ViewController::Dispose(disposing);
}

std::vector<std::vector<std::string>> StartupController::StartupPacks(
    const std::vector<std::string>& menuPack) {
    std::vector<std::vector<std::string>> packs{
        {"tap", "brenn_logo_bubbles", SplashPicture, "menu_strings", "big_font", ""},
        {"menu_buttons", "menu_level_ui", "menu_options_packed", ""}};
    if (MenuTheme::IsVantrel())
        packs.push_back({"menu_audio_vtl", "menu_loading_vtl_candy", "menu_loading_vtl_scroll",
                         "menu_loading_bgr_vtl", ""});
    packs.push_back(menuPack);
    packs.push_back({"menu_extra_buttons_en", ""});
    return packs;
}

void StartupController::Activate() {
    ViewController::Activate();
    phase = LoadingPhase;
    resourcesLoaded = false;
    shownProgress = 0;
    splashFinished = false;
    disclaimerFadeTime = 0;
    splash.reset();
    ShowView(StartupView);
    if (PlatformServices::UpdateService) PlatformServices::UpdateService->StartIfNeeded();
    if (PlatformServices::RichPresence) PlatformServices::RichPresence->Setup();
    MoviePlaybackFinished();
}

// The delegate is set before loading starts, or the call to AllResourcesLoaded could be missed and
// the bar would stay up.
void StartupController::MoviePlaybackFinished() {
    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.resourcesDelegate = this;
    resources.InitLoading();
    static const std::vector<std::string> noMenuPack{""};
    ScreenNavigator* root = Root();
    for (const auto& pack : StartupPacks(root ? root->MenuResourcePack() : noMenuPack))
        resources.LoadPack(pack);
    resources.StartLoading();
}

// The menu controllers are built before the flag goes up, because the flag lets Update go on to
// the splash and then leave for the menu.
void StartupController::AllResourcesLoaded() {
    if (ScreenNavigator* root = Root()) root->PrebuildMenuControllers();
    resourcesLoaded = true;
}

// Runs the bar until loading is done and drawn full, then the splash until splashFinished. The
// flag is read after the splash's own update, so an end heard there leaves in the same call.
void StartupController::Update(float delta) {
    ViewController::Update(delta);
    if (phase == LoadingPhase) {
        const auto progress = static_cast<float>(ResourceMgr::Shared()->GetPercentLoaded());
        // Closes 16 percent of the gap per update, whatever delta is, and jumps the last half
        // point so that the bar arrives. With progress at 100 it shows 16, then 29.44, and reaches
        // 100 at the 31st update. A lower progress does not pull the bar back.
        if (shownProgress < progress) {
            shownProgress += (progress - shownProgress) * 0.16f;
            if (progress - shownProgress < 0.5f) shownProgress = progress;
        }
        if (resourcesLoaded && shownProgress >= 99.5f) StartSplashAnimation();
        return;
    }
    if (PlatformServices::Cursor) PlatformServices::Cursor->Visible(true);
    if (splash) splash->Update(delta);
    splashTime += delta;
    // A splash of 3.214 s starts fading the disclaimer at 2.964 s; disclaimerFadeTime counts from
    // there.
    if (splashTime >= splashDuration - DisclaimerFadeLead) {
        disclaimerFadeTime = splashTime - (splashDuration - DisclaimerFadeLead);
        UpdateDisclaimerAlpha();
    }
    if (!splashFinished) return;
    if (ScreenNavigator* root = Root())
        root->SetTransitionType(Renderer::IsAvailable() ? ScreenNavigator::FadeTransition
                                                        : ScreenNavigator::NoTransition);
    Deactivate();
}

// Builds the animation into a fresh stage, which becomes splash only when that has worked. The
// phase changes first: after a failure the next Update finds the splash phase with splashFinished
// set and leaves.
void StartupController::StartSplashAnimation() {
    phase = SplashPhase;
    splashTime = 0;
    auto stage = std::make_shared<BaseElement>();
    SplashAnimation animation;
    try {
        animation = splashLoader->Load(SplashFile);
        // Timeline 0 gives both the splash's length and the signal that ends it, so an animation
        // without it counts as failed.
        if (!animation.RootTimelineDurations.contains(0))
            throw SplashAnimationError(std::string("Splash animation '") + SplashFile +
                                       "' has no root timeline 0.");
        if (animation.BuildInto) animation.BuildInto(*stage);
    } catch (const std::exception& error) {
        // A decorative animation never holds up or ends the start: the menu follows at once.
        Log::Write(*Log::For("Application"), StartupControllerLog::SplashSkipped, std::string(error.what()));
        stage->Dispose();
        splashFinished = true;
        return;
    }
    stage->width = static_cast<int>(animation.Width);
    stage->height = static_cast<int>(animation.Height);
    // The stage itself is transparent; not passing its colour on keeps the zero alpha off the
    // parts.
    stage->color = RGBAColor{0, 0, 0, 0};
    stage->passColorToChildren = false;
    splashWidth = animation.Width;
    splashHeight = animation.Height;
    splash = stage;
    UpdateSplashLayout();
    if (stage->timelines.contains(0)) {
        stage->PlayTimeline(0);
        stage->timelines[0]->delegate = listener;
    }
    SoundMgr::PlaySound("brenn_logo_bubbles");
    // Has to come after splash and its size are set: the text gets its string in
    // UpdateSplashLayout, which returns early without them.
    EnsureDisclaimerText();
    splashDuration = animation.RootTimelineDurations[0];
}

// Only raises the flag, since the stage may be in the middle of its update here; Update does the
// leaving.
void StartupController::SplashTimelineFinished() {
    splashFinished = true;
}

// During the splash a touch anywhere ends it together with its sound and is used up. While
// loading, touches go to the base class and do not skip the bar.
bool StartupController::TouchesBeganwithEvent(const TouchList& touches) {
    if (phase == SplashPhase) {
        SoundMgr::Shared()->StopAllSounds();
        splashFinished = true;
        return true;
    }
    return ViewController::TouchesBeganwithEvent(touches);
}

void StartupController::EnsureDisclaimerText() {
    if (!disclaimer) {
        disclaimer = Text::CreateWithFontandString("small_font", "");
        disclaimer->align = Text::ALIGN_CENTER;
        disclaimer->anchor = Anchor::BottomCenter;
        disclaimer->parentAnchor = Anchor::BottomCenter;
    }
    UpdateDisclaimerAlpha();
    UpdateSplashLayout();
}

void StartupController::UpdateDisclaimerAlpha() {
    if (!disclaimer) return;
    // Full strength is 0.85 * 0.9 = 0.765. Halfway, at 0.125 s, it is 0.3825, and from 0.25 s on
    // the clamp holds it at 0 should the timeline run longer.
    const float a = disclaimerFadeTime <= 0 ? 0.85f : (1 - std::min(1.0f, 4 * disclaimerFadeTime)) * 0.85f;
    disclaimer->color = RGBAColor{0, 0, 0, a * 0.9f};
}

void StartupController::Relayout(const ViewportLayoutSnapshot& snapshot) {
    ViewController::Relayout(snapshot);
    UpdateSplashLayout();
}

// Centres the stage in the visible rectangle and scales both axes alike. The string is set again
// each time because the wrap width changes with the screen.
void StartupController::UpdateSplashLayout() {
    if (!splash || splashWidth <= 0 || splashHeight <= 0) return;
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    const SplashLayout layout = SplashLayout::For(visible, splashWidth, splashHeight);
    const float s = layout.Splash.w / splashWidth;
    splash->anchor = Anchor::Center;
    splash->parentAnchor = Anchor::None;
    splash->x = visible.w / 2;
    splash->y = visible.h / 2;
    splash->scaleX = splash->scaleY = s;
    if (!disclaimer) return;
    disclaimer->scaleX = disclaimer->scaleY = layout.DisclaimerScale;
    disclaimer->SetStringandWidth(ResourceLookup::GetString("STARTUP_LEGAL_DISCLAIMER", false),
                                  layout.DisclaimerWrapWidth);
    disclaimer->x = visible.w / 2;
    disclaimer->y = layout.DisclaimerY;
}

void StartupController::Draw() {
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    Renderer::Enable(Renderer::BLEND);
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    Renderer::Disable(Renderer::TEXTURE_2D);
    DrawHelper::DrawSolidRectWOBorder(0, 0, visible.w, visible.h, RGBAColor{1, 1, 1, 1});
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::SetColor(Color::White);
    if (phase == LoadingPhase) {
        std::shared_ptr<Texture2D> bar;
        try {
            bar = ResourceLookup::GetTexture("brenn_loaderbar");
        } catch (const std::exception&) {
            bar = nullptr;
        }
        if (bar && bar->HasQuad(0)) {
            const Rectangle empty = bar->QuadRectAt(0);
            const float x = (visible.w - empty.w) / 2;
            const float y = (visible.h - empty.h) / 2;
            bar->DrawQuadAtPoint(0, x, y);
            // Quad 1 lies exactly over quad 0 and is clipped to fill from the bottom: at 25
            // percent of a height of 200, the lowest 50 units show, from y + 150 down.
            const float filled = empty.h * shownProgress / 100;
            if (filled > 0 && bar->HasQuad(1)) {
                Renderer::Enable(Renderer::SCISSOR_TEST);
                if (PlatformServices::RenderBackend)
                    Renderer::SetScissor(x, y + empty.h - filled, empty.w, filled);
                bar->DrawQuadAtPoint(1, x, y);
                Renderer::Disable(Renderer::SCISSOR_TEST);
            }
        }
    } else {
        if (splash) splash->Draw();
        if (disclaimer) disclaimer->Draw();
    }
    Renderer::Disable(Renderer::BLEND);
}

}  // namespace corvx
