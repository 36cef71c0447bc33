// The water of a flooded level: a tiled body with moving surface strips, flickering light shafts and
// rising bubbles. What can float is lifted and braked under the surface, each entry splashes once, a
// flying rocket is doused, and a level with a sinking speed drains until the water is gone. It reads
// itself from the level's settings (ReadSettings, run by the scene's level build) and acts as a level
// mechanism.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "core/Log.h"
#include "core/ValueTypes.h"
#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"

namespace corvx {

class CandyBody;
class Texture2D;
struct LevelPlacement;

class WaterElementLog {
public:
    static constexpr std::string_view Category = "Content.Resources";
    static constexpr LogEvent CreateFailed{2611, "CreateFailed", LogLevel::Warning,
                                           "Could not create the water element. {Reason}"};
};

// The submersion test: below the surface and within the water's span widened by the radius.
struct WaterSubmersion {
    static bool IsSubmerged(float px, float py, float waterX, float waterY, float waterWidth, float r) {
        return py > waterY && waterX <= px + r && px - r <= waterX + waterWidth;
    }
};

class WaterElement : public ILevelMechanism,
                     public IWaterVolume,
                     public IVisibleAreaListener,
                     public IPutAwayListener {
public:
    // The water's surface, lights and body over the window: 2.7 ms a frame at 1080p
    // (bench/levels/families/water.xml), in the work budget's units (game/LevelWork.h).
    static constexpr double Work = 5.3;
    double SettingsWork() const override { return Work; }
    // Quads of "water_tile".
    static constexpr int DeepQuad = 0, BodyQuad = 1, BackSurfaceQuad = 2, FrontSurfaceQuad = 3;
    static constexpr int FirstBubbleQuad = 4, SpotQuad = 6, ShaftQuad = 7, FirstDropQuad = 8;
    static constexpr int QuadsNeeded = 11;
    static constexpr int LightCount = 11;
    static constexpr float LowestLevel = -1440.0f;
    static constexpr float SurfaceSpeed = 100.0f;
    // Sizes beyond this are refused: no map is that large.
    static constexpr float MaxSize = 100000.0f;

    // The water of (width, height) world units, or none (logged) when the size is not usable.
    static std::shared_ptr<WaterElement> CreateWithWidthHeight(float width, float height);
    // The level's water from its "gameDesign" (any other setting is not the water's): "water" is how
    // high it stands over the map's bottom and "waterSpeed" how fast it sinks, in level units. It spans
    // the map, or the whole design width for a narrower map, and joins the level's mechanisms; a level
    // with no height above 0, or one the water cannot take, has none. A height beyond any map, and a speed
    // beyond that map a second either way, is held to it with the line every repaired level value writes.
    static void ReadSettings(MechanismContext& context, const pugi::xml_node& setting,
                             const LevelPlacement& placement);

    // World position of the water's left edge and its surface.
    void SetPosition(float x, float surfaceY);
    // World units per second the water sinks at (0: it stays).
    void SetSinkSpeed(float speed);

    // ---- IPutAwayListener: its floating items stop and it takes no more part in the level.
    void LevelPutAway() override { disposed = true; }

    // ---- IWaterVolume
    bool Submerges(Vector point, float radius) const override;

    // ---- IVisibleAreaListener: the water reaches over all the window shows beside and below the map.
    void VisibleAreaChanged(const VisibleArea& area) override;
    // The body spans [floor(left), ceil(right)] and reaches down to `bottom`; the lights spread over the
    // new width and the spot keeps its share of it.
    void RelayoutCoverage(float left, float right, float bottom);

    // Water phase: the surface and the splash checks; Buoyancy phase: the level, the lift and the brake.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    // A press under the surface releases a few bubbles; the press goes on to the rest.
    MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    // Bubbles at a press, when it lies within the water (its top line excluded, its bottom included).
    void AddParticlesAtXY(float px, float py);
    // A splash of drops.
    void AddWaterParticlesAtXY(float px, float py);
    // The bubbles' clip in view units (the backend's scissor units) for a camera at `viewOrigin` with `zoom`.
    Rectangle ViewportClip(Vector viewOrigin, float zoom) const;

    float X() const { return x; }
    float Y() const { return y; }
    float Width() const { return width; }
    float Height() const { return height; }
    float Level() const { return level; }
    float Speed() const { return speed; }
    // 0 when made, opaque 0.1 s later.
    float Alpha() const { return alpha; }
    bool Disposed() const { return disposed; }
    int LiveBubbles() const { return static_cast<int>(bubbles.size()); }
    int LiveDrops() const { return static_cast<int>(drops.size()); }

private:
    struct Particle {
        Vector at, velocity;
        float life = 0, age = 0;
        int quad = 0;
        float alpha = 1;
        // Bubbles wobble between wide and tall (s toward its target 0.7 or 1.0); drops spin.
        float wobble = 1, wobbleTarget = 0.7f;
        float rotation = 0, spin = 0;
        float size = 1;
    };
    struct Marks {
        bool splashing = false;
        bool underwater = false;
    };
    struct Light {
        float x = 0, alpha = 0, peak = 1, wait = 0, time = -1;
    };

    void UpdateSurface(float delta);
    void CheckSplashes(MechanismContext& context);
    void StepLevel(float delta);
    void Buoyancy(MechanismContext& context, float delta);
    // Kicked suction mounts under the surface float up on their ropes.
    void LiftKickedAnchors(MechanismContext& context, float delta);
    void EmitBubble(float spreadX, float spreadY, float fromX, float fromY);
    void DrawParticle(const Particle& p, float width, float height) const;
    void DrawBack();
    void DrawFront(MechanismContext& context);
    Vector QuadSize(int quad) const;

    std::shared_ptr<Texture2D> texture;
    float x = 0, y = 0, width = 0, height = 0;
    float level = 0, speed = 0, bottomY = 0;
    float frontOffset = 0, backOffset = 0;
    float bubbleClock = 0;
    float alpha = 0;
    VisibleArea shownArea;
    bool disposed = false;
    std::vector<Particle> bubbles;
    std::vector<Particle> drops;
    std::array<Light, LightCount> lights{};
    Light spot;
    std::unordered_map<const CandyBody*, Marks> marks;
};

}  // namespace corvx
