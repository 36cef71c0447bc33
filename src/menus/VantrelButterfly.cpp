/*
 * Moves and draws a butterfly that steers itself around a rectangle. Update turns the wings, then
 * runs the flight of the current mode. Normal and Transition hand over to each other as the
 * butterfly leaves and regains viewRect, Landing ends in Landed, and Away ends with its removal
 * from the parent. screenSize has to be set before SetViewRect, which computes the rectangle from
 * it, and landingPoint before Landing. Draw shows the hidden body and wings itself, adding the
 * wing turns and the landed pose.
 */
#include "menus/VantrelButterfly.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/Renderer.h"
#include "platform/IRenderBackend.h"
#include "visual/Image.h"

namespace corvx {

namespace {

constexpr const char* Atlas = "menu_pack_selection_vtl";
constexpr int32_t BodyQuad = 18;
constexpr int32_t FirstWingQuad = 19;
constexpr int32_t SecondWingQuad = 20;
constexpr float FrameStep = 11.25f;  // units per 1/60 s at scale 1

Vector Normalize(Vector v) {
    const float length = std::hypot(v.X, v.Y);
    if (length == 0) return {-1, 0};
    return {v.X / length, v.Y / length};
}

std::shared_ptr<Image> HiddenPart(int32_t quad) {
    auto image = std::make_shared<Image>();
    image->InitializeFromResource(Atlas, quad);
    image->visible = false;
    return image;
}

// Draws `part` turned about `centre` by what `turn` adds to the model-view.
template <typename Turn>
void DrawTurned(BaseElement& part, Vector centre, Turn turn) {
    // Matrix steps act on the part last first: the centre moves to the origin, the turn happens
    // there, and the centre moves back. Without a backend the part is drawn unturned.
    Renderer::PushMatrix();
    if (IRenderBackend* backend = Renderer::Backend()) {
        MatrixStack& matrices = backend->Matrices;
        matrices.Translate(centre.X, centre.Y, 0);
        turn(matrices);
        matrices.Translate(-centre.X, -centre.Y, 0);
    }
    part.Draw();
    Renderer::PopMatrix();
}

}  // namespace

VantrelButterfly::VantrelButterfly(float scale, uint32_t seed) : baseScale(scale), random(seed) {
    body = HiddenPart(BodyQuad);
    body->anchor = body->parentAnchor = Anchor::Center;
    AddChild(body);
    for (auto* wing : {&firstWing, &secondWing}) {
        *wing = HiddenPart(wing == &firstWing ? FirstWingQuad : SecondWingQuad);
        (*wing)->anchor = Anchor::BottomCenter;
        (*wing)->parentAnchor = Anchor::TopCenter;
        (*wing)->y = 4;
        body->AddChild(*wing);
    }
    width = 2 * std::max({body->width, firstWing->width, secondWing->width});
    height = body->height + firstWing->height + secondWing->height;
    anchor = Anchor::Center;
    parentAnchor = Anchor::TopLeft;
    scaleX = scaleY = scale;
}

// Picks one of 100 even steps starting at a and stops short of b: for 0 to 1 the highest result is
// 0.99.
float VantrelButterfly::RandomBetween(float a, float b) {
    const int k = std::uniform_int_distribution<int>(0, 99)(random);
    return a + (b - a) * static_cast<float>(k) / 100;
}

float VantrelButterfly::PositiveRandom() {
    return static_cast<float>(std::uniform_int_distribution<int>(0, 255)(random)) / 256;
}

float VantrelButterfly::HeadingDegrees() const {
    return std::atan2(direction.Y, direction.X) * 180 / std::numbers::pi_v<float>;
}

void VantrelButterfly::Move(float step) {
    x += direction.X * step;
    y += direction.Y * step;
    rotation = HeadingDegrees();
}

bool VantrelButterfly::IsInRect() const {
    return x >= viewRect.x && x <= viewRect.x + viewRect.w && y >= viewRect.y && y <= viewRect.y + viewRect.h;
}

// x is in strip coordinates, so the scroll offset comes off first. On a screen 1000 wide, dx may
// run from -500 to 1500.
bool VantrelButterfly::IsOnScreenOrAdjacent() const {
    const float dx = x - scrollOffset;
    return dx >= -0.5f * screenSize.X && dx <= 1.5f * screenSize.X && y >= -screenSize.Y / 5 &&
           y <= 1.2f * screenSize.Y;
}

Vector VantrelButterfly::RandomPointInSmallerRect() {
    const Rectangle& v = viewRect;
    const float px = RandomBetween(v.x + v.w / 3, v.x + v.w - v.w / 3);
    const float py = RandomBetween(v.y + v.h / 3, v.y + v.h - v.h / 3);
    return {px, py};
}

void VantrelButterfly::SetViewRect(float left) {
    viewRect = {left, 0, screenSize.X * 5 / 6, screenSize.Y * 0.7f};
    if (!IsInRect() && flyingMode == Normal) flyingMode = Transition;
    viewRectChanged = true;
}

// Entering Landed slows the flapping to a tenth and leaving it restores it: 5, 0.5, 5. The first
// check keeps a repeated call from scaling twice and lets nothing out of Away. Code that writes
// flyingMode directly must not enter or leave Landed, or the flapping speed goes wrong.
void VantrelButterfly::SetFlyingMode(int32_t mode) {
    if (mode == flyingMode || flyingMode == Away) return;
    if (mode == Landed) flapSpeed *= 0.1f;
    if (flyingMode == Landed) flapSpeed *= 10;
    flyingMode = mode;
}

void VantrelButterfly::Update(float delta) {
    BaseElement::Update(delta);
    UpdateWings(delta);
    // This is 1 at 60 updates a second, so flight speed follows time, not frame rate: 11.25 * 60 =
    // 675 units a second at scale 1.
    const float frames = 60 * delta;
    switch (flyingMode) {
        case Normal:
            NormalFlight(delta, frames);
            break;
        case Transition:
            TransitionFlight(delta, frames);
            break;
        case Landing:
            LandingFlight(frames);
            break;
        case Landed:
            x = landingPoint.X;
            y = landingPoint.Y;
            rotation = 0;
            break;
        case Away:
            AwayFlight(frames);
            break;
        default:
            break;
    }
}

void VantrelButterfly::UpdateWings(float delta) {
    if (wingPause > 0) {
        wingPause = std::max(wingPause - delta, 0.0f);
        if (wingPause > 0) return;
    }
    // The angle swings between 10 and 80 degrees. Speed 5 means 500 degrees a second, so opening
    // takes 0.14 s; closing then runs slower, at 3.5 to 4.5.
    wingAngle += wingSpeed * 100 * delta;
    if (wingAngle > 80) {
        wingAngle = 80;
        wingSpeed = -RandomBetween(0.7f * flapSpeed, 0.7f * flapSpeed + 1);
    }
    if (wingAngle < 10) {
        // Landed wings rest up to 0.492 s between flaps. Of the 100 possible values 38 are below
        // zero and give no rest.
        if (flyingMode == Landed) wingPause = RandomBetween(-0.3f, 0.5f);
        wingSpeed = RandomBetween(flapSpeed, flapSpeed + 1);
        wingAngle = 10;
    }
}

// Bends the heading a little at random; normalizing keeps the step length the same. Up to 0.35 s
// outside the rectangle is allowed before Transition brings it back.
void VantrelButterfly::NormalFlight(float delta, float frames) {
    direction =
        Normalize({direction.X + RandomBetween(-0.09f, 0.09f), direction.Y + RandomBetween(-0.09f, 0.09f)});
    Move(baseScale * FrameStep * frames);
    if (IsInRect()) {
        outsideTime = 0;
        return;
    }
    outsideTime += delta;
    if (outsideTime > 0.35f) {
        flyingMode = Transition;
        outsideTime = 0;
    }
}

// Far from the screen it flies 30 times as fast to catch up. A new target in the rectangle's
// middle third is picked at the start, when the rectangle has changed and after 100 updates on one
// heading.
void VantrelButterfly::TransitionFlight(float delta, float frames) {
    const bool near = IsOnScreenOrAdjacent();
    const float speed = baseScale * FrameStep * (near ? 1 : 30);
    if (!headingChosen || viewRectChanged || retargetCounter >= 100) {
        const Vector target = RandomPointInSmallerRect();
        direction = Normalize({target.X - x, target.Y - y});
        viewRectChanged = false;
        headingChosen = true;
        retargetCounter = 0;
    }
    ++retargetCounter;
    Move(speed * frames);
    if (!IsInRect()) {
        insideTime = 0;
        return;
    }
    insideTime += delta;
    // At 30 times the speed, 0.2 s would carry it 4050 units at scale 1, hence the shorter wait
    // when far away.
    if (insideTime > (near ? 0.2f : 0.02f)) {
        flyingMode = Normal;
        insideTime = 0;
        headingChosen = false;
    }
}

// Each axis advances by its own random share of the step, so the path wavers. Capping at the
// distance prevents overshooting: for d = (30, 40) the distance is 50, the direction (0.6, 0.8),
// and the moves at most 30 and 40.
void VantrelButterfly::LandingFlight(float frames) {
    const float speed = baseScale * FrameStep * (IsOnScreenOrAdjacent() ? 1 : 20);
    const Vector d{landingPoint.X - x, landingPoint.Y - y};
    const float arrived = baseScale * 5.625f;
    if (std::abs(d.X) < arrived && std::abs(d.Y) < arrived) SetFlyingMode(Landed);
    direction = Normalize(d);
    const float step = speed * frames;
    const float distance = std::hypot(d.X, d.Y);
    x += std::min(PositiveRandom() * step, distance) * direction.X;
    y += std::min(PositiveRandom() * step, distance) * direction.Y;
    rotation = HeadingDegrees();
}

// Keeps the last heading until off the screen. The butterfly has to be owned by a shared_ptr, or
// shared_from_this throws.
void VantrelButterfly::AwayFlight(float frames) {
    Move(baseScale * FrameStep * frames);
    if (IsOnScreenOrAdjacent()) return;
    // Keeps itself alive until the callback has run: the parent may hold the last reference.
    const auto keep = shared_from_this();
    if (parent) parent->RemoveChild(this);
    if (onGone) onGone();
}

bool VantrelButterfly::OnTouchDownXY(float touchX, float touchY) {
    if (flyingMode == Away) return false;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The touch box shrinks or grows about the centre: 200 wide at scale 0.5 is touchable from 50
    // to 150. Rotation is not counted.
    const float left = drawX + (w - w * baseScale) / 2;
    const float top = drawY + (h - h * baseScale) / 2;
    if (touchX < left || touchX > left + w * baseScale || touchY < top || touchY > top + h * baseScale)
        return false;
    if (onTouched) onTouched();
    return true;
}

void VantrelButterfly::Draw() {
    PreDraw();
    const Vector centre{drawX + static_cast<float>(width) / 2 + rotationCenterX,
                        drawY + static_cast<float>(height) / 2 + rotationCenterY};
    const bool landed = flyingMode == Landed;
    const float angle = wingAngle;
    DrawTurned(*body, centre, [landed](MatrixStack& m) {
        if (!landed) return;
        m.RotateDegrees(-15, 0, 0, 1);
        m.RotateDegrees(35, -0.5f, 0.5f, 0);
    });
    DrawTurned(*firstWing, centre, [landed, angle](MatrixStack& m) {
        if (!landed) {
            m.RotateDegrees(angle, 1, 0, 0);
            return;
        }
        const float k = 0.95f - angle * 0.1f / 70;
        m.Scale(k, k, 1);
        m.RotateDegrees(35, -0.5f, 0.5f, 0);
        m.RotateDegrees(angle, 1, -0.5f, 0);
    });
    DrawTurned(*secondWing, centre, [landed, angle](MatrixStack& m) {
        if (!landed) {
            // Mirrors the first wing: at wing angle 10 the two stand at 10 and -190 degrees,
            // almost flat; at 80 they stand at 80 and -260, only 20 degrees apart.
            m.RotateDegrees(-180 - angle, 1, 0, 0);
            return;
        }
        m.RotateDegrees(35, -0.5f, 0.5f, 0);
        m.RotateDegrees(-angle, 1, -0.5f, 0);
    });
    PostDraw();
}

}  // namespace corvx
