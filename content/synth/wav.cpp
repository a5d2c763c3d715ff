/*
 * Builds an in-memory stereo 16-bit PCM WAV file from two float channels. Small helpers append
 * little-endian integers and four-character tags, and EncodeWav16 writes the 44-byte RIFF header
 * and then the interleaved samples.
 */
#include "content/synth/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace synth {

namespace {
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<uint8_t> EncodeWav16(const std::vector<float>& left, const std::vector<float>& right, int rate) {
  size_t frames = std::min(left.size(), right.size());
  // Each frame is two 16-bit samples, so four bytes. Samples past the shorter channel's length are
  // dropped.
  uint32_t dataBytes = static_cast<uint32_t>(frames * 4);
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  // The RIFF size counts everything after this field: the remaining 36 header bytes plus the
  // sample data.
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 2);
  Put32(b, static_cast<uint32_t>(rate));
  // The byte rate is the rate times the 4-byte block, so 44100 gives 176400.
  Put32(b, static_cast<uint32_t>(rate) * 4);
  Put16(b, 4);
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (size_t i = 0; i < frames; ++i) {
    for (float v : {left[i], right[i]}) {
      // Clamping first means scaling by 32767 yields -32767..32767, so the cast to int16_t never
      // overflows.
      long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
      Put16(b, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
  }
  return b;
}

}  // namespace synth
