// The loading screen's wait, its timing and its picture.
#include "menus/LoadingController.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "content/ResourceMgr.h"
#include "core/LayoutMath.h"
#include "core/ProcessSlots.h"
#include "game/LevelSession.h"
#include "graphics/Renderer.h"
#include "platform/ICursorService.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "visual/Image.h"
#include "visual/Text.h"

namespace corvx {

namespace {

std::shared_ptr<Texture2D> TextureOrNull(const std::string& name) {
    if (name.empty()) return nullptr;
    try {
        return ResourceLookup::GetTexture(name);
    } catch (const std::exception&) {
        return nullptr;  // the picture is drawn without it
    }
}

std::shared_ptr<Image> QuadImage(const std::shared_ptr<Texture2D>& texture, int quad) {
    if (!texture) return nullptr;
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    image->SetDrawQuad(quad);
    image->anchor = Anchor::TopLeft;
    image->parentAnchor = Anchor::TopLeft;
    return image;
}

}  // namespace

// ---- The picture

float LoadingView::PercentLoaded() const {
    if (percentLoaded) return percentLoaded();
    const auto& resources = ResourceMgr::Shared();
    return resources ? static_cast<float>(resources->GetPercentLoaded()) : 100.0f;
}

void LoadingView::Show() {
    progressStarted = false;
    shownProgress = 0;
    complete = false;
    animationTime = 0;
    completionTime = -1;
    candyFrame = FirstCandyFrame;
    BuildClassicPicture();
    BaseElement::Show();
}

bool LoadingView::IsAnimationComplete() const {
    // Without drawing nothing would ever advance the picture: a run without a renderer is never held.
    if (!Renderer::IsAvailable()) return true;
    return MenuTheme::IsVantrel() ? completionTime >= 0.5f : complete;
}

void LoadingView::Update(float delta) {
    BaseElement::Update(delta);
    if (!MenuTheme::IsVantrel()) return;
    animationTime += delta;
    if (completionTime >= 0) {
        completionTime += delta;
    } else if (PercentLoaded() < 100) {
        candyFrame = FirstCandyFrame +
                     static_cast<int32_t>(std::trunc(animationTime / CandyFrameSeconds)) % CandyFrames;
    } else {
        completionTime = 0;
        LastCandyFrame = candyFrame;
    }
}

void LoadingView::AdvanceShownProgress(float percent) {
    if (!progressStarted) {
        shownProgress = percent;
        progressStarted = true;
    }
    if (shownProgress < percent) {
        shownProgress += (percent - shownProgress) * 0.5f;
        if (percent - shownProgress < 0.5f) shownProgress = percent;
    }
    if (percent >= 100) shownProgress = 100;
    if (shownProgress >= 99.5f) complete = true;
}

void LoadingView::Draw() {
    if (PlatformServices::Cursor) PlatformServices::Cursor->Visible(true);
    if (!MenuTheme::IsVantrel()) AdvanceShownProgress(PercentLoaded());
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::Enable(Renderer::BLEND);
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    LayoutClassicPicture();
    BaseElement::PreDraw();
    BaseElement::PostDraw();
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
    Renderer::Disable(Renderer::TEXTURE_2D);
    Renderer::Disable(Renderer::BLEND);
}

void LoadingView::BuildClassicPicture() {
    if (picture) RemoveChild(picture.get());
    picture = nullptr;
    leftDoor = rightDoor = marker = nullptr;
    if (MenuTheme::IsVantrel()) return;
    picture = std::make_shared<BaseElement>();
    picture->anchor = picture->parentAnchor = Anchor::TopLeft;
    picture->passTransformationsToChildren = true;
    std::string cover;
    try {
        cover = PackConfig::GetBoxCoverOrDefault(pack);
    } catch (const std::exception&) {
        cover.clear();  // no cover: the spines and the marker alone
    }
    const auto coverTexture = TextureOrNull(cover);
    leftDoor = QuadImage(coverTexture, 0);
    rightDoor = QuadImage(coverTexture, 0);
    if (leftDoor && rightDoor) {
        // The box seen opened: the right door is the left one turned upside down.
        for (const auto& door : {leftDoor, rightDoor}) {
            door->color = RGBAColor{216 / 255.0f, 216 / 255.0f, 216 / 255.0f, 1};
            picture->AddChild(door);
        }
        leftDoor->x = 1280 - static_cast<float>(leftDoor->width);
        rightDoor->x = 1280;
        rightDoor->y = 0.5f;
        rightDoor->rotation = 180;
    }
    const auto ui = TextureOrNull("menu_level_ui");
    for (int quad : {6, 7}) {
        if (auto spine = QuadImage(ui, quad)) {
            spine->x = Image::GetQuadOffset(*ui, quad).X;
            spine->y = 80;
            picture->AddChild(spine);
        }
    }
    marker = QuadImage(ui, levelLoad ? 9 : 8);
    if (marker) {
        marker->x = levelLoad ? Image::GetQuadOffset(*ui, 9).X : 1084;
        picture->AddChild(marker);
    }
    AddChildwithID(picture, PictureChild);
}

void LoadingView::LayoutClassicPicture() {
    if (!picture) return;
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    const Rectangle box = LayoutMath::CoverInside(2560, 1440, visible);
    const float c = box.w / 2560;
    picture->width = 2560;
    picture->height = 1440;
    picture->x = box.x;
    picture->y = box.y;
    picture->scaleX = picture->scaleY = c;
    picture->rotationCenterX = -1280;  // scale about the top-left corner
    picture->rotationCenterY = -720;
    if (marker) marker->y = levelLoad ? 700 - 1250 * shownProgress / 100 : 1120 * shownProgress / 100 - 100;
}

// ---- The controller

LoadingController::LoadingController(ViewController* parentController) : ViewController(parentController) {
    startTime = std::chrono::steady_clock::now();
    auto view = std::make_shared<LoadingView>();
    views[LoadingViewId] = view;
    title = Text::CreateWithFontandString("big_font", "");
    title->align = Text::ALIGN_CENTER;
    title->SetStringandWidth(ResourceLookup::GetString("LOADING", false), 300);
    title->anchor = title->parentAnchor = Anchor::Center;
    view->AddChildwithID(title, LoadingView::TitleChild);
}

std::shared_ptr<LoadingView> LoadingController::Picture() const {
    const auto found = views.find(LoadingViewId);
    return found == views.end() ? nullptr : std::dynamic_pointer_cast<LoadingView>(found->second);
}

void LoadingController::Relayout(const ViewportLayoutSnapshot& snapshot) {
    ViewController::Relayout(snapshot);
    if (!title) return;
    const float s = ContentFit::Scale();
    title->scaleX = title->scaleY = s;
    title->y = MenuTheme::IsVantrel() ? s * 349.71875f : 0;
}

void LoadingController::Activate() {
    ViewController::Activate();
    resourcesLoaded = false;
    elapsed = 0;
    startTime = std::chrono::steady_clock::now();
    if (auto picture = Picture()) {
        picture->levelLoad = mode == BuildGame;
        if (const auto* level = dynamic_cast<const ILevelSession*>(parent))
            picture->pack = level->CurrentPack();
    }
    ShowView(LoadingViewId);
}

void LoadingController::AllResourcesLoaded() {
    resourcesLoaded = true;
    if (mode != BuildGame) return;
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime).count();
    Log::Write(*Log::For("Content.Xml"), LoadingControllerLog::LevelReady, elapsedMs,
               MemoryReport::Describe());
}

void LoadingController::Update(float delta) {
    ViewController::Update(delta);
    elapsed += delta;
    if (!resourcesLoaded || elapsed < MinimumSeconds) return;
    const auto picture = Picture();
    if (picture && !picture->IsAnimationComplete()) return;
    if (ScreenNavigator* root = Root())
        root->SetTransitionType(Renderer::IsAvailable() ? ScreenNavigator::FadeTransition
                                                        : ScreenNavigator::NoTransition);
    resourcesLoaded = false;
    Deactivate();
}

void LoadingController::DeactivateImmediately() {
    resourcesLoaded = false;
    ViewController::DeactivateImmediately();
}

LoadingController::~LoadingController() {
    Dispose(true);
}

void LoadingController::Dispose(bool disposing) {
    if (disposing) {
        resourcesLoaded = false;
        mode = BuildGame;
        const auto& resources = ResourceMgr::Shared();
        if (resources && resources->resourcesDelegate == this) resources->resourcesDelegate = nullptr;
    }
    ViewController::Dispose(disposing);
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("LoadingView", ProcessSlots::Phase::State,
                           [] { LoadingView::LastCandyFrame = LoadingView::FirstCandyFrame; });
}  // namespace

}  // namespace corvx
