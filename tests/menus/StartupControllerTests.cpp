// The start-up screen: the splash's measures from its file, the Flash-XML splash on its stage, a splash
// that cannot be shown skipped with a logged error, skipping by touch, and where the splash and its
// disclaimer go.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/HeadlessAssetPlatform.h"
#include "app/RootController.h"
#include "menus/StartupController.h"
#include "presentation/FlashXmlImage.h"
#include "support/CapturingLog.h"
#include "support/FrameState.h"
#include "support/TempContentFolder.h"
#include "visual/Text.h"
#include "visual/Timeline.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

TEST(SplashLogoStandIn, ReadsTheShippedSplashsStageAndRootTimeline) {
    const SplashAnimation splash = SplashLogoStandIn().Load(StartupController::SplashFile);
    EXPECT_EQ(splash.Width, 2560);
    EXPECT_EQ(splash.Height, 1440);
    ASSERT_TRUE(splash.RootTimelineDurations.contains(0));
    EXPECT_FLOAT_EQ(splash.RootTimelineDurations.at(0), 3.0f);
    // The length of a list is the sum of the numbers after each @, with key frames split at the
    // plus signs: 0.5 + 1.25 = 1.75. The blank entry between two plus signs and the unreadable
    // time x add nothing and raise no error.
    EXPECT_FLOAT_EQ(SplashLogoStandIn::KeyFrameListSeconds(" a,b,0,1(0)@0.5 + +c,d,0,1(2)@1.25+e(1)@x ", "f"),
                    1.75f);
}

struct BadSplash {
    // The name becomes the suffix of the generated test, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    const char* bytes;  // null: no file at all
    // This is the text expected after the common prefix of the log line. It may stop early: some
    // cases end at a colon, where further detail from the reader follows.
    const char* message;
};

class SplashThatCannotBeShown : public FrameTest, public ::testing::WithParamInterface<BadSplash> {};

TEST_P(SplashThatCannotBeShown, IsSkippedWithALoggedErrorAndTheScreenLeaves) {
    const BadSplash& c = GetParam();
    TempContentFolder content;
    // A null pointer leaves the folder without the file, which is a different case from a file
    // with bad contents.
    if (c.bytes != nullptr) content.Write(StartupController::SplashFile, c.bytes);
    // The capture has to be in place before the splash starts, because the error is logged during
    // that call.
    ScopedLogCapture log;
    const auto startup = std::make_shared<StartupController>(nullptr);
    startup->StartSplashAnimation();
    // A failed splash still enters the splash phase but is marked finished at once, so the
    // ordinary way out of that phase also serves here and the next update leaves.
    EXPECT_EQ(startup->phase, StartupController::SplashPhase);
    EXPECT_TRUE(startup->splashFinished);
    EXPECT_EQ(startup->splash, nullptr);
    EXPECT_TRUE(log->Contains(std::string("Skipping the start-up splash: ") + c.message, "SplashSkipped"));
    startup->Update(0.016f);  // leaves; nothing to draw or update
    startup->Dispose();
}

// The start-up screen reads the splash with the Flash-XML importer: its refusals name the file.
INSTANTIATE_TEST_SUITE_P(
    Files, SplashThatCannotBeShown,
    ::testing::Values(
        BadSplash{"Missing", nullptr, "Splash animation 'images/animations/brenn_splash.xml': "},
        BadSplash{"NotXml", "<FlashAnimation width=\"10\"",
                  "Splash animation 'images/animations/brenn_splash.xml': Flash XML could not be read: "},
        BadSplash{"OtherRoot", "<Movie/>",
                  "Splash animation 'images/animations/brenn_splash.xml': Unexpected root element 'Movie'."},
        BadSplash{
            "UnknownImage", "<FlashAnimation width=\"100\" height=\"50\" src=\"no_such_atlas\"/>",
            "Splash animation 'images/animations/brenn_splash.xml': Unsupported Flash XML animation src "
            "'no_such_atlas'."},
        BadSplash{"NoRootTimelineZero",
                  "<FlashAnimation width=\"100\" height=\"50\" src=\"brennix_logo_anim\"><Timeline ID=\"2\">"
                  "<Action>AC_SV,self,0,1(0)@1</Action></Timeline></FlashAnimation>",
                  "Splash animation 'images/animations/brenn_splash.xml' has no root timeline 0."},
        BadSplash{"BrokenKeyFrame",
                  "<FlashAnimation width=\"100\" height=\"50\" src=\"brennix_logo_anim\"><Timeline ID=\"0\">"
                  "<Action>oops@1</Action></Timeline></FlashAnimation>",
                  "Splash animation 'images/animations/brenn_splash.xml': Invalid keyframe token: 'oops@1'."},
        BadSplash{
            "NestedTooDeep",
            "<FlashAnimation width=\"100\" height=\"50\" src=\"brennix_logo_anim\">"
            "<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>"
            "<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>"
            "<a/>"
            "</a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a>"
            "</a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a>"
            "</a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></FlashAnimation>",
            "Splash animation 'images/animations/brenn_splash.xml': Flash XML nests elements deeper than 64 "
            "levels."}),
    [](const ::testing::TestParamInfo<BadSplash>& info) { return std::string(info.param.name); });

class StartupScreen : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The bootstrap runs at the splash's own size of 2560 by 1440, so the stage needs no
        // scaling in these tests.
        GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, 2560, 1440,
                                  Language::LANGEN, 1);
    }
    static std::shared_ptr<StartupController> Startup() {
        // The child is looked up anew on each call and the result is null once the start-up screen
        // has left, so tests keep their own pointer from the beginning.
        return std::dynamic_pointer_cast<StartupController>(
            Application::CurrentRootController()->GetChild(RootController::StartupChild));
    }
};

TEST_F(StartupScreen, ATouchWhileLoadingSkipsNothingAndATouchDuringTheSplashLeavesAtOnce) {
    const auto startup = Startup();
    ASSERT_NE(startup, nullptr);
    const TouchList touch{{0, TouchLocation::Pressed, {100, 100}}};
    startup->TouchesBeganwithEvent(touch);
    EXPECT_FALSE(startup->splashFinished);
    // The loop stops at the first tick that reaches the splash. Its bound of 600 ticks of 16 ms,
    // or 9.6 s, makes a stuck load fail at the assertion below and not hang.
    for (int i = 0; i < 600 && startup->phase != StartupController::SplashPhase; ++i) GameLifecycle::Tick(16);
    ASSERT_EQ(startup->phase, StartupController::SplashPhase);
    ASSERT_NE(startup->splash, nullptr);
    EXPECT_FLOAT_EQ(startup->splashDuration, 3.0f);
    ASSERT_NE(startup->disclaimer, nullptr);
    // The resting alpha is the product 0.85 * 0.9 = 0.765, the same factors that the fade test
    // uses.
    EXPECT_NEAR(startup->disclaimer->color.a, 0.765f, 1e-5);

    EXPECT_TRUE(startup->TouchesBeganwithEvent(touch));
    EXPECT_TRUE(startup->splashFinished);
    // The touch only marks the splash as finished. It takes the next tick to remove the start-up
    // screen and put the menu in place.
    GameLifecycle::Tick(16);
    EXPECT_EQ(Application::CurrentRootController()->GetChild(RootController::StartupChild), nullptr);
    EXPECT_NE(Application::CurrentRootController()->GetChild(RootController::MenuChild), nullptr);
}

TEST_F(StartupScreen, TheSplashPlaysItsFlashXmlPartsOnTheStage) {
    const auto startup = Startup();
    for (int i = 0; i < 600 && startup->phase != StartupController::SplashPhase; ++i) GameLifecycle::Tick(16);
    ASSERT_EQ(startup->phase, StartupController::SplashPhase);
    ASSERT_NE(startup->splash, nullptr);
    EXPECT_EQ(startup->splashWidth, 2560);
    EXPECT_EQ(startup->splashHeight, 1440);
    int parts = 0, playing = 0;
    const ElementChildren& children = startup->splash->children;
    for (int id = children.FirstId(); id != -1; id = children.NextIdAfter(id)) {
        // The stage may hold other children as well. Those give a null cast and are left out of
        // both counts.
        const auto part = std::dynamic_pointer_cast<FlashXmlImage>(children.Get(id));
        if (!part) continue;
        ++parts;
        // A part counts as playing only if it is on timeline 0 and that timeline is running. One
        // that sits on another timeline or has stopped makes the two totals differ.
        if (part->currentTimelineId == 0 && part->currentTimeline &&
            part->currentTimeline->state == Timeline::PLAYING)
            ++playing;
    }
    // Without a lower bound the next check would pass for an empty stage, with 0 equal to 0.
    EXPECT_GE(parts, 4);
    EXPECT_EQ(playing, parts);
    EXPECT_TRUE(startup->splash->timelines.contains(0));
    startup->Update(0.5f);
    EXPECT_FALSE(startup->splashFinished);
}

TEST_F(StartupScreen, TheDisclaimerFadesOutInTheSplashsLastQuarterSecond) {
    const auto startup = Startup();
    for (int i = 0; i < 600 && startup->phase != StartupController::SplashPhase; ++i) GameLifecycle::Tick(16);
    ASSERT_EQ(startup->phase, StartupController::SplashPhase);
    // The splash lasts 3 s, so the fade begins at 2.75 s.
    startup->Update(2.8f);  // 0.05 s into the fade
    // The fade falls by 4 per second, from 1 to 0 in a quarter of a second. After 0.05 s it is
    // 0.8, and 0.8 * 0.765 gives an alpha of 0.612.
    EXPECT_NEAR(startup->disclaimer->color.a, (1 - 4 * 0.05f) * 0.85f * 0.9f, 1e-4);
    EXPECT_FALSE(startup->splashFinished);
    startup->Update(0.3f);  // past the end: the root timeline 0 has finished
    // At 3.1 s the formula alone would give 1 - 4 * 0.35 = -0.4, so the check also holds the alpha
    // at zero and not below.
    EXPECT_NEAR(startup->disclaimer->color.a, 0, 1e-6);
    EXPECT_TRUE(startup->splashFinished);
}

struct LayoutCase {
    Rectangle visible;
    SplashLayout expected;
};

TEST(SplashLayout, FitsTheSplashAndScalesTheDisclaimerWithIt) {
    // The splash is scaled by the smaller of the two ratios and centred. In the tall window that
    // is 1440 / 2560 = 0.5625, giving a height of 810 and y = (2560 - 810) / 2 = 875. The
    // disclaimer's scale is 0.65 * 0.5625 = 0.365625.
    const LayoutCase cases[] = {
        {{0, 0, 2560, 1440}, {{0, 0, 2560, 1440}, 0.65f, 2304, 1405}},
        {{0, 0, 3840, 1440}, {{640, 0, 2560, 1440}, 0.65f, 3456, 1405}},  // fitted by height
        {{0, 0, 1440, 2560}, {{0, 875, 1440, 810}, 0.365625f, 2304, 1665.3125f}},
    };
    for (const LayoutCase& c : cases) {
        const SplashLayout layout = SplashLayout::For(c.visible, 2560, 1440);
        EXPECT_NEAR(layout.Splash.x, c.expected.Splash.x, 1e-3) << c.visible.ToString();
        EXPECT_NEAR(layout.Splash.y, c.expected.Splash.y, 1e-3) << c.visible.ToString();
        EXPECT_NEAR(layout.Splash.w, c.expected.Splash.w, 1e-3) << c.visible.ToString();
        EXPECT_NEAR(layout.Splash.h, c.expected.Splash.h, 1e-3) << c.visible.ToString();
        EXPECT_NEAR(layout.DisclaimerScale, c.expected.DisclaimerScale, 1e-5) << c.visible.ToString();
        // The wrap width is nine tenths of the window's width, not the splash's, divided by the
        // fit: 0.9 * 3840 = 3456 in the wide window, and 0.9 * 1440 / 0.5625 = 2304 in the tall
        // one.
        EXPECT_NEAR(layout.DisclaimerWrapWidth, c.expected.DisclaimerWrapWidth, 1e-2) << c.visible.ToString();
        // The disclaimer sits 35 scaled units above the splash's lower edge: 1440 - 35 = 1405, and
        // in the tall window 875 + 810 - 35 * 0.5625 = 1665.3125.
        EXPECT_NEAR(layout.DisclaimerY, c.expected.DisclaimerY, 1e-3) << c.visible.ToString();
    }
}

}  // namespace
