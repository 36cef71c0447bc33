// Popups: the builder's scale, reference points, button column and row and scrollable text, the show
// and hide animations, swallowed touches, the popup leaving its view and being freed, the menu's
// popups where the menu opens them, and the pre-release notice once per version.
#include "menus/Popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "graphics/Texture2D.h"
#include "menus/MenuButtonId.h"
#include "menus/PopUpMenu.h"
#include "platform/IHostApp.h"
#include "platform/IUpdateService.h"
#include "platform/PlatformServices.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/MenuFixture.h"
#include "visual/Text.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// Counts the touches that reach it; as large as the design box, so every touch lands on it.
class CountingFloor : public BaseElement {
public:
    CountingFloor() {
        width = 2560;
        height = 1440;
    }
    // Both touch overrides ignore the coordinates and claim the touch by returning true, so the
    // counters rise once per call, wherever the touch lies.
    bool OnTouchDownXY(float, float) override {
        ++downs;
        return true;
    }
    bool OnTouchUpXY(float, float) override {
        ++ups;
        return true;
    }
    int downs = 0;
    int ups = 0;
};

// Walks the tree depth first and adds an element's own text before those of its children. Children
// are reached by id until NextIdAfter gives -1, so the ids need not be consecutive, and a null
// child is skipped.
void CollectTexts(const BaseElement& element, std::vector<std::string>& texts) {
    if (const auto* text = dynamic_cast<const Text*>(&element)) texts.push_back(text->text);
    for (int id = element.children.FirstId(); id != -1; id = element.children.NextIdAfter(id))
        if (const BaseElement* child = element.children.Find(id)) CollectTexts(*child, texts);
}

// Compares whole strings: "7" is found only if some Text holds exactly that. A number looked up
// this way must therefore stand in a Text of its own and not inside a sentence.
bool Shows(const BaseElement& element, const std::string& wanted) {
    std::vector<std::string> texts;
    CollectTexts(element, texts);
    return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

// A bare element with a size and a centre anchor stands in for a button, so the x and y that the
// layout tests check are those of its centre.
std::shared_ptr<BaseElement> Sized(int width, int height) {
    auto element = std::make_shared<BaseElement>();
    element->width = width;
    element->height = height;
    element->anchor = Anchor::Center;
    return element;
}

class PopupTest : public MenuFixture {
protected:
    // The menu is not opened here. Each test calls Open itself, which lets it install a service or
    // store a preference beforehand.
    void SetUp() override {
        MenuFixture::SetUp();
        // One save slot; pack 1 wants 10 stars, pack 2 (no levels) is the coming-soon box.
        StartWithPacks({{0, 6, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}},
                        {10, 6, 0, true, {"bgr_02_p1", ""}, {"bgr_02_cover", ""}},
                        {20, 0, 0, true}});
    }
    // The services are static and outlive a test, so a fake left in place would still be there for
    // the next one.
    void TearDown() override {
        PlatformServices::UpdateService.reset();
        PlatformServices::HostApp.reset();
        MenuFixture::TearDown();
    }
    // Finds the popup by its child name in the active view, so a popup that is still shrinking is
    // found too. Gives null when there is no such child or when it is not a Popup.
    std::shared_ptr<Popup> ViewPopup() {
        return std::dynamic_pointer_cast<Popup>(menu->ActiveView()->GetChildWithName(Popup::ChildName));
    }
    // Takes the quad's offset from the loaded texture, so the expected positions below follow the
    // atlas and are not fixed numbers.
    Vector Offset(int32_t quad) {
        return ResourceLookup::GetTexture(PopupBuilder::Texture)->QuadOffsetAt(quad);
    }
};

// ---- Template scale

struct ScaleCase {
    int32_t size;
    int32_t scaleMode;
    // Expected on the content element itself, on both axes.
    float contentScale;
    // Expected in the vector that ApplyTemplateScale returns, which leaves the content alone.
    float layoutScale;
};

class TemplateScale : public ::testing::TestWithParam<ScaleCase> {};

// Both results are checked for every case, so a scale applied in both places would fail. Size 2
// gives content 1.5 and layout 1 in mode 0, and content 1 and layout 1.5 in mode 1.
TEST_P(TemplateScale, ScalesTheContentOrOnlyThePanel) {
    const ScaleCase& c = GetParam();
    PopupTemplate popup(c.size);
    popup.ScaleMode = c.scaleMode;
    BaseElement content;
    const Vector layout = PopupBuilder::ApplyTemplateScale(popup, content);
    EXPECT_FLOAT_EQ(content.scaleX, c.contentScale);
    EXPECT_FLOAT_EQ(content.scaleY, c.contentScale);
    EXPECT_FLOAT_EQ(layout.X, c.layoutScale);
    EXPECT_FLOAT_EQ(layout.Y, c.layoutScale);
}

// Sizes 0, 1 and 2 stand for 1, 1.2 and 1.5. An unknown size such as 7 or -1 falls back to 1, and
// an unknown mode such as 5 acts like mode 0.
INSTANTIATE_TEST_SUITE_P(Sizes, TemplateScale,
                         ::testing::Values(ScaleCase{0, 0, 1, 1}, ScaleCase{1, 0, 1.2f, 1},
                                           ScaleCase{2, 0, 1.5f, 1}, ScaleCase{7, 0, 1, 1},
                                           ScaleCase{-1, 0, 1, 1}, ScaleCase{0, 1, 1, 1},
                                           ScaleCase{1, 1, 1, 1.2f}, ScaleCase{2, 1, 1, 1.5f},
                                           ScaleCase{7, 1, 1, 1}, ScaleCase{2, 5, 1.5f, 1}));

// ---- Reference points and buttons

TEST_F(PopupTest, AReferencePointSpreadsWithThePanelWhileItsOffsetStaysUnscaled) {
    const Vector o = Offset(4);
    // A panel whose centre lies 100 units right of the quad's offset, drawn at 1.5.
    const PopupLayout spread{2 * (o.X + 100), 2 * (o.Y + 40), 1.5f, 1.5f};
    // Half the panel's size is its centre. The quad lies 100 left of it and 40 above it, and at
    // 1.5 these distances grow to 150 and 60.
    const float cx = o.X + 100;
    const float cy = o.Y + 40;
    const Vector at = spread.GetScaledPosition(4, 0, 0);
    EXPECT_FLOAT_EQ(at.X, cx - 150);
    EXPECT_FLOAT_EQ(at.Y, cy - 60);
    // The extra distance is added after the scaling. Scaled along with the point, 30 and -7 would
    // come out as 45 and -10.5.
    const Vector moved = spread.GetScaledPosition(4, 30, -7);
    EXPECT_FLOAT_EQ(moved.X - at.X, 30);
    EXPECT_FLOAT_EQ(moved.Y - at.Y, -7);
    // At scale 1 the point is the offset plus the given distance, whatever the panel's size.
    const PopupLayout plain{10, 10, 1, 1};
    // At scale 1 the centre cancels out: centre + (offset - centre) is the offset again, even for
    // a panel of 10 by 10 that is far smaller than the design box.
    EXPECT_FLOAT_EQ(plain.GetScaledPosition(4, 30, -7).X, o.X + 30);
    EXPECT_FLOAT_EQ(plain.GetScaledPosition(4, 30, -7).Y, o.Y - 7);
}

TEST_F(PopupTest, ButtonsInAColumnStackUpwardFromTheLastAtTheReferencePoint) {
    PopupTemplate popup(0);
    const PopupLayout layout{2560, 1440, 1, 1};
    const Vector reference = layout.GetScaledPosition(popup.ButtonQuad, 0, 0);
    const auto first = Sized(300, 100);
    const auto second = Sized(300, 120);
    BaseElement content;
    PopupBuilder::PlaceButtons(popup, layout, {first, second}, content);
    EXPECT_FLOAT_EQ(second->x, reference.X);
    EXPECT_FLOAT_EQ(second->y, reference.Y);
    EXPECT_FLOAT_EQ(first->x, reference.X);
    // The step up is the full height of the button below, here 120, and not half of both heights,
    // which would be 110.
    EXPECT_FLOAT_EQ(first->y, reference.Y - 120);
    EXPECT_EQ(content.ChildsCount(), 2);

    // With a gap it grows by the gap.
    popup.ButtonSpacing = 15;
    // The same buttons are placed a second time. Positions are worked out afresh from the
    // reference point, so the first ends 120 + 15 = 135 above it and not 135 above its former
    // place.
    PopupBuilder::PlaceButtons(popup, layout, {first, second}, content);
    EXPECT_FLOAT_EQ(first->y, reference.Y - 135);
}

TEST_F(PopupTest, ButtonsInARowAreCentredOnTheReferencePoint) {
    PopupTemplate popup(0);
    popup.ButtonLayout = PopupTemplate::ButtonsInRow;
    popup.ButtonSpacing = 20;
    const PopupLayout layout{2560, 1440, 1, 1};
    const Vector reference = layout.GetScaledPosition(popup.ButtonQuad, 0, 0);
    const auto a = Sized(200, 100);
    const auto b = Sized(300, 100);
    const auto c = Sized(100, 100);
    BaseElement content;
    PopupBuilder::PlaceButtons(popup, layout, {a, b, c}, content);
    // 640 in all: 200 + 20 + 300 + 20 + 100.
    EXPECT_FLOAT_EQ(a->x, reference.X - 320 + 100);
    // The second button's left edge is 200 + 20 = 220 into the row, and half its own width is 150,
    // so its centre lies 50 right of the reference point.
    EXPECT_FLOAT_EQ(b->x, reference.X - 320 + 220 + 150);
    // The third starts at 220 + 300 + 20 = 540, which puts its centre 270 right of the reference
    // point. The gap is counted between buttons only, not at the ends of the row.
    EXPECT_FLOAT_EQ(c->x, reference.X - 320 + 540 + 50);
    for (const auto& button : {a, b, c}) EXPECT_FLOAT_EQ(button->y, reference.Y);
}

// ---- Scrollable text

TEST_F(PopupTest, AShortScrollableTextGetsAViewportOfItsOwnHeightALongOneKeepsItsViewport) {
    const PopupLayout layout{2560, 1440, 1, 1};
    PopupTemplate popup(0);
    popup.AddScrollableText("Short.", "small_font", 800, 3, 400, 0, 0);
    const auto shortOne = PopupBuilder::CreateScrollableText(popup.Texts[0], layout);
    const auto text = shortOne->container->GetChild(0);
    ASSERT_NE(text, nullptr);
    ASSERT_GT(text->height, 0);
    // The viewport asked for was 400 high. It shrinks to the height of the text, while the width
    // stays at the 800 that was asked for.
    EXPECT_EQ(shortOne->height, text->height);
    EXPECT_EQ(shortOne->width, 800);
    EXPECT_EQ(shortOne->anchor, Anchor::Center);
    EXPECT_TRUE(shortOne->bounceVertically);
    EXPECT_FALSE(shortOne->bounceHorizontally);

    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "A line of the long notice.\n";
    // Width and height are passed as 0 here, which selects the default viewport of 700 by 300
    // checked below.
    popup.AddScrollableText(lines, "small_font", 0, 3, 0, 0, 0);
    const auto longOne = PopupBuilder::CreateScrollableText(popup.Texts[1], layout);
    EXPECT_EQ(longOne->width, 700);
    EXPECT_EQ(longOne->height, 300);
    // The content stays taller than the viewport, which is what leaves something to scroll.
    EXPECT_GT(longOne->container->height, 300);
}

TEST_F(PopupTest, TheWheelReachesTheScrollableTextWhileShownAndNothingAfterDismissalStarts) {
    Open();
    std::string lines;
    // Enough lines to overflow the viewport. The assertion on the container's height below makes
    // sure of it before the wheel is tried.
    for (int i = 0; i < 200; ++i) lines += "A line of the long notice.\n";
    const auto popup = menu->popUpMenu->ShowNoticePopup(lines, MenuButtonId::DismissPopup);
    ASSERT_NE(popup->ScrollContainer, nullptr);
    ASSERT_GT(popup->ScrollContainer->container->height, popup->ScrollContainer->height);
    EXPECT_TRUE(menu->HandleMouseWheel(-120));
    // The wheel sets the container's inertia, so a value other than 0 shows that the event went
    // from the menu through the popup to the text.
    EXPECT_NE(popup->ScrollContainer->inertia.Y, 0);
    popup->HidePopup();
    // No time has passed since HidePopup, so the refusal begins with the call itself and not with
    // the end of the animation.
    EXPECT_FALSE(popup->HandleMouseWheel(-120));
    EXPECT_FALSE(menu->HandleMouseWheel(-120));
}

// ---- Animations, touches and lifetime

TEST_F(PopupTest, ThePanelBouncesInOverSixTenthsOfASecond) {
    Open();
    const auto popup = menu->popUpMenu->ShowYesNoPopup("Sure?", 1, 2);
    EXPECT_TRUE(popup->IsShown);
    EXPECT_EQ(popup->name, "popup");
    EXPECT_EQ(popup->width, 2560);
    EXPECT_EQ(popup->height, 1440);
    // (time, scale): linear from 0 to 1.1 in 0.3 s, to 0.9 in 0.1 s, to 1 in 0.2 s.
    const std::vector<std::pair<float, float>> steps{
        {0.15f, 0.55f}, {0.15f, 1.1f}, {0.1f, 0.9f}, {0.1f, 0.95f}, {0.1f, 1.0f}};
    // The deltas add up to 0.15, 0.3, 0.4, 0.5 and 0.6 s. The samples at 0.15 and 0.5 s fall
    // halfway through a step, for example 0.95 between 0.9 and 1, and so check that the motion is
    // linear.
    for (const auto& [delta, scale] : steps) {
        popup->Update(delta);
        EXPECT_NEAR(popup->scaleX, scale, 0.01f);
        EXPECT_NEAR(popup->scaleY, scale, 0.01f);
    }
    // The content is the design box, centred on the popup; the dim is not part of it.
    EXPECT_EQ(popup->Content->width, 2560);
    EXPECT_EQ(popup->Content->height, 1440);
    EXPECT_EQ(popup->Content->anchor, Anchor::Center);
    EXPECT_EQ(popup->Content->parentAnchor, Anchor::Center);
}

TEST_F(PopupTest, TouchesNeverReachTheViewBelowWhileThePopupIsAttachedEvenDuringItsHideAnimation) {
    Open();
    const auto view = menu->ActiveView();
    // Added before the popup opens, so that the popup comes later among the view's children.
    const auto below = std::make_shared<CountingFloor>();
    view->AddChild(below);
    menu->OnButtonPressed(MenuButtonId::Quit);
    ASSERT_NE(menu->openPopup, nullptr);
    // A weak pointer, because a shared one held by the test would keep the popup alive and
    // expired() could never become true.
    std::weak_ptr<Popup> popup = menu->openPopup;
    // Opening it released whatever was pressed below.
    EXPECT_EQ(below->ups, 1);
    // Cleared so that the sums below count only the touches sent from here on.
    below->ups = 0;

    view->OnTouchDownXY(10, 10);
    view->OnTouchUpXY(10, 10);
    EXPECT_EQ(below->downs + below->ups, 0);

    menu->OnButtonPressed(MenuButtonId::DismissPopup);  // NO: the hide animation starts
    // The menu lets go of the popup at once, while the view still keeps it for the rest of its
    // animation.
    EXPECT_EQ(menu->openPopup, nullptr);
    Run(0.1f);
    ASSERT_FALSE(popup.expired());
    EXPECT_FALSE(popup.lock()->IsShown);
    view->OnTouchDownXY(10, 10);
    view->OnTouchUpXY(10, 10);
    EXPECT_EQ(below->downs + below->ups, 0) << "swallowed while it shrinks";

    Run(0.4f);
    EXPECT_EQ(view->GetChildWithName(Popup::ChildName), nullptr);
    EXPECT_TRUE(popup.expired()) << "the popup left its view and nobody holds it";
    // The same touch now reaches the floor, which shows that it was the popup that held the
    // earlier ones back.
    view->OnTouchDownXY(10, 10);
    EXPECT_EQ(below->downs, 1);
}

TEST_F(PopupTest, APopupNobodyHoldsIsFreedOnceHiddenAndOneStillHeldOnlyLeavesItsView) {
    Open();
    // The returned shared pointer is gone at the end of this statement, so the test itself does
    // not keep the popup alive.
    std::weak_ptr<Popup> dropped = menu->popUpMenu->ShowGameFinishedPopup();
    menu->OnButtonPressed(MenuButtonId::PopupOk);
    Run(0.5f);
    EXPECT_TRUE(dropped.expired());

    const auto held = menu->popUpMenu->ShowGameFinishedPopup();
    held->HidePopup();
    Run(0.5f);
    // A popup that someone still holds must not keep pointing at the view it has left.
    EXPECT_EQ(held->parent, nullptr);
    EXPECT_EQ(menu->ActiveView()->GetChildWithName(Popup::ChildName), nullptr);
}

TEST_F(PopupTest, ThePopupTakesTheNewSizeWhenTheWindowChanges) {
    Open();
    const auto popup = menu->popUpMenu->ShowYesNoPopup("Sure?", 1, 2);
    popup->Relayout(0, 0, 3200.7f, 1440);
    // The fraction is cut off, not rounded: 3200.7 becomes 3200 and not 3201.
    EXPECT_EQ(popup->width, 3200);
    EXPECT_EQ(popup->height, 1440);
}

// ---- The menu's popups

TEST(PopUpMenuText, BothVersionsAreReplacedEverywhere) {
    EXPECT_EQ(PopUpMenu::UpdateText("%currentVersion% -> %latestVersion% (%latestVersion%)", "1.4", "1.5"),
              "1.4 -> 1.5 (1.5)");
    EXPECT_EQ(PopUpMenu::UpdateText("no versions", "1.4", "1.5"), "no versions");
}

TEST_F(PopupTest, TheCannotUnlockPopupCountsTheStarsStillNeededAsWritten) {
    Open(MenuController::PackSelectionView);
    struct Case {
        int32_t stars;
        std::string shown;
    };
    // Pack 1 wants 10 stars, so 3 stars leave 7. With 13 stars the difference is shown as -3 and
    // is not held at 0.
    for (const Case& c : {Case{3, "7"}, Case{10, "0"}, Case{13, "-3"}}) {
        Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("STARS_", 0, 0), c.stars);
        const auto popup = menu->popUpMenu->ShowCantUnlockPopupFor(1);
        EXPECT_TRUE(Shows(*popup, c.shown)) << c.stars;
        EXPECT_TRUE(Shows(*popup, ResourceLookup::GetString("CANT_UNLOCK_TEXT1", false)));
        popup->HidePopup();
        // Lets the popup leave the view, so that the next case starts without one.
        Run(0.5f);
    }
}

TEST_F(PopupTest, PressingTheLockedBoxInTheMiddleShowsTheCannotUnlockPopupAndOkClosesIt) {
    Open(MenuController::PackSelectionView);
    // Tells the menu that the strip rests on point 1, which makes pack 1 the box in the middle
    // before it is pressed.
    menu->ScrollableContainerreachedScrollPoint(1);
    // Four of the ten stars wanted, so the popup has to show 6.
    Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("STARS_", 0, 0), 4);
    menu->OnButtonPressed(MenuButtonId::ForPack(1));
    EXPECT_EQ(menu->activeViewID, MenuController::PackSelectionView);
    EXPECT_EQ(ViewPopup(), nullptr) << "not inside the touch that pressed the box";
    Run(0.02f);
    const auto popup = ViewPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shows(*popup, "6"));
    // A second press while it shows does not stack another one.
    menu->OnButtonPressed(MenuButtonId::ForPack(1));
    Run(0.02f);
    // Compares the pointers, so a new popup that replaced the first would fail as well.
    EXPECT_EQ(ViewPopup(), popup);
    menu->OnButtonPressed(MenuButtonId::PopupOk);
    EXPECT_FALSE(popup->IsShown);
    Run(0.5f);
    EXPECT_EQ(ViewPopup(), nullptr);
}

TEST_F(PopupTest, AfterAFinishedPackTheStripSettlingOnAStillLockedPackShowsTheCannotUnlockPopup) {
    Open(MenuController::PackSelectionView);
    menu->ShowNextPack();  // the root's current pack is 0
    // ShowNextPack only marks the check as pending. The popup comes from the updates that follow,
    // once the strip has settled.
    EXPECT_TRUE(menu->unlockCheckPending);
    Run(3);
    EXPECT_FALSE(menu->unlockCheckPending);
    const auto popup = ViewPopup();
    ASSERT_NE(popup, nullptr);
    // No stars are stored in this test, so all 10 are still missing.
    EXPECT_TRUE(Shows(*popup, "10"));
}

TEST_F(PopupTest, TheEndOfTheOutroShowsTheLastPackAndTheGameFinishedPopup) {
    Open(MenuController::MovieView);
    PackConfig::OutroVideo = "outro";
    menu->MoviePlaybackFinished(std::string("outro"));
    // The setting is static, so it is cleared right after the call that needs it and before any
    // assertion can end the test early.
    PackConfig::OutroVideo.reset();
    EXPECT_EQ(menu->activeViewID, MenuController::PackSelectionView);
    EXPECT_EQ(menu->stripPack, PackConfig::PackCount() - 1);
    const auto popup = ViewPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shows(*popup, ResourceLookup::GetString("GAME_FINISHED_TEXT", false)));
    // Any other movie's end shows none.
    popup->HidePopup();
    Run(0.5f);
    menu->MoviePlaybackFinished(std::string("intro"));
    EXPECT_EQ(ViewPopup(), nullptr);
}

TEST_F(PopupTest, TheLastPackWithoutAnOutroShowsTheGameFinishedPopupAtOnce) {
    ASSERT_FALSE(PackConfig::OutroVideo);
    // Pack 1 is the last one with levels, since the third pack has none.
    root->SelectLevelToPlay(1, 1, 0, "", {});
    Open(MenuController::PackSelectionView);
    menu->ShowNextPack();
    EXPECT_EQ(menu->activeViewID, MenuController::PackSelectionView);
    const auto popup = ViewPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shows(*popup, ResourceLookup::GetString("GAME_FINISHED_TEXT", false)));
}

class FoundUpdate : public IUpdateService {
public:
    void StartIfNeeded() override {}
    // Hands the update out once. Later calls return false and leave info untouched, so the menu
    // can ask on every frame and still gets a single update.
    bool TryConsumeUpdate(UpdateInfo& info) override {
        if (handedOut) return false;
        handedOut = true;
        info = {"1.4.0", "1.5.0", "https://github.com/corvanta/corvanta/releases/tag/v1.5.0"};
        return true;
    }
    void Cancel() override {}
    bool handedOut = false;
};

class RecordingHost : public IHostApp {
public:
    void OpenUrl(const std::string& url) override { opened.push_back(url); }
    void DrawMovie() override {}
    // Does nothing, so a quit request that reaches the host cannot end the test run.
    void Exit() override {}
    std::set<KeyCode>& PressedKeys() override { return keys; }
    std::vector<std::string> opened;
    std::set<KeyCode> keys;
};

TEST_F(PopupTest, TheUpdatePopupNamesBothVersionsAndLaterClosesIt) {
    // The service and the preference are both in place before Open, so the menu finds them from
    // its first update on.
    PlatformServices::UpdateService = std::make_shared<FoundUpdate>();
    Preferences::SetBooleanForKey(true, PreferenceKeys::UpdateCheck, false);
    Open();
    Run(0.1f);
    ASSERT_NE(menu->openPopup, nullptr);
    EXPECT_EQ(ViewPopup(), menu->openPopup);
    // The expected text is built with UpdateText itself, so this checks the wiring. The
    // replacement of the placeholders has its own test above.
    EXPECT_TRUE(Shows(
        *menu->openPopup,
        PopUpMenu::UpdateText(ResourceLookup::GetString("UPDATE_AVAILABLE_TEXT", false), "1.4.0", "1.5.0")));
    EXPECT_NE(menu->openPopup->ScrollContainer, nullptr);
    EXPECT_EQ(menu->updatePage, "https://github.com/corvanta/corvanta/releases/tag/v1.5.0");
    menu->OnButtonPressed(MenuButtonId::DismissPopup);
    EXPECT_EQ(menu->openPopup, nullptr);
    // Dismissing the popup also forgets the page, so no address is left over once the question is
    // gone.
    EXPECT_TRUE(menu->updatePage.empty());
}

// ---- Pre-release notice

struct DueCase {
    const char* version;
    const char* stored;  // null: the key is missing
    bool due;
};

// PopupTest is already a test fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class PrereleaseDue : public PopupTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(PrereleaseDue, OnlyForAPreReleaseVersionNotStoredExactly) {
    const DueCase& c = GetParam();
    // A null entry leaves the key unset, which keeps the missing key apart from a stored empty
    // string. Both count as not yet shown.
    if (c.stored) Preferences::SetStringForKey(c.stored, PreferenceKeys::PrereleaseNoticeVersion, false);
    EXPECT_EQ(PrereleaseNotice::IsDue(c.version), c.due);
}

// A plain release is not due even when something else is stored. The suffix is recognised in upper
// case too, but the stored version is compared case by case, so "1.3.0-prerelease" does not cover
// "1.3.0-PRERELEASE".
INSTANTIATE_TEST_SUITE_P(Versions, PrereleaseDue,
                         ::testing::Values(DueCase{"", nullptr, false}, DueCase{"1.2.0", nullptr, false},
                                           DueCase{"1.2.0", "x", false},
                                           DueCase{"1.3.0-prerelease.1", nullptr, true},
                                           DueCase{"1.3.0-prerelease.1", "", true},
                                           DueCase{"1.3.0-PRERELEASE", "1.3.0-prerelease", true},
                                           DueCase{"1.3.0-PRERELEASE", "1.3.0-PRERELEASE", false},
                                           DueCase{"1.3.0-prerelease.2", "1.3.0-prerelease.1", true}));

TEST_F(PopupTest, ThePreReleaseNoticeShowsOnceOnTheMainMenuAndIsRememberedBeforeItShows) {
    Open(MenuController::OptionsView);
    menu->appVersion = "2.0.0-prerelease.3";
    Run(0.1f);
    EXPECT_EQ(ViewPopup(), nullptr) << "only on the main menu";
    menu->ShowView(MenuController::MainMenuView);
    Run(0.05f);
    const auto popup = ViewPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shows(*popup, ResourceLookup::GetString("PRERELEASE_TITLE", false)));
    // Read while the popup is still up and before OK is pressed, so the version is stored without
    // waiting for the player's answer.
    EXPECT_EQ(Preferences::GetStringForKey(PreferenceKeys::PrereleaseNoticeVersion), "2.0.0-prerelease.3");
    menu->OnButtonPressed(MenuButtonId::PopupOk);
    Run(0.5f);
    EXPECT_EQ(ViewPopup(), nullptr);

    // The next menu visit finds it shown for this version.
    Open();
    menu->appVersion = "2.0.0-prerelease.3";
    Run(0.1f);
    EXPECT_EQ(ViewPopup(), nullptr);
    // The flag is set even though no notice was shown: it records that the check was made, not
    // that a popup appeared.
    EXPECT_TRUE(menu->prereleaseNoticeDone);
}

TEST_F(PopupTest, ThePreReleaseNoticeWaitsForAnotherPopupToGo) {
    PlatformServices::HostApp = std::make_shared<RecordingHost>();
    Open();
    menu->appVersion = "2.0.0-prerelease.3";
    menu->OnButtonPressed(MenuButtonId::Quit);
    // A shared pointer keeps the question alive to the end of the test, so the notice cannot be
    // given the same address and the comparison below stays meaningful.
    const auto question = menu->openPopup;
    Run(0.1f);
    EXPECT_EQ(ViewPopup(), question);
    // While another popup is in the view the notice stays outstanding. Setting the flag here would
    // lose it.
    EXPECT_FALSE(menu->prereleaseNoticeDone);
    menu->OnButtonPressed(MenuButtonId::DismissPopup);
    // Half a second covers both the rest of the question's hide animation and the update that then
    // opens the notice.
    Run(0.5f);
    const auto notice = ViewPopup();
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice, question);
    EXPECT_TRUE(menu->prereleaseNoticeDone);
}

}  // namespace
