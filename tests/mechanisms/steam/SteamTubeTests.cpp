// The steam tube on its own: the jet's lift and steering in each pose, gravity and model, the fade above
// the jet, and the valve's cycle through the three heights with its sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "mechanisms/steam/SteamTube.h"
#include "physics/ActivePhysicsConstants.h"

namespace corvx {
namespace {

class SteamTubeUnit : public ::testing::Test {
protected:
    void TearDown() override { ActivePhysicsConstants::Reset(); }

    // A point at rest `above` units over a tube at (1000, 1000) blowing 300 high.
    static SteamJetInput At(float angle, float above, bool inverted = false) {
        SteamJetInput in;
        in.tube = {1000, 1000};
        in.angleDegrees = angle;
        in.scale = 3;
        in.height = 300;
        const float radians = angle * 3.1415927f / 180.0f;
        // "Above" in the tube's own frame, turned with it.
        in.position = {1000 + above * std::sin(radians), 1000 - above * std::cos(radians)};
        in.gravityInverted = inverted;
        return in;
    }
};

struct LiftCase {
    const char* name;
    float angle;
    bool inverted;
    bool mobile;
    float lift;  // the impulse along the tube's axis, away from the tube
};

TEST_F(SteamTubeUnit, TheLiftDependsOnThePoseTheGravityAndTheModel) {
    const float desktop = 32 * std::sqrt(3.0f);
    const LiftCase cases[] = {
        {"desktop upright", 0, false, false, desktop},
        {"desktop sideways", 90, false, false, desktop * 0.25f},
        {"desktop sideways the other way", 270, false, false, desktop * 0.25f},
        {"desktop upside down", 180, false, false, desktop * 0.5f},
        {"desktop upright under inverted gravity", 0, true, false, desktop * 0.5f},
        {"desktop upside down under inverted gravity", 180, true, false, desktop},
        {"mobile upright", 0, false, true, 96},
        {"mobile upside down", 180, false, true, 48},
        {"mobile sideways", 90, false, true, 24},
        {"mobile ignores inverted gravity", 0, true, true, 96},
    };
    for (const LiftCase& c : cases) {
        ActivePhysicsConstants::Configure(c.mobile, false);
        const SteamJetInput in = At(c.angle, 100, c.inverted);
        const Vector impulse = SteamTube::JetImpulse(in);
        const float radians = c.angle * 3.1415927f / 180.0f;
        const float along = impulse.X * std::sin(radians) - impulse.Y * std::cos(radians);
        EXPECT_NEAR(along, c.lift, 0.01f) << c.name;
    }
}

TEST_F(SteamTubeUnit, OnlyAnUprightJetSteersAndItBrakesWithTheRightDivisor) {
    SteamJetInput in = At(0, 100);
    in.position.X += 20;  // beyond a quarter of the jet's width: pulled back
    in.velocity = {50, 10};
    Vector impulse = SteamTube::JetImpulse(in);
    EXPECT_NEAR(impulse.X, -50.0f / 5 + (-20.0f) / 4, 1e-3f);
    EXPECT_NEAR(impulse.Y, -10.0f / 5 - 32 * std::sqrt(3.0f), 1e-3f);
    in = At(90, 100);
    in.velocity = {10, 50};
    impulse = SteamTube::JetImpulse(in);
    // Sideways: no steering across the jet, braking along it with 75.
    EXPECT_NEAR(impulse.Y, 0, 1e-3f);
    EXPECT_NEAR(impulse.X, -10.0f / 75 + 32 * std::sqrt(3.0f) * 0.25f, 1e-3f);
}

TEST_F(SteamTubeUnit, AboveTheJetThePushFadesExponentially) {
    // The jet's top is 300 + 3 above; a point 2 units beyond top + radius is still in the rectangle test.
    const float r = 17.5f * 3;
    const SteamJetInput inside = At(0, 300 + r - 1);
    const SteamJetInput beyond = At(0, 300 + r + 2);
    const float full = SteamTube::JetImpulse(inside).Y;
    EXPECT_NEAR(SteamTube::JetImpulse(beyond).Y, full * std::exp(-4.0f), 1e-4f);
    EXPECT_EQ(SteamTube::JetImpulse(At(0, 300 + 3 + r + 1)).Y, 0);  // past the rectangle: nothing
    EXPECT_EQ(SteamTube::JetImpulse(At(0, 0)).Y, 0);                // below the jet's bottom
}

TEST_F(SteamTubeUnit, TheValveCyclesThreeHeightsWithTheirSounds) {
    auto tube = std::make_shared<SteamTube>();
    tube->InitWithPositionAngle(1000, 1000, 0, 3, nullptr);
    EXPECT_NEAR(tube->GetCurrentHeight(), 32.9f * 3, 1e-3f);
    EXPECT_TRUE(tube->OnValveTouchDownXY(1000, 1000 + 84 + 120).empty());  // 120 from the valve: missed
    const std::string sounds[] = {"steam_start_2", "steam_start", "steam_end"};
    const float heights[] = {94 * 3, 141 * 3, 32.9f * 3};
    for (int i = 0; i < 3; ++i) {
        tube->steamTime = 1;
        EXPECT_EQ(std::string(tube->OnValveTouchDownXY(1000 + 100, 1000 + 84)), sounds[i]);
        EXPECT_NEAR(tube->GetCurrentHeight(), heights[i], 1e-3f);
        EXPECT_EQ(tube->steamTime, 0);
    }
    EXPECT_NEAR(tube->GetCurrentHeightModulated(), 32.9f * 3, 1e-3f);
    tube->Update(0.25f);
    EXPECT_NEAR(tube->GetCurrentHeightModulated(), 32.9f * 3 + 3 * std::sin(1.5f), 1e-3f);
}

}  // namespace
}  // namespace corvx
