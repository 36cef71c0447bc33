// Controllers below the root: activation, pausing for a child, showing views, handing on touches,
// releasing pressed buttons and placing fitted content.
#include <gtest/gtest.h>

#include "app/RootController.h"
#include "core/ScreenPresentation.h"
#include "support/FrameState.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// Builds a chain of three controllers, root, parent and child, and activates the parent, so each
// test starts with the parent showing its view 1 and the child registered but not active. The
// tests act on one controller and then read the state of its neighbours, because activation,
// pausing and disposal all change more than one level. Touches are checked through the recorders
// of the two views, which keep them as text such as "up -1,-1". The fitted placement tests reuse
// the same fixture with a scale factor as parameter.
class ViewControllerTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        root = std::make_shared<RootController>();
        parent = std::make_shared<TwoViewScreen>(root.get());
        child = std::make_shared<TwoViewScreen>(parent.get());
        // The key 7 is the id the tests later pass to ActivateChild.
        parent->childs[7] = child;
        root->InstallChild(RootController::MenuChild, parent);
        root->ActivateChild(RootController::MenuChild);
    }
    void TearDown() override {
        // The fixture gives up its own references before the root is disposed, and the base
        // teardown runs last, the reverse of SetUp.
        parent.reset();
        child.reset();
        root->Dispose();
        FrameTest::TearDown();
    }

    std::shared_ptr<RootController> root;
    std::shared_ptr<TwoViewScreen> parent;
    std::shared_ptr<TwoViewScreen> child;
};

TEST_F(ViewControllerTest, ActivatingAChildPausesTheParentAndUnpausingShowsItsViewAgain) {
    parent->ActivateChild(7);
    EXPECT_EQ(parent->controllerState, ViewController::Paused);
    EXPECT_EQ(parent->activeViewID, -1);
    // An id of -1 means no view is shown. The paused id remembers view 1, which is how the parent
    // can show it again once the child is gone.
    EXPECT_EQ(parent->pausedViewID, 1);
    EXPECT_EQ(child->controllerState, ViewController::Active);
    EXPECT_EQ(root->activeController, child.get());

    child->ShowView(2);
    child->DeactivateImmediately();
    EXPECT_EQ(child->controllerState, ViewController::Inactive);
    EXPECT_EQ(child->activeViewID, -1);
    EXPECT_EQ(parent->controllerState, ViewController::Active);
    EXPECT_EQ(parent->activeChildID, -1);
    EXPECT_EQ(parent->activeViewID, 1);
    EXPECT_EQ(root->activeController, parent.get());
}

TEST_F(ViewControllerTest, DeactivateOnlyAsksTheRoot) {
    parent->Deactivate();
    EXPECT_TRUE(root->deactivationRequested);
    // Only a flag on the root has changed; the parent stays active until that request is carried
    // out.
    EXPECT_EQ(parent->controllerState, ViewController::Active);
}

TEST_F(ViewControllerTest, HidingAViewReleasesItsPressedButtonsFarAway) {
    const auto recorder = parent->recorders[1];
    parent->ShowView(2);
    // Replacing view 1 sends it a touch-up at a point far outside the screen, so a held button is
    // let go without the release landing on it.
    EXPECT_EQ(recorder->touches, (std::vector<std::string>{"up -10000,-10000"}));
    EXPECT_EQ(root->lastHiddenView, parent->views[1].get());
}

TEST_F(ViewControllerTest, TouchesGoToTheShownViewOnlyAndNotWithoutOne) {
    EXPECT_TRUE(parent->TouchesMovedwithEvent({{1, TouchLocation::Moved, {3, 4}}}));
    // The touch is in the Moved state, which does not fit a "began" call, so it is neither handled
    // nor recorded. The list below therefore holds the move alone.
    EXPECT_FALSE(parent->TouchesBeganwithEvent({{1, TouchLocation::Moved, {3, 4}}}));
    EXPECT_EQ(parent->recorders[1]->touches, (std::vector<std::string>{"move 3,4"}));
    EXPECT_TRUE(parent->recorders[2]->touches.empty());
    // The state fits this time, but the child shows no view that could take the touch.
    EXPECT_FALSE(child->TouchesBeganwithEvent({{1, TouchLocation::Pressed, {3, 4}}}));
}

TEST_F(ViewControllerTest, DeactivateAllButtonsReleasesInTheFirstShownViewDownTheActiveChain) {
    parent->ActivateChild(7);
    child->ShowView(2);
    root->DeactivateAllButtons();
    // The root passes the call down through the paused parent, which shows no view, to the child's
    // view 2. The point is -1,-1 here, unlike the -10000,-10000 sent when a view is hidden.
    EXPECT_EQ(child->recorders[2]->touches, (std::vector<std::string>{"up -1,-1"}));

    child->HideActiveView();
    // Hiding the view records a touch-up of its own, so the list is cleared after the hide and
    // before the call under test.
    child->recorders[2]->touches.clear();
    parent->DeactivateAllButtons();  // no view anywhere down the chain: nothing
    EXPECT_TRUE(child->recorders[2]->touches.empty());
}

TEST_F(ViewControllerTest, RelayoutSizesEveryViewToTheVisibleArea) {
    ScreenPresentation::SetSurfaceSize(1000, 500, 1);  // 2880 by 1440 units
    parent->RelayoutTree(ScreenPresentation::Current());
    // View 2 is not shown at this point, yet it has to be resized too.
    for (int id : {1, 2}) {
        EXPECT_EQ(parent->views[id]->width, 2880);
        EXPECT_EQ(parent->views[id]->height, 1440);
    }
}

struct FittedCase {
    float factor;
    float x, y;  // element position relative to the fitted box's corner
};

class FittedPlacement : public ViewControllerTest, public ::testing::WithParamInterface<FittedCase> {};

TEST_P(FittedPlacement, CoversTheFittedBoxWhenScaledAboutItsCentre) {
    ScreenPresentation::SetSurfaceSize(3000, 1440, 1);
    auto element = std::make_shared<BaseElement>();
    ViewController::PlaceFittedGroup(element, GetParam().factor);
    const Rectangle box = ViewController::FittedBoxAt(GetParam().factor);
    EXPECT_FLOAT_EQ(box.w, 2560 * GetParam().factor);
    // The box is centred across 3000 units: factor 1 gives a width of 2560 and x = 220, factor 0.5
    // gives 1280 and x = 860.
    EXPECT_FLOAT_EQ(box.x, (3000 - box.w) / 2);
    // The element keeps its full size, and the scale alone shrinks it to the box.
    EXPECT_EQ(element->width, 2560);
    EXPECT_EQ(element->height, 1440);
    EXPECT_EQ(element->scaleX, GetParam().factor);
    EXPECT_EQ(element->scaleY, GetParam().factor);
    EXPECT_FLOAT_EQ(element->x - box.x, GetParam().x);
    EXPECT_FLOAT_EQ(element->y - box.y, GetParam().y);
}

// Scaling by 0.5 about the centre insets the 2560 by 1440 element by 640 and 360 on each side, so
// its unscaled corner must lie that far left of and above the box. At factor 1 the corners
// coincide.
INSTANTIATE_TEST_SUITE_P(Factors, FittedPlacement,
                         ::testing::Values(FittedCase{1, 0, 0}, FittedCase{0.5f, -640, -360}));

TEST_F(ViewControllerTest, FittedPlacementIgnoresAMissingElement) {
    EXPECT_NO_THROW(ViewController::PlaceFittedGroup(nullptr, 1));
    EXPECT_NO_THROW(ViewController::PlaceFittedContent(nullptr, 1));
}

TEST_F(ViewControllerTest, DisposingTheActiveControllerClearsTheRootsActiveController) {
    ASSERT_EQ(root->activeController, parent.get());
    parent->Dispose();
    EXPECT_EQ(root->activeController, nullptr);
    EXPECT_TRUE(parent->views.empty());
    EXPECT_TRUE(parent->childs.empty());
    // The fixture still owns the child, so it outlives the disposal and must not keep a pointer to
    // its former parent.
    EXPECT_EQ(child->parent, nullptr);
}

}  // namespace
