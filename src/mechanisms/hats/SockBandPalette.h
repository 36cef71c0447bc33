// The band colours of the teleport hats beyond the first two groups: a palette of six colours chosen
// from a seed kept in the save folder ("hatseed.txt"), so that a machine sees the same bands every run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/Log.h"
#include "core/ValueTypes.h"

namespace corvx {

class IPreferenceStore;
class SeededRandom;

class SockBandSeedLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";
    static constexpr LogEvent SeedUnsaved{
        2701, "SockBandSeedUnsaved", LogLevel::Warning,
        "The hat band seed file {File} could not be read or written ({Reason}); this run uses seed {Seed} "
        "without saving it"};
};

class SockBandSeed {
public:
    static constexpr const char* FileName = "hatseed.txt";
    // The seed when there is no save folder at all.
    static constexpr uint64_t Fallback = 0x5CA1AB1E5EEDull;

    // The stored seed; a missing or unreadable one is replaced by a new drawn seed, written back. A file
    // that cannot be read or written (a folder in its place, a read-only folder) leaves the drawn seed
    // unsaved, with a warning: the level still loads.
    static uint64_t Read(IPreferenceStore* store);
    // A whole number from 1 to 2^63 - 2 from the process-wide random source.
    static uint64_t Draw();
    // The trimmed text as a decimal seed; false for anything but digits that fit 64 bits.
    static bool Parse(std::string_view text, uint64_t& seed);
};

class SockBandPalette {
public:
    using Palette = std::array<RGBAColor, 6>;
    static constexpr int Candidates = 12;
    static constexpr int Draws = 48;

    // The palette of the seed (0 stands for 0x9E3779B97F4A7C15).
    static Palette Generate(uint64_t seed);
    // The process's palette, made once from the stored seed on first use (thread-safe).
    static Palette Shared();
    // Groups below 2 take entry max(group, 0); from 2 up the four chosen entries in turn.
    static RGBAColor ColorForGroup(const Palette& palette, int group);
    // The colour as it shows on the band.
    static RGBAColor BandTone(RGBAColor color);
    // The smallest perceptual difference between any two filled entries.
    static double Spread(const Palette& palette);
    // Forgets the process's palette (tests and a new process state).
    static void Reset();

    static RGBAColor FromHsv(double hue, double saturation, double value);

private:
    static void BuildOne(Palette& palette, SeededRandom& random);
    static void Improve(Palette& palette, SeededRandom& random);
    static RGBAColor PickFarthest(const Palette& palette, int index, SeededRandom& random);
    static RGBAColor DrawTint(SeededRandom& random);
};

}  // namespace corvx
