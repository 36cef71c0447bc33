// The band palette: the seed file, the seeded search for four colours that differ from each other and
// from the two dark reference tones the bands sit on.
#include "mechanisms/hats/SockBandPalette.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "core/PerceptualColor.h"
#include "core/ProcessSlots.h"
#include "core/SeededRandom.h"
#include "core/SharedRandom.h"
#include "save/IPreferenceStore.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

// PickFarthest takes a tint outright only if it lies at least 30 from ReferenceA and 24 from
// ReferenceB, both measured by Difference on toned colours.
constexpr double MinToReferenceA = 30;
constexpr double MinToReferenceB = 24;
constexpr float ToneFactor = 0.763f;
// Seed files are a number and a newline; anything much longer is not one.
constexpr std::uintmax_t MaxSeedFileBytes = 256;

// Tones the colour first, so every distance in the search compares colours as the band shows them.
// The two references pass through here as well and are darkened by the same factor.
LabColor LabOf(RGBAColor color) {
    const RGBAColor toned = SockBandPalette::BandTone(color);
    return PerceptualColor::ToCieLab(toned.r, toned.g, toned.b);
}

double Difference(const LabColor& x, const LabColor& y) {
    return PerceptualColor::DeltaE2000(x.L, x.a, x.b, y.L, y.a, y.b);
}

// The static local is computed once, on the first call. Toning turns 23, 35, 49 into about 17.5,
// 26.7, 37.4 before the Lab conversion.
const LabColor& ReferenceA() {
    static const LabColor lab = LabOf({23 / 255.0f, 35 / 255.0f, 49 / 255.0f, 1});
    return lab;
}

const LabColor& ReferenceB() {
    static const LabColor lab = LabOf({90 / 255.0f, 110 / 255.0f, 149 / 255.0f, 1});
    return lab;
}

// The distance from `lab` to the closest other entry. The entry at `index` is skipped, so a colour
// about to be replaced does not count against its successor.
double NearestNeighbor(const SockBandPalette::Palette& palette, int index, const LabColor& lab) {
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
        if (i == index) continue;
        // Alpha 0 marks a later entry that BuildOne has not filled yet. For index 2, BuildOne
        // therefore compares with entries 0 and 1 only, while Improve compares with 0, 1, 3, 4 and
        // 5.
        if (i > index && palette[i].a == 0) continue;
        nearest = std::min(nearest, Difference(lab, LabOf(palette[i])));
    }
    return nearest;
}

// `lock` guards `palette`; an empty optional means that the next SockBandPalette::Shared call has
// to generate it.
struct SharedPalette {
    std::mutex lock;
    std::optional<SockBandPalette::Palette> palette;
};

SharedPalette& Shared() {
    static SharedPalette shared;
    return shared;
}

void LogUnsaved(const std::filesystem::path& file, const std::string& reason, uint64_t seed) {
    Log::Write(*Log::For(SockBandSeedLog::Category), SockBandSeedLog::SeedUnsaved,
               EscapeForLog(file.string()), EscapeForLog(reason), std::to_string(seed));
}

}  // namespace

bool SockBandSeed::Parse(std::string_view text, uint64_t& seed) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (text.empty()) return false;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests for overflow before multiplying. With value 1844674407370955161, a digit 5 gives
        // exactly the 64-bit maximum and passes, while a digit 6 lowers the limit to
        // 1844674407370955160 and is refused.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
        value = value * 10 + digit;
    }
    // Written only on success, so a refused text leaves the caller's value alone. "0" is accepted
    // here; Generate replaces it later.
    seed = value;
    return true;
}

// Both bounds are inclusive. Zero is left out because Generate would swap it for another seed.
uint64_t SockBandSeed::Draw() {
    std::uniform_int_distribution<uint64_t> pick(1, (uint64_t{1} << 63) - 2);
    return pick(SharedRandom::Generator());
}

uint64_t SockBandSeed::Read(IPreferenceStore* store) {
    // Without a store nothing is drawn, written or logged, so such runs share one fixed palette.
    if (!store) return Fallback;
    namespace fs = std::filesystem;
    const fs::path file = fs::path(store->Directory()) / FileName;
    std::error_code error;
    // The error_code overload reports a failure instead of throwing; a failed status skips the
    // block below and goes on to draw a new seed.
    const fs::file_status status = fs::status(file, error);
    if (!error && fs::exists(status)) {
        // The type is tested before the size, as the size of something other than a regular file
        // is not dependable. A failing size query ends in the branch that leaves the file alone.
        if (fs::is_regular_file(status) && fs::file_size(file, error) <= MaxSeedFileBytes && !error) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            uint64_t seed = 0;
            // An unopened, empty or malformed file falls out of the block, and the seed drawn
            // below is written over it.
            if (in && Parse(text.str(), seed)) return seed;
        } else {
            // A folder, a pipe or a huge file stands where the seed belongs: it is left alone.
            const uint64_t seed = Draw();
            LogUnsaved(file, "not a small regular file", seed);
            return seed;
        }
    }
    const uint64_t seed = Draw();
    try {
        // The newline is trimmed again by Parse. A std::exception from the write is only logged,
        // so the caller still gets the drawn seed for this run.
        store->Write(FileName, std::to_string(seed) + "\n");
    } catch (const std::exception& failure) {
        LogUnsaved(file, failure.what(), seed);
    }
    return seed;
}

RGBAColor SockBandPalette::BandTone(RGBAColor color) {
    return {color.r * ToneFactor, color.g * ToneFactor, color.b * ToneFactor, 1};
}

// Hue is in degrees, saturation and value run from 0 to 1. Hue 90 with both at 1 gives h = 1.5,
// sector 1, chroma 1, x = 0.5 and m = 0, hence (0.5, 1, 0).
RGBAColor SockBandPalette::FromHsv(double hue, double saturation, double value) {
    const double chroma = value * saturation;
    const double h = hue / 60.0;
    int sector = static_cast<int>(std::floor(h));
    // Hue 360 gives sector 6, which is folded into 5; x is 0 there, so the result is the same red
    // as hue 0.
    if (sector > 4) sector = 5;
    if (sector < 0) sector = 0;
    const double x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    const double m = value - chroma;
    double r = 0, g = 0, b = 0;
    switch (sector) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        case 4:
            r = x, b = chroma;
            break;
        default:
            r = chroma, b = x;
            break;
    }
    return {static_cast<float>(r + m), static_cast<float>(g + m), static_cast<float>(b + m), 1};
}

RGBAColor SockBandPalette::DrawTint(SeededRandom& random) {
    // Drawn in separate statements to fix their order; as call arguments they could be evaluated
    // in any order, and a seed could give other colours.
    const double u1 = random.NextDouble();
    const double u2 = random.NextDouble();
    const double u3 = random.NextDouble();
    return FromHsv(360.0 * u1, 0.55 + 0.45 * u2, 0.6 + 0.4 * u3);
}

// Of the tints that clear both references, takes the one whose nearest neighbour in the palette is
// farthest away. Every call uses all its draws, so the number of tints taken from `random` does
// not depend on the colours.
RGBAColor SockBandPalette::PickFarthest(const Palette& palette, int index, SeededRandom& random) {
    std::optional<RGBAColor> best;
    double bestDistance = -1;
    RGBAColor fallback{};
    double fallbackScore = -std::numeric_limits<double>::infinity();
    bool haveFallback = false;
    for (int i = 0; i < Draws; ++i) {
        const RGBAColor tint = DrawTint(random);
        const LabColor lab = LabOf(tint);
        const double dA = Difference(lab, ReferenceA());
        const double dB = Difference(lab, ReferenceB());
        if (dA >= MinToReferenceA && dB >= MinToReferenceB) {
            const double distance = NearestNeighbor(palette, index, lab);
            if (!best || distance > bestDistance) {
                best = tint;
                bestDistance = distance;
            }
        } else {
            // How far the tint misses the limits: dA = 25 and dB = 40 give min(-5, 16) = -5. The
            // highest score is the nearest miss, used only if no tint passes.
            const double score = std::min(dA - MinToReferenceA, dB - MinToReferenceB);
            if (!haveFallback || score > fallbackScore) {
                fallback = tint;
                fallbackScore = score;
                haveFallback = true;
            }
        }
    }
    return best ? *best : fallback;
}

// Needs two filled entries to mean anything; with fewer the result is infinity.
double SockBandPalette::Spread(const Palette& palette) {
    double spread = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < palette.size(); ++i) {
        if (palette[i].a == 0) continue;
        for (size_t j = i + 1; j < palette.size(); ++j) {
            if (palette[j].a == 0) continue;
            spread = std::min(spread, Difference(LabOf(palette[i]), LabOf(palette[j])));
        }
    }
    return spread;
}

void SockBandPalette::BuildOne(Palette& palette, SeededRandom& random) {
    palette = {};
    palette[0] = {1.0f, 48 / 255.0f, 20 / 255.0f, 1};
    palette[1] = {135 / 255.0f, 1.0f, 0, 1};
    for (int index = 2; index < static_cast<int>(palette.size()); ++index)
        palette[index] = PickFarthest(palette, index, random);
}

// BuildOne chose each entry without knowing the later ones, so this draws entries 2 to 5 again,
// twice, against the full palette.
void SockBandPalette::Improve(Palette& palette, SeededRandom& random) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int index = 2; index < static_cast<int>(palette.size()); ++index) {
            const double before = Spread(palette);
            const RGBAColor old = palette[index];
            palette[index] = PickFarthest(palette, index, random);
            // Only a strict gain is kept, so the spread cannot fall. A rejected pick has still
            // advanced the random sequence.
            if (!(Spread(palette) > before)) palette[index] = old;
        }
    }
}

SockBandPalette::Palette SockBandPalette::Generate(uint64_t seed) {
    // One generator runs through all the candidates, which is why they differ. Changing the number
    // of draws, passes or candidates changes the colours that a stored seed produces.
    SeededRandom random(seed == 0 ? SeededRandom::kZeroSeedReplacement : seed);
    Palette best{};
    double bestSpread = -1;
    for (int candidate = 0; candidate < Candidates; ++candidate) {
        Palette palette{};
        BuildOne(palette, random);
        Improve(palette, random);
        const double spread = Spread(palette);
        if (candidate == 0 || spread > bestSpread) {
            best = palette;
            bestSpread = spread;
        }
    }
    return best;
}

SockBandPalette::Palette SockBandPalette::Shared() {
    // Qualified because the plain name would find this class's own static Shared.
    SharedPalette& shared = corvx::Shared();
    std::lock_guard guard(shared.lock);
    // The seed is read under the lock, so threads arriving together wait for one palette instead
    // of each drawing a seed. The caller gets a copy.
    if (!shared.palette) shared.palette = Generate(SockBandSeed::Read(Preferences::Store().get()));
    return *shared.palette;
}

void SockBandPalette::Reset() {
    SharedPalette& shared = corvx::Shared();
    std::lock_guard guard(shared.lock);
    shared.palette.reset();
}

RGBAColor SockBandPalette::ColorForGroup(const Palette& palette, int group) {
    if (group < 2) return palette[static_cast<size_t>(std::max(group, 0))];
    // Groups 2 to 5 take entries 2 to 5, and group 6 starts again at entry 2.
    return palette[static_cast<size_t>(2 + (group - 2) % 4)];
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("SockBandPalette", ProcessSlots::Phase::State, &SockBandPalette::Reset);
}  // namespace

}  // namespace corvx
