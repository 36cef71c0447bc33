// Device generations and the paths of the images loaded for the current device.
#include "render/SdlResourceRegistry.h"

#include <stdexcept>

namespace corvx {

int32_t SdlResourceRegistry::TrackDurable(const std::string& description) {
    if (description.empty()) throw std::invalid_argument("description must not be empty");
    durable_.insert(description);
    return generation_;
}

int32_t SdlResourceRegistry::TrackTransient() {
    ++transientCount_;
    return generation_;
}

std::vector<std::string> SdlResourceRegistry::Invalidate() {
    std::vector<std::string> held(durable_.begin(), durable_.end());
    durable_.clear();
    transientCount_ = 0;
    ++generation_;
    return held;
}

}  // namespace corvx
