// The base of the menu views, pressable boxes, and the menu's movie view (view 7).
#include "menus/MenuView.h"

#include "audio/MovieMgr.h"
#include "core/ScreenPresentation.h"
#include "graphics/Renderer.h"
#include "menus/MenuLayout.h"
#include "platform/ICursorService.h"
#include "platform/IHostApp.h"
#include "platform/IVideoPlayer.h"
#include "platform/PlatformServices.h"
#include "presentation/SnowfallOverlay.h"
#include "presentation/SpecialEvents.h"
#include "visual/RectangleElement.h"

namespace corvx {

// The pointer is asked for on every update, so a view shown after the movie view, which hides it
// during playback, brings it back without a separate step. The service may be absent, hence the
// test.
void MenuView::Update(float delta) {
    if (PlatformServices::Cursor) PlatformServices::Cursor->Visible(true);
    View::Update(delta);
}

void MenuView::Draw() {
    View::Draw();
}

void MenuView::LayOut(const ViewportLayoutSnapshot& layout) {
    backdrop.LayOutBackdrop(layout.ViewRect);
    MenuChrome::PlaceCornerChrome(MenuChrome::BackButton(SharedAs<BaseElement>()), layout);
}

bool MenuView::NeedsRebuild(const ViewportLayoutSnapshot&) const {
    return false;
}

void MenuView::AddBackButton(const MenuViewKit& kit, int32_t backId) {
    auto back = kit.CreateBackButtonWithDelegateID(backId);
    back->name = "backb";
    AddChild(back);
}

void MenuView::AttachSnowfallOverlay(BaseElement& view) {
    if (!SpecialEvents::IsXmas()) return;
    auto snow = std::make_shared<SnowfallOverlay>();
    snow->anchor = snow->parentAnchor = Anchor::TopLeft;
    snow->name = "snowfall";
    snow->Start();
    view.AddChild(snow);
}

void MovieView::Update(float) {
    // The menu keeps only a weak hold on the movie manager; once that is gone there is no player,
    // nothing is started and the cursor stays hidden.
    const std::shared_ptr<MovieMgr> manager = movies.lock();
    const std::shared_ptr<IVideoPlayer> player = manager ? manager->Player() : nullptr;
    // This runs on every update, not just when the view appears, so Start has to bear being
    // repeated on a running player.
    if (player) player->Start();
    if (PlatformServices::Cursor) PlatformServices::Cursor->Visible(player && player->IsPaused());
}

void MovieView::Draw() {
    if (PlatformServices::HostApp) PlatformServices::HostApp->DrawMovie();
}

bool TouchBaseElement::OnTouchDownXY(float x, float y) {
    // The base's answer is dropped: its own handling runs first, but whether the press counts is
    // decided by the rectangle tests below.
    BaseElement::OnTouchDownXY(x, y);
    const Rectangle r{drawX + dx, drawY + dy, width + dw, height + dh};
    const Rectangle view = ScreenPresentation::Current().ViewRect;
    const float left = std::max(r.x, view.x);
    const float right = std::min(r.x + r.w, view.x + view.w);
    const float visibleWidth = std::max(0.0f, right - left);
    const bool inside = r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h;
    // Exactly half is not enough. With the window starting at 0, a 600 wide box at x -300 shows
    // 300 and is refused, while at -299 it shows 301 and reports. Only the horizontal overlap is
    // measured.
    if (!inside || visibleWidth <= r.w / 2) return false;
    // An expired delegate still lets the press count as handled; just the report is left out.
    if (const auto target = delegate.lock()) target->OnButtonPressed(buttonId);
    return true;
}

std::shared_ptr<MovieView> MovieView::CreateMovieView(const MenuViewKit& kit) {
    auto view = std::make_shared<MovieView>();
    view->movies = kit.movies;
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    view->movieRect = std::make_shared<RectangleElement>();
    view->movieRect->solid = true;
    view->movieRect->width = static_cast<int>(visible.w);
    view->movieRect->height = static_cast<int>(visible.h);
    view->movieRect->color = RGBAColor{0, 0, 0, 1};
    view->AddChild(view->movieRect);
    return view;
}

void MovieView::LayOut(const ViewportLayoutSnapshot& layout) {
    // The base places the backdrop and the corner button first; the black rectangle then takes the
    // new window size, cut down to whole units as at creation.
    MenuView::LayOut(layout);
    movieRect->width = static_cast<int>(layout.ViewRect.w);
    movieRect->height = static_cast<int>(layout.ViewRect.h);
}

}  // namespace corvx
