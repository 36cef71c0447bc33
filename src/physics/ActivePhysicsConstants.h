// The switch between the desktop and the mobile level model, chosen per level, and every constant
// of the scene step, the mechanisms and the rope that depends on it.
#pragma once

namespace corvx {

class ActivePhysicsConstants {
public:
    static bool UseMobilePhysicsModel() { return useMobilePhysicsModel; }
    // Only ever true together with the mobile model.
    static bool UseOrlenwyRocketPhysics() { return useOrlenwyRocketPhysics; }

    // Sets both flags at a level load; the rocket variant is ignored without the mobile model.
    static void Configure(bool useMobile, bool useOrlenwyRocket) {
        useMobilePhysicsModel = useMobile;
        useOrlenwyRocketPhysics = useMobile && useOrlenwyRocket;
    }
    // Back to the desktop model (done at the start of every level load).
    static void Reset() { Configure(false, false); }

    static float BubbleImpulseY() { return Pick(-40.0f, -54.0f); }
    static float BubbleImpulseDamping() { return Pick(14.0f, 20.0f); }
    static float SockTeleportSpeedMultiplier() { return Pick(1.4f, 1.0f); }
    static float SockSpeedKoeff() { return 0.9f; }
    static float SockCatchHalfSize() { return Pick(20.0f, 30.0f); }
    static float RocketReelSpeed() { return Pick(200.0f, 600.0f); }
    static float WaterCandyCollisionRadius() { return Pick(15.0f, 45.0f); }
    static float WaterDamping() { return 20.0f; }
    static float WaterVerticalImpulseBase() { return -75.0f; }
    static float WaterRocketImpulseDivisor() { return 45.0f; }
    static float WaterRocketDampingMultiplier() { return 15.0f; }
    static float WaterRopeAnchorImpulse() { return Pick(-20.0f, -60.0f); }
    static float BouncerCollisionRadius() { return Pick(40.0f, 60.0f); }
    static float RocketPointWeight() { return Pick(2.5f, 0.5f); }
    static float RocketActiveVelocityDamping() { return Pick(40.0f, 20.0f); }
    static float RocketImpulseScale() { return Pick(1.0f, 3.0f); }
    static float MoverSpeedScale() { return Pick(3.3f, 3.0f); }
    static float MouthOpenDistance() { return Pick(200.0f, 300.0f); }
    static float RocketCatchBoxWidth() { return Pick(214.8f, 208.8f, 232.7f); }
    static float RocketCatchBoxHeight() { return Pick(8.95f, 8.7f, 8.95f); }
    static float RocketCatchBoxCenterOffsetX() { return Pick(-21.5f, -25.5f, -21.5f); }
    static float RocketCatchBoxCenterOffsetY() { return Pick(-0.5f, 0.0f, -0.5f); }
    static float RocketBodyScale() { return Pick(0.7f, 0.7f, 0.71f); }
    static float RocketExhaustSpeedFloor() { return Pick(1.0f, 1.0f, 2.0f); }
    static bool RocketRelaxDuringFlight() { return !useOrlenwyRocketPhysics; }
    static bool RocketRopeAlignRequiresFreeCandy() { return !useOrlenwyRocketPhysics; }
    static bool RocketBindPopsCandyBubble() { return useOrlenwyRocketPhysics; }
    static bool RocketBindsDirectlyToFlightWhenHeld() { return !useOrlenwyRocketPhysics; }
    static bool RocketBindClearsCandyVelocity() { return useOrlenwyRocketPhysics; }
    static bool RocketDampsCandyVelocity() { return !useOrlenwyRocketPhysics; }
    // Points of the rope drawing buffer.
    static int DrawPtsBufferSize() { return useMobilePhysicsModel ? 200 : 176; }

    static float BouncerCollisionWidth(bool wide);
    // `size` 1..4 (values outside are clamped); `toggled` when the spikes carry a rotation button.
    static float SpikesCollisionLineWidth(bool toggled, int size);

private:
    static float Pick(float desktop, float mobile) { return useMobilePhysicsModel ? mobile : desktop; }
    static float Pick(float desktop, float mobile, float orlenwyRocket) {
        if (useOrlenwyRocketPhysics) return orlenwyRocket;
        return useMobilePhysicsModel ? mobile : desktop;
    }

    static inline bool useMobilePhysicsModel = false;
    static inline bool useOrlenwyRocketPhysics = false;
};

}  // namespace corvx
