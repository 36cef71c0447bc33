// Rotating discs in a played level: a finger on a handle turns the disc and carries what lies within
// its one reach rule, the record scratches alike either way round, a hidden handle takes no press, a
// disc under another is lifted unless the other lies wholly inside it, a disc of size 0 (or of none) is
// drawn at its smallest scales and turns like any other, and hostile sizes are held to their range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/Star.h"
#include "graphics/Texture2D.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleMechanism.h"
#include "mechanisms/discs/DiscMechanism.h"
#include "mechanisms/discs/RotatedCircle.h"
#include "mechanisms/ghosts/Ghost.h"
#include "mechanisms/ghosts/GhostForm.h"
#include "mechanisms/pumps/Pump.h"
#include "mechanisms/pumps/PumpMechanism.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

constexpr float kPi = 3.14159265f;

// The scratch goes to a tracked slot; the recording keeps those too.
class TrackedEffects : public testing::RecordingEffects {
public:
    void PlaySoundTracked(std::string_view name) override { sounds.emplace_back(name); }
};

class DiscScene : public testing::MechanismSceneFixture {
protected:
    DiscScene() { effects = std::make_shared<TrackedEffects>(); }

    static std::shared_ptr<DiscMechanism> Discs(GameScene& scene) {
        for (const auto& discs : scene.Mechanisms().InRole<DiscMechanism>()) return discs;
        return nullptr;
    }
    static RotatedCircle& Disc(GameScene& scene, size_t index = 0) {
        return *Discs(scene)->Discs().at(index);
    }

    // The disc of these tests: centre (426, 240), size 100, so its drawn radius is 300 world units
    // (100 level units) and its handles lie 100 level units left and right of the centre.
    static constexpr const char* Record = R"(<rotatedCircle x="426" y="240" size="100"/>)";
    static constexpr Vector Centre{426, 240};

    // The finger takes the right handle and drags it `degrees` round the centre in `moves` steps
    // (positive: clockwise on the screen), from `tick` on, `radius` level units from the centre.
    static int DragHandle(testing::LevelPlayer& player, int tick, float degrees, int moves = 12,
                          float startDegrees = 0, int pointer = 1, float radius = 100) {
        auto at = [&](float deg) {
            const float a = deg * kPi / 180.0f;
            return Vector{Centre.X + radius * std::cos(a), Centre.Y + radius * std::sin(a)};
        };
        player.Down(tick, pointer, at(startDegrees));
        for (int k = 1; k <= moves; ++k)
            player.Move(tick + k, pointer, at(startDegrees + degrees * k / moves));
        player.Up(tick + moves + 1, pointer, at(startDegrees + degrees));
        return tick + moves + 2;
    }

    int Scratches(const std::string& name) const { return effects->Count(name); }

    // The candy hangs far from the discs, so the level plays on while they turn.
    static constexpr const char* Parked =
        R"(<candy x="100" y="100"/><grab x="100" y="40" length="60" radius="-1"/><target x="700" y="440"/>)";
};

// Where a draw lands: the box of its vertices through its model-view matrix.
struct DrawnBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    Vector Middle() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

DrawnBox BoxOf(const testing::RenderCall& call) {
    DrawnBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const auto& vertex : call.texturedVertices) {
        const Vector3 at = call.modelView.TransformPoint(vertex.position);
        box = {std::min(box.left, at.X), std::min(box.top, at.Y), std::max(box.right, at.X),
               std::max(box.bottom, at.Y)};
    }
    return box;
}

// The quad of `atlas` a draw shows, found by its texture coordinates; -1 for none.
int QuadShown(const Texture2D& atlas, const testing::RenderCall& call) {
    float u0 = INFINITY, v0 = INFINITY, u1 = -INFINITY, v1 = -INFINITY;
    for (const auto& vertex : call.texturedVertices) {
        u0 = std::min(u0, vertex.textureCoordinate.X), u1 = std::max(u1, vertex.textureCoordinate.X);
        v0 = std::min(v0, vertex.textureCoordinate.Y), v1 = std::max(v1, vertex.textureCoordinate.Y);
    }
    const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
    for (int quad = 0; quad < atlas.quadsCount; ++quad) {
        const Quad2D c = atlas.QuadCoordsAt(quad);
        if (near(u0, std::min(c.tlX, c.brX)) && near(u1, std::max(c.tlX, c.brX)) &&
            near(v0, std::min(c.tlY, c.brY)) && near(v1, std::max(c.tlY, c.brY)))
            return quad;
    }
    return -1;
}

// An anchor `distance` level units above the centre, a candy hanging from it.
std::string AnchorAbove(int distance) {
    const int y = 240 - distance;
    return "<candy x=\"426\" y=\"" + std::to_string(y + 60) + "\"/><grab x=\"426\" y=\"" + std::to_string(y) +
           "\" length=\"60\" radius=\"-1\"/>";
}

TEST_F(DiscScene, OneReachRuleDecidesWhatRidesAndTurnsWithTheDisc) {
    struct Case {
        const char* what;
        int distance;  // level units from the centre (the drawn radius is 100)
        bool bubble;
        bool rides;
    };
    // radius + 15 world units (5 level units) for anchors, + 30 (10 level units) for bubbles.
    const Case cases[] = {{"anchor on the rim's margin", 105, false, true},
                          {"anchor just beyond it", 106, false, false},
                          {"bubble on its margin", 110, true, true},
                          {"bubble just beyond it", 111, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        effects->sounds.clear();
        std::string objects = Record;
        if (c.bubble)
            objects += "<bubble x=\"426\" y=\"" + std::to_string(240 - c.distance) + "\"/>";
        else
            objects += "<grab x=\"426\" y=\"" + std::to_string(240 - c.distance) + "\" radius=\"40\"/>";
        objects += Parked;
        auto player = Play(objects);
        GameScene& scene = player->Scene();
        player->Run(2, false);
        const Vector start = c.bubble ? Vector{0, 0} : scene.grabs.at(0)->Position();
        Vector before = start;
        if (c.bubble) {
            const auto bubble = scene.Mechanisms().InRole<BubbleMechanism>().at(0)->Bubbles().at(0);
            before = {bubble->x, bubble->y};
        }
        EXPECT_EQ(Disc(scene).Riders().size(), c.rides ? 1u : 0u);
        player->Run(DragHandle(*player, 2, 90), false);
        Vector after;
        if (c.bubble) {
            const auto bubble = scene.Mechanisms().InRole<BubbleMechanism>().at(0)->Bubbles().at(0);
            after = {bubble->x, bubble->y};
        } else {
            after = scene.grabs.at(0)->Position();
        }
        const Vector centre = player->ToWorld(Centre);
        if (c.rides) {
            // A quarter turn clockwise takes it from above the centre to its right.
            const float d = 3.0f * static_cast<float>(c.distance);
            EXPECT_NEAR(after.X, centre.X + d, 1.0f);
            EXPECT_NEAR(after.Y, centre.Y, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(after.X, before.X);
            EXPECT_FLOAT_EQ(after.Y, before.Y);
        }
    }
}

TEST_F(DiscScene, AGhostsBubbleAndAnchorOnTheDiscStayWithTheGhostWhileItTurns) {
    for (const char* form : {R"(bubble="true")", R"(grab="true" radius="30")"}) {
        SCOPED_TRACE(form);
        auto player = Play(std::string(Record) + R"(<ghost x="426" y="180" )" + form + "/>" + Parked);
        GameScene& scene = player->Scene();
        player->Tap(2, {426, 180});
        player->Run(DragHandle(*player, 40, 90), false);
        const auto ghost = scene.Mechanisms().InRole<Ghost>().at(0);
        ASSERT_TRUE(ghost->Apparition());
        const BaseElement& shown = ghost->Apparition()->Element();
        const Vector home = player->ToWorld({426, 180});
        EXPECT_NEAR(shown.x, home.X, 0.01f);
        EXPECT_NEAR(shown.y, home.Y, 0.01f);
        EXPECT_TRUE(Disc(scene).Riders().empty());
        EXPECT_NEAR(Disc(scene).rotation, 90.0f, 0.5f);
    }
}

TEST_F(DiscScene, TheHangingCandysRopeFollowsItsAnchorRoundTheDisc) {
    auto player = Play(std::string(Record) + AnchorAbove(90) + R"(<target x="100" y="440"/>)");
    GameScene& scene = player->Scene();
    player->Run(30, false);
    player->Run(DragHandle(*player, 30, 90, 30) - 30, false);
    const std::shared_ptr<Grab> anchor = scene.grabs.at(0);
    const Vector centre = player->ToWorld(Centre);
    EXPECT_NEAR(anchor->x, centre.X + 270, 1.0f);
    EXPECT_NEAR(anchor->y, centre.Y, 1.0f);
    ASSERT_TRUE(anchor->Rope());
    EXPECT_FLOAT_EQ(anchor->Rope()->bungeeAnchor->pos.X, anchor->x);
    EXPECT_FLOAT_EQ(anchor->Rope()->bungeeAnchor->pos.Y, anchor->y);
    EXPECT_NEAR(Disc(scene).rotation, 90.0f, 0.5f);
}

// Stars turn when they lie in the square of half side "size" (world units) around the centre.
TEST_F(DiscScene, APumpOnTheDiscTurnsWithItAndAStarByItsHubToo) {
    auto player = Play(std::string(Record) + std::string(Parked) + R"(<pump x="426" y="170" angle="0"/>
                          <star x="456" y="240"/><star x="476" y="240"/>)");
    GameScene& scene = player->Scene();
    const auto pump = scene.Mechanisms().InRole<PumpMechanism>().at(0)->Pumps().at(0);
    const float pumpTurn = pump->rotation;
    player->Run(2, false);
    player->Run(DragHandle(*player, 2, 90), false);
    const Vector centre = player->ToWorld(Centre);
    EXPECT_NEAR(pump->x, centre.X + 210, 1.0f);
    EXPECT_NEAR(pump->y, centre.Y, 1.0f);
    EXPECT_NEAR(pump->rotation, pumpTurn + 90, 0.5f);
    ASSERT_EQ(scene.stars.size(), 2u);
    // Within the stars' bob of 3 either way, turned with the disc (its phase is random, so the bob can lie
    // across either axis after the quarter turn).
    EXPECT_NEAR(scene.stars[0]->x, centre.X, 6.0f);
    EXPECT_NEAR(scene.stars[0]->y, centre.Y + 90, 6.0f);
    EXPECT_NEAR(scene.stars[1]->x, centre.X + 150, 6.0f);
    EXPECT_NEAR(scene.stars[1]->y, centre.Y, 6.0f);
}

TEST_F(DiscScene, BothDirectionsScratchTheSameAndASlowTurnIsSilent) {
    auto player = Play(std::string(Record) + Parked);
    player->Run(2, false);
    // Moves of 2 degrees (0.035 radians) turn the disc without a direction.
    int tick = DragHandle(*player, 2, 20, 10);
    player->Run(tick - 2, false);
    EXPECT_EQ(Scratches("scratch_in"), 0);
    EXPECT_NEAR(Disc(player->Scene()).rotation, 20.0f, 0.5f);
    // Forward, back, forward: a scratch at each change of direction, never the other sound.
    const int forward = DragHandle(*player, tick, 60, 4, 20);
    const int back = DragHandle(*player, forward, -60, 4, 80);
    const int again = DragHandle(*player, back, 60, 4, 20);
    player->Run(again - tick, false);
    EXPECT_EQ(Scratches("scratch_in"), 3);
    EXPECT_EQ(Scratches("scratch_out"), 0);
}

TEST_F(DiscScene, AHiddenHandleTakesNoPressAndTheShownOneDoes) {
    auto player =
        Play(R"(<rotatedCircle x="426" y="240" size="100" oneHandle="true"/>)" + std::string(Parked));
    GameScene& scene = player->Scene();
    player->Run(2, false);
    // The first handle lies left of the centre: a drag from there does nothing.
    player->Run(DragHandle(*player, 2, 45, 6, 180) - 2, false);
    EXPECT_FLOAT_EQ(Disc(scene).rotation, 0.0f);
    EXPECT_EQ(Disc(scene).operatingPointer, -1);
    player->Run(DragHandle(*player, 10, 45, 6, 0) - 10, false);
    EXPECT_NEAR(Disc(scene).rotation, 45.0f, 0.5f);
}

TEST_F(DiscScene, ADiscUnderAnotherIsLiftedWithACopyThatLeavesAfterTheFade) {
    // The second disc overlaps the first's right side; the first's left handle is free.
    auto player =
        Play(R"(<rotatedCircle x="300" y="240" size="100"/><rotatedCircle x="480" y="240" size="100"/>)" +
             std::string(Parked));
    GameScene& scene = player->Scene();
    const std::shared_ptr<RotatedCircle> lower = Discs(scene)->Discs().at(0);
    player->Run(2, false);
    player->Down(2, 1, {200, 240});
    player->Run(1, false);
    const auto& discs = Discs(scene)->Discs();
    ASSERT_EQ(discs.size(), 3u);
    EXPECT_EQ(discs.back(), lower);
    EXPECT_TRUE(discs.front()->isCopy);
    player->Up(3, 1, {200, 240});
    player->Run(20, false);
    ASSERT_EQ(Discs(scene)->Discs().size(), 2u);
    EXPECT_EQ(Discs(scene)->Discs().back(), lower);
}

TEST_F(DiscScene, ADiscWithASmallerDiscWhollyInsideItStaysBelow) {
    auto player =
        Play(R"(<rotatedCircle x="426" y="240" size="120"/><rotatedCircle x="426" y="240" size="40"/>)" +
             std::string(Parked));
    GameScene& scene = player->Scene();
    const std::shared_ptr<RotatedCircle> big = Discs(scene)->Discs().at(0);
    player->Run(2, false);
    player->Down(2, 1, {546, 240});  // the big disc's right handle
    player->Run(2, false);
    ASSERT_EQ(Discs(scene)->Discs().size(), 2u);
    EXPECT_EQ(Discs(scene)->Discs().front(), big);
    EXPECT_NE(big->operatingPointer, -1);
}

TEST_F(DiscScene, DiscsShareAnObjectOnlyWhenTheyDifferInCentreOrSize) {
    auto player =
        Play(R"(<rotatedCircle x="400" y="240" size="100"/><rotatedCircle x="400" y="240" size="100"/>
                          <rotatedCircle x="440" y="240" size="100"/>)" +
             std::string(Parked) + R"(<grab x="420" y="200" radius="40"/>)");
    GameScene& scene = player->Scene();
    player->Run(2, false);
    ASSERT_EQ(Disc(scene, 0).Riders().size(), 1u);
    ASSERT_EQ(Disc(scene, 1).Riders().size(), 1u);
    EXPECT_FALSE(Disc(scene, 0).ContainsSameObjectWithCircle(Disc(scene, 1)));
    EXPECT_TRUE(Disc(scene, 0).ContainsSameObjectWithCircle(Disc(scene, 2)));
}

// "size" defaults to 0, and a disc of size 0 is a disc: scale 0, so its glares and label are drawn at
// nothing, its halves at 0.4, its handles at 0.75 and its hub at 0.7; its handle points lie on its
// centre, so a press near the hub takes it; and only what lies within the riders' margin of the centre
// rides it.
TEST_F(DiscScene, ADiscOfSizeZeroOrOfNoSizeIsDrawnAtItsSmallestScalesAndTurnsByItsHandles) {
    testing::ScopedLogCapture log;
    for (const char* size : {R"(size="0")", ""}) {
        SCOPED_TRACE(*size ? size : "no size");
        const size_t before = log->Entries().size();
        // One anchor 4 level units (12 world units) above the centre, within the margin of 15; one 6
        // above, beyond it.
        auto player = Play(std::string(R"(<rotatedCircle x="426" y="240" )") + size + "/>" + Parked +
                           R"(<grab x="426" y="236" radius="40"/><grab x="426" y="234" radius="40"/>)");
        GameScene& scene = player->Scene();
        player->Run(2, false);
        ASSERT_TRUE(Discs(scene));
        ASSERT_EQ(Discs(scene)->Discs().size(), 1u);
        RotatedCircle& disc = Disc(scene);
        EXPECT_EQ(disc.Size(), 0.0f);
        EXPECT_EQ(disc.DrawnRadius(), 0.0f);
        const auto entries = log->Entries();
        for (size_t k = before; k < entries.size(); ++k)
            EXPECT_FALSE(entries[k].eventName.starts_with("Disc"));
        ASSERT_EQ(disc.Riders().size(), 1u);

        const std::shared_ptr<Texture2D> atlas = scene.textures("obj_vinil");
        ASSERT_TRUE(atlas);
        const float halfWidth = atlas->QuadRectAt(RotatedCircle::HalfQuad).w;
        const float halfHeight = atlas->QuadRectAt(RotatedCircle::HalfQuad).h;
        const float handleWidth = atlas->QuadRectAt(RotatedCircle::HandleQuad).w;
        const float hubWidth = atlas->QuadRectAt(RotatedCircle::HubQuad).w;
        // The handles' pictures stand the handle offset from the centre: drawn radius 0 less the inset
        // 67.5, plus (1 - 0.75) times half the handle's width: each on the far side of the hub from its
        // handle's place at a full size, 53 units out for the shipped handle.
        const float handleOffset = std::fabs(0 - 67.5f + (1 - 0.75f) * handleWidth / 2);
        // Draws the scene and checks the disc's pictures; the handles' middles are answered as offsets
        // from the hub's.
        const auto drawn = [&](std::vector<Vector>& handles) {
            testing::ScopedRecordingBackend backend;
            scene.Draw();
            std::vector<DrawnBox> halves, hubs, handleBoxes;
            for (const testing::RenderCall* call : backend->TexturedDrawsOf(atlas)) {
                const DrawnBox box = BoxOf(*call);
                switch (QuadShown(*atlas, *call)) {
                    case RotatedCircle::HalfQuad:
                        halves.push_back(box);
                        break;
                    case RotatedCircle::HubQuad:
                        hubs.push_back(box);
                        break;
                    case RotatedCircle::HandleQuad:
                        handleBoxes.push_back(box);
                        break;
                    case RotatedCircle::HighlightQuad:
                        ADD_FAILURE() << "a handle's highlight is drawn while nothing holds it";
                        break;
                    default:
                        // The glares and the label at scale 0: nothing of them shows.
                        EXPECT_NEAR(box.Width(), 0.0f, 0.01f);
                        EXPECT_NEAR(box.Height(), 0.0f, 0.01f);
                }
            }
            ASSERT_EQ(hubs.size(), 1u);
            const Vector hub = hubs[0].Middle();
            EXPECT_NEAR(hubs[0].Width(), hubWidth * 0.7f, 0.5f);
            ASSERT_EQ(halves.size(), 2u);
            // The two halves at 0.4 make one record of 0.4 times the art's size about the centre (the
            // halves' one-unit overlap aside), whichever way it is turned.
            DrawnBox record{INFINITY, INFINITY, -INFINITY, -INFINITY};
            for (const DrawnBox& half : halves) {
                EXPECT_NEAR(std::max(half.Width(), half.Height()), halfHeight * 0.4f, 0.5f);
                EXPECT_NEAR(std::min(half.Width(), half.Height()), halfWidth * 0.4f, 1.5f);
                record = {std::min(record.left, half.left), std::min(record.top, half.top),
                          std::max(record.right, half.right), std::max(record.bottom, half.bottom)};
            }
            EXPECT_NEAR(record.Width(), halfHeight * 0.4f, 2.5f);
            EXPECT_NEAR(record.Height(), halfHeight * 0.4f, 2.5f);
            EXPECT_NEAR(record.Middle().X, hub.X, 1.5f);
            EXPECT_NEAR(record.Middle().Y, hub.Y, 1.5f);
            ASSERT_EQ(handleBoxes.size(), 2u);
            handles.clear();
            for (const DrawnBox& handle : handleBoxes) {
                EXPECT_NEAR(handle.Width(), handleWidth * 0.75f, 0.5f);
                handles.push_back({handle.Middle().X - hub.X, handle.Middle().Y - hub.Y});
            }
        };
        std::vector<Vector> handles;
        drawn(handles);
        for (const Vector& handle : handles) {
            EXPECT_NEAR(std::fabs(handle.X), handleOffset, 1.0f);
            EXPECT_NEAR(handle.Y, 0.0f, 1.0f);
        }

        // Both handle points lie on the centre: a finger 20 level units out takes the disc and turns it
        // a quarter turn, the anchor on its hub with it.
        const Vector riderBefore = scene.grabs.at(1)->Position();
        const Vector outside = scene.grabs.at(2)->Position();
        player->Run(DragHandle(*player, 2, 90, 12, 0, 1, 20) - 2, false);
        EXPECT_NEAR(disc.rotation, 90.0f, 0.5f);
        const Vector centre = player->ToWorld(Centre);
        EXPECT_NEAR(riderBefore.Y, centre.Y - 12, 0.5f);
        EXPECT_NEAR(scene.grabs.at(1)->x, centre.X + 12, 0.5f);
        EXPECT_NEAR(scene.grabs.at(1)->y, centre.Y, 0.5f);
        EXPECT_FLOAT_EQ(scene.grabs.at(2)->x, outside.X);
        EXPECT_FLOAT_EQ(scene.grabs.at(2)->y, outside.Y);
        // Its pictures turned with it: the handles now stand above and below the hub.
        drawn(handles);
        for (const Vector& handle : handles) {
            EXPECT_NEAR(handle.X, 0.0f, 1.0f);
            EXPECT_NEAR(std::fabs(handle.Y), handleOffset, 1.0f);
        }
    }
}

TEST_F(DiscScene, HostileSizesAndAnglesAreHeldToTheirRangeWithALogLineNamingTheLevel) {
    testing::ScopedLogCapture log;
    struct Case {
        const char* size;
        const char* angle;
        float usedSize;
        const char* event;  // the line about the size, none when it is read as written (or as 0 by the
                            // number reader, which says so itself)
    };
    const Case cases[] = {{"-50", "0", 0, "DiscSizeClamped"},
                          {"0", "0", 0, nullptr},
                          {"99999999", "0", DiscMechanism::MaxSize, "DiscSizeClamped"},
                          {"NaN", "NaN", 0, nullptr},
                          {"1e9", "0", 0, nullptr},
                          {"1e30", "1e30", 0, nullptr},
                          {"120", "2147483000", 120, nullptr},
                          {" +80 ", "-30", 80, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const size_t before = log->Entries().size();
        auto player = Play(std::string("<rotatedCircle x=\"426\" y=\"240\" size=\"") + c.size +
                           "\" handleAngle=\"" + c.angle + "\"/>" + Parked);
        GameScene& scene = player->Scene();
        player->Run(3, false);
        const auto entries = log->Entries();
        std::vector<std::string> sizeLines;
        for (size_t k = before; k < entries.size(); ++k)
            if (entries[k].message.find("rotatedCircle") != std::string::npos &&
                entries[k].message.find("test.xml") != std::string::npos &&
                entries[k].eventName.starts_with("DiscSize"))
                sizeLines.push_back(entries[k].eventName);
        if (c.event) {
            EXPECT_EQ(sizeLines, std::vector<std::string>{c.event});
        } else {
            EXPECT_TRUE(sizeLines.empty());
        }
        // Every one of them is a disc, a disc of size 0 too.
        ASSERT_TRUE(Discs(scene));
        ASSERT_EQ(Discs(scene)->Discs().size(), 1u);
        const RotatedCircle& disc = Disc(scene);
        EXPECT_EQ(disc.Size(), c.usedSize);
        EXPECT_TRUE(std::isfinite(disc.rotation));
        EXPECT_LE(std::fabs(disc.rotation), 180.0f);
        EXPECT_TRUE(std::isfinite(disc.DrawnRadius()));
    }
}

}  // namespace
}  // namespace corvx
