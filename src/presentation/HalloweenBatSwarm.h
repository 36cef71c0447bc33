// The Halloween extras of a won level's results box in the classic theme: a swarm of bats in place of
// the confetti (three layers of bats from "fx_halloween", each bat flying a random curve for three
// seconds) and a costume sticker from "menu_result_screen_halloween" placed beside the result panel.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ValueTypes.h"
#include "visual/BaseElement.h"
#include "visual/Image.h"

namespace corvx {

class HalloweenBatSwarm : public BaseElement {
public:
    // Halloween with the classic menu theme.
    static bool ReplacesConfetti();

    // Value + u * Delta, u uniform in [0, 1) from the shared generator; a negative Delta samples down.
    struct Range {
        float Value = 0;
        float Delta = 0;
        float Sample() const;
        bool operator==(const Range&) const = default;
        std::string ToString() const;
    };

    // A0 + A1 t + A2 t^2 + A3 sin(A4 t + A5).
    struct Curve {
        float A0 = 0, A1 = 0, A2 = 0, A3 = 0, A4 = 0, A5 = 0;
        float At(float t) const;
        // The same curve moved so that At(0) is the sampled A0.
        Curve StartingAtA0() const;
        bool operator==(const Curve&) const = default;
    };

    // The random recipe of a curve.
    struct Formula {
        Range A0, A1, A2, A3, A4, A5;
        Curve Sample() const;
        bool operator==(const Formula&) const = default;
        std::string ToString() const;
    };

    struct LayerSpec {
        int Count = 0;
        Range Postpone;  // seconds after the swarm's start
        int Quad = 0;    // of "fx_halloween"
        float DiveSpeedSpread = 0;
        Formula Scale;
        bool operator==(const LayerSpec&) const = default;
        std::string ToString() const;
    };

    static const Formula SmallScale;
    static const Formula LargeScale;
    // The three layers, drawn bottom to top.
    static const std::array<LayerSpec, 3>& Layers();

    static constexpr float BatLife = 3;

    class Bat : public Image {
    public:
        static std::shared_ptr<Bat> Create(const LayerSpec& layer);
        void Update(float dt) override;
        // Places the bat for its age.
        void Pose();

        float age = 0;
        Curve X, Y, Rotation, Scale;
    };

    HalloweenBatSwarm();
    void Update(float dt) override;

    float Clock() const { return clock; }
    bool Spawned(int layer) const { return spawned[static_cast<std::size_t>(layer)]; }
    float PostponeOf(int layer) const { return postpone[static_cast<std::size_t>(layer)]; }
    std::shared_ptr<BaseElement> LayerContainer(int layer) const {
        return containers[static_cast<std::size_t>(layer)];
    }

private:
    std::array<std::shared_ptr<BaseElement>, 3> containers;
    std::array<float, 3> postpone{};
    std::array<bool, 3> spawned{};
    float clock = 0;
};

// The costume sticker of a won level at Halloween.
class HalloweenSticker {
public:
    static constexpr int CostumeCount = 5;
    static constexpr float Gap = 40;       // kept between the panel and the sticker's region
    static constexpr float MinFit = 0.3f;  // below this a region is not used
    static constexpr float FitShare = 0.8f;

    // A ready, fading-in sticker beside the panel within the area (both in the coordinates of the layer
    // it goes into), or none when there is no room.
    static std::shared_ptr<Image> Create(const Rectangle& panel, const Rectangle& area);

    // A costume other than the last one shown in this process (any at first).
    static int NextCostume();
    static int LastCostume() { return lastCostume; }
    static void ForgetLastCostume() { lastCostume = -1; }

    struct Placement {
        float centreX = 0;
        float centreY = 0;
        float scale = 0;
    };
    // Where a w x h sticker tilted by `tilt` degrees fits around the panel; none when nowhere.
    static std::optional<Placement> TryPlace(const Rectangle& panel, const Rectangle& area, float w, float h,
                                             float tilt);
    struct Region {
        Rectangle rect;
        float fit = 0;
    };
    // Keeps the region when its fit for a bw x bh box is at least 0.3.
    static void AddRegion(std::vector<Region>& regions, const Rectangle& region, float bw, float bh);
    // a + u * max(b - a, 0).
    static float Between(float a, float b);

private:
    static inline int lastCostume = -1;
};

}  // namespace corvx
