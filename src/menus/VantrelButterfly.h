// The butterfly of the vantrel pack strip: it flutters over the strip while a pack is caged, follows the
// player's scrolling, lands on the cage, takes the strip to the caged pack when touched and flies off for
// good once the cage opens. The menu controller places and steers it; it moves by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "core/ValueTypes.h"
#include "visual/BaseElement.h"

namespace corvx {

class Image;

class VantrelButterfly : public BaseElement {
public:
    // Flight modes; any other value does nothing.
    static constexpr int32_t Normal = 1;      // flutters about inside the view rectangle
    static constexpr int32_t Transition = 2;  // flies toward the middle of the view rectangle
    static constexpr int32_t Landing = 4;     // approaches the landing point
    static constexpr int32_t Landed = 8;      // sits on the landing point
    static constexpr int32_t Away = 16;       // flies straight off the screen and leaves; final

    explicit VantrelButterfly(float scale, uint32_t seed = std::random_device{}());

    // Where it flutters: from `left` (strip content x), five sixths of the screen wide, 0.7 of it high.
    void SetViewRect(float left);
    void SetFlyingMode(int32_t mode);

    void Update(float delta) override;
    void Draw() override;
    bool OnTouchDownXY(float x, float y) override;

    int32_t FlyingMode() const { return flyingMode; }
    float FlapSpeed() const { return flapSpeed; }
    float WingAngle() const { return wingAngle; }
    const Rectangle& ViewRect() const { return viewRect; }

    std::function<void()> onTouched;
    std::function<void()> onGone;
    float scrollOffset = 0;  // the visible area's left edge in strip content coordinates
    Vector landingPoint{0, 0};
    Vector screenSize{0, 0};

private:
    float RandomBetween(float a, float b);
    float PositiveRandom();
    void Move(float step);
    bool IsInRect() const;
    bool IsOnScreenOrAdjacent() const;
    Vector RandomPointInSmallerRect();
    void UpdateWings(float delta);
    void NormalFlight(float delta, float frames);
    void TransitionFlight(float delta, float frames);
    void LandingFlight(float frames);
    void AwayFlight(float frames);
    float HeadingDegrees() const;

    float baseScale;
    std::mt19937 random;
    std::shared_ptr<Image> body;
    std::shared_ptr<Image> firstWing;
    std::shared_ptr<Image> secondWing;
    float flapSpeed = 5;
    float wingAngle = 10;
    float wingSpeed = 5;  // opening at first, at the flying pace
    float wingPause = 0;
    int32_t retargetCounter = 0;
    float insideTime = 0;
    float outsideTime = 0;
    int32_t flyingMode = Transition;
    bool viewRectChanged = false;
    bool headingChosen = false;
    Vector direction{-1, 0};
    Rectangle viewRect{0, 0, 0, 0};
};

}  // namespace corvx
