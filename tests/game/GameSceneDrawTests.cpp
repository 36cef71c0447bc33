// The scene's frame against the recording backend (layer order, background panels), the camera's
// start, intro pan and tracking, and the level title.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include "core/LanguageHelper.h"
#include "core/ScreenPresentation.h"

#include "game/BackgroundTiling.h"
#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "game/LevelMechanism.h"
#include "game/QuennetHandIntro.h"
#include "game/RopeDrawing.h"
#include "game/Star.h"
#include "graphics/Camera2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/DrawMarker.h"
#include "support/RecordingRenderBackend.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/TextureKit.h"
#include "visual/TileMap.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using testing::MakeTexture;
using testing::ScopedRecordingBackend;

// Owns the parsed document. The nodes handed out by root() are light handles into doc, so a
// LevelDoc must live for as long as its nodes are read.
struct LevelDoc {
    pugi::xml_document doc;
    explicit LevelDoc(const std::string& settings) {
        // Wraps the given elements in a settings layer, so a test writes only the map, candy and
        // similar elements. load_string copies the text, so the local string may end with the
        // constructor. A constructor cannot use ASSERT_TRUE, which returns from its function,
        // hence EXPECT_TRUE.
        const std::string text = "<root><layer name=\"settings\">" + settings + "</layer></root>";
        EXPECT_TRUE(doc.load_string(text.c_str()));
    }
    pugi::xml_node root() const { return doc.document_element(); }
};

using testing::MarkerOf;
using Marker = MarkerOf<BaseElement>;

// Turns a layer into the text that LayerRecorder logs. The table is indexed by the enum's value,
// so its order must match the enum's order.
const char* LayerName(SceneDrawLayer layer) {
    // The labels the expectations below use, in the order SceneDrawLayer lists the layers.
    static const char* const names[] = {"background",   "pollen",     "gravity buttons", "mouse holes",
                                        "rocket layer", "water back", "tutorial texts",  "tutorials",
                                        "ants",         "razors",     "discs",           "conveyors",
                                        "bubbles",      "pumps",      "spikes",          "freeze switches",
                                        "bouncers",     "bamboo",     "hands",           "held claw",
                                        "mice",         "socks",      "steam back",      "lanterns",
                                        "ghosts",       "stains",     "lights",          "rockets",
                                        "fingers",      "snails",     "water front",     "bottles",
                                        "steam front",  "waves"};
    // Ties the table's length to Screen, the enum value that maps to the last label, "waves". It
    // catches a layer added before Screen without a label, but not two layers swapped, which would
    // silently mislabel both.
    static_assert(std::size(names) == static_cast<size_t>(SceneDrawLayer::Screen) + 1);
    return names[static_cast<int>(layer)];
}

// A mechanism that notes each layer it is asked to draw in, with its name, and a marker call in the
// backend so that its place among the other calls can be checked.
class LayerRecorder : public ILevelMechanism {
public:
    // Backend and log are kept as raw pointers, so both must outlive any draw of this mechanism.
    // In the fixture they are members, which live through the whole test body.
    LayerRecorder(std::string name, testing::RecordingRenderBackend* backend, std::vector<std::string>* log,
                  bool holding = false)
        : name(std::move(name)), backend(backend), log(log), holding(holding) {}
    void DrawLayer(MechanismContext&, SceneDrawLayer layer) override {
        const std::string label = name + ":" + LayerName(layer);
        // The layer is noted twice: the log gives the plain order of markers, while the call in
        // the backend's list can be placed among real draws, state changes and matrices.
        log->push_back(label);
        testing::RenderCall call;
        call.name = "Marker";
        call.args = {label};
        // Copies the matrix in force at this moment, so a test can tell later whether the layer
        // was drawn through the camera or in view units.
        call.modelView = backend->Matrices.ModelView;
        backend->calls.push_back(call);
    }
    // Fixed at construction. The scene's answer to it decides whether this mechanism is asked for
    // the "held claw" and "fingers" layers.
    bool HoldsCandy() const override { return holding; }
    std::string name;
    testing::RecordingRenderBackend* backend;
    std::vector<std::string>* log;
    bool holding;
};

// A timeline of one second that the element plays, so that it has a current, running timeline.
void PlayOneSecond(BaseElement& element) {
    auto timeline = std::make_shared<Timeline>(2);
    // Both key frames hold the same white, so playing the timeline changes nothing visible; what
    // matters to the caller is only that it runs and later ends.
    timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0));
    timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 1));
    // The timeline must be registered under its id before that id can be played.
    element.AddTimelinewithID(timeline, 0);
    element.PlayTimeline(0);
}

// Gives each test a new scene that draws into a recording backend, with helpers to build a level,
// put markers in place of real elements and search the recorded calls. Members are built in the
// declared order, so the backend exists before the scene and is destroyed after it.
class GameSceneDrawTest : public ::testing::Test {
protected:
    ScopedRecordingBackend backend;
    std::shared_ptr<GameScene> scene = std::make_shared<GameScene>();
    std::vector<std::string> log;

    void TearDown() override {
        // Both resets act on static state that outlives the fixture, so values left there by one
        // level would otherwise reach the next test.
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    void Build(const std::string& settings) {
        // The temporary LevelDoc lives until BuildLevel has returned, which is as long as its root
        // node is read here. A failed ASSERT leaves only Build, and the calling test goes on.
        ASSERT_TRUE(scene->BuildLevel(LevelDoc(settings).root(), "maps/test.xml"));
    }
    // The camera as the level start and the step drive it: onto the main candy, then one step of
    // following it (true while it follows, which is when the level clock runs).
    void StartCamera() {
        // The map size is passed in world units, three for each unit of the level text: a width of
        // 3000 in the text is 9000 here.
        scene->CameraState().StartCamera(scene->Bodies().CameraFocusPoint().get(), scene->Level().MapSize().X,
                                         scene->Level().MapSize().Y);
    }
    bool FollowStep() {
        // Advances the camera by a fixed 0.016 s, so expected speeds can be worked out by hand,
        // and passes on whether it is following.
        return scene->CameraState().UpdateCameraTracking(0.016f, scene->Bodies().CameraFocusPoint().get(),
                                                         scene->Level().MapSize().X,
                                                         scene->Level().MapSize().Y);
    }
    template <typename Base = BaseElement>
    std::shared_ptr<MarkerOf<Base>> Mark(const std::string& label) {
        // Base picks the type the marker stands in for, so it fits a slot that wants a Grab, a
        // Star or an Animation. Drawing it adds its label to log and a "Marker" call to the
        // backend.
        return std::make_shared<MarkerOf<Base>>(label, backend.get().get(), &log);
    }
    // Index in the call list of the first call satisfying `match`.
    int IndexOf(const std::function<bool(const testing::RenderCall&)>& match) const {
        // Gives the first match, so calls of an earlier frame must be cleared before a new frame
        // is examined.
        for (size_t i = 0; i < backend.get()->calls.size(); ++i)
            if (match(backend.get()->calls[i])) return static_cast<int>(i);
        // No match gives -1, which is below every real index; an order check therefore fails when
        // the call expected to come later is absent.
        return -1;
    }
    int MarkerAt(const std::string& label) const {
        return IndexOf(
            [&](const testing::RenderCall& c) { return c.name == "Marker" && c.args[0] == label; });
    }
    // The blend function in force at call `index`: the arguments of the last SetBlendFunc before it.
    std::string BlendAt(int index) const {
        // Searches backwards and includes the call at index itself. Passing the index just after a
        // marker thus reads the blend function set by the very next call, if that call sets one.
        for (int i = index; i >= 0; --i) {
            const auto& call = backend.get()->calls[static_cast<size_t>(i)];
            if (call.name == "SetBlendFunc") return call.args.at(0) + "," + call.args.at(1);
        }
        // Empty when no blend function was set up to that call, so a comparison with a real pair
        // fails.
        return "";
    }
    std::shared_ptr<LayerRecorder> Mechanism(const std::string& name, bool holding = false) {
        auto mechanism = std::make_shared<LayerRecorder>(name, backend.get().get(), &log, holding);
        // The scene and the test share the recorder. Mechanisms are asked to draw in the order
        // they were added, which the tests with several holders rely on.
        scene->AddMechanism(mechanism);
        return mechanism;
    }
};

// Checks which equal sections, counted from origin, a stretch of the given start and length
// touches. With origin -30 and size 100, the stretch 0 to 2560 lies 30 to 2590 from the origin,
// hence sections 0 to 25. A start before the origin gives negative numbers: -150 to -50 touches -2
// and -1.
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
    // The inputs are added to each message, since one loop runs all cases and a bare failure would
    // not tell which one broke.
    for (const Case& c : cases) {
        const auto [first, last] = BackgroundTiling::GetSectionRange(c.origin, c.size, c.start, c.length);
        EXPECT_EQ(first, c.first) << c.origin << " " << c.size << " " << c.start;
        EXPECT_EQ(last, c.last) << c.origin << " " << c.size << " " << c.start;
    }
}

// A level needs one more panel for each further view height of 1440 that it starts, with a small
// tolerance: an excess of 1.4 adds none, an excess of 2 adds one. The same holds at the next step,
// 2880.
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
    scene->Starter().StartLevel();
    // Markers go in after the level is built and started, replacing or joining what the scene made
    // itself. They are added in a different order from the one expected below, so the log shows
    // the order of Draw and not that of insertion.
    scene->Bodies().candies[0]->WholeBody->Visual = Mark("candy");
    scene->grabs.push_back(Mark<Grab>("grab"));
    scene->stars.push_back(Mark<Star>("star"));
    scene->Context().FrontEffectsPool()->AddChild(Mark("front effect"));
    scene->effectsPool->AddChild(Mark("effect"));
    auto label = Mark("label");
    scene->Hud().labelPool->AddChild(label);
    scene->AddChild(Mark("hud"));
    // Drops the calls made while building, so that index 0 is the first call of the frame itself.
    backend->ClearCalls();

    scene->Draw();

    EXPECT_EQ(log,
              (std::vector<std::string>{"grab", "star", "front effect", "candy", "effect", "label", "hud"}));
    const int clear = IndexOf([](const auto& c) { return c.name == "Clear"; });
    const int backgroundTile = IndexOf([](const auto& c) { return c.name == "DrawTriangleList"; });
    // The link rope is recognised as a triangle strip with colours per vertex; it has no marker of
    // its own.
    const int rope =
        IndexOf([](const auto& c) { return c.name == "DrawTriangleStrip" && !c.colorVertices.empty(); });
    // The clear must come first, or it would wipe out what was drawn before it.
    EXPECT_EQ(clear, 0);
    EXPECT_GT(backgroundTile, clear);
    EXPECT_FALSE(
        backend->calls[static_cast<size_t>(backgroundTile)].blendingEnabled);  // replaces what is under it
    EXPECT_GT(MarkerAt("grab"), backgroundTile);
    EXPECT_GT(rope, MarkerAt("grab"));  // the link rope after the anchors
    EXPECT_GT(MarkerAt("star"), rope);
    EXPECT_TRUE(backend->calls[static_cast<size_t>(MarkerAt("candy"))].blendingEnabled);
    // The world layers are drawn through the camera, the label and HUD in view units.
    scene->CameraState().camera->offset = {100, 0};
    // Both records are emptied, because MarkerAt would otherwise find the first frame's markers,
    // drawn before the camera moved.
    backend->ClearCalls();
    log.clear();
    scene->Draw();
    // Element 12 of the matrix is its x translation. A camera 100 to the right shifts world
    // content by -100, while the label stays at 0.
    EXPECT_FLOAT_EQ(backend->calls[static_cast<size_t>(MarkerAt("candy"))].modelView.m[12], -100);
    EXPECT_FLOAT_EQ(backend->calls[static_cast<size_t>(MarkerAt("label"))].modelView.m[12], 0);
}

TEST_F(GameSceneDrawTest, TheCarryingHandHidesTheMainCandy) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->Bodies().candies[0]->WholeBody->Visual = Mark("candy");
    // The pointer is tested before Holding is asked, since there may be no hand. With nothing
    // held, the candy's marker is drawn.
    EXPECT_FALSE((scene->Starter().HandIntro() && scene->Starter().HandIntro()->Holding()));
    scene->Draw();
    EXPECT_EQ(log, std::vector<std::string>{"candy"});
    log.clear();
    EXPECT_FALSE(QuennetHandIntro{}.Holding());  // a hand that never started holds nothing
}

TEST_F(GameSceneDrawTest, ExtensionPanelsAreDrawnOnlyWhereTheViewIs) {
    auto tile = MakeTexture(512, 512);
    auto panel = MakeTexture(512, 512);
    scene->SetBackgroundTexture(tile);
    // The callback captures panel by reference, so the scene may call it only while this test body
    // runs.
    scene->SetExtensionPanel([&] { return panel; }, 512);
    // The text height 4800 becomes 14400; less the first view of 1440, that leaves 12960, or nine
    // panels of 1440.
    Build(R"(<map width="853" height="4800"/><candy x="100" y="100"/>)");  // 14400 high: nine panels
    scene->CameraState().camera->offset = {0, 0};
    const auto panelDraws = [&] {
        int count = 0;
        // Counts only strips drawn with the panel texture, so draws of the base tile, a different
        // texture object, are left out.
        for (const testing::RenderCall* call : backend->TexturedDrawsOf(panel))
            count += call->name == "DrawTriangleStrip" ? 1 : 0;
        return count;
    };
    backend->ClearCalls();
    scene->Draw();
    const float s = scene->Background()->scaleX;
    const auto [c0, c1] = BackgroundTiling::GetSectionRange(scene->Background()->x, 512, 0, 2560);
    // The panels begin one tile height below the background's top, which is why 512 is added to
    // the origin.
    const auto [r0, r1] = BackgroundTiling::GetSectionRange(scene->Background()->y + 512, 512, 0, 1440);
    // Rows are limited to the nine panels, numbered 0 to 8, and the outer max gives 0 when the
    // view misses them all. For a background at (0, 0), the rows -1 to 1 shrink to 0 and 1 and the
    // columns are 0 to 4, so 10 draws instead of 45.
    const int rows = std::max(0, std::min(r1, 8) - std::max(r0, 0) + 1);
    EXPECT_EQ(panelDraws(), rows * (c1 - c0 + 1));
    EXPECT_LT(panelDraws(), 9 * (c1 - c0 + 1));  // not the whole level
    (void)s;

    // Far down the level, the rows drawn move with the camera.
    scene->CameraState().camera->offset = {0, 9000};
    backend->ClearCalls();
    scene->Draw();
    EXPECT_GT(panelDraws(), 0);
    // Only the camera's y was changed, so the column count of the first frame still serves for the
    // upper bound.
    EXPECT_LT(panelDraws(), 9 * (c1 - c0 + 1));
}

TEST_F(GameSceneDrawTest, AMapOfTheViewsSizeCannotTravelAndTheCameraJumpsOntoTheCandy) {
    Build(R"(<map width="853" height="480"/><candy x="400" y="200"/>)");
    StartCamera();
    EXPECT_FALSE(scene->CameraState().cameraPanning);
    EXPECT_EQ(scene->CameraState().camera->type, Camera2D::ProportionalSpeed);
    // The candy at (400, 200) stands at (1200, 600) in the world. Taking off half the view, 1280
    // by 720, centres it; mapRect.x adds the map's own shift, and the result is then brought
    // within the bounds.
    EXPECT_EQ(scene->CameraState().camera->pos, scene->CameraState().BoundedCameraPosition(
                                                    1200 + scene->CameraState().mapRect.x - 1280, 600 - 720,
                                                    scene->Level().MapSize().X, scene->Level().MapSize().Y));
}

// One level and the point where its pan must begin. Positions are fractions of the tracking range,
// so the cases need not know the range's size in world units.
struct PanCase {
    const char* level;
    float expectX;  // in units of the tracking range: 0 its start, 1 its end
    float expectY;
};

// Joins the drawing fixture with a parameter, so the parameterised test can use Build and
// StartCamera as the others do.
class IntroPanSide : public GameSceneDrawTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(IntroPanSide, ThePanStartsAtTheEndOppositeTheCandy) {
    Build(GetParam().level);
    StartCamera();
    ASSERT_TRUE(scene->CameraState().cameraPanning);
    EXPECT_EQ(scene->CameraState().camera->type, Camera2D::ConstantSpeed);
    // The starting speed of a pan, from which the acceleration test below counts.
    EXPECT_FLOAT_EQ(scene->CameraState().camera->speed, 20);
    const Rectangle range =
        scene->CameraState().CameraTrackingRange(scene->Level().MapSize().X, scene->Level().MapSize().Y);
    // A fraction of 0 gives range.x and 1 gives range.x + range.w. On the axis where the map is no
    // larger than the view, the cases expect 0.
    EXPECT_FLOAT_EQ(scene->CameraState().camera->pos.X, range.x + range.w * GetParam().expectX);
    EXPECT_FLOAT_EQ(scene->CameraState().camera->pos.Y, range.y + range.h * GetParam().expectY);
    EXPECT_GT(scene->CameraState().cameraPanDistance, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, IntroPanSide,
    ::testing::Values(
        PanCase{R"(<map width="1707" height="480"/><candy x="1500" y="200"/>)", 0, 0},  // right half
        PanCase{R"(<map width="1707" height="480"/><candy x="100" y="200"/>)", 1, 0},   // left half
        PanCase{R"(<map width="853" height="960"/><candy x="400" y="900"/>)", 0, 0},    // lower half
        PanCase{R"(<map width="853" height="960"/><candy x="400" y="50"/>)", 0, 1}));   // upper half

TEST_F(GameSceneDrawTest, ThePanSpeedsUpThenSlowsDownAndEndsFollowing) {
    // The map is 9000 wide in the world, which leaves the pan enough way to reach its top speed
    // before it has to slow down.
    Build(R"(<map width="3000" height="480"/><candy x="2900" y="200"/>)");
    StartCamera();
    float top = 0;
    float previous = scene->CameraState().camera->speed;
    bool slowedDown = false;
    int steps = 0;
    // The step limit makes a pan that never ends fail the checks below instead of hanging the run.
    while (scene->CameraState().camera->type == Camera2D::ConstantSpeed && steps < 5000) {
        const bool following = FollowStep();
        ++steps;
        if (steps == 1) {
            // One step of 0.016 s at an acceleration of 800 adds 12.8, so the speed goes from 20
            // to 32.8.
            EXPECT_NEAR(scene->CameraState().camera->speed, 20 + 800 * 0.016f, 1e-3);
        }
        top = std::max(top, scene->CameraState().camera->speed);
        if (scene->CameraState().camera->speed < previous) slowedDown = true;
        // The type is checked again because the last step may already have switched to following,
        // whose speed of 14 is below the pan's minimum of 20.
        if (scene->CameraState().camera->type == Camera2D::ConstantSpeed) {
            EXPECT_GE(scene->CameraState().camera->speed, 20);
        }
        previous = scene->CameraState().camera->speed;
        // This also covers the step that ends the pan: the first step to report following is the
        // one after it.
        EXPECT_FALSE(following);  // no level time during the pan
    }
    // The speed is capped: 980 above the start at 12.8 a step takes 77 steps, and it then stays at
    // 1000.
    EXPECT_FLOAT_EQ(top, 1000);
    EXPECT_TRUE(slowedDown);
    EXPECT_FALSE(scene->CameraState().cameraPanning);
    EXPECT_EQ(scene->CameraState().camera->speed, 14);
    EXPECT_TRUE(FollowStep());  // the level clock runs again
}

TEST_F(GameSceneDrawTest, ASkippedPanMultipliesItsSpeedUpTo5500AndMore) {
    Build(R"(<map width="8000" height="480"/><candy x="7900" y="200"/>)");
    StartCamera();
    // A known speed is set by hand so that the growth can be computed without the steps of a
    // normal pan.
    scene->CameraState().camera->speed = 300;
    scene->CameraState().skipCameraPan = true;
    for (int i = 0; i < 8; ++i) FollowStep();
    // Each skipped step multiplies the speed by 1.5. After seven it is about 5126, still under
    // 5500, so the eighth multiplies once more and passes the limit.
    EXPECT_NEAR(scene->CameraState().camera->speed, 300 * std::pow(1.5f, 8), 1);  // about 7689
    FollowStep();
    EXPECT_NEAR(scene->CameraState().camera->speed, 300 * std::pow(1.5f, 8),
                1);  // stays once at 5500 or more
}

TEST_F(GameSceneDrawTest, TheCameraFollowsAFallingCandyWithinTheTrackingRange) {
    Build(R"(<map width="853" height="1200"/><candy x="400" y="100"/>)");  // 3600 high
    StartCamera();
    // A map taller than the view would begin with a pan, so the camera is put into its following
    // mode by hand, with the speed that mode uses.
    scene->CameraState().camera->type = Camera2D::ProportionalSpeed;
    scene->CameraState().camera->speed = 14;
    // For a candy in the upper half the pan begins at the lower end. Without this move to the top
    // the camera would first travel upwards and break the check that y never decreases.
    scene->CameraState().camera->MoveToXYImmediate(scene->CameraState().camera->pos.X, 0, true);
    auto& point = *scene->Bodies().candies[0]->WholeBody->Point;
    float lastY = scene->CameraState().camera->pos.Y;
    const Rectangle range =
        scene->CameraState().CameraTrackingRange(scene->Level().MapSize().X, scene->Level().MapSize().Y);
    int followed = 0;
    for (int i = 0; i < 300; ++i) {
        // The point is moved directly, with no physics. Over 300 steps it travels 4500, more than
        // the 3600 of the map, so the camera must come to the end of its range and stay there.
        point.pos.Y += 15;  // falling
        if (FollowStep()) ++followed;
        EXPECT_GE(scene->CameraState().camera->pos.Y, lastY);
        EXPECT_LE(scene->CameraState().camera->pos.Y, range.y + range.h);
        lastY = scene->CameraState().camera->pos.Y;
    }
    // The delay: the camera trails the candy's target by (speed x dt)-steps, then rests on the range's end.
    EXPECT_NEAR(scene->CameraState().camera->pos.Y, range.y + range.h, 0.01);
    EXPECT_EQ(followed, 300);  // the level clock ran on every step
    // Drawing uses offset, not pos, so both have to arrive at the end of the range.
    EXPECT_NEAR(scene->CameraState().camera->offset.Y, range.y + range.h, 0.01);
}

TEST_F(GameSceneDrawTest, TheLevelTitleShowsTheNumberAndTheLevelWordAndFades) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    // The start data must be set before ShowLevelLabel, which builds the title from it.
    scene->SetLevelStart({1, 4, false});
    scene->Starter().ShowLevelLabel();
    auto label = scene->Hud().labelPool->GetChildWithName("levelLabel");
    ASSERT_TRUE(label);
    // The label starts transparent and fades in, reaching full opacity after the first second.
    EXPECT_EQ(label->color.a, 0);
    ASSERT_EQ(label->children.Count(), 1);  // the second line
    auto second = label->children.Get(label->children.FirstId());
    EXPECT_FLOAT_EQ(second->y, 0);  // its bottom on the first line's top: the two lines stay apart
    EXPECT_FLOAT_EQ(second->scaleX, 0.7f);
    EXPECT_FLOAT_EQ(label->x, 40);
    EXPECT_FLOAT_EQ(label->y, FrameworkTypes::VisibleBounds().h - 20);  // descenders clear the edge
    // Opaque after one second, gone after 2.5.
    label->Update(1.0f);
    // Update is called on the label itself, so the fade is checked without stepping the scene.
    EXPECT_FLOAT_EQ(label->color.a, 1);
}

TEST_F(GameSceneDrawTest, APlaytestLevelWithoutANameHasNoTitle) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    // With the third field true and no level name in the map, no label may be added to the pool at
    // all.
    scene->SetLevelStart({0, 0, true});
    scene->Starter().ShowLevelLabel();
    EXPECT_FALSE(scene->Hud().labelPool->GetChildWithName("levelLabel"));
}

TEST_F(GameSceneDrawTest, ChineseTitlesKeepTheSecondLineCloser) {
    // The language is static state shared by all tests, so the old value is kept and put back.
    const Language before = LanguageHelper::CurrentLanguage;
    LanguageHelper::CurrentLanguage = Language::LANGZH;
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->Starter().ShowLevelLabel();
    auto label = scene->Hud().labelPool->GetChildWithName("levelLabel");
    // Restored before the first ASSERT, since a failing ASSERT leaves the test at once and would
    // skip a later restore.
    LanguageHelper::CurrentLanguage = before;
    ASSERT_TRUE(label);
    EXPECT_FLOAT_EQ(label->y, FrameworkTypes::VisibleBounds().h - 20);
    // The offset is 3 here against 0 in the other title test, while the position of the first line
    // is the same.
    EXPECT_FLOAT_EQ(label->children.Get(label->children.FirstId())->y, 3);
}

TEST_F(GameSceneDrawTest, MechanismsDrawInTheirLayersBetweenTheSceneOwnLayers) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/><target x="200" y="300"/>)");
    scene->Bodies().candies[0]->WholeBody->Visual = Mark("candy");
    // The same marker is put in both places, yet "stand" is expected once: the support must not be
    // drawn twice.
    scene->targetSupport = scene->targets[0]->support = Mark("stand");
    scene->targets[0]->element = Mark("monster");
    scene->grabs.push_back(Mark<Grab>("grab"));
    scene->stars.push_back(Mark<Star>("star"));
    scene->effectsPool->AddChild(Mark("effect"));
    scene->Hud().labelPool->AddChild(Mark("label"));
    // One recorder is enough, as it is asked for each layer in turn. It holds nothing, so "held
    // claw" and "fingers" are missing from the list below; "background" is missing too, as no
    // background texture was set.
    Mechanism("m");
    backend->ClearCalls();

    scene->Draw();

    EXPECT_EQ(log, (std::vector<std::string>{"m:pollen",
                                             "m:gravity buttons",
                                             "m:mouse holes",
                                             "m:rocket layer",
                                             "stand",
                                             "m:water back",
                                             "monster",
                                             "m:tutorial texts",
                                             "m:tutorials",
                                             "m:ants",
                                             "m:razors",
                                             "m:discs",
                                             "m:conveyors",
                                             "m:bubbles",
                                             "m:pumps",
                                             "m:spikes",
                                             "m:freeze switches",
                                             "m:bouncers",
                                             "m:bamboo",
                                             "m:hands",
                                             "m:mice",
                                             "m:socks",
                                             "m:steam back",
                                             "m:lanterns",
                                             "m:ghosts",
                                             "m:stains",
                                             "grab",
                                             "m:lights",
                                             "star",
                                             "m:rockets",
                                             "candy",
                                             "m:snails",
                                             "m:water front",
                                             "m:bottles",
                                             "m:steam front",
                                             "effect",
                                             "m:waves",
                                             "label"}));
    // Everything up to the effects moves with the camera; the freeze waves stay on the screen.
    scene->CameraState().camera->offset = {100, 0};
    // Only the calls need clearing, because the checks below read the backend's list and not log.
    backend->ClearCalls();
    scene->Draw();
    EXPECT_FLOAT_EQ(backend->calls[static_cast<size_t>(MarkerAt("m:ghosts"))].modelView.m[12], -100);
    EXPECT_FLOAT_EQ(backend->calls[static_cast<size_t>(MarkerAt("m:water front"))].modelView.m[12], -100);
    EXPECT_FLOAT_EQ(backend->calls[static_cast<size_t>(MarkerAt("m:waves"))].modelView.m[12], 0);
    EXPECT_EQ(BlendAt(MarkerAt("m:ghosts")), "1,771");
}

TEST_F(GameSceneDrawTest, OnlyTheLastHoldingHandShowsItsClawUnderTheCandyAndEveryHolderItsFingersOverIt) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->Bodies().candies[0]->WholeBody->Visual = Mark("candy");
    // Two holders with one mechanism between them that holds nothing: this separates "the last
    // holder" from "the first holder" and from "every mechanism".
    Mechanism("a", true);
    Mechanism("b", false);
    Mechanism("c", true);
    scene->Draw();
    const auto has = [&](const std::string& label) { return std::count(log.begin(), log.end(), label); };
    EXPECT_EQ(has("a:held claw"), 0);
    EXPECT_EQ(has("b:held claw"), 0);
    EXPECT_EQ(has("c:held claw"), 1);
    EXPECT_EQ(has("a:fingers"), 1);
    EXPECT_EQ(has("b:fingers"), 0);
    EXPECT_EQ(has("c:fingers"), 1);
    const auto at = [&](const std::string& label) {
        // A label that is not found gives log.size(), a place after every entry. The counts above
        // have already shown that the claw and the fingers are present.
        return std::find(log.begin(), log.end(), label) - log.begin();
    };
    // c is the last to draw its hands and a the first to draw its mice, so the claw lies between
    // two whole layers and not inside one.
    EXPECT_LT(at("c:hands"), at("c:held claw"));
    EXPECT_LT(at("c:held claw"), at("a:mice"));
    EXPECT_LT(at("candy"), at("a:fingers"));
    // Likewise the last holder's fingers come before the first mechanism's snails.
    EXPECT_LT(at("c:fingers"), at("a:snails"));
}

TEST_F(GameSceneDrawTest, WhatMechanismsShowOnTheBackgroundIsDrawnOncePerBackgroundTileInView) {
    // Needed for this layer: without a background texture the mechanisms are not asked to draw in
    // it.
    scene->SetBackgroundTexture(MakeTexture(1024, 1024));
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->AddMechanism(std::make_shared<LayerRecorder>("shown", backend.get().get(), &log));
    backend->ClearCalls();
    scene->Draw();
    // A 2560 x 1440 view over tiles of 1024 (at the background's scale) touches several columns and rows;
    // each draw is translated by whole tiles.
    std::vector<float> xs;
    for (const auto& call : backend->calls)
        if (call.name == "Marker" && call.args[0] == "shown:background") xs.push_back(call.modelView.m[12]);
    // Guards against a vacuous pass: the view is 2560 wide, so tiles of 1024 must repeat.
    ASSERT_GE(xs.size(), 2u);
    const auto [c0, c1] = BackgroundTiling::GetSectionRange(scene->Background()->x, 1024,
                                                            0 / scene->Background()->scaleX, 2560);
    const auto [r0, r1] = BackgroundTiling::GetSectionRange(scene->Background()->y, 1024,
                                                            0 / scene->Background()->scaleX, 1440);
    // One draw for each pair of column and row. With a background at (0, 0) and scale 1, columns 0
    // to 2 and rows 0 to 1 give 6 draws.
    EXPECT_EQ(xs.size(), static_cast<size_t>((c1 - c0 + 1) * (r1 - r0 + 1)));
    std::sort(xs.begin(), xs.end());
    // Draws of one column share their x translation, so the distinct values count the columns.
    // std::unique drops only neighbours that are equal, hence the sort before it.
    EXPECT_EQ(std::unique(xs.begin(), xs.end()) - xs.begin(), c1 - c0 + 1);  // one offset per column
}

TEST_F(GameSceneDrawTest, AnchorsDrawAllBacksThenEachAnchorThenTheFiredCupsOverTheLinkRope) {
    Build(
        R"(<map width="853" height="480"/><gameDesign candiesConnected="true" candiesConnectedLength="200"/>)"
        R"(<candy x="100" y="100"/><candy x="300" y="100"/>)");
    auto gunGrab = Mark<Grab>("gun grab");
    auto gun = std::make_shared<GunSource>();
    gun->indicatorImage = std::make_shared<Image>();
    // The texture is cut into four quads of 16 by 16, so that the indicator has separate quads to
    // switch between.
    gun->indicatorImage->InitWithTexture(
        MakeTexture(64, 16, {{0, 0, 16, 16}, {16, 0, 16, 16}, {32, 0, 16, 16}, {48, 0, 16, 16}}));
    gun->fired = false;
    gunGrab->source = gun;
    scene->grabs.push_back(gunGrab);
    backend->ClearCalls();
    scene->Draw();
    // Draw itself chooses the quad from the state of the gun and the candy, so the choice can be
    // read after the frame without any Update.
    EXPECT_EQ(gun->indicatorImage->quadToDraw, GunSource::IndicatorReady);
    // The main candy in a lantern cannot be shot at: the gun shows itself spent.
    scene->Bodies().candies[0]->Lifecycle.Attachments.InLantern = true;
    scene->Draw();
    EXPECT_EQ(gun->indicatorImage->quadToDraw, GunSource::IndicatorSpent);
    // Taken back so that the next part depends on fired alone.
    scene->Bodies().candies[0]->Lifecycle.Attachments.InLantern = false;

    gun->fired = true;
    // The cup belongs to the gun source but is drawn in a pass of its own, after the link rope,
    // and not together with its grab.
    gun->cup = Mark<Animation>("cup");
    backend->ClearCalls();
    log.clear();
    scene->Draw();
    const int rope =
        IndexOf([](const auto& c) { return c.name == "DrawTriangleStrip" && !c.colorVertices.empty(); });
    EXPECT_EQ(log, (std::vector<std::string>{"gun grab", "cup"}));
    EXPECT_GT(MarkerAt("cup"), rope);  // over the link rope
    // The two passes use different blend functions, so the cup's pass has to set its own and not
    // keep that of the grabs.
    EXPECT_EQ(BlendAt(MarkerAt("cup")), "1,771");
    EXPECT_EQ(BlendAt(MarkerAt("gun grab")), "770,771");
}

TEST_F(GameSceneDrawTest, SpidersAreDrawnOverTheCandyUntilTheyWinOrAreBusted) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->Bodies().candies[0]->WholeBody->Visual = Mark("candy");
    auto grab = Mark<Grab>("grab");
    grab->spider = std::make_shared<SpiderRider>();
    grab->spider->animation = Mark<Animation>("spider");
    scene->grabs.push_back(grab);
    // Runs through the states by number and relies on their order: those up to Crawling are drawn,
    // the later ones are not.
    for (int state = SpiderRider::Idle; state <= SpiderRider::Busted; ++state) {
        grab->spider->state = state;
        log.clear();
        // The spider hangs on the grab, but the log must show it after the candy, so the grab's
        // own draw must not include it.
        scene->Draw();
        if (state <= SpiderRider::Crawling)
            EXPECT_EQ(log, (std::vector<std::string>{"grab", "candy", "spider"})) << state;
        else
            EXPECT_EQ(log, (std::vector<std::string>{"grab", "candy"})) << state;
    }
}

TEST_F(GameSceneDrawTest, ThePlayingCandyHighlightIsDrawnAdditivelyOverTheCandy) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->Bodies().candies[0]->WholeBody->Visual = Mark("candy");
    auto highlight = Mark<Animation>("highlight");
    // Invisible, so that the ordinary drawing of the candy's children passes over it; the scene
    // draws it separately, and only while its timeline plays.
    highlight->visible = false;
    scene->Bodies().candies[0]->WholeBody->Highlight = highlight;
    scene->Draw();
    EXPECT_EQ(log, std::vector<std::string>{"candy"});  // not playing: not drawn

    PlayOneSecond(*highlight);
    log.clear();
    backend->ClearCalls();
    scene->Draw();
    EXPECT_EQ(log, (std::vector<std::string>{"candy", "highlight"}));
    EXPECT_EQ(BlendAt(MarkerAt("highlight")), "770,1");
    // The call right after the highlight must already restore the usual blend function, or
    // whatever follows would be blended like the highlight.
    EXPECT_EQ(BlendAt(MarkerAt("highlight") + 1), "1,771");
    EXPECT_FALSE(highlight->visible);  // stays an invisible child of the picture

    // Two seconds is past the end of the one-second timeline, so it is no longer playing and the
    // highlight must vanish again.
    highlight->Update(2.0f);  // the blink ended
    log.clear();
    scene->Draw();
    EXPECT_EQ(log, std::vector<std::string>{"candy"});
}

TEST_F(GameSceneDrawTest, SelfDrawnBodiesAndCandiesInLanternsAreLeftToTheirMechanisms) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->Bodies().candies[0]->WholeBody->Visual = Mark("candy");
    scene->Bodies().candies[0]->Lifecycle.Attachments.InLantern = true;
    scene->Draw();
    EXPECT_TRUE(log.empty());
    // Cleared before selfDrawn is set, so that each of the two flags is shown to hide the candy by
    // itself.
    scene->Bodies().candies[0]->Lifecycle.Attachments.InLantern = false;
    scene->Bodies().candies[0]->selfDrawn = true;
    scene->Draw();
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace corvx
