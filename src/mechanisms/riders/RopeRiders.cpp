// The spiders' crawl, theft and fall, and the suction mounts' kicks, stains and re-sticking.
#include "mechanisms/riders/RopeRiders.h"

#include <cmath>
#include <string>

#include "core/MathHelper.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/Grab.h"
#include "game/LevelMechanismServices.h"
#include "game/MechanismContext.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Moves the spiders and suction mounts that the anchors own. JoinLevel adds the mechanism when
// some anchor carries one; each step then goes anchor by anchor, first letting a kicked mount
// stick again, then handling the spider's fall, wait, crawl or theft. Presses work as a pair: the
// press starts the kicked mounts' timers and notes them under its pointer, and the release kicks
// mounts it did not note. Busted spiders are remembered so that each fall is shown once, and
// stains gather in a list that the draw layer paints.
constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;
// A link counts at least 2/3 of a rope link's rest length (105, or 90 with the mobile physics model).
constexpr float kShortestLink = 70.0f;
constexpr float kMobileShortestLink = 60.0f;

// Finds the candy through the rope's last part, which is the candy's own point. Null means there
// is nothing to steal: no rope, a rope without parts, or a tail that belongs to no candy.
std::shared_ptr<CandyBody> TailBody(MechanismContext& context, const Grab& anchor) {
    const std::shared_ptr<Bungee> rope = anchor.Rope();
    if (!rope || rope->parts.empty() || !rope->parts.back()) return nullptr;
    return context.CandyBodyForPoint(rope->parts.back().get());
}

bool SpiderMayTake(const CandyBody* body) {
    if (!body) return false;
    // A body without an owner or without capabilities of its own is judged by the plain candy's.
    const CandyCapabilities& caps =
        body->Owner && body->Owner->Capabilities ? *body->Owner->Capabilities : *CandyCapabilities::Candy();
    return caps.CanBeGrabbedBySpider;
}

Vector HeadOf(const Grab& anchor) {
    const std::shared_ptr<Bungee> rope = anchor.Rope();
    return rope && rope->bungeeAnchor ? rope->bungeeAnchor->pos : anchor.Position();
}

// The anchor's collision box (40 around its point) overlaps the map.
bool InMap(const MechanismContext& context, Vector at) {
    const Rectangle map = context.MapRectangle();
    const float r = Grab::TransporterCollisionRadius;
    return at.X + r > map.x && at.X - r < map.x + map.w && at.Y + r > map.y && at.Y - r < map.y + map.h;
}

void PlaceAt(BaseElement& element, Vector at) {
    element.x = at.X;
    element.y = at.Y;
    element.CalculateTopLeft();
}

// A picture of the spider atlas that flies off in the upper pool: up against gravity, then away along it.
// `carried` (the stolen candy's picture) goes with it as its child, centred 5 units above its centre.
void Throw(MechanismContext& context, int quad, Vector at, float rise, float fall, float gravitySign,
           const std::shared_ptr<BaseElement>& carried = nullptr) {
    AnimationsPool* pool = context.FrontEffectsPool();
    const LevelTextureSource& textures = context.Textures();
    const std::shared_ptr<Texture2D> texture = textures ? textures("obj_spider") : nullptr;
    // All the checks come before the carried picture is touched, so a throw that can't be shown
    // leaves it with its parent.
    if (!pool || !texture || !texture->HasQuad(quad)) return;
    auto picture = std::make_shared<Image>();
    picture->InitWithTexture(texture);
    picture->SetDrawQuad(quad);
    picture->anchor = Anchor::Center;
    picture->parentAnchor = Anchor::None;
    const float x = std::trunc(at.X), y = std::trunc(at.Y);
    PlaceAt(*picture, {x, y});
    if (carried) {
        // It must leave its old parent before it joins the spider's picture, or two parents would
        // hold it.
        if (carried->parent) carried->parent->RemoveChild(carried.get());
        carried->anchor = carried->parentAnchor = Anchor::Center;
        carried->x = 0;
        carried->y = -5;
        carried->rotation = 0;
        carried->visible = true;
        picture->AddChild(carried);
    }
    auto timeline = std::make_shared<Timeline>(3);
    timeline->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, x, y, 0));
    // Both ends are measured from the starting height, not from each other. From y = 500 with a
    // rise of 70 and a fall of 1440 the picture goes to 430 and then 1940; with inverted gravity
    // it goes to 570 and then -940.
    timeline->AddKeyFrame(
        KeyFrame::MakePos(Transition::EaseOut, x, std::trunc(y - rise * gravitySign), 0.3f));
    timeline->AddKeyFrame(KeyFrame::MakePos(Transition::EaseIn, x, std::trunc(y + fall * gravitySign), 1.0f));
    timeline->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 0, 0));
    timeline->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear,
                                                 static_cast<float>(MathHelper::RND_RANGE(-120, 120)), 1.0f));
    timeline->delegate = pool->SharedAs<AnimationsPool>();
    picture->AddTimelinewithID(timeline, 0);
    pool->AddChild(picture);
    picture->PlayTimeline(0);
}

}  // namespace

void RopeRiders::JoinLevel(MechanismContext& context) {
    bool riders = false;
    for (const auto& anchor : context.Anchors()) {
        if (!anchor) continue;
        if (anchor->spider && anchor->spider->animation) {
            // The scene draws the spider where this mechanism puts it, in world units.
            anchor->spider->animation->parentAnchor = Anchor::None;
            PlaceAt(*anchor->spider->animation, anchor->Position());
        }
        // One anchor with a rider is enough, but the loop goes on because every spider's picture
        // needs its first placement.
        riders = riders || anchor->spider || anchor->mount;
    }
    if (riders) context.AddMechanism(std::make_shared<RopeRiders>());
}

// Walks the links from the head and adds up their counted lengths until the one holding the
// crawled distance is found. A missing or empty rope returns false and changes nothing.
bool RopeRiders::PlaceOnRope(const Grab& anchor, SpiderRider& spider, bool turn) {
    const std::shared_ptr<Bungee> rope = anchor.Rope();
    if (!rope || rope->parts.empty()) return false;
    const float shortest =
        ActivePhysicsConstants::UseMobilePhysicsModel() ? kMobileShortestLink : kShortestLink;
    float total = 0;
    // Written as i + 1 < size so that a rope of one part has no links; the spider then goes
    // straight to the tail.
    for (size_t i = 0; i + 1 < rope->parts.size(); ++i) {
        const Vector from = rope->parts[i]->pos;
        const Vector to = rope->parts[i + 1]->pos;
        // The minimum keeps bunched-up links from being crossed almost at once.
        const float length = std::max(MathHelper::VectDistance(from, to), shortest);
        if (spider.crawled < total + length) {
            const float t = (spider.crawled - total) / length;
            if (spider.animation) {
                // The fraction is taken of the counted length but applied to the real one. For
                // links of 100 and 40, counted as 100 and 70, a crawl of 135 gives t = 35 / 70 =
                // 0.5, the middle of the second link and only 20 real units along it.
                PlaceAt(*spider.animation, {from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t});
                // A rope hanging straight down has an angle of 90, which with 270 makes a full
                // turn, so the picture is upright there.
                if (turn)
                    spider.animation->rotation =
                        std::atan2(to.Y - from.Y, to.X - from.X) * kDegreesPerRadian + 270.0f;
            }
            return false;
        }
        total += length;
    }
    if (spider.animation) PlaceAt(*spider.animation, rope->parts.back()->pos);
    // Reached when the crawl equals or exceeds the counted total, 170 in the example above. The
    // flag is not cleared here; Step reads it to decide on the theft.
    spider.arrived = true;
    return true;
}

void RopeRiders::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterRopes) return;
    // A copy: a theft changes the candies and the ropes, not the anchors, but stay safe.
    const std::vector<std::shared_ptr<Grab>> anchors = context.Anchors();
    for (const auto& anchor : anchors) {
        if (!anchor) continue;
        // A kicked sucker is where its rope's head hangs; it sticks only inside the map.
        if (anchor->mount && anchor->Rope() && !context.TimeFrozen() && anchor->mount->TickSticking(delta) &&
            InMap(context, HeadOf(*anchor))) {
            // The order of the tests above matters: the timer is ticked only for a mount with a
            // rope while time runs, and the map test comes after the tick.
            anchor->mount->Remount(anchor->Rope().get());
            anchor->UpdateKickState();
            context.PlaySound("sucker_land");
            Preferences::CountOne(PreferenceKeys::WallClimbers, false);
        }
        if (!anchor->spider) continue;
        SpiderRider& spider = *anchor->spider;
        if (spider.state == SpiderRider::Busted) {
            // A busted spider stays busted, so without the set its fall would be counted, heard
            // and thrown again in every step.
            if (!fallen.contains(&spider)) SpiderBusted(context, *anchor);
            continue;
        }
        // Compares the states as numbers, so it depends on their order: a state placed after
        // Crawling ends the spider's work here.
        if (spider.state > SpiderRider::Crawling) continue;
        // The spider waits while the level's opening camera pan runs; it stands on its anchor.
        if (context.CameraPanning()) {
            // A spider already crawling stays where it is on the rope during the pan; putting it
            // on the anchor would make it jump.
            if (spider.state != SpiderRider::Crawling && spider.animation)
                PlaceAt(*spider.animation, anchor->Position());
            continue;
        }
        // Runs before the arrival test, so a spider that reaches the tail can steal in the same
        // step. One that arrives at a candy it may not take is tested again each step.
        StepSpider(context, *anchor, delta);
        if (spider.arrived && spider.state == SpiderRider::Crawling &&
            SpiderMayTake(TailBody(context, *anchor).get())) {
            SpiderWon(context, *anchor);
            // A theft ends the step for the remaining anchors too; they are handled again in the
            // next one.
            return;
        }
    }
}

void RopeRiders::StepSpider(MechanismContext& context, Grab& anchor, float delta) {
    SpiderRider& spider = *anchor.spider;
    // Checked before Activate, so a spider armed for a candy that has since gone, or may no longer
    // be taken, does not wake for it.
    if (spider.state == SpiderRider::Armed && !SpiderMayTake(TailBody(context, anchor).get()))
        spider.Arm(false);
    // Until it crawls, the spider is put on its anchor in each step and so follows an anchor that
    // moves.
    if (spider.state != SpiderRider::Crawling && spider.animation)
        PlaceAt(*spider.animation, anchor.Position());
    if (spider.Activate()) {
        context.PlaySound("spider_activate");
        if (spider.animation) spider.animation->PlayTimeline(0);
    }
    if (spider.state != SpiderRider::Crawling || !spider.animation) return;
    // Timeline 0 is the one started on waking. While it is current, the spider is held on the rope
    // without advancing or turning; it crawls once another timeline has taken over.
    const bool crawlLoop = spider.animation->currentTimelineId != 0;
    // The distance grows with time: at 117 units a second, a rope counted as 468 units takes 4
    // seconds.
    if (crawlLoop)
        spider.crawled +=
            delta * (ActivePhysicsConstants::UseMobilePhysicsModel() ? MobileSpiderSpeed : SpiderSpeed);
    // Placed again even when the distance has not grown, because the rope itself swings.
    if (anchor.Rope()) PlaceOnRope(anchor, spider, crawlLoop);
}

void RopeRiders::SpiderWon(MechanismContext& context, Grab& anchor) {
    const std::shared_ptr<CandyBody> body = TailBody(context, anchor);
    // Leaves the state untouched when there is no candy at the tail.
    if (!body) return;
    SpiderRider& spider = *anchor.spider;
    // Set before the candy is retired, so the spider is finished even if the retirement is
    // refused; in that case there is no sound, throw or loss.
    spider.state = SpiderRider::Won;
    if (!context.RetireCandyBody(body, CandyRemovalReason::Spider)) return;
    context.FireTutorial(TutorialEvent::SpiderSteal, body.get());
    context.PlaySound("spider_win");
    const Vector at = spider.animation ? Vector{spider.animation->x, spider.animation->y} : anchor.Position();
    const float sign = context.Gravity().IsInverted() ? -1.0f : 1.0f;
    // The start is shifted 10 units against gravity: from 500 to 490, or to 510 when gravity is
    // inverted. The local body pointer keeps the candy's picture alive although the candy has been
    // retired.
    Throw(context, 12, {at.X, at.Y - 10 * sign}, 70, 1440, sign, body->Visual);
    // The candy is gone either way; the loss is scheduled only if the level can still have an
    // outcome, and after a delay that lets the flight be seen.
    if (context.CanTriggerOutcome()) context.ScheduleLoss(LossDelay);
}

void RopeRiders::SpiderBusted(MechanismContext& context, Grab& anchor) {
    SpiderRider& spider = *anchor.spider;
    fallen.insert(&spider);
    Preferences::CountOne(PreferenceKeys::SpidersBusted, false);
    context.PlaySound("spider_fall");
    const Vector at = spider.animation ? Vector{spider.animation->x, spider.animation->y} : anchor.Position();
    Throw(context, 11, at, 50, 1440, context.Gravity().IsInverted() ? -1.0f : 1.0f);
}

bool RopeRiders::InKickSquare(const Grab& anchor, Vector world) {
    // The square reaches 70 units each way from the anchor. The low edges count and the high edges
    // don't: for an anchor at x = 200, 130 is inside and 270 is outside.
    const float half = KickSquare / 2;
    return world.X >= anchor.x - half && world.X < anchor.x + half && world.Y >= anchor.y - half &&
           world.Y < anchor.y + half;
}

MechanismTouch RopeRiders::TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) {
    // Drops what an earlier press of the same pointer may have left, so that its release can't
    // spare the wrong mounts.
    armedByPress.erase(index);
    // All the anchors are checked before any timer starts, because a press on a mounted sucker
    // must leave the kicked ones hanging. Both outcomes decline the press, so it stays open to
    // other handlers.
    for (const auto& anchor : context.Anchors())
        if (anchor && anchor->mount && anchor->mount->mounted && InKickSquare(*anchor, world))
            return MechanismTouch::Declined;
    // A tap away from every mounted sucker lets the kicked ones stick again.
    for (const auto& anchor : context.Anchors())
        if (anchor && anchor->mount && !anchor->mount->mounted && anchor->Rope()) {
            // Only starts the wait; the mount sticks later, when Step finds its time is up.
            anchor->mount->restickTimer = 0;
            armedByPress[index].insert(anchor->mount.get());
        }
    return MechanismTouch::Declined;
}

void RopeRiders::TouchUp(MechanismContext& context, Vector world, int32_t index) {
    // A press held until its suckers stuck again lets go over them: one click does one thing, not both.
    const auto armed = armedByPress.extract(index);
    // The pointer's record was taken out of the map above, so it lasts for one press; a pointer
    // without a record gives an empty handle, tested below before use.
    for (const auto& anchor : context.Anchors()) {
        // After a quick tap the kicked mounts are still off the wall at release and are skipped
        // here; the record matters only for a longer press.
        if (!anchor || !anchor->mount || !anchor->mount->mounted) continue;
        if (armed && armed.mapped().contains(anchor->mount.get())) continue;
        const std::shared_ptr<Bungee> rope = anchor->Rope();
        // A cut index of -1 means the rope is whole; a mount whose rope is cut, or that has none,
        // can't be kicked.
        if (!rope || rope->cutIndex != -1 || !InKickSquare(*anchor, world)) continue;
        float alpha = 0;
        // Taken before the kick, so the stain marks where the rope's head was held. A mount with
        // no stain left is still kicked.
        if (anchor->mount->TakeStain(alpha) && rope->bungeeAnchor)
            stains.push_back({rope->bungeeAnchor->pos, alpha});
        anchor->mount->Kick(rope.get());
        anchor->UpdateKickState();
        context.PlaySound("sucker_drop");
        Preferences::CountOne(PreferenceKeys::WallClimbers, false);
    }
}

void RopeRiders::DrawLayer(MechanismContext& context, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::BelowAnchors || stains.empty()) return;
    if (!stainPicture) {
        const LevelTextureSource& textures = context.Textures();
        const std::shared_ptr<Texture2D> texture = textures ? textures("obj_sticker") : nullptr;
        // The picture stays unset after a failed lookup, so the next draw tries again.
        if (!texture || !texture->HasQuad(0)) return;
        stainPicture = std::make_shared<Image>();
        stainPicture->InitWithTexture(texture);
        stainPicture->SetDrawQuad(0);
        stainPicture->anchor = Anchor::Center;
        stainPicture->parentAnchor = Anchor::None;
    }
    for (const Stain& stain : stains) {
        // Colour and opacity are scaled together, as premultiplied blending expects: a stain of
        // 0.5 is drawn as half-strength white.
        stainPicture->color = RGBAColor{stain.alpha, stain.alpha, stain.alpha, stain.alpha};
        PlaceAt(*stainPicture, stain.at);
        stainPicture->Draw();
    }
    // One picture serves all the stains, so its tint is put back to plain white after the last
    // one.
    stainPicture->color = RGBAColor{1, 1, 1, 1};
}

}  // namespace corvx
