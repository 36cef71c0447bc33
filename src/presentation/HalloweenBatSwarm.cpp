// The Halloween bats and costume sticker: their switch, the bats' random curves, the swarm's layers
// spawning in turn, and where the sticker finds room beside the result panel.
#include "presentation/HalloweenBatSwarm.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "core/MathHelper.h"
#include "core/ProcessSlots.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

constexpr char BatAtlas[] = "fx_halloween";
constexpr char StickerAtlas[] = "menu_result_screen_halloween";

// Uniform in [0, 1) from the shared generator.
float Unit() {
    // The cast through uint32_t keeps a draw with its top bit set from turning into a negative
    // fraction.
    return static_cast<float>(static_cast<uint32_t>(MathHelper::Arc4random())) /
           static_cast<float>(MathHelper::ARC4RANDOM_SPAN);
}

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180;
}

using R = HalloweenBatSwarm::Range;
using F = HalloweenBatSwarm::Formula;

}  // namespace

// Both conditions must hold: on Halloween under any theme but Classic this returns false.
bool HalloweenBatSwarm::ReplacesConfetti() {
    return SpecialEvents::IsHalloween() && MenuTheme::Value == MenuTheme::Classic;
}

// ---- Values

float HalloweenBatSwarm::Range::Sample() const {
    // Value is one end of the interval, not its middle, and Delta may be negative: {100, -200}
    // yields values from 100 down towards -100. A zero Delta still consumes one draw from the
    // shared generator.
    return Value + Unit() * Delta;
}

std::string HalloweenBatSwarm::Range::ToString() const {
    std::ostringstream out;
    out << "Range { Value = " << Value << ", Delta = " << Delta << " }";
    return out.str();
}

float HalloweenBatSwarm::Curve::At(float t) const {
    // A quadratic path with a sine wobble on top: A3 is the wobble's amplitude, A4 its angular
    // speed and A5 its phase in radians.
    return A0 + A1 * t + A2 * t * t + A3 * std::sin(A4 * t + A5);
}

HalloweenBatSwarm::Curve HalloweenBatSwarm::Curve::StartingAtA0() const {
    Curve moved = *this;
    // Takes the sine's value at t = 0 out of the constant term, so that At(0) equals the sampled
    // A0. With A0 = 50, A3 = 10 and a phase of pi/2, the constant becomes 40 and At(0) is 40 + 10
    // = 50. When A5 is 0 nothing moves.
    moved.A0 = A0 - A3 * std::sin(A5);
    return moved;
}

HalloweenBatSwarm::Curve HalloweenBatSwarm::Formula::Sample() const {
    Curve curve;
    curve.A0 = A0.Sample();
    curve.A1 = A1.Sample();
    curve.A2 = A2.Sample();
    curve.A3 = A3.Sample();
    curve.A4 = A4.Sample();
    curve.A5 = A5.Sample();
    return curve;
}

std::string HalloweenBatSwarm::Formula::ToString() const {
    return "Formula { A0 = " + A0.ToString() + ", A1 = " + A1.ToString() + ", A2 = " + A2.ToString() +
           ", A3 = " + A3.ToString() + ", A4 = " + A4.ToString() + ", A5 = " + A5.ToString() + " }";
}

std::string HalloweenBatSwarm::LayerSpec::ToString() const {
    std::ostringstream out;
    out << "LayerSpec { Count = " << Count << ", Postpone = " << Postpone.ToString() << ", Quad = " << Quad
        << ", DiveSpeedSpread = " << DiveSpeedSpread << ", Scale = " << Scale.ToString() << " }";
    return out.str();
}

const HalloweenBatSwarm::Formula HalloweenBatSwarm::SmallScale{R{0.5f, 0},    R{0.75f, 0.25f}, R{0, 0.5f},
                                                               R{0.5f, 0.5f}, R{5, 1},         R{0, 0}};
const HalloweenBatSwarm::Formula HalloweenBatSwarm::LargeScale{R{0.75f, 0},   R{0.75f, 0.25f}, R{0.5f, 0.5f},
                                                               R{0.5f, 0.5f}, R{5, 1},         R{0, 0}};

const std::array<HalloweenBatSwarm::LayerSpec, 3>& HalloweenBatSwarm::Layers() {
    // The postpone ranges run against the list order: the third layer is due at once, the second
    // after 0.1 to 0.2 and the first after 0.2 to 0.3.
    static const std::array<LayerSpec, 3> layers{
        LayerSpec{10, R{0.2f, 0.1f}, 1, 1000, SmallScale},
        LayerSpec{30, R{0.1f, 0.1f}, 2, 1000, SmallScale},
        LayerSpec{30, R{0, 0}, 3, 1100, LargeScale},
    };
    return layers;
}

// ---- The swarm

HalloweenBatSwarm::HalloweenBatSwarm() {
    parentAnchor = Anchor::TopLeft;
    x = 1280;
    y = 0;
    touchable = false;
    // The containers are added empty up front, so the children keep the order of Layers() although
    // the layers spawn in another order. The same index serves containers, postpone, spawned and
    // Layers(), so their sizes must agree.
    for (std::size_t i = 0; i < containers.size(); ++i) {
        auto container = std::make_shared<BaseElement>();
        container->parentAnchor = Anchor::TopLeft;
        container->touchable = false;
        AddChild(container);
        containers[i] = container;
        postpone[i] = Layers()[i].Postpone.Sample();
    }
}

void HalloweenBatSwarm::Update(float dt) {
    // Existing bats are updated before new ones are added, so a bat spawned in this call gets its
    // first Update in the next one.
    BaseElement::Update(dt);
    clock += dt;
    for (std::size_t i = 0; i < containers.size(); ++i) {
        // The spawned flag makes each layer appear once; without it every later update would add
        // the whole layer again.
        if (spawned[i] || postpone[i] > clock) continue;
        spawned[i] = true;
        const LayerSpec& layer = Layers()[i];
        for (int n = 0; n < layer.Count; ++n) containers[i]->AddChild(Bat::Create(layer));
    }
}

std::shared_ptr<HalloweenBatSwarm::Bat> HalloweenBatSwarm::Bat::Create(const LayerSpec& layer) {
    auto bat = std::make_shared<Bat>();
    bat->InitializeFromResource(BatAtlas, layer.Quad);
    bat->anchor = Anchor::Center;
    bat->parentAnchor = Anchor::TopLeft;
    bat->touchable = false;
    // Each channel is drawn separately between 128/255 and 160/255, which gives mid greys with a
    // slight random tint.
    const Range shade{128.0f / 255, 32.0f / 255};
    const float r = shade.Sample(), g = shade.Sample(), b = shade.Sample();
    bat->color = {r, g, b, 1};
    bat->X =
        Formula{R{-200, 400}, R{-300, 600}, R{0, 0}, R{-20, 40}, R{10, 5}, R{0, 0}}.Sample().StartingAtA0();
    // The fixed -500 quadratic term turns the movement round. Leaving out start and wobble, a
    // speed of 600 peaks at t = 0.6 with 360 - 180 = 180, which Pose doubles to 360, and is back
    // at 0 at t = 1.2.
    bat->Y = Formula{R{100, -200}, R{100, layer.DiveSpeedSpread}, R{-500, 0}, R{-20, 40}, R{10, 2}, R{0, 0}}
                 .Sample()
                 .StartingAtA0();
    bat->Rotation = Formula{R{-30, 60}, R{-10, 20}, R{0, 0}, R{10, 10}, R{20, 10}, R{10, 5}}.Sample();
    bat->Scale = layer.Scale.Sample();
    // Places the bat at age 0 right away, since its own Update has not run yet and it would
    // otherwise keep default values until then.
    bat->Pose();
    return bat;
}

void HalloweenBatSwarm::Bat::Pose() {
    x = 2 * X.At(age);
    y = 2 * Y.At(age);
    rotation = Rotation.At(age);
    // Dividing the age by 3 runs the scale curve three times slower than the movement.
    scaleX = scaleY = Scale.At(age / 3);
}

void HalloweenBatSwarm::Bat::Update(float dt) {
    BaseElement::Update(dt);
    // The pose uses the age before this step is added, so the first update still shows the
    // starting pose.
    Pose();
    age += dt;
    if (age > BatLife) visible = updateable = false;
}

// ---- The sticker

int HalloweenSticker::NextCostume() {
    int costume;
    if (lastCostume < 0) {
        costume = MathHelper::RND_RANGE(0, CostumeCount - 1);
    } else {
        // Draws from one costume fewer and steps over the last one, so no costume repeats directly
        // and the others stay equally likely. After costume 2, draws 0 and 1 stand and 2 becomes
        // 3.
        const int r = MathHelper::RND_RANGE(0, CostumeCount - 2);
        costume = r < lastCostume ? r : r + 1;
    }
    lastCostume = costume;
    return costume;
}

float HalloweenSticker::Between(float a, float b) {
    // A reversed interval collapses to a.
    return a + Unit() * std::max(b - a, 0.0f);
}

void HalloweenSticker::AddRegion(std::vector<Region>& regions, const Rectangle& region, float bw, float bh) {
    if (!(bw > 0) || !(bh > 0)) return;
    // The largest scale at which the tilted box fits the region, capped at 1 so the sticker is
    // never enlarged. A strip with no width or height gives a fit of zero or less.
    const float fit = std::min({region.w / bw, region.h / bh, 1.0f});
    if (fit >= MinFit) regions.push_back({region, fit});
}

std::optional<HalloweenSticker::Placement> HalloweenSticker::TryPlace(const Rectangle& panel,
                                                                      const Rectangle& area, float w, float h,
                                                                      float tilt) {
    const float c = std::abs(std::cos(Radians(tilt)));
    const float s = std::abs(std::sin(Radians(tilt)));
    // Size of the upright box around the tilted sticker. For 100 by 200 at 15 degrees it is about
    // 148 by 219.
    const float bw = w * c + h * s;
    const float bh = w * s + h * c;
    const float areaRight = area.x + area.w, areaBottom = area.y + area.h;
    const float panelRight = panel.x + panel.w, panelBottom = panel.y + panel.h;
    std::vector<Region> regions;
    // Four candidate strips: left and right of the panel over the area's full height, then above
    // and below it over the full width, each kept Gap away from the panel.
    AddRegion(regions, {area.x, area.y, panel.x - Gap - area.x, area.h}, bw, bh);
    AddRegion(regions, {panelRight + Gap, area.y, areaRight - panelRight - Gap, area.h}, bw, bh);
    AddRegion(regions, {area.x, area.y, area.w, panel.y - Gap - area.y}, bw, bh);
    AddRegion(regions, {area.x, panelBottom + Gap, area.w, areaBottom - panelBottom - Gap}, bw, bh);
    if (regions.empty()) return std::nullopt;
    float best = 0;
    for (const Region& region : regions) best = std::max(best, region.fit);
    // Drops strips much tighter than the roomiest one, so the random pick below cannot choose a
    // poor fit over a good one.
    std::erase_if(regions, [best](const Region& region) { return region.fit < FitShare * best; });
    const auto pick =
        static_cast<std::size_t>(MathHelper::RND_RANGE(0, static_cast<int>(regions.size()) - 1));
    const Region& chosen = regions[std::min(pick, regions.size() - 1)];
    Placement placement;
    // Uses 80 to 100 percent of the fit but not less than MinFit; AddRegion admitted only fits of
    // at least MinFit, so the result stays within the fit.
    placement.scale = std::max(chosen.fit * (0.8f + 0.2f * Unit()), MinFit);
    const Rectangle& r = chosen.rect;
    // Keeps the centre half a scaled box away from each edge. In a strip from 0 to 300 with a
    // scaled box 148 wide, it lies between 74 and 226.
    placement.centreX = Between(r.x + bw * placement.scale / 2, r.x + r.w - bw * placement.scale / 2);
    placement.centreY = Between(r.y + bh * placement.scale / 2, r.y + r.h - bh * placement.scale / 2);
    return placement;
}

// Returns null when no strip has room; the costume drawn still counts as the last one then.
// Otherwise the sticker comes back with its entrance already playing, not yet attached to a
// parent.
std::shared_ptr<Image> HalloweenSticker::Create(const Rectangle& panel, const Rectangle& area) {
    const int costume = NextCostume();
    auto sticker = std::make_shared<Image>();
    sticker->InitializeFromResource(StickerAtlas, costume);
    float tilt = MathHelper::FLOAT_RND_RANGE(4, 15);
    if (MathHelper::RND_RANGE(0, 1) == 0) tilt = -tilt;
    const auto placement =
        TryPlace(panel, area, static_cast<float>(sticker->width), static_cast<float>(sticker->height), tilt);
    if (!placement) return nullptr;
    sticker->anchor = Anchor::Center;
    sticker->parentAnchor = Anchor::TopLeft;
    sticker->touchable = false;
    sticker->x = placement->centreX;
    sticker->y = placement->centreY;
    sticker->rotation = tilt;
    // Transparent and at 85 percent size, matching the first key frames below, so the sticker does
    // not flash at full size before the timeline takes effect.
    sticker->color = {0, 0, 0, 0};
    sticker->scaleX = sticker->scaleY = 0.85f * placement->scale;
    auto grow = std::make_shared<Timeline>(2);
    grow->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {0, 0, 0, 0}, 0));
    grow->AddKeyFrame(KeyFrame::MakeColor(Transition::EaseOut, {1, 1, 1, 1}, 0.4f));
    grow->AddKeyFrame(
        KeyFrame::MakeScale(Transition::Linear, 0.85f * placement->scale, 0.85f * placement->scale, 0));
    // Growth ends at exactly the scale TryPlace fitted, in the same 0.4 as the fade; a larger end
    // value could push the sticker over the panel or out of the area.
    grow->AddKeyFrame(KeyFrame::MakeScale(Transition::EaseOut, placement->scale, placement->scale, 0.4f));
    const int id = static_cast<int>(sticker->timelines.size());
    sticker->AddTimelinewithID(grow, id);
    sticker->PlayTimeline(id);
    return sticker;
}

namespace {
// The last costume shown is forgotten again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered = ProcessSlots::Register(
    "HalloweenSticker", ProcessSlots::Phase::State, [] { HalloweenSticker::ForgetLastCostume(); });
}  // namespace

}  // namespace corvx
