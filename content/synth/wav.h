#pragma once
// 16-bit PCM WAV files (RIFF, "fmt " and "data" chunks).
#include <cstdint>
#include <vector>

namespace synth {

// Interleaves two channels, rounds to 16 bits (clamped) and wraps them in a 44-byte header.
std::vector<uint8_t> EncodeWav16(const std::vector<float>& left, const std::vector<float>& right, int rate);

}  // namespace synth
