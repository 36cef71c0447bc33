// A snail: it waits in the level until a candy touches it, then clings to the candy (adding weight) and
// rides along until it is tapped off or another snail takes the candy over; it then falls straight down
// the screen and is gone. Its pictures come from "obj_snail": quad 8 the snail, quad 2 its shell, quads
// 3 to 5 the frames of climbing on (and, backwards, off), quads 6 and 7 the two looks while it rides.
#pragma once

#include <memory>

#include "core/ValueTypes.h"

namespace corvx {

class ConstrainedPoint;
class Image;
class Texture2D;

class Snail {
public:
    static constexpr int Waiting = 0;
    static constexpr int Attached = 1;
    static constexpr int Falling = 2;
    static constexpr int Gone = 3;

    static constexpr float FrameSeconds = 0.1f;
    static constexpr float RiseSeconds = 0.3f;
    static constexpr float FallSeconds = 2.1f;
    static constexpr float Rise = 50.0f;
    static constexpr float Drop = 1440.0f;

    // The snail centred on the world point.
    Snail(Vector centre, std::shared_ptr<Texture2D> texture);

    // The collision box in world units: the scene's snail box inside the snail's untrimmed frame.
    Rectangle Box() const;
    // (133, 171, 120, 138), or (129, 165, 114, 132) with the mobile physics model, in the frame of the
    // snail picture.
    static Rectangle BoxInFrame();

    void AttachToPoint(std::shared_ptr<ConstrainedPoint> point);
    // Falls off: up a little, then down out of the screen, turning; gone after 2.4 s.
    void Detach();
    void Update(float delta);
    void Draw();

    const std::shared_ptr<ConstrainedPoint>& AttachedPoint() const { return attached; }

    int state = Waiting;
    Vector position;
    float rotation = 0;
    float rotationOffset = 0;  // the candy's rotation when the snail climbed on

private:
    void DrawQuad(int quad, float scale);

    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Image> picture;
    std::shared_ptr<ConstrainedPoint> attached;
    float clock = 0;        // seconds in the present state
    float breathing = 0;    // seconds of the waiting snail's breathing
    float breathDelay = 0;  // seconds before it starts breathing
    float startScale = 1;
    Vector fallFrom;
    float fallTurn = 0;  // degrees it turns while falling
};

}  // namespace corvx
