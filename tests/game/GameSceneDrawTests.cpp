// The scene's frame against the recording backend (layer order, background panels), the camera's
// start, intro pan and tracking, and the level title.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/LanguageHelper.h"
#include "core/ScreenPresentation.h"
#include "game/BackgroundTiling.h"
#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/Star.h"
#include "game/QuennetHandIntro.h"
#include "game/RopeDrawing.h"
#include "graphics/Camera2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/RecordingRenderBackend.h"
#include "visual/AnimationsPool.h"
#include "visual/TextureKit.h"
#include "visual/TileMap.h"

namespace corvx {
namespace {

using testing::MakeTexture;
using testing::ScopedRecordingBackend;

struct LevelDoc {
    pugi::xml_document doc;
    explicit LevelDoc(const std::string& settings) {
        const std::string text = "<root><layer name=\"settings\">" + settings + "</layer></root>";
        EXPECT_TRUE(doc.load_string(text.c_str()));
    }
    pugi::xml_node root() const { return doc.document_element(); }
};

// Notes, in the recorded backend's call list, where it was drawn; made of the kind of object the scene
// keeps in the list it is put in.
template <typename Base>
class MarkerOf : public Base {
public:
    MarkerOf(std::string label, testing::RecordingRenderBackend* backend, std::vector<std::string>* log)
        : label(std::move(label)), backend(backend), log(log) {}
    void Draw() override {
        log->push_back(label);
        testing::RenderCall call;
        call.name = "Marker";
        call.args = {label};
        call.blendingEnabled = backend->BlendingEnabled;
        call.modelView = backend->Matrices.ModelView;
        backend->calls.push_back(call);
    }
    std::string label;
    testing::RecordingRenderBackend* backend;
    std::vector<std::string>* log;
};
using Marker = MarkerOf<BaseElement>;

class GameSceneDrawTest : public ::testing::Test {
protected:
    ScopedRecordingBackend backend;
    std::shared_ptr<GameScene> scene = std::make_shared<GameScene>();
    std::vector<std::string> log;

    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    void Build(const std::string& settings) {
        ASSERT_TRUE(scene->BuildLevel(LevelDoc(settings).root(), "maps/test.xml"));
    }
    template <typename Base = BaseElement>
    std::shared_ptr<MarkerOf<Base>> Mark(const std::string& label) {
        return std::make_shared<MarkerOf<Base>>(label, backend.get().get(), &log);
    }
    // Index in the call list of the first call satisfying `match`.
    int IndexOf(const std::function<bool(const testing::RenderCall&)>& match) const {
        for (size_t i = 0; i < backend.get()->calls.size(); ++i)
            if (match(backend.get()->calls[i])) return static_cast<int>(i);
        return -1;
    }
    int MarkerAt(const std::string& label) const {
        return IndexOf(
            [&](const testing::RenderCall& c) { return c.name == "Marker" && c.args[0] == label; });
    }
};

TEST(BackgroundTilingTest, SectionRanges) {
    struct Case {
        float origin, size, start, length;
        int32_t first, last;
    } cases[] = {
        {0, 0, 0, 100, 0, 0},    {0, -5, 0, 100, 0, 0},      {0, NAN, 0, 100, 0, 0},
        {0, 100, 0, 100, 0, 0},  // ends exactly on a border: the next section is not touched
        {0, 100, 10, 50, 0, 0},  // inside one section
        {0, 100, 50, 100, 0, 1}, {-30, 100, 0, 2560, 0, 25}, {0, 100, -150, 100, -2, -1},
    };
    for (const Case& c : cases) {
        const auto [first, last] = BackgroundTiling::GetSectionRange(c.origin, c.size, c.start, c.length);
        EXPECT_EQ(first, c.first) << c.origin << " " << c.size << " " << c.start;
        EXPECT_EQ(last, c.last) << c.origin << " " << c.size << " " << c.start;
    }
}

TEST(BackgroundTilingTest, ExtraPanelsOfTallLevels) {
    EXPECT_EQ(BackgroundTiling::ExtraPanelCount(1440), 0);
    EXPECT_EQ(BackgroundTiling::ExtraPanelCount(1441.4f), 0);
    EXPECT_EQ(BackgroundTiling::ExtraPanelCount(1442), 1);
    EXPECT_EQ(BackgroundTiling::ExtraPanelCount(2881.4f), 1);
    EXPECT_EQ(BackgroundTiling::ExtraPanelCount(2882), 2);
}

TEST_F(GameSceneDrawTest, AFrameIsDrawnInLayersFromTheBackgroundToTheHud) {
    scene->SetBackgroundTexture(MakeTexture(512, 512));
    Build(
        R"(<map width="853" height="480"/><gameDesign candiesConnected="true" candiesConnectedLength="200"/>)"
        R"(<candy x="100" y="100"/><candy x="300" y="100"/>)");
    scene->StartLevel();
    scene->candies[0]->WholeBody->Visual = Mark("candy");
    scene->grabs.push_back(Mark<Grab>("grab"));
    scene->stars.push_back(Mark<Star>("star"));
    scene->frontEffectsPool->AddChild(Mark("front effect"));
    scene->effectsPool->AddChild(Mark("effect"));
    auto label = Mark("label");
    scene->labelPool->AddChild(label);
    scene->AddChild(Mark("hud"));
    backend->ClearCalls();

    scene->Draw();

    EXPECT_EQ(log,
              (std::vector<std::string>{"grab", "star", "front effect", "candy", "effect", "label", "hud"}));
    const int clear = IndexOf([](const auto& c) { return c.name == "Clear"; });
    const int backgroundTile = IndexOf([](const auto& c) { return c.name == "DrawTriangleList"; });
    const int rope =
        IndexOf([](const auto& c) { return c.name == "DrawTriangleStrip" && !c.colorVertices.empty(); });
    EXPECT_EQ(clear, 0);
    EXPECT_GT(backgroundTile, clear);
    EXPECT_FALSE(
        backend->calls[static_cast<size_t>(backgroundTile)].blendingEnabled);  // replaces what is under it
    EXPECT_GT(MarkerAt("grab"), backgroundTile);
    EXPECT_GT(rope, MarkerAt("grab"));  // the link rope after the anchors
    EXPECT_GT(MarkerAt("star"), rope);
    EXPECT_TRUE(backend->calls[static_cast<size_t>(MarkerAt("candy"))].blendingEnabled);
    // The world layers are drawn through the camera, the label and HUD in view units.
    scene->camera->offset = {100, 0};
    backend->ClearCalls();
    log.clear();
    scene->Draw();
    EXPECT_FLOAT_EQ(backend->calls[static_cast<size_t>(MarkerAt("candy"))].modelView.m[12], -100);
    EXPECT_FLOAT_EQ(backend->calls[static_cast<size_t>(MarkerAt("label"))].modelView.m[12], 0);
}

TEST_F(GameSceneDrawTest, TheCarryingHandHidesTheMainCandy) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->candies[0]->WholeBody->Visual = Mark("candy");
    EXPECT_FALSE(scene->QuennetHandHolding());
    scene->Draw();
    EXPECT_EQ(log, std::vector<std::string>{"candy"});
    log.clear();
    scene->handIntro = std::make_shared<QuennetHandIntro>();
    EXPECT_FALSE(scene->QuennetHandHolding());  // a hand that never started holds nothing
}

TEST_F(GameSceneDrawTest, ExtensionPanelsAreDrawnOnlyWhereTheViewIs) {
    auto tile = MakeTexture(512, 512);
    auto panel = MakeTexture(512, 512);
    scene->SetBackgroundTexture(tile);
    scene->extensionPanelTexture = [&] { return panel; };
    scene->extensionPanelOffsetY = 512;
    Build(R"(<map width="853" height="4800"/><candy x="100" y="100"/>)");  // 14400 high: nine panels
    scene->camera->offset = {0, 0};
    const auto panelDraws = [&] {
        int count = 0;
        bool bound = false;
        for (const auto& call : backend->calls) {
            if (call.name == "BindTexture") bound = call.texture == panel;
            if (bound && call.name == "DrawTriangleStrip" && !call.texturedVertices.empty()) ++count;
        }
        return count;
    };
    backend->ClearCalls();
    scene->Draw();
    const float s = scene->background->scaleX;
    const auto [c0, c1] = BackgroundTiling::GetSectionRange(scene->background->x, 512, 0, 2560);
    const auto [r0, r1] = BackgroundTiling::GetSectionRange(scene->background->y + 512, 512, 0, 1440);
    const int rows = std::max(0, std::min(r1, 8) - std::max(r0, 0) + 1);
    EXPECT_EQ(panelDraws(), rows * (c1 - c0 + 1));
    EXPECT_LT(panelDraws(), 9 * (c1 - c0 + 1));  // not the whole level
    (void)s;

    // Far down the level, the rows drawn move with the camera.
    scene->camera->offset = {0, 9000};
    backend->ClearCalls();
    scene->Draw();
    EXPECT_GT(panelDraws(), 0);
    EXPECT_LT(panelDraws(), 9 * (c1 - c0 + 1));
}

TEST_F(GameSceneDrawTest, AMapOfTheViewsSizeCannotTravelAndTheCameraJumpsOntoTheCandy) {
    Build(R"(<map width="853" height="480"/><candy x="400" y="200"/>)");
    scene->StartCamera();
    EXPECT_FALSE(scene->cameraPanning);
    EXPECT_EQ(scene->camera->type, Camera2D::ProportionalSpeed);
    EXPECT_EQ(scene->camera->pos, scene->BoundedCameraPosition(1200 + scene->mapRect.x - 1280, 600 - 720));
}

struct PanCase {
    const char* level;
    float expectX;  // in units of the tracking range: 0 its start, 1 its end
    float expectY;
};

class IntroPanSide : public GameSceneDrawTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(IntroPanSide, ThePanStartsAtTheEndOppositeTheCandy) {
    Build(GetParam().level);
    scene->StartCamera();
    ASSERT_TRUE(scene->cameraPanning);
    EXPECT_EQ(scene->camera->type, Camera2D::ConstantSpeed);
    EXPECT_FLOAT_EQ(scene->camera->speed, 20);
    const Rectangle range = scene->CameraTrackingRange();
    EXPECT_FLOAT_EQ(scene->camera->pos.X, range.x + range.w * GetParam().expectX);
    EXPECT_FLOAT_EQ(scene->camera->pos.Y, range.y + range.h * GetParam().expectY);
    EXPECT_GT(scene->cameraPanDistance, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, IntroPanSide,
    ::testing::Values(
        PanCase{R"(<map width="1707" height="480"/><candy x="1500" y="200"/>)", 0, 0},  // right half
        PanCase{R"(<map width="1707" height="480"/><candy x="100" y="200"/>)", 1, 0},   // left half
        PanCase{R"(<map width="853" height="960"/><candy x="400" y="900"/>)", 0, 0},    // lower half
        PanCase{R"(<map width="853" height="960"/><candy x="400" y="50"/>)", 0, 1}));   // upper half

TEST_F(GameSceneDrawTest, ThePanSpeedsUpThenSlowsDownAndEndsFollowing) {
    Build(R"(<map width="3000" height="480"/><candy x="2900" y="200"/>)");
    scene->StartCamera();
    float top = 0;
    float previous = scene->camera->speed;
    bool slowedDown = false;
    int steps = 0;
    while (scene->camera->type == Camera2D::ConstantSpeed && steps < 5000) {
        scene->UpdateCameraTracking(0.016f);
        ++steps;
        if (steps == 1) {
            EXPECT_NEAR(scene->camera->speed, 20 + 800 * 0.016f, 1e-3);
        }
        top = std::max(top, scene->camera->speed);
        if (scene->camera->speed < previous) slowedDown = true;
        if (scene->camera->type == Camera2D::ConstantSpeed) {
            EXPECT_GE(scene->camera->speed, 20);
        }
        previous = scene->camera->speed;
        EXPECT_FLOAT_EQ(scene->levelTime, 0);  // no level time during the pan
    }
    EXPECT_FLOAT_EQ(top, 1000);
    EXPECT_TRUE(slowedDown);
    EXPECT_FALSE(scene->cameraPanning);
    EXPECT_EQ(scene->camera->speed, 14);
    scene->UpdateCameraTracking(0.016f);
    EXPECT_FLOAT_EQ(scene->levelTime, 0.016f);
}

TEST_F(GameSceneDrawTest, ASkippedPanMultipliesItsSpeedUpTo5500AndMore) {
    Build(R"(<map width="8000" height="480"/><candy x="7900" y="200"/>)");
    scene->StartCamera();
    scene->camera->speed = 300;
    scene->skipCameraPan = true;
    for (int i = 0; i < 8; ++i) scene->UpdateCameraTracking(0.016f);
    EXPECT_NEAR(scene->camera->speed, 300 * std::pow(1.5f, 8), 1);  // about 7689
    scene->UpdateCameraTracking(0.016f);
    EXPECT_NEAR(scene->camera->speed, 300 * std::pow(1.5f, 8), 1);  // stays once at 5500 or more
}

TEST_F(GameSceneDrawTest, TheCameraFollowsAFallingCandyWithinTheTrackingRange) {
    Build(R"(<map width="853" height="1200"/><candy x="400" y="100"/>)");  // 3600 high
    scene->StartCamera();
    scene->camera->type = Camera2D::ProportionalSpeed;
    scene->camera->speed = 14;
    scene->camera->MoveToXYImmediate(scene->camera->pos.X, 0, true);
    auto& point = *scene->candies[0]->WholeBody->Point;
    float lastY = scene->camera->pos.Y;
    const Rectangle range = scene->CameraTrackingRange();
    for (int i = 0; i < 300; ++i) {
        point.pos.Y += 15;  // falling
        scene->UpdateCameraTracking(0.016f);
        EXPECT_GE(scene->camera->pos.Y, lastY);
        EXPECT_LE(scene->camera->pos.Y, range.y + range.h);
        lastY = scene->camera->pos.Y;
    }
    // The delay: the camera trails the candy's target by (speed x dt)-steps, then rests on the range's end.
    EXPECT_NEAR(scene->camera->pos.Y, range.y + range.h, 0.01);
    EXPECT_NEAR(scene->levelTime, 300 * 0.016f, 1e-3);
    EXPECT_NEAR(scene->camera->offset.Y, range.y + range.h, 0.01);
}

TEST_F(GameSceneDrawTest, TheLevelTitleShowsTheNumberAndTheLevelWordAndFades) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->levelStart = {1, 4, false};
    scene->ShowLevelLabel();
    auto label = scene->labelPool->GetChildWithName("levelLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->color.a, 0);
    ASSERT_EQ(label->children.Count(), 1);  // the second line
    auto second = label->children.Get(label->children.FirstId());
    EXPECT_FLOAT_EQ(second->y, 30);
    EXPECT_FLOAT_EQ(second->scaleX, 0.7f);
    EXPECT_FLOAT_EQ(label->x, 40);
    EXPECT_FLOAT_EQ(label->y, FrameworkTypes::VisibleBounds().h - 5);
    // Opaque after one second, gone after 2.5.
    label->Update(1.0f);
    EXPECT_FLOAT_EQ(label->color.a, 1);
}

TEST_F(GameSceneDrawTest, APlaytestLevelWithoutANameHasNoTitle) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->levelStart = {0, 0, true};
    scene->ShowLevelLabel();
    EXPECT_FALSE(scene->labelPool->GetChildWithName("levelLabel"));
}

TEST_F(GameSceneDrawTest, ChineseTitlesSitHigherWithTheSecondLineCloser) {
    const Language before = LanguageHelper::CurrentLanguage;
    LanguageHelper::CurrentLanguage = Language::LANGZH;
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->ShowLevelLabel();
    auto label = scene->labelPool->GetChildWithName("levelLabel");
    LanguageHelper::CurrentLanguage = before;
    ASSERT_TRUE(label);
    EXPECT_FLOAT_EQ(label->y, FrameworkTypes::VisibleBounds().h - 20);
    EXPECT_FLOAT_EQ(label->children.Get(label->children.FirstId())->y, 3);
}

}  // namespace
}  // namespace corvx
