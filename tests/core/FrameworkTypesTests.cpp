// FrameworkTypes: the display-doubling helpers, the display properties and the disposal pattern.
#include <gtest/gtest.h>

#include "core/FrameworkTypes.h"
#include "core/ScreenPresentation.h"

using namespace corvx;

namespace {

// Counts the disposing calls. Overriding Dispose(bool) hides the base class's form without
// arguments, so the using declaration makes it callable on an Owner again.
class Owner : public FrameworkTypes {
public:
    using FrameworkTypes::Dispose;
    int released = 0;

protected:
    void Dispose(bool disposing) override {
        if (disposing) ++released;
    }
};

}  // namespace

TEST(FrameworkTypes, DoublingFollowsTheFlags) {
    EXPECT_EQ(FrameworkTypes::RTD(12), 12);
    EXPECT_EQ(FrameworkTypes::RTPD(12), 12);
    // The flags are static and shared by all tests in the process, so each is reset after use.
    // RTPD doubles for either flag, RTD only for RetinaFlag.
    FrameworkTypes::PadFlag = true;
    EXPECT_EQ(FrameworkTypes::RTD(12), 12);
    EXPECT_EQ(FrameworkTypes::RTPD(12), 24);
    FrameworkTypes::PadFlag = false;
    FrameworkTypes::RetinaFlag = true;
    EXPECT_EQ(FrameworkTypes::RTD(12), 24);
    EXPECT_EQ(FrameworkTypes::RTPD(12), 24);
    FrameworkTypes::RetinaFlag = false;
}

TEST(FrameworkTypes, PlainDisposeRunsTheDisposingForm) {
    Owner owner;
    owner.Dispose();
    EXPECT_EQ(owner.released, 1);
    FrameworkTypes& base = owner;
    base.Dispose();
    // Dispose does not remember an earlier call: the one through the base reference reaches the
    // override again.
    EXPECT_EQ(owner.released, 2);
}

TEST(FrameworkTypes, DisplayPropertiesFollowTheCurrentLayout) {
    ASSERT_TRUE(ScreenPresentation::SetSurfaceSize(1280, 720, 1));
    EXPECT_EQ(FrameworkTypes::VisibleBounds(), (Rectangle{0, 0, 2560, 1440}));
    EXPECT_TRUE(FrameworkTypes::IS_WVGA());

    ScreenPresentation::SetSurfaceSize(400, 500, 1);  // portrait: the short side is 1440 units
    Rectangle portrait = FrameworkTypes::VisibleBounds();
    EXPECT_NEAR(portrait.w, 1440, 0.01f);
    // The scale is 1440 / 400 = 3.6, so the long side is 500 * 3.6 = 1800.
    EXPECT_NEAR(portrait.h, 1800, 0.01f);
    EXPECT_FALSE(FrameworkTypes::IS_WVGA());
    ScreenPresentation::SetSurfaceSize(400, 501, 1);
    // 500 / 400 is exactly 1.25 and is not wide; one pixel more is.
    EXPECT_TRUE(FrameworkTypes::IS_WVGA());

    // The layout is shared state, so the last call decides what later tests see.
    ScreenPresentation::SetSurfaceSize(2560, 1440, 1);
}
