// Small sound and video files made on the spot for the host's audio and video tests: WAV written by
// hand, FLAC and MP4 (MPEG-4 part 2 pictures) encoded with the FFmpeg libraries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace corvx::testing {

// A sine tone of `seconds` as 16-bit PCM.
void WriteWav(const std::filesystem::path& path, int sampleRate, int channels, double seconds);
// The same tone as FLAC; false (with the reason on stderr) when FFmpeg has no FLAC encoder.
bool WriteFlac(const std::filesystem::path& path, int sampleRate, double seconds);

// `frames` pictures of width x height at `fps`, each filled with `colour(frame)` as 0xRRGGBB.
bool WriteMp4(const std::filesystem::path& path, int width, int height, int frames, int fps,
              const std::function<uint32_t(int)>& colour);

}  // namespace corvx::testing
