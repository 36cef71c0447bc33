// Device generations: textures stamped with an older generation belong to a lost device and are stale.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace corvx {

// One per process; main thread only.
class SdlResourceRegistry {
public:
    // The current generation; remembers the content path so recovery knows what to reload. An empty
    // description raises std::invalid_argument naming "description".
    int32_t TrackDurable(const std::string& description);
    // The current generation, for textures no path can rebuild (render-target grabs, tinted regions).
    int32_t TrackTransient();
    // Called during device recovery: hands back the tracked paths, forgets them and moves to the next
    // generation, which makes every texture stamped so far stale.
    std::vector<std::string> Invalidate();

    int32_t Generation() const { return generation_; }
    int32_t TransientCount() const { return transientCount_; }
    // Generation 0 is never stale.
    bool IsStale(int32_t textureGeneration) const {
        return textureGeneration != 0 && textureGeneration != generation_;
    }

private:
    std::set<std::string> durable_;
    int32_t generation_ = 1;
    int32_t transientCount_ = 0;
};

}  // namespace corvx
