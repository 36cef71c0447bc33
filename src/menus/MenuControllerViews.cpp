// The menu's button factories, its backdrop and the builders of its views.
#include <algorithm>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "core/LanguageHelper.h"
#include "core/LayoutMath.h"
#include "core/Log.h"
#include "core/ParsingHelpers.h"
#include "graphics/FontGeneric.h"
#include "graphics/Texture2D.h"
#include "menus/MenuControllerRelay.h"
#include "menus/MenuLayout.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuButtons.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"
#include "save/Preferences.h"
#include "visual/FittedGroup.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/RectangleElement.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"
#include "visual/Timeline.h"
#include "visual/ToggleButton.h"
#include "visual/VBox.h"

namespace corvx {

namespace {

// A negative quad skips the cut and leaves the image on the whole texture.
std::shared_ptr<Image> MakeImage(const std::string& texture, int32_t quad) {
    auto image = std::make_shared<Image>();
    image->InitWithTexture(ResourceLookup::GetTexture(texture));
    if (quad >= 0) image->SetDrawQuad(quad);
    return image;
}

// Ties a point of the element to the same point of its parent, so Center centres it and BottomLeft
// puts it in that corner; x and y are then offsets from there.
void AnchorBoth(BaseElement& element, int8_t anchor) {
    element.anchor = anchor;
    element.parentAnchor = anchor;
}

// A column of the least-form views, centred on the screen.
std::shared_ptr<VBox> CenteredColumn() {
    auto column = std::make_shared<VBox>(20, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::Center);
    return column;
}

// The group gets no size or scale here. The layout pass in LayOutCenteredScenes sets them, which
// is why builders keep their group in a member.
std::shared_ptr<FittedGroup> NewGroup() {
    auto group = std::make_shared<FittedGroup>();
    AnchorBoth(*group, Anchor::TopLeft);
    return group;
}

std::shared_ptr<Text> MakeText(const std::string& font, const std::string& string) {
    return Text::CreateWithFontandString(font, string);
}

// The wrapping width for all texts of the about column, in units before the group's scale is
// applied.
constexpr float AboutColumnWidth = 1300;

// The text is looked up once, when the element is built, so a view keeps its old language until it
// is built again.
std::string Localized(std::string_view key) {
    return ResourceLookup::GetString(key, false);
}

// The slow turn of the shadow behind the menus.
std::shared_ptr<Timeline> TurningTimeline() {
    // From 45 to 405 is exactly one full turn, so the replay starts at the angle where the last
    // round ended and no jump shows. At 360 degrees over 75 units of time it turns 4.8 degrees per
    // unit.
    auto turn = std::make_shared<Timeline>(3);
    turn->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 45, 0));
    turn->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 405, 75));
    turn->timelineLoopType = Timeline::REPLAY;
    return turn;
}

// The scale of 2 is only a start value; the layout passes replace it with one computed from the
// window by FullScreenScale.
std::shared_ptr<Image> TurningShadow() {
    auto shadow = MakeImage("menu_bgr_shadow", 0);
    AnchorBoth(*shadow, Anchor::Center);
    shadow->scaleX = shadow->scaleY = 2;
    shadow->AddTimelinewithID(TurningTimeline(), 0);
    shadow->PlayTimeline(0);
    return shadow;
}

}  // namespace

// ---- Button factories

std::shared_ptr<Button> MenuController::CreateButtonWithTextIDDelegate(const std::string& text, int32_t id) {
    return MenuButtons::Text(text, id, relay);
}

std::shared_ptr<Button> MenuController::CreateShortButtonWithTextIDDelegate(const std::string& text,
                                                                            int32_t id, bool selected) {
    return MakeShortButton(text, id, selected, relay);
}

// Takes the listener as a parameter, so a short button can also report to something other than
// this menu's relay.
std::shared_ptr<Button> MenuController::MakeShortButton(const std::string& text, int32_t id, bool selected,
                                                        std::weak_ptr<IButtonDelegation> delegate) {
    return MenuButtons::ShortText(text, id, selected, std::move(delegate));
}

std::shared_ptr<Button> MenuController::CreateButtonWithImageQuad1Quad2IDDelegate(const std::string& texture,
                                                                                  int32_t quad1,
                                                                                  int32_t quad2, int32_t id) {
    // The touch zone is taken from the first picture's rectangle in its sheet, so it leaves out
    // the empty border around the picture and does not change while the button is pressed.
    auto button = std::make_shared<Button>();
    button->InitWithUpElementDownElementandID(MakeImage(texture, quad1), MakeImage(texture, quad2), id);
    const auto atlas = ResourceLookup::GetTexture(texture);
    const Vector offset = atlas->QuadOffsetAt(quad1);
    const Rectangle rect = atlas->QuadRectAt(quad1);
    button->forcedTouchZoneX = offset.X;
    button->forcedTouchZoneY = offset.Y;
    button->forcedTouchZoneWidth = rect.w;
    button->forcedTouchZoneHeight = rect.h;
    button->delegate = relay;
    return button;
}

// Instead of setting a touch zone, this one shifts the pressed picture by the difference of the
// two offsets, so both sit as they do in the sheet. Offsets of 300 and 310 move it by 10; passing
// the same quad twice moves it by nothing and gives a button without a pressed look.
std::shared_ptr<Button> MenuController::CreateButton2WithImageQuad1Quad2IDDelegate(const std::string& texture,
                                                                                   int32_t quad1,
                                                                                   int32_t quad2,
                                                                                   int32_t id) {
    auto up = MakeImage(texture, quad1);
    auto down = MakeImage(texture, quad2);
    const auto atlas = ResourceLookup::GetTexture(texture);
    down->x = atlas->QuadOffsetAt(quad2).X - atlas->QuadOffsetAt(quad1).X;
    down->y = atlas->QuadOffsetAt(quad2).Y - atlas->QuadOffsetAt(quad1).Y;
    auto button = std::make_shared<Button>();
    button->InitWithUpElementDownElementandID(up, down, id);
    button->delegate = relay;
    return button;
}

// PlaceCornerChrome later scales this button and works out its touch zone from quad 0 of the same
// texture, and its offsets assume the bottom left anchor. A change of picture or anchor has to be
// made in both places.
std::shared_ptr<Button> MenuController::CreateBackButtonWithDelegateID(int32_t id) {
    auto button = CreateButtonWithImageQuad1Quad2IDDelegate("menu_extra_buttons", 0, 1, id);
    AnchorBoth(*button, Anchor::BottomLeft);
    return button;
}

std::shared_ptr<BaseElement> MenuController::CreateAudioElementForQuadwithCrosspressediconOffset(
    int32_t iconQuad, bool crossed, bool pressed) {
    return MenuButtons::AudioElement(iconQuad, crossed, pressed);
}

std::shared_ptr<ToggleButton> MenuController::CreateAudioButtonWithQuadDelegateIDiconOffset(int32_t iconQuad,
                                                                                            int32_t id) {
    return MenuButtons::AudioToggle(iconQuad, id, relay);
}

// Without a texture name, or with quad -1, the result is a plain element that shows nothing, which
// gives a toggle a blank state.
std::shared_ptr<BaseElement> MenuController::CreateElementWithResIdquad(const std::string& texture,
                                                                        int32_t quad) {
    if (!texture.empty() && quad != -1) return MakeImage(texture, quad);
    return std::make_shared<BaseElement>();
}

// Builds a toggle with a normal and a pressed face for each of its two states, the first from quad
// and the second from quad2.
std::shared_ptr<ToggleButton> MenuController::CreateToggleButtonWithResquadquad2buttonIDdelegate(
    const std::string& texture, int32_t quad, int32_t quad2, int32_t id) {
    auto up1 = CreateElementWithResIdquad(texture, quad);
    auto down1 = CreateElementWithResIdquad(texture, quad);
    auto up2 = CreateElementWithResIdquad(texture, quad2);
    auto down2 = CreateElementWithResIdquad(texture, quad2);
    // All four faces get the largest width and height, so the button keeps its size when it
    // changes state, even when one state is blank.
    const int w = std::max(up1->width, up2->width);
    const int h = std::max(up1->height, up2->height);
    for (const auto& element : {up1, down1, up2, down2}) {
        element->width = w;
        element->height = h;
    }
    // The pressed faces use the same pictures and differ only in being larger.
    down1->scaleX = down1->scaleY = 1.2f;
    down2->scaleX = down2->scaleY = 1.2f;
    auto toggle = std::make_shared<ToggleButton>();
    toggle->InitWithUpElement1DownElement1UpElement2DownElement2andID(up1, down1, up2, down2, id);
    toggle->delegate = relay;
    return toggle;
}

// Builds a panel with a picture, a title under it and a check box under that. With an id the box
// holds a working toggle; with -1 it holds a fixed mark and the panel cannot be pressed.
std::shared_ptr<BaseElement> MenuController::CreateControlButtontitleAnchortextbuttonIDdelegate(
    int32_t panelQuad, const std::string& title, int32_t id) {
    auto panel = MakeImage("menu_options_packed", panelQuad);
    const int panelHeight = panel->height;
    // The panel grows by 140 to make room for title and check box. The picture's own height is
    // kept aside because the positions below count from it: for a picture 400 high the panel is
    // 540, the title's centre lies at 437 and the check row starts at 475.
    panel->height = panelHeight + 140;
    auto label = MakeText("small_font", title);
    label->anchor = Anchor::Center;
    label->parentAnchor = Anchor::TopLeft;
    label->scaleX = label->scaleY = 0.75f;
    label->align = Text::ALIGN_CENTER;
    label->x = static_cast<float>(panel->width) / 2;
    label->y = static_cast<float>(panelHeight + 37);
    panel->AddChild(label);
    const float rowY = static_cast<float>(panelHeight + 75);
    // Centres by x from the panel's left edge instead of by anchor, so that the box can then be
    // moved relative to the mark. The division is done in whole numbers, so an odd remainder is
    // dropped.
    const auto placeCentred = [&panel, rowY](BaseElement& element) {
        element.parentAnchor = Anchor::TopLeft;
        element.x = static_cast<float>((panel->width - element.width) / 2);
        element.y = rowY;
    };
    if (id == -1) {
        auto mark = MakeImage("menu_options_packed", 7);
        auto box = MakeImage("menu_options_packed", 10);
        placeCentred(*mark);
        placeCentred(*box);
        box->x -= 10;
        // Lines up the lower edges of box and mark: a mark 60 high at 475 and a box 50 high put
        // the box at 485.
        box->y = mark->y + static_cast<float>(mark->height - box->height);
        panel->AddChild(box);
        panel->AddChild(mark);
        return panel;
    }
    // The first state is blank and the second is the mark, so a new toggle shows an empty box and
    // one call of Toggle ticks it.
    auto toggle = CreateToggleButtonWithResquadquad2buttonIDdelegate("menu_options_packed", -1, 8, id);
    // CreateOptions finds the toggle by this name when it applies the stored setting.
    toggle->name = "button";
    placeCentred(*toggle);
    auto box = MakeImage("menu_options_packed", 9);
    placeCentred(*box);
    box->x -= 10;
    box->y = toggle->y + static_cast<float>(toggle->height - box->height);
    // Widens the touch area to the whole panel: with a panel of 600 and a toggle of 100 each side
    // gains 250. Upward it gains 85% of the panel's height, so a press on the picture or the title
    // works as well.
    const float side = static_cast<float>(panel->width / 2 - toggle->width / 2);
    for (const auto& button : {toggle->button1, toggle->button2}) {
        if (!button) continue;
        button->touchLeftInc = button->touchRightInc = side;
        button->touchTopInc = 0.85f * static_cast<float>(panel->height);
        button->touchBottomInc = 0;
    }
    panel->AddChild(box);
    panel->AddChild(toggle);
    return panel;
}

// ---- Backdrop

std::shared_ptr<BaseElement> MenuController::CreateBackgroundWithLogowithShadow(
    bool logo, bool shadow, int32_t viewId, const std::shared_ptr<BaseElement>& holder) {
    // Stacks the parts in a fixed order: backdrop, logo, shadow and then the holder. A given
    // holder also receives the logo, so that the logo scales together with the buttons in that
    // group; without one the logo goes straight into the root. The result is registered under the
    // view's id so that Relayout can fit it.
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    auto root = std::make_shared<BaseElement>();
    root->width = static_cast<int>(visible.w);
    root->height = static_cast<int>(visible.h);
    const bool classic = !MenuTheme::IsVantrel();
    // The Christmas check comes first and wins should both events be on.
    const std::string texture = SpecialEvents::IsXmas()        ? "menu_bgr_xmas"
                                : SpecialEvents::IsHalloween() ? "menu_bgr_halloween"
                                                               : "menu_bgr";
    MenuBackdrop backdrop;
    backdrop.Root = root;
    backdrop.Backdrop = MakeImage(texture, 0);
    // The scale set here is a start value that LayOutBackdrop replaces. Scaling is not passed to
    // children because the front picture is a child that gets the same factor itself and would
    // otherwise be scaled twice.
    const auto placeBackground = [](Image& image) {
        AnchorBoth(image, Anchor::BottomCenter);
        image.scaleX = image.scaleY = 1.25f;
        image.rotationCenterY = static_cast<float>(image.height) / 2;
        image.passTransformationsToChildren = false;
    };
    placeBackground(*backdrop.Backdrop);
    root->AddChild(backdrop.Backdrop);
    if (logo) {
        // The front picture is used only outside the Vantrel theme. Otherwise Front stays null,
        // which LayOutBackdrop allows for.
        if (classic) {
            backdrop.Front = MakeImage(texture, 1);
            placeBackground(*backdrop.Front);
            backdrop.Backdrop->AddChild(backdrop.Front);
        }
        if (SpecialEvents::IsXmas()) {
            auto hat = MakeImage("xmas_hat_logo", 0);
            AnchorBoth(*hat, Anchor::TopLeft);
            hat->x = 965;
            hat->y = 71;
            root->AddChild(hat);
        }
        auto logoImage = MakeImage("menu_logo_new", 52);
        AnchorBoth(*logoImage, Anchor::TopCenter);
        logoImage->y = 55;
        // The stored candy number serves directly as the quad number in the logo sheet, so it has
        // to come from SelectedCandy, which keeps it in range.
        const int32_t candy = SelectedCandy();
        auto candyDown = MakeImage("menu_logo_new", candy);
        candyDown->scaleX = candyDown->scaleY = 0.95f;
        auto candyButton = std::make_shared<Button>();
        candyButton->InitWithUpElementDownElementandID(MakeImage("menu_logo_new", candy), candyDown, 30);
        candyButton->name = "logoCandyButton";
        candyButton->delegate = relay;
        AnchorBoth(*candyButton, Anchor::TopCenter);
        candyButton->x = 143;
        candyButton->y = 490;
        // Extends the touch area by 40 on every side of the picture.
        candyButton->touchLeftInc = candyButton->touchRightInc = 40;
        candyButton->touchTopInc = candyButton->touchBottomInc = 40;
        // The moving hint appears only until the flag for a changed candy is set. As the flag is
        // read while building, the menu has to be rebuilt before the hint goes away.
        if (!Preferences::GetBooleanForKey("PREFS_CANDY_WAS_CHANGED")) {
            auto hint = MakeImage("candy_selection_fx", 1);
            hint->parentAnchor = Anchor::TopLeft;
            auto bob = std::make_shared<Timeline>(3);
            // The position goes from 200 to 180 and back to 200, so the loop ends where it starts
            // and repeats without a jump.
            bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, 200, 70, 0));
            bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseIn, 180, 70, 0.6f));
            bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, 200, 70, 0.6f));
            bob->timelineLoopType = Timeline::REPLAY;
            hint->AddTimelinewithID(bob, 0);
            hint->PlayTimeline(0);
            candyButton->AddChild(hint);
        }
        logoImage->AddChild(candyButton);
        if (SpecialEvents::IsXmas()) {
            auto hat = MakeImage("xmas_hat_logo", 1);
            AnchorBoth(*hat, Anchor::TopLeft);
            hat->x = 30;
            hat->y = -80;
            logoImage->AddChild(hat);
        }
        (holder ? holder : root)->AddChild(logoImage);
    }
    if (shadow) {
        backdrop.Shadow = TurningShadow();
        root->AddChild(backdrop.Shadow);
    }
    // Added last, so that the group with the logo and the buttons follows the shadow among the
    // root's children.
    if (holder) root->AddChild(holder);
    // Replaces the entry of an earlier build of the same view, so later layout passes work on the
    // new elements and not on the dropped ones.
    backdrops[viewId] = backdrop;
    // Fits the backdrop at once; a view built between two layout passes would otherwise keep the
    // start scales.
    LayOutBackdrop(backdrop, visible);
    return root;
}

// ---- Views

void MenuController::CreateMainMenu() {
    // The group must exist before the backdrop is made, because the logo is put into it. The quit
    // button is added only when there is a host app that can carry out the exit.
    auto view = NewView();
    mainMenuGroup = NewGroup();
    auto root = CreateBackgroundWithLogowithShadow(true, true, MainMenuView, mainMenuGroup);
    auto column = std::make_shared<VBox>(5, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::BottomCenter);
    column->y = -85;
    column->AddChild(CreateButtonWithTextIDDelegate(Localized("PLAY"), 0));
    column->AddChild(CreateButtonWithTextIDDelegate(Localized("OPTIONS"), 1));
    if (PlatformServices::HostApp)
        column->AddChild(CreateButtonWithTextIDDelegate(Localized("QUIT_BUTTON"), 29));
    mainMenuGroup->AddChild(column);
    // Cleared first, because a rebuild in a language without the label text makes no new
    // container, and the layout must then not find the old one.
    socialContainer.reset();
    if (!Localized("FACEBOOK_BUTTON").empty()) {
        socialContainer = std::make_shared<BaseElement>();
        socialContainer->name = "container";
        AnchorBoth(*socialContainer, Anchor::Center);
        socialContainer->width = root->width;
        socialContainer->height = root->height;
        const auto atlas = ResourceLookup::GetTexture("menu_extra_buttons");
        const auto place = [&atlas](BaseElement& element, const Texture2D& texture, int32_t quad) {
            // Places a picture by its distance from the bottom right corner of the sheet: an
            // offset of 2300 in a sheet 2560 wide gives x = -260 from the container's right edge.
            // It so keeps its distance to the corner whatever the window's width.
            element.anchor = Anchor::TopLeft;
            element.parentAnchor = Anchor::BottomRight;
            element.x = texture.QuadOffsetAt(quad).X - static_cast<float>(atlas->preCutSize.X);
            element.y = texture.QuadOffsetAt(quad).Y - static_cast<float>(atlas->preCutSize.Y);
        };
        auto first = CreateButton2WithImageQuad1Quad2IDDelegate("menu_extra_buttons", 3, 3, 16);
        place(*first, *atlas, 3);
        auto second = CreateButton2WithImageQuad1Quad2IDDelegate("menu_extra_buttons", 2, 2, 17);
        place(*second, *atlas, 2);
        // The label comes from the language pack that ChangeLanguage reloads. Its offset is read
        // from its own texture, while the size subtracted is that of the button sheet.
        auto label = MakeImage("menu_extra_buttons_en", 0);
        place(*label, *label->texture, 0);
        socialContainer->AddChild(first);
        socialContainer->AddChild(second);
        socialContainer->AddChild(label);
        root->AddChild(socialContainer);
    }
    view->AddChild(root);
    StoreView(MainMenuView, view);
}

// The backdrop is made without a shadow, as this view has one of its own in optionsShadow, which
// LayOutCenteredScenes scales separately from the backdrops.
void MenuController::CreateOptions() {
    auto view = NewView();
    optionsGroup = NewGroup();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, false, OptionsView, nullptr));
    auto drag = CreateControlButtontitleAnchortextbuttonIDdelegate(5, Localized("DRAG_TO_CUT"), -1);
    auto click = CreateControlButtontitleAnchortextbuttonIDdelegate(6, Localized("CLICK_TO_CUT"), 11);
    // The row is as high as the taller panel, so both are centred on the same line.
    auto row = std::make_shared<HBox>(80, Anchor::VCenter, std::max(drag->height, click->height));
    AnchorBoth(*row, Anchor::Center);
    row->AddChild(drag);
    row->AddChild(click);
    optionsGroup->AddChild(row);
    optionsShadow = TurningShadow();
    view->AddChild(optionsShadow);
    auto column = std::make_shared<VBox>(5, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::Center);
    auto sound = CreateAudioButtonWithQuadDelegateIDiconOffset(2, 5);
    auto music = CreateAudioButtonWithQuadDelegateIDiconOffset(3, 6);
    auto audio = std::make_shared<HBox>(-10, Anchor::VCenter, music->height);
    audio->AddChild(sound);
    audio->AddChild(music);
    column->AddChild(audio);
    column->AddChild(CreateButtonWithTextIDDelegate(Localized("LANGUAGE"), 36));
    column->AddChild(CreateButtonWithTextIDDelegate(Localized("RESET"), 8));
    column->AddChild(CreateButtonWithTextIDDelegate(Localized("CREDITS"), 7));
    optionsGroup->AddChild(column);
    view->AddChild(optionsGroup);
    // Row and column are both centred on the screen and then moved apart, which needs their final
    // heights and so comes after all children are added. With a column of 600 and a row of 500,
    // the column moves to -250 and covers -550 to 50, and the row moves to 310 and covers 60 to
    // 560, which leaves a gap of 10.
    row->y = static_cast<float>(column->height / 2 + 10);
    column->y = static_cast<float>(-(row->height / 2));
    // The audio buttons start out as on, so they are flipped when the setting is off. The check
    // box starts out empty, so it is flipped when its setting is on.
    if (!Preferences::GetBooleanForKey("SOUND_ON")) sound->Toggle();
    if (!Preferences::GetBooleanForKey("MUSIC_ON")) music->Toggle();
    if (Preferences::GetBooleanForKey("PREFS_CLICK_TO_CUT"))
        if (auto toggle = std::dynamic_pointer_cast<ToggleButton>(click->GetChildWithName("button")))
            toggle->Toggle();
    StoreViewWithBackButton(OptionsView, view, 24);
}

void MenuController::CreateReset() {
    auto view = NewView();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, true, ResetView, nullptr));
    resetGroup = NewGroup();
    // Left empty because the text needs a wrapping width that depends on the window. WrapResetText
    // fills it at the end of this builder and again in each layout pass.
    resetText = MakeText("big_font", "");
    resetText->align = Text::ALIGN_CENTER;
    AnchorBoth(*resetText, Anchor::Center);
    resetText->y = -200;
    resetGroup->AddChild(resetText);
    auto yes = CreateButtonWithTextIDDelegate(Localized("YES"), 13);
    AnchorBoth(*yes, Anchor::BottomCenter);
    yes->y = -540;
    auto no = CreateButtonWithTextIDDelegate(Localized("NO"), 14);
    AnchorBoth(*no, Anchor::BottomCenter);
    no->y = -320;
    resetGroup->AddChild(yes);
    resetGroup->AddChild(no);
    view->AddChild(resetGroup);
    StoreViewWithBackButton(ResetView, view, 10);
    WrapResetText();
}

// Derives the count from the window, the current scale and the width of a button picture.
// LayOutLanguageSelect calls it again to learn whether the grid on hand still suits the window.
int32_t MenuController::LanguageColumns() const {
    const auto buttons = ResourceLookup::GetTexture("menu_buttons");
    return LanguageGridLayout::ColumnsFor(ScreenPresentation::Current().ViewRect, ContentFit::Scale(),
                                          buttons->QuadRectAt(3).w);
}

void MenuController::CreateLanguageSelection() {
    auto view = NewView();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, true, LanguageView, nullptr));
    languageGroup = NewGroup();
    const std::string current = LanguageHelper::ToCode(LanguageHelper::CurrentLanguage);
    // Remembered as the count this grid was built with, for the comparison in
    // LayOutLanguageSelect.
    languageColumns = LanguageColumns();
    auto column = std::make_shared<VBox>(5, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::Center);
    std::shared_ptr<HBox> row;
    int32_t inRow = 0;
    const auto& codes = LanguageHelper::UiLanguageCodes;
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string code(codes[i]);
        auto button = CreateShortButtonWithTextIDDelegate(LanguageHelper::GetLanguageDisplayName(code),
                                                          MenuButtonId::ForLanguage(static_cast<int32_t>(i)),
                                                          code == current);
        // Starts a row for the first button and whenever the current one is full, handing the full
        // one to the column. Twelve languages in five columns give rows of 5, 5 and 2.
        if (!row || inRow == languageColumns) {
            if (row) column->AddChild(row);
            row = std::make_shared<HBox>(-10, Anchor::VCenter, button->height);
            inRow = 0;
        }
        row->AddChild(button);
        ++inRow;
    }
    // The last row is still open when the loop ends and is added here; with no languages there is
    // no row at all.
    if (row) column->AddChild(row);
    languageGroup->AddChild(column);
    view->AddChild(languageGroup);
    StoreViewWithBackButton(LanguageView, view, 37);
}

void MenuController::CreateMovieView() {
    auto view = std::make_shared<corvx::MovieView>();
    view->movies = Movies();
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    // A solid black area behind the movie. It is kept in a member because LayOutCenteredScenes
    // resizes it with the window.
    movieRect = std::make_shared<RectangleElement>();
    movieRect->solid = true;
    movieRect->width = static_cast<int>(visible.w);
    movieRect->height = static_cast<int>(visible.h);
    movieRect->color = RGBAColor{0, 0, 0, 1};
    view->AddChild(movieRect);
    StoreView(MovieView, view);
}

// The about view in its least form: the title, the two links and the way back.
void MenuController::CreateAbout() {
    auto view = NewView();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, true, AboutView, nullptr));
    aboutGroup = NewGroup();
    auto column = CenteredColumn();
    // Texts are centred blocks wrapped to the column; a link is its own web address and pales while
    // pressed.
    const auto block = [](const std::string& text, float alpha) {
        // The text is set through SetStringandWidth rather than at creation, as that call also
        // does the wrapping.
        auto made = MakeText("small_font", "");
        made->align = Text::ALIGN_CENTER;
        made->SetStringandWidth(text, AboutColumnWidth);
        made->color = RGBAColor{1, 1, 1, alpha};
        return made;
    };
    // The version takes the place of its marker before the text is wrapped, so the line breaks are
    // right for the final wording.
    column->AddChild(block(ParsingHelpers::ReplaceAll(Localized("ABOUT_FANWORK_MAIN"), "%versionNo%",
                                                      AppVersion::Abbreviate(AppVersion::Current())),
                           1));
    // Makes two separate blocks from the same text, since each face of the button needs its own
    // colour. The ids given below are the ones OpenFixedLink must recognise.
    const auto link = [this, &block](const char* key, int32_t id) {
        auto button = std::make_shared<Button>();
        button->InitWithUpElementDownElementandID(block(Localized(key), 1), block(Localized(key), 0.6f), id);
        button->touchLeftInc = button->touchRightInc = button->touchTopInc = button->touchBottomInc = 10;
        button->delegate = relay;
        return button;
    };
    column->AddChild(link("ABOUT_FANWORK_PROJECT_WEBSITE", 18));
    column->AddChild(link("ABOUT_FANWORK_QVRH_WEBSITE", 19));
    aboutGroup->AddChild(column);
    view->AddChild(aboutGroup);
    StoreViewWithBackButton(AboutView, view, 10);
}

// The candy and skin selection in its least form: the candy tab's title, the chosen candy and the way
// back.
void MenuController::CreateCandySelection() {
    auto view = NewView();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, true, CandySelectionView, nullptr));
    candyGroup = NewGroup();
    auto column = CenteredColumn();
    column->AddChild(MakeText("big_font", Localized("CANDIES_BTN")));
    column->AddChild(MakeImage("menu_logo_new", SelectedCandy()));
    candyGroup->AddChild(column);
    view->AddChild(candyGroup);
    // This form has no grid, so a grid left over from an earlier build is released.
    candyGrid.reset();
    StoreViewWithBackButton(CandySelectionView, view, 32);
}

// Brings a stored number into 0..CandyCount - 1, so that it can be used as a picture number: with
// 10 candies, 12 becomes 9 and -1 becomes 0. The preference itself is not corrected, so the
// warning is written at every call until a valid candy is chosen.
int32_t MenuController::SelectedCandy() {
    const int32_t stored = Preferences::GetIntForKey("PREFS_SELECTED_CANDY");
    const int32_t used = std::clamp(stored, 0, CandyCount - 1);
    if (used != stored)
        Log::Write(*Log::For("Menu"), MenuControllerLog::ValueClamped, "PREFS_SELECTED_CANDY", stored,
                   CandyCount - 1, used);
    return used;
}

}  // namespace corvx
