// The fitted group maps touches from the window back into its own unscaled space.
#include "visual/FittedGroup.h"

#include <gtest/gtest.h>

namespace corvx {
namespace {

// Starts at -1 so that a touch that never arrives is told apart from one at 0.
class TouchSpot : public BaseElement {
public:
    float seenX = -1, seenY = -1;
    bool OnTouchDownXY(float x, float y) override {
        seenX = x;
        seenY = y;
        return true;
    }
};

TEST(FittedGroup, TouchesAreUnscaledAboutTheCentre) {
    auto group = std::make_shared<FittedGroup>();
    // The centre is (1280, 720). A touch at x = 1380 is 100 from it, and 100 / 0.5 + 1280 = 1480;
    // y = 620 gives -100 / 0.25 + 720 = 320.
    group->width = 2561;  // integer half 1280
    group->height = 1440;
    group->scaleX = 0.5f;
    group->scaleY = 0.25f;
    auto spot = std::make_shared<TouchSpot>();
    group->AddChild(spot);
    group->Draw();

    EXPECT_FLOAT_EQ(group->ToDesignX(1280), 1280);
    EXPECT_FLOAT_EQ(group->ToDesignX(1380), 1480);
    EXPECT_FLOAT_EQ(group->ToDesignY(620), 320);
    EXPECT_TRUE(group->OnTouchDownXY(1380, 620));
    EXPECT_FLOAT_EQ(spot->seenX, 1480);
    EXPECT_FLOAT_EQ(spot->seenY, 320);

    // A scale of 0 cannot be divided by, so the coordinate comes back unchanged.
    group->scaleX = 0;
    EXPECT_FLOAT_EQ(group->ToDesignX(1380), 1380);
}

}  // namespace
}  // namespace corvx
