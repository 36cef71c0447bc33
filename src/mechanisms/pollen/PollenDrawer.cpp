// The pollen dots: laid along the bee paths, pulsing, drawn additively.
#include "mechanisms/pollen/PollenDrawer.h"

#include <algorithm>
#include <cmath>

#include "core/FrameworkTypes.h"
#include "game/Grab.h"
#include "game/MechanismContext.h"
#include "graphics/Texture2D.h"
#include "graphics/ViewCull.h"
#include "physics/Mover.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// Moves `value` toward `target` at one unit a second; on arrival the target and the other bound swap.
void Swing(float& value, float& target, float& other, float delta) {
    Mover::MoveVariableToTarget(value, target, 1.0f, delta);
    // The turn needs exact equality with the target; after the swap the value heads back to the
    // bound it came from.
    if (value == target) std::swap(target, other);
}

}  // namespace

// Without the texture, or when it has too few quads, the picture stays null: dots are still laid
// and stepped, but Draw shows nothing.
PollenDrawer::PollenDrawer(const LevelTextureSource& textures, unsigned seed) : random(seed) {
    const std::shared_ptr<Texture2D> texture = textures ? textures("obj_bee") : nullptr;
    if (texture && texture->quadsCount > PollenQuad) {
        dot = std::make_shared<Image>();
        dot->InitWithTexture(texture);
        dot->SetDrawQuad(PollenQuad);
        dot->anchor = Anchor::Center;
        dot->blendingMode = BaseElement::BLENDING_ADDITIVE;
    }
    dots.reserve(InitialCapacity);
}

// The drawer is made at the first anchor that qualifies, so a level without a visible bee path
// gets none. All anchors share it, and with it the dot limit, which is why the warning is written
// once after the loop.
void PollenDrawer::JoinLevel(MechanismContext& context) {
    std::shared_ptr<PollenDrawer> drawer;
    for (const auto& anchor : context.Anchors()) {
        if (!anchor || !anchor->bee || anchor->hidePath || !anchor->mover || anchor->mover->pathLen < 2)
            continue;
        if (!drawer) drawer = std::make_shared<PollenDrawer>(context.Textures());
        drawer->FillAnchor(*anchor);
    }
    if (!drawer) return;
    if (drawer->Capped())
        Log::Write(*Log::For(PollenDrawerLog::Category), PollenDrawerLog::DotsCapped,
                   EscapeForLog(context.LevelFileName()), MaxDots);
    context.AddMechanism(drawer);
}

void PollenDrawer::FillAnchor(const Grab& anchor) {
    const std::vector<Vector>& path = anchor.mover->path;
    const int count = std::min(anchor.mover->pathLen, static_cast<int>(path.size()));
    for (int i = 0; i + 1 < count; ++i)
        if (!anchor.pollenEveryThirdSegment || i % 3 == 0)
            FillWithPolenFromPathIndexToPathIndex(path, i, i + 1);
    // With two points the closing line would cover the only segment a second time.
    if (count >= 3) FillWithPolenFromPathIndexToPathIndex(path, 0, count - 1);
}

void PollenDrawer::FillWithPolenFromPathIndexToPathIndex(const std::vector<Vector>& path, int from, int to) {
    const Vector p0 = path[static_cast<size_t>(from)];
    const Vector p1 = path[static_cast<size_t>(to)];
    const float dx = p1.X - p0.X;
    const float dy = p1.Y - p0.Y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A length that is not finite has no usable direction or dot count.
    if (!std::isfinite(length)) return;
    // Limited before the cast so that a huge length still fits an int. A length of 100 gives n = 2
    // and dots at 0, 44 and 88; a length of 0 gives a single dot.
    const int n = static_cast<int>(std::min(length / DotSpacing, static_cast<float>(MaxDots)));
    const Vector d = length > 0 ? Vector{dx / length, dy / length} : Vector{0, 0};
    const int spread = static_cast<int>(FrameworkTypes::RTPD(2));
    std::uniform_int_distribution<int> jitter(-spread, spread);
    for (int i = 0; i <= n; ++i) {
        if (static_cast<int>(dots.size()) >= MaxDots) {
            capped = true;
            return;
        }
        const float along = DotSpacing * static_cast<float>(i);
        AddPollenAtparentIndex(p0.X + d.X * along + static_cast<float>(jitter(random)),
                               p0.Y + d.Y * along + static_cast<float>(jitter(random)), from);
    }
}

void PollenDrawer::AddPollenAtparentIndex(float x, float y, int parentIndex) {
    static constexpr float kScales[] = {0.3f, 0.3f, 0.5f, 0.5f, 0.6f};
    std::uniform_int_distribution<int> pick(0, 4);
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Dot p;
    p.parentIndex = parentIndex;
    p.x = x;
    p.y = y;
    float sx = kScales[pick(random)];
    float sy = sx;
    const float stretch = coin(random) ? 1.1f : 1.0f;
    if (coin(random))
        sx *= stretch;
    else
        sy *= stretch;
    // The room the larger axis has left up to 1, added to both axes so that they swing equally
    // far. Scales of 0.5 and 0.55 give m = 0.45 and upper bounds of 0.95 and 1.0. No bound passes
    // 1, which Draw relies on for its reach.
    const float m = std::min(1 - sx, 1 - sy);
    const float r = std::min(unit(random), 0.999999f);
    // A small r starts the dot below its lower bound: with r = 0.1 and an upper bound of 0.95 it
    // starts at 0.095, grows to 0.5 first and only then swings between the two.
    p.scaleX = r * (sx + m);
    p.scaleY = r * (sy + m);
    p.targetScaleX = sx;
    p.targetScaleY = sy;
    p.otherScaleX = sx + m;
    p.otherScaleY = sy + m;
    // Unlike the scale, the brightness starts within its bounds: r = 0.5 gives 0.65, which first
    // dims toward 0.3.
    p.alpha = 0.3f + 0.7f * r;
    p.targetAlpha = 0.3f;
    p.otherAlpha = 1.0f;
    dots.push_back(p);
}

// Size and brightness turn independently: a scale range of 0.45 takes about 0.45 seconds each way,
// the brightness range of 0.7 about 0.7.
void PollenDrawer::UpdateDots(float delta) {
    for (Dot& p : dots) {
        Swing(p.scaleX, p.targetScaleX, p.otherScaleX, delta);
        Swing(p.scaleY, p.targetScaleY, p.otherScaleY, delta);
        Swing(p.alpha, p.targetAlpha, p.otherAlpha, delta);
    }
}

void PollenDrawer::Step(MechanismContext&, MechanismPhase phase, float delta) {
    if (phase == MechanismPhase::BeforeCamera1) UpdateDots(delta);
}

void PollenDrawer::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer == SceneDrawLayer::BelowStand1) Draw();
}

void PollenDrawer::Draw() {
    if (!dot || !dot->texture) return;
    // Every dot in view is drawn, the last one too. A dot is drawn about its place at most BaseScale times
    // its picture's size (and trim offset): one whose square reaching that far lies outside the view shows
    // nothing.
    const ViewCull view = ViewCull::Current();
    const Rectangle picture = dot->texture->QuadRectAt(PollenQuad);
    const Vector offset = dot->texture->QuadOffsetAt(PollenQuad);
    const float reach = (picture.w + picture.h + std::fabs(offset.X) + std::fabs(offset.Y)) * BaseScale;
    for (const Dot& p : dots) {
        if (!view.Shows(p.x - reach, p.y - reach, p.x + reach, p.y + reach)) continue;
        // One image serves all the dots, so everything that differs between them must be set
        // before each draw.
        dot->x = p.x;
        dot->y = p.y;
        dot->scaleX = p.scaleX * BaseScale;
        dot->scaleY = p.scaleY * BaseScale;
        dot->color = {p.alpha, p.alpha, p.alpha, p.alpha};
        dot->Draw();
    }
}

}  // namespace corvx
