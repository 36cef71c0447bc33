// The steam tube: its pictures and puffs, the valve's tap and the jet's push on one point.
#include "mechanisms/steam/SteamTube.h"

#include <cmath>
#include <string>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "visual/Animation.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Runs one steam tube: a valve press picks the next steam level, which sets the jet's height and
// the puffs drawn for it. InitWithPositionAngle must come first, because it builds the pipe, the
// valve and the two puff layers that the tap, the draws and AdjustSteam use directly. After that
// Update drives the timelines, the delayed puff starts and steamTime, which makes the jet's height
// sway. JetImpulse keeps no state: its caller passes in the tube's pose and height along with the
// point.
constexpr float kPi = 3.1415927f;
constexpr int ValveOpenTimeline = 0;
constexpr int ValveCloseTimeline = 1;

// The tube's angle within [0, 360), for the few upright and sideways poses the jet tells apart.
float Pose(float degrees) {
    return MathHelper::AngleTo0_360(degrees);
}

}  // namespace

float SteamTube::LevelHeight(int level) {
    static constexpr float heights[Levels] = {32.9f, 94.0f, 141.0f};
    // A level outside 0 to 2 reads entry 0, so level 3 gives 32.9 instead of reading past the
    // array.
    return heights[level < 0 || level >= Levels ? 0 : level];
}

int SteamTube::LevelPuffs(int level) {
    static constexpr int puffs[Levels] = {7, 14, 20};
    return puffs[level < 0 || level >= Levels ? 0 : level];
}

// Turns the point and its velocity back by the tube's angle, so the jet can be treated as blowing
// toward negative Y. The sideways part u and the lengthwise part are worked out in that frame and
// turned forward again at the end.
Vector SteamTube::JetImpulse(const SteamJetInput& in) {
    const float s = in.scale;
    const float theta = in.angleDegrees * kPi / 180.0f;
    const float r = 17.5f * s;
    const float k = 5;
    const float w = 10 * s;
    const float left = in.tube.X - w / 2, right = in.tube.X + w / 2;
    // At scale 3 the jet is 30 wide and r is 52.5. The test below then accepts a point from 26.25
    // above the tube's position up to 55.5 past the jet height.
    const float top = in.tube.Y - in.height - s, bottom = in.tube.Y - r;
    const Vector p = MathHelper::VectRotateAround(in.position, -theta, in.tube.X, in.tube.Y);
    const Vector v = MathHelper::VectRotate(in.velocity, -theta);
    if (p.X - r > right || p.X + r < left || p.Y - r / 2 > bottom || p.Y + r < top) return {0, 0};

    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const float pose = Pose(in.angleDegrees);
    // A weight of zero or less counts as 1, since the lift is divided by it.
    const float weight = in.weight > 0 ? in.weight : 1;
    // Steering toward the axis: far off it, a pull back; near it, the sideways motion is braked.
    const auto steer = [&](float threshold) {
        // At scale 3, w / 4 is 7.5. A resting point 20 to the left of the axis gets a pull of 5;
        // one within 7.5 loses a fifth of its sideways speed, or all of it when that speed is
        // under the threshold.
        const float d = in.tube.X - p.X;
        if (std::fabs(d) > w / 4) return -v.X / k + d / 4;
        return std::fabs(v.X) < threshold ? -v.X : -v.X / k;
    };
    float u = 0, a = 0, m = k;
    if (!mobile) {
        a = -32 / weight * std::sqrt(s);
        // Upright means blowing against gravity, so a tube turned 180 degrees counts when gravity
        // is inverted. Other poses get no steering, weaker braking and a reduced lift.
        const bool upright = (pose == 0 && !in.gravityInverted) || (pose == 180 && in.gravityInverted);
        if (upright) {
            u = steer(1);
        } else {
            m = 15 * k;
            a *= (pose == 90 || pose == 270) ? 0.25f : 0.5f;
        }
    } else {
        a = s * -32 / weight;
        if (pose == 0) {
            u = steer(3);
        } else {
            m = 75;
            a *= pose == 180 ? 0.5f : 0.25f;
        }
    }
    // Braking balances the lift at v.Y = m * a. For an upright jet at scale 3 and weight 1 without
    // the mobile model, a is about -55.4 and m is 5, so the push reaches zero at a speed of about
    // -277.
    float vertical = -v.Y / m + a;
    // q is how far the point has risen past the jet's top plus r. The box test caps it at s, so at
    // scale 3 the fade goes down to about 0.0025, or 0.135 with the mobile model, before the push
    // stops.
    const float q = (in.tube.Y - p.Y) - (in.height + r);
    if (q > 0) {
        const float fade = std::exp(mobile ? -0.6666667f * q : -2 * q);
        u *= fade;
        vertical *= fade;
    }
    return MathHelper::VectRotate({u, vertical}, theta);
}

void SteamTube::InitWithPositionAngle(float px, float py, float angle, float scale,
                                      const std::shared_ptr<Texture2D>& texture) {
    tubeScale = scale;
    x = px;
    y = py;
    rotation = angle;
    anchor = Anchor::Center;
    // A texture with too few quads is ignored, but the pipe and valve are still made because the
    // tap and the draws need them.
    if (texture && texture->quadsCount >= QuadsNeeded) pictures = texture;
    pipe = std::make_shared<Image>();
    valve = std::make_shared<Image>();
    if (pictures) {
        pipe->InitWithTexture(pictures);
        pipe->SetDrawQuad(PipeQuad);
        valve->InitWithTexture(pictures);
        valve->SetDrawQuad(ValveQuad);
        width = pipe->width;
        height = pipe->height;
    }
    // The pipe hangs from the tube's centre; the valve sits on it.
    pipe->anchor = Anchor::TopCenter;
    pipe->parentAnchor = Anchor::Center;
    valve->anchor = Anchor::Center;
    valve->parentAnchor = Anchor::Center;
    valve->y = 27 * scale;
    backPuffs = std::make_shared<BaseElement>();
    frontPuffs = std::make_shared<BaseElement>();
    for (const auto& layer : {backPuffs, frontPuffs}) layer->anchor = layer->parentAnchor = Anchor::Center;
    AddChild(pipe);
    AddChild(valve);
    AddChild(backPuffs);
    AddChild(frontPuffs);
    for (const auto& [id, turn] :
         {std::pair{ValveOpenTimeline, 180.0f}, std::pair{ValveCloseTimeline, -180.0f}}) {
        auto timeline = std::make_shared<Timeline>(2);
        timeline->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 0, 0));
        timeline->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, turn, 0.55f));
        valve->AddTimelinewithID(timeline, id);
    }
    // Comes last because it fills the puff layers made above.
    AdjustSteam();
}

std::string_view SteamTube::OnValveTouchDownXY(float px, float py) {
    const Vector centre =
        MathHelper::VectAdd({x, y}, MathHelper::VectRotate({0, 28 * tubeScale}, rotation * kPi / 180.0f));
    if (MathHelper::VectDistance({px, py}, centre) >= 40 * tubeScale) return {};
    static constexpr std::string_view sounds[Levels] = {"steam_start_2", "steam_start", "steam_end"};
    // Read before the level changes, so the sound belongs to the level being left: going from 2
    // back to 0 answers "steam_end".
    const std::string_view sound = sounds[steamLevel];
    steamLevel = (steamLevel + 1) % Levels;
    AdjustSteam();
    // A tap during a turn still changes the level; the running turn is simply left to finish.
    const bool turning = valve->currentTimeline && valve->currentTimeline->state == Timeline::PLAYING;
    if (!turning) valve->PlayTimeline(steamLevel == 0 ? ValveCloseTimeline : ValveOpenTimeline);
    return sound;
}

float SteamTube::GetCurrentHeight() const {
    return LevelHeight(steamLevel) * tubeScale;
}

float SteamTube::GetCurrentHeightModulated() const {
    return GetCurrentHeight() + tubeScale * std::sin(6 * steamTime);
}

void SteamTube::AdjustSteam() {
    steamTime = 0;
    for (const auto& layer : {backPuffs, frontPuffs}) {
        for (int id = layer->children.FirstId(); id != -1; id = layer->children.NextIdAfter(id)) {
            BaseElement* puff = layer->children.Find(id);
            // A playing puff completes its cycle instead of vanishing at the tap, and
            // TimelineFinished then takes it out of its layer.
            if (puff && puff->currentTimeline) puff->currentTimeline->timelineLoopType = Timeline::PLAY_ONCE;
        }
    }
    if (!pictures) return;
    const int n = LevelPuffs(steamLevel);
    const float height = GetCurrentHeight();
    for (int i = 0; i < n; ++i) {
        // Kind 0 rises straight in the back layer; kinds 1 and 2 drift right and left in the front
        // one, by as many units as the steam level. The three loops of eleven frames start at 24,
        // 13 and 2, so the last quad used is 34.
        const int kind = i % 3;
        static constexpr int firstFrames[3] = {24, 13, 2};
        const float drift = kind == 0 ? 0.0f : (kind == 1 ? 1.0f : -1.0f) * static_cast<float>(steamLevel);
        float rise = -height * (1 + 0.1f * MathHelper::RND_MINUS1_1());
        if (kind != 0 && steamLevel == 1) rise *= 0.95f;
        if (kind != 0 && steamLevel == 2) rise *= 0.94f;
        auto puff = std::make_shared<Animation>();
        puff->InitWithTexture(pictures);
        puff->anchor = puff->parentAnchor = Anchor::Center;
        puff->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
            0, PuffCycle / PuffFrames, Timeline::REPLAY, PuffFrames, firstFrames[kind],
            firstFrames[kind] + PuffFrames - 1);
        puff->SetDrawQuad(firstFrames[kind]);
        auto container = std::make_shared<BaseElement>();
        container->anchor = container->parentAnchor = Anchor::Center;
        auto floating = std::make_shared<Timeline>(4);
        floating->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, 0, 0, 0));
        floating->AddKeyFrame(
            KeyFrame::MakePos(Transition::EaseOut, std::trunc(drift), std::trunc(rise), PuffCycle));
        floating->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1, 1, 0));
        floating->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1.5f, 1.5f, PuffCycle));
        floating->timelineLoopType = Timeline::REPLAY;
        floating->delegate = SharedAs<ITimelineDelegate>();
        container->AddTimelinewithID(floating, 0);
        container->AddChild(puff);
        container->visible = false;
        container->updateable = false;
        (kind == 0 ? backPuffs : frontPuffs)->AddChild(container);
        // The weak reference keeps a waiting start from holding on to a container that has been
        // removed. Starts are spread evenly over one cycle: seven puffs begin about 0.086 seconds
        // apart.
        std::weak_ptr<BaseElement> weak = container;
        dispatcher.CallObjectSelectorParamafterDelay(
            [this, weak](const DelayedDispatcher::DispatchParam&) {
                if (const auto started = weak.lock()) StartPuff(started);
            },
            {}, PuffCycle * static_cast<float>(i) / static_cast<float>(n));
    }
}

void SteamTube::StartPuff(const std::shared_ptr<BaseElement>& container) {
    container->visible = true;
    container->updateable = true;
    // The rise and the frame loop start together and both last PuffCycle, so they stay in step as
    // they repeat.
    container->PlayTimeline(0);
    const int last = container->children.FirstId();
    if (BaseElement* puff = last != -1 ? container->children.Find(last) : nullptr) puff->PlayTimeline(0);
}

void SteamTube::Update(float delta) {
    BaseElement::Update(delta);
    // Runs after the elements, so a puff started in this step first moves in the next one.
    dispatcher.Update(delta);
    steamTime += delta;
}

void SteamTube::DrawBack() {
    // Draw paints the child layers too, so the front puffs are hidden for this pass and shown
    // again for DrawFront.
    frontPuffs->visible = false;
    Draw();
    frontPuffs->visible = true;
}

void SteamTube::DrawFront() {
    pipe->visible = valve->visible = backPuffs->visible = false;
    Draw();
    pipe->visible = valve->visible = backPuffs->visible = true;
}

void SteamTube::TimelineFinished(Timeline* timeline) {
    if (!timeline || !timeline->element) return;
    // The finished timeline belongs to the container, so removing it takes its animated child
    // along.
    BaseElement* puff = timeline->element;
    if (puff->parent) puff->parent->RemoveChild(puff);
}

Vector SteamTube::BindPoint() const {
    return MathHelper::VectAdd(
        {x, y}, TransporterBindOffsets::SteamTube(static_cast<float>(height), scaleY, rotation));
}

void SteamTube::SetBindPoint(Vector point) {
    // The same offset that BindPoint adds, so setting the point just read leaves the tube in
    // place. It depends on scaleY and rotation, which must therefore be up to date first.
    const Vector offset = TransporterBindOffsets::SteamTube(static_cast<float>(height), scaleY, rotation);
    x = point.X - offset.X;
    y = point.Y - offset.Y;
}

void SteamTube::Dispose(bool disposing) {
    pipe.reset();
    valve.reset();
    backPuffs.reset();
    frontPuffs.reset();
    pictures.reset();
    dispatcher.Dispose();
    BaseElement::Dispose(disposing);
}

}  // namespace corvx
