// Small sound and video files made on the spot for the host's audio and video tests: WAV written by
// hand, FLAC and MP4 (MPEG-4 part 2 pictures, AAC sound) encoded with the FFmpeg libraries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace corvx::testing {

// A sine tone of `seconds` as 16-bit PCM.
void WriteWav(const std::filesystem::path& path, int sampleRate, int channels, double seconds);
// The same tone as FLAC; false (with the reason on stderr) when FFmpeg has no FLAC encoder.
bool WriteFlac(const std::filesystem::path& path, int sampleRate, double seconds);

// The soundtrack of a test movie: a sine tone as AAC, as long as the pictures.
struct Mp4Sound {
    int sampleRate = 44100;
    int channels = 2;
};

// `frames` pictures of width x height at `fps`, each filled with `colour(frame)` as 0xRRGGBB; with a
// soundtrack when `sound` is given.
bool WriteMp4(const std::filesystem::path& path, int width, int height, int frames, int fps,
              const std::function<uint32_t(int)>& colour, const Mp4Sound* sound = nullptr);

}  // namespace corvx::testing
