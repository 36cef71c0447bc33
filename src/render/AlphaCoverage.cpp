// Where a picture shows.
#include "render/AlphaCoverage.h"

#include <algorithm>
#include <cstring>

namespace corvx {

AlphaCoverage AlphaCoverage::Measure(const uint8_t* rgba, int width, int height) {
    AlphaCoverage coverage;
    // The empty result keeps width 0, so Measured() is false and each query takes its unmeasured
    // path.
    if (!rgba || width < 1 || height < 1) return coverage;
    coverage.width_ = width, coverage.height_ = height;
    // Rounded up so that a partial group at the right edge gets its own bit: width 10 makes 3
    // groups, the last covering 2 texels.
    const int groups = (width + kGroup - 1) / kGroup;
    coverage.words_ = (groups + 63) / 64;
    coverage.shows_.assign(static_cast<size_t>(coverage.words_) * static_cast<size_t>(height), 0);
    coverage.opaqueFrom_.assign(static_cast<size_t>(height), 0);
    coverage.opaqueTo_.assign(static_cast<size_t>(height), 0);
    // The alpha bytes of two texels in a 64-bit word.
    constexpr uint64_t kAlphas = 0xFF000000FF000000ull;
    const int wholeGroups = width / kGroup;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        uint64_t* bits = &coverage.shows_[static_cast<size_t>(y) * static_cast<size_t>(coverage.words_)];
        int runFrom = 0, bestFrom = 0, bestTo = 0;
        // Ends the run of opaque texels at `x` (the texel there is not opaque).
        const auto breakRun = [&](int x) {
            // Only a strictly longer run replaces the best, so the leftmost of equal runs stays.
            // In a row of 10 texels where only texel 3 is not opaque, [0, 3) is kept first and
            // then replaced by [4, 10).
            if (x - runFrom > bestTo - bestFrom) bestFrom = runFrom, bestTo = x;
            runFrom = x + 1;
        };
        const auto texelByTexel = [&](int from, int to, int group) {
            for (int x = from; x < to; ++x) {
                const uint8_t alpha = row[static_cast<size_t>(x) * 4 + 3];
                if (alpha != 0) bits[group / 64] |= uint64_t{1} << (group % 64);
                if (alpha != 255) breakRun(x);
            }
        };
        for (int group = 0; group < wholeGroups; ++group) {
            // A group at once: all see-through and all opaque are the common cases.
            uint64_t words[kGroup / 2];
            // Copied rather than read through a cast pointer, since the pixel bytes need not be
            // aligned for 64-bit access.
            std::memcpy(words, row + static_cast<size_t>(group) * kGroup * 4, sizeof words);
            uint64_t any = 0, all = kAlphas;
            // A bit survives in `any` if some texel has it and in `all` only if every texel has
            // it. Zero alphas in `any` mean see-through, full alphas in `all` mean opaque.
            for (const uint64_t word : words) any |= word & kAlphas, all &= word;
            if (any == 0) {
                breakRun(group * kGroup);
                // breakRun moves the start only one texel on, so the rest of the see-through group
                // is skipped here.
                runFrom = group * kGroup + kGroup;
            } else if ((all & kAlphas) == kAlphas) {
                // The current opaque run is left open so that it can continue across groups.
                bits[group / 64] |= uint64_t{1} << (group % 64);
            } else {
                texelByTexel(group * kGroup, group * kGroup + kGroup, group);
            }
        }
        // The leftover texels are read singly, as a whole-group copy would run into the next row
        // or past the last one.
        if (wholeGroups < groups) texelByTexel(wholeGroups * kGroup, width, wholeGroups);
        // Closes a run that reaches the right edge, which no texel has ended.
        breakRun(width);
        coverage.opaqueFrom_[static_cast<size_t>(y)] = bestFrom;
        coverage.opaqueTo_[static_cast<size_t>(y)] = bestTo;
    }
    return coverage;
}

bool AlphaCoverage::RowShows(int y, int firstGroup, int lastGroup) const {
    const uint64_t* bits = &shows_[static_cast<size_t>(y) * static_cast<size_t>(words_)];
    for (int word = firstGroup / 64; word <= lastGroup / 64; ++word) {
        uint64_t mask = ~uint64_t{0};
        if (word == firstGroup / 64) mask &= ~uint64_t{0} << (firstGroup % 64);
        // For groups 2 to 5 the two masks leave bits 2 to 5, 0x3C. Bit 63 is excluded because it
        // would need a shift by 64, which is undefined; the full mask already fits there.
        if (word == lastGroup / 64 && lastGroup % 64 != 63) mask &= (uint64_t{1} << (lastGroup % 64 + 1)) - 1;
        if (bits[word] & mask) return true;
    }
    return false;
}

bool AlphaCoverage::Opaque(TexelRect rect) const {
    // The x range needs no check here: each row's run lies inside the picture, and a row without
    // opaque texels stores [0, 0), which no non-empty rectangle fits.
    if (!Measured() || rect.Empty() || rect.y0 < 0 || rect.y1 > height_) return false;
    for (int y = rect.y0; y < rect.y1; ++y)
        if (rect.x0 < opaqueFrom_[static_cast<size_t>(y)] || rect.x1 > opaqueTo_[static_cast<size_t>(y)])
            return false;
    return true;
}

TexelRect AlphaCoverage::Visible(TexelRect rect) const {
    if (!Measured() || rect.Empty() || rect.x0 < 0 || rect.y0 < 0 || rect.x1 > width_ || rect.y1 > height_)
        return rect;
    // x1 is exclusive, so the last group is that of texel x1 - 1.
    const int firstGroup = rect.x0 / kGroup, lastGroup = (rect.x1 - 1) / kGroup;
    int top = rect.y0;
    while (top < rect.y1 && !RowShows(top, firstGroup, lastGroup)) ++top;
    if (top == rect.y1) return {rect.x0, rect.y0, rect.x0, rect.y0};
    int bottom = rect.y1 - 1;
    while (bottom > top && !RowShows(bottom, firstGroup, lastGroup)) --bottom;
    // The groups that show in any of those rows.
    int left = lastGroup + 1, right = firstGroup - 1;
    // left and right start crossed, which stands for an empty span; the first group that shows
    // sets both.
    for (int y = top; y <= bottom; ++y) {
        const uint64_t* bits = &shows_[static_cast<size_t>(y) * static_cast<size_t>(words_)];
        for (int group = firstGroup; group <= lastGroup; ++group) {
            if (group >= left && group <= right) {
                // The loop's own increment then continues just past the known span.
                group = right;  // already inside what shows
                continue;
            }
            if (bits[group / 64] >> (group % 64) & 1)
                left = std::min(left, group), right = std::max(right, group);
        }
        if (left == firstGroup && right == lastGroup) break;
    }
    // Groups 2 to 3 give x from 7 to 17: texels 8 to 15 and one on each side, cut to `rect`.
    // bottom is the last showing row itself, so the exclusive end with its margin is bottom + 2.
    return {std::max(rect.x0, left * kGroup - 1), std::max(rect.y0, top - 1),
            std::min(rect.x1, (right + 1) * kGroup + 1), std::min(rect.y1, bottom + 2)};
}

void AlphaCoverage::ShowingRuns(TexelRect rect, int maxRun, std::vector<TexelRect>& out) const {
    if (!Measured() || rect.Empty() || rect.x0 < 0 || rect.y0 < 0 || rect.x1 > width_ || rect.y1 > height_)
        return;
    // A step of 0 or less would keep the loop over x from ending.
    maxRun = std::max(maxRun, 1);
    const int firstGroup = rect.x0 / kGroup, lastGroup = (rect.x1 - 1) / kGroup;
    for (int y = rect.y0; y < rect.y1; ++y) {
        const uint64_t* bits = &shows_[static_cast<size_t>(y) * static_cast<size_t>(words_)];
        int group = firstGroup;
        while (group <= lastGroup) {
            if (!(bits[group / 64] >> (group % 64) & 1)) {
                ++group;
                continue;
            }
            int end = group + 1;
            while (end <= lastGroup && bits[end / 64] >> (end % 64) & 1) ++end;
            // With x0 = 5, groups 1 to 3 showing and maxRun 8, the run [5, 16) is cut into [5, 13)
            // and [13, 16).
            for (int x = std::max(rect.x0, group * kGroup), to = std::min(rect.x1, end * kGroup); x < to;
                 x += maxRun)
                out.push_back({x, y, std::min(to, x + maxRun), y + 1});
            group = end;
        }
    }
}

}  // namespace corvx
