// Makes the finger trace of a trace skin: the eleven styles by their skin index.
#pragma once

#include <cstdint>
#include <memory>

#include "visual/traces/FingerTrace.h"

namespace corvx {

class FingerTraceFactory {
public:
    static constexpr int32_t StyleCount = 11;

    // 0 classic, 1 bubbles, 2 lightning, 3 stars, 4 winter, 5 red, 6 Easter, 7 birthday,
    // 8 back to school, 9 alphabet, 10 Easter 2016; any other index gives the classic ribbon.
    static std::shared_ptr<FingerTrace> Create(int32_t index);
    // The style the player chose, from the preference "PREFS_SELECTED_TRACE".
    static std::shared_ptr<FingerTrace> CreateSelected();
};

}  // namespace corvx
