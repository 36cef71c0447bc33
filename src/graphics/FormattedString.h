// One laid-out line of a text with its measured width.
#pragma once

#include <string>

#include "core/FrameworkTypes.h"

namespace corvx {

struct FormattedString : FrameworkTypes {
    using FrameworkTypes::Dispose;

    FormattedString() = default;
    FormattedString(std::u32string text, float measuredWidth) : line(std::move(text)), width(measuredWidth) {}

    std::u32string line;  // code points, without the break that ended the line
    float width = 0;      // FontGeneric::StringWidth of the line, unscaled

protected:
    void Dispose(bool disposing) override {
        if (disposing) line.clear();
    }
};

}  // namespace corvx
