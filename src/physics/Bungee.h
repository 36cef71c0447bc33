// The rope: a chain of constrained points from a head (at a rope anchor) to a tail (usually a candy's
// point), linked at one segment length, stepped and relaxed once per scene step; it rolls out and back
// at its tail end, is cut in two and fades out after a cut. Its drawing is installed from above.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/Log.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

class BungeeLog {
public:
    static constexpr LogEvent LengthClamped{1091, "RopeLengthClamped", LogLevel::Warning,
                                            "Rope length {Length} is outside 0..{MaxLength}; using {Used}"};
    static constexpr LogEvent RollStopped{1092, "RopeRollStopped", LogLevel::Warning,
                                          "Rope reached {MaxParts} points; {Length} of its roll is dropped"};
    static constexpr LogEvent RollBackRefused{1093, "RopeRollBackRefused", LogLevel::Warning,
                                              "Rope of {Parts} points cannot roll back {Length} further"};
    static constexpr LogEvent RemovePartRefused{1094, "RopeRemovePartRefused", LogLevel::Warning,
                                                "Rope of {Parts} points has no link {Index} to split"};
};

class Bungee;

// Draws a rope. The drawing needs the player's rope skin and the season, which live above the physics,
// so the scene gives each rope its drawer.
class IBungeeDrawer {
public:
    virtual ~IBungeeDrawer() = default;
    virtual void DrawBungee(Bungee& rope) = 0;
};

class Bungee : public ConstraintSystem {
public:
    using FrameworkTypes::Dispose;

    // Weights of the points the rope makes, and of every point but the tail once a cut link is split.
    static constexpr float OwnHeadWeight = 0.02f;
    static constexpr float OwnTailWeight = 1.0f;
    static constexpr float InnerPointWeight = 0.02f;
    static constexpr float CutPointWeight = 0.00001f;
    // Relaxation passes per step.
    static constexpr int RelaxationPasses = 30;
    // Seconds of fade a cut starts with; the cut link is split once it falls below CutSplitTime.
    static constexpr float CutFadeTime = 2.0f;
    static constexpr float CutSplitTime = 1.95f;
    // Longest rope a level may ask for, in level units (a rope length comes from outside input), and the
    // most points a rope holds however it is rolled out.
    static constexpr float MaxLength = 20000.0f;
    static constexpr int MaxParts = 256;
    // Entries of `lightFrames`.
    static constexpr int MaxLights = 200;

    // The rest length of one link in level units: 105 on the desktop model, 90 on the mobile one. Taken
    // from the model active when a rope first asks for it; the scene puts it back to 105 when a level load
    // starts (ResetSegmentLength) and to the level's value once its model is known (UseModelSegmentLength).
    static float SegmentLength();
    static void ResetSegmentLength();
    static void UseModelSegmentLength();
    // Forgets the segment length, as at process start (the process-wide reset).
    static void Reset();
    // How far a first drawn link of length `d` is stretched: 0 (slack or exact) to 3.
    static int StretchLevelFor(float d);

    Bungee();
    ~Bungee() override;
    Bungee(const Bungee&) = delete;
    Bungee& operator=(const Bungee&) = delete;

    // Builds the chain from (headX, headY) to (tailX, tailY): a head and a tail point (made by the rope
    // when none is given) linked at one segment, then `length` rolled out along the straight line between
    // them. The rest length of the whole rope is SegmentLength() + length. A length outside 0..MaxLength is
    // clamped (logged). The caller pins the head when its anchor is fixed.
    Bungee& InitWithHeadAtXYTailAtTXTYandLength(std::shared_ptr<ConstrainedPoint> head, float headX,
                                                float headY, std::shared_ptr<ConstrainedPoint> tail,
                                                float tailX, float tailY, float length);

    // One step of `delta` seconds: the cut fade (splitting the cut link once due), the Verlet step of
    // every point but the tail (its owner steps it) and a head the rope does not own, then
    // `relaxationTimes` relaxation passes head first. Allocates nothing, but for a cut link's new end and
    // the relaxation's copies of a rope that grew since its last step.
    void Update(float delta, float coeff);
    void Update(float dt) override { Update(dt, 1.0f); }

    // Lengthens the rope at its tail end, new points placed on their predecessors.
    void Roll(float length);
    // Lengthens the rope at its tail end, each new point at its predecessor's position + offset. Every
    // link but the tail's is one segment; the tail's takes the remainder. Stops at MaxParts (logged).
    void RollplacingWithOffset(float length, Vector offset);
    // Shortens the rope at its tail end; answers the length left over: 0 normally, the argument when it
    // was not positive, and what remains when the rope has no inner point left to remove (refused and
    // logged: the head is never removed).
    float RollBack(float length);
    // Sum over the links of the distance between their ends, each truncated to a whole number.
    int GetLength() const;
    // Splits the link between parts[index] and parts[index + 1] (the cut): the upper piece ends in a new
    // loose point, the lower hangs from nothing, and every point but the tail (and a head the rope does
    // not own) becomes nearly weightless. An index outside the chain is refused (logged).
    void RemovePart(int index);
    // Moves the whole rope so that the head lands on (x, y): positions, set previous positions and pins.
    void MoveAnchor(float x, float y);
    // The drawer's work; nothing without a drawer.
    void Draw();
    // The chain links' colour pattern seed, drawn once on first use.
    int ChainColorSeed();

    // Drawing points: the drawer clears them and appends the curve it drew; the pointer hit test reads
    // the x, y pairs. The list grows as long ropes need and keeps its room between frames.
    void ClearDrawPoints() { drawPtsCount = 0; }
    void AppendDrawPoint(float x, float y);

    // Whether the rope made the point itself (and so disposes it).
    bool OwnsPart(const ConstrainedPoint* part) const;

    std::shared_ptr<ConstrainedPoint> bungeeAnchor;  // the head; parts[0]
    std::shared_ptr<ConstrainedPoint> tail;          // the tail; the last part
    std::shared_ptr<IBungeeDrawer> drawer;           // none: the rope is not drawn
    std::vector<float> drawPts;                      // x, y pairs of the last drawn curve
    int drawPtsCount = 0;                            // floats of drawPts written by the last draw
    std::vector<int> lightFrames;                    // picture of each Christmas light; MaxLights long
    int lightCount = -1;                             // -1 until the first draw with lights
    int stretchLevel = 0;                            // 0-3 while intact, set by each scene step
    float rotationOffset = -1;     // degrees between the tail candy's rotation and the rope's direction
    float cutTime = 0;             // seconds of fade left after a cut; alpha is cutTime / CutSplitTime
    bool highlighted = false;      // drawn brighter: the rope nearest the pointer in click-to-cut mode
    bool rotationLocked = false;   // the scene turns the tail candy with the rope's direction
    bool removePending = false;    // cut, and the cut link not split yet
    bool lowerPartHidden = false;  // the piece below a cut is no longer drawn
    bool isChain = false;          // drawn as a chain of link sprites
    bool axeOnly = false;          // only an axe cuts it
    bool headIsOwn = false;
    bool tailIsOwn = false;
    bool chainColorSeedSet = false;
    int chainColorSeed = 0;

protected:
    void Dispose(bool disposing) override;

private:
    // Inserts a point of InnerPointWeight before the tail, at its predecessor's position + offset,
    // linked to it at one segment; the tail's link moves to it with rest length `tailRest`. False at
    // MaxParts.
    bool AddPointBeforeTail(Vector offset, float tailRest);
    // Removes the point before the tail; the tail links to the one before it at `tailRest`. Refused
    // (false) when that point is the head.
    bool RemovePointBeforeTail(float tailRest);
    // One relaxation pass over the chain, head first.
    void RelaxChain();
    // Whether the passes may overlap as a wavefront: every inner point is a plain chain link, the head's
    // relaxation touches only the head and the tail's touches no point of the rope but the one before it.
    bool CanRelaxAsWavefront() const;
    // All `relaxationTimes` passes, overlapped: exactly the numbers the passes give one after another.
    void RelaxWavefront();

    static inline std::optional<float> segmentLength;
    bool rollStopLogged = false;
    // The wavefront's copies of the chain (all but the tail), kept between steps.
    std::vector<Vector> relaxPos;
    std::vector<float> relaxInvWeight;
    std::vector<float> relaxRest;
};

}  // namespace corvx
