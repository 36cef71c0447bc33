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
#include "graphics/Texture2D.h"
#include "platform/ICursorService.h"
#include "platform/IRenderBackend.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "visual/Image.h"
#include "visual/Text.h"

namespace corvx {

namespace {

// An empty name and a failed lookup both give null, so one missing texture can't stop the loading
// screen. Callers have to test the result.
std::shared_ptr<Texture2D> TextureOrNull(const std::string& name) {
    if (name.empty()) return nullptr;
    try {
        return ResourceLookup::GetTexture(name);
    } catch (const std::exception&) {
        return nullptr;  // the picture is drawn without it
    }
}

// Passes a null texture on as a null image. With both anchors at the top left, x and y are plain
// offsets from the parent's top left corner.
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
    // A replaced source wins over the resource manager. With neither, loading counts as finished
    // at 100, so the picture can't wait forever.
    if (percentLoaded) return percentLoaded();
    const auto& resources = ResourceMgr::Shared();
    return resources ? static_cast<float>(resources->GetPercentLoaded()) : 100.0f;
}

// Everything left from the last visit is reset before the picture is built. BuildClassicPicture
// reads pack and levelLoad, so both must be set before this call.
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
    // The two looks finish on different paths: completionTime grows in Update, while complete is
    // set from Draw through AdvanceShownProgress.
    return MenuTheme::IsVantrel() ? completionTime >= 0.5f : complete;
}

void LoadingView::Update(float delta) {
    BaseElement::Update(delta);
    if (!MenuTheme::IsVantrel()) return;
    animationTime += delta;
    // completionTime is also the state: negative means still loading. Once it is 0 or more, the
    // percentage is no longer asked for and the candy stands still.
    if (completionTime >= 0) {
        completionTime += delta;
    } else if (PercentLoaded() < 100) {
        // Steps through quads 8 to 16 and starts over after 0.45 s. At 0.12 s the quotient 2.4 is
        // cut to 2, giving quad 10; at 0.47 s it is 9, which wraps to 0 and quad 8.
        candyFrame = FirstCandyFrame +
                     static_cast<int32_t>(std::trunc(animationTime / CandyFrameSeconds)) % CandyFrames;
    } else {
        completionTime = 0;
        LastCandyFrame = candyFrame;
    }
}

// Halves the gap once per call, so its speed depends on drawn frames, not on time. From 40 toward
// 80 it shows 60, 70, 75 and so on, and snaps to 80 once less than 0.5 is left. A falling
// percentage doesn't move it back.
void LoadingView::AdvanceShownProgress(float percent) {
    if (!progressStarted) {
        shownProgress = percent;
        progressStarted = true;
    }
    if (shownProgress < percent) {
        shownProgress += (percent - shownProgress) * 0.5f;
        if (percent - shownProgress < 0.5f) shownProgress = percent;
    }
    // Finished loading skips the easing, so complete is set in the same drawn frame and the
    // controller isn't held up by the smoothing.
    if (percent >= 100) shownProgress = 100;
    if (shownProgress >= 99.5f) complete = true;
}

void LoadingView::Draw() {
    if (PlatformServices::Cursor) PlatformServices::Cursor->Visible(true);
    if (MenuTheme::IsVantrel()) {
        DrawVantrel();
        return;
    }
    // Must come before LayoutClassicPicture, which places the marker from shownProgress.
    AdvanceShownProgress(PercentLoaded());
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
    // The view's child list holds the old picture too, so it is taken out there first; otherwise
    // each visit would add another one.
    if (picture) RemoveChild(picture.get());
    picture = nullptr;
    leftDoor = rightDoor = marker = nullptr;
    // The vantrel look leaves picture null, and LayoutClassicPicture does nothing then.
    if (MenuTheme::IsVantrel()) return;
    picture = std::make_shared<BaseElement>();
    picture->anchor = picture->parentAnchor = Anchor::TopLeft;
    // The children are placed in 2560 × 1440 design units. LayoutClassicPicture moves and scales
    // only this parent, so its transformation has to reach them.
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
        // The doors meet at the middle, x 1280. A left door 1000 units wide starts at 280 and ends
        // there, where the right one begins.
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
    // A level load uses quad 9, any other load quad 8. The choice also decides the marker's x here
    // and its direction of travel in LayoutClassicPicture.
    marker = QuadImage(ui, levelLoad ? 9 : 8);
    if (marker) {
        marker->x = levelLoad ? Image::GetQuadOffset(*ui, 9).X : 1084;
        picture->AddChild(marker);
    }
    AddChildwithID(picture, PictureChild);
}

// Runs on each classic draw, so the picture follows a changed view rectangle as well as the
// progress.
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
    // The rotation centre is given relative to the element's middle, so minus half the size puts
    // it on the corner and x and y stay exact at any scale.
    picture->rotationCenterX = -1280;  // scale about the top-left corner
    picture->rotationCenterY = -720;
    // For a level the marker rises from 700 at 0 % through 75 at 50 % to -550 at 100 %. Otherwise
    // it sinks from -100 through 460 to 1020.
    if (marker) marker->y = levelLoad ? 700 - 1250 * shownProgress / 100 : 1120 * shownProgress / 100 - 100;
}

// ---- The vantrel picture

LoadingView::VantrelPlacement LoadingView::VantrelFrame(const Rectangle& visible) {
    const float s = ContentFit::Scale();
    // The machine uses the content scale, while the sheet behind it is scaled to cover the window.
    // At scale 0.5 with the box at (100, 50) it stands at (440, 41.5).
    const Rectangle box = LayoutMath::PlaceBox(2560, 1440, visible, s);
    return {box.x + 680 * s, box.y - 17 * s, s, box.h};
}

float LoadingView::VantrelSheetOverhang() {
    // The roll's middle lies 31.25 units below the box, so a roll 100 units high reaches 50 +
    // 31.25 = 81.25 units down.
    return Image::GetQuadSize(VantrelRoll, 0).Y / 2 + (VantrelRollCentre - 1440);
}

// Children are added from back to front, so the roll covers the lower edge of the content.
// Textures are looked up without TextureOrNull here, so a lookup that throws reaches the caller.
std::shared_ptr<BaseElement> LoadingView::CreateVantrelSheet(const std::shared_ptr<BaseElement>& content) {
    auto sheet = std::make_shared<BaseElement>();
    sheet->width = 2560;
    sheet->height = 1440;
    sheet->anchor = sheet->parentAnchor = Anchor::TopLeft;
    // The backdrop scaled about its middle to cover the box exactly.
    auto backdrop = std::make_shared<Image>();
    backdrop->InitWithTexture(ResourceLookup::GetTexture(VantrelBackdrop));
    backdrop->anchor = backdrop->parentAnchor = Anchor::TopLeft;
    const auto bw = static_cast<float>(backdrop->width);
    const auto bh = static_cast<float>(backdrop->height);
    if (bw > 0 && bh > 0) {
        backdrop->scaleX = 2560 / bw;
        backdrop->scaleY = 1440 / bh;
    }
    // Scaling works about the image's middle, so the unscaled image is centred. At 2000 wide, x is
    // 280 and the scale 1.28, which spans 0 to 2560.
    backdrop->x = (2560 - bw) / 2;
    backdrop->y = (1440 - bh) / 2;
    sheet->AddChild(backdrop);
    if (content) sheet->AddChild(content);
    // The roll stretched across the whole width, its middle a little below the box.
    auto roll = std::make_shared<Image>();
    roll->InitWithTexture(ResourceLookup::GetTexture(VantrelRoll));
    roll->SetDrawQuad(0);
    roll->anchor = roll->parentAnchor = Anchor::TopLeft;
    const auto rw = static_cast<float>(roll->width);
    // Only the width is stretched; the height stays as it is, which VantrelSheetOverhang relies
    // on.
    if (rw > 0) roll->scaleX = 2560 / rw;
    roll->x = (2560 - rw) / 2;
    roll->y = VantrelRollCentre - static_cast<float>(roll->height) / 2;
    sheet->AddChild(roll);
    return sheet;
}

void LoadingView::DrawAtOffset(const std::shared_ptr<Texture2D>& texture, int quad) {
    if (!texture || !texture->HasQuad(quad)) return;
    const auto machine = TextureOrNull(VantrelMachine);
    // The offset comes from the machine's atlas whichever texture is drawn, so another texture
    // with the same quad numbers lines up with the machine. Without such a quad there it is drawn
    // at the origin.
    const Vector offset = machine && machine->HasQuad(quad) ? machine->QuadOffsetAt(quad) : Vector{0, 0};
    texture->DrawQuadAtPoint(quad, offset.X, offset.Y);
}

void LoadingView::DrawFaded(const std::shared_ptr<Texture2D>& texture, int quad, float alpha) {
    if (alpha <= 0) return;
    // The blend function expects premultiplied colour, so red, green and blue carry the alpha too.
    // White is restored afterwards so later quads aren't dimmed.
    Renderer::SetColor(RGBAColor{alpha, alpha, alpha, alpha}.ToColor());
    DrawAtOffset(texture, quad);
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
}

float LoadingView::VantrelFillTop(float percent) {
    const Vector offset = Image::GetQuadOffset(VantrelMachine, MachineTank);
    const Vector size = Image::GetQuadSize(VantrelMachine, MachineTank);
    // y grows downward, so a fuller tank has a smaller top. With the tank at 200 and 400 high, 0 %
    // gives 600, 25 % gives 500 and 100 % gives 200.
    return offset.Y + size.Y * (1 - std::clamp(percent, 0.0f, 100.0f) / 100);
}

void LoadingView::DrawVantrel() {
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::Enable(Renderer::BLEND);
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    BaseElement::PreDraw();
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
    IRenderBackend* backend = Renderer::Backend();
    const auto backdrop = TextureOrNull(VantrelBackdrop);
    const auto roll = TextureOrNull(VantrelRoll);
    const auto machine = TextureOrNull(VantrelMachine);
    // If one of the three textures is missing, the whole picture is left out, but the drawing
    // state is still restored below.
    if (backend && backdrop && roll && machine) {
        MatrixStack& matrices = backend->Matrices;
        const Rectangle visible = ScreenPresentation::Current().ViewRect;
        const Rectangle box = LayoutMath::CoverInside(2560, 1440, visible);
        const float c = box.w / 2560;
        // The sheet: the backdrop over the design box, the roll along its lower edge.
        Renderer::PushMatrix();
        matrices.Translate(box.x, box.y, 0);
        matrices.Scale(c, c, 1);
        // Keeps the backdrop's own scale from reaching the roll, which is placed in design units
        // after the pop.
        Renderer::PushMatrix();
        if (backdrop->realWidth > 0 && backdrop->realHeight > 0)
            matrices.Scale(2560.0f / static_cast<float>(backdrop->realWidth),
                           1440.0f / static_cast<float>(backdrop->realHeight), 1);
        backdrop->DrawAtPoint(0, 0);
        Renderer::PopMatrix();
        const Vector rollSize = Image::GetQuadSize(*roll, 0);
        matrices.Translate(0, VantrelRollCentre - rollSize.Y / 2, 0);
        if (rollSize.X > 0) matrices.Scale(2560 / rollSize.X, 1, 1);
        roll->DrawQuadAtPoint(0, 0, 0);
        Renderer::PopMatrix();

        // The machine: its tank fills from the bottom as the loading goes on.
        const VantrelPlacement frame = VantrelFrame(visible);
        // Stays 0 while loading, then rises to 1: 0.02 s after completion it is 0.4.
        const float done = completionTime < 0 ? 0 : std::min(completionTime / VantrelDoneFadeSeconds, 1.0f);
        const float percent = std::min(PercentLoaded(), 100.0f);
        Renderer::PushMatrix();
        matrices.Translate(frame.x, frame.y, 0);
        matrices.Scale(frame.scale, frame.scale, 1);
        DrawAtOffset(machine, MachineBody);
        DrawFaded(machine, MachineDoneLamp, done);
        DrawFaded(machine, MachineDoneCap, done);
        DrawAtOffset(machine, MachineGlass);
        const Vector tankAt = machine->QuadOffsetAt(MachineTank);
        const Vector tank = Image::GetQuadSize(*machine, MachineTank);
        const float top = VantrelFillTop(percent);
        if (percent > 0) {
            Renderer::Enable(Renderer::SCISSOR_TEST);
            // The clip rectangle is given in view units, so the frame's offset and scale are
            // applied by hand, matching the matrices above. The whole tank is drawn and the part
            // above the fill is cut off.
            Renderer::SetScissor(frame.x + tankAt.X * frame.scale, frame.y + top * frame.scale,
                                 tank.X * frame.scale, (tankAt.Y + tank.Y - top) * frame.scale);
            DrawAtOffset(machine, MachineTank);
            Renderer::Disable(Renderer::SCISSOR_TEST);
        }
        const Vector mark = Image::GetQuadSize(*machine, MachineLevelMark);
        // The mark is centred on the fill's edge, so it gets a computed position instead of its
        // atlas offset.
        machine->DrawQuadAtPoint(MachineLevelMark, tankAt.X + (tank.X - mark.X) / 2, top - mark.Y / 2);
        DrawAtOffset(machine, MachineFront);
        DrawAtOffset(machine, candyFrame);
        Renderer::PopMatrix();
    }
    BaseElement::PostDraw();
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
    Renderer::Disable(Renderer::TEXTURE_2D);
    Renderer::Disable(Renderer::BLEND);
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
    // The vantrel title sits below the centre, and its distance scales with the content: at scale
    // 0.5 it is about 174.86.
    title->y = MenuTheme::IsVantrel() ? s * 349.71875f : 0;
}

void LoadingController::Activate() {
    ViewController::Activate();
    resourcesLoaded = false;
    elapsed = 0;
    startTime = std::chrono::steady_clock::now();
    // mode and the parent's current pack are handed over before ShowView, because the picture is
    // built from them. If the parent is no level session, the previous pack stays.
    if (auto picture = Picture()) {
        picture->levelLoad = mode == BuildGame;
        if (const auto* level = dynamic_cast<const ILevelSession*>(parent))
            picture->pack = level->CurrentPack();
    }
    ShowView(LoadingViewId);
}

void LoadingController::AllResourcesLoaded() {
    // Only notes the end of loading; Update decides when to leave, so the screen doesn't change
    // inside the resource manager's call.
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
    // Loading that ends after 0.2 s still waits until 0.5 s have been counted, and after that for
    // the picture.
    if (!resourcesLoaded || elapsed < MinimumSeconds) return;
    const auto picture = Picture();
    if (picture && !picture->IsAnimationComplete()) return;
    // The game screen starts without a fade (it switches the fade off as it activates): asking for one
    // on the way there would only grab the loading picture into a full-window texture no one draws.
    const bool fade = Renderer::IsAvailable() && mode != BuildGame;
    // The transition is chosen before Deactivate, so it is already set when the screen is left.
    if (ScreenNavigator* root = Root())
        root->SetTransitionType(fade ? ScreenNavigator::FadeTransition : ScreenNavigator::NoTransition);
    // Cleared first so that a further Update can't deactivate the screen a second time.
    resourcesLoaded = false;
    Deactivate();
}

void LoadingController::DeactivateImmediately() {
    resourcesLoaded = false;
    ViewController::DeactivateImmediately();
}

LoadingController::~LoadingController() {
    // Inside a destructor the call resolves to this class's Dispose, even for a derived object.
    Dispose(true);
}

void LoadingController::Dispose(bool disposing) {
    if (disposing) {
        resourcesLoaded = false;
        mode = BuildGame;
        const auto& resources = ResourceMgr::Shared();
        // The manager holds a plain pointer to its delegate, so it must not outlive this object. A
        // delegate someone else has set in the meantime is left alone.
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
