// The loading screen (root child 2): shown between the menu and a level, in both directions, while the
// resource manager loads the next screen's resources. It lets the root go on once the loading has
// finished, the screen has been up for half a second and the loading picture has finished its own
// animation. Its mode, set by the root before each visit, says what is loaded and what comes next.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "content/IResourceMgrDelegate.h"
#include "core/Log.h"
#include "screens/ViewController.h"

namespace corvx {

class Image;
class Text;
class Texture2D;

class LoadingControllerLog {
public:
    static constexpr LogEvent LevelReady{402340876, "LevelReady", LogLevel::Information,
                                         "Level ready in {ElapsedMs:F1} ms; {Memory}"};
};

// The loading picture. Classic look: the pack's cover opened like a box with a marker that follows the
// progress, smoothed once per drawn frame. Vantrel look: a candy machine whose tank fills while a candy
// animates; complete half a second after the loading reached 100 %.
class LoadingView : public View {
public:
    // Seconds per frame of the vantrel candy, and its frames.
    static constexpr float CandyFrameSeconds = 0.05f;
    static constexpr int32_t FirstCandyFrame = 8;
    static constexpr int32_t CandyFrames = 9;
    // Children by id, drawn in that order: the picture under the "LOADING" title.
    static constexpr int PictureChild = 0;
    static constexpr int TitleChild = 1;
    // The candy shown when the vantrel picture last completed; the results box shows the same one.
    static inline int32_t LastCandyFrame = FirstCandyFrame;
    // Seconds after the loading reached 100 % that the vantrel picture needs, and the first part of them
    // in which its two "done" pictures (machine quads 3 and 7) fade in.
    static constexpr float VantrelDoneSeconds = 0.5f;
    static constexpr float VantrelDoneFadeSeconds = 0.05f;
    // The vantrel pictures: the sheet's backdrop, the roll along its lower edge, the candy machine.
    static constexpr const char* VantrelBackdrop = "menu_loading_bgr_vtl";
    static constexpr const char* VantrelRoll = "menu_loading_vtl_scroll";
    static constexpr const char* VantrelMachine = "menu_loading_vtl_candy";
    // Machine quads: the body, the two "done" pictures, the glass, the tank that fills, the level mark
    // riding on the fill, the front.
    static constexpr int MachineBody = 2, MachineDoneLamp = 3, MachineDoneCap = 7, MachineGlass = 1,
                         MachineTank = 5, MachineLevelMark = 4, MachineFront = 6;
    // Where the roll's middle lies, in design units from the top of the 1440-unit box.
    static constexpr float VantrelRollCentre = 1471.25f;

    // Where the vantrel machine stands in view units for the visible rectangle, and its scale.
    struct VantrelPlacement {
        float x = 0;
        float y = 0;
        float scale = 1;
        float height = 0;  // 1440 × scale
    };
    static VantrelPlacement VantrelFrame(const Rectangle& visible);
    // How far the sheet reaches below the 1440-unit box (half the roll plus its drop).
    static float VantrelSheetOverhang();
    // The 2560 × 1440 sheet of the vantrel look: its backdrop, then `content` (may be null), then the
    // roll along its lower edge. The level view and the results box show it too.
    static std::shared_ptr<BaseElement> CreateVantrelSheet(const std::shared_ptr<BaseElement>& content);
    // A quad of `texture` at the offset the machine's atlas gives that quad.
    static void DrawAtOffset(const std::shared_ptr<Texture2D>& texture, int quad);
    // The same in the colour (alpha, alpha, alpha, alpha); nothing at alpha 0 or below.
    static void DrawFaded(const std::shared_ptr<Texture2D>& texture, int quad, float alpha);
    // The top of the tank's fill, in machine units, at `percent` loaded.
    static float VantrelFillTop(float percent);

    void Show() override;
    void Update(float delta) override;
    void Draw() override;
    bool IsAnimationComplete() const;
    // Classic look: one drawn frame's step of the shown progress toward `percent`.
    void AdvanceShownProgress(float percent);

    float shownProgress = 0;
    float animationTime = 0;
    float completionTime = -1;
    int32_t candyFrame = FirstCandyFrame;
    bool levelLoad = false;
    bool progressStarted = false;
    bool complete = false;
    // The pack whose cover the classic picture shows.
    int32_t pack = 0;
    // Where the progress comes from (the resource manager's percent loaded unless replaced).
    std::function<float()> percentLoaded;

private:
    float PercentLoaded() const;
    void DrawVantrel();
    // The classic picture's elements, built per visit from the textures the root loaded before.
    void BuildClassicPicture();
    void LayoutClassicPicture();

    std::shared_ptr<BaseElement> picture;
    std::shared_ptr<Image> leftDoor, rightDoor, marker;
};

class LoadingController : public ViewController, public IResourceMgrDelegate {
public:
    using FrameworkTypes::Dispose;

    static constexpr int32_t LoadingViewId = 0;
    // The least time on screen, seconds.
    static constexpr float MinimumSeconds = 0.5f;

    // What is being loaded, and so what the root builds when loading ends.
    static constexpr int32_t BuildGame = 0;
    static constexpr int32_t MainMenu = 1;
    static constexpr int32_t LevelSelection = 2;
    static constexpr int32_t PackFinished = 3;

    explicit LoadingController(ViewController* parentController);
    ~LoadingController() override;

    void Activate() override;
    void DeactivateImmediately() override;
    void Update(float delta) override;
    void Relayout(const ViewportLayoutSnapshot& snapshot) override;
    void AllResourcesLoaded() override;

    std::shared_ptr<LoadingView> Picture() const;

    int32_t mode = BuildGame;
    float elapsed = 0;
    bool resourcesLoaded = false;

protected:
    void Dispose(bool disposing) override;

private:
    std::shared_ptr<Text> title;
    std::chrono::steady_clock::time_point startTime;
};

}  // namespace corvx
