// Which pictures a level holds once it plays: the pack's lower background panel only for a level taller
// than one screen, and no start-up screen pictures in a playtest run, which never shows that screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/HeadlessAssetPlatform.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "app/playtest/CustomLevelSession.h"
#include "content/ContentPaths.h"
#include "content/PackConfig.h"
#include "content/ResourceMgr.h"
#include "game/LevelBackgrounds.h"
#include "game/ResultsBox.h"
#include "graphics/Renderer.h"
#include "support/FrameState.h"
#include "support/HeadlessJourney.h"
#include "support/RecordingRenderBackend.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

PackDefinition PackWithPanel(int32_t p2y = 1440) {
    PackDefinition pack;
    pack.LevelCount = 6;
    pack.BoxBackgrounds = {"bgr_01_p1", "bgr_01_p2", ""};
    pack.BoxCovers = {"bgr_01_cover", ""};
    pack.BoxBackgroundP2Y = p2y;
    return pack;
}

std::string LevelOfHeight(const std::string& height) {
    return "<level><layer name=\"settings\"><map width=\"853\" height=\"" + height +
           "\"/></layer><layer name=\"objects\"><candy x=\"300\" y=\"130\"/>"
           "<grab x=\"300\" y=\"70\" length=\"50\" radius=\"-1\"/><target x=\"300\" y=\"408\"/>"
           "</layer></level>";
}

bool Loaded(const std::string& name) {
    return ResourceMgr::Shared()->resources.contains(name);
}

class LevelPicturesLoaded : public FrameTest {
protected:
    // A playtest run of a level file written to the temporary folder, played into the game screen (with
    // its frames drawn when a render backend is installed: the loading screen waits for its picture).
    void PlaytestLevel(const std::string& document) {
        const std::string path = (SaveFolder() / "level.xml").string();
        std::ofstream(path) << document;
        CustomLevelSession::Activate(path);
        PackConfig::ReplacePacks({PackWithPanel()});
        GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, 2560, 1440,
                                  Language::LANGEN, 1);
        ResultsBox::Create = nullptr;
        for (int i = 0; i < 600 && HeadlessHost::ActiveControllerName() != "game"; ++i) {
            GameLifecycle::Tick(16);
            if (Renderer::IsAvailable()) GameLifecycle::OnDrawFrame();
        }
    }
};

TEST_F(LevelPicturesLoaded, AShippedLevelOfOneScreenPlaysWithoutThePacksLowerPanel) {
    PackConfig::ReplacePacks({PackWithPanel()});
    GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, 2560, 1440,
                              Language::LANGEN, 1);
    GoToLevel(0, 0);
    ASSERT_EQ(HeadlessHost::ActiveControllerName(), "game");
    EXPECT_TRUE(Loaded("bgr_01_p1"));
    EXPECT_FALSE(Loaded("bgr_01_p2"));
}

TEST_F(LevelPicturesLoaded, ATallPlaytestLevelLoadsThePanelBehindTheLoadingScreen) {
    PlaytestLevel(LevelOfHeight("960"));
    ASSERT_EQ(HeadlessHost::ActiveControllerName(), "game");
    // Nothing is drawn in a run without a renderer: the panel is there because the load asked for it.
    EXPECT_TRUE(Loaded("bgr_01_p1"));
    EXPECT_TRUE(Loaded("bgr_01_p2"));
}

TEST_F(LevelPicturesLoaded, APlaytestRunHoldsNoStartupScreenPictures) {
    PlaytestLevel(LevelOfHeight("480"));
    ASSERT_EQ(HeadlessHost::ActiveControllerName(), "game");
    EXPECT_FALSE(Loaded("brenn_loaderbar"));
    EXPECT_FALSE(Loaded("brennix_logo_anim"));
    EXPECT_FALSE(Loaded("bgr_01_p2"));
}

TEST_F(LevelPicturesLoaded, TheGameScreenStartsWithoutAFadeSoTheLoadingPictureIsNotGrabbed) {
    ScopedRecordingBackend backend;
    PlaytestLevel(LevelOfHeight("480"));
    ASSERT_EQ(HeadlessHost::ActiveControllerName(), "game");
    EXPECT_EQ(backend->Count("DetachRenderTarget"), 0);
    const auto root = Application::CurrentRootController();
    EXPECT_FALSE(root->TransitionRunning());
    EXPECT_EQ(root->outgoingGrab, nullptr);
}

TEST_F(LevelPicturesLoaded, APictureGrabbedForAFadeThatNeverStartsIsLetGo) {
    ScopedRecordingBackend backend;
    RootController root;
    auto screen = std::make_shared<TwoViewScreen>(&root);
    root.InstallChild(RootController::MenuChild, screen);
    root.ActivateChild(RootController::MenuChild);
    const auto grabbed = std::make_shared<RecordingTextureHandle>("outgoing view");
    backend->detachResult = grabbed;
    // The fade is on as the view is hidden and off again by the time the next one shows.
    root.transitionType = RootController::FadeTransition;
    screen->HideActiveView();
    ASSERT_NE(root.outgoingGrab, nullptr);
    root.transitionType = RootController::NoTransition;
    screen->ShowView(2);
    EXPECT_FALSE(root.TransitionRunning());
    EXPECT_EQ(root.outgoingGrab, nullptr);
    EXPECT_EQ(grabbed->disposeCount, 1);
    root.Dispose();
}

TEST_F(LevelPicturesLoaded, TheNextLevelFromTheSceneAddsThePanelOnlyWhenItIsTall) {
    PlaytestLevel(LevelOfHeight("480"));
    ASSERT_FALSE(Loaded("bgr_01_p2"));
    const auto root = Application::CurrentRootController();
    root->PrepareMapAndEnsureResources(ContentPaths::LoadXml("maps/1_2.xml"), std::string("1_2.xml"));
    EXPECT_FALSE(Loaded("bgr_01_p2"));

    auto tall = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(tall->load_string(LevelOfHeight("1440").c_str()));
    root->PrepareMapAndEnsureResources(XmlContent(tall), std::string("tall.xml"));
    EXPECT_TRUE(Loaded("bgr_01_p2"));  // at once, before the scene draws its first frame
}

struct PanelCase {
    const char* name;
    std::string height;
    int32_t p2y;
    std::vector<std::string> backgrounds;
    bool panel;
};

class LevelBackgroundsPanel : public FrameTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(LevelBackgroundsPanel, IsNeededOnlyWhenTheLevelReachesBelowItsFirstScreen) {
    const PanelCase& c = GetParam();
    PackDefinition pack = PackWithPanel(c.p2y);
    pack.BoxBackgrounds = c.backgrounds;
    PackConfig::ReplacePacks({pack});
    pugi::xml_document level;
    ASSERT_TRUE(level.load_string(LevelOfHeight(c.height).c_str()));
    const pugi::xml_node root = level.document_element();

    EXPECT_EQ(LevelBackgrounds::ExtensionPanel(root, 0), c.panel ? "bgr_01_p2" : "");
    const std::vector<std::string> needed = LevelBackgrounds::Needed(root, 0);
    ASSERT_FALSE(needed.empty());
    EXPECT_EQ(needed.back(), "");  // a resource pack: it ends with its empty entry
    EXPECT_EQ(std::count(needed.begin(), needed.end(), "bgr_01_p1"), 1);
    EXPECT_EQ(std::count(needed.begin(), needed.end(), "bgr_01_p2"), c.panel ? 1 : 0);
    const std::vector<std::string> added = LevelBackgrounds::ExtensionPanelPack(root, 0);
    const std::vector<std::string> panelPack{"bgr_01_p2", ""};
    EXPECT_EQ(added, c.panel ? panelPack : std::vector<std::string>(1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelBackgroundsPanel,
    ::testing::Values(PanelCase{"OneScreen", "480", 1440, {"bgr_01_p1", "bgr_01_p2", ""}, false},
                      PanelCase{"JustTaller", "481", 1440, {"bgr_01_p1", "bgr_01_p2", ""}, true},
                      PanelCase{"TwoScreens", "960", 1440, {"bgr_01_p1", "bgr_01_p2", ""}, true},
                      PanelCase{"HugeHeight", "1e30", 1440, {"bgr_01_p1", "bgr_01_p2", ""}, true},
                      PanelCase{"NotANumber", "tall", 1440, {"bgr_01_p1", "bgr_01_p2", ""}, false},
                      PanelCase{"NegativeHeight", "-960", 1440, {"bgr_01_p1", "bgr_01_p2", ""}, false},
                      PanelCase{"PackPlacesNoPanel", "960", 0, {"bgr_01_p1", "bgr_01_p2", ""}, false},
                      PanelCase{"BlankFirstEntry", "960", 1440, {" ", "bgr_01_p1", "bgr_01_p2", ""}, true},
                      PanelCase{"NoSecondPicture", "960", 1440, {"bgr_01_p1", ""}, false}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

TEST_F(LevelPicturesLoaded, TheMapHeightIsTheLastMapOfTheSettingsTimesTheLevelScale) {
    pugi::xml_document level;
    ASSERT_TRUE(
        level.load_string("<level><layer name=\"settings\"><map height=\"100\"/><map height=\"500\"/>"
                          "</layer><layer name=\"SETTINGS\"><map height=\"9000\"/></layer></level>"));
    // Only the first settings layer counts, as the scene reads it.
    EXPECT_FLOAT_EQ(LevelBackgrounds::MapHeight(level.document_element()), 1500.0f);
    EXPECT_FLOAT_EQ(LevelBackgrounds::MapHeight(pugi::xml_node()), 0.0f);
}

}  // namespace
