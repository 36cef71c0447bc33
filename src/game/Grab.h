// A rope anchor: the fixed or moving point a rope hangs from. It is composed of parts chosen at load
// (GrabKinds.h): a rope source, a motion, and optionally a suction mount, a wheel and a spider; a bee
// carries an anchor that moves along a path.
//
// What the scene step uses (in the order of the scene's anchor list, each step):
//   - Position(): the anchor position (its x, y), also the rope's head whenever a rope is held;
//   - Update(paused, 0.016): the per-step update (the auto-radius circle fades, a moving anchor keeps its
//     rope's head on it while a transporter carries it, the bee tilts);
//   - Rope(): the rope held, or none; SetRope() gives one (ignored when one is held); OnRopeCut() after a
//     cut; SyncRopeAnchor() pins the rope's head to the anchor;
//   - AutoRadius() / Gun() / Rail(): the source or motion of that kind, or null; CanAttach() whether the
//     source may still give a rope by itself (an auto-radius source with a radius);
//   - CutExclusionZone(): the square where swipes do not cut (wheel 220 x 220, else gun 30 x 30).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "core/ValueTypes.h"
#include "game/GrabKinds.h"
#include "game/LevelTextureSource.h"
#include "game/RopeRegistry.h"
#include "visual/GameObject.h"

namespace corvx {

class Bungee;
class Image;

// Modifier flags of an anchor; fixed at load.
struct HookModifiers {
    static constexpr int32_t None = 0;
    static constexpr int32_t Invisible = 1;
    static constexpr int32_t ChainAnchor = 2;
};

class Grab : public GameObject {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // Transporter figures.
    static constexpr float TransporterCollisionRadius = 40.0f;
    static constexpr float TransporterMinScale = 0.5f;
    static constexpr float TransporterMaxScale = 1.0f;
    // Cut exclusion squares.
    static constexpr float WheelExclusionSize = 220.0f;
    static constexpr float GunExclusionSize = 30.0f;
    // Side of the square around an unfired gun that fires it.
    static constexpr float GunTouchSize = 150.0f;

    // A pre-attached source, a static motion, a new rope attachment, no pictures.
    Grab();

    Vector Position() const { return {x, y}; }

    // ---- parts
    bool IsInvisible() const { return (modifiers & HookModifiers::Invisible) != 0; }
    bool IsChainAnchor() const { return (modifiers & HookModifiers::ChainAnchor) != 0; }
    AutoRadiusSource* AutoRadius() const;
    GunSource* Gun() const;
    RailMotion* Rail() const;
    // An auto-radius source with a radius, or a gun not yet fired.
    bool CanAttach() const;
    // Installs the resolver's parts.
    void Install(GrabAxes axes);

    // ---- rope
    // The held rope, or none.
    std::shared_ptr<Bungee> Rope() const { return ropeAttachment.rope; }
    // Offers the rope to the attachment (taken only when none is held) and arms the spider.
    void SetRope(std::shared_ptr<Bungee> rope);
    // A spider armed or crawling is busted; a gun's cup fades (falls when `released`).
    void OnRopeCut(bool released);
    // The rope's head moves to the anchor and is pinned there.
    void SyncRopeAnchor();
    // The square where swipes do not cut: with a wheel 220 x 220, else with a gun 30 x 30, centred.
    std::optional<Rectangle> CutExclusionZone() const;
    // "obj_hook_chain" when the held rope cannot be cut, else "obj_hook".
    std::string_view GetHookTextureResource() const;

    // ---- per step
    void Update(float delta) override;
    // The pause-aware form: a frozen bee neither flaps nor tilts and the mover stands still.
    void Update(bool paused, float delta) override;
    // The auto-radius circle follows the anchor.
    void ReCalcCircle();
    // The sticker pictures show the mount's state; a held rope's head carries the anchor.
    void UpdateKickState();
    // (atan2(end - centre) - atan2(start - centre)) in degrees, unnormalised.
    static float GetRotateAngleForStartEndCenter(Vector start, Vector end, Vector centre);

    // ---- set-up at load (pictures from `textures`; a missing texture leaves that picture out)
    void SetSpider(const LevelTextureSource& textures);
    void SetBee(const LevelTextureSource& textures);
    void CreateAxisVisuals(const LevelTextureSource& textures);
    void CreateRailVisuals(const LevelTextureSource& textures);

    // ---- drawing: all back layers first, then all front layers
    virtual void DrawBack();
    void Draw() override;
    // The dashed reach circle of an auto-radius source that shows it, in `colour` (its alpha times the
    // circle's own fade); nothing otherwise.
    void DrawGrabCircle(RGBAColor colour) const;

    // ---- transporter
    Vector BindPoint() const { return Position(); }
    void SetBindPoint(float bx, float by);
    void WillBind() { isDrawnByTransporter = true; }
    // The uncut rope is shifted so that its head lands on the anchor.
    void DidMoveToOtherSide();
    void ApplyTransporterScale(float scale);

    std::shared_ptr<Image> backImage;
    std::shared_ptr<Image> frontImage;
    RopeAttachment ropeAttachment;
    std::shared_ptr<RopeSource> source;
    std::shared_ptr<WheelControl> wheel;
    std::shared_ptr<AnchorMotion> motion;
    std::shared_ptr<SpiderRider> spider;
    std::shared_ptr<BaseElement> disc;
    std::shared_ptr<SuctionMount> mount;
    std::shared_ptr<Image> bee;
    // The level asked for no pollen along the bee's path ("hidePath").
    bool hidePath = false;
    // Pollen on every third segment of the path only (a path starting with "R").
    bool pollenEveryThirdSegment = false;
    int32_t modifiers = HookModifiers::None;
    float discBindingAngle = 0;  // radians
    Vector discBindingPosition;
    bool isDrawnByTransporter = false;
    bool bombsHighPriority = false;
    // The level's part "L": while the candy is split, the anchor belongs to its left half (to the right
    // half otherwise).
    bool holdsLeftHalf = false;

protected:
    // Releases the rope, the bee and the spider's animation, then the object's own disposal.
    void Dispose(bool disposing) override;

private:
    void SetHookPictures(const std::shared_ptr<Texture2D>& texture, int backQuad, int frontQuad);
};

}  // namespace corvx
