// Buttons: looks, touch zones with their slack, the press, drag-out and release rules, and the toggle.
#include "visual/Button.h"

#include <gtest/gtest.h>

#include "visual/ToggleButton.h"

namespace corvx {
namespace {

// Keeps the reported ids in order, so a test can check how often a press was reported as well as
// for which button.
class RecordingButtonDelegate : public IButtonDelegation {
public:
    std::vector<int> pressed;
    void OnButtonPressed(int buttonId) override { pressed.push_back(buttonId); }
};

std::shared_ptr<BaseElement> Look(int w, int h) {
    auto look = std::make_shared<BaseElement>();
    look->width = w;
    look->height = h;
    return look;
}

class ButtonTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingButtonDelegate> listener = std::make_shared<RecordingButtonDelegate>();
    std::shared_ptr<BaseElement> up = Look(80, 30);
    std::shared_ptr<BaseElement> down = Look(100, 40);
    std::shared_ptr<Button> button = std::make_shared<Button>();

    void SetUp() override {
        // Initialising returns the button itself, and the size comes from the pressed look, 100 by
        // 40. The rectangle used by the tests below depends on both this size and the position set
        // here.
        EXPECT_EQ(button->InitWithUpElementDownElementandID(up, down, 7), button);
        button->delegate = listener;
        button->x = 100;
        button->y = 200;
        button->Draw();  // places it: rectangle (100, 200) to (200, 240)
    }

    // Press at the centre, then release at (x, y).
    bool PressAndReleaseAt(float rx, float ry) {
        // The press must be accepted, so the button has to be up when this is called. Each release
        // in the tests, reported or not, puts it back up, which lets them call this several times
        // in a row.
        EXPECT_TRUE(button->OnTouchDownXY(150, 220));
        return button->OnTouchUpXY(rx, ry);
    }
};

TEST_F(ButtonTest, TakesThePressedLooksSizeAndShowsTheUpLook) {
    EXPECT_EQ(button->width, 100);
    EXPECT_EQ(button->height, 40);
    EXPECT_EQ(up->parentAnchor, Anchor::TopLeft);
    EXPECT_EQ(down->parentAnchor, Anchor::TopLeft);
    EXPECT_TRUE(up->IsEnabled());
    // The look not in use has all three flags off, so it neither draws, updates nor takes touches.
    EXPECT_FALSE(down->visible || down->touchable || down->updateable);
    EXPECT_EQ(button->state, Button::BUTTON_UP);
}

TEST_F(ButtonTest, PressShowsTheDownLookAndReleaseInsideReports) {
    EXPECT_TRUE(button->OnTouchDownXY(150, 220));
    EXPECT_EQ(button->state, Button::BUTTON_PRESSED);
    EXPECT_TRUE(down->IsEnabled());
    EXPECT_FALSE(up->visible);
    // A second touch-down during a press is refused and does not start a new one.
    EXPECT_FALSE(button->OnTouchDownXY(150, 220)) << "already pressed";

    EXPECT_TRUE(button->OnTouchUpXY(150, 220));
    EXPECT_EQ(listener->pressed, (std::vector<int>{7}));
    EXPECT_TRUE(up->IsEnabled());
    EXPECT_FALSE(button->OnTouchUpXY(150, 220)) << "a release while up reports nothing";
    EXPECT_EQ(listener->pressed.size(), 1u);
}

TEST_F(ButtonTest, ReleaseWithinTheSlackStillReportsButFurtherOutDoesNot) {
    EXPECT_TRUE(PressAndReleaseAt(210, 220));   // 10 outside the right edge
    // A release too far out reports nothing but still ends the press, so the next call can press
    // again.
    EXPECT_FALSE(PressAndReleaseAt(220, 220));  // 20 outside
    EXPECT_FALSE(PressAndReleaseAt(150, 255));  // the slack zone ends before 240 + 15
    EXPECT_EQ(listener->pressed, (std::vector<int>{7}));
    EXPECT_EQ(button->state, Button::BUTTON_UP);
}

TEST_F(ButtonTest, AMoveOutsideTheSlackReleasesSilently) {
    EXPECT_TRUE(button->OnTouchDownXY(150, 220));
    // Moves are checked with the slack, so a finger that slips slightly over the edge keeps the
    // button pressed.
    EXPECT_TRUE(button->OnTouchMoveXY(90, 220));  // 10 outside: still pressed
    EXPECT_EQ(button->state, Button::BUTTON_PRESSED);
    EXPECT_FALSE(button->OnTouchMoveXY(80, 220));  // 20 outside
    EXPECT_EQ(button->state, Button::BUTTON_UP);
    EXPECT_TRUE(up->visible);
    // The drag outside has already ended the press, so coming back to the centre before lifting
    // reports nothing.
    EXPECT_FALSE(button->OnTouchUpXY(150, 220));
    EXPECT_TRUE(listener->pressed.empty());
}

TEST_F(ButtonTest, TouchDownNeedsThePointInsideTheZone) {
    struct Case {
        float x, y;
        bool inside;
    };
    // No slack for a touch-down; the zone includes its top-left and excludes its far edges.
    for (const Case& c : {Case{100, 200, true}, Case{199.9f, 239.9f, true}, Case{200, 220, false},
                          Case{150, 240, false}, Case{99.9f, 220, false}}) {
        EXPECT_EQ(button->IsInTouchZoneXYforTouchDown(c.x, c.y, true), c.inside) << c.x << "," << c.y;
    }

    // The increments widen the zone even for a touch-down. Its left edge moves to 100 - 20 = 80,
    // which is inside, and its bottom to 240 + 5 = 245, so y 244 is inside too.
    button->touchLeftInc = 20;
    button->touchBottomInc = 5;
    EXPECT_TRUE(button->IsInTouchZoneXYforTouchDown(80, 244, true));
    EXPECT_FALSE(button->IsInTouchZoneXYforTouchDown(79, 220, true));

    // A forced zone replaces the rectangle and the increments.
    button->forcedTouchZoneX = -50;
    // The forced zone is relative to the button's drawn position: x runs from 100 - 50 = 50 to 60,
    // and y from 200 to 210. The button's own centre now lies outside it.
    button->forcedTouchZoneY = 0;
    button->forcedTouchZoneWidth = 10;
    button->forcedTouchZoneHeight = 10;
    EXPECT_TRUE(button->IsInTouchZoneXYforTouchDown(55, 205, true));
    EXPECT_FALSE(button->IsInTouchZoneXYforTouchDown(150, 220, true));
    EXPECT_TRUE(button->IsInTouchZoneXYforTouchDown(70, 220, false)) << "slack applies to the forced zone";
}

TEST_F(ButtonTest, ADelegateThatIsGoneHearsNothing) {
    listener.reset();
    // The release still counts as handled, although the listener has been let go.
    EXPECT_TRUE(PressAndReleaseAt(150, 220));
}

TEST(ToggleButton, EachPressSwitchesButtonsAndReportsTheTogglesId) {
    auto listener = std::make_shared<RecordingButtonDelegate>();
    auto toggle = std::make_shared<ToggleButton>();
    // The two pairs have different sizes, 60 and 70, and the toggle takes the size of the first.
    EXPECT_EQ(toggle->InitWithUpElement1DownElement1UpElement2DownElement2andID(
                  Look(60, 60), Look(60, 60), Look(70, 70), Look(70, 70), 42),
              toggle);
    toggle->delegate = listener;
    EXPECT_EQ(toggle->width, 60);
    EXPECT_TRUE(toggle->button1->IsEnabled());
    EXPECT_FALSE(toggle->button2->visible || toggle->button2->touchable || toggle->button2->updateable);

    auto press = [&] {
        // Drawing comes first because the button switched on by the last press needs its position
        // before it can be touched. The point (30, 30) lies inside both buttons.
        toggle->Draw();
        EXPECT_TRUE(toggle->OnTouchDownXY(30, 30));
        EXPECT_TRUE(toggle->OnTouchUpXY(30, 30));
    };
    press();
    EXPECT_TRUE(toggle->button2->IsEnabled());
    EXPECT_FALSE(toggle->button1->visible);
    press();
    // The listener hears the toggle's own id for both presses, whichever of the two buttons was
    // used.
    EXPECT_EQ(listener->pressed, (std::vector<int>{42, 42}));
    EXPECT_TRUE(toggle->button1->IsEnabled());
    EXPECT_FALSE(toggle->button2->IsEnabled());

    // Ids above 1 report without switching.
    toggle->OnButtonPressed(5);
    EXPECT_TRUE(toggle->button1->IsEnabled());
    EXPECT_EQ(listener->pressed.size(), 3u);
}

}  // namespace
}  // namespace corvx
